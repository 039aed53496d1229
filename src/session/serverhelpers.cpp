#include "session/serverhelpers.h"

#include "session/globallibrary.h"
#include "session/sessionsetup.h"
#include "session/sessionstatements.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/typemapping.h"

#include <QBuffer>
#include <QImageReader>

namespace {

db::Connection &mainConnection()
{
    if (!Global_Library || !Global_Library->DBXConnection)
        throw db::DbError(QStringLiteral("The global data module does not exist (the module was released)"));
    return *Global_Library->DBXConnection;
}

QDateTime dateTimeOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    // The embedded engine gives its clock as canonical text.
    return QDateTime::fromString(value.toString(), QString::fromLatin1(db::kEmbeddedDateFormat));
}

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

QDateTime DataHoraServidor()
{
    return DataHoraServidor(mainConnection());
}

QDateTime DataHoraServidor(db::Connection &connection)
{
    db::Query query(connection);
    query.setStatement(session::sessionStatement(session::StatementId::DataHoraServidor));
    query.open();
    const QVariant raw = query.fieldByName(QStringLiteral("Data")).value();
    query.close();
    const QDateTime value = dateTimeOf(raw);
    if (!value.isValid())
        throw db::DbError(QStringLiteral("The server clock could not be read (value \"%1\")").arg(raw.toString()));
    return value;
}

QImage LogotipoEmpresa()
{
    return session::logoOrNone([] { return readLogo(mainConnection()); });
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

double toDayCount(const QDateTime &dateTime)
{
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    return double(days) + fraction;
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
