#pragma once

#include "platform/report/page.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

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
    bool ok() const { return m_ok; }

private:
    QPrinter *m_printer;
    std::unique_ptr<QPainter> m_painter;
    bool m_ok = true;
};

// Writes a PDF file: vector text with embedded fonts, the report's paper and orientation.
class PdfDevice : public Device {
public:
    explicit PdfDevice(const QString &fileName);
    ~PdfDevice() override;
    void startJob(const PrinterSetup &setup) override;
    void receivePage(const Page &page) override;
    void endJob() override;
    bool ok() const { return m_ok; }   // false when the file could not be written

private:
    QString m_fileName;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    bool m_ok = true;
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
