#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <vector>

class QFont;

namespace report {

// Font of a text element as the layout states it: family, size in points, style.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;

    bool operator==(const FontSpec &o) const;
    bool operator!=(const FontSpec &o) const { return !(*this == o); }
};

// Layout families mapped onto installed metric-compatible faces ("Arial" -> "Liberation Sans").
QString resolveFamily(const QString &layoutFamily);

// Makes the windows' interface family, "MS Sans Serif", the face the Linux build shows for it
// (DejaVu Sans, fontconfig's choice there). On Windows the shipped faces are registered and the
// family, a bitmap font that Qt draws with an unrelated fallback face, is substituted by the
// shipped DejaVu Sans. Elsewhere nothing. Call once the application object exists.
void useShippedFonts();

// A QFont for the spec whose pixel size equals pixelsPerMm * the point size in millimetres,
// for a paint device with the given vertical logical dpi (hinting off so widths scale).
QFont deviceFont(const FontSpec &spec, double pixelsPerMm, int deviceDpiY);

// Width of text in millimetres, measured at a high resolution so results do not depend on
// the screen.
double textWidthMm(const QString &text, const FontSpec &spec);

// Measures texts as textWidthMm does, keeping the metrics of every font it has met and the
// width of every text measured in it: a generation measures few distinct texts in few fonts,
// each many times (captions on every page, repeated values).
class TextMeasure {
public:
    double widthMm(const QString &text, const FontSpec &spec);

private:
    struct Font {
        FontSpec spec;
        QFontMetricsF metrics;
        QHash<QString, double> widthsMm;
    };
    Font &font(const FontSpec &spec);
    std::vector<Font> m_fonts;
};

} // namespace report
