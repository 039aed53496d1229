// The trend's chart on Qt Charts: on paper (a vector drawing) and in the trend window.

#include "reports/r101/ondemand/r101ondemand_p.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QGraphicsScene>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include <memory>

namespace r101::ondemand {

namespace {

// Millimetres to points: a side of 100 mm becomes about 283.5 points, so paintTrendChart can build
// a scene where one unit is one point.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Sizes are rounded to whole units and never go below 1, so a 0.4 request still gives 1. The size
// is set as pixels, and the printed scene counts one unit per point, so on paper these pixels are
// points.
QFont chartFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(qMax(1, qRound(points)));
    f.setBold(bold);
    return f;
}

// The caller owns the chart.
QChart *createChart(const TrendChart &c)
{
    const double fontScale = c.fontScale;
    // Every font of the chart passes through fontScale. At fontScale 1.5 the legend's 7 becomes
    // 10.5, which chartFont rounds to 11.
    const auto font = [fontScale](double points, bool bold = false) { return chartFont(points * fontScale, bold); };
    // The unique_ptr frees the chart if anything throws while it is built. The caller takes
    // ownership only at the release at the end.
    auto chart = std::make_unique<QChart>();
    chart->setAnimationOptions(QChart::NoAnimation);
    // Axis labels in the report's numbers (4,5 %), as the table prints them.
    chart->setLocale(c.locale);
    chart->setLocalizeNumbers(true);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(font(7));

    auto *bars = new QStackedBarSeries;
    bars->setBarWidth(0.7);
    // Each BarSet becomes one layer of the stack, in the order of c.bars. Its values go to the
    // categories in turn.
    for (const BarSet &b : c.bars) {
        auto *set = new QBarSet(b.caption);
        set->setBorderColor(Qt::transparent);
        for (double v : b.values)
            *set << v;
        bars->append(set);
    }
    chart->addSeries(bars);

    auto *share = new QLineSeries;
    share->setName(QStringLiteral("% desclassificado"));
    QPen pen(Qt::black, 1.2);
    share->setPen(pen);
    // top tracks the highest share so the right axis fits it. With a top of 4.2 the axis runs from
    // 0 to 4.62. With no share, or only zeros, it runs from 0 to 1 so the axis still has a span.
    double top = 0;
    for (const QPointF &p : c.share) {
        share->append(p);
        top = qMax(top, p.y());
    }
    chart->addSeries(share);

    auto *x = new QBarCategoryAxis;
    x->append(c.categories);
    // More than 16 categories, such as 31 daily buckets, get smaller labels turned upright so they
    // fit under the bars.
    x->setLabelsFont(font(c.categories.size() > 16 ? 5 : 7));
    x->setLabelsAngle(c.categories.size() > 16 ? -90 : 0);
    x->setGridLineVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(x);
    share->attachAxis(x);

    auto *halves = new QValueAxis;
    halves->setTitleText(QStringLiteral("Desclassificações"));
    halves->setTitleFont(font(7, true));
    halves->setLabelsFont(font(7));
    halves->setLabelFormat(QStringLiteral("%.0f"));
    halves->setMin(0);
    chart->addAxis(halves, Qt::AlignLeft);
    bars->attachAxis(halves);
    // The axis is rounded after the bars are attached, so the rounding starts from the range the
    // stacked bars need.
    halves->applyNiceNumbers();

    auto *percent = new QValueAxis;
    percent->setTitleText(QStringLiteral("% desclassificado"));
    percent->setTitleFont(font(7, true));
    percent->setLabelsFont(font(7));
    percent->setLabelFormat(QStringLiteral("%.1f"));   // the title says per cent
    percent->setRange(0, top > 0 ? top * 1.1 : 1);
    percent->setGridLineVisible(false);
    chart->addAxis(percent, Qt::AlignRight);
    share->attachAxis(percent);

    if (!c.title.isEmpty())
        chart->setTitle(c.title);
    return chart.release();
}

// Hovering a bar shows its tip.
void showTips(QChartView *view, QStackedBarSeries *bars, const QVector<QStringList> &tips)
{
    const QList<QBarSet *> sets = bars->barSets();
    // Sets and tip lists are paired by index. A set without a list, or a list without a set, is
    // left out.
    for (int s = 0; s < sets.size() && s < tips.size(); ++s) {
        const QStringList texts = tips.at(s);
        // The texts are copied into the handler, so it does not depend on chart.tips once the call
        // returns. Leaving the bar, or an index outside the list, hides the tip.
        QObject::connect(sets.at(s), &QBarSet::hovered, view, [view, texts](bool on, int index) {
            if (!on || index < 0 || index >= texts.size()) {
                QToolTip::hideText();
                return;
            }
            QToolTip::showText(QCursor::pos(), texts.at(index), view);
        });
    }
}

} // namespace

QWidget *createTrendChartView(QWidget *parent)
{
    auto *view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void showTrendChart(QWidget *view, const TrendChart &chart)
{
    // The cast holds only for views made by createTrendChartView.
    auto *chartView = static_cast<QChartView *>(view);
    QChart *old = chartView->chart();
    QChart *shown = createChart(chart);
    for (QAbstractSeries *series : shown->series()) {
        if (auto *bars = qobject_cast<QStackedBarSeries *>(series))
            showTips(chartView, bars, chart.tips);
    }
    chartView->setChart(shown);
    // The old chart is deleted after the new one is set, so the view never holds a freed chart.
    delete old;
}

void paintTrendChart(const TrendChart &chart, QPainter &painter, const QRectF &target, const QSizeF &sizeMm)
{
    // The scene lives on the stack, and the chart it holds is freed with it when the function
    // returns.
    QGraphicsScene scene;
    QChart *c = createChart(chart);
    scene.addItem(c);   // the scene owns it
    // One unit of the scene is one point on paper.
    const QRectF paper(QPointF(0, 0), sizeMm * kPointsPerMm);
    c->setGeometry(paper);
    scene.setSceneRect(paper);
    // render stretches the paper rectangle to fill target without keeping its proportions.
    scene.render(&painter, target, paper, Qt::IgnoreAspectRatio);
}

} // namespace r101::ondemand
