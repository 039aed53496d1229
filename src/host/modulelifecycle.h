#pragma once

#include <QByteArray>

#include <stdexcept>
#include <string>

namespace module {

enum class ModuleState {
    Unloaded,  // before the start-up ran (or after unload)
    Loaded,    // start-up done; DBSyncXE and LibExit may follow
    Released,  // LibExit ran; only unloading may follow
};

ModuleState state();

// The failure of an export called when the module cannot serve it (after LibExit, or when
// the start-up failed).
class ModuleUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Start-up at load: field maps, the UI layer's deferred initialisation, the embedded engine,
// Global_Library, the lookup dialogs (now when the host already has a QApplication, else on
// first need), the short date format "dd/mm/yyyy". Connects nothing, shows nothing.
void load();
// Keeps the reason of a failed start-up for the errors of later exports.
void recordLoadFailure(const std::string &why);

// Throws ModuleUnavailable unless the module is loaded and not released.
void requireLoaded();

// Makes sure the application object, the hidden application window and the lookup dialogs
// exist (the first step of DBSyncXE and of opening a window).
void ensureWindows();

// DBSyncXE's body: copies the four values of the text into DBXConnection's parameters
// (an empty value removes one) and opens it; an already open connection whose parameters
// were not rewritten stays as it is.
void dbSyncXE(const QByteArray &text);

// SetEmpresa's body.
void setEmpresa(double codigo_empresa);

// LibExit's body: lookup dialogs, Global_Library, then the UI layer's finalisation.
void libExit();

enum class UnloadKind {
    Unload,       // the host frees the module; every object of the module still exists
    ProcessExit,  // the process ends; Qt's globals may already be gone
};

// Reports a missing LibExit on stderr ("Need call dxFinalize before free library!") and
// releases what can safely be released, then the field maps. Runs once; never throws.
void unload(UnloadKind kind) noexcept;

} // namespace module
