#pragma once

#include <QDateTime>
#include <QImage>

#include <functional>

namespace db {
class Connection;
}

// The database server's current date and time (its own wall clock, no time-zone
// conversion), read with a fresh query on Global_Library->DBXConnection. Errors (a connection
// that cannot be opened, a failed query) reach the caller.
QDateTime DataHoraServidor();
QDateTime DataHoraServidor(db::Connection &connection);

// The logo of the session's current company (VORTA_FIS.EMPRESA.LOGOTIPO) read as a Windows
// bitmap file. No company row, a null logo, bytes that are not a BMP file and every failure
// give a null QImage; this function never raises.
QImage LogotipoEmpresa();
QImage LogotipoEmpresa(db::Connection &connection);

namespace session {

// The picture read gives, or a null QImage when it fails: the report then prints without its
// logo, and the cause goes to one warning of the category r101.session.
QImage logoOrNone(const std::function<QImage()> &read);

// A date-time in the platform's day count: whole days since 30 December 1899, fraction =
// time of day (milliseconds kept).
double toDayCount(const QDateTime &dateTime);

// Decodes the bytes of a BMP file; anything else (other formats, truncated or random bytes)
// gives a null QImage. The format is forced: the content never chooses another decoder.
QImage imageFromBmpBytes(const QByteArray &bytes);

} // namespace session
