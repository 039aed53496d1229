#include "platform/report/fonts.h"

#include "platform/report/moduledir.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

#ifdef Q_OS_WIN
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#endif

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

#ifdef Q_OS_WIN
namespace {
// Windows has Arial and Verdana but not the Liberation and DejaVu faces they are mapped to.
// The Windows build ships the font files the Linux build uses, in fonts/ beside the module, so
// that a report measures, breaks and prints exactly as it does there. Registered once, for
// this process only, as soon as a GUI application object exists (fonts need one).
void registerShippedFonts()
{
    static bool registered = false;
    if (registered || !QGuiApplication::instance())
        return;
    registered = true;
    const QString dir = platform::moduleDirectory() + QStringLiteral("/fonts");
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.ttf")}, QDir::Files);
    for (const QString &file : files)
        QFontDatabase::addApplicationFont(dir + QLatin1Char('/') + file);
}
} // namespace
#endif

QString resolveFamily(const QString &layoutFamily)
{
#ifdef Q_OS_WIN
    registerShippedFonts();
#endif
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

void useShippedFonts()
{
#ifdef Q_OS_WIN
    registerShippedFonts();
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
#endif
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

TextMeasure::Font &TextMeasure::font(const FontSpec &spec)
{
    // The colour does not change a text's size.
    const auto sameSize = [&](const Font &entry) {
        const FontSpec &f = entry.spec;
        return f.family == spec.family && f.pointSize == spec.pointSize && f.bold == spec.bold
            && f.italic == spec.italic;
    };
    auto it = std::find_if(m_fonts.begin(), m_fonts.end(), sameSize);
    if (it == m_fonts.end())
        it = m_fonts.insert(m_fonts.end(),
                            {spec, QFontMetricsF(measureFont(spec), &measureDevice()), {}});
    return *it;
}

double TextMeasure::widthMm(const QString &text, const FontSpec &spec)
{
    Font &f = font(spec);
    const auto known = f.widthsMm.constFind(text);
    if (known != f.widthsMm.constEnd())
        return *known;
    const double w = f.metrics.horizontalAdvance(text) * 25.4 / kMeasureDpi;
    f.widthsMm.insert(text, w);
    return w;
}

} // namespace report
