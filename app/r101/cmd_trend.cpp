// r101 trend: R101's figures of one line per day, ISO week or month over a range of days, as
// JSON, CSV or a PDF with a chart (the drawing library's, gui_trend.cpp).

#include "commands.h"

#include "cli.h"
#include "embedded/embeddedengine.h"
#include "logic/counttext.h"
#include "reports/r101/r101trend.h"
#include "reports/r101/r101trendexport.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

// Used for every date in this command's messages, e.g. 2026-03-05 prints as "05/03/2026".
QString brazilian(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

cli::Command trendCommand(const TrendPdf &pdf)
{
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("First day of the range: dd/mm/yyyy (also ddmmyyyy, d/m/yy, "
                                                 "d.m.yy), yyyy-mm-dd, today or yesterday."),
                                  QStringLiteral("DAY"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("Last day of the range, as --from (at most five years after it)."),
                                QStringLiteral("DAY"));
    const QCommandLineOption by(QStringLiteral("by"), QStringLiteral("Buckets: day (default), week (ISO) or month."),
                                QStringLiteral("SCALE"), QStringLiteral("day"));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("json (default); csv: one line per bucket with stable columns; "
                                                   "pdf: the chart and the table in the house style of R101."),
                                    QStringLiteral("FORMAT"), QStringLiteral("json"));
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("File to write (required; - for standard output)."),
                                    QStringLiteral("FILE"));
    cli::CommandSpec spec{ QStringLiteral("trend"),
                           QStringLiteral("--db SERVER [--line ID] --from DAY --to DAY [--by day|week|month] "
                                          "[--format json|csv|pdf] -o FILE [options]"),
                           QStringLiteral("R101 per day, week or month over a range, as JSON, CSV or PDF"),
                           QStringLiteral("Writes the figures of report R101 per day, week or month over a range "
                                          "of days: JSON, CSV, or a PDF with a chart."),
                           true,
                           { cli::Common::Db, cli::Common::User, cli::Common::Company, cli::Common::Line,
                             cli::Common::Locale, cli::Common::FailOnEmpty },
                           { from, to, by, format, output } };
    // Makes gui.cpp build a QApplication instead of a QGuiApplication, because the chart uses
    // graphics widgets.
    spec.charts = true;
    cli::Command command{ spec, [spec, from, to, by, format, output, pdf](const QCommandLineParser &p) {
                // names().constFirst() is the long option name, "from" or "to", which dayOption
                // reads.
                const QDate first = cli::dayOption(p, from.names().constFirst());
                const QDate last = cli::dayOption(p, to.names().constFirst());
                // Only FromAfterTo and TooLong stop the run here; Invalid and Valid both go on.
                switch (r101::checkTrendRange(first, last)) {
                case r101::TrendRange::FromAfterTo:
                    throw cli::UsageError(
                        QStringLiteral("--from %1 is after --to %2").arg(brazilian(first), brazilian(last)));
                case r101::TrendRange::TooLong:
                    throw cli::UsageError(QStringLiteral("the range %1 to %2 is longer than %3 years")
                                              .arg(brazilian(first), brazilian(last))
                                              .arg(r101::kMaxTrendYears));
                case r101::TrendRange::Invalid:
                case r101::TrendRange::Valid:
                    break;
                }
                // An empty result means an unknown name, and the message quotes the value as
                // given.
                const auto scale = r101::trendScaleFromName(p.value(by));
                if (!scale)
                    throw cli::UsageError(QStringLiteral("--by is day, week or month, not '%1'").arg(p.value(by)));
                const QString fmt = p.value(format);
                if (fmt != QLatin1String("json") && fmt != QLatin1String("csv") && fmt != QLatin1String("pdf"))
                    throw cli::UsageError("--format is json, csv or pdf");
                const QString file = p.value(output);
                // -o has no default value, so an empty value means it was not given; "-" names
                // standard output.
                if (file.isEmpty())
                    throw cli::UsageError("-o FILE is required");

                // Every option is checked before this point, so usage errors never open the
                // database.
                embedded::install();
                r101::HeadlessOptions options = cli::headlessOptions(spec, p);
                // Date is not among this command's common options, so the date HeadlessRun needs
                // is set here from the first day.
                options.date = first.toString(Qt::ISODate);   // the line is resolved as for a day
                r101::HeadlessRun report(options);
                cli::printNotes(spec.name, report);
                // The line ID is a double; QString::number prints it in the messages below.
                const double line = report.parameters().idLinhaProducao;
                r101::TrendFigures figures = r101::computeTrend(report.connection(), line, first, last, *scale);
                // Fallback caption made from the ID and description, e.g. "12 - Packing".
                if (figures.lineCaption.isEmpty())
                    figures.lineCaption = QStringLiteral("%1 - %2").arg(line).arg(report.lineDescription());

                QByteArray bytes;
                // Without a pdf callback, inLibrary sends --format pdf lines to the drawing
                // library instead.
                if (fmt == QLatin1String("pdf"))
                    bytes = pdf(report, figures, options.locale);
                else
                    bytes = fmt == QLatin1String("csv") ? r101::trendCsv(figures) : r101::trendJson(figures);
                // Written before the summary and the empty check, so a range without lots still
                // yields a file.
                cli::writeOutput(file, bytes);
                // The summary goes to stderr so it never mixes with data written by -o -.
                std::fprintf(stderr, "r101 trend: %s, line %s (%s), %s to %s by %s: %s in %s\n",
                             qPrintable(file == QLatin1String("-") ? QStringLiteral("standard output")
                                                                   : QFileInfo(file).fileName()),
                             qPrintable(QString::number(line)), qPrintable(report.lineDescription()),
                             qPrintable(brazilian(first)), qPrintable(brazilian(last)),
                             qPrintable(r101::trendScaleName(*scale)),
                             qPrintable(logic::countText(figures.lots(), "lot", "lots")),
                             qPrintable(logic::countText(int(figures.buckets.size()), "bucket", "buckets")));
                if (!figures.empty())
                    return int(cli::Ok);
                std::fprintf(stderr, "r101 trend: no lots on line %s from %s to %s\n", qPrintable(QString::number(line)),
                             qPrintable(brazilian(first)), qPrintable(brazilian(last)));
                // The option is read by name since FailOnEmpty comes from the common options;
                // without it an empty range still exits Ok.
                return int(p.isSet(QStringLiteral("fail-on-empty")) ? cli::NoLots : cli::Ok);
            } };
    // When no pdf callback is given, only --format pdf needs the drawing library; json and csv run
    // here.
    if (!pdf) {
        command.inLibrary = [format](const QCommandLineParser &p) {
            return p.value(format) == QLatin1String("pdf");
        };
    }
    return command;
}
