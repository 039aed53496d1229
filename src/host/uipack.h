#pragma once

namespace module {

// Deferred initialisation and finalisation of the module's user-interface layer. Initialised
// at load, before any window may exist; finalised by LibExit, after every window of the module
// is gone: it deletes the hidden application window and the module's own application object.
// Unloading the module while it is initialised and not finalised is refused with a message.
void uiPackInitialize();
void uiPackFinalize();
bool uiPackInitialized();
bool uiPackFinalized();

} // namespace module
