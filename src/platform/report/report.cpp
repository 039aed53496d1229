#include "platform/report/report.h"

#include "platform/report/device.h"
#include "platform/report/generator_p.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QStandardPaths>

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

QString PrinterSetup::resolvedPrintFileName() const
{
    QString name = printFileName;
    name.replace(QStringLiteral("($MyDocuments)"),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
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

void Report::generateTo(Device &device)
{
    if (generate())
        deliver({&device});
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
    // The dialog's print-to-file field starts from the file name the printer has when the
    // dialog is made; the printer itself goes back to the default printer.
    printer.setOutputFileName(m_setup.resolvedPrintFileName());
    QPrintDialog dialog(&printer);
    printer.setOutputFileName(QString());
    dialog.setMinMax(1, qMax(1, pageCount()));
    return dialog.exec() == QDialog::Accepted;
}

bool Report::PrintToPrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_setup.documentName);
    printer.setCreator(m_setup.creator);
    printer.setPageLayout(m_setup.pageLayout());
    printer.setFullPage(true);
    printer.setDuplex(QPrinter::DuplexNone);
    if (!runPrintDialog(printer))
        return false;
    // Printed to a file, the document name becomes the PDF's title.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setDocName(m_setup.pdfTitle());
    PrinterDevice device(&printer);
    generateTo(device);
    return device.ok();
}

bool Report::Print()
{
    if (m_deviceType == dtPrinter)
        return PrintToPrinter();
    if (m_deviceType == dtPDF) {
        PdfDevice device(m_pdfFileName);
        generateTo(device);
        return device.ok();
    }
    PrintToDevices();
    return true;
}

} // namespace report
