#include "platform/report/report.h"

#include "platform/report/device.h"
#include "platform/report/filewriting.h"
#include "platform/report/generator_p.h"

#include <QBuffer>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopedValueRollback>

#include <stdexcept>

namespace report {

namespace {
Report::PrintDialogHook &defaultDialogHook()
{
    static Report::PrintDialogHook hook;
    return hook;
}
} // namespace

// ---- CustomReport -------------------------------------------------------------------------

CustomReport::CustomReport() = default;
CustomReport::~CustomReport() = default;

Band *CustomReport::addBand(BandType type, const QString &name, double heightMm)
{
    auto &slot = m_bands[type];
    if (!slot)
        slot = std::make_unique<Band>(this, type, name, heightMm);
    return slot.get();
}

Band *CustomReport::band(BandType type) const
{
    const auto it = m_bands.find(type);
    return it == m_bands.end() ? nullptr : it->second.get();
}

Element *CustomReport::findElement(const QString &name) const
{
    for (const auto &entry : m_bands) {
        if (Element *e = entry.second->findElement(name))
            return e;
    }
    for (const auto &entry : m_bands) {
        for (const auto &e : entry.second->elements()) {
            if (e->kind() != ElementKind::SubReport)
                continue;
            if (Element *inner = static_cast<SubReport *>(e.get())->report()->findElement(name))
                return inner;
        }
    }
    return nullptr;
}

// ---- PrinterSetup -------------------------------------------------------------------------

QSizeF PrinterSetup::paperSizeMm() const
{
    const QSizeF portrait = QPageSize(paper).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

// The documents folder is created when missing: the print dialog's print-to-file field
// must not offer a file in a folder that does not exist.
QString PrinterSetup::resolvedPrintFileName() const
{
    QString name = printFileName;
    if (name.contains(QStringLiteral("($MyDocuments)")))
        name.replace(QStringLiteral("($MyDocuments)"), documentsFolder());
    return QDir::cleanPath(name);
}

QPageLayout PrinterSetup::pageLayout() const
{
    return QPageLayout(QPageSize(paper), orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// ---- Report -------------------------------------------------------------------------------

Report::Report() = default;
Report::~Report()
{
    for (Device *d : std::as_const(m_devices))
        d->reportDestroyed();
}

QDateTime Report::printDateTime() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void Report::setDefaultPrintDialogHook(PrintDialogHook hook)
{
    defaultDialogHook() = std::move(hook);
}

void Report::addDevice(Device *device)
{
    if (device && !m_devices.contains(device))
        m_devices << device;
}

void Report::removeDevice(Device *device)
{
    m_devices.removeAll(device);
}

bool Report::generate()
{
    // An event that asks for a new generation while one runs is ignored.
    if (m_generating)
        return false;
    const QScopedValueRollback<bool> generating(m_generating, true);
    m_pages.clear();
    Generator generator(*this);
    m_pages = generator.run();
    return true;
}

void Report::deliver(const QVector<Device *> &devices)
{
    for (Device *d : devices) {
        d->startJob(m_setup);
        for (const Page &p : std::as_const(m_pages))
            d->receivePage(p);
        d->endJob();
    }
}

void Report::PrintToDevices()
{
    if (generate())
        deliver(m_devices);
}

bool Report::generateTo(Device &device)
{
    if (!generate())
        return false;
    deliver({&device});
    return true;
}

void Report::sendCachedPages(Device &device)
{
    if (m_generating || (m_pages.isEmpty() && !generate()))
        return;
    deliver({&device});
}

bool Report::runPrintDialog(QPrinter &printer)
{
    if (!m_showPrintDialog)
        return true;
    if (m_dialogHook)
        return m_dialogHook(printer);
    if (defaultDialogHook())
        return defaultDialogHook()(printer);
#ifdef Q_OS_WIN
    // Windows' own print dialog serves only the spooler's printers: a printer given a PDF file
    // name is refused before the dialog shows. Its "Print to file" box asks for the file
    // name after the dialog, so there is no default to fill in here.
    QPrintDialog dialog(&printer);
#else
    // The dialog's print-to-file field starts from the file name the printer has when the
    // dialog is made; the printer itself goes back to the default printer.
    printer.setOutputFileName(m_setup.resolvedPrintFileName());
    QPrintDialog dialog(&printer);
    printer.setOutputFileName(QString());
#endif
    dialog.setMinMax(1, qMax(1, pageCount()));
    return dialog.exec() == QDialog::Accepted;
}

PrintResult Report::resultOf(bool generated, const Device &device) const
{
    if (!generated)
        return PrintResult::failed(QStringLiteral("The report is being generated already"));
    if (!device.errorString().isEmpty())
        return PrintResult::failed(device.errorString());
    return {};
}

// The document is made in memory and then written whole, so that a failure anywhere leaves
// an existing file as it was.
PrintResult Report::writePdfFile(const QString &fileName, PdfDevice &device, const QBuffer &buffer)
{
    const PrintResult made = resultOf(generateTo(device), device);
    if (made.status != PrintResult::Printed)
        return made;
    QString reason;
    if (!writeFileWhole(fileName, buffer.data(), &reason))
        return PrintResult::failed(QStringLiteral("Cannot write %1: %2").arg(fileName, reason));
    return {};
}

PrintResult Report::PrintToPrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_setup.documentName);
    printer.setCreator(m_setup.creator);
    printer.setPageLayout(m_setup.pageLayout());
    printer.setFullPage(true);
    printer.setDuplex(QPrinter::DuplexNone);
#ifdef Q_OS_WIN
    // Windows' print dialog serves the spooler's printers only: where none is installed it
    // closes at once as if cancelled, and the command would end with nothing said.
    if (m_showPrintDialog && !m_dialogHook && !defaultDialogHook()
        && QPrinterInfo::availablePrinterNames().isEmpty())
        return PrintResult::failed(QStringLiteral("Nenhuma impressora instalada no Windows: instale uma "
                                                  "impressora ou salve o relatório em PDF pela visualização."));
#endif
    if (!runPrintDialog(printer))
        return {PrintResult::Cancelled, {}};
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty())
            return PrintResult::failed(QStringLiteral("No file name was given to print to"));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        PdfDevice device(&buffer);
        device.setPageLayout(printer.pageLayout());
        device.setPageRange(PageRange::of(printer));
        return writePdfFile(printer.outputFileName(), device, buffer);
    }
    PrinterDevice device(&printer);
    return resultOf(generateTo(device), device);
}

PrintResult Report::PrintToPdf(QIODevice &output)
{
    PdfDevice device(&output);
    return resultOf(generateTo(device), device);
}

PrintResult Report::Print()
{
    if (m_deviceType == dtPrinter)
        return PrintToPrinter();
    if (m_deviceType == dtPDF) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        PdfDevice device(&buffer);
        return writePdfFile(m_pdfFileName, device, buffer);
    }
    PrintToDevices();
    return {};
}

void PrintResult::raiseOnFailure() const
{
    if (status == Failed)
        throw std::runtime_error(errorString.toStdString());
}

} // namespace report
