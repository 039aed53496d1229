// r101 matrix: the lot rows and disqualification matrix of a line and a day as JSON, as the
// day's spreadsheet (CSV) or as its long form for concatenation (CSV, one line per cell).

#include "cellsoption.h"
#include "commands.h"

#include "cli.h"
#include "embedded/embeddedengine.h"
#include "reports/r101/r101matrixexport.h"

#include <QCommandLineParser>

cli::Command matrixCommand()
{
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("json (default); csv: the day's spreadsheet, laid out as the "
                                                   "report; csv-long: one line per lot and column, for "
                                                   "concatenating days and for pivot tables."),
                                    QStringLiteral("FORMAT"), QStringLiteral("json"));
    const QCommandLineOption noHeader(QStringLiteral("no-header"),
                                      QStringLiteral("csv-long without the BOM and the header line, to append "
                                                     "to an earlier output (-o - >> all.csv)."));
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("File to write; - or none: standard output."),
                                    QStringLiteral("FILE"), QStringLiteral("-"));
    cli::CommandSpec spec{ QStringLiteral("matrix"),
                           QStringLiteral("--db SERVER [--line ID] --date DAY [--format json|csv|csv-long] "
                                          "[--no-header] [--cells set|per-cell] [-o FILE] [options]"),
                           QStringLiteral("the R101 matrix as JSON or CSV"),
                           QStringLiteral("Prints the matrix of report R101 as JSON or CSV."),
                           false,
                           { cli::Common::Db, cli::Common::User, cli::Common::Company, cli::Common::Line,
                             cli::Common::Date, cli::Common::FailOnEmpty },
                           { format, noHeader, output, cellsOption() } };
    return { spec, [spec, format, noHeader, output](const QCommandLineParser &p) {
                const QString fmt = p.value(format);
                const bool csvLong = fmt == QLatin1String("csv-long");
                // The format is checked before any database work, so a wrong value fails without
                // opening a connection.
                if (fmt != QLatin1String("json") && fmt != QLatin1String("csv") && !csvLong)
                    throw cli::UsageError("--format is json, csv or csv-long");
                // --no-header is refused with json and csv, where leaving out a header makes no
                // appendable output.
                if (p.isSet(noHeader) && !csvLong)
                    throw cli::UsageError("--no-header goes with --format csv-long");
                const std::unique_ptr<r101::HeadlessRun> report = openMatrixReport(spec, p);
                // The run must be computed before any export reads report->run().
                report->compute();
                QByteArray bytes;
                // WithBomAndHeader starts a new file; None gives bare lines to append to an
                // earlier csv-long output.
                if (csvLong)
                    bytes = r101::matrixCsvLong(report->run(), p.isSet(noHeader)
                                                                   ? r101::CsvHeader::None
                                                                   : r101::CsvHeader::WithBomAndHeader);
                else if (fmt == QLatin1String("csv"))
                    bytes = r101::matrixCsv(report->run());
                else
                    bytes = r101::matrixJson(report->run(), { report->lineDescription(), report->sifCaption() });
                cli::writeOutput(p.value(output), bytes);
                // The bytes are written first, so an empty day still produces output; the exit
                // status is then chosen from the lot count and the common options such as
                // FailOnEmpty.
                return cli::statusForLots(spec, p, *report, report->lotCount());
            } };
}
