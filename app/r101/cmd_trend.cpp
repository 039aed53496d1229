// r101 trend: R101's figures of one line per day, ISO week or month over a range of days, as
// JSON, CSV or a PDF with a chart.

#include "commands.h"

#include "cli.h"
#include "embedded/embeddedengine.h"
#include "reports/r101/r101trend.h"
#include "reports/r101/r101trendexport.h"
#include "reports/r101/r101trendlayout.h"
#include "session/serverhelpers.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

QString brazilian(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

int cmdTrend(const QStringList &args)
{
    embedded::install();
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("First day of the range."),
                                  QStringLiteral("DAY"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Last day of the range (at most five years after --from)."),
                                QStringLiteral("DAY"));
    const QCommandLineOption by(QStringLiteral("by"), QStringLiteral("Buckets: day (default), week (ISO) or month."),
                                QStringLiteral("SCALE"), QStringLiteral("day"));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("json (default), csv or pdf."),
                                    QStringLiteral("FORMAT"), QStringLiteral("json"));
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("File to write (required; - for standard output)."),
                                    QStringLiteral("FILE"));
    const cli::CommandSpec spec{ QStringLiteral("trend"),
                                 QStringLiteral("--db SERVER [--line ID] --from DAY --to DAY [--by day|week|month] "
                                                "[--format json|csv|pdf] -o FILE [options]"),
                                 QStringLiteral("Writes the figures of report R101 per day, week or month over a "
                                                "range of days: JSON, CSV, or a PDF with a chart."),
                                 { cli::Common::Db, cli::Common::User, cli::Common::Company, cli::Common::Line,
                                   cli::Common::Locale },
                                 { from, to, by, format, output } };
    return cli::runCommand(spec, args, [&](const QCommandLineParser &p) {
        const QDate first = cli::dayOption(p, from.names().constFirst());
        const QDate last = cli::dayOption(p, to.names().constFirst());
        switch (r101::checkTrendRange(first, last)) {
        case r101::TrendRange::FromAfterTo:
            throw cli::UsageError(QStringLiteral("--from %1 is after --to %2").arg(brazilian(first), brazilian(last)));
        case r101::TrendRange::TooLong:
            throw cli::UsageError(QStringLiteral("the range %1 to %2 is longer than %3 years")
                                      .arg(brazilian(first), brazilian(last)).arg(r101::kMaxTrendYears));
        case r101::TrendRange::Invalid:
        case r101::TrendRange::Valid:
            break;
        }
        const auto scale = r101::trendScaleFromName(p.value(by));
        if (!scale)
            throw cli::UsageError("--by is day, week or month");
        const QString fmt = p.value(format);
        if (fmt != QLatin1String("json") && fmt != QLatin1String("csv") && fmt != QLatin1String("pdf"))
            throw cli::UsageError("--format is json, csv or pdf");
        const QString file = p.value(output);
        if (file.isEmpty())
            throw cli::UsageError("-o FILE is required");

        r101::HeadlessOptions options = cli::headlessOptions(spec, p);
        options.date = first.toString(Qt::ISODate);   // the line is resolved as for a day
        r101::HeadlessReport report(options);
        const double line = report.parameters().idLinhaProducao;
        r101::TrendFigures figures = r101::computeTrend(report.connection(), line, first, last, *scale);
        if (figures.lineCaption.isEmpty())
            figures.lineCaption = QStringLiteral("%1 - %2").arg(line).arg(report.lineDescription());

        QByteArray bytes;
        if (fmt == QLatin1String("pdf")) {
            r101::TrendLayout layout(figures, options.locale.isEmpty() ? QLocale() : QLocale(options.locale));
            report.run().readEmissionDateFlag(report.parameters().codigoEmpresa);
            layout.setEmissionDate(report.run().ImprimiDataEmissao);
            try {
                layout.setLogo(LogotipoEmpresa(report.connection()));
            } catch (...) {
                // No logo is not an error of the report.
            }
            bytes = layout.pdf();
        } else {
            bytes = fmt == QLatin1String("csv") ? r101::trendCsv(figures) : r101::trendJson(figures);
        }
        cli::writeOutput(file, bytes);
        std::fprintf(stderr, "r101 trend: %s, line %s (%s), %s to %s by %s: %d lots in %d buckets\n",
                     qPrintable(file == QLatin1String("-") ? QStringLiteral("standard output")
                                                           : QFileInfo(file).fileName()),
                     qPrintable(QString::number(line)), qPrintable(report.lineDescription()),
                     qPrintable(brazilian(first)), qPrintable(brazilian(last)),
                     qPrintable(r101::trendScaleName(*scale)), figures.lots(), int(figures.buckets.size()));
        if (figures.empty())
            std::fprintf(stderr, "r101: no lots on line %s from %s to %s\n", qPrintable(QString::number(line)),
                         qPrintable(brazilian(first)), qPrintable(brazilian(last)));
        return int(cli::Ok);
    });
}
