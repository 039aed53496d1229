#pragma once

#include "reports/r101/r101housestyle.h"
#include "reports/r101/r101trend.h"

#include "platform/db/dataset.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

#include <QImage>
#include <QLocale>

#include <memory>

namespace r101 {

// The printed trend (A4 landscape) in R101's house style: logo, title, the strip with the
// line and the period, the SIF caption and the R101 mark on every page; on the first page
// the chart (vectors), then one row per bucket with the days, lots, animals received, every
// column, the share disqualified and the largest mover, and a TOTAL row; R101's footer. An
// empty range prints a sentence saying so instead of the chart and the table.
class TrendLayout {
public:
    TrendLayout(const TrendFigures &figures, const QLocale &locale = QLocale());
    ~TrendLayout();
    TrendLayout(const TrendLayout &) = delete;
    TrendLayout &operator=(const TrendLayout &) = delete;

    report::Report ppRelatorio;
    report::Image *ppImage1 = nullptr;
    HouseFooter footer;

    // Logo and emission stamp, as R101's band events set them.
    void setLogo(const QImage &logo);
    void setEmissionDate(bool on);

    // The report generated as a PDF document, whole. Throws std::runtime_error.
    QByteArray pdf();

private:
    void buildHeader();
    void buildTitle();
    void buildTable();
    void fillRows();

    std::shared_ptr<const TrendFigures> m_figures;
    QLocale m_locale;
    db::DataSet m_rows;
    report::DBPipeline m_pipeline{ QStringLiteral("ppBDEPipeline1") };
    report::Band *m_header = nullptr;
    QVector<report::Element *> m_tableCaptions;   // shown in the header from the second page
    double m_captionRowHeight = 0;                // millimetres: one or two lines of captions
    int m_headerPrints = 0;
    bool m_emissionDate = false;
};

} // namespace r101
