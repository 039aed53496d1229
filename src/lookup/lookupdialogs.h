#pragma once

class TF_PesquisaGlobal7;
class TF_PesquisaGlobal7Report;

namespace db {
class Connection;
}

// The module's single instances of the two lookup dialogs; empty before
// createLookupDialogs and after releaseLookupDialogs.
extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;
extern TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report;

namespace lookup {

// Creates both dialogs, hidden, in this order, with their queries on connection (the
// module's main connection); nothing is connected. Needs the application object.
void createLookupDialogs(db::Connection &connection);

// Clears each reference and then frees its dialog, the single-selection one first.
void releaseLookupDialogs();

} // namespace lookup
