/*
 * Builds the R101 page as named bands and elements, and at run time adjusts its matrix slots. The
 * constructor creates the four bands first. The build steps then fill them: the fixed header texts
 * and group titles, then one caption, cell and total for each slot from kSlots, then the fixed
 * Lote, Recebidos and Habilitação columns, the legend sub-report and the footer. layoutColumns
 * later reaches the slot elements only through the names from captionLabelName, cellBoxName and
 * their siblings, so the names given here and there must agree. It works in inches, while
 * everything built here is placed in millimetres.
 */
#include "reports/r101/r101layout.h"

#include "reports/r101/r101columns.h"
#include "reports/r101/r101housestyle.h"

#include "platform/report/subreport.h"

namespace r101 {

namespace {

using report::Band;

// Display formats with a positive and a negative section: counts get thousands grouping and no
// decimals, while matrix values and their totals get one decimal (applied by halves).
const QString kCountFormat = QStringLiteral("#,0;-#,0");
const QString kHalvesFormat = QStringLiteral("#,0.0;-#,0.0");

report::FontSpec font(double pt, bool bold = false, bool italic = false)
{
    return reportFont(pt, bold, italic);
}

// Geometry of one matrix slot (millimetres): caption box and label in the header, cell box
// and value in the detail band, total box and total in the summary band.
struct SlotGeometry {
    double capBoxLeft, capBoxWidth;   // width 0: no caption box
    double capLeft, capWidth;
    // True for slots 8 onward, whose caption labels size themselves to the run's caption text;
    // slots 1 to 7 keep the width given here.
    bool capAutoSize;
    // The cell and total boxes mostly share the caption box's left edge, so the three rows line
    // up; the value text sits inside its box, right-aligned by halves.
    double cellBoxLeft, cellBoxWidth;
    double valueLeft, valueWidth;
    double totBoxLeft, totBoxWidth;
    double totLeft, totWidth;
};

// Entry n-1 describes slot n. Slot 4's caption box is 53.714 mm wide and ends at 138.379 mm, where
// slot 7 begins, so it spans slots 4 to 6 on the first caption row. Slots 5 and 6 carry their own
// captions on the second row below it, and slot 6 has no box there (width 0).
const SlotGeometry kSlots[kSlotCount] = {
    { 42.326, 10.052, 43.119, 8.467, false, 42.326, 10.052, 43.119, 8.202, 42.326, 10.052, 43.125, 8.202 },
    { 52.114, 17.725, 52.643, 16.668, false, 52.114, 17.460, 58.724, 8.202, 52.114, 17.460, 58.724, 8.202 },
    { 69.574, 15.345, 70.368, 14.023, false, 69.309, 15.610, 74.868, 8.202, 69.309, 15.610, 74.872, 8.202 },
    { 84.665, 53.714, 108.936, 6.262, false, 84.666, 15.081, 88.106, 9.790, 84.666, 15.081, 88.106, 9.790 },
    { 99.482, 21.438, 100.012, 20.115, false, 99.478, 21.439, 110.331, 8.202, 99.478, 21.439, 110.331, 8.202 },
    { 0.0, 0.0, 120.645, 16.932, false, 120.650, 17.724, 127.526, 8.202, 120.650, 17.724, 127.526, 8.202 },
    { 138.377, 23.548, 138.112, 23.548, false, 138.377, 23.548, 143.939, 15.357, 138.377, 23.283, 143.950, 15.346 },
    { 161.679, 11.377, 162.737, 8.467, true, 161.675, 11.377, 163.001, 8.202, 161.675, 11.377, 163.015, 8.188 },
    { 173.052, 11.115, 175.172, 7.144, true, 173.052, 11.115, 174.378, 7.938, 173.052, 11.116, 174.128, 8.188 },
    { 183.904, 11.377, 185.227, 8.467, true, 183.904, 11.377, 185.491, 8.202, 183.904, 11.377, 185.505, 8.188 },
    { 195.016, 11.377, 196.339, 8.467, true, 195.016, 11.377, 196.604, 8.202, 195.016, 11.377, 196.602, 8.188 },
    { 206.129, 11.377, 207.452, 8.467, true, 206.129, 11.377, 207.716, 8.202, 206.129, 11.377, 207.718, 8.188 },
    { 217.241, 11.377, 218.829, 8.467, true, 217.241, 11.377, 219.093, 8.202, 217.241, 11.377, 219.096, 8.188 },
    { 228.354, 11.377, 229.677, 8.467, true, 228.354, 11.377, 229.941, 8.202, 228.354, 11.377, 229.947, 8.188 },
    { 239.466, 11.377, 240.789, 8.467, true, 239.466, 11.377, 241.054, 8.202, 239.466, 11.377, 241.056, 8.188 },
    { 250.579, 11.377, 252.166, 8.467, true, 250.579, 11.377, 252.431, 8.202, 250.579, 11.377, 252.437, 8.188 },
    { 261.691, 11.905, 263.543, 8.467, true, 261.691, 11.905, 263.808, 8.202, 261.691, 11.905, 263.811, 8.188 },
    { 273.333, 11.377, 275.185, 8.467, true, 273.333, 11.377, 275.450, 8.202, 273.333, 11.377, 275.449, 8.188 },
};

// Vertical placement inside the bands (millimetres).
constexpr double kCaptionTop = 37.041;       // caption row
constexpr double kCaptionBoxHeight = 4.763;
constexpr double kCaptionLabelTop = 37.835;
constexpr double kSecondRowTop = 41.539;     // second caption row (slot 5)
constexpr double kSecondRowHeight = 5.028;
// Equals the detail band height (4.763 mm), so each cell box fills its row; the summary total
// boxes use it too, from the band's top.
constexpr double kRowHeight = 4.763;         // detail and total boxes
// Offsets of the value and total texts below their box top; totals sit slightly lower (1.05 mm
// against 0.794 mm).
constexpr double kValueTop = 0.794;
constexpr double kTotalTop = 1.05;
constexpr double kTextHeight = 2.91;

// Matrix values and their totals: 7 pt, right-aligned, one decimal.
template<class T>
void halves(T *text)
{
    text->setFont(font(7));
    text->setAlignment(Qt::AlignRight);
    text->setDisplayFormat(kHalvesFormat);
}

// Captions as designed, before any run: slots 5 and 6 get their second-row titles and every other
// slot the text lblMtv1. layoutColumns overwrites the caption of each slot that has a header row.
QString designCaption(int n)
{
    if (n == 5)
        return QStringLiteral("Não Apreendidas");
    if (n == 6)
        return QStringLiteral("Condenações");
    return QStringLiteral("lblMtv1");
}

// The six elements of a slot that exist (slot 6 has no caption box).
QVector<report::Element *> slotElements(report::CustomReport &report, int n)
{
    QVector<report::Element *> out;
    for (const QString &name : { captionLabelName(n), captionBoxName(n), cellBoxName(n),
                                 cellTextName(n), totalBoxName(n), totalTextName(n) }) {
        // Names that are not found are skipped, so slot 6 yields five elements and callers never
        // get a null entry.
        if (report::Element *e = report.findElement(name))
            out << e;
    }
    return out;
}

void setSlotVisible(report::CustomReport &report, int n, bool on)
{
    for (report::Element *e : slotElements(report, n))
        e->setVisible(on);
}

void setCaption(report::CustomReport &report, int n, const QString &caption)
{
    // Does nothing when the slot's label is not found.
    if (auto *l = report.find<report::Label>(captionLabelName(n)))
        l->setCaption(caption);
}

// The three boxes of a slot whose width follows the slot's (cell, caption, total).
void setBoxWidths(report::CustomReport &report, int n, double inches)
{
    // Slot 6 has no caption box, so only its cell and total box change.
    for (const QString &name : { cellBoxName(n), captionBoxName(n), totalBoxName(n) }) {
        if (report::Element *e = report.findElement(name))
            e->setWidthInches(inches);
    }
}

double captionBoxWidthIn(report::CustomReport &report, int n)
{
    // Gives 0 for slot 6, which has no caption box, so that slot adds nothing to the habilitation
    // width sum.
    report::Element *e = report.findElement(captionBoxName(n));
    return e ? e->widthInches() : 0.0;
}

} // namespace

R101Layout::R101Layout()
{
    // Bands are added before the build steps, because each step writes into the band pointers set
    // here. Heights are in millimetres, and the header and summary bands are set to stretch.
    setHousePage(ppRelatorio, QStringLiteral("R101 - Resumo Desclassificações Rastreabilidade"));

    // The main pipeline drives the detail band: one detail row for each row of the lots dataset
    // given to setDataSets.
    ppRelatorio.setDataPipeline(&ppBDEPipeline1);
    ppHeaderBand1 = ppRelatorio.addBand(report::BandType::Header, QStringLiteral("ppHeaderBand1"), 46.567);
    ppHeaderBand1->setStretch(true);
    ppDetailBand1 = ppRelatorio.addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"), 4.763);
    ppSummaryBand1 = ppRelatorio.addBand(report::BandType::Summary, QStringLiteral("ppSummaryBand1"), 16.140);
    ppSummaryBand1->setStretch(true);
    ppFooterBand1 = ppRelatorio.addBand(report::BandType::Footer, QStringLiteral("ppFooterBand1"), 4.233);

    // buildSlots adds its caption boxes after the fixed header boxes. layoutColumns later resizes
    // ppTitProc and ppTipoCondenacoes from buildHeader, and the slot boxes from buildSlots, by
    // name.
    buildHeader();
    buildSlots();
    buildDetailAndSummary();
    buildLegend();
    buildFooter();
}

void R101Layout::setDataSets(db::DataSet *lots, db::DataSet *legend)
{
    // The legend dataset reaches only the child report built in buildLegend, through
    // ppBDEPipeline3.
    ppBDEPipeline1.setDataSet(lots);
    ppBDEPipeline3.setDataSet(legend);
}

// The group boxes cover x ranges. Animais starts at 11.377 mm, over Recebidos and Habilitação.
// Desclassificações starts at 42.065 mm and ends near 173.03 mm, covering slots 1 to 8. The
// habilitation title starts at 173.038 mm, where slot 9 begins; layoutColumns resizes it and
// re-centres its label.
void R101Layout::buildHeader()
{
    Band *h = ppHeaderBand1;
    ppImage1 = addHouseHeaderTop(h, QStringLiteral("Resumo Desclassificações Rastreabilidade"));
    addLabel(h, "ppLabel12", QStringLiteral("Data do Abate:"), 12.700, 24.342, 21.696, 3.440,
             font(8, true), Qt::AlignRight);
    addText(h, "ppDBText10", "P_DATA_ABATE", 35.983, 24.342, 34.660, 3.440, font(8),
            Qt::AlignLeft, QStringLiteral("dd/mm/yyyy"));
    addHouseHeaderMark(h);

    // Group titles over the columns.
    addBoxes(h, { { "ppShape1", 11.377, 31.750, 31.214, 5.556, true } });
    addLabel(h, "ppLabel6", animaisCaption(), 22.222, 33.073, 9.525, 2.910,
             font(7, true), Qt::AlignHCenter);
    addBoxes(h, { { "ppTituloDesclass", 42.065, 31.750, 130.969, 5.556, true } });
    addLabel(h, "ppLblDesclassificacoes", desclassificacoesCaption(), 84.137, 33.073,
             29.104, 2.910, font(7, true), Qt::AlignHCenter);
    addBoxes(h, { { "ppTitProc", 173.038, 31.750, 111.654, 5.556, true } });
    addLabel(h, "ppLblProcedencia", habilitacoesCaption(), 196.586, 33.073,
             25.658, 2.910, font(7, true), Qt::AlignHCenter);

    // Captions of the three fixed columns.
    addBoxes(h, { { "ppShape4", 0.000, 37.041, 11.642, 4.763, false } });
    addLabel(h, "ppLabel10", QStringLiteral("Lote"), 1.323, 37.835, 7.673, 2.921,
             font(7, true), Qt::AlignHCenter);
    addBoxes(h, { { "ppShape5", 11.377, 37.041, 14.817, 4.763, false } });
    addLabel(h, "ppLabel11", QStringLiteral("Recebidos"), 12.435, 37.835, 12.319, 2.921,
             font(7, true));
    addBoxes(h, { { "ppShape6", 25.929, 37.041, 16.662, 4.763, false } });
    addLabel(h, "ppLabel13", QStringLiteral("Habilitação"), 27.513, 37.835, 12.965, 2.910,
             font(7, true));

    // Second caption row.
    addBoxes(h, { { "ppShape9", 0.000, 41.539, 42.591, 5.026, true },
                  { "ppShape12", 42.330, 41.539, 42.613, 5.027, true },
                  { "ppShape8", 84.666, 41.539, 15.081, 5.028, true } });
    addLabel(h, "ppLabel8", sequestroCaption(), 86.258, 42.332, 12.431, 3.175,
             font(7, true), Qt::AlignHCenter);
    // ppTipoCondenacoes shares ppTitProc's left edge; layoutColumns gives both the same width.
    addBoxes(h, { { "ppShape10", 120.652, 41.540, 17.727, 5.027, true },
                  { "ppShape11", 138.377, 41.540, 34.675, 5.027, true },
                  { "ppTipoCondenacoes", 173.038, 41.540, 111.654, 5.027, true } });
}

// Each slot n gets header captions, a COLUNAn text in the detail band and a DBCalc over COLUNAn in
// the summary band, all named from n so layoutColumns can find them.
void R101Layout::buildSlots()
{
    for (int n = 1; n <= kSlotCount; ++n) {
        const SlotGeometry &g = kSlots[n - 1];
        // Slot 6 (width 0) gets no caption box; its label sits on the second row under slot 4's
        // wide box.
        if (g.capBoxWidth > 0) {
            // Slot 5's box goes on the second row, filled grey, under the left part of slot 4's
            // wide caption box.
            const bool secondRow = n == 5;
            report::Shape *box = ppHeaderBand1->addShape(
                captionBoxName(n), g.capBoxLeft, secondRow ? kSecondRowTop : kCaptionTop,
                g.capBoxWidth, secondRow ? kSecondRowHeight : kCaptionBoxHeight);
            if (secondRow)
                box->setFillColor(kReportGrey);
        }
        // Slots 5 and 6 put their labels on the second row (box top 41.539 mm); every other slot
        // uses the first row.
        double capTop = kCaptionLabelTop;
        if (n == 5)
            capTop = 42.598;
        else if (n == 6)
            capTop = 42.602;
        const double capHeight = (n == 4 || n == 6) ? 2.963 : 2.910;
        report::Label *cap = ppHeaderBand1->addLabel(captionLabelName(n), designCaption(n),
                                                     g.capLeft, capTop, g.capWidth, capHeight);
        cap->setFont(font(7, true));
        cap->setAlignment(Qt::AlignHCenter);
        cap->setAutoSize(g.capAutoSize);

        // The detail value and the summary total bind the same field, e.g. slot 3 reads COLUNA3 in
        // both bands.
        const QString field = QStringLiteral("COLUNA%1").arg(n);
        ppDetailBand1->addShape(cellBoxName(n), g.cellBoxLeft, 0.0, g.cellBoxWidth, kRowHeight);
        halves(ppDetailBand1->addDBText(cellTextName(n), field, g.valueLeft, kValueTop,
                                        g.valueWidth, kTextHeight));
        ppSummaryBand1->addShape(totalBoxName(n), g.totBoxLeft, 0.0, g.totBoxWidth, kRowHeight);
        halves(ppSummaryBand1->addDBCalc(totalTextName(n), field, g.totLeft, kTotalTop,
                                         g.totWidth, kTextHeight));
    }
}

// The three fixed columns sit at the same x as their header caption boxes. In the summary only
// Recebidos has a total; ppShape7 is an empty box under Habilitação.
void R101Layout::buildDetailAndSummary()
{
    Band *d = ppDetailBand1;
    addBoxes(d, { { "ppShape27", 0.000, 0.0, 11.642, kRowHeight, false } });
    addText(d, "ppDBText1", "LOTE", 1.323, kValueTop, 8.731, kTextHeight, font(7));
    addBoxes(d, { { "ppShape28", 11.377, 0.0, 14.817, kRowHeight, false } });
    addText(d, "ppDBText2", "TOTAL_RECEBIDO", 13.228, kValueTop, 11.113, kTextHeight, font(7),
            Qt::AlignRight, kCountFormat);
    addBoxes(d, { { "ppShape29", 25.929, 0.0, 16.662, kRowHeight, false } });
    addText(d, "ppDBText3", "DESTINO", 26.988, kValueTop, 14.546, kTextHeight, font(7));

    Band *s = ppSummaryBand1;
    addBoxes(s, { { "ppShape2", 0.000, 0.0, 11.642, kRowHeight, false } });
    addLabel(s, "ppLabel7", QStringLiteral("TOTAL"), 1.324, kTotalTop, 8.730, kTextHeight,
             font(7, true));
    addBoxes(s, { { "ppShape3", 11.377, 0.0, 14.817, kRowHeight, false } });
    // Bold, unlike the slot totals, and shown as a whole count with grouping.
    report::DBCalc *received = s->addDBCalc(QStringLiteral("ppDBCalc1"),
                                            QStringLiteral("TOTAL_RECEBIDO"), 14.023, kTotalTop,
                                            10.319, kTextHeight);
    received->setFont(font(7, true));
    received->setAlignment(Qt::AlignRight);
    received->setDisplayFormat(kCountFormat);
    addBoxes(s, { { "ppShape7", 25.929, 0.0, 16.662, kRowHeight, false } });
}

void R101Layout::buildLegend()
{
    // Placed in the summary band at 7.673 mm, below the total row (0 to 4.763 mm). It prints one
    // legend row per record of ppBDEPipeline3 and is kept together.
    ppSubReport2 = ppSummaryBand1->addSubReport(QStringLiteral("ppSubReport2"), 0.000, 7.673,
                                                284.300, 5.027);
    ppSubReport2->setKeepTogether(true);
    ppChildReport2 = ppSubReport2->report();
    ppChildReport2->setDataPipeline(&ppBDEPipeline3);

    Band *t = ppChildReport2->addBand(report::BandType::Title, QStringLiteral("ppTitleBand1"), 14.552);
    addLabel(t, "ppLabel17", QStringLiteral("Legenda"), 0.529, 1.852, 13.123, 3.810, font(9, true));
    // ppShape15 is a 0.265 mm wide box at 14.288 mm: a vertical divider between Sigla and
    // Descrição that matches the left edge of ppShape19 in the detail rows.
    addBoxes(t, { { "ppShape13", 0.265, 7.144, 148.432, 7.408, true },
                  { "ppShape15", 14.288, 7.144, 0.265, 7.408, false } });
    addLabel(t, "ppLabel20", QStringLiteral("Sigla"), 1.323, 9.790, 11.113, 3.440, font(8),
             Qt::AlignRight);
    addLabel(t, "ppLabel15", QStringLiteral("Descrição"), 16.669, 9.790, 12.615, 3.260, font(8));

    Band *d = ppChildReport2->addBand(report::BandType::Detail, QStringLiteral("ppDetailBand3"), 4.763);
    addBoxes(d, { { "ppShape17", 0.265, 0.000, 14.552, 4.763, false },
                  { "ppShape19", 14.288, 0.000, 134.409, 4.763, false } });
    // Both texts name the child pipeline explicitly, so they read the legend rows and not the
    // lots.
    addText(d, "ppDBText9", "SIGLA", 1.588, 0.529, 10.848, 3.440, font(8), Qt::AlignRight)
        ->setDataPipeline(&ppBDEPipeline3);
    addText(d, "ppDBText8", "DESCRICAO", 16.669, 0.529, 128.852, 3.440, font(8))
        ->setDataPipeline(&ppBDEPipeline3);

    ppChildReport2->addBand(report::BandType::Summary, QStringLiteral("ppSummaryBand3"), 0.0);
}

void R101Layout::buildFooter()
{
    // Keeps the footer's label and print date-time in members, so callers reach them without a
    // lookup by name.
    const HouseFooter footer = addHouseFooter(ppFooterBand1);
    ppLabel3 = footer.emissao;
    ppSystemVariable1 = footer.printDateTime;
}

// Works in inches. It first undoes an earlier run: slots 10 onward get the standard width back,
// since a TOTAL slot may have been widened, and only slots up to kFirstHabilitationSlot stay
// visible. Header row n then captions slot n. Rows past kSlotCount are ignored.
double layoutColumns(report::CustomReport &report, const QVector<HeaderRow> &rows)
{
    for (int n = 10; n <= kSlotCount; ++n)
        setBoxWidths(report, n, kStandardSlotWidthIn);

    double s = 0.0;   // inches
    for (int n = 1; n <= kSlotCount; ++n)
        setSlotVisible(report, n, n <= kFirstHabilitationSlot);

    const QString total = QStringLiteral("TOTAL");
    const QString motivo = QStringLiteral("M");
    int n = 0;
    // s sums the caption box widths of habilitation slots. Rows whose TIPO_GRUPO is "M" add
    // nothing to it.
    for (const HeaderRow &row : rows) {
        ++n;
        if (n <= 7) {
            setCaption(report, n, row.cabecalho);
        } else if (n <= kFirstHabilitationSlot) {
            setCaption(report, n, row.cabecalho);
            // A habilitation in slot 8 or 9 starts the sum over (replaced, not increased).
            if (row.tipoGrupo != motivo)
                s = captionBoxWidthIn(report, n);
        } else if (n <= kSlotCount) {
            // Slots after kFirstHabilitationSlot are shown only when a header row reaches them.
            setSlotVisible(report, n, true);
            setCaption(report, n, row.cabecalho);
            if (row.tipoGrupo != motivo)
                s += captionBoxWidthIn(report, n);
        }
        // The TOTAL slot's three boxes get kTotalSlotWidthIn, and s trades the slot's old width
        // for the new one: with old width a and new width b, s becomes s - a + b.
        if (row.cabecalho == total && n <= kSlotCount) {
            const double old = captionBoxWidthIn(report, n);
            setBoxWidths(report, n, kTotalSlotWidthIn);
            s = s - old + captionBoxWidthIn(report, n);
        }
    }

    // w is 1.5% narrower than s: for s = 4.0 in, w = 4.0 - 0.06 = 3.94 in.
    const double w = s - s * 1.5 / 100;
    auto *titProc = report.find<report::Shape>(QStringLiteral("ppTitProc"));
    auto *tipoCondenacoes = report.find<report::Shape>(QStringLiteral("ppTipoCondenacoes"));
    auto *lblProcedencia = report.find<report::Label>(QStringLiteral("ppLblProcedencia"));
    // If any of the three elements is missing, nothing is resized, but s is still returned.
    if (titProc && tipoCondenacoes && lblProcedencia) {
        titProc->setWidthInches(w);
        tipoCondenacoes->setWidthInches(w);
        // Centres the label on the title: title left 6.8 in and width 3.94 in, with a label 1.0 in
        // wide, give 6.8 + 1.97 - 0.5 = 8.27 in.
        lblProcedencia->setLeftInches(titProc->leftInches() + titProc->widthInches() / 2
                                      - lblProcedencia->widthInches() / 2);
    }
    return s;
}

} // namespace r101
