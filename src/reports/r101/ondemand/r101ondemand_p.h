#pragma once

// The on-demand library's functions, each in the file of the library it draws on; its entry
// (r101ondemandentry.cpp) lists those it is built with.

#include "reports/r101/ondemand/r101ondemandapi.h"

namespace r101::ondemand {

QWidget *createTrendChartView(QWidget *parent);
void showTrendChart(QWidget *view, const TrendChart &chart);
void paintTrendChart(const TrendChart &chart, QPainter &painter, const QRectF &target, const QSizeF &sizeMm);

bool writeWorkbookFile(const DaySheet &sheet, const WorkbookContext &context, const QString &path,
                       QString *errorString);

} // namespace r101::ondemand
