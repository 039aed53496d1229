// The report export: opens the window of report R101.

#include "r101exports.h"
#include "reportexport.h"

#include "exportboundary.h"
#include "modulelifecycle.h"

#include <stdexcept>

namespace module {

void releaseReportWindows()
{
}

} // namespace module

extern "C" R101_EXPORT void R101_REGISTER Ex_F_RResumoDesclassificacoesRastreabilidade(int32_t, int32_t modal)
{
    const bool modalShow = (modal & 0xFF) != 0;   // a Boolean in the low byte
    module::runExport([modalShow] {
        (void)modalShow;
        module::requireLoaded();
        throw std::runtime_error("The report window R101 is not available in this build of the module");
    });
}
