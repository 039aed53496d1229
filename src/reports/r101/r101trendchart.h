#pragma once

#include "reports/r101/ondemand/r101ondemandapi.h"


namespace r101 {

struct TrendFigures;

// The trend's chart (drawn by the on-demand library): per bucket the disqualified halves of
// each disqualification column as stacked bars (left axis), and the share of disqualified
// halves in total as a line (right axis, per cent). Fonts are given in the chart's own
// units, which the library's paintTrendChart makes points on paper; on screen fontScale makes
// them readable.
ondemand::TrendChart trendChart(const TrendFigures &figures, const QLocale &locale, double fontScale = 1.0);

} // namespace r101
