#include "page.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {
constexpr double kMmPerPoint = 25.4 / 72.0;

QRectF toDevice(const QRectF &mm, const QRectF &target, double sx, double sy)
{
    return QRectF(target.left() + mm.left() * sx, target.top() + mm.top() * sy, mm.width() * sx,
                  mm.height() * sy);
}

QPen penFor(const DrawOp &op, double pixelsPerMm)
{
    QPen pen(op.penColor);
    pen.setWidthF(qMax(op.penWidthPt * kMmPerPoint * pixelsPerMm, 0.0));
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}
} // namespace

void paintPage(const Page &page, QPainter &painter, const QRectF &target)
{
    if (page.sizeMm.isEmpty())
        return;
    const double sx = target.width() / page.sizeMm.width();
    const double sy = target.height() / page.sizeMm.height();
    const int dpiY = painter.device() ? painter.device()->logicalDpiY() : 96;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const DrawOp &op : page.ops) {
        const QRectF r = toDevice(op.rect, target, sx, sy);
        switch (op.kind) {
        case DrawOp::Rect:
            if (op.fillColor.isValid())
                painter.fillRect(r, op.fillColor);
            if (op.penWidthPt > 0) {
                painter.setPen(penFor(op, sy));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        case DrawOp::Text: {
            if (op.fillColor.isValid())
                painter.fillRect(r, op.fillColor);
            painter.setFont(deviceFont(op.font, sy, dpiY));
            painter.setPen(op.font.color);
            const int flags = (op.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop
                | Qt::TextSingleLine | Qt::TextDontClip;
            if (op.clip) {
                // Only sideways: a line of text may reach a little below its element. Half a
                // millimetre of slack keeps text that fits on paper whole on a hinted screen font.
                const double slack = 0.5 * sx;
                painter.save();
                painter.setClipRect(QRectF(r.left() - slack, r.top() - r.height(), r.width() + 2 * slack,
                                           3 * r.height()),
                                    Qt::IntersectClip);
                painter.drawText(r, flags, op.text);
                painter.restore();
            } else {
                painter.drawText(r, flags, op.text);
            }
            break;
        }
        case DrawOp::Image:
            painter.drawImage(r, op.image);
            break;
        case DrawOp::Line: {
            const QPen pen = penFor(op, sy);
            painter.setPen(pen);
            const double y = r.top() + pen.widthF() / 2;
            painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            break;
        }
        }
    }
    painter.restore();
}

} // namespace report
