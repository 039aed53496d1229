#pragma once

namespace module {

// The two module-wide lookup dialogs (single selection first, then multi-selection),
// created hidden once the application object exists and released by LibExit, each
// reference cleared before its dialog is freed.
void createLookupDialogs();
void releaseLookupDialogs();

} // namespace module
