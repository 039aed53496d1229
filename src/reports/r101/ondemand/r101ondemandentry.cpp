// The on-demand library's one export: the table of its functions.

#include "reports/r101/ondemand/r101ondemand_p.h"

namespace {

constexpr r101::ondemand::Api kApi{
    r101::ondemand::kApiVersion,
#ifdef R101_WITH_TRENDS
    r101::ondemand::createTrendChartView,
    r101::ondemand::showTrendChart,
    r101::ondemand::paintTrendChart,
#else
    nullptr,
    nullptr,
    nullptr,
#endif
#ifdef R101_WITH_XLSX
    r101::ondemand::writeWorkbookFile,
#else
    nullptr,
#endif
};

} // namespace

extern "C" Q_DECL_EXPORT const r101::ondemand::Api *r101_ondemand_api()
{
    return &kApi;
}
