#include "platform/report/device.h"

#include "platform/report/report.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

Device::~Device() = default;
void Device::startJob(const PrinterSetup &) {}
void Device::endJob() {}

// ---- ScreenDevice -------------------------------------------------------------------------

ScreenDevice::ScreenDevice(QObject *parent) : QObject(parent) {}

void ScreenDevice::startJob(const PrinterSetup &)
{
    m_pages.clear();
    emit jobStarted();
}

void ScreenDevice::receivePage(const Page &page)
{
    m_pages << page;
    emit pageReceived(page.number);
}

void ScreenDevice::endJob()
{
    emit jobFinished();
}

void ScreenDevice::reportDestroyed()
{
    emit detached();
}

// ---- PrinterDevice ------------------------------------------------------------------------

PrinterDevice::PrinterDevice(QPrinter *printer) : m_printer(printer) {}
PrinterDevice::~PrinterDevice() = default;

void PrinterDevice::startJob(const PrinterSetup &)
{
    m_painter.reset();
}

void PrinterDevice::receivePage(const Page &page)
{
    // The print dialog's page range, when the user chose one.
    if (m_printer->printRange() == QPrinter::PageRange
        && (page.number < m_printer->fromPage() || page.number > m_printer->toPage()))
        return;
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_printer)) {
            m_ok = false;
            return;
        }
    } else if (!m_ok) {
        return;
    } else if (!m_printer->newPage()) {
        m_ok = false;
        return;
    }
    const QRectF paper = m_printer->paperRect(QPrinter::DevicePixel);
    paintPage(page, *m_painter, QRectF(QPointF(0, 0), paper.size()));
}

void PrinterDevice::endJob()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
}

// ---- PdfDevice ----------------------------------------------------------------------------

PdfDevice::PdfDevice(const QString &fileName) : m_fileName(fileName) {}
PdfDevice::~PdfDevice()
{
    endJob();
}

void PdfDevice::startJob(const PrinterSetup &setup)
{
    m_writer = std::make_unique<QPdfWriter>(m_fileName);
    m_writer->setResolution(1200);
    m_writer->setPageLayout(setup.pageLayout());
    m_writer->setTitle(setup.pdfTitle());
    m_writer->setCreator(setup.creator);
    m_painter = std::make_unique<QPainter>();
    m_ok = m_painter->begin(m_writer.get());
    m_first = true;
}

void PdfDevice::receivePage(const Page &page)
{
    if (!m_ok)
        return;
    if (!m_first)
        m_writer->newPage();
    m_first = false;
    const QRect full = m_writer->pageLayout().fullRectPixels(m_writer->resolution());
    paintPage(page, *m_painter, QRectF(QPointF(0, 0), QSizeF(full.size())));
}

void PdfDevice::endJob()
{
    if (m_painter && m_painter->isActive())
        m_ok = m_painter->end() && m_ok;
    m_painter.reset();
    m_writer.reset();
}

// ---- RecordingDevice ----------------------------------------------------------------------

void RecordingDevice::startJob(const PrinterSetup &)
{
    clear();
}

void RecordingDevice::receivePage(const Page &page)
{
    m_pageCount = qMax(m_pageCount, page.number);
    for (const DrawOp &op : page.ops) {
        Item item;
        item.page = page.number;
        item.name = op.name;
        item.kind = op.kind;
        item.rect = op.rect;
        item.frame = op.frame;
        item.text = op.text;
        item.clip = op.clip;
        item.font = op.font;
        item.alignment = op.alignment;
        item.fillColor = op.fillColor;
        m_items << item;
    }
}

QVector<RecordingDevice::Item> RecordingDevice::itemsNamed(const QString &name) const
{
    QVector<Item> out;
    for (const Item &i : m_items) {
        if (i.name == name)
            out << i;
    }
    return out;
}

const RecordingDevice::Item *RecordingDevice::find(const QString &name, int page) const
{
    for (const Item &i : m_items) {
        if (i.name == name && (page == 0 || i.page == page))
            return &i;
    }
    return nullptr;
}

void RecordingDevice::clear()
{
    m_pageCount = 0;
    m_items.clear();
}

} // namespace report
