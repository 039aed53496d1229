#include "platform/report/page.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace report {

namespace {
constexpr double kMmPerPoint = 25.4 / 72.0;

QRectF toDevice(const QRectF &mm, const QRectF &target, double sx, double sy)
{
    return QRectF(target.left() + mm.left() * sx, target.top() + mm.top() * sy, mm.width() * sx,
                  mm.height() * sy);
}

// Lays rules on the device's pixel grid: a rule of a whole number of pixels, at least one,
// centred so that it covers whole pixels (no grey half-covered pixel beside it).
class PixelGrid {
public:
    explicit PixelGrid(const QPainter &painter)
        : m_ratio(painter.device() ? std::max(1.0, painter.device()->devicePixelRatioF()) : 1.0)
    {
    }

    // Width of a rule in device pixels (logical units of the painter).
    double width(double logical) const
    {
        return std::max(1.0, std::round(logical * m_ratio)) / m_ratio;
    }

    // Centre of a rule of that width nearest to a coordinate.
    double centre(double coord, double width) const
    {
        const long pixels = std::lround(width * m_ratio);
        const double c = coord * m_ratio;
        return (pixels % 2 ? std::floor(c) + 0.5 : std::round(c)) / m_ratio;
    }

    QRectF frame(const QRectF &r, double width) const
    {
        return QRectF(QPointF(centre(r.left(), width), centre(r.top(), width)),
                      QPointF(centre(r.right(), width), centre(r.bottom(), width)));
    }

private:
    double m_ratio;
};

QPen rulePen(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// Each value mapped to the middle of its group: sorted values chain into one group while
// neighbours are at most joinMm apart.
class EdgeGroups {
public:
    EdgeGroups(std::vector<double> values, double joinMm)
    {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        for (size_t first = 0; first < values.size();) {
            size_t last = first;
            while (last + 1 < values.size() && values[last + 1] - values[last] <= joinMm)
                ++last;
            const double middle = (values[first] + values[last]) / 2;
            for (size_t i = first; i <= last; ++i)
                m_map.emplace_back(values[i], middle);
            first = last + 1;
        }
    }

    double operator()(double v) const
    {
        const auto it = std::lower_bound(m_map.begin(), m_map.end(), v,
                                         [](const auto &entry, double x) { return entry.first < x; });
        return it != m_map.end() && it->first == v ? it->second : v;
    }

private:
    std::vector<std::pair<double, double>> m_map;
};

// The device fonts of one page, made once per distinct font.
class DeviceFonts {
public:
    DeviceFonts(double pixelsPerMm, int dpiY) : m_pixelsPerMm(pixelsPerMm), m_dpiY(dpiY) {}

    const QFont &operator()(const FontSpec &spec)
    {
        auto it = std::find_if(m_fonts.begin(), m_fonts.end(),
                               [&](const auto &entry) { return entry.first == spec; });
        if (it == m_fonts.end())
            it = m_fonts.insert(m_fonts.end(), {spec, deviceFont(spec, m_pixelsPerMm, m_dpiY)});
        return it->second;
    }

private:
    double m_pixelsPerMm;
    int m_dpiY;
    std::vector<std::pair<FontSpec, QFont>> m_fonts;
};

bool outlined(const DrawOp &op)
{
    return op.kind == DrawOp::Rect && op.penWidthPt > 0;
}
} // namespace

void joinFrames(Page &page, double joinMm)
{
    std::vector<double> xs;
    std::vector<double> ys;
    for (const DrawOp &op : std::as_const(page.ops)) {
        if (!outlined(op))
            continue;
        xs.insert(xs.end(), {op.rect.left(), op.rect.right()});
        ys.insert(ys.end(), {op.rect.top(), op.rect.bottom()});
    }
    const EdgeGroups x(std::move(xs), joinMm);
    const EdgeGroups y(std::move(ys), joinMm);
    for (DrawOp &op : page.ops) {
        if (op.kind != DrawOp::Rect)
            continue;
        op.frame = outlined(op) ? QRectF(QPointF(x(op.rect.left()), y(op.rect.top())),
                                         QPointF(x(op.rect.right()), y(op.rect.bottom())))
                                : op.rect;
    }
}

void paintPage(const Page &page, QPainter &painter, const QRectF &target)
{
    if (page.sizeMm.isEmpty())
        return;
    const double sx = target.width() / page.sizeMm.width();
    const double sy = target.height() / page.sizeMm.height();
    const int dpiY = painter.device() ? painter.device()->logicalDpiY() : 96;
    const PixelGrid grid(painter);
    DeviceFonts fonts(sy, dpiY);
    painter.save();
    // Rules and frames lie on whole pixels: drawn without antialiasing they stay crisp and
    // paint much faster on raster devices.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const DrawOp &op : page.ops) {
        const QRectF r = toDevice(op.rect, target, sx, sy);
        switch (op.kind) {
        case DrawOp::Rect: {
            const QRectF box = toDevice(op.frame.isNull() ? op.rect : op.frame, target, sx, sy);
            if (op.penWidthPt <= 0) {
                if (op.fillColor.isValid())
                    painter.fillRect(box, op.fillColor);
                break;
            }
            // Filled up to the middle of its outline.
            const double width = grid.width(op.penWidthPt * kMmPerPoint * sy);
            const QRectF frame = grid.frame(box, width);
            if (op.fillColor.isValid())
                painter.fillRect(frame, op.fillColor);
            painter.setPen(rulePen(op.penColor, width));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame);
            break;
        }
        case DrawOp::Text: {
            if (op.fillColor.isValid())
                painter.fillRect(r, op.fillColor);
            painter.setFont(fonts(op.font));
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
            // Along the top of the element, below its top edge.
            const double width = grid.width(op.penWidthPt * kMmPerPoint * sy);
            const double y = grid.centre(r.top() + width / 2, width);
            painter.setPen(rulePen(op.penColor, width));
            painter.drawLine(QPointF(grid.centre(r.left(), width), y),
                             QPointF(grid.centre(r.right(), width), y));
            break;
        }
        case DrawOp::Drawing:
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            op.draw(painter, r, op.rect.size());
            painter.restore();
            break;
        }
    }
    painter.restore();
}

} // namespace report
