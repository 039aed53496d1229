#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>

namespace db {
class Connection;
}

// The logo of the session's current company (VORTA_FIS.EMPRESA.LOGOTIPO) read as a Windows
// bitmap file, the first without an argument on Global_Library->DBXConnection. No company
// row, a null logo, bytes that are not a BMP file and every failure give a null QImage; this
// function never raises.
QImage LogotipoEmpresa();
QImage LogotipoEmpresa(db::Connection &connection);

namespace session {

// The picture read gives, or a null QImage when it fails: the report then prints without its
// logo, and the cause goes to one warning of the category r101.session.
QImage logoOrNone(const std::function<QImage()> &read);

// Decodes the bytes of a BMP file; anything else (other formats, truncated or random bytes)
// gives a null QImage. The format is forced: the content never chooses another decoder.
QImage imageFromBmpBytes(const QByteArray &bytes);

} // namespace session
