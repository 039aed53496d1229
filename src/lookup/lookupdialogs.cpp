/*
 * Creates the module's two lookup dialogs on one connection and frees them through a helper that
 * clears each global before deleting its dialog.
 */
#include "lookup/lookupdialogs.h"

#include "lookup/pesquisaglobal7.h"
#include "lookup/pesquisaglobal7report.h"

TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;
TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;

namespace lookup {

void createLookupDialogs(db::Connection &connection)
{
    F_PesquisaGlobal7 = new TF_PesquisaGlobal7(connection);
    F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report(connection);
}

namespace {

template<typename Dialog>
void release(Dialog *&reference)
{
    // Taking the pointer first lets the global already read empty while the dialog's destructor
    // runs.
    Dialog *dialog = reference;
    reference = nullptr;  // no reference ever names a freed dialog
    delete dialog;
}

} // namespace

void releaseLookupDialogs()
{
    release(F_PesquisaGlobal7);
    release(F_PesquisaGlobal7Report);
}

} // namespace lookup
