#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

// The embedded SQLite engine that stands in for the Oracle server: schema, server-object
// emulation and the demo-data generator.
//
// Every embedded open (after install()) attaches the file again as VORTA, VORTA_PEC,
// VORTA_PCP and VORTA_FIS and registers these SQL functions on the connection:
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

// Sets db::Connection's embedded initializer; idempotent.
void install();

// Server clock of SYSDATE(). Default (and after an empty function): the local wall clock.
void setServerClock(std::function<QDateTime()> clock);

// The role password setting, the same the session set-up sends (session::rolePassword).
// Never log, print or show it.
QString rolePassword();
// SHA-256 of a role password as lower-case hex (what ROLE_SENHA stores).
QString passwordHash(const QString &password);

struct DemoOptions {
    quint32 seed = 1;
    int days = 0;             // calendar days ending on kDemoLastDay; 0: 30 (Demo), 730 (Year)
    enum Scale { Demo, Year } scale = Demo;
    bool overwrite = false;   // replace an existing file instead of refusing
    // Called after each calendar day (done of total); then once with done == total before
    // the file is compacted. May be empty.
    std::function<void(int done, int total)> progress;
    // Polled while generating (also inside long statements); true ends the work with a
    // db::DbError and no file is left behind. May be empty.
    std::function<bool()> cancelled;
};

// Last calendar day of every demo period (a Friday).
inline constexpr int kDemoLastYear = 2026, kDemoLastMonth = 12, kDemoLastDay = 11;

struct DemoSummary {
    QString path;
    qint64 fileBytes = 0;
    QString firstDay;          // yyyy-MM-dd of the first and last slaughter day
    QString lastDay;
    int companies = 0;
    int lines = 0;             // all production lines
    int activeSlaughterLines = 0;
    int habilitations = 0;
    int controlPoints = 0;
    int slaughterDays = 0;     // distinct days with lots
    qint64 lots = 0;
    qint64 animals = 0;        // slaughter records
    qint64 anomalies = 0;      // anomaly-history rows
    double lotsPerLineDay = 0;
    double headPerLot = 0;
    int maxHeadLineDay = 0;    // largest head count of one line on one day
    QString busiestDay;        // yyyy-MM-dd of that line-day
    qint64 busiestLine = 0;
    int maxLotSequence = 0;
    qint64 lotsWithoutPens = 0;
    double disqualifiedHalvesShare = 0;  // halves whose final habilitation differs from the lot's
    QString toText() const;
};

// Writes a new demo database at path (an existing file only with overwrite). It is built
// in a temporary file beside path and renamed at the end. Deterministic: the same options
// give a byte-identical file. Throws db::DbError.
DemoSummary createDemoDatabase(const QString &path, const DemoOptions &opt);
// Figures of an existing database. Throws db::DbError.
DemoSummary summarize(const QString &path);

// The schema text (schema.sql).
QString schemaSql();
// Runs schema.sql on an open, writable embedded connection and adds the role VORTA_USER
// with the hash of rolePassword(); every other row is the caller's. Throws db::DbError.
void createSchema(db::Connection &c);

// Session state of an open embedded connection (tests and diagnostics).
struct SessionState {
    QString enabledRole;               // empty until SET_ROLE succeeds
    bool nlsSet = false;
    std::optional<double> empresa;     // current company
};
SessionState sessionState(const db::Connection &c);

} // namespace embedded
