/*
 * Builds the embedded SQLite database used by the session tests, along with the image stored in
 * it. createSessionDatabase installs the engine, opens a writable connection that may create the
 * file, and lays down the schema. It then inserts the role's password hash, the DEMO user and one
 * company per logo through run. fixtureLogo, bmpBytes and pngBytes are exported so tests can
 * compare what they read back against the same bytes.
 */
#include "sessionfixture.h"

#include "embedded/embeddedengine.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "session/modulesettings.h"

#include <QBuffer>
#include <QPainter>

namespace fixture {
namespace {

// Encodes in memory through a QBuffer over bytes; the result holds whatever QImage::save wrote for
// the format name.
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Binds each named value, then executes; no result is read, so this serves only for statements.
void run(db::Connection &c, const QString &sql, const QList<QPair<QString, QVariant>> &values = {})
{
    db::Query q(c);
    q.setSql(sql);
    for (const auto &v : values)
        q.bindValue(v.first, v.second);
    q.execute();
}

} // namespace

QImage fixtureLogo()
{
    // Every channel stays within 0..255: red x*19 peaks at 228, green y*36 at 216, blue x*y at 72.
    QImage image(13, 7, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 19, y * 36, (x * y) % 256));
    }
    return image;
}

QByteArray bmpBytes(const QImage &image)
{
    return encode(image, "BMP");
}

QByteArray pngBytes(const QImage &image)
{
    return encode(image, "PNG");
}

void createSessionDatabase(const QString &path)
{
    embedded::install();
    db::Connection c(QStringLiteral("fixture"));
    c.setCreateIfMissing(true);
    c.setReadOnly(false);
    c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
    c.open();
    embedded::createSchema(c, session::rolePassword());
    run(c, QStringLiteral("INSERT OR REPLACE INTO ROLE_SENHA (ROLE, SENHA_SHA256) VALUES ('VORTA_USER', :H)"),
        {{QStringLiteral("H"), embedded::passwordHash(QStringLiteral("KTQ334712295E9NDH0786KM220198"))}});
    run(c, QStringLiteral("INSERT OR REPLACE INTO USUARIO (USUARIO, NOME, ATIVO) VALUES ('DEMO', 'Demo', 1)"));

    const QByteArray bmp = bmpBytes(fixtureLogo());
    QByteArray random(600, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    // Six logos bound to codes 1 to 6 in order: the whole BMP, the PNG, a null QByteArray-typed
    // variant, the BMP's first half, the generated bytes and the BMP minus its last byte.
    const QList<QVariant> logos = {bmp, pngBytes(fixtureLogo()), QVariant(QMetaType::fromType<QByteArray>()),
                                   bmp.left(bmp.size() / 2), random, bmp.chopped(1)};
    for (int i = 0; i < logos.size(); ++i) {
        run(c, QStringLiteral("INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO, ATIVO) "
                              "VALUES (:C, :N, :L, 1)"),
            {{QStringLiteral("C"), i + 1},
             {QStringLiteral("N"), QStringLiteral("Empresa %1").arg(i + 1)},
             {QStringLiteral("L"), logos.at(i)}});
    }
    c.close();
}

} // namespace fixture
