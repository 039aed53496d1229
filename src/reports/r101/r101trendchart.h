#pragma once

#include <QRectF>
#include <QSizeF>

class QChart;
class QLocale;
class QPainter;

namespace r101 {

struct TrendFigures;

// The trend's chart: per bucket the disqualified halves of each disqualification column as
// stacked bars (left axis), and the share of disqualified halves in total as a line (right
// axis, per cent). Fonts are given in the chart's own units, which paintTrendChart makes
// points on paper; on screen fontScale makes them readable. The caller owns the chart.
QChart *createTrendChart(const TrendFigures &figures, const QLocale &locale, double fontScale = 1.0);

// Draws the chart at its size on paper (millimetres) into target, the painter's rectangle
// for it: vectors on a vector device.
void paintTrendChart(const TrendFigures &figures, const QLocale &locale, QPainter &painter, const QRectF &target,
                     const QSizeF &sizeMm);

} // namespace r101
