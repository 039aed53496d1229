/*
 * Tests db::Connection and db::ReadTransaction on the fixture's SQLite files: how a Database value
 * picks an engine, how bad values fail, how parameters are stored and when rewriting one closes
 * the connection, the order of the connect hooks, ownership of Qt connections, password masking in
 * error text, and read transactions as snapshots. The suite adds no driver rows, so
 * dbtest::driver() stays QSQLITE, TestDatabase builds a plain SQLite file and connect() hands out
 * "sqlite:" connections. Tests open a Connection directly or through a db::Query, then inspect
 * Qt's connection list and SQLite's autocommit flag through the helpers below. The embedded
 * initializer is a static hook, so each test that sets one resets it to empty afterwards.
 */
#include "dbfixture.h"

#include "platform/db/dberror.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using db::Connection;
using db::DbError;
using db::Engine;

// Lets Engine values be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(db::Engine)

namespace {

// The tests take the Qt connections named with the "r101_" prefix to be those a Connection
// registers, so an empty list after a failure or a destruction shows that none was left behind;
// the fixture's own probe name does not match.
QStringList ourQtConnections()
{
    QStringList out;
    for (const QString &n : QSqlDatabase::connectionNames()) {
        if (n.startsWith(QLatin1String("r101_")))
            out << n;
    }
    return out;
}

// Returns the DbError's message, or an empty string when open() succeeds; exceptions of other
// types pass through to the test.
QString openError(Connection &c)
{
    try {
        c.open();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

// True outside a transaction (SQLite's autocommit mode).
bool autocommit(Connection &c)
{
    // The QSQLITE driver's handle is a QVariant holding a sqlite3 pointer, so constData() points
    // at that pointer and is dereferenced once to reach the handle; this only holds on an open
    // connection of the QSQLITE driver, which is the only driver this suite runs on.
    const QVariant h = c.database().driver()->handle();
    return sqlite3_get_autocommit(*static_cast<sqlite3 *const *>(h.constData())) != 0;
}

// Counts the rows of table t through a fresh Query; like any statement it opens a closed
// connection first, so callers need not open it.
qint64 rowsOf(Connection &c)
{
    db::Query q(c);
    q.setSql(QStringLiteral("SELECT count(*) AS N FROM t"));
    q.open();
    return q.fieldByName(QStringLiteral("N")).asInteger();
}

// How a read transaction's guard comes to its end.
enum class GuardEnd { Scope, Exception, Close, Reopen, Destroy };

} // namespace

// Lets GuardEnd be a data column of readTransactionEnds.
Q_DECLARE_METATYPE(GuardEnd)

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void engineFor_data();
    void engineFor();
    void badDatabase_data();
    void badDatabase();
    void readOnlyByDefault();
    void storedValues_data();
    void storedValues();
    void parameterLines();
    void rewriteCloses_data();
    void rewriteCloses();
    void hooksRunInOrder();
    void afterConnectFailureLeavesOpen();
    void initializerFailureCloses();
    void beforeConnectMayRewriteParams();
    void statementOpensConnectionAfterSetUp();
    void odbcConnectionString();
    void qtConnectionIsOwnedAndRemoved();
    void scrubSecret_data();
    void scrubSecret();
    void errorNeverHoldsPassword_data();
    void errorNeverHoldsPassword();
    void connectionStringPasswords_data();
    void connectionStringPasswords();
    void statementErrorNeverHoldsPassword_data();
    void statementErrorNeverHoldsPassword();
    void readTransactionIsOneSnapshot();
    void readTransactionEnds_data();
    void readTransactionEnds();
};

// The rows show the rules engineFor() is held to: prefixes are matched without regard to case, a
// ".db" value is embedded only when that file exists, a value with a colon counts as Oracle only
// when a port number follows it, "odbc:" counts as Oracle, and unknown prefixes or an empty value
// give None.
void TestConnection::engineFor_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<Engine>("engine");
    QTest::newRow("sqlite prefix") << "sqlite:/data/plant.db" << Engine::Embedded;
    QTest::newRow("sqlite prefix upper") << "SQLITE:plant" << Engine::Embedded;
    // "$EXISTING" is replaced in engineFor() by the path of a SQLite file the fixture has just
    // created.
    QTest::newRow("existing .db file") << "$EXISTING" << Engine::Embedded;
    QTest::newRow("drive path .db") << "C:\\data\\plant.db" << Engine::Embedded;
    QTest::newRow("tns alias") << "PROD" << Engine::Oracle;
    // The file does not exist, so the ".db" suffix alone does not make it embedded; the value is
    // then read as an Oracle identifier.
    QTest::newRow("missing .db is an identifier") << "nowhere/plant.db" << Engine::Oracle;
    QTest::newRow("ezconnect host:port/service") << "dbhost:1521/PDB1" << Engine::Oracle;
    QTest::newRow("ezconnect host:port") << "dbhost:1521" << Engine::Oracle;
    QTest::newRow("ezconnect //host") << "//dbhost:1521/PDB1" << Engine::Oracle;
    QTest::newRow("tcps url") << "tcps://dbhost:2484/PDB1" << Engine::Oracle;
    QTest::newRow("descriptor") << "(DESCRIPTION=(ADDRESS=(HOST=h)(PORT=1521)))" << Engine::Oracle;
    QTest::newRow("odbc string") << "odbc:DRIVER=SQLite3;Database=x" << Engine::Oracle;
    QTest::newRow("mysql prefix") << "mysql:plant" << Engine::None;
    QTest::newRow("foo prefix") << "foo:bar" << Engine::None;
    // "PDB1" is no port, so "dbhost:" is read as an unknown engine prefix and the result is None.
    QTest::newRow("host:word is no port") << "dbhost:PDB1" << Engine::None;
    QTest::newRow("empty") << "" << Engine::None;
}

void TestConnection::engineFor()
{
    QFETCH(QString, database);
    QFETCH(Engine, engine);
    // A fixture with no statements still opens its file with create-if-missing, so f.path names a
    // real, empty SQLite file.
    TestDatabase f({});
    database.replace(QLatin1String("$EXISTING"), f.path);
    QCOMPARE(Connection::engineFor(database), engine);
}

void TestConnection::badDatabase_data()
{
    // Each message is checked as a substring of the error; "$DIR" stands for the test's temporary
    // folder in both columns.
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown prefix mysql") << "mysql:x"
                                          << "Unknown database engine prefix 'mysql:' in \"mysql:x\"";
    QTest::newRow("unknown prefix foo") << "foo:bar" << "Unknown database engine prefix 'foo:'";
    QTest::newRow("missing file") << "sqlite:$DIR/absent.db" << "Embedded database file not found: $DIR/absent.db";
    QTest::newRow("not sqlite") << "sqlite:$DIR/text.db" << "is not an embedded (SQLite) database";
    QTest::newRow("not sqlite, bare path") << "$DIR/text.db" << "is not an embedded (SQLite) database";
    QTest::newRow("directory") << "sqlite:$DIR" << "not a file";
    QTest::newRow("empty path") << "sqlite:" << "no file name given";
    QTest::newRow("no database") << "" << "no database given";
}

void TestConnection::badDatabase()
{
    QFETCH(QString, database);
    QFETCH(QString, message);
    QTemporaryDir dir;
    {
        // The inner scope closes the QFile, so its 2100 bytes (42 per line, 50 lines) are on disk
        // before the Connection reads text.db.
        QFile text(dir.filePath(QStringLiteral("text.db")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray("this is a plain text file, not a database\n").repeated(50));
    }
    database.replace(QLatin1String("$DIR"), dir.path());
    message.replace(QLatin1String("$DIR"), dir.path());

    Connection c(QStringLiteral("bad"));
    c.setParam(QStringLiteral("Database"), database);
    int afterConnectRuns = 0;
    // Counts afterConnect runs to show that a failed open never reaches the after-connect hook.
    c.afterConnect = [&](Connection &) { ++afterConnectRuns; };
    const QString error = openError(c);
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(!c.isOpen());
    QCOMPARE(afterConnectRuns, 0);
    // A failure must leave no Qt connection registered, and the check on absent.db shows that
    // opening never creates a missing embedded file.
    QVERIFY(ourQtConnections().isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("absent.db"))));
}

// connect() does not set read-only, so the INSERT failing shows that a Connection is read-only
// unless told otherwise.
void TestConnection::readOnlyByDefault()
{
    TestDatabase f({QStringLiteral("CREATE TABLE t (a INTEGER)")});
    auto c = f.connect();
    db::Query q(*c);
    q.setSql(QStringLiteral("INSERT INTO t VALUES (1)"));
    QVERIFY_THROWS_EXCEPTION(DbError, q.execute());
    // The connection is closed before the mode is switched; execute() on the same Query then
    // reopens it and the insert reports one row.
    c->close();
    c->setReadOnly(false);
    q.execute();
    QCOMPARE(q.rowsAffected(), 1);
}

// The rows show that Database, Password and User_Name are trimmed of blanks and control characters
// (inner blanks of a password stay), that names match without regard to case, that other names
// keep their value as given, and that a value empty after trimming removes the parameter.
void TestConnection::storedValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("stored");
    QTest::newRow("database blanks") << "Database" << " \t PROD \r\n" << true << "PROD";
    QTest::newRow("password inner blank kept") << "Password" << " p w " << true << "p w";
    QTest::newRow("password controls") << "Password" << QStringLiteral("\u0001pw=1\u007f") << true << "pw=1";
    QTest::newRow("user name blanks only") << "User_Name" << "   " << false << "";
    QTest::newRow("name case ignored") << "user_name" << " scott " << true << "scott";
    QTest::newRow("company kept as given") << "DEFAULT COMPANY" << " 12 " << true << " 12 ";
    QTest::newRow("driver id kept as given") << "DriverID" << " Ora" << true << " Ora";
    QTest::newRow("empty removes") << "DEFAULT COMPANY" << "" << false << "";
}

void TestConnection::storedValues()
{
    QFETCH(QString, name);
    QFETCH(QString, given);
    QFETCH(bool, present);
    QFETCH(QString, stored);
    Connection c(QStringLiteral("params"));
    // Setting "old" first shows that a second setParam replaces the value and that an empty or
    // blank-only one removes an existing entry.
    c.setParam(name, QStringLiteral("old"));
    c.setParam(name, given);
    // Asking with the upper-case name checks that hasParam matches names without regard to case.
    QCOMPARE(c.hasParam(name.toUpper()), present);
    QCOMPARE(c.param(name), stored);
}

void TestConnection::parameterLines()
{
    Connection c(QStringLiteral("lines"));
    // Lines are split at the first '=', so "Password=a=b" keeps "a=b"; the later "database=OTHER"
    // does not replace the first spelling and value, an empty value adds nothing and a line with
    // no '=' is dropped.
    c.setParams({QStringLiteral("Database=PROD"), QStringLiteral("User_Name=scott"),
                 QStringLiteral("database=OTHER"), QStringLiteral("Password=a=b"),
                 QStringLiteral("DEFAULT COMPANY="), QStringLiteral("no equals sign")});
    QCOMPARE(c.params(), QStringList({QStringLiteral("Database=PROD"),
                                      QStringLiteral("User_Name=scott"),
                                      QStringLiteral("Password=a=b")}));
    // Setting under another case keeps the stored spelling "Database" and its first position,
    // changing only the value.
    c.setParam(QStringLiteral("DATABASE"), QStringLiteral("NEXT"));
    QCOMPARE(c.params().first(), QStringLiteral("Database=NEXT"));
    c.removeParam(QStringLiteral("password"));
    QVERIFY(!c.hasParam(QStringLiteral("Password")));
}

// The rows show that Database, User_Name, Password and DriverID close the open connection only
// when their trimmed value changes, appears or goes, while any other name closes it on every set
// that leaves it present or removes it, even with the same value; only absent to absent leaves it
// open.
void TestConnection::rewriteCloses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");   // empty: absent
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("closes");
    QTest::newRow("database same") << "Database" << "$DB" << "$DB" << false;
    QTest::newRow("database same after trim") << "Database" << "$DB" << " $DB\t" << false;
    QTest::newRow("database other case name") << "DATABASE" << "$DB" << "$DB" << false;
    QTest::newRow("database changed") << "Database" << "$DB" << "sqlite:/elsewhere.db" << true;
    QTest::newRow("user same") << "User_Name" << "scott" << "scott" << false;
    QTest::newRow("user changed") << "User_Name" << "scott" << "adams" << true;
    QTest::newRow("user removed") << "User_Name" << "scott" << "" << true;
    QTest::newRow("password same") << "Password" << "tiger" << "tiger" << false;
    QTest::newRow("password blank-trimmed same") << "Password" << "tiger" << " tiger " << false;
    QTest::newRow("password changed") << "Password" << "tiger" << "lion" << true;
    QTest::newRow("password first set") << "Password" << "" << "tiger" << true;
    QTest::newRow("driver same") << "DriverID" << "Ora" << "Ora" << false;
    QTest::newRow("driver changed") << "DriverID" << "Ora" << "SQLite" << true;
    QTest::newRow("company same value") << "DEFAULT COMPANY" << "12" << "12" << true;
    QTest::newRow("company new") << "DEFAULT COMPANY" << "" << "12" << true;
    QTest::newRow("company removed") << "DEFAULT COMPANY" << "12" << "" << true;
    QTest::newRow("company absent stays absent") << "DEFAULT COMPANY" << "" << "" << false;
    QTest::newRow("any custom name") << "EnableBCD" << "False" << "False" << true;
}

void TestConnection::rewriteCloses()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, closes);
    TestDatabase f({});
    // "$DB" in both columns stands for the real file, so the connection can open before the
    // parameter is rewritten.
    const QString dbValue = QStringLiteral("sqlite:") + f.path;
    before.replace(QLatin1String("$DB"), dbValue);
    after.replace(QLatin1String("$DB"), dbValue);

    Connection c(QStringLiteral("rewrite"));
    c.setParam(QStringLiteral("Database"), dbValue);
    // An empty before value removes the parameter, which is how the "absent" rows begin.
    c.setParam(name, before);
    c.open();
    QVERIFY(c.isOpen());
    c.setParam(name, after);
    QCOMPARE(!c.isOpen(), closes);
}

// A real open runs beforeConnect on the closed connection, then the embedded initializer on the
// open one, then afterConnect; an open() on an open connection runs nothing and does not count.
void TestConnection::hooksRunInOrder()
{
    TestDatabase f({});
    QStringList log;
    Connection::setEmbeddedInitializer([&](Connection &c) {
        QVERIFY(c.isOpen());
        log << QStringLiteral("init");
    });
    Connection c(QStringLiteral("hooks"));
    c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + f.path);
    c.beforeConnect = [&](Connection &con) {
        QVERIFY(!con.isOpen());
        log << QStringLiteral("before");
    };
    c.afterConnect = [&](Connection &con) {
        QCOMPARE(con.engine(), Engine::Embedded);
        log << QStringLiteral("after");
    };
    c.open();
    c.open();   // already open: nothing runs
    c.close();
    c.open();
    // The initializer is static and captures this test's local log, so it is cleared before the
    // log goes out of scope and before other tests open connections.
    Connection::setEmbeddedInitializer({});
    QCOMPARE(log, QStringList({u"before"_s, u"init"_s, u"after"_s, u"before"_s, u"init"_s, u"after"_s}));
    // Two real opens, from the first and third open() calls; the second one found the connection
    // open.
    QCOMPARE(c.openCount(), 2);
}

// An afterConnect failure reaches the caller of open(), yet the connection stays open, unlike an
// initializer failure in the next test.
void TestConnection::afterConnectFailureLeavesOpen()
{
    TestDatabase f({});
    auto c = f.connect();
    int runs = 0;
    c->afterConnect = [&](Connection &) {
        ++runs;
        throw DbError(QStringLiteral("ORA-01979: missing or invalid password for role"));
    };
    QVERIFY_THROWS_EXCEPTION(DbError, c->open());
    QVERIFY(c->isOpen());
    // Already open: a statement does not open again, so set-up is not repeated.
    db::Query q(*c);
    q.setSql(QStringLiteral("SELECT 1 AS ONE"));
    // The field is asked for as "one" though the column is ONE, so the lookup by name ignores
    // case.
    q.open();
    QCOMPARE(runs, 1);
    QCOMPARE(q.fieldByName(QStringLiteral("one")).asInteger(), 1);
}

// A failing embedded initializer closes the connection again, skips afterConnect and leaves no Qt
// connection behind.
void TestConnection::initializerFailureCloses()
{
    TestDatabase f({});
    Connection::setEmbeddedInitializer([](Connection &) {
        throw DbError(QStringLiteral("cannot attach schemas"));
    });
    auto c = f.connect();
    bool afterRan = false;
    c->afterConnect = [&](Connection &) { afterRan = true; };
    QVERIFY_THROWS_EXCEPTION(DbError, c->open());
    // Reset before the checks so a failing check cannot leave the throwing initializer in place
    // for later tests.
    Connection::setEmbeddedInitializer({});
    QVERIFY(!c->isOpen());
    QVERIFY(!afterRan);
    QVERIFY(ourQtConnections().isEmpty());
}

// second has no parameters when open() is called; beforeConnect copies main's and adds one, and
// the engine found afterwards is Embedded, so open() reads the parameters only after that hook has
// run.
void TestConnection::beforeConnectMayRewriteParams()
{
    TestDatabase f({});
    Connection main(QStringLiteral("main"));
    main.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + f.path);
    main.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("12"));
    Connection second(QStringLiteral("threads"));
    second.beforeConnect = [&](Connection &c) {
        c.setParams(main.params());
        c.setParam(QStringLiteral("EnableBCD"), QStringLiteral("False"));
    };
    second.open();
    QVERIFY(second.isOpen());
    QCOMPARE(second.engine(), Engine::Embedded);
    QCOMPARE(second.param(QStringLiteral("default company")), QStringLiteral("12"));
    QCOMPARE(second.param(QStringLiteral("EnableBCD")), QStringLiteral("False"));
}

// A statement on a closed connection opens it and runs afterConnect before preparing its own SQL,
// so the temp table the SELECT needs already exists.
void TestConnection::statementOpensConnectionAfterSetUp()
{
    TestDatabase f({});
    auto c = f.connect();
    QStringList log;
    c->afterConnect = [&](Connection &con) {
        // Session state the statement below depends on.
        db::Query setUp(con);
        setUp.setSql(QStringLiteral("CREATE TEMP TABLE session_state AS SELECT 12 AS company"));
        setUp.execute();
        log << QStringLiteral("set-up");
    };
    QVERIFY(!c->isOpen());
    db::Query q(*c);
    q.setSql(QStringLiteral("SELECT company FROM session_state"));
    q.open();
    QVERIFY(c->isOpen());
    QCOMPARE(log, QStringList{QStringLiteral("set-up")});
    QCOMPARE(q.fieldByName(QStringLiteral("COMPANY")).asInteger(), 12);

    // Rewriting the company closes; the next statement reconnects and runs the set-up again.
    c->setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("7"));
    QVERIFY(!c->isOpen());
    db::Query again(*c);
    again.setSql(QStringLiteral("SELECT count(*) AS N FROM session_state"));
    again.open();
    // The log holds two set-ups and the temp table one row, so the table was built afresh on the
    // new SQLite session rather than kept from the old one.
    QCOMPARE(log.size(), 2);
    QCOMPARE(again.fieldByName(QStringLiteral("N")).asInteger(), 1);
}

// "odbc:" hands the connection string to QODBC as given, with the user and a password whose
// ';' is braced so that it adds no attribute; the ODBC route counts as Oracle. SQLite's ODBC
// driver stands in for Oracle's.
void TestConnection::odbcConnectionString()
{
    // This test uses the ODBC route whatever the suite's driver, so it checks for the plugin and
    // the SQLite3 ODBC driver itself.
    if (const QString why = dbtest::missingDriver(dbtest::kOdbc); !why.isEmpty())
        R101_SKIP_MISSING(qPrintable(why));
    TestDatabase f({QStringLiteral("CREATE TABLE abate (lote INTEGER)"), QStringLiteral("INSERT INTO abate VALUES (1)")});
    Connection c(QStringLiteral("odbc"));
    c.setParam(QStringLiteral("Database"), QStringLiteral("odbc:DRIVER={SQLite3};Database=") + f.path);
    c.setParam(QStringLiteral("User_Name"), QStringLiteral("scott"));
    c.setParam(QStringLiteral("Password"), QStringLiteral("ti;ger"));
    int setUps = 0;
    c.afterConnect = [&](Connection &) { ++setUps; };
    db::Query q(c);
    q.setSql(QStringLiteral("SELECT count(*) AS N FROM abate"));
    q.open();
    QCOMPARE(setUps, 1);
    // The engine is Oracle and the Qt driver QODBC though the file behind it is SQLite.
    QCOMPARE(c.engine(), Engine::Oracle);
    QCOMPARE(c.database().driverName(), QStringLiteral("QODBC"));
    QCOMPARE(q.fieldByName(QStringLiteral("N")).asInteger(), 1);
}

// Two Connections with the same name each register their own Qt connection, neither is Qt's
// default connection, and each is removed when its Connection closes or is destroyed.
void TestConnection::qtConnectionIsOwnedAndRemoved()
{
    TestDatabase f({});
    QVERIFY(ourQtConnections().isEmpty());
    {
        auto a = f.connect(QStringLiteral("same"));
        auto b = f.connect(QStringLiteral("same"));
        a->open();
        b->open();
        const QStringList names = ourQtConnections();
        QCOMPARE(names.size(), 2);
        QVERIFY(!QSqlDatabase::connectionNames().contains(
            QLatin1String(QSqlDatabase::defaultConnection)));
        // The comparison passes only when a's Qt connection name is one of the "r101_" names,
        // since otherwise it is compared with an empty string.
        QCOMPARE(a->database().connectionName(), names.contains(a->database().connectionName())
                                                     ? a->database().connectionName() : QString());
        a->close();
        QCOMPARE(ourQtConnections().size(), 1);
        // After close() the QSqlDatabase handed out by a is no longer valid; b is destroyed at the
        // end of the scope and takes the last name with it.
        QVERIFY(!a->database().isValid());
    }
    QVERIFY(ourQtConnections().isEmpty());
}

// The rows show the masking rules: a known password is replaced by *** only where neither
// neighbour is a letter or digit (accented letters count, underscore does not), an edge that is
// itself a symbol may touch a letter, PWD or Password keys hide their value even with no known
// password, and a value holding ';' or braces is hidden whole and piece by piece.
void TestConnection::scrubSecret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("scrubbed");
    QTest::newRow("plain pwd") << "DRIVER={X};UID=u;PWD=tiger;DBQ=p" << "tiger"
                               << "DRIVER={X};UID=u;PWD=***;DBQ=p";
    QTest::newRow("braced pwd") << "UID=u;PWD={ti;g}}er};DBQ=p" << "ti;g}er" << "UID=u;PWD=***;DBQ=p";
    QTest::newRow("lower case key") << "pwd = secret" << "" << "pwd=***";
    QTest::newRow("echoed password") << "login failed for tiger" << "tiger" << "login failed for ***";
    QTest::newRow("nothing to scrub") << "ORA-12154" << "" << "ORA-12154";
    QTest::newRow("password inside a longer word stays")
        << "[unixODBC][Driver Manager] login x failed" << "x"
        << "[unixODBC][Driver Manager] login *** failed";
    QTest::newRow("password as a word's prefix or suffix stays") << "tigers, ligertiger" << "tiger"
                                                                   << "tigers, ligertiger";
    QTest::newRow("password between digits stays") << "code 1x2" << "x" << "code 1x2";
    QTest::newRow("single quoted") << "user 'x' denied" << "x" << "user '***' denied";
    QTest::newRow("double quoted") << "password \"tiger\" rejected" << "tiger"
                                   << "password \"***\" rejected";
    QTest::newRow("delimited by ; and =") << "UID=u;tiger;X=tiger" << "tiger" << "UID=u;***;X=***";
    QTest::newRow("whole text") << "tiger" << "tiger" << "***";
    // The x pair is one word and stays; the search goes on and masks the standalone x after it.
    QTest::newRow("after a match inside a word") << "xx x" << "x" << "xx ***";
    QTest::newRow("symbol edge touches a letter") << "ab-pw-cd" << "-pw-" << "ab***cd";
    QTest::newRow("letter before a symbol edge") << "a-pw;" << "-pw" << "a***;";
    QTest::newRow("accented letters join words") << "ação" << "a" << "ação";
    QTest::newRow("underscore delimits") << "login_tiger_ok" << "tiger" << "login_***_ok";
    // A value holding ';' is masked whole, also where a driver echoes it unbraced.
    QTest::newRow("unbraced echo of a value with ;") << "UID=u;PWD=ab;cd;DBQ=p" << "ab;cd"
                                                     << "UID=u;PWD=***;DBQ=p";
    QTest::newRow("braced form with doubled brace") << "got {p}}w} here" << "p}w" << "got *** here";
    QTest::newRow("piece after ; echoed alone") << "unknown attribute 'cd2'" << "ab1;cd2"
                                                << "unknown attribute '***'";
    // The password splits at ';' and the braces into Pw7q, Zk9, Xy and Vb4, and the two pieces
    // that appear are each masked.
    QTest::newRow("pieces between braces") << "Xy and Vb4" << "Pw7q;Zk9}Xy{Vb4" << "*** and ***";
    // A password last in a quoted connection string: only the value goes, the driver's
    // reason after the closing quote stays.
    QTest::newRow("known password last, reason after")
        << "database 'DBQ=x;PWD=plainpw': [unixODBC] Can't open lib 'O'" << "plainpw"
        << "database 'DBQ=x;PWD=***': [unixODBC] Can't open lib 'O'";
    QTest::newRow("unknown password last, reason after")
        << "database \"DBQ=x;PWD=plainpw\": Can't open lib" << ""
        << "database \"DBQ=x;PWD=***\": Can't open lib";
    QTest::newRow("masked value followed by text") << "PWD=plainpw user scott in 3 ms" << "plainpw"
                                                   << "PWD=*** user scott in 3 ms";
}

void TestConnection::scrubSecret()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    QFETCH(QString, scrubbed);
    // scrubSecret is static, so no connection or database is needed.
    QCOMPARE(Connection::scrubSecret(text, password), scrubbed);
}

// No error text holds a password or a piece of it, wherever the password was given: the
// parameter, or a connection string (braced or not, ';' and braces inside).
void TestConnection::errorNeverHoldsPassword_data()
{
    // Rows with an empty password column carry the password only inside the connection string;
    // setParam with an empty value leaves no Password parameter.
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");  // the parameter; may be empty
    QTest::addColumn<QString>("secret");    // the password the connection reads
    QTest::newRow("odbc, unknown driver") << "odbc:DRIVER={No Such Driver};Database=x" << "S3cr3t;x"
                                          << "S3cr3t;x";
    QTest::newRow("odbc, braces") << "odbc:DRIVER={No Such Driver}" << "p}w{d" << "p}w{d";
    QTest::newRow("oracle route") << "PRODDB" << "Tiger-Pass" << "Tiger-Pass";
    QTest::newRow("oracle ezconnect") << "dbhost:1521/PDB1" << "Tiger Pass" << "Tiger Pass";
    QTest::newRow("odbc password in string") << "odbc:DRIVER={No Such Driver};PWD=Inline" << "Inline"
                                             << "Inline";
    QTest::newRow("odbc string ending .db") << "odbc:DRIVER={No Such Driver};PWD=Inline;Database=x.db"
                                            << "Inline" << "Inline";
    QTest::newRow("missing .db file, oracle route") << "nowhere/plant.db" << "Tiger-Pass" << "Tiger-Pass";
    QTest::newRow("odbc string, braced password with ; and braces")
        << "odbc:DRIVER={SQLite3};Database=/nonexistent/dir/x.db;PWD={Pw7q;Zk9}}Xy{Vb4}" << ""
        << "Pw7q;Zk9}Xy{Vb4";
    QTest::newRow("odbc string, unbraced password with ;")
        << "odbc:DRIVER={SQLite3};Database=/nonexistent/dir/x.db;PWD=Pw7q;Zk9Vb4" << "" << "Pw7q;Zk9Vb4";
    QTest::newRow("odbc string, unknown driver, unbraced password with ; last")
        << "odbc:DRIVER={No Such Driver};PWD=Pw7q;Zk9Vb4;UID=scott" << "" << "Pw7q;Zk9Vb4";
    QTest::newRow("parameter with ; and braces, odbc string")
        << "odbc:DRIVER={SQLite3};Database=/nonexistent/dir/x.db" << "Pw7q;Zk9}Xy{Vb4"
        << "Pw7q;Zk9}Xy{Vb4";
    QTest::newRow("mistyped prefix, password in string") << "odcb:DRIVER={X};PWD={Pw7q;Zk9}" << ""
                                                         << "Pw7q;Zk9";
}

void TestConnection::errorNeverHoldsPassword()
{
    QFETCH(QString, database);
    QFETCH(QString, password);
    QFETCH(QString, secret);
    // The Oracle route is given a driver name that is never installed, so every row fails; it is
    // unset right after the open so later tests do not see it.
    qputenv("R101_ORACLE_ODBC_DRIVER", "No Such Oracle Driver");
    Connection c(QStringLiteral("secret"));
    c.setParam(QStringLiteral("Database"), database);
    c.setParam(QStringLiteral("User_Name"), QStringLiteral("scott"));
    c.setParam(QStringLiteral("Password"), password);
    const QString error = openError(c);
    qunsetenv("R101_ORACLE_ODBC_DRIVER");
    QVERIFY(!error.isEmpty());
    QVERIFY2(!error.contains(secret), qPrintable(error));
    // Besides the whole secret, every piece between ';', braces and '=' of two or more characters
    // must be absent, e.g. Pw7q, Zk9, Xy and Vb4; single characters are not checked.
    for (const QString &piece : secret.split(QRegularExpression(QStringLiteral("[;{}=]")))) {
        if (piece.size() >= 2)
            QVERIFY2(!error.contains(piece), qPrintable(piece + QLatin1String(": ") + error));
    }
    QVERIFY(!c.isOpen());
    QVERIFY(ourQtConnections().isEmpty());
    // For Oracle values not starting with "odbc:" (alias, ezconnect, missing .db file) the error
    // quotes the driver named by R101_ORACLE_ODBC_DRIVER, showing that route went through ODBC
    // with it; "odcb:" gives None and is not checked here.
    if (Connection::engineFor(database) == Engine::Oracle && !database.startsWith(QLatin1String("odbc:")))
        QVERIFY2(error.contains(QLatin1String("'No Such Oracle Driver'")), qPrintable(error));
}

// The rows show that PWD and PASSWORD keys match without regard to case and blanks, a braced value
// ends at its closing brace with "}}" read as one brace, an unbraced value takes in following
// pieces that lack '=', an unclosed brace runs to the end, and keys inside another braced value do
// not count.
void TestConnection::connectionStringPasswords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("passwords");
    QTest::newRow("braced, ; and doubled brace inside")
        << "DRIVER={X};PWD={a;b}}c{d};DBQ=p" << QStringList{QStringLiteral("a;b}c{d")};
    QTest::newRow("unbraced, a piece without = joins it")
        << "UID=u;PWD=ab;cd;DBQ=p" << QStringList{QStringLiteral("ab;cd")};
    QTest::newRow("unbraced at the end") << "odbc:DRIVER=X;PWD=ab;cd" << QStringList{QStringLiteral("ab;cd")};
    QTest::newRow("PASSWORD key, blanks around") << "UID=u; Password = s3 ;X=1"
                                                 << QStringList{QStringLiteral("s3")};
    QTest::newRow("key inside another braced value") << "DRIVER={A;PWD=x};DBQ=p" << QStringList();
    QTest::newRow("both keys") << "pwd=a;PASSWORD={b}" << (QStringList{QStringLiteral("a"), QStringLiteral("b")});
    QTest::newRow("unclosed brace") << "PWD={ab;cd" << QStringList{QStringLiteral("ab;cd")};
    QTest::newRow("no password") << "DRIVER={X};DBQ=p" << QStringList();
    QTest::newRow("not a connection string") << "PRODDB" << QStringList();
}

void TestConnection::connectionStringPasswords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, passwords);
    QCOMPARE(Connection::connectionStringPasswords(text), passwords);
}

// A statement's error is masked too: a driver may quote a name that happens to be the
// password or a piece of it.
void TestConnection::statementErrorNeverHoldsPassword_data()
{
    // SQLite's error for a missing table names it, so each statement makes the error text carry
    // the password or one of its pieces.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("piece");
    QTest::newRow("whole password") << "SELECT * FROM \"Pw7q;Zk9\"" << "Pw7q;Zk9";
    QTest::newRow("piece after ;") << "SELECT * FROM Zk9" << "Zk9";
}

void TestConnection::statementErrorNeverHoldsPassword()
{
    QFETCH(QString, statement);
    QFETCH(QString, piece);
    Connection c(QStringLiteral("secret_statement"));
    c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite::memory:"));
    // The password is never used to log in to an in-memory SQLite database, yet it is still masked
    // in statement errors.
    c.setParam(QStringLiteral("Password"), QStringLiteral("Pw7q;Zk9"));
    db::Query q(c);
    q.setSql(statement);
    QString error;
    try {
        q.open();
    } catch (const DbError &e) {
        error = e.message();
    }
    QVERIFY(!error.isEmpty());
    QVERIFY2(!error.contains(piece), qPrintable(error));
}

// A writer's commit between two reads of one guard is not seen until the guard ends; an
// inner guard does not end the outer one's transaction.
void TestConnection::readTransactionIsOneSnapshot()
{
    // WAL mode lets the writer commit while the reader's transaction stays open and keeps its
    // snapshot.
    TestDatabase f({ QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("CREATE TABLE t (x)"),
                   QStringLiteral("INSERT INTO t VALUES (1)") });
    Connection writer(QStringLiteral("writer"));
    writer.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + f.path);
    // writer is a second, writable Connection on the same file; its insert runs inside the
    // reader's guard.
    writer.setReadOnly(false);
    db::Query insert(writer);
    insert.setSql(QStringLiteral("INSERT INTO t VALUES (2)"));

    auto c = f.connect();
    {
        const db::ReadTransaction outer(*c);
        // The first count reads before the writer commits, so the count after the commit, taken
        // under the same guard, must still give 1.
        QVERIFY(c->isOpen());   // the guard opens a closed connection
        QCOMPARE(rowsOf(*c), 1);
        { const db::ReadTransaction inner(*c); }
        insert.execute();
        QCOMPARE(rowsOf(*c), 1);
        QVERIFY(!autocommit(*c));
    }
    QVERIFY(autocommit(*c));
    // Once the outer guard ends, the connection is in autocommit again and sees both rows.
    QCOMPARE(rowsOf(*c), 2);
}

void TestConnection::readTransactionEnds_data()
{
    QTest::addColumn<GuardEnd>("end");
    QTest::newRow("scope") << GuardEnd::Scope;
    QTest::newRow("exception") << GuardEnd::Exception;
    QTest::newRow("connection closed") << GuardEnd::Close;
    QTest::newRow("connection reopened") << GuardEnd::Reopen;
    QTest::newRow("connection destroyed") << GuardEnd::Destroy;
}

// The transaction never outlives the guard, and a guard whose connection was closed,
// reopened or destroyed meanwhile leaves the connection alone.
void TestConnection::readTransactionEnds()
{
    // Each row ends the guard in another way; all but Destroy then check that the connection is
    // usable and out of any transaction.
    QFETCH(GuardEnd, end);
    TestDatabase f({ QStringLiteral("CREATE TABLE t (x)") });
    auto c = f.connect();
    bool threw = false;
    try {
        const db::ReadTransaction snapshot(*c);
        QCOMPARE(rowsOf(*c), 0);
        QVERIFY(!autocommit(*c));
        switch (end) {
        case GuardEnd::Scope:
            break;
        case GuardEnd::Exception:
            throw DbError(QStringLiteral("read failed"));
        case GuardEnd::Close:
            c->close();
            break;
        case GuardEnd::Reopen:
            c->close();
            c->open();
            break;
        case GuardEnd::Destroy:
            // Destroying the connection while the guard still refers to it; the guard's end must
            // not touch it.
            c.reset();
            break;
        }
    } catch (const DbError &) {
        threw = true;
    }
    // Only the Exception row throws, so the guard's end on the other rows raises nothing.
    QCOMPARE(threw, end == GuardEnd::Exception);
    // c is null in this row, so there is nothing left to check.
    if (end == GuardEnd::Destroy)
        return;
    // A no-op where the connection is still open (Scope, Exception, Reopen); it reopens the one
    // closed in the Close row.
    c->open();
    QVERIFY(autocommit(*c));
    {
        // A new guard on the same connection starts and ends cleanly, so the earlier guard left no
        // transaction or state behind.
        const db::ReadTransaction again(*c);
        QCOMPARE(rowsOf(*c), 0);
    }
    QVERIFY(autocommit(*c));
}

// Runs the suite with a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_db_connection.moc"
