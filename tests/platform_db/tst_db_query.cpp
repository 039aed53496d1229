/*
 * Tests db::Query on every driver row from dbtest::addDriverRows, with TestDatabase giving each
 * test its own database. Some helpers reach into SQLite itself: onlyStatement and runsOfStatement
 * read the embedded connection's sole prepared statement and its run count. referenceDate and
 * referenceCanonical give Qt's general date parsing, which the fast date reader is compared
 * against, and TimeZoneScope swaps TZ for the length of one test. The tests cover type mapping
 * from declared and expression columns, date texts across time zones, server field mapping,
 * parameter naming and binding, error messages, statement counting, and when a kept statement is
 * prepared again.
 */
#include "dbfixture.h"

#include "platform/db/dberror.h"
#include "platform/db/typemapping.h"

#include <QSqlDriver>
#include <QRegularExpression>
#include <QSqlField>
#include <QtTest>

#include <sqlite3.h>

#include <functional>

#include <time.h>

using namespace Qt::StringLiterals;
using db::DbError;
using db::FieldType;
using db::Query;

// Registered so that FieldType can be a QTest data column and a QCOMPARE operand.
Q_DECLARE_METATYPE(db::FieldType)

namespace {

// The one statement prepared on the connection's embedded handle (null when none), and how
// many times it has run since it was prepared.
sqlite3_stmt *onlyStatement(db::Connection &c)
{
    // The driver handle is a QVariant wrapping a sqlite3 pointer. This cast holds only for the
    // embedded driver, so callers use it only when the engine is Embedded.
    const QVariant h = c.database().driver()->handle();
    sqlite3 *handle = *static_cast<sqlite3 *const *>(h.constData());
    // Passing null gives the first prepared statement on the handle; a second one only draws a
    // warning, and the first is still returned.
    sqlite3_stmt *stmt = sqlite3_next_stmt(handle, nullptr);
    if (stmt && sqlite3_next_stmt(handle, stmt))
        qWarning("more than one statement is prepared");
    return stmt;
}

int runsOfStatement(db::Connection &c)
{
    sqlite3_stmt *stmt = onlyStatement(c);
    // A reset flag of 0 reads the run counter without clearing it; -1 means no statement is
    // prepared.
    return stmt ? sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_RUN, 0) : -1;
}

QList<int> column(Query &q, const QString &name)
{
    QList<int> out;
    // Walks the whole result from its first row and leaves the query at eof.
    for (q.first(); !q.eof(); q.next())
        out << q.fieldByName(name).asInteger();
    return out;
}

// Date texts as read with Qt's general date parser, format after format: what the date
// columns of the embedded engine are checked against.
QDateTime referenceDate(const QString &text)
{
    // Surrounding blanks are dropped first, so a padded text parses like the bare one.
    const QString t = text.trimmed();
    // Formats are tried in this order and the first valid result wins; a text that none accepts
    // gives an invalid QDateTime.
    for (const char *f : { db::kEmbeddedDateFormat, "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                           "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd" }) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

bool referenceCanonical(const QString &text)
{
    // Canonical needs the exact shape of four, two and two digits, a space, then three pairs of
    // digits, and a date the reference parser accepts. A well-shaped month 13 is therefore not
    // canonical.
    static const QRegularExpression re(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"_s);
    // The pattern's end also matches before a final line break, which is no canonical text.
    return re.match(text).hasMatch() && !text.endsWith(u'\n') && referenceDate(text).isValid();
}

// Sets the process's time zone for local-time conversions; restores it when destroyed.
class TimeZoneScope {
public:
    // Records whether TZ was set, and its old value, before changing it, so the destructor can
    // tell an unset TZ from an empty one.
    explicit TimeZoneScope(const QByteArray &tz) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        if (tz.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", tz);
        // tzset makes the C library reread TZ; without it, local-time conversions would keep the
        // old zone.
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

using Change = std::function<void(db::Connection &, Query &)>;
// Lets a lambda that changes the connection or the query serve as a QTest data column for
// statementPreparedAnew.
Q_DECLARE_METATYPE(Change)

class TestQuery : public QObject {
    Q_OBJECT
private slots:
    // Global data rows make QTest run every test once per driver row.
    void initTestCase_data() { dbtest::addDriverRows(); }
    void init() { DBTEST_USE_DRIVER(); }
    void declaredTypes_data();
    void declaredTypes();
    void expressionColumns_data();
    void expressionColumns();
    void expressionNumberHoldsHalves();
    void dateTextsAsTheGeneralParser_data();
    void dateTextsAsTheGeneralParser();
    void serverFieldMapping_data();
    void serverFieldMapping();
    void paramNames_data();
    void paramNames();
    void repeatedParameterTakesOneValue();
    void boundValueForms_data();
    void boundValueForms();
    void dateParameterMatchesStoredDate();
    void errorsCarryDatabaseMessage_data();
    void errorsCarryDatabaseMessage();
    void executedCountCountsStatements();
    void keptStatementRebindsEachOpen();
    void keptStatementRebindsEachExecute();
    void statementPreparedAnew_data();
    void statementPreparedAnew();
    void connectionClosedBeforeQueryGoes();
};

void TestQuery::declaredTypes_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("scale");
    // What arrives through QODBC with SQLite's ODBC driver, which reports NUMBER(p,s) as text
    // and DATE as a date without its time (Oracle's driver reports DECIMAL and TIMESTAMP), and
    // no precision or scale.
    QTest::addColumn<FieldType>("odbcType");
    QTest::addColumn<QVariant>("odbcValue");
    const QDateTime morning(QDate(2025, 12, 14), QTime(6, 30));
    const QDateTime midnight(QDate(2025, 12, 14), QTime(0, 0));
    // On the native route precision sets the integer width. Up to 2 digits gives SByte, 3 to 4
    // gives Int16, 5 to 8 gives Int32, and 9 or more, or any nonzero scale, gives Double.
    QTest::newRow("NUMBER(10,2) decimal") << "NUMBER(10,2)" << "12.5" << FieldType::Double << QVariant(12.5) << 10 << 2
        << FieldType::String << QVariant(u"12.5"_s);
    QTest::newRow("NUMBER(38,38) decimal") << "NUMBER(38,38)" << "0.5" << FieldType::Double << QVariant(0.5) << 38 << 38
        << FieldType::String << QVariant(u"0.5"_s);
    QTest::newRow("NUMBER(1) sbyte") << "NUMBER(1)" << "7" << FieldType::SByte << QVariant(7) << 1 << 0
        << FieldType::String << QVariant(u"7"_s);
    QTest::newRow("NUMBER(2,0) sbyte") << "NUMBER(2,0)" << "-99" << FieldType::SByte << QVariant(-99) << 2 << 0
        << FieldType::String << QVariant(u"-99"_s);
    QTest::newRow("NUMBER(3) int16") << "NUMBER(3)" << "999" << FieldType::Int16 << QVariant(999) << 3 << 0
        << FieldType::String << QVariant(u"999"_s);
    QTest::newRow("NUMBER(4,0) int16") << "NUMBER(4,0)" << "-9999" << FieldType::Int16 << QVariant(-9999) << 4 << 0
        << FieldType::String << QVariant(u"-9999"_s);
    QTest::newRow("NUMBER(5) int32") << "NUMBER(5)" << "12345" << FieldType::Int32 << QVariant(12345) << 5 << 0
        << FieldType::String << QVariant(u"12345"_s);
    QTest::newRow("NUMBER(8) int32") << "NUMBER(8)" << "99999999" << FieldType::Int32 << QVariant(99999999) << 8 << 0
        << FieldType::String << QVariant(u"99999999"_s);
    QTest::newRow("NUMBER(9) double") << "NUMBER(9)" << "123456789" << FieldType::Double << QVariant(123456789.0) << 9 << 0
        << FieldType::String << QVariant(u"123456789"_s);
    QTest::newRow("NUMBER(18,0) double") << "NUMBER(18,0)" << "5" << FieldType::Double << QVariant(5.0) << 18 << 0
        << FieldType::String << QVariant(u"5"_s);
    // A bare NUMBER carries precision 0 and scale -1 and maps to Double.
    QTest::newRow("NUMBER no precision") << "NUMBER" << "7.25" << FieldType::Double << QVariant(7.25) << 0 << -1
        << FieldType::String << QVariant(u"7.25"_s);
    QTest::newRow("NUMBER(38,0) double") << "NUMBER(38,0)" << "3" << FieldType::Double << QVariant(3.0) << 38 << 0
        << FieldType::String << QVariant(u"3"_s);
    // INTEGER is Int64 natively but Double through ODBC.
    QTest::newRow("INTEGER int64") << "INTEGER" << "5" << FieldType::Int64 << QVariant(qint64(5)) << 0 << -1
        << FieldType::Double << QVariant(5.0);
    QTest::newRow("REAL double") << "REAL" << "1.5" << FieldType::Double << QVariant(1.5) << 0 << -1
        << FieldType::Double << QVariant(1.5);
    QTest::newRow("DATE with time") << "DATE" << "'2025-12-14 06:30:00'" << FieldType::DateTimeStamp << QVariant(morning) << 0 << 0
        << FieldType::DateTimeStamp << QVariant(midnight);
    QTest::newRow("DATE midnight") << "DATE" << "'2025-12-14 00:00:00'" << FieldType::DateTimeStamp << QVariant(midnight) << 0 << 0
        << FieldType::DateTimeStamp << QVariant(midnight);
    QTest::newRow("TIMESTAMP") << "TIMESTAMP" << "'2025-12-14 06:30:00'" << FieldType::DateTimeStamp << QVariant(morning) << 0 << 0
        << FieldType::DateTimeStamp << QVariant(morning);
    QTest::newRow("VARCHAR2(40)") << "VARCHAR2(40)" << "'Não Apreendidas'" << FieldType::String << QVariant(u"Não Apreendidas"_s) << 0 << -1
        << FieldType::String << QVariant(u"Não Apreendidas"_s);
    QTest::newRow("CHAR(1)") << "CHAR(1)" << "'M'" << FieldType::String << QVariant(u"M"_s) << 0 << -1
        << FieldType::String << QVariant(u"M"_s);
    // The literal holds three bytes, the last one zero; the length argument keeps that zero, which
    // a C-string constructor would drop.
    QTest::newRow("BLOB") << "BLOB" << "x'424D00'" << FieldType::Blob << QVariant(QByteArray("BM\0", 3)) << 0 << -1
        << FieldType::Blob << QVariant(QByteArray("BM\0", 3));
    // A NULL keeps the column's declared type and gives an invalid QVariant.
    QTest::newRow("null in NUMBER(4)") << "NUMBER(4)" << "NULL" << FieldType::Int16 << QVariant() << 4 << 0
        << FieldType::String << QVariant();
    QTest::newRow("null DATE") << "DATE" << "NULL" << FieldType::DateTimeStamp << QVariant() << 0 << 0
        << FieldType::DateTimeStamp << QVariant();
}

void TestQuery::declaredTypes()
{
    QFETCH(QString, declared);
    QFETCH(QString, literal);
    QFETCH(FieldType, type);
    QFETCH(QVariant, value);
    QFETCH(int, precision);
    QFETCH(int, scale);
    QFETCH(FieldType, odbcType);
    QFETCH(QVariant, odbcValue);
    DBTEST_SQLITE_TEXT();
    // The declared type and the literal are pasted into the SQL, so each row builds its own
    // one-column table.
    TestDatabase f({u"CREATE TABLE t (c %1)"_s.arg(declared), u"INSERT INTO t VALUES (%1)"_s.arg(literal)});
    auto c = f.connect();
    Query q(*c);
    q.setSql(u"SELECT c FROM t"_s);
    q.open();
    QCOMPARE(q.recordCount(), 1);
    const db::Field fld = q.fieldByName(u"C"_s);
    // On the ODBC route the check stops after type and value.
    if (dbtest::driver() == dbtest::kOdbc) {
        QCOMPARE(fld.dataType(), odbcType);
        QCOMPARE(fld.value(), odbcValue);
        return;
    }
    QCOMPARE(fld.dataType(), type);
    QCOMPARE(fld.value(), value);
    QCOMPARE(fld.def().precision, precision);
    if (type != FieldType::DateTimeStamp)
        QCOMPARE(fld.def().scale, scale);
}

void TestQuery::expressionColumns_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("value");
    // Through QODBC with SQLite's ODBC driver a date that is no column's arrives as its text.
    QTest::addColumn<FieldType>("odbcType");
    QTest::addColumn<QVariant>("odbcValue");
    // An expression column has no declared type, so its FieldType comes from its value: numbers,
    // even the integer 0 or a count, read as Double.
    QTest::newRow("integer constant") << "0" << FieldType::Double << QVariant(0.0) << FieldType::Double << QVariant(0.0);
    QTest::newRow("real constant") << "0.5" << FieldType::Double << QVariant(0.5) << FieldType::Double << QVariant(0.5);
    QTest::newRow("count") << "(SELECT count(*) FROM t)" << FieldType::Double << QVariant(2.0)
                           << FieldType::Double << QVariant(2.0);
    QTest::newRow("text") << "'abc'" << FieldType::String << QVariant(u"abc"_s) << FieldType::String << QVariant(u"abc"_s);
    QTest::newRow("bound date") << ":D" << FieldType::DateTimeStamp
                                << QVariant(QDateTime(QDate(2025, 12, 14), QTime(0, 0)))
                                << FieldType::String << QVariant(u"2025-12-14 00:00:00.000"_s);
    QTest::newRow("date function of column") << "max(d)" << FieldType::DateTimeStamp
                                             << QVariant(QDateTime(QDate(2025, 12, 14), QTime(6, 30)))
                                             << FieldType::String << QVariant(u"2025-12-14 06:30:00"_s);
    // Text shaped like a date but with month 13 and day 45 stays String, because the date reader
    // rejects it.
    QTest::newRow("text like a date but not one") << "'2025-13-45 00:00:00'" << FieldType::String
                                                  << QVariant(u"2025-13-45 00:00:00"_s)
                                                  << FieldType::String << QVariant(u"2025-13-45 00:00:00"_s);
    // A NULL expression falls back to String with an invalid value.
    QTest::newRow("null") << "NULL" << FieldType::String << QVariant() << FieldType::String << QVariant();
}

void TestQuery::expressionColumns()
{
    QFETCH(QString, expression);
    QFETCH(FieldType, type);
    QFETCH(QVariant, value);
    QFETCH(FieldType, odbcType);
    QFETCH(QVariant, odbcValue);
    DBTEST_SQLITE_TEXT();
    TestDatabase f({u"CREATE TABLE t (d DATE)"_s, u"INSERT INTO t VALUES ('2025-12-14 06:30:00')"_s,
                  u"INSERT INTO t VALUES ('2025-12-13 08:00:00')"_s});
    auto c = f.connect();
    Query q(*c);
    // LIMIT 1 gives one row for the constants, while max(d) aggregates both rows and yields the
    // later 06:30 value.
    q.setSql(u"SELECT %1 AS X FROM t LIMIT 1"_s.arg(expression));
    // Bound on every row, even where the expression has no :D; only the bound-date row uses it.
    q.bindDate(u"D"_s, QDate(2025, 12, 14));
    q.open();
    const bool odbc = dbtest::driver() == dbtest::kOdbc;
    // The lower-case lookup must still find the column aliased X.
    QCOMPARE(q.fieldByName(u"x"_s).dataType(), odbc ? odbcType : type);
    QCOMPARE(q.fieldByName(u"x"_s).value(), odbc ? odbcValue : value);
}

// The lot rows carry "0 AS COLUNA1" and receive counts in halves.
void TestQuery::expressionNumberHoldsHalves()
{
    DBTEST_SQLITE_TEXT();
    TestDatabase f({});
    auto c = f.connect();
    Query q(*c);
    q.setSql(u"SELECT 0 AS COLUNA1"_s);
    q.open();
    // The column came from the integer constant 0, yet after edit and post it must hold 2.5,
    // because expression numbers map to Double.
    q.edit();
    q.fieldByName(u"COLUNA1"_s).setAsFloat(2.5);
    q.post();
    QCOMPARE(q.fieldByName(u"COLUNA1"_s).asFloat(), 2.5);
}

void TestQuery::dateTextsAsTheGeneralParser_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QString>("text");
    // Valid texts and impossible values: a leap day in a non-leap year, month 13, hour 24, minute
    // 60. Also other shapes (T separator, milliseconds, no seconds, date only), padding, a
    // trailing newline, non-ASCII digits, a null string, and local-time gaps and overlaps.
    const QStringList texts{
        u"2025-07-14 00:00:00"_s, u"2024-02-29 23:59:59"_s, u"2025-02-29 00:00:00"_s,
        u"2025-13-01 00:00:00"_s, u"2025-07-14 24:00:00"_s, u"2025-07-14 12:60:00"_s,
        u" 2025-07-14 00:00:00 "_s, u"2025-07-14 00:00:00\n"_s, u"2025-07-14T08:30:00"_s,
        u"2025-07-14 08:30:00.250"_s, u"2025-07-14 08:30"_s, u"2025-07-14"_s,
        u"2025-7-14 00:00:00"_s, u"0000-01-01 00:00:00"_s, u"2025-07-14 00:00:0x"_s,
        u"\u0662\u0660\u0662\u0665-07-14 00:00:00"_s, QString(), u"01"_s,
        // The day local time begins at 01:00 (São Paulo, 2018).
        u"2018-11-04 00:00:00"_s, u"2018-11-04 00:30:00"_s, u"2018-11-04 01:00:00"_s,
        // The hour local time passes twice (São Paulo, 2019; Berlin, 2025).
        u"2019-02-16 23:30:00"_s, u"2025-10-26 02:30:00"_s, u"2025-03-30 02:30:00"_s,
    };
    // Each text runs with TZ unset, UTC and two zones with daylight saving, giving four rows per
    // text.
    for (const QByteArray &tz : { QByteArray(), QByteArray("UTC"), QByteArray("America/Sao_Paulo"),
                                  QByteArray("Europe/Berlin") }) {
        for (const QString &t : texts)
            QTest::addRow("%s %s", tz.isEmpty() ? "unset" : tz.constData(), qPrintable(t)) << tz << t;
    }
}

// The canonical form is read without the general parser, and a column's repeated text once:
// every text must read as the general parser reads it, in every time zone.
void TestQuery::dateTextsAsTheGeneralParser()
{
    QFETCH(QByteArray, tz);
    QFETCH(QString, text);
    // The zone is set before either parser runs, since both build local-time values.
    const TimeZoneScope zone(tz);
    const QDateTime expected = referenceDate(text);
    const QDateTime actual = db::fromEmbeddedDateText(text);
    // Validity, value, time spec and ISO text are compared separately. This catches results that
    // are equal as instants but differ in spec or in the wall-clock time of a gap hour.
    QCOMPARE(actual.isValid(), expected.isValid());
    QCOMPARE(actual, expected);
    QCOMPARE(actual.timeSpec(), expected.timeSpec());
    QCOMPARE(actual.toString(Qt::ISODateWithMs), expected.toString(Qt::ISODateWithMs));
    const bool canonical = referenceCanonical(text);
    QCOMPARE(db::isCanonicalDateText(text), canonical);

    // A column repeating the text between others.
    db::DateTextReader reader;
    const QString other = u"2025-07-15 00:00:00"_s;
    for (const QString &value : { text, text, other, text, other, other, text }) {
        const QVariant raw(value);
        const QVariant read = reader(raw);
        const QVariant reference = db::convertToFieldType(raw, FieldType::DateTimeStamp);
        QCOMPARE(read.isValid(), reference.isValid());
        QCOMPARE(read.toDateTime(), reference.toDateTime());
        QCOMPARE(reader.isCanonical(value), referenceCanonical(value));
    }
}

void TestQuery::serverFieldMapping_data()
{
    QTest::addColumn<bool>("odbc");
    QTest::addColumn<int>("metaType");
    QTest::addColumn<int>("sqlType");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("precision");
    QTest::addColumn<FieldType>("type");
    const int dbl = QMetaType::Double;
    // Each row builds a QSqlField as a driver would report it. On the OCI rows the length plays
    // the digit count, so NUMBER(4) with length 4 and precision 0 maps to Int16.
    QTest::newRow("oci NUMBER(10,2)") << false << dbl << 2 << 10 << 2 << FieldType::Double;
    QTest::newRow("oci NUMBER(2)") << false << dbl << 2 << 2 << 0 << FieldType::SByte;
    QTest::newRow("oci NUMBER(4)") << false << dbl << 2 << 4 << 0 << FieldType::Int16;
    QTest::newRow("oci NUMBER(8)") << false << dbl << 2 << 8 << 0 << FieldType::Int32;
    QTest::newRow("oci NUMBER(9)") << false << dbl << 2 << 9 << 0 << FieldType::Double;
    // A negative precision with zero length gives no integer width and stays Double.
    QTest::newRow("oci NUMBER float") << false << dbl << 2 << 0 << -127 << FieldType::Double;
    QTest::newRow("oci DATE") << false << int(QMetaType::QDateTime) << 12 << 7 << 0 << FieldType::DateTimeStamp;
    QTest::newRow("oci VARCHAR2") << false << int(QMetaType::QString) << 1 << 40 << 0 << FieldType::String;
    QTest::newRow("oci BLOB") << false << int(QMetaType::QByteArray) << 113 << 4000 << 0 << FieldType::Blob;
    // On ODBC a scale of -1 still counts as integral, so length 4 maps to Int16 just as OCI
    // NUMBER(4) does.
    QTest::newRow("odbc DECIMAL(4,0) scale -1") << true << dbl << 3 << 4 << -1 << FieldType::Int16;
    QTest::newRow("odbc NUMERIC(2,0)") << true << dbl << 2 << 2 << 0 << FieldType::SByte;
    QTest::newRow("odbc DECIMAL(10,3)") << true << dbl << 3 << 10 << 3 << FieldType::Double;
    // On ODBC, length alone picks no width: the REAL row with length 7 and the INTEGER row with
    // length 10 and an Int meta type both map to Double.
    QTest::newRow("odbc REAL is no BCD") << true << dbl << 7 << 7 << -1 << FieldType::Double;
    QTest::newRow("odbc INTEGER") << true << int(QMetaType::Int) << 4 << 10 << -1 << FieldType::Double;
    QTest::newRow("odbc TIMESTAMP") << true << int(QMetaType::QDateTime) << 93 << 19 << -1 << FieldType::DateTimeStamp;
}

void TestQuery::serverFieldMapping()
{
    QFETCH(bool, odbc);
    QFETCH(int, metaType);
    QFETCH(int, sqlType);
    QFETCH(int, length);
    QFETCH(int, precision);
    QFETCH(FieldType, type);
    QSqlField f(u"C"_s, QMetaType(metaType));
    f.setSqlType(sqlType);
    f.setLength(length);
    f.setPrecision(precision);
    QCOMPARE(db::mapFieldType(db::sourceFromServerField(f, odbc)), type);
}

void TestQuery::paramNames_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    // Names come back upper-cased and once each, in order of first use, so :B, :a, :b gives B, A.
    QTest::newRow("once each, first use order") << "SELECT :B, :a FROM t WHERE x = :b" << QStringList{u"B"_s, u"A"_s};
    QTest::newRow("underscores and digits") << "WHERE d = :DATA_ABATE AND l = :ID_LINHA_PRODUCAO2"
                                            << QStringList{u"DATA_ABATE"_s, u"ID_LINHA_PRODUCAO2"_s};
    // Colons inside single-quoted literals (doubled quotes included) and inside double-quoted
    // identifiers are not parameters.
    QTest::newRow("string literal skipped") << "SELECT 'at 10:30 :X' FROM t WHERE a = :Y"
                                            << QStringList{u"Y"_s};
    QTest::newRow("doubled quote inside literal") << "SELECT 'it''s :X' , :Z FROM t"
                                                  << QStringList{u"Z"_s};
    QTest::newRow("quoted identifier skipped") << "SELECT \"A:B\" FROM t" << QStringList{};
    // A colon starts a parameter only when a name follows at once and the colon is not doubled, so
    // a::text and ': x' give none.
    QTest::newRow("double colon is no parameter") << "SELECT a::text FROM t" << QStringList{};
    QTest::newRow("colon then blank") << "SELECT : x FROM t" << QStringList{};
    QTest::newRow("pl/sql block") << "BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"
                                  << QStringList{u"EMPRESA"_s};
}

void TestQuery::paramNames()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    TestDatabase f({});
    auto c = f.connect();
    Query q(*c);
    q.setSql(sql);
    // Only setSql is called before reading the names, with no open.
    QCOMPARE(q.paramNames(), names);
}

void TestQuery::repeatedParameterTakesOneValue()
{
    DBTEST_SQLITE_TEXT();
    TestDatabase f({u"CREATE TABLE t (a NUMBER(4), b VARCHAR2(10))"_s,
                  u"INSERT INTO t VALUES (1, 'x:y')"_s, u"INSERT INTO t VALUES (2, 'z')"_s});
    auto c = f.connect();
    Query q(*c);
    // The two lines appended through sql() form one statement.
    q.sql() << u"SELECT a, b, :Num + :num AS twice, ':num' AS lit"_s
            << u"  FROM t WHERE a = :NUM OR b = :s"_s;
    // One bind under num fills :Num, :num and :NUM, while ':num' inside quotes stays literal text.
    q.bindFloat(u"num"_s, 1);
    // A leading colon in the bind name is accepted: ':S' binds :s.
    q.bindString(u":S"_s, u"z"_s);
    q.open();
    // a = 1 matches row 1 and b = 'z' matches row 2, so both rows come back, with TWICE = 1 + 1 =
    // 2.
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.fieldByName(u"TWICE"_s).asFloat(), 2.0);
    QCOMPARE(q.fieldByName(u"LIT"_s).asString(), u":num"_s);
    q.next();
    QCOMPARE(q.fieldByName(u"B"_s).asString(), u"z"_s);

    // A parameter left unbound is NULL.
    q.clearBindings();
    // After clearBindings, b = :s compares with NULL and matches nothing, so only a = 2 selects
    // row 2.
    q.bindFloat(u"NUM"_s, 2);
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName(u"A"_s).asInteger(), 2);
}

void TestQuery::boundValueForms_data()
{
    QTest::addColumn<QVariant>("bound");
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<QString>("storedText");
    // Through QODBC a date goes as an ODBC timestamp, which SQLite's ODBC driver stores as text
    // with milliseconds; the embedded engine's reading of a byte-order mark is its own.
    QTest::addColumn<QString>("odbcText");
    // Floats, ints and bools all go as floats, so typeof gives real and the text reads 7.0 or 1.0.
    QTest::newRow("float") << QVariant(12.0) << "real" << "12.0" << "12.0";
    QTest::newRow("int goes as float") << QVariant(7) << "real" << "7.0" << "7.0";
    QTest::newRow("bool goes as float") << QVariant(true) << "real" << "1.0" << "1.0";
    // The string keeps its leading zero and stays text.
    QTest::newRow("string code") << QVariant(u"012"_s) << "text" << "012" << "012";
    QTest::newRow("date") << QVariant(QDate(2025, 12, 14)) << "text" << "2025-12-14 00:00:00"
        << "2025-12-14 00:00:00.000";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)))
                               << "text" << "2025-01-02 03:04:05" << "2025-01-02 03:04:05.000";
    // NULL makes the whole concatenation NULL, read back as a null string, hence the empty
    // expected text.
    QTest::newRow("null") << QVariant() << "null" << "" << "";
    // The engine reads a leading U+FEFF or U+FFFE of UTF-16 text as a byte-order mark.
    QTest::newRow("text opening with U+FEFF") << QVariant(u"\uFEFFBOI"_s) << "text" << u"\uFEFFBOI"_s
        << u"\uFEFFBOI"_s;
    // The noncharacter U+FFFE itself reads back as U+FFFD however it went in; the rest must
    // not come back byte-swapped.
    QTest::newRow("text opening with U+FFFE") << QVariant(u"\uFFFE\u6800_"_s) << "text"
                                              << u"\uFFFD\u6800_"_s << u"\uFFFE\u6800_"_s;
    QTest::newRow("U+FEFF alone") << QVariant(u"\uFEFF"_s) << "text" << u"\uFEFF"_s << u"\uFEFF"_s;
    QTest::newRow("U+FEFF twice") << QVariant(u"\uFEFF\uFEFFx"_s) << "text" << u"\uFEFF\uFEFFx"_s
        << u"\uFEFF\uFEFFx"_s;
    QTest::newRow("U+FEFF inside") << QVariant(u"a\uFEFFb"_s) << "text" << u"a\uFEFFb"_s << u"a\uFEFFb"_s;
}

void TestQuery::boundValueForms()
{
    QFETCH(QVariant, bound);
    QFETCH(QString, storedType);
    QFETCH(QString, storedText);
    QFETCH(QString, odbcText);
    DBTEST_SQLITE_TEXT();
    // Only the stored text differs between routes; the expected storage class is the same on both.
    if (dbtest::driver() == dbtest::kOdbc)
        storedText = odbcText;
    TestDatabase f({});
    auto c = f.connect();
    Query q(*c);
    // typeof shows the storage class SQLite gave the bound value, and the brackets make leading or
    // trailing characters visible.
    q.setSql(u"SELECT typeof(:V) AS T, '[' || :V || ']' AS S"_s);
    q.bindValue(u"v"_s, bound);
    q.open();
    QCOMPARE(q.fieldByName(u"T"_s).asString(), storedType);
    QCOMPARE(q.fieldByName(u"S"_s).asString(),
             storedText.isEmpty() ? QString() : u"[%1]"_s.arg(storedText));
}

void TestQuery::dateParameterMatchesStoredDate()
{
    if (dbtest::driver() != dbtest::kSqlite)
        QSKIP("dates are stored as the embedded engine writes them (SQLite's ODBC driver binds milliseconds too)");
    TestDatabase f({u"CREATE TABLE abate (data_abate DATE, lote NUMBER(4))"_s,
                  u"INSERT INTO abate VALUES ('2025-12-14 00:00:00', 1)"_s,
                  u"INSERT INTO abate VALUES ('2025-12-15 00:00:00', 2)"_s});
    auto c = f.connect();
    Query q(*c);
    // The same parameter is compared with the stored text and echoed back, so the bound QDate must
    // reach SQLite as the stored date text for the equality to hold.
    q.setSql(u"SELECT lote, :DATA_ABATE AS P_DATA_ABATE FROM abate WHERE data_abate = :data_abate"_s);
    q.bindDate(u"DATA_ABATE"_s, QDate(2025, 12, 15));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName(u"LOTE"_s).asInteger(), 2);
    QCOMPARE(q.fieldByName(u"P_DATA_ABATE"_s).asDateTime(), QDateTime(QDate(2025, 12, 15), QTime(0, 0)));
}

void TestQuery::errorsCarryDatabaseMessage_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("asOpen");
    QTest::addColumn<QString>("message");
    // Rows say whether the SQL runs through open() or execute(); a statement with no result set
    // must fail under open().
    QTest::newRow("open, missing table") << "SELECT * FROM nope" << true << "no such table: nope";
    QTest::newRow("open, syntax") << "SELEC 1" << true << "syntax error";
    QTest::newRow("open, no result set") << "CREATE TEMP TABLE x (a)" << true << "no result set";
    QTest::newRow("execute, missing column") << "UPDATE t SET nope = 1" << false << "no such column: nope";
    // Nothing here calls setReadOnly(false), so on the embedded engine this insert must fail with
    // SQLite's read-only message.
    QTest::newRow("execute, read-only file") << "INSERT INTO t VALUES (1)" << false << "readonly";
}

void TestQuery::errorsCarryDatabaseMessage()
{
    DBTEST_SQLITE_TEXT();
    QFETCH(QString, sql);
    QFETCH(bool, asOpen);
    QFETCH(QString, message);
    if (message == u"readonly"_s && dbtest::driver() != dbtest::kSqlite)
        QSKIP("only the embedded engine opens read-only");
    TestDatabase f({u"CREATE TABLE t (a INTEGER)"_s});
    auto c = f.connect();
    Query q(*c);
    q.setSql(sql);
    try {
        // After the failure, what() must equal message() as UTF-8, and the query must not be left
        // active.
        asOpen ? q.open() : q.execute();
        QFAIL("no error");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QCOMPARE(QString::fromUtf8(e.what()), e.message());
    }
    QVERIFY(!q.active());
}

void TestQuery::executedCountCountsStatements()
{
    DBTEST_SQLITE_TEXT();
    TestDatabase f({});
    auto c = f.connect();
    // The hook opens its own query on each new session, so the first open counts two statements
    // and the second counts one, 3 in all.
    c->afterConnect = [](db::Connection &con) {
        Query setUp(con);
        setUp.setSql(u"SELECT 1"_s);
        setUp.open();
    };
    // The counter is process-wide, so only the difference across this test is compared.
    const qint64 before = Query::executedCount();
    Query q(*c);
    q.setSql(u"SELECT 2"_s);
    q.open();   // the set-up statement and this one
    q.open();
    QCOMPARE(Query::executedCount() - before, 3);
}

// One statement run over and over with other values: prepared once, each result follows
// the values of its own run.
void TestQuery::keptStatementRebindsEachOpen()
{
    if (dbtest::driver() != dbtest::kSqlite)
        QSKIP("dates are stored as the embedded engine writes them (SQLite's ODBC driver binds milliseconds too)");
    TestDatabase f({u"CREATE TABLE lote (id NUMBER(4), dia DATE)"_s,
                  u"INSERT INTO lote VALUES (1, '2025-12-14 00:00:00')"_s,
                  u"INSERT INTO lote VALUES (2, '2025-12-14 00:00:00')"_s,
                  u"INSERT INTO lote VALUES (3, '2025-12-15 00:00:00')"_s});
    auto c = f.connect();
    Query q(*c);
    q.setSql(u"SELECT id FROM lote WHERE dia = :DIA AND id >= :MIN ORDER BY id"_s);
    struct Run {
        QDate day;
        QVariant min;
        QList<int> ids;
    };
    // MIN goes through bindValue as an int, a NULL or 0, and id stays Int16 from NUMBER(4) on
    // every run.
    const QList<Run> runs = {
        {QDate(2025, 12, 14), 1, {1, 2}},
        {QDate(2025, 12, 15), 1, {3}},
        {QDate(2025, 12, 14), 2, {2}},
        {QDate(2025, 12, 16), 1, {}},
        {QDate(2025, 12, 14), QVariant(), {}},   // NULL matches nothing
        {QDate(2025, 12, 14), 0, {1, 2}},
    };
    for (const Run &r : runs) {
        q.bindDate(u"DIA"_s, r.day);
        q.bindValue(u"MIN"_s, r.min);
        q.open();
        QCOMPARE(column(q, u"ID"_s), r.ids);
        QCOMPARE(q.fieldByName(u"ID"_s).dataType(), FieldType::Int16);
    }
    if (c->engine() == db::Engine::Embedded)   // counted on the engine's own handle
        QCOMPARE(runsOfStatement(*c), runs.size());
}

void TestQuery::keptStatementRebindsEachExecute()
{
    DBTEST_SQLITE_TEXT();
    TestDatabase f({u"CREATE TABLE t (a NUMBER(4))"_s, u"INSERT INTO t VALUES (1)"_s,
                  u"INSERT INTO t VALUES (2)"_s});
    auto c = f.connect();
    // Made writable first; otherwise the insert fails as read-only.
    c->setReadOnly(false);
    Query ins(*c);
    ins.setSql(u"INSERT INTO t SELECT a + :ADD FROM t WHERE a <= :UPTO"_s);
    // Each pair is (ADD, UPTO). (10, 1) copies 1 as 11; (20, 2) copies 1 and 2 as 21 and 22; (30,
    // 0) copies nothing. That gives 1, 2 and 0 affected rows and a final 1, 2, 11, 21, 22.
    const QList<QPair<int, int>> runs = {{10, 1}, {20, 2}, {30, 0}};
    const QList<int> affected = {1, 2, 0};
    for (qsizetype i = 0; i < runs.size(); ++i) {
        ins.bindFloat(u"ADD"_s, runs.at(i).first);
        ins.bindFloat(u"UPTO"_s, runs.at(i).second);
        ins.execute();
        QCOMPARE(ins.rowsAffected(), affected.at(i));
    }
    if (c->engine() == db::Engine::Embedded)
        QCOMPARE(runsOfStatement(*c), runs.size());
    Query q(*c);
    q.setSql(u"SELECT a FROM t ORDER BY a"_s);
    q.open();   // the writer's kept statement holds no lock
    QCOMPARE(column(q, u"A"_s), (QList<int>{1, 2, 11, 21, 22}));
}

void TestQuery::statementPreparedAnew_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("opens");
    // Each row gives a change made between two opens, the expected J, and the embedded statement's
    // run count. 2 means the first statement was reused; 1 means it was prepared anew.
    QTest::newRow("nothing changes") << Change([](db::Connection &, Query &) {}) << "[1]" << 2;
    QTest::newRow("setSql") << Change([](db::Connection &, Query &q) {
        q.setSql(u"SELECT json(:V) || '!' AS J"_s);
    }) << "[1]!" << 1;
    // Editing a line through sql() counts as a change, while only reading sql() or setting
    // identical text keeps the statement.
    QTest::newRow("sql() edited") << Change([](db::Connection &, Query &q) {
        q.sql().first().replace(u"AS J"_s, u"|| '?' AS J"_s);
    }) << "[1]?" << 1;
    QTest::newRow("sql() used, lines unchanged") << Change([](db::Connection &, Query &q) {
        QCOMPARE(q.sql().size(), 1);
    }) << "[1]" << 2;
    QTest::newRow("same text set again") << Change([](db::Connection &, Query &q) {
        q.setSql(u"SELECT json(:V) AS J"_s);
    }) << "[1]" << 2;
    // Closing the connection, reopening it, or changing a connection parameter each discards the
    // statement.
    QTest::newRow("connection closed") << Change([](db::Connection &c, Query &) {
        c.close();
    }) << "[1]" << 1;
    QTest::newRow("connection closed and reopened") << Change([](db::Connection &c, Query &) {
        c.close();
        c.open();
    }) << "[1]" << 1;
    QTest::newRow("parameter rewrite") << Change([](db::Connection &c, Query &) {
        c.setParam(u"DEFAULT COMPANY"_s, u"1"_s);
    }) << "[1]" << 1;
    // '{' is malformed JSON, so json() fails the run, which leaves the query inactive and its
    // statement prepared again on the next open.
    QTest::newRow("failed run") << Change([](db::Connection &, Query &q) {
        if (dbtest::driver() == dbtest::kOdbc)   // Qt's ODBC plugin warns of every failed statement
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^QODBCResult::exec: Unable to execute statement"_s));
        q.bindString(u"V"_s, u"{"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        QVERIFY(!q.active());
    }) << "[1]" << 1;
}

// After the change the query runs on a statement prepared for its current text and session.
void TestQuery::statementPreparedAnew()
{
    DBTEST_SQLITE_TEXT();
    QFETCH(Change, change);
    QFETCH(QString, value);
    QFETCH(int, opens);
    // Any warning at all fails the row; only the failed-run row ignores the ODBC plugin's own
    // warning.
    QTest::failOnWarning(QRegularExpression(u"."_s));
    TestDatabase f({});
    auto c = f.connect();
    int sessions = 0;
    c->afterConnect = [&](db::Connection &) { ++sessions; };
    Query q(*c);
    q.setSql(u"SELECT json(:V) AS J"_s);
    q.bindString(u"V"_s, u"[ 1 ]"_s);
    // json() drops the blanks, so '[ 1 ]' and '[1]' give the same result, and only a change of SQL
    // adds '!' or '?'.
    q.open();
    change(*c, q);
    q.bindString(u"V"_s, u"[1]"_s);
    q.open();
    QCOMPARE(q.fieldByName(u"J"_s).asString(), value);
    if (c->engine() == db::Engine::Embedded) {
        QCOMPARE(runsOfStatement(*c), opens);
        // The remaining statement's text must be the query's current text, so a statement left
        // over from old SQL is caught.
        QCOMPARE(QString::fromUtf8(sqlite3_sql(onlyStatement(*c))), q.sqlText());
    }
    // At least one session; the rows that close the connection may add another.
    QVERIFY(sessions >= 1);
}

// A query holding a statement may outlive its connection's session and the connection.
void TestQuery::connectionClosedBeforeQueryGoes()
{
    DBTEST_SQLITE_TEXT();
    QTest::failOnWarning(QRegularExpression(u"."_s));
    TestDatabase f({});
    auto c = f.connect();
    // Held on the heap so the query can be destroyed after the connection, while other goes at the
    // end of scope, also after it.
    auto q = std::make_unique<Query>(*c);
    q->setSql(u"SELECT 1 AS N"_s);
    q->open();
    Query other(*c);
    other.setSql(u"SELECT 2 AS N"_s);
    other.open();
    c.reset();   // finalizes both statements before the database goes
    QCOMPARE(q->fieldByName(u"N"_s).asInteger(), 1);   // the fetched rows stay
    q.reset();
}

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_db_query.moc"
