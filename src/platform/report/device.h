#pragma once

#include "platform/report/page.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class QIODevice;
class QPageLayout;
class QPrinter;
class QPdfWriter;
class QPainter;

namespace report {

struct PrinterSetup;

// Receives the pages of one generation.
class Device {
public:
    virtual ~Device();
    virtual void startJob(const PrinterSetup &setup);
    virtual void receivePage(const Page &page) = 0;
    virtual void endJob();
    // The report this device was attached to is being destroyed.
    virtual void reportDestroyed() {}
    // Why the output failed, in the words of the system or the printer; empty while it has
    // not failed.
    virtual QString errorString() const { return {}; }
};

// Pages from..to (1-based) of a job; the whole job when from is 0.
struct PageRange {
    int from = 0;
    int to = 0;
    bool contains(int page) const { return from == 0 || (page >= from && page <= to); }
    // The range the user chose in the print dialog, if any.
    static PageRange of(const QPrinter &printer);
};

// Keeps the pages for a viewer; tells it when a job starts and ends.
class ScreenDevice : public QObject, public Device {
    Q_OBJECT
public:
    explicit ScreenDevice(QObject *parent = nullptr);
    void startJob(const PrinterSetup &setup) override;
    void receivePage(const Page &page) override;
    void endJob() override;
    void reportDestroyed() override;

    const QVector<Page> &pages() const { return m_pages; }

signals:
    void jobStarted();
    void pageReceived(int pageNo);
    void jobFinished();
    void detached();

private:
    QVector<Page> m_pages;
};

// Paints each page on a painter opened on a QPrinter (already set up by the caller).
class PrinterDevice : public Device {
public:
    explicit PrinterDevice(QPrinter *printer);
    ~PrinterDevice() override;
    void startJob(const PrinterSetup &setup) override;
    void receivePage(const Page &page) override;
    void endJob() override;
    QString errorString() const override { return m_error; }

private:
    QPrinter *m_printer;
    PageRange m_range;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PagePainter> m_pagePainter;
    QString m_error;
};

// Writes a PDF document to an output device (not owned) that is open for writing: vector
// text with embedded fonts, the report's paper and orientation.
class PdfDevice : public Device {
public:
    explicit PdfDevice(QIODevice *output);
    ~PdfDevice() override;
    // Paper and orientation other than the report's (those of a print dialog).
    void setPageLayout(const QPageLayout &layout);
    void setPageRange(PageRange range) { m_range = range; }
    void startJob(const PrinterSetup &setup) override;
    void receivePage(const Page &page) override;
    void endJob() override;
    QString errorString() const override { return m_error; }

private:
    void fail(const QString &reason);

    QIODevice *m_output;
    std::unique_ptr<QPageLayout> m_layout;
    PageRange m_range;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PagePainter> m_pagePainter;
    QString m_error;
    bool m_first = true;
};

// Lists every element drawn on every page: name, rectangle in millimetres from the paper's
// top-left corner, and text. Layout tests assert against it.
class RecordingDevice : public Device {
public:
    struct Item {
        int page = 0;           // 1-based
        QString name;
        DrawOp::Kind kind = DrawOp::Rect;
        QRectF rect;            // millimetres
        QRectF frame;           // Rect: where its outline is stroked, millimetres
        QString text;
        bool clip = false;      // Text: cut at the element's edges
        FontSpec font;
        int alignment = 0;
        QColor fillColor;
    };

    void startJob(const PrinterSetup &setup) override;
    void receivePage(const Page &page) override;

    int pageCount() const { return m_pageCount; }
    const QVector<Item> &items() const { return m_items; }
    QVector<Item> itemsNamed(const QString &name) const;
    // The first item of that name on that page (page 0: any page); null when not drawn.
    const Item *find(const QString &name, int page = 0) const;
    void clear();

private:
    int m_pageCount = 0;
    QVector<Item> m_items;
};

} // namespace report
