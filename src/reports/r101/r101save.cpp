/*
 * Builds the preview's save offer for a run. It holds a base file name from the run's line and
 * day, the PDF format, a CSV writer of the run's matrix and, when built with R101_WITH_XLSX, an
 * Excel workbook writer. The writers hold the run by reference, so the offer must not outlive it.
 */
#include "reports/r101/r101save.h"

#include "reports/r101/r101matrixexport.h"
#include "reports/r101/r101run.h"
#ifdef R101_WITH_XLSX
#include "reports/r101/r101workbook.h"
#endif

#include "platform/report/filewriting.h"

namespace r101 {

QString fileBaseName(const RunParameters &p)
{
    // The line prints with no decimals (7.0 becomes 7) and the day in ISO form.
    return QStringLiteral("R101 Linha %1 %2")
        .arg(QString::number(p.idLinhaProducao, 'f', 0), p.dataAbate.toString(Qt::ISODate));
}

forms::SaveOffer saveOffer(R101Run &run, const QString &lineDescription)
{
    const RunParameters p = run.parameters ? run.parameters() : RunParameters{};
    forms::SaveOffer offer{fileBaseName(p), {forms::pdfFormat(run.ppRelatorio())}};
    offer.formats.append(forms::SaveFormat{QStringLiteral("CSV"), QStringLiteral("csv"),
                          [&run](const QString &fileName, QString *errorString) {
                              return report::writeFileWhole(fileName, matrixCsv(run), errorString);
                          }});
#ifdef R101_WITH_XLSX
    // The line as the report's header prints it (LINHA_PRODUCAO).
    const WorkbookContext context{
        QString::number(p.idLinhaProducao, 'f', 0) + QStringLiteral(" - ") + lineDescription, p.dataAbate};
    // The workbook context is copied into the writer; the run is captured by reference.
    offer.formats.append(forms::SaveFormat{QStringLiteral("Excel"), QStringLiteral("xlsx"),
                          [&run, context](const QString &fileName, QString *errorString) {
                              return writeWorkbook(daySheet(run), context, fileName, errorString);
                          }});
#else
    Q_UNUSED(lineDescription);
#endif
    return offer;
}

} // namespace r101
