/*
 * Draws two demo company badges pixel by pixel into a 240 x 90 RGB image, then encodes each one as
 * BMP or PNG bytes. drawLogo paints bands, ellipses and text in order, so later shapes cover
 * earlier ones. drawText looks each character up in the built-in 5 x 7 font and paints its dots
 * through fillRect, which is also the only way fillEllipse touches the image.
 */
#include "demologo.h"

#include <QBuffer>
#include <QImage>

namespace embedded::detail {

namespace {

// 5 x 7 glyphs, one row per entry, bit 4 = leftmost column.
struct Glyph {
    char c;
    quint8 rows[7];
};

const Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

// Clips the rectangle to the image, so a shape partly or wholly off the edge paints only its
// visible pixels, and a zero or negative width or height paints none.
void fillRect(QImage &img, int x0, int y0, int w, int h, QRgb colour)
{
    for (int y = qMax(0, y0); y < qMin(img.height(), y0 + h); ++y) {
        for (int x = qMax(0, x0); x < qMin(img.width(), x0 + w); ++x)
            img.setPixel(x, y, colour);
    }
}

void fillEllipse(QImage &img, int cx, int cy, int rx, int ry, QRgb colour)
{
    for (int y = -ry; y <= ry; ++y) {
        for (int x = -rx; x <= rx; ++x) {
            // This is the integer form of x²/rx² + y²/ry² <= 1, with no division; for rx 9 and ry
            // 4, the point (9, 0) gives 1296 <= 1296 and is painted.
            if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry)
                fillRect(img, cx + x, cy + y, 1, 1, colour);
        }
    }
}

// Draws text in the 5 x 7 font, each dot scale x scale pixels.
void drawText(QImage &img, int x, int y, const char *text, int scale, QRgb colour)
{
    // Each character advances six dots: five of glyph and one gap. A character missing from the
    // font, such as the space, paints nothing but still advances. At scale 2, "VALE DO BOI" spans
    // 11 x 12 = 132 pixels from x 78, so it ends at 210.
    for (const char *p = text; *p; ++p, x += 6 * scale) {
        for (const Glyph &g : kFont) {
            if (g.c != *p)
                continue;
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (g.rows[row] & (0x10 >> col))
                        fillRect(img, x + col * scale, y + row * scale, scale, scale, colour);
                }
            }
        }
    }
}

// A badge with a stylised head of cattle and the company's name.
QImage drawLogo(const char *name, QRgb band, QRgb accent)
{
    QImage img(240, 90, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    fillRect(img, 0, 0, 240, 6, band);
    fillRect(img, 0, 84, 240, 6, band);
    fillEllipse(img, 38, 45, 28, 28, band);
    fillEllipse(img, 38, 50, 15, 18, accent);            // head
    fillEllipse(img, 16, 30, 9, 4, accent);              // horns
    fillEllipse(img, 60, 30, 9, 4, accent);
    fillEllipse(img, 32, 46, 2, 2, qRgb(255, 255, 255)); // eyes
    fillEllipse(img, 44, 46, 2, 2, qRgb(255, 255, 255));
    drawText(img, 78, 34, name, 2, band);
    return img;
}

QByteArray encode(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

} // namespace

QByteArray demoLogoBmp()
{
    return encode(drawLogo("VALE DO BOI", qRgb(20, 110, 60), qRgb(120, 70, 30)), "BMP");
}

QByteArray demoLogoPng()
{
    return encode(drawLogo("SERRA AZUL", qRgb(30, 70, 150), qRgb(90, 90, 90)), "PNG");
}

} // namespace embedded::detail
