/*
 * Exercises db::Connection and db::Query over the ODBC route, using an SQLite file reached through
 * an ODBC driver. initTestCase builds the shared SqliteFile holding an abate table. It skips the
 * whole run when the Qt ODBC plugin or the SQLite ODBC driver is missing. Each test then makes a
 * fresh connection through connect(), whose connection string points at that file. The tests check
 * which engine and driver the route reports, the field types and values read back, parameter
 * binding across repeated opens and a new session, and that errors carry the driver's own text.
 */
#include "dbfixture.h"

#include "platform/db/dberror.h"

#include "tests/support/facility.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QtTest>

using namespace Qt::StringLiterals;
using db::DbError;
using db::FieldType;
using db::Query;

// Registered so that FieldType can be a QTest data column and a QCOMPARE operand.
Q_DECLARE_METATYPE(db::FieldType)

// The ODBC route, with SQLite's ODBC driver standing in for Oracle's.
class TestOdbc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void connectionStringRoute();
    void columnTypes_data();
    void columnTypes();
    void binding();
    void errorCarriesDriverMessage();

private:
    // Builds an unopened connection to m_file, so m_file must exist before the first call, as
    // initTestCase ensures.
    std::unique_ptr<db::Connection> connect();

    std::unique_ptr<SqliteFile> m_file;
};

void TestOdbc::initTestCase()
{
    if (!QSqlDatabase::isDriverAvailable(u"QODBC"_s))
        R101_SKIP_MISSING("the Qt ODBC plugin is not installed (libqt6sql6-odbc)");
    m_file = std::make_unique<SqliteFile>(QStringList{
        u"CREATE TABLE abate (lote INTEGER, sigla VARCHAR2(20), data_abate DATE, logo BLOB)"_s,
        u"INSERT INTO abate VALUES (1, 'CN', '2025-12-14 00:00:00', x'424D')"_s,
        u"INSERT INTO abate VALUES (2, 'UE', '2025-12-15 00:00:00', NULL)"_s});
    auto c = connect();
    // Opening once here turns an unregistered ODBC driver into a skip; any other failure is
    // rethrown and fails the set-up.
    try {
        c->open();
    } catch (const DbError &e) {
        if (e.message().contains(u"not installed or not registered"_s))
            R101_SKIP_MISSING("the SQLite ODBC driver \"SQLite3\" is not registered (libsqliteodbc)");
        throw;
    }
}

std::unique_ptr<db::Connection> TestOdbc::connect()
{
    auto c = std::make_unique<db::Connection>(u"odbc"_s);
    // The Database parameter carries a whole ODBC connection string that names the SQLite3 driver
    // and the fixture file's path.
    c->setParam(u"Database"_s, u"odbc:DRIVER={SQLite3};Database=%1"_s.arg(m_file->path));
    c->setParam(u"User_Name"_s, u"scott"_s);
    c->setParam(u"Password"_s, u"ti;ger"_s);   // braced, so the ';' adds no attribute
    return c;
}

void TestOdbc::connectionStringRoute()
{
    auto c = connect();
    int setUps = 0;
    // The connection is never opened explicitly, so q.open() must open it and run the hook exactly
    // once.
    c->afterConnect = [&](db::Connection &) { ++setUps; };
    Query q(*c);
    q.setSql(u"SELECT count(*) AS N FROM abate"_s);
    q.open();
    QCOMPARE(setUps, 1);
    // Although QODBC carries it, the route reports the Oracle engine.
    QCOMPARE(c->engine(), db::Engine::Oracle);
    QCOMPARE(c->database().driverName(), u"QODBC"_s);
    QCOMPARE(q[u"N"_s].asInteger(), 2);
}

void TestOdbc::columnTypes_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("value");
    // Through SQLite's ODBC driver the INTEGER column arrives as a double, so lote 1 reads as 1.0
    // with FieldType::Double.
    QTest::newRow("integer is a plain number") << "LOTE" << FieldType::Double << QVariant(1.0);
    QTest::newRow("text") << "SIGLA" << FieldType::String << QVariant(u"CN"_s);
    QTest::newRow("date") << "DATA_ABATE" << FieldType::DateTimeStamp
                          << QVariant(QDateTime(QDate(2025, 12, 14), QTime(0, 0)));
    QTest::newRow("blob") << "LOGO" << FieldType::Blob << QVariant(QByteArray("BM"));
}

void TestOdbc::columnTypes()
{
    QFETCH(QString, column);
    QFETCH(FieldType, type);
    QFETCH(QVariant, value);
    auto c = connect();
    Query q(*c);
    q.setSql(u"SELECT lote, sigla, data_abate, logo FROM abate ORDER BY lote"_s);
    q.open();
    // Columns are looked up by the upper-case names in the data rows, while the table was created
    // in lower case.
    QCOMPARE(q[column].dataType(), type);
    QCOMPARE(q[column].value(), value);
}

// One statement run again and again with other values, also on a new session.
void TestOdbc::binding()
{
    auto c = connect();
    Query q(*c);
    // :Lote, :lote and :LOTE are one parameter filled by a single bindFloat. For example, lote 2
    // gives TWICE 2 + 2 = 4.0 and selects the UE row.
    q.setSql(u"SELECT :Lote + :lote AS TWICE, sigla FROM abate WHERE lote = :LOTE AND sigla <> :S"_s);
    struct Run {
        double lote;
        QVariant s;
        bool reconnect;
        int rows;
        double twice;
        QString sigla;
    };
    const QList<Run> runs = {
        {2, u"x"_s, false, 1, 4.0, u"UE"_s},
        {2, QVariant(), false, 0, 0, {}},   // NULL never compares equal: no row
        {1, u"x"_s, false, 1, 2.0, u"CN"_s},
        {1, u"x"_s, true, 1, 2.0, u"CN"_s},
    };
    for (const Run &r : runs) {
        // Closing between runs makes the next open start a new session, and the same query must
        // still give the same result.
        if (r.reconnect)
            c->close();
        q.bindFloat(u"lote"_s, r.lote);
        q.bindValue(u"s"_s, r.s);
        q.open();
        QCOMPARE(q.recordCount(), r.rows);
        if (r.rows == 0)
            continue;
        QCOMPARE(q[u"TWICE"_s].asFloat(), r.twice);
        QCOMPARE(q[u"SIGLA"_s].asString(), r.sigla);
    }
}

void TestOdbc::errorCarriesDriverMessage()
{
    auto c = connect();
    Query q(*c);
    q.setSql(u"SELECT * FROM nope"_s);
    try {
        // Opening a missing table must throw a DbError whose message holds SQLite's text, passed
        // through ODBC.
        q.open();
        QFAIL("no error");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(u"no such table: nope"_s), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestOdbc)
#include "tst_db_odbc.moc"
