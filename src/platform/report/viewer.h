#pragma once

#include <QAbstractScrollArea>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

class QListWidget;
class QScrollBar;

namespace report {

class Report;
class ScreenDevice;
struct Page;

enum TZoomSetting { zsWholePage, zsPageWidth, zsPercentage };

// A rectangle marked on a page (a text found there), in millimetres from the paper's
// top-left corner; the current one stands out from the others.
struct PageMark {
    int page = 0;   // 1-based
    QRectF rectMm;
    bool current = false;
};

class ViewerScrollBox;

// One scroll bar of the viewer's scroll box in the usual terms: Range is the extent of the
// content (never less than the client size), Position runs from 0 to Range - client size,
// Increment is one line. Setting Position clamps it into that interval.
class ControlScrollBar {
public:
    ControlScrollBar(ViewerScrollBox *box, Qt::Orientation orientation);
    int Position() const;
    void setPosition(int value);
    int Increment() const;
    int Range() const;

private:
    QScrollBar *bar() const;
    int clientSize() const;
    ViewerScrollBox *m_box;
    Qt::Orientation m_orientation;
};

// The scrolling area that shows one page, with the dead space around it (pixels).
class ViewerScrollBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ViewerScrollBox(QWidget *parent = nullptr);

    ControlScrollBar &VertScrollBar() { return m_vert; }
    ControlScrollBar &HorzScrollBar() { return m_horz; }
    int ClientHeight() const;
    int ClientWidth() const;

    // Content extent in device-independent pixels (page plus dead space).
    QSize contentSize() const { return m_content; }
    void setContentSize(const QSize &size);
    void setPage(const Page *page, double pixelsPerMm, int deadSpace);
    // The marks of the page on show.
    void setMarks(const QVector<PageMark> &marks);
    // Where a rectangle of the page (millimetres) lies in the content, in pixels.
    QRect contentRect(const QRectF &rectMm) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

signals:
    void resized();

private:
    friend class ControlScrollBar;
    void updateBars();

    ControlScrollBar m_vert;
    ControlScrollBar m_horz;
    QSize m_content;
    const Page *m_page = nullptr;
    QVector<PageMark> m_marks;
    double m_pixelsPerMm = 1.0;
    int m_deadSpace = 30;
    int m_lineStep = 20;
};

// The page viewer: shows the pages its report generated onto the viewer's screen device,
// one page at a time, with page thumbnails beside them. Never takes the keyboard focus.
class Viewer : public QWidget {
    Q_OBJECT
public:
    explicit Viewer(QWidget *parent = nullptr);
    ~Viewer() override;

    // The report whose pages are shown; the viewer attaches its screen device to it.
    void setReport(report::Report *r);
    report::Report *Report() const { return m_report; }
    ScreenDevice *screenDevice() const { return m_device; }

    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    // Numbers below 1 show the first page, above the last the last page.
    void GotoPage(int pageNo);
    // Prints the report: the print dialog (unless the report turns it off), then a new
    // generation onto the printer; the pages on show stay as they are. A failed print raises
    // std::runtime_error with its reason.
    void Print();

    TZoomSetting ZoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(TZoomSetting z);
    int ZoomPercentage() const { return m_zoomPercentage; }
    // Also sets ZoomSetting to zsPercentage.
    void setZoomPercentage(int percent);

    int AbsolutePageNo() const { return m_pageNo; }   // 0 while there are no pages
    int PageCount() const;
    const QString &Status() const { return m_status; }

    ViewerScrollBox *ScrollBox() const { return m_scrollBox; }
    int DeadSpace() const { return m_deadSpace; }
    void setDeadSpace(int px);

    bool showThumbnails() const;
    QListWidget *thumbnails() const { return m_thumbs; }

    // Pixels per millimetre of the page at the current zoom (device-independent pixels).
    double pixelsPerMm() const;

    // Marks drawn over the pages (found texts); they stay until replaced or cleared, also
    // across zoom and page changes.
    void setMarks(const QVector<PageMark> &marks);
    const QVector<PageMark> &marks() const { return m_marks; }
    // Scrolls the page on show so that a rectangle of it (millimetres) is in view.
    void scrollIntoView(const QRectF &rectMm);

signals:
    void PageChange();
    void StatusChange();

private:
    void onJobStarted();
    void onPageReceived(int pageNo);
    void onJobFinished();
    void showPage(int pageNo);
    void relayout();
    void setStatus(const QString &s);
    void rebuildThumbnails();
    const Page *currentPage() const;

    report::Report *m_report = nullptr;
    ScreenDevice *m_device = nullptr;
    ViewerScrollBox *m_scrollBox = nullptr;
    QListWidget *m_thumbs = nullptr;
    TZoomSetting m_zoomSetting = zsPageWidth;
    int m_zoomPercentage = 100;
    int m_pageNo = 0;
    int m_deadSpace = 30;
    QString m_status;
    QVector<PageMark> m_marks;
};

} // namespace report
