// r101 pdf: report R101 for a line and a day into a PDF file, the very run and layout the
// report window prints.

#include "cellsoption.h"
#include "commands.h"

#include "embeddedengine.h"
#include "reports/r101/r101headless.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

int cmdPdf(const QStringList &args)
{
    embedded::install();
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("PDF file to write."), QStringLiteral("FILE"));
    return r101::runHeadlessCommand(
        QStringLiteral("pdf"), QStringLiteral("Writes report R101 of a line and a day as PDF."), args,
        [&](QCommandLineParser &p) {
            p.addOption(output);
            p.addOption(cellsOption());
        },
        [&](QCommandLineParser &p) {
            const QString file = p.value(output);
            if (file.isEmpty())
                throw r101::UsageError("-o FILE is required");
            const r101::CellMode cells = cellsFromOption(p);
            r101::HeadlessReport report(r101::headlessOptions(p));
            report.run().cellMode = cells;
            report.writePdf(file);
            std::fprintf(stderr, "r101 pdf: %s, line %s (%s), %s: %d lots, %d pages\n",
                         qPrintable(QFileInfo(file).fileName()),
                         qPrintable(QString::number(report.parameters().idLinhaProducao)),
                         qPrintable(report.lineDescription()),
                         qPrintable(report.parameters().dataAbate.toString(QStringLiteral("dd/MM/yyyy"))),
                         report.run().cds_Relatorio.recordCount(),
                         report.run().ppRelatorio().pageCount());
        });
}
