#include "platform/report/page.h"

#include "platform/report/generator_p.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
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

// Box edges of one direction joined into shared rules. Two edges are one boundary when they
// lie within the join window of each other and run side by side for longer than the window
// (rows that overlap by the layouts' 0.01 in only share a corner). Boundaries are joined in
// clusters, closest first, and a cluster never spans more than the window: its rule, at the
// cluster's middle, stays within half the window of each of its edges, so no chain of
// neighbouring boundaries can walk a box away from its place. Fixed edges (the page header's)
// are joined among themselves first and keep their rules whatever else the page holds, so the
// header prints the same on every page.
class EdgeClusters {
public:
    struct Edge {
        double pos;     // millimetres across the rule
        double from;    // millimetres along it
        double to;
        bool fixed;
    };

    EdgeClusters(std::vector<Edge> edges, double joinMm)
        : m_edges(std::move(edges)), m_join(joinMm), m_parent(m_edges.size()), m_lo(m_edges.size()),
          m_hi(m_edges.size()), m_rule(m_edges.size(), kFree)
    {
        for (size_t i = 0; i < m_edges.size(); ++i) {
            m_parent[i] = i;
            m_lo[i] = m_hi[i] = m_edges[i].pos;
        }
        const std::vector<Link> links = boundaries();
        for (const Link &l : links) {
            if (m_edges[l.a].fixed && m_edges[l.b].fixed)
                merge(l.a, l.b);
        }
        for (size_t i = 0; i < m_edges.size(); ++i) {
            if (m_edges[i].fixed && root(i) == i)
                m_rule[i] = (m_lo[i] + m_hi[i]) / 2;
        }
        for (const Link &l : links) {
            if (!m_edges[l.a].fixed || !m_edges[l.b].fixed)
                merge(l.a, l.b);
        }
    }

    // Where edge i is stroked.
    double rule(size_t i)
    {
        const size_t r = root(i);
        return m_rule[r] == kFree ? (m_lo[r] + m_hi[r]) / 2 : m_rule[r];
    }

private:
    static constexpr double kFree = std::numeric_limits<double>::infinity();
    static constexpr double kSlack = 1e-9;   // millimetres of rounding in computed positions

    struct Link {
        size_t a;
        size_t b;
        double distance;
        double overlap;
    };

    std::vector<Link> boundaries() const
    {
        std::vector<size_t> order(m_edges.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [this](size_t a, size_t b) { return m_edges[a].pos < m_edges[b].pos; });
        std::vector<Link> links;
        for (size_t i = 0; i < order.size(); ++i) {
            const Edge &a = m_edges[order[i]];
            for (size_t j = i + 1; j < order.size(); ++j) {
                const Edge &b = m_edges[order[j]];
                if (b.pos - a.pos > m_join + kSlack)
                    break;
                const double overlap = std::min(a.to, b.to) - std::max(a.from, b.from);
                if (overlap > m_join)
                    links.push_back({order[i], order[j], b.pos - a.pos, overlap});
            }
        }
        // Closest first; of equally close ones the longer boundary, then the layout's order.
        std::sort(links.begin(), links.end(), [](const Link &x, const Link &y) {
            if (x.distance != y.distance)
                return x.distance < y.distance;
            if (x.overlap != y.overlap)
                return x.overlap > y.overlap;
            return std::minmax(x.a, x.b) < std::minmax(y.a, y.b);
        });
        return links;
    }

    size_t root(size_t i)
    {
        while (m_parent[i] != i)
            i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }

    void merge(size_t a, size_t b)
    {
        size_t ra = root(a);
        size_t rb = root(b);
        if (ra == rb)
            return;
        const double lo = std::min(m_lo[ra], m_lo[rb]);
        const double hi = std::max(m_hi[ra], m_hi[rb]);
        if (m_rule[ra] != kFree && m_rule[rb] != kFree)
            return;   // two rules already fixed
        if (m_rule[rb] != kFree)
            std::swap(ra, rb);
        if (m_rule[ra] != kFree) {
            // Joining a fixed rule: every edge stays within half the window of it.
            const double rule = m_rule[ra];
            if (rule - lo > m_join / 2 + kSlack || hi - rule > m_join / 2 + kSlack)
                return;
        } else if (hi - lo > m_join + kSlack) {
            return;
        }
        m_parent[rb] = ra;
        m_lo[ra] = lo;
        m_hi[ra] = hi;
    }

    std::vector<Edge> m_edges;
    double m_join;
    std::vector<size_t> m_parent;
    std::vector<double> m_lo;
    std::vector<double> m_hi;
    std::vector<double> m_rule;   // fixed rule of a cluster's root; kFree when not fixed
};

// A text QPainter::drawText lays out as it stands: one line, none of the characters it
// rewrites or breaks at first (tabs, line ends, length variants).
bool plainLine(const QString &text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\t':
        case u'\n':
        case u'\r':
        case 0x9c:
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
            return false;
        default:
            break;
        }
    }
    return true;
}

bool outlined(const DrawOp &op)
{
    return op.kind == DrawOp::Rect && op.penWidthPt > 0;
}
} // namespace

void joinFrames(Page &page, double joinMm)
{
    joinFrames(page, joinMm, 0);
}

void joinFrames(Page &page, double joinMm, int fixedOps)
{
    // Edges 2k and 2k + 1 of each direction belong to the k-th outlined box.
    std::vector<EdgeClusters::Edge> xs;
    std::vector<EdgeClusters::Edge> ys;
    std::vector<int> boxes;
    for (int i = 0; i < int(page.ops.size()); ++i) {
        const DrawOp &op = page.ops.at(i);
        if (!outlined(op))
            continue;
        const QRectF &r = op.rect;
        const bool fixed = i < fixedOps;
        xs.insert(xs.end(), {{r.left(), r.top(), r.bottom(), fixed}, {r.right(), r.top(), r.bottom(), fixed}});
        ys.insert(ys.end(), {{r.top(), r.left(), r.right(), fixed}, {r.bottom(), r.left(), r.right(), fixed}});
        boxes.push_back(i);
    }
    EdgeClusters x(std::move(xs), joinMm);
    EdgeClusters y(std::move(ys), joinMm);
    for (DrawOp &op : page.ops) {
        if (op.kind == DrawOp::Rect)
            op.frame = op.rect;
    }
    for (size_t k = 0; k < boxes.size(); ++k) {
        page.ops[boxes[k]].frame = QRectF(QPointF(x.rule(2 * k), y.rule(2 * k)),
                                          QPointF(x.rule(2 * k + 1), y.rule(2 * k + 1)));
    }
}

// The device fonts of a job, made once per distinct font and scale, and the texts drawn in
// each, laid out once.
class PagePainter::TextCache {
public:
    TextCache(QPainter &painter, bool eachTime)
        : m_painter(painter), m_dpiY(painter.device() ? painter.device()->logicalDpiY() : 96),
          m_direction(painter.layoutDirection()), m_eachTime(eachTime)
    {
    }

    // Draws one line of text at the top of r (device coordinates), placed sideways as the
    // alignment says, not cut at r's edges: where QPainter::drawText puts it.
    void draw(const FontSpec &spec, double pixelsPerMm, const QRectF &r, int alignment,
              const QString &text)
    {
        if (text.isEmpty())
            return;
        Font &f = font(spec, pixelsPerMm);
        const int h = alignment & Qt::AlignHorizontal_Mask;
        const QTextLayout *layout =
            !m_eachTime && !(h & Qt::AlignJustify) && m_painter.layoutDirection() == m_direction
            ? laidOut(f, text)
            : nullptr;
        if (!layout) {
            m_painter.setFont(f.font);
            m_painter.drawText(r, h | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
            return;
        }
        const QTextLine line = layout->lineAt(0);
        const double advance = line.horizontalAdvance();
        const double x = (h & Qt::AlignRight) ? r.width() - advance
            : (h & Qt::AlignHCenter)          ? (r.width() - advance) / 2
                                              : 0.0;
        line.draw(&m_painter, QPointF(r.left() + x, r.top()));
    }

private:
    // Texts kept per font: a job of mostly distinct texts lays them out again rather than
    // holding every one.
    static constexpr size_t kMaxTexts = 4096;

    struct Font {
        FontSpec spec;
        double pixelsPerMm;
        QFont font;   // as the painter holds it: resolved against its device
        std::unordered_map<QString, std::unique_ptr<QTextLayout>> laidOut;
    };

    Font &font(const FontSpec &spec, double pixelsPerMm)
    {
        auto it = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const auto &f) {
            return f->pixelsPerMm == pixelsPerMm && f->spec == spec;
        });
        if (it == m_fonts.end()) {
            m_painter.setFont(deviceFont(spec, pixelsPerMm, m_dpiY));
            it = m_fonts.insert(m_fonts.end(),
                                std::make_unique<Font>(Font{spec, pixelsPerMm, m_painter.font(), {}}));
        }
        return **it;
    }

    // The text laid out as QPainter::drawText lays it out (in the painter's direction, one
    // unbounded line at the top); null for a text it would change first, and for one that
    // reads right to left, which it aligns by rules of its own.
    const QTextLayout *laidOut(Font &f, const QString &text)
    {
        const auto known = f.laidOut.find(text);
        if (known != f.laidOut.end())
            return known->second.get();
        const bool leftToRight = m_direction == Qt::LeftToRight
            || (m_direction == Qt::LayoutDirectionAuto && !text.isRightToLeft());
        if (!leftToRight || !plainLine(text))
            return nullptr;
        auto layout = std::make_unique<QTextLayout>(text, f.font);
        QTextOption option;
        option.setTextDirection(m_direction);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0.0, 0.0));
        const bool oneLine = line.isValid() && !layout->createLine().isValid();
        layout->endLayout();
        if (!oneLine)
            return nullptr;
        if (f.laidOut.size() >= kMaxTexts)
            f.laidOut.clear();
        return f.laidOut.emplace(text, std::move(layout)).first->second.get();
    }

    QPainter &m_painter;
    int m_dpiY;
    Qt::LayoutDirection m_direction;   // the painter's when the texts were laid out
    bool m_eachTime;
    std::vector<std::unique_ptr<Font>> m_fonts;
};

PagePainter::PagePainter(QPainter &painter, Texts texts)
    : m_painter(painter), m_texts(std::make_unique<TextCache>(painter, texts == Texts::EachTime)),
      m_eachTime(texts == Texts::EachTime)
{
}

PagePainter::~PagePainter() = default;

void paintPage(const Page &page, QPainter &painter, const QRectF &target)
{
    PagePainter(painter).paint(page, target);
}

void PagePainter::paint(const Page &page, const QRectF &target)
{
    if (page.sizeMm.isEmpty())
        return;
    QPainter &painter = m_painter;
    const double sx = target.width() / page.sizeMm.width();
    const double sy = target.height() / page.sizeMm.height();
    const PixelGrid grid(painter);
    painter.save();
    // Rules and frames lie on whole pixels: drawn without antialiasing they stay crisp and
    // paint much faster on raster devices.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Text takes only its colour from the pen: drawn with the rules' pen when that has the
    // text's colour, so the device is not given a new pen for every text. The pen a text
    // would have set, for a drawing that paints with the pen it finds.
    QColor textPen;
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
            textPen = QColor();
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame);
            break;
        }
        case DrawOp::Text: {
            if (op.fillColor.isValid())
                painter.fillRect(r, op.fillColor);
            const QPen &pen = painter.pen();
            const QColor color = op.font.color.isValid() ? op.font.color : QColor(Qt::black);
            if (m_eachTime || pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern
                || pen.color() != color) {
                painter.setPen(color);
                textPen = QColor();
            } else {
                textPen = color;
            }
            if (op.clip) {
                // Only sideways: a line of text may reach a little below its element. Half a
                // millimetre of slack keeps text that fits on paper whole on a hinted screen font.
                const double slack = 0.5 * sx;
                painter.save();
                painter.setClipRect(QRectF(r.left() - slack, r.top() - r.height(), r.width() + 2 * slack,
                                           3 * r.height()),
                                    Qt::IntersectClip);
                m_texts->draw(op.font, sy, r, op.alignment, op.text);
                painter.restore();
            } else {
                m_texts->draw(op.font, sy, r, op.alignment, op.text);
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
            textPen = QColor();
            painter.drawLine(QPointF(grid.centre(r.left(), width), y),
                             QPointF(grid.centre(r.right(), width), y));
            break;
        }
        case DrawOp::Drawing:
            if (textPen.isValid()) {
                painter.setPen(textPen);
                textPen = QColor();
            }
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
