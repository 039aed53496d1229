#pragma once

#include "reports/r101/r101headlessrun.h"
#include "reports/r101/r101run.h"

#include <QByteArray>

namespace r101 {

// A headless run that also prints: the window's run with its pages, the company logo and
// the number locale of the options, for the tools that write the report itself.
class HeadlessReport : public HeadlessRun {
public:
    explicit HeadlessReport(const HeadlessOptions &options);

    R101Run &run() { return static_cast<R101Run &>(HeadlessRun::run()); }

    // compute(), then the report generated as a PDF document, whole.
    QByteArray pdf();
};

} // namespace r101
