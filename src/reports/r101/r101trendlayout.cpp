#include "reports/r101/r101trendlayout.h"

#include "reports/r101/r101trendchart.h"

#include "platform/db/field.h"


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
constexpr double kTextHeight = 2.91;
constexpr double kChartHeight = 100.0;
constexpr double kSlotWidth = 11.377;   // R101's standard slot

// A column of the table: caption, field, format, place.
struct TableColumn {
    QString caption;
    QString field;
    QString format;         // empty: text
    double left = 0;
    double width = 0;
    bool sum = false;       // the TOTAL row sums it
    QString group;
};

QVector<TableColumn> tableColumns(const TrendFigures &f)
{
    QVector<TableColumn> out{
        { QStringLiteral("Período"), QStringLiteral("PERIODO"), {}, 0, 20.0, false, {} },
        { QStringLiteral("Dias"), QStringLiteral("DIAS"), kCountFormat, 0, 8.0, true, QStringLiteral("Abates") },
        { QStringLiteral("Lotes"), QStringLiteral("LOTES"), kCountFormat, 0, 10.0, true, QStringLiteral("Abates") },
        { QStringLiteral("Recebidos"), QStringLiteral("RECEBIDOS"), kCountFormat, 0, 14.0, true, QStringLiteral("Abates") },
    };
    const double fixedRight = 14.0 + 30.0;
    double used = 0;
    for (const TableColumn &c : out)
        used += c.width;
    const double each = f.columns.isEmpty()
        ? 0 : qMin(kSlotWidth, (kWidth - used - fixedRight) / f.columns.size());
    for (int i = 0; i < f.columns.size(); ++i)
        out.append({ f.columns.at(i).caption, QStringLiteral("COLUNA%1").arg(i + 1), kHalvesFormat, 0,
                     each, true, f.columns.at(i).group });
    out.append({ QStringLiteral("% Desclas."), QStringLiteral("PERCENTUAL"), kShareFormat, 0, 14.0, false, {} });
    out.append({ QStringLiteral("Maior variação"), QStringLiteral("MAIOR_VARIACAO"), {}, 0, 30.0, false, {} });
    double left = 0;
    for (TableColumn &c : out) {
        c.left = left;
        left += c.width;
    }
    return out;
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
    m_header = ppRelatorio.addBand(report::BandType::Header, QStringLiteral("ppHeaderBand1"), kCaptionTop + kRowHeight);
    ppRelatorio.addBand(report::BandType::Title, QStringLiteral("ppTitleBand1"), kChartHeight + 4.0);
    ppRelatorio.addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"), kRowHeight);
    ppRelatorio.addBand(report::BandType::Summary, QStringLiteral("ppSummaryBand1"), kRowHeight);
    Band *footerBand = ppRelatorio.addBand(report::BandType::Footer, QStringLiteral("ppFooterBand1"), 4.233);
    buildHeader();
    buildTitle();
    buildTable();
    footer = addHouseFooter(footerBand);
    fillRows();

    // The table's captions sit under the chart on the first page and at the top of the others.
    ppRelatorio.BeforePrint = [this] { m_headerPrints = 0; };
    m_header->BeforePrint = [this] {
        const bool captions = m_headerPrints++ > 0 && !m_figures->empty();
        for (report::Element *e : m_tableCaptions)
            e->setVisible(captions);
        m_header->setHeight(captions ? kCaptionTop + kRowHeight : kStripBottom + 2.0);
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
    auto *chart = t->add<report::Drawing>(QStringLiteral("ppGrafico"), 0.0, 1.0, kWidth, kChartHeight);
    const std::shared_ptr<const TrendFigures> figures = m_figures;
    const QLocale locale = m_locale;
    chart->setPaint([figures, locale](QPainter &painter, const QRectF &target, const QSizeF &sizeMm) {
        paintTrendChart(*figures, locale, painter, target, sizeMm);
    });
}

void TrendLayout::buildTable()
{
    const QVector<TableColumn> columns = tableColumns(*m_figures);
    Band *title = ppRelatorio.titleBand();
    Band *detail = ppRelatorio.detailBand();
    Band *summary = ppRelatorio.summaryBand();
    if (m_figures->empty()) {
        detail->setVisible(false);
        summary->setVisible(false);
        return;
    }
    // Captions: in the title band under the chart, and in the header from page 2 on.
    const double titleTop = kChartHeight + 3.0 - (kCaptionTop - kGroupTop);
    title->setHeight(titleTop + (kCaptionTop - kGroupTop) + kRowHeight + 1.0);
    for (Band *band : { title, m_header }) {
        const double top = band == title ? titleTop : kGroupTop;
        const double captionTop = top + (kCaptionTop - kGroupTop);
        // Group titles over runs of columns of one group.
        for (int i = 0; i < columns.size();) {
            int j = i;
            while (j + 1 < columns.size() && columns.at(j + 1).group == columns.at(i).group)
                ++j;
            if (!columns.at(i).group.isEmpty()) {
                const double left = columns.at(i).left;
                const double width = columns.at(j).left + columns.at(j).width - left;
                report::Shape *box = band->addShape(QStringLiteral("ppTitulo%1").arg(i + 1), left, top, width, kGroupHeight);
                box->setFillColor(kReportGrey);
                report::Label *l = band->addLabel(QStringLiteral("lblTitulo%1").arg(i + 1), columns.at(i).group,
                                                  left, top + 1.323, width, kTextHeight);
                l->setFont(reportFont(7, true));
                l->setAlignment(Qt::AlignHCenter);
                if (band == m_header)
                    m_tableCaptions << box << l;
            }
            i = j + 1;
        }
        for (int i = 0; i < columns.size(); ++i) {
            const TableColumn &c = columns.at(i);
            report::Shape *box = band->addShape(QStringLiteral("rtlbl%1").arg(i + 1), c.left, captionTop, c.width, kRowHeight);
            report::Label *l = band->addLabel(QStringLiteral("lblMtv%1").arg(i + 1), c.caption, c.left + 0.4,
                                              captionTop + 0.794, c.width - 0.8, kTextHeight);
            l->setFont(reportFont(c.width < 10 ? 6 : 7, true));
            l->setAlignment(Qt::AlignHCenter);
            if (band == m_header)
                m_tableCaptions << box << l;
        }
    }
    for (int i = 0; i < columns.size(); ++i) {
        const TableColumn &c = columns.at(i);
        const Qt::Alignment align = c.format.isEmpty() ? Qt::AlignLeft : Qt::AlignRight;
        detail->addShape(QStringLiteral("rtTxt%1").arg(i + 1), c.left, 0.0, c.width, kRowHeight);
        report::DBText *value = detail->addDBText(QStringLiteral("txtSigla%1").arg(i + 1), c.field,
                                                  c.left + 0.8, kTextTop, c.width - 1.6, kTextHeight);
        value->setFont(reportFont(7));
        value->setAlignment(align);
        value->setDisplayFormat(c.format);
        summary->addShape(QStringLiteral("ppTot%1").arg(i + 1), c.left, 0.0, c.width, kRowHeight);
        if (c.sum) {
            report::DBCalc *total = summary->addDBCalc(QStringLiteral("txtTot%1").arg(i + 1), c.field,
                                                       c.left + 0.8, kTextTop, c.width - 1.6, kTextHeight);
            total->setFont(reportFont(7, true));
            total->setAlignment(Qt::AlignRight);
            total->setDisplayFormat(c.format);
        }
    }
    addLabel(summary, "ppLabel7", QStringLiteral("TOTAL"), 1.324, kTextTop, 17.0, kTextHeight,
             reportFont(7, true));
    // The share of the whole range.
    double disqualified = 0;
    double received = 0;
    for (const TrendBucket &b : m_figures->buckets) {
        received += b.received;
        for (int i = 0; i < m_figures->columns.size(); ++i) {
            if (m_figures->columns.at(i).disqualification())
                disqualified += b.values.at(i);
        }
    }
    const TableColumn &share = columns.at(columns.size() - 2);
    if (received > 0) {
        addLabel(summary, "txtTotPercentual", m_locale.toString(disqualified / received * 100, 'f', 2),
                 share.left + 0.8, kTextTop, share.width - 1.6, kTextHeight, reportFont(7, true), Qt::AlignRight);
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
