#pragma once

#include "platform/report/fonts.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QPainter;

namespace report {

// One drawing operation of a generated page. Rectangles are in millimetres from the
// top-left corner of the paper.
struct DrawOp {
    enum Kind { Rect, Text, Image, Line, Drawing };
    Kind kind = Rect;
    QString name;            // name of the element that produced it
    QRectF rect;             // millimetres
    // Rect: where the outline is stroked (centred on its edges) and the fill painted. The
    // element's rectangle, except that box edges lying within a fraction of a millimetre of
    // each other on the page are joined into one, so neighbouring frames print one rule.
    QRectF frame;
    // Rect and Line
    QColor penColor = Qt::black;
    double penWidthPt = 0.0; // 0: no outline (Rect); hairline when positive and tiny
    QColor fillColor;        // invalid: not filled
    // Text
    QString text;
    FontSpec font;
    int alignment = 0;       // Qt::Alignment flags (horizontal part used)
    bool clip = false;       // the text is wider than its fixed-width element: cut at its edges
    // Image (already fitted: rect is where it lands)
    QImage image;
    // Drawing: paints itself into rect mapped to the device (target), given its paper size
    std::function<void(QPainter &painter, const QRectF &target, const QSizeF &sizeMm)> draw;
};

// A generated page: paper size and its drawing operations in painting order.
struct Page {
    int number = 0;          // 1-based
    QSizeF sizeMm;
    QVector<DrawOp> ops;
};

// Paints a page onto any painter; target is the paper's rectangle in the painter's
// device coordinates. Fonts are sized for the painter's device, so text stays vector text.
// Rules and frames are laid on whole device pixels and are at least one pixel wide, so a
// border is one crisp line at any scale.
void paintPage(const Page &page, QPainter &painter, const QRectF &target);

// Paints the pages of one job on one painter as paintPage does, keeping what they repeat:
// the device fonts, and each distinct text laid out (itemised, shaped, set on its line) once
// per font. A report prints the same captions and figures on every page. The painter must
// stay active, on one device, for the painter's lifetime.
class PagePainter {
public:
    enum class Texts {
        Kept,       // laid out once per font; a text keeps the pen when its colour is the pen's
        EachTime,   // pen set and text laid out anew by QPainter::drawText for every text:
                    // the plain way the kept layouts are checked against
    };
    explicit PagePainter(QPainter &painter, Texts texts = Texts::Kept);
    ~PagePainter();
    PagePainter(const PagePainter &) = delete;
    PagePainter &operator=(const PagePainter &) = delete;

    void paint(const Page &page, const QRectF &target);

private:
    class TextCache;
    QPainter &m_painter;
    std::unique_ptr<TextCache> m_texts;
    bool m_eachTime;
};

// Sets the frame of every outlined rectangle of the page: edges closer than joinMm to
// another box edge of the same direction are moved onto one line, the middle of their group.
void joinFrames(Page &page, double joinMm);

} // namespace report

// Pages hold many operations: growing their lists moves the bytes instead of copying each.
Q_DECLARE_TYPEINFO(report::FontSpec, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(report::DrawOp, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(report::Page, Q_RELOCATABLE_TYPE);
