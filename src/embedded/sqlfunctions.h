#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

struct sqlite3;

// SQL functions that give the embedded engine Oracle's behaviour and emulate the server
// objects of the session (see embeddedengine.h for the list).
namespace embedded::detail {

// Session state of one SQLite connection, shared by the functions registered on it and
// freed with the last of them (when the connection closes).
struct SessionData {
    QString user;                      // User_Name, upper-cased
    QString enabledRole;
    bool nlsSet = false;
    std::optional<double> empresa;
};

// Registers every function on db for the given user. Throws db::DbError.
void registerFunctions(sqlite3 *db, const QString &userName);

// The state registered on db; null when none.
std::shared_ptr<SessionData> sessionFor(sqlite3 *db);

// Current server time (the clock set by embedded::setServerClock).
QDateTime serverNow();

// Oracle's text of a number: 5.0 -> "5", 0.5 -> ".5", -0.25 -> "-.25".
QString oracleNumberText(double v);

// LIKE matching on characters (not bytes), case-sensitive. escape = 0: none.
// Returns false and sets *error for a dangling escape character.
bool likeMatch(const QString &pattern, const QString &text, uint escape, bool *error);

} // namespace embedded::detail
