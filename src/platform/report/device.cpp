/*
 * Implements the page sinks a generation feeds: startJob, then receivePage once per page, then
 * endJob. ScreenDevice keeps the pages and signals a viewer. PrinterDevice and PdfDevice paint
 * each page in their range through a PagePainter on a QPainter; they keep the first error text and
 * ignore all later pages once it is set. RecordingDevice flattens each page's draw operations into
 * items that can be looked up by name and page.
 */
#include "platform/report/device.h"

#include "platform/report/report.h"

#include <QFileDevice>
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
    // A new job replaces the pages of the last one rather than appending to them.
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

// ---- PageRange ----------------------------------------------------------------------------

PageRange PageRange::of(const QPrinter &printer)
{
    // Without an explicit range in the dialog, the default {0, 0} covers the whole job. For
    // example, fromPage 2 and toPage 4 give a range that contains page 3 but not page 5.
    if (printer.printRange() != QPrinter::PageRange)
        return {};
    return {printer.fromPage(), printer.toPage()};
}

// ---- PrinterDevice ------------------------------------------------------------------------

PrinterDevice::PrinterDevice(QPrinter *printer) : m_printer(printer), m_range(PageRange::of(*printer)) {}
PrinterDevice::~PrinterDevice() = default;

void PrinterDevice::startJob(const PrinterSetup &)
{
    m_pagePainter.reset();
    m_painter.reset();
    m_error.clear();
}

void PrinterDevice::receivePage(const Page &page)
{
    if (!m_range.contains(page.number) || !m_error.isEmpty())
        return;
    // The painter is opened lazily on the first page in range, so begin() also supplies that first
    // page; every later page must ask newPage() first.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_printer)) {
            m_error = QStringLiteral("The printer %1 could not be opened").arg(m_printer->printerName());
            return;
        }
        m_pagePainter = std::make_unique<PagePainter>(*m_painter);
    } else if (!m_printer->newPage()) {
        m_error = QStringLiteral("The printer %1 refused a new page").arg(m_printer->printerName());
        return;
    }
    // The page is painted over the whole paper in device pixels, with its origin at the paper's
    // top-left corner rather than at the printable area.
    const QRectF paper = m_printer->paperRect(QPrinter::DevicePixel);
    m_pagePainter->paint(page, QRectF(QPointF(0, 0), paper.size()));
}

void PrinterDevice::endJob()
{
    // end() is only called on a painter that was opened. A failure there does not replace an
    // earlier error.
    if (m_painter && m_painter->isActive() && !m_painter->end() && m_error.isEmpty())
        m_error = QStringLiteral("The printer %1 could not finish the job").arg(m_printer->printerName());
    m_pagePainter.reset();
    m_painter.reset();
}

// ---- PdfDevice ----------------------------------------------------------------------------

PdfDevice::PdfDevice(QIODevice *output) : m_output(output) {}
// Destroying the device finishes an unfinished PDF. Because endJob returns at once without a
// writer, an already ended job is not ended twice.
PdfDevice::~PdfDevice()
{
    endJob();
}

void PdfDevice::setPageLayout(const QPageLayout &layout)
{
    m_layout = std::make_unique<QPageLayout>(layout);
}

void PdfDevice::fail(const QString &reason)
{
    // Only the first reason is kept, because later failures usually follow from it.
    if (m_error.isEmpty())
        m_error = reason;
}

void PdfDevice::startJob(const PrinterSetup &setup)
{
    m_error.clear();
    // The writer starts with one page already open, so only the pages after the first need
    // newPage().
    m_first = true;
    // No writer is created here, and the error that is set makes receivePage ignore every page.
    if (!m_output || !m_output->isWritable()) {
        fail(QStringLiteral("The PDF output is not open for writing"));
        return;
    }
    m_pagePainter.reset();
    m_writer = std::make_unique<QPdfWriter>(m_output);
    m_writer->setResolution(1200);
    // A layout given through setPageLayout wins over the report's own paper and orientation.
    m_writer->setPageLayout(m_layout ? *m_layout : setup.pageLayout());
    m_writer->setTitle(setup.pdfTitle());
    m_writer->setCreator(setup.creator);
    m_painter = std::make_unique<QPainter>();
    // If begin() fails, m_pagePainter stays null. The error set here makes receivePage return
    // before it would use it.
    if (!m_painter->begin(m_writer.get()))
        fail(m_output->errorString());
    else
        m_pagePainter = std::make_unique<PagePainter>(*m_painter);
}

void PdfDevice::receivePage(const Page &page)
{
    if (!m_error.isEmpty() || !m_range.contains(page.number))
        return;
    if (!m_first && !m_writer->newPage()) {
        fail(m_output->errorString());
        return;
    }
    m_first = false;
    // Full page in pixels at the writer's resolution: A4's 210 mm at 1200 dpi is 210 / 25.4 ×
    // 1200, about 9921 pixels wide.
    const QRect full = m_writer->pageLayout().fullRectPixels(m_writer->resolution());
    m_pagePainter->paint(page, QRectF(QPointF(0, 0), QSizeF(full.size())));
}

void PdfDevice::endJob()
{
    if (!m_writer)
        return;   // no job, or ended already
    // The page painter refers to the painter, and the painter paints on the writer, so they are
    // destroyed in that order.
    m_pagePainter.reset();
    if (m_painter->isActive() && !m_painter->end())
        fail(m_output->errorString());
    m_painter.reset();
    m_writer.reset();
    // The PDF engine does not check its writes; a file keeps the first error it met, and what
    // it still buffers must reach the disk for its errors to show.
    if (auto *file = qobject_cast<QFileDevice *>(m_output)) {
        if (!file->flush() || file->error() != QFileDevice::NoError)
            fail(file->errorString());
    }
}

// ---- RecordingDevice ----------------------------------------------------------------------

void RecordingDevice::startJob(const PrinterSetup &)
{
    clear();
}

void RecordingDevice::receivePage(const Page &page)
{
    // The page count is the highest page number seen, not the number of calls. A page without
    // operations adds no items but still counts.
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
        // Page 0 matches any page. The result is the earliest drawn item, in page and painting
        // order.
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
