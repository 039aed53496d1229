// The company logo decoder: any bytes give a picture or a null image, never a crash; only a
// BMP file (its header and its declared size present) is decoded.
#include "fuzztarget.h"

#include "session/companylogo.h"

#include <QGuiApplication>
#include <QImageReader>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // The decoder warns about every lying header; printing each would slow the run down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // A smaller limit than the default (128 MB) keeps each run short; the decoder takes the
    // same paths to refuse a picture above it.
    QImageReader::setAllocationLimit(8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage image = session::imageFromBmpBytes(bytes);
    if (image.isNull())
        return 0;
    if (!bytes.startsWith("BM"))
        fuzz::fail("a picture decoded from bytes that are no BMP file");
    // The reader's allocation limit bounds what a lying header can make it allocate.
    const qint64 bytesUsed = qint64(image.sizeInBytes());
    if (bytesUsed > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        fuzz::fail("a picture larger than the allocation limit");
    // Touch every pixel: a decoder that got its size wrong reads outside its buffer here.
    quint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x)
            sum += line[x];
    }
    return int(sum & 0);
}
