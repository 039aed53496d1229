#pragma once

// What the module hands its on-demand library (libr101ondemand.so, r101ondemand.dll) and gets
// back. The library holds what the module needs seldom and what loads slowly: the trend's
// charts (Qt Charts, with OpenGL) and Excel workbooks (libxlsxwriter, with libcrypto). The
// module loads it from its own folder on first use (reports/r101/r101ondemand.h), so that
// opening the report window maps none of it.
//
// The library links Qt and those two libraries, none of the module's own: the connection,
// the session, the settings, the fonts, the number locale and the logging stay in the module
// alone. What crosses is plain data in, and a widget or painted output back.

#include <QLocale>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;
class QRectF;
class QSizeF;
class QWidget;

namespace r101 {

struct DaySheet;
struct WorkbookContext;

namespace ondemand {

// One set of the stacked bars: its caption and a value per category.
struct BarSet {
    QString caption;
    QVector<double> values;
};

// The trend's chart: per category (a bucket) the stacked bars of every set (left axis), and
// the line of the share disqualified (right axis, per cent). Font sizes are the chart's own units times
// fontScale: points on paper.
struct TrendChart {
    QStringList categories;
    QVector<BarSet> bars;
    QVector<QPointF> share;      // (category, per cent) of the categories that have a share
    QLocale locale;              // of the axes' numbers
    double fontScale = 1.0;
    QString title;               // none when empty
    QVector<QStringList> tips;   // per set and category, shown while the pointer is on its bar; none when empty
};

// The library's functions; one it was built without (no Qt Charts, no libxlsxwriter) is null.
struct Api {
    int version;
    // An empty view for trend charts, a child of parent.
    QWidget *(*createTrendChartView)(QWidget *parent);
    // Shows chart in a view of createTrendChartView, freeing the chart it showed before.
    void (*showTrendChart)(QWidget *view, const TrendChart &chart);
    // Draws chart at its size on paper (millimetres) into target, the painter's rectangle for
    // it: vectors on a vector device.
    void (*paintTrendChart)(const TrendChart &chart, QPainter &painter, const QRectF &target,
                            const QSizeF &sizeMm);
    // Writes the day's spreadsheet as an Excel workbook into the file at path, which it
    // creates or overwrites (reports/r101/r101workbook.h says what the workbook holds). False
    // with the reason in *errorString otherwise.
    bool (*writeWorkbookFile)(const DaySheet &sheet, const WorkbookContext &context, const QString &path,
                              QString *errorString);
};

// Changes with every change of this header: a library of another build is refused.
inline constexpr int kApiVersion = 1;

// The library's one exported function, by this name.
using Entry = const Api *(*)();
inline constexpr char kEntryName[] = "r101_ondemand_api";

} // namespace ondemand
} // namespace r101
