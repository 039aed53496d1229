/*
 * Shows the pages a report delivers to the viewer's ScreenDevice. The device's signals drive it: a
 * job start clears the page, marks and thumbnails; each page updates the status; the job's end
 * builds thumbnails and shows page 1. ViewerScrollBox paints one page at a pixels-per-millimetre
 * scale inside a dead-space border, with search marks multiplied over it, and ControlScrollBar
 * wraps either of its bars with clamped positions. The Viewer derives the scale from its zoom
 * setting and the box's client size, and relayout pushes the page, the scale and that page's marks
 * to the box. Thumbnail items carry no data; ThumbnailDelegate paints each row from the device's
 * pages.
 */
#include "platform/report/viewer.h"

#include "platform/report/device.h"
#include "platform/report/page.h"
#include "platform/report/report.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace report {

namespace {

// Fills the area around the page, the frame of unselected thumbnails and, lightened, the thumbnail
// list's background.
const QColor kDeadSpaceColor(160, 160, 160);   // button shadow
const QColor kPageColor(Qt::white);
const QColor kMarkColor(255, 240, 120);          // found text
const QColor kCurrentMarkColor(255, 170, 60);    // the hit that was moved to
// A thumbnail item adds 16 px across and 30 px down for its frame and page number; the list is
// this plus 40 px wide.
constexpr int kThumbWidth = 110;   // pixels of a thumbnail's page width

// Paints each thumbnail as the page itself at thumbnail size (vector, drawn on demand).
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    explicit ThumbnailDelegate(const ScreenDevice *device, QObject *parent)
        : QStyledItemDelegate(parent), m_device(device)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const Page *page = pageAt(index.row());
        // Height follows the page's aspect, 1.414 when the page is missing or has no width; for A4
        // (210 by 297 mm) the hint is 126 by 185 px.
        const double aspect = page && page->sizeMm.width() > 0
            ? page->sizeMm.height() / page->sizeMm.width() : 1.414;
        return QSize(kThumbWidth + 16, int(kThumbWidth * aspect) + 30);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const Page *page = pageAt(index.row());
        if (!page)
            return;
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        const double aspect = page->sizeMm.height() / page->sizeMm.width();
        // The page sits 8 px in and 6 px down in the row, inside a 3 px frame drawn in the
        // highlight colour when selected.
        const QRectF target(option.rect.left() + 8, option.rect.top() + 6, kThumbWidth,
                            kThumbWidth * aspect);
        painter->fillRect(target.adjusted(-3, -3, 3, 3),
                          selected ? option.palette.highlight().color() : kDeadSpaceColor);
        painter->fillRect(target, kPageColor);
        paintPage(*page, *painter, target);
        painter->setPen(option.palette.text().color());
        // The label is the page's own number in a 16 px strip 3 px below the thumbnail, not the
        // row index.
        painter->drawText(QRectF(option.rect.left(), target.bottom() + 3, option.rect.width(), 16),
                          Qt::AlignHCenter | Qt::AlignTop, QString::number(page->number));
        painter->restore();
    }

private:
    const Page *pageAt(int row) const
    {
        const auto &pages = m_device->pages();
        // Rows outside the device's page list give null, which sizeHint and paint both handle.
        return row >= 0 && row < pages.size() ? &pages.at(row) : nullptr;
    }
    const ScreenDevice *m_device;
};

} // namespace

// ---- ControlScrollBar ---------------------------------------------------------------------

ControlScrollBar::ControlScrollBar(ViewerScrollBox *box, Qt::Orientation orientation)
    : m_box(box), m_orientation(orientation)
{
}

QScrollBar *ControlScrollBar::bar() const
{
    return m_orientation == Qt::Vertical ? m_box->verticalScrollBar()
                                         : m_box->horizontalScrollBar();
}

int ControlScrollBar::clientSize() const
{
    return m_orientation == Qt::Vertical ? m_box->ClientHeight() : m_box->ClientWidth();
}

int ControlScrollBar::Position() const
{
    return bar()->value();
}

void ControlScrollBar::setPosition(int value)
{
    // Clamped to 0 through Range minus the client size; with 1200 px of content in a 500 px client
    // that is 0 to 700, and only 0 when the content fits.
    bar()->setValue(qBound(0, value, qMax(0, Range() - clientSize())));
}

int ControlScrollBar::Increment() const
{
    return bar()->singleStep();
}

int ControlScrollBar::Range() const
{
    const int content = m_orientation == Qt::Vertical ? m_box->contentSize().height()
                                                      : m_box->contentSize().width();
    // Never less than the client size, so setPosition's upper bound is never negative.
    return qMax(content, clientSize());
}

// ---- ViewerScrollBox ----------------------------------------------------------------------

ViewerScrollBox::ViewerScrollBox(QWidget *parent)
    : QAbstractScrollArea(parent), m_vert(this, Qt::Vertical), m_horz(this, Qt::Horizontal)
{
    // No part of the box takes keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    // The vertical bar is always there, so the page width does not depend on the page's
    // height; the horizontal bar is switched here, synchronously, when the page is wider.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is filled with the dead-space colour, which shows around the page.
    viewport()->setBackgroundRole(QPalette::Window);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, kDeadSpaceColor);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(m_lineStep);
    horizontalScrollBar()->setSingleStep(m_lineStep);
}

int ViewerScrollBox::ClientHeight() const
{
    return viewport()->height();
}

int ViewerScrollBox::ClientWidth() const
{
    return viewport()->width();
}

void ViewerScrollBox::setContentSize(const QSize &size)
{
    m_content = size;
    updateBars();
    viewport()->update();
}

void ViewerScrollBox::setPage(const Page *page, double pixelsPerMm, int deadSpace)
{
    // The scale and dead space are kept for paintEvent and contentRect. The content is the page in
    // pixels plus dead space on each side: A4 at 2 px/mm with 10 px is 440 by 614. A null page
    // gives an empty content size.
    m_page = page;
    m_pixelsPerMm = pixelsPerMm;
    m_deadSpace = deadSpace;
    const QSizeF pageSize = page ? page->sizeMm * pixelsPerMm : QSizeF();
    setContentSize(page ? QSize(qRound(pageSize.width()) + 2 * deadSpace,
                                qRound(pageSize.height()) + 2 * deadSpace)
                        : QSize());
}

void ViewerScrollBox::setMarks(const QVector<PageMark> &marks)
{
    m_marks = marks;
    viewport()->update();
}

QRect ViewerScrollBox::contentRect(const QRectF &rectMm) const
{
    // Maps millimetres on the page to unscrolled, uncentred content pixels, the coordinates of the
    // scroll positions; toAlignedRect rounds outwards.
    const QRectF r(m_deadSpace + rectMm.left() * m_pixelsPerMm, m_deadSpace + rectMm.top() * m_pixelsPerMm,
                   rectMm.width() * m_pixelsPerMm, rectMm.height() * m_pixelsPerMm);
    return r.toAlignedRect();
}

void ViewerScrollBox::updateBars()
{
    const bool wide = m_content.width() > viewport()->width()
        || (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
            && m_content.width() > viewport()->width());
    const Qt::ScrollBarPolicy hpolicy = wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // The policy is set only when it changes, since each change lays the children out again.
    if (horizontalScrollBarPolicy() != hpolicy)
        setHorizontalScrollBarPolicy(hpolicy);   // lays the children out at once
    const QSize client = viewport()->size();
    // Ranges are the content minus the client size, 0 when it fits; a page step is one client
    // size.
    verticalScrollBar()->setRange(0, qMax(0, m_content.height() - client.height()));
    verticalScrollBar()->setPageStep(client.height());
    horizontalScrollBar()->setRange(0, qMax(0, m_content.width() - client.width()));
    horizontalScrollBar()->setPageStep(client.width());
}

void ViewerScrollBox::paintEvent(QPaintEvent *)
{
    if (!m_page)
        return;
    QPainter painter(viewport());
    const QSizeF pageSize = m_page->sizeMm * m_pixelsPerMm;
    // Centred when narrower than the view.
    double x = m_deadSpace - horizontalScrollBar()->value();
    // A page narrower than the view ignores the horizontal scroll value: a 600 px page with 10 px
    // dead space in an 800 px viewport is drawn at x = 100.
    if (m_content.width() < viewport()->width())
        x = (viewport()->width() - pageSize.width()) / 2;
    const double y = m_deadSpace - verticalScrollBar()->value();
    const QRectF target(QPointF(x, y), pageSize);
    // A dark shadow offset 3 px right and down, drawn before the page covers most of it.
    painter.fillRect(target.translated(3, 3), QColor(90, 90, 90));
    painter.fillRect(target, kPageColor);
    paintPage(*m_page, painter, target);
    // Marks tint what lies under them, so the marked text stays readable.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const PageMark &mark : m_marks) {
        const QRectF r(target.left() + mark.rectMm.left() * m_pixelsPerMm,
                       target.top() + mark.rectMm.top() * m_pixelsPerMm,
                       mark.rectMm.width() * m_pixelsPerMm, mark.rectMm.height() * m_pixelsPerMm);
        // Marks use the page's scale and are widened by 1 px on each side; the current hit has its
        // own colour.
        painter.fillRect(r.adjusted(-1, -1, 1, 1), mark.current ? kCurrentMarkColor : kMarkColor);
    }
}

void ViewerScrollBox::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so the viewport has its new size; resized lets the Viewer
    // recompute the scale before the bars are set for the new client size.
    QAbstractScrollArea::resizeEvent(event);
    emit resized();
    updateBars();
}

void ViewerScrollBox::scrollContentsBy(int, int)
{
    // Painting reads the bar values directly, so a repaint is all a scroll needs.
    viewport()->update();
}

// ---- Viewer -------------------------------------------------------------------------------

Viewer::Viewer(QWidget *parent)
    : QWidget(parent), m_device(new ScreenDevice(this)), m_scrollBox(new ViewerScrollBox(this)),
      m_thumbs(new QListWidget(this))
{
    setFocusPolicy(Qt::NoFocus);
    m_thumbs->setFocusPolicy(Qt::NoFocus);
    // The delegate reads pages from the screen device; the list items hold nothing.
    m_thumbs->setItemDelegate(new ThumbnailDelegate(m_device, m_thumbs));
    m_thumbs->setFixedWidth(kThumbWidth + 40);
    m_thumbs->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_thumbs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = m_thumbs->palette();
    pal.setColor(QPalette::Base, kDeadSpaceColor.lighter(115));
    m_thumbs->setPalette(pal);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_thumbs);
    layout->addWidget(m_scrollBox, 1);

    connect(m_device, &ScreenDevice::jobStarted, this, &Viewer::onJobStarted);
    connect(m_device, &ScreenDevice::pageReceived, this, &Viewer::onPageReceived);
    connect(m_device, &ScreenDevice::jobFinished, this, &Viewer::onJobFinished);
    // The report is gone, so the pointer is dropped and neither setReport nor the destructor
    // removes the device from it.
    connect(m_device, &ScreenDevice::detached, this, [this] { m_report = nullptr; });
    connect(m_scrollBox, &ViewerScrollBox::resized, this, &Viewer::relayout);
    // Rows are 0-based and pages 1-based.
    connect(m_thumbs, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { GotoPage(m_thumbs->row(item) + 1); });
}

Viewer::~Viewer()
{
    if (m_report)
        m_report->removeDevice(m_device);
}

void Viewer::setReport(report::Report *r)
{
    // The same report again is left attached as it is.
    if (m_report == r)
        return;
    if (m_report)
        m_report->removeDevice(m_device);
    m_report = r;
    if (m_report)
        m_report->addDevice(m_device);
}

int Viewer::PageCount() const
{
    return int(m_device->pages().size());
}

const Page *Viewer::currentPage() const
{
    const auto &pages = m_device->pages();
    // m_pageNo is 1-based; 0 means no page is shown.
    return m_pageNo >= 1 && m_pageNo <= pages.size() ? &pages.at(m_pageNo - 1) : nullptr;
}

void Viewer::onJobStarted()
{
    // Resets to no page before the new job's pages arrive.
    m_pageNo = 0;
    m_marks.clear();   // they belong to the pages this job replaces
    m_scrollBox->setMarks({});
    m_scrollBox->setPage(nullptr, 1.0, m_deadSpace);
    m_thumbs->clear();
    setStatus(QStringLiteral("Gerando..."));
}

void Viewer::onPageReceived(int pageNo)
{
    setStatus(QStringLiteral("Gerando página %1").arg(pageNo));
}

void Viewer::onJobFinished()
{
    // Thumbnails are built only once the whole job is in; then page 1 is shown.
    rebuildThumbnails();
    showPage(1);
}

void Viewer::rebuildThumbnails()
{
    m_thumbs->clear();
    for (int i = 0; i < PageCount(); ++i)
        m_thumbs->addItem(new QListWidgetItem());
}

// Shows a page (clamped to the pages there are) from its top, and always reports the page,
// so a caller that asked for a page outside the range learns which one is shown.
void Viewer::showPage(int pageNo)
{
    const int count = PageCount();
    // With no pages the status is cleared and PageChange is not emitted.
    if (count == 0) {
        m_pageNo = 0;
        relayout();
        setStatus(QString());
        return;
    }
    // Out-of-range requests clamp: NextPage on the last of 5 pages asks for 6, shows 5 and still
    // emits PageChange.
    m_pageNo = qBound(1, pageNo, count);
    relayout();
    // Scrolled to the top after relayout, so the range already fits the new page.
    m_scrollBox->VertScrollBar().setPosition(0);
    m_thumbs->setCurrentRow(m_pageNo - 1);
    setStatus(QStringLiteral("Página %1 de %2").arg(m_pageNo).arg(count));
    emit PageChange();
}

void Viewer::FirstPage()
{
    showPage(1);
}

void Viewer::PriorPage()
{
    showPage(m_pageNo - 1);
}

void Viewer::NextPage()
{
    showPage(m_pageNo + 1);
}

void Viewer::LastPage()
{
    showPage(PageCount());
}

void Viewer::GotoPage(int pageNo)
{
    showPage(pageNo);
}

void Viewer::Print()
{
    // PrintToPrinter generates anew; a failure becomes an exception, while a cancelled dialog
    // raises nothing.
    if (m_report)
        m_report->PrintToPrinter().raiseOnFailure();
}

void Viewer::setZoomSetting(TZoomSetting z)
{
    m_zoomSetting = z;
    relayout();
}

void Viewer::setZoomPercentage(int percent)
{
    // Clamped to 1 to 1000 percent and switches the zoom setting to percentage.
    m_zoomPercentage = qBound(1, percent, 1000);
    m_zoomSetting = zsPercentage;
    relayout();
}

void Viewer::setDeadSpace(int px)
{
    // A negative dead space becomes 0.
    m_deadSpace = qMax(0, px);
    relayout();
}

bool Viewer::showThumbnails() const
{
    return !m_thumbs->isHidden();
}

double Viewer::pixelsPerMm() const
{
    const Page *page = currentPage();
    // Without a current page the scale is worked out for A4, 210 by 297 mm.
    const QSizeF paper = page ? page->sizeMm : QSizeF(210.0, 297.0);
    // At least 10 px, so a tiny viewport never yields a zero or negative scale.
    const double availW = qMax(10, m_scrollBox->ClientWidth() - 2 * m_deadSpace);
    const double availH = qMax(10, m_scrollBox->ClientHeight() - 2 * m_deadSpace);
    switch (m_zoomSetting) {
    case zsPageWidth:
        // A client 800 px wide with 10 px dead space gives 780 / 210, about 3.71 px/mm.
        return availW / paper.width();
    case zsWholePage:
        return qMin(availW / paper.width(), availH / paper.height());
    case zsPercentage:
        break;
    }
    // Logical DPI divided by 25.4 mm per inch: 96 dpi at 100 % gives about 3.78 px/mm.
    return logicalDpiX() / 25.4 * m_zoomPercentage / 100.0;
}

void Viewer::relayout()
{
    const Page *page = currentPage();
    // Switching the horizontal bar changes the client size; a second pass settles it.
    for (int pass = 0; pass < 2; ++pass)
        m_scrollBox->setPage(page, pixelsPerMm(), m_deadSpace);
    QVector<PageMark> onPage;
    // Only the shown page's marks go to the box; the rest stay in m_marks for when their page is
    // shown.
    for (const PageMark &mark : m_marks) {
        if (mark.page == m_pageNo)
            onPage.append(mark);
    }
    m_scrollBox->setMarks(onPage);
}

void Viewer::setMarks(const QVector<PageMark> &marks)
{
    m_marks = marks;
    relayout();
}

void Viewer::scrollIntoView(const QRectF &rectMm)
{
    const QRect r = m_scrollBox->contentRect(rectMm);
    ControlScrollBar &vert = m_scrollBox->VertScrollBar();
    const int client = m_scrollBox->ClientHeight();
    // Scrolls only when the rect is not fully visible, then centres it: a mark spanning 650 to 700
    // in a 500 px client at position 0 moves the position to 425.
    if (r.top() < vert.Position() || r.bottom() > vert.Position() + client)
        vert.setPosition(r.center().y() - client / 2);
    ControlScrollBar &horz = m_scrollBox->HorzScrollBar();
    const int width = m_scrollBox->ClientWidth();
    if (r.left() < horz.Position() || r.right() > horz.Position() + width)
        horz.setPosition(r.center().x() - width / 2);
}

void Viewer::setStatus(const QString &s)
{
    // StatusChange is emitted only when the text really changes.
    if (s == m_status)
        return;
    m_status = s;
    emit StatusChange();
}

} // namespace report
