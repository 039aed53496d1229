#pragma once

#include <QDateTime>

namespace db {
class Connection;
}

// The database server's current date and time (its own wall clock, no time-zone
// conversion), read with a fresh query on Global_Library->DBXConnection. Errors (a connection
// that cannot be opened, a failed query) reach the caller.
QDateTime DataHoraServidor();
QDateTime DataHoraServidor(db::Connection &connection);

namespace session {

// Global_Library->DBXConnection; throws db::DbError once the global data module is gone.
db::Connection &mainConnection();

// A date-time in the platform's day count: whole days since 30 December 1899, fraction =
// time of day (milliseconds kept).
double toDayCount(const QDateTime &dateTime);

} // namespace session
