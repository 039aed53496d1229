#include "session/companylogo.h"

#include "session/serverhelpers.h"
#include "session/sessionsetup.h"
#include "session/sessionstatements.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Raises what the query raises; no row and a null logo give a null QImage.
QImage readLogo(db::Connection &connection)
{
    db::Query query(connection);
    query.setStatement(session::sessionStatement(session::StatementId::LogotipoEmpresa));
    query.open();
    if (query.isEmpty())
        return QImage();
    const db::Field logo = query.fieldByName(QStringLiteral("LOGOTIPO"));
    if (logo.isNull())
        return QImage();
    return session::imageFromBmpBytes(logo.asBytes());
}

} // namespace

QImage LogotipoEmpresa()
{
    return session::logoOrNone([] { return readLogo(session::mainConnection()); });
}

QImage LogotipoEmpresa(db::Connection &connection)
{
    return session::logoOrNone([&connection] { return readLogo(connection); });
}

namespace session {

QImage logoOrNone(const std::function<QImage()> &read)
{
    QString cause;
    try {
        return read();
    } catch (const std::exception &e) {
        cause = QString::fromUtf8(e.what());
    } catch (...) {
        cause = QStringLiteral("unknown error");
    }
    qCWarning(lcSession).noquote() << "company logo not loaded, the report prints without it:" << cause;
    return QImage();
}

QImage imageFromBmpBytes(const QByteArray &bytes)
{
    // A BMP file begins with its file header: "BM", then the file's size in bytes
    // (little-endian). Fewer bytes than that is a cut-short file, which the decoder would
    // otherwise turn into a partly blank picture.
    constexpr int kFileHeaderSize = 14;
    if (bytes.size() < kFileHeaderSize || !bytes.startsWith("BM"))
        return QImage();
    const auto byteAt = [&bytes](int i) { return quint32(quint8(bytes.at(i))); };
    const quint32 declaredSize = byteAt(2) | byteAt(3) << 8 | byteAt(4) << 16 | byteAt(5) << 24;
    if (declaredSize > quint32(bytes.size()))
        return QImage();
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

} // namespace session
