#include "platform/report/fonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace report {

namespace {
constexpr double kMmPerPoint = 25.4 / 72.0;
// Resolution of text measurement, in dots per inch.
constexpr int kMeasureDpi = 1200;

const QImage &measureDevice()
{
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return image;
}

QFont measureFont(const FontSpec &spec)
{
    return deviceFont(spec, kMeasureDpi / 25.4, measureDevice().logicalDpiY());
}
} // namespace

bool FontSpec::operator==(const FontSpec &o) const
{
    return family == o.family && pointSize == o.pointSize && bold == o.bold
        && italic == o.italic && color == o.color;
}

QString resolveFamily(const QString &layoutFamily)
{
    if (layoutFamily.compare(u"Arial", Qt::CaseInsensitive) == 0
        || layoutFamily.compare(u"Helvetica", Qt::CaseInsensitive) == 0
        || layoutFamily.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (layoutFamily.compare(u"Times New Roman", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (layoutFamily.compare(u"Courier New", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (layoutFamily.compare(u"Verdana", Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    return layoutFamily;
}

QFont deviceFont(const FontSpec &spec, double pixelsPerMm, int deviceDpiY)
{
    QFont f(resolveFamily(spec.family));
    const double pixels = spec.pointSize * kMmPerPoint * pixelsPerMm;
    // QFont turns points into pixels with the device's dpi; ask for the points that give
    // exactly the pixels wanted.
    f.setPointSizeF(qMax(0.01, pixels * 72.0 / qMax(1, deviceDpiY)));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

double textWidthMm(const QString &text, const FontSpec &spec)
{
    return TextMeasure().widthMm(text, spec);
}

const QFontMetricsF &TextMeasure::metrics(const FontSpec &spec)
{
    // The colour does not change a text's size.
    const auto sameSize = [&](const std::pair<FontSpec, QFontMetricsF> &entry) {
        const FontSpec &f = entry.first;
        return f.family == spec.family && f.pointSize == spec.pointSize && f.bold == spec.bold
            && f.italic == spec.italic;
    };
    auto it = std::find_if(m_metrics.begin(), m_metrics.end(), sameSize);
    if (it == m_metrics.end())
        it = m_metrics.insert(m_metrics.end(),
                              {spec, QFontMetricsF(measureFont(spec), &measureDevice())});
    return it->second;
}

double TextMeasure::widthMm(const QString &text, const FontSpec &spec)
{
    return metrics(spec).horizontalAdvance(text) * 25.4 / kMeasureDpi;
}

} // namespace report
