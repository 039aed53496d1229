#pragma once

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include "facility.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The data layer's suites run once per driver, as Qt's own SQL tests do with their table of
// engines: a suite's initTestCase_data() calls addDriverRows(), so that every test function runs
// on each driver, and its init() calls useDriver(). The drivers:
//   QSQLITE  the embedded engine on a SQLite file;
//   QODBC    the ODBC route, with SQLite's ODBC driver "SQLite3" (libsqliteodbc) standing in
//            for Oracle's, on the same kind of file;
//   QOCI     an Oracle server, only when R101_TEST_ORACLE names one (a connect identifier; the
//            user from R101_TEST_ORACLE_USER, the password from R101_PASSWORD). The fixture's
//            tables are created in that user's schema and dropped afterwards.
namespace dbtest {

inline const QString kSqlite = QStringLiteral("QSQLITE");
inline const QString kOdbc = QStringLiteral("QODBC");
inline const QString kOci = QStringLiteral("QOCI");

inline QString &currentDriverRef()
{
    static QString driver = kSqlite;
    return driver;
}

// The driver the running test function uses (QSQLITE in a suite without driver rows).
inline QString driver()
{
    return currentDriverRef();
}

// Statements of the fixtures and of most tests are SQLite's own text (type names, literals,
// functions, SELECT without FROM): they run on both SQLite routes, not on Oracle.
inline bool sqliteText()
{
    return driver() != kOci;
}

inline void addDriverRows()
{
    QTest::addColumn<QString>("driver");
    QTest::newRow("QSQLITE") << kSqlite;
    QTest::newRow("QODBC") << kOdbc;
    if (!qEnvironmentVariableIsEmpty("R101_TEST_ORACLE"))
        QTest::newRow("QOCI") << kOci;
}

// Why `driver` cannot be used on this machine; empty when it can. Asked once per driver.
inline QString missingDriver(const QString &driver)
{
    static QHash<QString, QString> known;
    const auto it = known.constFind(driver);
    if (it != known.cend())
        return *it;
    QString why;
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        why = driver == kOdbc ? QStringLiteral("the Qt ODBC plugin is not installed (libqt6sql6-odbc)")
                              : QStringLiteral("the Qt %1 plugin is not installed").arg(driver);
    } else if (driver == kOdbc) {
        const QString name = QStringLiteral("dbtest-odbc-probe");
        {
            QSqlDatabase probe = QSqlDatabase::addDatabase(kOdbc, name);
            probe.setDatabaseName(QStringLiteral("DRIVER={SQLite3};Database=:memory:"));
            if (!probe.open())
                why = QStringLiteral("the SQLite ODBC driver \"SQLite3\" is not registered (libsqliteodbc): ")
                      + probe.lastError().text();
            probe.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    known.insert(driver, why);
    return why;
}

// For init(): takes the driver of the running row; the reason it cannot be used, if any.
inline QString useDriver()
{
    QFETCH_GLOBAL(QString, driver);
    currentDriverRef() = driver;
    return missingDriver(driver);
}

} // namespace dbtest

// In init() of a suite with driver rows: a driver missing on the machine skips its row, or
// fails it under R101_REQUIRE_FACILITIES=1.
#define DBTEST_USE_DRIVER()                                                       \
    do {                                                                          \
        const QString dbtestMissing = dbtest::useDriver();                        \
        if (!dbtestMissing.isEmpty())                                             \
            R101_SKIP_MISSING(qPrintable(dbtestMissing));                         \
    } while (false)

// At the top of a test whose statements are SQLite's text.
#define DBTEST_SQLITE_TEXT()                                                      \
    do {                                                                          \
        if (!dbtest::sqliteText())                                                \
            QSKIP("the statements are SQLite's text");                            \
    } while (false)

// A database for one test, filled with plain SQL through a writable connection: a SQLite file
// in a temporary folder, reached through the current driver, or the Oracle schema of QOCI.
struct TestDatabase {
    QTemporaryDir dir;
    QString path;
    QString driver = dbtest::driver();
    QStringList tables;   // created on Oracle, dropped again

    explicit TestDatabase(const QStringList &statements, const QString &fileName = QStringLiteral("t.db"))
    {
        path = dir.filePath(fileName);
        db::Connection c(QStringLiteral("fixture"));
        if (driver == dbtest::kOci) {
            setOracleParams(c);
        } else {
            c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
            c.setCreateIfMissing(true);
        }
        c.setReadOnly(false);
        c.open();
        static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        for (const QString &s : statements) {
            db::Query q(c);
            q.setSql(s);
            q.execute();
            if (const auto m = create.match(s); m.hasMatch())
                tables << m.captured(1);
        }
    }

    ~TestDatabase()
    {
        if (driver != dbtest::kOci || tables.isEmpty())
            return;
        db::Connection c(QStringLiteral("fixture"));
        setOracleParams(c);
        c.setReadOnly(false);
        for (const QString &t : tables) {
            try {
                db::Query q(c);
                q.setSql(QStringLiteral("DROP TABLE ") + t + QStringLiteral(" PURGE"));
                q.execute();
            } catch (const db::DbError &e) {
                qWarning("could not drop the test table %s: %s", qPrintable(t), qPrintable(e.message()));
            }
        }
    }

    // A connection on the database as the module opens it (read-only on the embedded engine).
    std::unique_ptr<db::Connection> connect(const QString &name = QStringLiteral("test")) const
    {
        auto c = std::make_unique<db::Connection>(name);
        if (driver == dbtest::kOdbc)
            c->setParam(QStringLiteral("Database"), QStringLiteral("odbc:DRIVER={SQLite3};Database=") + path);
        else if (driver == dbtest::kOci)
            setOracleParams(*c);
        else
            c->setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
        return c;
    }

private:
    static void setOracleParams(db::Connection &c)
    {
        c.setParam(QStringLiteral("Database"), qEnvironmentVariable("R101_TEST_ORACLE"));
        c.setParam(QStringLiteral("User_Name"), qEnvironmentVariable("R101_TEST_ORACLE_USER"));
        c.setParam(QStringLiteral("Password"), qEnvironmentVariable("R101_PASSWORD"));
    }
};
