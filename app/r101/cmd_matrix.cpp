// r101 matrix: the lot rows and disqualification matrix of a line and a day as JSON or CSV.

#include "cellsoption.h"
#include "commands.h"

#include "cli.h"
#include "embedded/embeddedengine.h"
#include "reports/r101/r101matrixexport.h"

#include <QCommandLineParser>

int cmdMatrix(const QStringList &args)
{
    embedded::install();
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("json (default) or csv."),
                                    QStringLiteral("FORMAT"), QStringLiteral("json"));
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("File to write; - or none: standard output."),
                                    QStringLiteral("FILE"), QStringLiteral("-"));
    const cli::CommandSpec spec{ QStringLiteral("matrix"),
                                 QStringLiteral("--db SERVER [--line ID] --date DAY [--format json|csv] [-o FILE] [options]"),
                                 QStringLiteral("Prints the matrix of report R101 as JSON or CSV."),
                                 { cli::Common::Db, cli::Common::User, cli::Common::Company, cli::Common::Line,
                                   cli::Common::Date, cli::Common::FailOnEmpty },
                                 { format, output, cellsOption() } };
    return cli::runCommand(spec, args, [&](const QCommandLineParser &p) {
        const QString fmt = p.value(format);
        if (fmt != QLatin1String("json") && fmt != QLatin1String("csv"))
            throw cli::UsageError("--format is json or csv");
        const r101::CellMode cells = cellsFromOption(p);
        r101::HeadlessReport report(cli::headlessOptions(spec, p));
        report.run().cellMode = cells;
        report.compute();
        const QByteArray bytes = fmt == QLatin1String("csv")
            ? r101::matrixCsv(report.run())
            : r101::matrixJson(report.run(), { report.lineDescription(), report.sifCaption() });
        cli::writeOutput(p.value(output), bytes);
        return cli::statusForLots(p, report, report.lotCount());
    });
}
