// r101 pdf: report R101 for a line and a day into a PDF file, the very run and layout the
// report window prints.

#include "cellsoption.h"
#include "commands.h"

#include "cli.h"
#include "embedded/embeddedengine.h"
#include "logic/counttext.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

cli::Command pdfCommand()
{
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("PDF file to write (required; - for standard output)."),
                                    QStringLiteral("FILE"));
    cli::CommandSpec spec{ QStringLiteral("pdf"),
                           QStringLiteral("--db SERVER [--line ID] --date DAY [--cells set|per-cell] -o FILE "
                                          "[options]"),
                           QStringLiteral("report R101 as PDF"),
                           QStringLiteral("Writes report R101 of a line and a day as PDF."),
                           true,
                           { cli::Common::Db, cli::Common::User, cli::Common::Company, cli::Common::Line,
                             cli::Common::Date, cli::Common::Locale, cli::Common::FailOnEmpty },
                           { output, cellsOption() } };
    return { spec, [spec, output](const QCommandLineParser &p) {
                const QString file = p.value(output);
                if (file.isEmpty())
                    throw cli::UsageError("-o FILE is required");
                const std::unique_ptr<r101::HeadlessReport> owned = openMatrixReport(spec, p);
                r101::HeadlessReport &report = *owned;
                cli::writeOutput(file, report.pdf());
                qCDebug(lcReport).noquote() << "PDF written to" << file;
                const int lots = report.lotCount();
                std::fprintf(stderr, "r101 pdf: %s, line %s (%s), %s: %s, %s\n",
                             qPrintable(file == QLatin1String("-") ? QStringLiteral("standard output")
                                                                   : QFileInfo(file).fileName()),
                             qPrintable(QString::number(report.parameters().idLinhaProducao)),
                             qPrintable(report.lineDescription()),
                             qPrintable(report.parameters().dataAbate.toString(QStringLiteral("dd/MM/yyyy"))),
                             qPrintable(logic::countText(lots, "lot", "lots")),
                             qPrintable(logic::countText(report.run().ppRelatorio().pageCount(), "page", "pages")));
                return cli::statusForLots(spec, p, report, lots);
            } };
}
