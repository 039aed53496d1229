#pragma once

#include "platform/report/band.h"
#include "platform/report/element.h"
#include "platform/report/report.h"

#include <QColor>
#include <QString>

#include <initializer_list>

// The page parts every report of the module shares: A4 landscape, the logo, the title and
// the information strip at the top of every page, the inspection-service caption with the
// grey report mark, and the footer with the user, the emission stamp and the page number.
// Positions are millimetres from the band's top-left corner.
namespace r101 {

inline const QColor kReportGrey(238, 238, 238);

report::FontSpec reportFont(double pt, bool bold = false, bool italic = false,
                            const QString &family = QStringLiteral("Arial"));

struct Box {
    const char *name;
    double left, top, width, height;
    bool grey;
};
void addBoxes(report::Band *band, std::initializer_list<Box> boxes);

report::Label *addLabel(report::Band *band, const char *name, const QString &caption, double left,
                        double top, double width, double height, const report::FontSpec &f,
                        Qt::Alignment align = Qt::AlignLeft);
report::DBText *addText(report::Band *band, const char *name, const char *field, double left,
                        double top, double width, double height, const report::FontSpec &f,
                        Qt::Alignment align = Qt::AlignLeft, const QString &format = {});

// A4 landscape with 6.35 mm margins; title is the document's title.
void setHousePage(report::Report &report, const QString &title);

// Top of the header: logo (returned), title, information strip with "Linha Produção:" and
// the field LINHA_PRODUCAO. The strip's second line (at top 24.342) is the report's own.
report::Image *addHouseHeaderTop(report::Band *header, const QString &title);
// Right end of the strip: the field SIF, italic, ending at 270.934, and the grey "R101" mark.
void addHouseHeaderMark(report::Band *header);

// The footer's parts that the report's band events switch on and off.
struct HouseFooter {
    report::Label *emissao = nullptr;                 // "Emissão:"
    report::SystemVariable *printDateTime = nullptr;
};
// Rule, "MORVALDO Software", "Usuário:" with the field USUARIO, the emission stamp and
// "Pag.:" with the page number.
HouseFooter addHouseFooter(report::Band *footer);

// The report generated as a PDF document in memory, whole. Throws std::runtime_error with
// the reason when it could not be generated.
QByteArray reportPdf(report::Report &report);

} // namespace r101
