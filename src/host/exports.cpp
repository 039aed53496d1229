// The module's C exports and its start-up and shut-down at load and unload.

#include "r101exports.h"

#include "exportboundary.h"
#include "modulelifecycle.h"
#include "reportexport.h"

#include <exception>

namespace {

// Runs the start-up when the system loads the module and the shut-down when it unloads it
// (or at process exit). The start-up creates no widget: a host may load the module before
// it creates its own application object, so windows wait for the first DBSyncXE.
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
    ~ModuleImage() { module::unload(); }
};

ModuleImage g_moduleImage;

} // namespace

extern "C" {

R101_EXPORT void R101_REGISTER DBSyncXE(int32_t, int32_t, const char *params)
{
    module::runExport([params] { module::dbSyncXE(QByteArray(params ? params : "")); });
}

R101_EXPORT void R101_REGISTER_CALLEE_POPS SetEmpresa(double codigo_empresa)
{
    module::runExport([codigo_empresa] { module::setEmpresa(codigo_empresa); });
}

R101_EXPORT void R101_REGISTER LibExit(void)
{
    module::runExport([] {
        module::requireLoaded();
        module::releaseReportWindows();
        module::libExit();
    });
}

R101_EXPORT const char *R101_REGISTER R101_LastError(void)
{
    return module::lastErrorText();
}

} // extern "C"
