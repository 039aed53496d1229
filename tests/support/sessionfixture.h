#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A small embedded database for the session and module tests: the schema, the role
// VORTA_USER with the shipped password, the user DEMO and five companies whose logos are
//   1 a BMP file (fixtureLogo()), 2 a PNG file, 3 NULL, 4 a BMP file cut short,
//   5 random bytes, 6 a BMP file without its last byte.
namespace fixture {

QImage fixtureLogo();
QByteArray bmpBytes(const QImage &image);
QByteArray pngBytes(const QImage &image);

// Writes the database at path (which must not exist). Throws db::DbError.
void createSessionDatabase(const QString &path);

} // namespace fixture
