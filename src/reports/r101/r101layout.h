#pragma once

#include "platform/report/pipeline.h"
#include "platform/report/report.h"

namespace db {
class DataSet;
}

namespace r101 {

struct HeaderRow;

// The slot decisions of a run on the report's elements: captions, which slots show, the
// widened "TOTAL" slot, and the width and centring of the habilitation title. Captions of
// slots without a header row, and widths of slots 1 to 9, are left as they were.
// Returns the width sum S of the habilitation slots, in inches.
double layoutColumns(report::CustomReport &report, const QVector<HeaderRow> &rows);

// The printed report of R101 (A4 landscape): header, detail, summary with the legend
// sub-report, footer. Every element carries its layout name, so the run and the band
// events reach them by name. Positions are millimetres from the band's top-left corner.
class R101Layout {
public:
    R101Layout();
    R101Layout(const R101Layout &) = delete;
    R101Layout &operator=(const R101Layout &) = delete;

    // Lot rows (the main pipeline) and the legend rows (the child report's pipeline).
    void setDataSets(db::DataSet *lots, db::DataSet *legend);

    report::Report ppRelatorio;
    report::DBPipeline ppBDEPipeline1{QStringLiteral("ppBDEPipeline1")};
    report::DBPipeline ppBDEPipeline3{QStringLiteral("ppBDEPipeline3")};

    report::Band *ppHeaderBand1 = nullptr;
    report::Band *ppDetailBand1 = nullptr;
    report::Band *ppSummaryBand1 = nullptr;
    report::Band *ppFooterBand1 = nullptr;
    report::SubReport *ppSubReport2 = nullptr;
    report::ChildReport *ppChildReport2 = nullptr;
    report::Image *ppImage1 = nullptr;
    report::Label *ppLabel3 = nullptr;                     // "Emissão:"
    report::SystemVariable *ppSystemVariable1 = nullptr;   // print date and time

    template<class T>
    T *find(const QString &name) const { return ppRelatorio.find<T>(name); }

private:
    void buildHeader();
    void buildSlots();
    void buildDetailAndSummary();
    void buildLegend();
    void buildFooter();
};

} // namespace r101
