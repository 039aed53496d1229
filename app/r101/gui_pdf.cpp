// What r101 pdf runs: the report of the line and the day generated and written as PDF.

#include "cellsoption.h"
#include "gui.h"

#include "cli.h"
#include "logic/counttext.h"
#include "reports/r101/r101headless.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

int printPdf(const cli::CommandSpec &spec, const QCommandLineParser &p)
{
    const QString file = p.value(QStringLiteral("output"));
    // The output is checked before openMatrixReport runs, so a missing -o fails as a usage error
    // before any report is opened.
    if (file.isEmpty())
        throw cli::UsageError("-o FILE is required");
    // The unique_ptr owns the report for the whole function; report is only a reference into it.
    const std::unique_ptr<r101::HeadlessReport> owned = openMatrixReport<r101::HeadlessReport>(spec, p);
    r101::HeadlessReport &report = *owned;
    cli::writeOutput(file, report.pdf());
    qCDebug(lcReport).noquote() << "PDF written to" << file;
    const int lots = report.lotCount();
    // The summary goes to standard error, so it never mixes with the PDF bytes when file is "-"
    // and the PDF goes to standard output.
    std::fprintf(stderr, "r101 pdf: %s, line %s (%s), %s: %s, %s\n",
                 qPrintable(file == QLatin1String("-") ? QStringLiteral("standard output")
                                                       : QFileInfo(file).fileName()),
                 qPrintable(QString::number(report.parameters().idLinhaProducao)),
                 qPrintable(report.lineDescription()),
                 qPrintable(report.parameters().dataAbate.toString(QStringLiteral("dd/MM/yyyy"))),
                 qPrintable(logic::countText(lots, "lot", "lots")),
                 qPrintable(logic::countText(report.run().ppRelatorio().pageCount(), "page", "pages")));
    // The lot count read once above is used for both the summary and the exit status from
    // cli::statusForLots.
    return cli::statusForLots(spec, p, report, lots);
}
