// r101 matrix: the lot rows and disqualification matrix of a line and a day as JSON or CSV.

#include "cellsoption.h"
#include "commands.h"

#include "embeddedengine.h"
#include "reports/r101/r101headless.h"
#include "reports/r101/r101matrixexport.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstdio>

int cmdMatrix(const QStringList &args)
{
    embedded::install();
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("json (default) or csv."),
                                    QStringLiteral("FORMAT"), QStringLiteral("json"));
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("File to write (default: standard output)."),
                                    QStringLiteral("FILE"));
    return r101::runHeadlessCommand(
        QStringLiteral("matrix"), QStringLiteral("Prints the matrix of report R101 as JSON or CSV."), args,
        [&](QCommandLineParser &p) {
            p.addOption(format);
            p.addOption(output);
            p.addOption(cellsOption());
        },
        [&](QCommandLineParser &p) {
            const QString fmt = p.value(format);
            if (fmt != QLatin1String("json") && fmt != QLatin1String("csv"))
                throw r101::UsageError("--format is json or csv");
            const r101::CellMode cells = cellsFromOption(p);
            r101::HeadlessReport report(r101::headlessOptions(p));
            report.run().cellMode = cells;
            report.compute();
            const QByteArray bytes = fmt == QLatin1String("csv") ? r101::matrixCsv(report.run())
                                                                  : r101::matrixJson(report.run());
            if (!p.isSet(output)) {
                std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
                return;
            }
            QFile file(p.value(output));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
                throw std::runtime_error(QStringLiteral("cannot write %1").arg(file.fileName()).toStdString());
        });
}
