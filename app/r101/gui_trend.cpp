// The page of r101 trend --format pdf: the chart and the table in the house style of R101.

#include "gui.h"

#include "reports/r101/r101headlessrun.h"
#include "reports/r101/r101trendlayout.h"
#include "session/companylogo.h"

QByteArray trendPdf(r101::HeadlessRun &report, const r101::TrendFigures &figures, const QString &locale)
{
    r101::TrendLayout layout(figures, r101::reportLocale(locale));
    report.run().readEmissionDateFlag(report.parameters().codigoEmpresa);
    layout.setEmissionDate(report.run().ImprimiDataEmissao);
    try {
        layout.setLogo(LogotipoEmpresa(report.connection()));
    } catch (...) {
        // No logo is not an error of the report.
    }
    return layout.pdf();
}
