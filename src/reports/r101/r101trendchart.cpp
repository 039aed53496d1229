/*
 * Builds the on-demand library's chart from the trend figures. Each bucket gives a category label,
 * and each disqualification column gives a bar set of its bucket values. The total share becomes a
 * line in per cent, with points only where a share exists.
 */
#include "reports/r101/r101trendchart.h"

#include "reports/r101/r101trend.h"

namespace r101 {

ondemand::TrendChart trendChart(const TrendFigures &f, const QLocale &locale, double fontScale)
{
    ondemand::TrendChart chart;
    chart.locale = locale;
    chart.fontScale = fontScale;
    for (const TrendBucket &b : f.buckets)
        chart.categories << bucketLabel(b, f.scale);
    for (int c = 0; c < f.columns.size(); ++c) {
        if (!f.columns.at(c).disqualification())
            continue;
        ondemand::BarSet set{f.columns.at(c).caption, {}};
        for (const TrendBucket &b : f.buckets)
            set.values << b.values.at(c);
        chart.bars << set;
    }
    for (int i = 0; i < f.buckets.size(); ++i) {
        if (const auto s = trendShare(f, i))
            chart.share << QPointF(i, *s * 100);
    }
    return chart;
}

} // namespace r101
