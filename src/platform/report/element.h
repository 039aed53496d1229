#pragma once

#include "platform/report/fonts.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace report {

class Band;
class ChildReport;
class DBPipeline;

constexpr double kMmPerInch = 25.4;

enum class ElementKind { Shape, Label, DBText, DBCalc, SystemVariable, Image, Line, SubReport, Drawing };

// Base of every printable element. Positions and sizes are millimetres from the top-left
// corner of the element's band. Every property may change at run time (before-print events
// change captions, visibility and widths); the next generation uses the new values.
class Element {
public:
    virtual ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    ElementKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    Band *band() const { return m_band; }

    double left() const { return m_rect.left(); }
    double top() const { return m_rect.top(); }
    double width() const { return m_rect.width(); }
    double height() const { return m_rect.height(); }
    QRectF rect() const { return m_rect; }
    void setLeft(double mm);
    void setWidth(double mm);
    void setHeight(double mm);
    void setGeometry(double left, double top, double width, double height);

    // The report unit of run-time changes is the inch; stored rounded to 0.001 mm.
    double widthInches() const { return m_rect.width() / kMmPerInch; }
    void setWidthInches(double inches) { setWidth(inches * kMmPerInch); }
    double leftInches() const { return m_rect.left() / kMmPerInch; }
    void setLeftInches(double inches) { setLeft(inches * kMmPerInch); }

    bool visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }

    // Free value for the owner's use (for instance a "loaded" mark); the engine ignores it.
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

protected:
    Element(ElementKind kind, const QString &name);

private:
    friend class Band;
    ElementKind m_kind;
    QString m_name;
    Band *m_band = nullptr;
    QRectF m_rect;
    bool m_visible = true;
    int m_tag = 0;
};

// Rectangle with a thin outline, optionally filled.
class Shape : public Element {
public:
    explicit Shape(const QString &name) : Element(ElementKind::Shape, name) {}
    bool outline() const { return m_outline; }
    void setOutline(bool on) { m_outline = on; }
    QColor penColor() const { return m_penColor; }
    void setPenColor(const QColor &c) { m_penColor = c; }
    double penWidthPt() const { return m_penWidthPt; }
    void setPenWidthPt(double pt) { m_penWidthPt = pt; }
    QColor fillColor() const { return m_fill; }        // invalid: transparent
    void setFillColor(const QColor &c) { m_fill = c; }

private:
    bool m_outline = true;
    QColor m_penColor = Qt::black;
    double m_penWidthPt = 0.5;
    QColor m_fill;
};

// Common part of the elements that print one line of text. Text is drawn from the top of
// the element, horizontally aligned inside its width; a text wider than a fixed-width
// element is cut at the element's left and right edges.
class TextElement : public Element {
public:
    const FontSpec &font() const { return m_font; }
    FontSpec &font() { return m_font; }
    void setFont(const FontSpec &f) { m_font = f; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a) { m_alignment = a; }
    // Auto-size: the width follows the text; a left-aligned element keeps its left edge,
    // a right-aligned one its right edge, a centred one its centre.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    bool transparent() const { return !m_background.isValid(); }
    QColor background() const { return m_background; }   // invalid: transparent
    void setBackground(const QColor &c) { m_background = c; }

protected:
    using Element::Element;

private:
    FontSpec m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = false;
    QColor m_background;
};

class Label : public TextElement {
public:
    explicit Label(const QString &name) : TextElement(ElementKind::Label, name) {}
    const QString &caption() const { return m_caption; }
    void setCaption(const QString &c) { m_caption = c; }

private:
    QString m_caption;
};

// Common part of the elements that print a field of a pipeline (the report's own when
// none is set), optionally through a display format.
class DataTextElement : public TextElement {
public:
    const QString &dataField() const { return m_field; }
    void setDataField(const QString &f) { m_field = f; }
    const QString &displayFormat() const { return m_format; }
    void setDisplayFormat(const QString &f) { m_format = f; }
    DBPipeline *dataPipeline() const { return m_pipeline; }
    void setDataPipeline(DBPipeline *p) { m_pipeline = p; }

protected:
    using TextElement::TextElement;

private:
    QString m_field;
    QString m_format;
    DBPipeline *m_pipeline = nullptr;
};

// The field's value in the current row.
class DBText : public DataTextElement {
public:
    explicit DBText(const QString &name) : DataTextElement(ElementKind::DBText, name) {}
};

// Running sum of the field over the rows of its pipeline, reset when the report starts
// generating; nulls are skipped.
class DBCalc : public DataTextElement {
public:
    explicit DBCalc(const QString &name) : DataTextElement(ElementKind::DBCalc, name) {}
    double value() const { return m_value; }   // sum so far

private:
    friend class Generator;
    double m_value = 0.0;
};

enum class SystemVarType {
    PageNo,          // "7"
    PageNoDesc,      // "Página 7 de 12"
    PageSetDesc,     // "7 de 12"
    PrintDate,       // date of generation, "dd/mm/yyyy"
    PrintTime,       // "hh:nn:ss"
    PrintDateTime,   // "dd/mm/yyyy hh:nn:ss"
};

class SystemVariable : public TextElement {
public:
    explicit SystemVariable(const QString &name)
        : TextElement(ElementKind::SystemVariable, name) {}
    SystemVarType varType() const { return m_type; }
    void setVarType(SystemVarType t) { m_type = t; }
    // Overrides the default date-time format of the date and time types.
    const QString &displayFormat() const { return m_format; }
    void setDisplayFormat(const QString &f) { m_format = f; }

private:
    SystemVarType m_type = SystemVarType::PageNo;
    QString m_format;
};

// Picture drawn centred in the element and, when stretch is on, scaled to fit keeping its
// aspect ratio. An empty picture draws nothing.
class Image : public Element {
public:
    explicit Image(const QString &name) : Element(ElementKind::Image, name) {}
    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &img) { m_picture = img; }
    bool center() const { return m_center; }
    void setCenter(bool on) { m_center = on; }
    bool stretch() const { return m_stretch; }
    void setStretch(bool on) { m_stretch = on; }
    bool maintainAspectRatio() const { return m_keepAspect; }
    void setMaintainAspectRatio(bool on) { m_keepAspect = on; }

private:
    QImage m_picture;
    bool m_center = true;
    bool m_stretch = true;
    bool m_keepAspect = true;
};

// Horizontal rule along the top of the element (the element's height is its hit box only).
class Line : public Element {
public:
    explicit Line(const QString &name) : Element(ElementKind::Line, name) {}
    double penWidthPt() const { return m_penWidthPt; }
    void setPenWidthPt(double pt) { m_penWidthPt = pt; }
    QColor penColor() const { return m_color; }
    void setPenColor(const QColor &c) { m_color = c; }

private:
    double m_penWidthPt = 0.75;
    QColor m_color = Qt::black;
};

// Vector drawing of its owner's (a chart): paint is called each time a page that holds the
// element is painted, with the painter and the element's rectangle in the painter's device
// coordinates and its size on paper in millimetres, so it draws at the device's own
// resolution (vectors in a PDF). Without paint it draws nothing.
class Drawing : public Element {
public:
    using Paint = std::function<void(QPainter &painter, const QRectF &target, const QSizeF &sizeMm)>;
    explicit Drawing(const QString &name) : Element(ElementKind::Drawing, name) {}
    const Paint &paint() const { return m_paint; }
    void setPaint(Paint paint) { m_paint = std::move(paint); }

private:
    Paint m_paint;
};

} // namespace report
