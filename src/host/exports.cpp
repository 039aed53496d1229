// The module's C exports and its start-up and shut-down at load and unload.

#include "host/r101exports.h"

#include "host/exportboundary.h"
#include "host/moduleapplication.h"
#include "host/modulelifecycle.h"
#include "host/reportexport.h"

#include <QCoreApplication>

#include <exception>

namespace {

// The start-up runs when the system loads the module; it creates no widget, because a host
// may load the module before it creates its own application object: windows wait for the
// first DBSyncXE.
//
// The shut-down has two entry points. Unloading the module (dlclose) runs moduleFini first,
// while every object of the module still exists, and it releases what LibExit should have
// released. At process exit the static destructor below runs first, when Qt's own globals
// may already be gone: it only reports a missing LibExit and frees plain objects, and
// moduleFini then finds nothing left to do.
struct ModuleImage {
    ModuleImage()
    {
        try {
            module::load();
        } catch (const std::exception &e) {
            module::recordLoadFailure(e.what());
        } catch (...) {
            module::recordLoadFailure("unknown failure");
        }
    }
    ~ModuleImage() { module::unload(module::UnloadKind::ProcessExit); }
};

ModuleImage g_moduleImage;

__attribute__((destructor)) void moduleFini()
{
    // Report windows left open by a host that skipped LibExit go first: they hold queries on
    // the main connection and code of this module.
    if (module::state() == module::ModuleState::Loaded && QCoreApplication::instance()) {
        try {
            module::releaseReportWindows();
        } catch (...) {
        }
    }
    module::unload(module::UnloadKind::Unload);
}

} // namespace

extern "C" {

R101_EXPORT void R101_REGISTER DBSyncXE(int32_t, int32_t, const char *params)
{
    module::runExport("DBSyncXE", [params] {
        // The connection is not rewritten under a command that reads it: a preview whose
        // pages are still to be generated would be left with a closed connection and no data.
        if (module::state() == module::ModuleState::Loaded && module::moduleCodeBusy()) {
            throw module::ModuleUnavailable(
                "DBSyncXE called while code of the module runs (a report window reading data, "
                "previewing or printing, or a message of the module on screen): close that window, "
                "then call DBSyncXE again");
        }
        module::dbSyncXE(QByteArray(params ? params : ""));
    });
}

R101_EXPORT void R101_REGISTER_CALLEE_POPS SetEmpresa(double codigo_empresa)
{
    module::runExport("SetEmpresa", [codigo_empresa] { module::setEmpresa(codigo_empresa); });
}

R101_EXPORT void R101_REGISTER LibExit(void)
{
    module::runExport("LibExit", [] {
        module::requireLoaded();
        // Nothing that code on the stack still uses may be freed: a command of a report
        // window (data reading, preview, print dialog) and the module's own message boxes and
        // dialogs hold the main connection or live under the application window. The host gets
        // the error and calls LibExit again once that is over. A report window idle in its
        // modal loop is ended instead, unless the module's own application object runs that
        // loop: it cannot be freed under it.
        if (module::moduleCodeBusy() || (module::ownsApplication() && module::reportCodeRunning())) {
            throw module::ModuleUnavailable(
                "LibExit called while code of the module runs (a report window being opened or "
                "open modally, reading data, previewing or printing, or a message of the module "
                "on screen): close that window, then call LibExit again");
        }
        module::releaseReportWindows();
        module::libExit();
    });
}

R101_EXPORT const char *R101_REGISTER R101_LastError(void)
{
    return module::lastErrorText();
}

} // extern "C"
