#include "reports/r101/r101run.h"

#include "session/companylogo.h"

namespace r101 {

R101Run::R101Run(db::Connection &connection)
    : R101RunData(connection)
{
    layout.setDataSets(&cds_Relatorio, &cdsLegendaHabilitacao);
    report::Report &r = layout.ppRelatorio;
    r.BeforePrint = [this] { ppRelatorioBeforePrint(); };
    layout.ppHeaderBand1->BeforePrint = [this] { ppHeaderBand1BeforePrint(); };
    layout.ppDetailBand1->BeforePrint = [this] { ppDetailBand1BeforePrint(); };
    layout.ppSummaryBand1->BeforePrint = [this] { ppSummaryBand1BeforePrint(); };
}

R101Run::~R101Run()
{
    // The pipelines point at these datasets; detach before members go.
    layout.setDataSets(nullptr, nullptr);
}

void R101Run::MontaColunas()
{
    R101RunData::MontaColunas();
    layoutColumns(layout.ppRelatorio, headerRows());
}

void R101Run::ppRelatorioBeforePrint()
{
    qCDebug(lcReport).noquote() << "generating the report for device" << ppRelatorio().DeviceType();
    report::Image *image = layout.ppImage1;
    if (!image->visible() || image->tag() != 0)
        return;
    image->setTag(1);   // loaded once per window, however many generations follow
    // No logo is not an error of the report.
    image->setPicture(logo ? session::logoOrNone(logo) : QImage());
}

void R101Run::ppHeaderBand1BeforePrint()
{
    layout.ppLabel3->setVisible(ImprimiDataEmissao);
    layout.ppSystemVariable1->setVisible(ImprimiDataEmissao);
}

} // namespace r101
