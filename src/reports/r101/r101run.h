#pragma once

#include "reports/r101/r101layout.h"
#include "reports/r101/r101rundata.h"

#include <QImage>

#include <functional>

namespace r101 {

// Report R101 as the window runs it: the data side and the printed report, whose band events
// show the company logo and the emission date, lay the columns out by the run's header rows
// and print the legend. The window and the command-line tool's pages drive the same object.
class R101Run : public R101RunData {
public:
    explicit R101Run(db::Connection &connection);
    ~R101Run() override;

    // Company logo of the session's current company; null image when there is none.
    std::function<QImage()> logo;

    R101Layout layout;
    report::Report &ppRelatorio() { return layout.ppRelatorio; }

    // The data side's header rows, then the report's columns laid out by them.
    void MontaColunas() override;

    // Band events of the report (the detail and summary bands' are the data side's).
    void ppRelatorioBeforePrint();
    void ppHeaderBand1BeforePrint();
};

} // namespace r101
