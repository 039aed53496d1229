#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

// The embedded SQLite engine that stands in for the Oracle server: schema and server-object
// emulation (the demo-data generator is in embedded/demodata.h).
//
// The server's schemas VORTA, VORTA_PEC, VORTA_PCP and VORTA_FIS all live in the one file:
// after install(), statements may name their tables with or without these schema names
// (withoutSchemaNames). Every embedded open registers these SQL functions on the connection:
//
//   UPPER(x), LOWER(x)         Unicode-aware; numbers are converted to text first
//   like(pattern, text[, esc]) the LIKE operator: case-sensitive, Unicode, % and _
//   NVL(a, b)                  b when a is NULL
//   DECODE(e, s1, r1, ..., [d]) NULL matches NULL; numbers compare by value
//   LPAD(text, n[, pad])       pads on the left to n characters and cuts longer text
//   CONCAT(a, b, ...)          any number of arguments; NULL concatenates as empty text
//                              (the SQLite texts use it where Oracle uses ||)
//   SYSDATE()                  server clock as text "yyyy-MM-dd HH:mm:ss"
//   USER()                     the connection's User_Name, upper-cased
//   SET_ROLE(role, password)   0, or an ORA-01979 / ORA-01924 error
//   SET_NLS_PARAMETERS()       0
//   PKG_VORTA_SET_EMPRESA(c)   0; sets the session's current company (NULL clears it)
//   PKG_VORTA_GET_EMPRESA()    the current company, NULL before any set
//   PERMISSAO_EMPRESA(c)       1 when the connection's user may use company c, else 0
//
// As in Oracle, empty text counts as NULL in these functions: NVL('', b) is b, DECODE
// matches '' with NULL, CONCAT and LPAD give NULL instead of ''. Numbers become text the
// Oracle way (5.0 -> "5", 0.5 -> ".5").
//
// Dates are stored as text "yyyy-MM-dd HH:mm:ss" (db::kEmbeddedDateFormat); a date-only
// value has the time 00:00:00.
//
// Session state (role, NLS flag, current company) belongs to one connection and ends
// with it; two connections never share it. There is no login check for users: any
// User_Name opens the file (the demo user is "DEMO").
namespace embedded {

// Sets db::Connection's embedded initializer and statement text; idempotent.
void install();

// sql with the server's schema names dropped where they qualify a name (VORTA_PEC.LOTE_ABATE,
// "VORTA_PEC".LOTE_ABATE, any case). Literals, comments and a name's later parts
// (X.VORTA.Y) stay as written.
QString withoutSchemaNames(const QString &sql);

// Server clock of SYSDATE(). Default (and after an empty function): the local wall clock.
void setServerClock(std::function<QDateTime()> clock);

// SHA-256 of a role password as lower-case hex (what ROLE_SENHA stores).
QString passwordHash(const QString &password);

// The schema text (schema.sql).
QString schemaSql();
// Runs schema.sql on an open, writable embedded connection and adds the role VORTA_USER
// with the hash of rolePassword (the installation's setting, which the caller reads and
// hands in); every other row is the caller's. Throws db::DbError.
void createSchema(db::Connection &c, const QString &rolePassword);

// Session state of an open embedded connection (tests and diagnostics).
struct SessionState {
    QString enabledRole;               // empty until SET_ROLE succeeds
    bool nlsSet = false;
    std::optional<double> empresa;     // current company
};
SessionState sessionState(const db::Connection &c);

} // namespace embedded
