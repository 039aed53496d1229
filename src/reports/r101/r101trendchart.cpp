#include "reports/r101/r101trendchart.h"

#include "reports/r101/r101trend.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <memory>

namespace r101 {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

QFont chartFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(qMax(1, qRound(points)));
    f.setBold(bold);
    return f;
}

} // namespace

QChart *createTrendChart(const TrendFigures &f, const QLocale &locale, double fontScale)
{
    const auto font = [fontScale](double points, bool bold = false) { return chartFont(points * fontScale, bold); };
    auto chart = std::make_unique<QChart>();
    chart->setAnimationOptions(QChart::NoAnimation);
    // Axis labels in the report's numbers (4,5 %), as the table prints them.
    chart->setLocale(locale);
    chart->setLocalizeNumbers(true);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(font(7));

    QStringList categories;
    for (const TrendBucket &b : f.buckets)
        categories << bucketLabel(b, f.scale);

    auto *bars = new QStackedBarSeries;
    bars->setBarWidth(0.7);
    for (int c = 0; c < f.columns.size(); ++c) {
        if (!f.columns.at(c).disqualification())
            continue;
        auto *set = new QBarSet(f.columns.at(c).caption);
        set->setBorderColor(Qt::transparent);
        for (const TrendBucket &b : f.buckets)
            *set << b.values.at(c);
        bars->append(set);
    }
    chart->addSeries(bars);

    auto *share = new QLineSeries;
    share->setName(QStringLiteral("% desclassificado"));
    QPen pen(Qt::black, 1.2);
    share->setPen(pen);
    double top = 0;
    for (int i = 0; i < f.buckets.size(); ++i) {
        if (const auto s = trendShare(f, i)) {
            share->append(i, *s * 100);
            top = qMax(top, *s * 100);
        }
    }
    chart->addSeries(share);

    auto *x = new QBarCategoryAxis;
    x->append(categories);
    x->setLabelsFont(font(categories.size() > 16 ? 5 : 7));
    x->setLabelsAngle(categories.size() > 16 ? -90 : 0);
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
    return chart.release();
}

void paintTrendChart(const TrendFigures &figures, const QLocale &locale, QPainter &painter, const QRectF &target,
                     const QSizeF &sizeMm)
{
    QGraphicsScene scene;
    QChart *chart = createTrendChart(figures, locale);
    scene.addItem(chart);   // the scene owns it
    // One unit of the scene is one point on paper.
    const QRectF paper(QPointF(0, 0), sizeMm * kPointsPerMm);
    chart->setGeometry(paper);
    scene.setSceneRect(paper);
    scene.render(&painter, target, paper, Qt::IgnoreAspectRatio);
}

} // namespace r101
