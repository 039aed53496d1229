#include "reports/r101/r101trendlayout.h"

#include "reports/r101/r101ondemand.h"
#include "reports/r101/r101trendchart.h"

#include "platform/db/field.h"
#include "platform/report/format.h"

#include <algorithm>
#include <numeric>

namespace r101 {

namespace {

using report::Band;

const QString kCountFormat = QStringLiteral("#,0;-#,0");
const QString kHalvesFormat = QStringLiteral("#,0.0;-#,0.0");
const QString kShareFormat = QStringLiteral("#,0.00;-#,0.00");

constexpr double kWidth = 284.300;      // printable width
constexpr double kStripBottom = 28.840;
constexpr double kGroupTop = 31.750;    // group titles over the columns
constexpr double kGroupHeight = 5.556;
constexpr double kCaptionTop = 37.041;  // column captions
constexpr double kRowHeight = 4.763;
constexpr double kTextTop = 0.794;
constexpr double kTextHeight = 2.91;    // a line of 7 pt
constexpr double kChartHeight = 100.0;
constexpr double kSlotWidth = 11.377;   // R101's standard slot

// The table prints in R101's grid style, 7 pt; a range whose figures do not fit the page at
// that size prints them smaller, in steps of half a point, rather than cutting any.
constexpr double kHousePt = 7.0;
constexpr double kSmallestPt = 4.0;
constexpr double kFigurePad = 0.8;      // between a figure and its box's edges, millimetres
constexpr double kCaptionPad = 0.4;
constexpr double kSlack = 0.01;         // elements are placed to a thousandth of a millimetre

// A column of the table: caption, field, format, place.
struct TableColumn {
    QString caption;
    QString field;
    QString format;         // empty: text
    double design = 0;      // width when the page has room, millimetres
    bool sum = false;       // the TOTAL row sums it
    QString group;
    double left = 0;
    double width = 0;
    QStringList captionLines = {};   // one, or two when the caption does not fit the width
};

QVector<TableColumn> tableColumns(const TrendFigures &f)
{
    QVector<TableColumn> out{
        { QStringLiteral("Período"), QStringLiteral("PERIODO"), {}, 20.0, false, {} },
        { QStringLiteral("Dias"), QStringLiteral("DIAS"), kCountFormat, 8.0, true, QStringLiteral("Abates") },
        { QStringLiteral("Lotes"), QStringLiteral("LOTES"), kCountFormat, 10.0, true, QStringLiteral("Abates") },
        { QStringLiteral("Recebidos"), QStringLiteral("RECEBIDOS"), kCountFormat, 14.0, true, QStringLiteral("Abates") },
    };
    for (int i = 0; i < f.columns.size(); ++i)
        out.append({ f.columns.at(i).caption, QStringLiteral("COLUNA%1").arg(i + 1), kHalvesFormat,
                     kSlotWidth, true, f.columns.at(i).group });
    out.append({ QStringLiteral("% Desclas."), QStringLiteral("PERCENTUAL"), kShareFormat, 14.0, false, {} });
    out.append({ QStringLiteral("Maior variação"), QStringLiteral("MAIOR_VARIACAO"), {}, 30.0, false, {} });
    return out;
}

// A caption in at most two lines, broken at the space that makes the wider line narrowest;
// one line when it fits width (or has no space).
QStringList captionLines(const QString &caption, const report::FontSpec &font, double width)
{
    if (report::textWidthMm(caption, font) <= width)
        return { caption };
    QStringList best{ caption };
    double bestWidth = report::textWidthMm(caption, font);
    for (int at = int(caption.indexOf(u' ')); at >= 0; at = int(caption.indexOf(u' ', at + 1))) {
        const QString first = caption.left(at);
        const QString second = caption.mid(at + 1);
        const double w = qMax(report::textWidthMm(first, font), report::textWidthMm(second, font));
        if (w < bestWidth) {
            bestWidth = w;
            best = QStringList{ first, second };
        }
    }
    return best;
}

double widestLine(const QStringList &lines, const report::FontSpec &font)
{
    double w = 0;
    for (const QString &l : lines)
        w = qMax(w, report::textWidthMm(l, font));
    return w;
}

// Widths for columns that need at least least[i] and take design[i] when there is room: the
// design widths (never below the least) when they fit total; else what lies above the least
// shared out in proportion to what each column gives up. Millimetres.
QVector<double> fitWidths(const QVector<double> &least, const QVector<double> &design, double total)
{
    QVector<double> out(least.size());
    double leastSum = 0;
    double spare = 0;   // above the least, at the design widths
    for (int i = 0; i < least.size(); ++i) {
        out[i] = qMax(least.at(i), design.at(i));
        leastSum += least.at(i);
        spare += out.at(i) - least.at(i);
    }
    if (leastSum + spare <= total || spare <= 0)
        return out;
    const double kept = qMax(0.0, total - leastSum) / spare;
    for (int i = 0; i < out.size(); ++i)
        out[i] = least.at(i) + (out.at(i) - least.at(i)) * kept;
    return out;
}

// What the table prints in each column, to size it by: the rows' texts and the TOTAL row's.
struct ColumnTexts {
    QStringList rows;       // regular
    QStringList total;      // bold
};

// The least width of every column at pt: its widest figure, its caption in at most two lines,
// and enough for the title over its group.
QVector<double> leastWidths(const QVector<TableColumn> &columns, const QVector<ColumnTexts> &texts, double pt)
{
    QVector<double> least(columns.size());
    const report::FontSpec regular = reportFont(pt);
    const report::FontSpec bold = reportFont(pt, true);
    for (int i = 0; i < columns.size(); ++i) {
        double figure = 0;
        for (const QString &t : texts.at(i).rows)
            figure = qMax(figure, report::textWidthMm(t, regular));
        for (const QString &t : texts.at(i).total)
            figure = qMax(figure, report::textWidthMm(t, bold));
        const double caption = widestLine(captionLines(columns.at(i).caption, bold, 0), bold);
        least[i] = qMax(figure + 2 * kFigurePad, caption + 2 * kCaptionPad) + kSlack;
    }
    for (int i = 0; i < columns.size();) {
        int j = i;
        while (j + 1 < columns.size() && columns.at(j + 1).group == columns.at(i).group)
            ++j;
        if (!columns.at(i).group.isEmpty()) {
            const double need = report::textWidthMm(columns.at(i).group, bold) + 2 * kCaptionPad + kSlack;
            const double span = std::accumulate(least.begin() + i, least.begin() + j + 1, 0.0);
            for (int k = i; k <= j && span < need; ++k)
                least[k] += (need - span) / (j - i + 1);
        }
        i = j + 1;
    }
    return least;
}

QString periodText(const TrendFigures &f)
{
    static const char *const by[] = { "por dia", "por semana", "por mês" };
    return QStringLiteral("%1 a %2, %3")
        .arg(f.from.toString(QStringLiteral("dd/MM/yyyy")), f.to.toString(QStringLiteral("dd/MM/yyyy")),
             QString::fromUtf8(by[int(f.scale)]));
}

QVariant shareValue(const std::optional<double> &share)
{
    return share ? QVariant(*share * 100) : QVariant();
}

db::FieldDef fieldDef(const QString &name, db::FieldType type)
{
    db::FieldDef d;
    d.name = name;
    d.type = type;
    return d;
}

} // namespace

TrendLayout::TrendLayout(const TrendFigures &figures, const QLocale &locale)
    : m_figures(std::make_shared<const TrendFigures>(figures))
    , m_locale(locale)
{
    setHousePage(ppRelatorio, QStringLiteral("R101 - Tendência Desclassificações Rastreabilidade"));
    ppRelatorio.setLocale(locale);
    ppRelatorio.setDataPipeline(&m_pipeline);
    m_pipeline.setDataSet(&m_rows);
    m_header = ppRelatorio.addBand(report::BandType::Header, QStringLiteral("ppHeaderBand1"), kStripBottom + 2.0);
    ppRelatorio.addBand(report::BandType::Title, QStringLiteral("ppTitleBand1"), kChartHeight + 4.0);
    ppRelatorio.addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"), kRowHeight);
    ppRelatorio.addBand(report::BandType::Summary, QStringLiteral("ppSummaryBand1"), kRowHeight);
    Band *footerBand = ppRelatorio.addBand(report::BandType::Footer, QStringLiteral("ppFooterBand1"), 4.233);
    fillRows();
    buildHeader();
    buildTitle();
    buildTable();
    footer = addHouseFooter(footerBand);

    // The table's captions sit under the chart on the first page and at the top of the others.
    ppRelatorio.BeforePrint = [this] { m_headerPrints = 0; };
    m_header->BeforePrint = [this] {
        const bool captions = m_headerPrints++ > 0 && !m_figures->empty();
        for (report::Element *e : m_tableCaptions)
            e->setVisible(captions);
        m_header->setHeight(captions ? kCaptionTop + m_captionRowHeight : kStripBottom + 2.0);
        footer.emissao->setVisible(m_emissionDate);
        footer.printDateTime->setVisible(m_emissionDate);
    };
}

TrendLayout::~TrendLayout()
{
    m_pipeline.setDataSet(nullptr);
}

void TrendLayout::setLogo(const QImage &logo)
{
    ppImage1->setPicture(logo);
}

void TrendLayout::setEmissionDate(bool on)
{
    m_emissionDate = on;
}

void TrendLayout::buildHeader()
{
    Band *h = m_header;
    ppImage1 = addHouseHeaderTop(h, QStringLiteral("Tendência Desclassificações Rastreabilidade"));
    addLabel(h, "ppLabel12", QStringLiteral("Período:"), 12.700, 24.342, 21.696, 3.440,
             reportFont(8, true), Qt::AlignRight);
    addText(h, "ppDBText10", "PERIODO_TEXTO", 35.983, 24.342, 105.304, 3.440, reportFont(8));
    addHouseHeaderMark(h);
}

void TrendLayout::buildTitle()
{
    Band *t = ppRelatorio.titleBand();
    if (m_figures->empty()) {
        t->setHeight(12.0);
        addLabel(t, "lblVazio", emptyTrendSentence(*m_figures), 0.0, 4.0, kWidth, 4.5,
                 reportFont(10, true));
        return;
    }
    // The library that draws the chart, loaded now: a layout that cannot draw it is refused
    // before any page is made.
    const ondemand::Api &charts = onDemand();
    auto *chart = t->add<report::Drawing>(QStringLiteral("ppGrafico"), 0.0, 1.0, kWidth, kChartHeight);
    const auto data = std::make_shared<const ondemand::TrendChart>(trendChart(*m_figures, m_locale));
    chart->setPaint([&charts, data](QPainter &painter, const QRectF &target, const QSizeF &sizeMm) {
        charts.paintTrendChart(*data, painter, target, sizeMm);
    });
}

void TrendLayout::buildTable()
{
    Band *title = ppRelatorio.titleBand();
    Band *detail = ppRelatorio.detailBand();
    Band *summary = ppRelatorio.summaryBand();
    if (m_figures->empty()) {
        detail->setVisible(false);
        summary->setVisible(false);
        return;
    }
    QVector<TableColumn> columns = tableColumns(*m_figures);

    // The share of the whole range, printed in the TOTAL row.
    double disqualified = 0;
    double received = 0;
    for (const TrendBucket &b : m_figures->buckets) {
        received += b.received;
        for (int i = 0; i < m_figures->columns.size(); ++i) {
            if (m_figures->columns.at(i).disqualification())
                disqualified += b.values.at(i);
        }
    }
    const QString totalShare = received > 0 ? m_locale.toString(disqualified / received * 100, 'f', 2) : QString();

    // What each column prints, as the engine formats it: the rows, and the TOTAL row's sum
    // (the same additions, in the same order, as the engine's running sum).
    QVector<ColumnTexts> texts(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const TableColumn &c = columns.at(i);
        const int field = m_rows.findField(c.field);
        double sum = 0;
        for (const db::DataSet::Row &row : m_rows.rows()) {
            texts[i].rows << report::displayText(row.at(field), c.format, m_locale);
            if (c.sum && !row.at(field).isNull())
                sum += row.at(field).toDouble();
        }
        if (c.sum)
            texts[i].total << report::displayText(sum, c.format, m_locale);
    }
    texts.first().total << QStringLiteral("TOTAL");
    texts[columns.size() - 2].total << totalShare;

    // The house size when the least widths fit the page, else half a point less at a time.
    double pt = kHousePt;
    QVector<double> least = leastWidths(columns, texts, pt);
    while (pt > kSmallestPt && std::accumulate(least.begin(), least.end(), 0.0) > kWidth) {
        pt -= 0.5;
        least = leastWidths(columns, texts, pt);
    }
    QVector<double> design;
    for (const TableColumn &c : columns)
        design << c.design;
    const QVector<double> widths = fitWidths(least, design, kWidth);
    const report::FontSpec regular = reportFont(pt);
    const report::FontSpec bold = reportFont(pt, true);
    const double lineHeight = kTextHeight * pt / kHousePt;
    double left = 0;
    int lines = 1;
    for (int i = 0; i < columns.size(); ++i) {
        TableColumn &c = columns[i];
        c.left = left;
        c.width = widths.at(i);
        left += c.width;
        c.captionLines = captionLines(c.caption, bold, c.width - 2 * kCaptionPad);
        lines = qMax(lines, int(c.captionLines.size()));
    }
    // Captions of two lines make the caption row taller, for every column alike.
    const double captionHeight = kRowHeight + (lines - 1) * lineHeight;
    m_captionRowHeight = captionHeight;

    // Captions: in the title band under the chart, and in the header from page 2 on.
    const double titleTop = kChartHeight + 3.0 - (kCaptionTop - kGroupTop);
    title->setHeight(titleTop + (kCaptionTop - kGroupTop) + captionHeight);
    for (Band *band : { title, m_header }) {
        const double top = band == title ? titleTop : kGroupTop;
        const double captionTop = top + (kCaptionTop - kGroupTop);
        // Group titles over runs of columns of one group.
        for (int i = 0; i < columns.size();) {
            int j = i;
            while (j + 1 < columns.size() && columns.at(j + 1).group == columns.at(i).group)
                ++j;
            if (!columns.at(i).group.isEmpty()) {
                const double groupLeft = columns.at(i).left;
                const double width = columns.at(j).left + columns.at(j).width - groupLeft;
                report::Shape *box = band->addShape(QStringLiteral("ppTitulo%1").arg(i + 1), groupLeft, top, width, kGroupHeight);
                box->setFillColor(kReportGrey);
                report::Label *l = band->addLabel(QStringLiteral("lblTitulo%1").arg(i + 1), columns.at(i).group,
                                                  groupLeft + kCaptionPad, top + 1.323, width - 2 * kCaptionPad, lineHeight);
                l->setFont(bold);
                l->setAlignment(Qt::AlignHCenter);
                if (band == m_header)
                    m_tableCaptions << box << l;
            }
            i = j + 1;
        }
        for (int i = 0; i < columns.size(); ++i) {
            const TableColumn &c = columns.at(i);
            report::Shape *box = band->addShape(QStringLiteral("rtlbl%1").arg(i + 1), c.left, captionTop, c.width, captionHeight);
            if (band == m_header)
                m_tableCaptions << box;
            // One line at R101's place; a one-line caption in a taller row sits in its middle.
            const int n = int(c.captionLines.size());
            const double firstTop = n == lines ? kTextTop : (captionHeight - n * lineHeight) / 2;
            for (int k = 0; k < n; ++k) {
                report::Label *l = band->addLabel(
                    k == 0 ? QStringLiteral("lblMtv%1").arg(i + 1) : QStringLiteral("lblMtv%1_%2").arg(i + 1).arg(k + 1),
                    c.captionLines.at(k), c.left + kCaptionPad, captionTop + firstTop + k * lineHeight,
                    c.width - 2 * kCaptionPad, lineHeight);
                l->setFont(bold);
                l->setAlignment(Qt::AlignHCenter);
                if (band == m_header)
                    m_tableCaptions << l;
            }
        }
    }
    for (int i = 0; i < columns.size(); ++i) {
        const TableColumn &c = columns.at(i);
        const Qt::Alignment align = c.format.isEmpty() ? Qt::AlignLeft : Qt::AlignRight;
        detail->addShape(QStringLiteral("rtTxt%1").arg(i + 1), c.left, 0.0, c.width, kRowHeight);
        report::DBText *value = detail->addDBText(QStringLiteral("txtSigla%1").arg(i + 1), c.field,
                                                  c.left + kFigurePad, kTextTop, c.width - 2 * kFigurePad, lineHeight);
        value->setFont(regular);
        value->setAlignment(align);
        value->setDisplayFormat(c.format);
        summary->addShape(QStringLiteral("ppTot%1").arg(i + 1), c.left, 0.0, c.width, kRowHeight);
        if (c.sum) {
            report::DBCalc *total = summary->addDBCalc(QStringLiteral("txtTot%1").arg(i + 1), c.field,
                                                       c.left + kFigurePad, kTextTop, c.width - 2 * kFigurePad, lineHeight);
            total->setFont(bold);
            total->setAlignment(Qt::AlignRight);
            total->setDisplayFormat(c.format);
        }
    }
    const TableColumn &period = columns.first();
    addLabel(summary, "ppLabel7", QStringLiteral("TOTAL"), period.left + kFigurePad, kTextTop,
             period.width - 2 * kFigurePad, lineHeight, bold);
    const TableColumn &share = columns.at(columns.size() - 2);
    if (!totalShare.isEmpty()) {
        addLabel(summary, "txtTotPercentual", totalShare, share.left + kFigurePad, kTextTop,
                 share.width - 2 * kFigurePad, lineHeight, bold, Qt::AlignRight);
    }
}

void TrendLayout::fillRows()
{
    const TrendFigures &f = *m_figures;
    QList<db::FieldDef> defs{ fieldDef(QStringLiteral("LINHA_PRODUCAO"), db::FieldType::String),
                              fieldDef(QStringLiteral("SIF"), db::FieldType::String),
                              fieldDef(QStringLiteral("USUARIO"), db::FieldType::String),
                              fieldDef(QStringLiteral("PERIODO_TEXTO"), db::FieldType::String),
                              fieldDef(QStringLiteral("PERIODO"), db::FieldType::String),
                              fieldDef(QStringLiteral("DIAS"), db::FieldType::Double),
                              fieldDef(QStringLiteral("LOTES"), db::FieldType::Double),
                              fieldDef(QStringLiteral("RECEBIDOS"), db::FieldType::Double) };
    for (int i = 0; i < f.columns.size(); ++i)
        defs << fieldDef(QStringLiteral("COLUNA%1").arg(i + 1), db::FieldType::Double);
    defs << fieldDef(QStringLiteral("PERCENTUAL"), db::FieldType::Double)
         << fieldDef(QStringLiteral("MAIOR_VARIACAO"), db::FieldType::String);

    const QString line = f.lineCaption.isEmpty() ? QString::number(f.line, 'f', 0) : f.lineCaption;
    const QVariant head[] = { line, f.sif, f.user, periodText(f) };
    QVector<db::DataSet::Row> rows;
    for (int b = 0; b < (f.empty() ? 1 : f.buckets.size()); ++b) {
        db::DataSet::Row row(std::begin(head), std::end(head));
        if (!f.empty()) {
            const TrendBucket &bucket = f.buckets.at(b);
            row << bucketLabel(bucket, f.scale) << bucket.slaughterDays << bucket.lots << bucket.received;
            for (double v : bucket.values)
                row << v;
            row << shareValue(trendShare(f, b));
            const auto mover = largestMover(f, b);
            row << (mover ? QStringLiteral("%1 %2%3")
                                .arg(f.columns.at(mover->column).caption, mover->delta > 0 ? QStringLiteral("+") : QString(),
                                     m_locale.toString(mover->delta * 100, 'f', 2))
                          : QString());
        }
        row.resize(defs.size());
        rows << row;
    }
    m_rows.setData(defs, rows);
}

QByteArray TrendLayout::pdf()
{
    return reportPdf(ppRelatorio);
}

} // namespace r101
