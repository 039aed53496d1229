// r101 pdf: report R101 for a line and a day into a PDF file, the very run and layout the
// report window prints.

#include "cellsoption.h"
#include "commands.h"

#include "cli.h"
#include "embedded/embeddedengine.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

int cmdPdf(const QStringList &args)
{
    embedded::install();
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("PDF file to write (required; - for standard output)."),
                                    QStringLiteral("FILE"));
    const cli::CommandSpec spec{ QStringLiteral("pdf"),
                                 QStringLiteral("--db SERVER [--line ID] --date DAY -o FILE [options]"),
                                 QStringLiteral("Writes report R101 of a line and a day as PDF."),
                                 { cli::Common::Db, cli::Common::User, cli::Common::Company, cli::Common::Line,
                                   cli::Common::Date, cli::Common::Locale, cli::Common::FailOnEmpty },
                                 { output, cellsOption() } };
    return cli::runCommand(spec, args, [&](const QCommandLineParser &p) {
        const QString file = p.value(output);
        if (file.isEmpty())
            throw cli::UsageError("-o FILE is required");
        const r101::CellMode cells = cellsFromOption(p);
        r101::HeadlessReport report(cli::headlessOptions(spec, p));
        report.run().cellMode = cells;
        cli::writeOutput(file, report.pdf());
        qCDebug(lcReport).noquote() << "PDF written to" << file;
        const int lots = report.lotCount();
        std::fprintf(stderr, "r101 pdf: %s, line %s (%s), %s: %d lots, %d pages\n",
                     qPrintable(file == QLatin1String("-") ? QStringLiteral("standard output")
                                                           : QFileInfo(file).fileName()),
                     qPrintable(QString::number(report.parameters().idLinhaProducao)),
                     qPrintable(report.lineDescription()),
                     qPrintable(report.parameters().dataAbate.toString(QStringLiteral("dd/MM/yyyy"))), lots,
                     report.run().ppRelatorio().pageCount());
        return cli::statusForLots(p, report, lots);
    });
}
