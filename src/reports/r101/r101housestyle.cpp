/*
 * Builds the shared page parts onto report bands through thin helpers, each creating a named
 * element at a position and size in millimetres and then setting its font, alignment or fill.
 * Callers pass the band each builder belongs on. addHouseHeaderTop returns the logo image to the
 * caller. addHouseFooter returns the emission label and print time so band events can switch them.
 * reportPdf prints a finished report into memory.
 */
#include "reports/r101/r101housestyle.h"

#include <QBuffer>

#include <stdexcept>

namespace r101 {

using report::Band;

// The defaults are Arial, neither bold nor italic.
report::FontSpec reportFont(double pt, bool bold, bool italic, const QString &family)
{
    report::FontSpec f;
    f.family = family;
    f.pointSize = pt;
    f.bold = bold;
    f.italic = italic;
    return f;
}

// Each box becomes a shape named b.name; only boxes marked grey get a fill, and the rest keep the
// shape's own look.
void addBoxes(Band *band, std::initializer_list<Box> boxes)
{
    for (const Box &b : boxes) {
        report::Shape *s = band->addShape(QLatin1String(b.name), b.left, b.top, b.width, b.height);
        if (b.grey)
            s->setFillColor(kReportGrey);
    }
}

report::Label *addLabel(Band *band, const char *name, const QString &caption, double left,
                        double top, double width, double height, const report::FontSpec &f,
                        Qt::Alignment align)
{
    report::Label *l = band->addLabel(QLatin1String(name), caption, left, top, width, height);
    l->setFont(f);
    l->setAlignment(align);
    return l;
}

report::DBText *addText(Band *band, const char *name, const char *field, double left,
                        double top, double width, double height, const report::FontSpec &f,
                        Qt::Alignment align, const QString &format)
{
    report::DBText *t = band->addDBText(QLatin1String(name), QLatin1String(field), left, top,
                                        width, height);
    t->setFont(f);
    t->setAlignment(align);
    t->setDisplayFormat(format);
    return t;
}

void setHousePage(report::Report &report, const QString &title)
{
    report::PrinterSetup &setup = report.printerSetup();
    setup.paper = QPageSize::A4;
    setup.orientation = QPageLayout::Landscape;
    // 6.35 mm on every side, so the printable width is 297 − 2 × 6.35 = 284.3 mm, the width the
    // strip and footer rule use.
    setup.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    setup.documentName = QStringLiteral("Report");
    setup.title = title;
}

report::Image *addHouseHeaderTop(Band *h, const QString &title)
{
    // The logo is stretched to its box but keeps its aspect ratio and sits centred.
    report::Image *logo = h->addImage(QStringLiteral("ppImage1"), 0.000, 1.058, 48.948, 16.404);
    logo->setCenter(true);
    logo->setStretch(true);
    logo->setMaintainAspectRatio(true);

    // The right-aligned title ends at 162.719 + 119.592 = 282.311 mm, just inside the printable
    // width.
    addLabel(h, "ppLabel1", title, 162.719, 12.700, 119.592, 5.821, reportFont(14, true),
             Qt::AlignRight);
    addBoxes(h, { { "ppShape30", 0.000, 19.050, 284.300, 9.790, false } });
    addLabel(h, "ppLabel5", QStringLiteral("Linha Produção:"), 9.525, 20.373, 24.871, 3.440,
             reportFont(8, true), Qt::AlignRight);
    addText(h, "ppDBText6", "LINHA_PRODUCAO", 35.983, 20.373, 105.304, 3.440, reportFont(8));
    return logo;
}

void addHouseHeaderMark(Band *h)
{
    // The nominal box ends at 270.140 + 0.794 = 270.934 mm, left of the grey mark that starts at
    // 272.257. The text is right-aligned and auto-sized.
    addText(h, "ppDBText21", "SIF", 270.140, 23.813, 0.794, 3.704, reportFont(8, false, true),
            Qt::AlignRight)->setAutoSize(true);
    report::Shape *mark = h->addShape(QStringLiteral("ppShape31"), 272.257, 22.225, 11.113, 6.350);
    mark->setFillColor(kReportGrey);
    mark->setOutline(false);
    // The mark's caption lies within the grey shape: 272.786 to 283.369 against 272.257 to
    // 283.370.
    addLabel(h, "ppLabel25", QStringLiteral("R101"), 272.786, 23.283, 10.583, 4.763,
             reportFont(11, true), Qt::AlignRight);
}

HouseFooter addHouseFooter(Band *f)
{
    HouseFooter out;
    // A 0.75 pt rule across the full printable width tops the footer.
    f->addLine(QStringLiteral("ppLine1"), 0.000, 0.000, 284.300, 0.529)->setPenWidthPt(0.75);
    addLabel(f, "ppLabel2", QStringLiteral("MORVALDO Software"), 0.000, 0.529, 48.154, 4.233,
             reportFont(9, false, false, QStringLiteral("Verdana")));
    addLabel(f, "ppLabel9", QStringLiteral("Usuário:"), 107.950, 0.529, 13.081, 4.022, reportFont(10));
    addText(f, "ppDBText7", "USUARIO", 121.973, 0.529, 39.688, 3.969, reportFont(10));
    // The emission caption and print time are kept so the report's band events can hide or show
    // them.
    out.emissao = addLabel(f, "ppLabel3", QStringLiteral("Emissão:"), 213.255, 0.265, 14.552,
                           3.969, reportFont(10));
    out.printDateTime = f->addSystemVariable(QStringLiteral("ppSystemVariable1"),
                                             report::SystemVarType::PrintDateTime, 229.659,
                                             0.265, 33.867, 3.969);
    out.printDateTime->setFont(reportFont(10));
    addLabel(f, "ppLabel4", QStringLiteral("Pag.:"), 265.642, 0.265, 8.202, 4.233, reportFont(10));
    // Right-aligned, the page number ends at 275.167 + 8.202 = 283.369 mm, flush with the right
    // edge.
    report::SystemVariable *page = f->addSystemVariable(QStringLiteral("ppSystemVariable3"),
                                                        report::SystemVarType::PageNo, 275.167,
                                                        0.265, 8.202, 4.233);
    page->setFont(reportFont(10));
    page->setAlignment(Qt::AlignRight);
    return out;
}

QByteArray reportPdf(report::Report &r)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The whole document is written to the in-memory buffer. Any status other than Printed throws
    // with the printer's error text, and whatever was written is discarded.
    const report::PrintResult result = r.PrintToPdf(buffer);
    if (result.status != report::PrintResult::Printed)
        throw std::runtime_error(result.errorString.toStdString());
    return buffer.data();
}

} // namespace r101
