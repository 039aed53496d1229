/*
 * Tests the session layer: its statement tables in the Oracle and embedded dialects, role password
 * quoting, company code parsing, the set-up run on every connect, SetEmpresa, the server clock,
 * the company logo, day counts and the daily log files. initTestCase creates one SQLite database
 * in a temporary folder and installs the embedded engine for the whole run. init gives each test a
 * fresh TGlobal_Library, published through Global_Library, and clears any server clock override;
 * cleanup undoes both. The connect helper sets the database, user and default company on the main
 * connection before opening it, and embedded::sessionState then shows which set-up steps reached
 * the engine.
 */
#include "sessionfixture.h"

#include "embedded/embeddedengine.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "session/companylogo.h"
#include "session/globallibrary.h"
#include "session/logfile.h"
#include "session/serverhelpers.h"
#include "session/sessionsetup.h"
#include "session/sessionstatements.h"
#include "oracletextcheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// Used wherever a well-formed password is needed to build the SET ROLE text as sent.
const QString kDefaultRolePassword = QStringLiteral("KTQ334712295E9NDH0786KM220198");

QSet<QString> paramsOf(const QStringList &lines)
{
    // The connection is never opened here; it only gives the query something to parse the text
    // against. Names are upper-cased so the comparison ignores case.
    db::Connection none(QStringLiteral("params"));
    db::Query q(none);
    q.setSql(lines);
    const QStringList names = q.paramNames();
    QSet<QString> out;
    for (const QString &n : names)
        out.insert(n.toUpper());
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing file yields a marker rather than empty bytes, so a test expecting an empty or
    // specific file fails with a readable value.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Restores R101_ROLE_PASSWORD whatever a test does with it.
struct RolePasswordGuard {
    // Both members are captured when the guard is built, before the test changes the variable.
    QByteArray saved = qgetenv("R101_ROLE_PASSWORD");
    bool had = qEnvironmentVariableIsSet("R101_ROLE_PASSWORD");
    // Runs on every way out of the test function, including the early return of QFAIL.
    ~RolePasswordGuard()
    {
        if (had)
            qputenv("R101_ROLE_PASSWORD", saved);
        else
            qunsetenv("R101_ROLE_PASSWORD");
    }
};

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statementsUseTheSameParametersInBothDialects();
    void oracleTextsHoldTheExactFragments();
    void oracleTextIsWellFormed_data();
    void oracleTextIsWellFormed();
    void quotedRolePassword_data();
    void quotedRolePassword();
    void companyFromText_data();
    void companyFromText();

    void setupSetsRoleNlsAndDefaultCompany_data();
    void setupSetsRoleNlsAndDefaultCompany();
    void reopeningResetsTheCompany();
    void setEmpresaOnClosedConnectionOpensItFirst();
    void setEmpresaFailureReachesCaller();
    void wrongRolePasswordStopsSetupAndKeepsConnectionOpen();
    void secondConnectionStaysClosedAndCopiesParameters();

    void serverClockIsReadRaw();
    void serverClockFailureReachesCaller();
    void logo_data();
    void logo();
    void logoWithoutCompanyOrConnectionIsNull();
    void dayCount_data();
    void dayCount();

    void logFileName_data();
    void logFileName();
    void logLines_data();
    void logLines();
    void logAppendsToTheDaysFile();
    void logFolderThatCannotBeCreatedIsSkipped();
    void logFileThatCannotBeOpenedRaises();
    void saveLogWritesNextToTheHostExecutable();

private:
    QTemporaryDir m_dir;
    QString m_dbPath;
    std::unique_ptr<TGlobal_Library> m_library;
    void connect(const QString &company);
    // Dereferences the library's main connection, so it is usable only between init and cleanup.
    db::Connection &main() { return *m_library->DBXConnection; }
};

void TestSession::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_dbPath = m_dir.filePath(QStringLiteral("session.db"));
    try {
        fixture::createSessionDatabase(m_dbPath);
    } catch (const db::DbError &e) {
        QFAIL(qPrintable(e.message()));
    }
    embedded::install();
}

void TestSession::init()
{
    m_library = std::make_unique<TGlobal_Library>();
    // DataHoraServidor and LogotipoEmpresa reach the library through this global when no
    // connection is passed.
    Global_Library = m_library.get();
    // An empty clock function clears any override, such as the one serverClockIsReadRaw installs.
    embedded::setServerClock({});
}

void TestSession::cleanup()
{
    // The global is cleared before the library is destroyed, so it never points at freed memory.
    Global_Library = nullptr;
    m_library.reset();
    embedded::setServerClock({});
}

void TestSession::connect(const QString &company)
{
    // The parameters are set before open because the set-up that runs on open applies DEFAULT
    // COMPANY.
    main().setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + m_dbPath);
    main().setParam(QStringLiteral("User_Name"), QStringLiteral("DEMO"));
    main().setParam(QStringLiteral("DEFAULT COMPANY"), company);
    main().open();
}

// ---- statements ------------------------------------------------------------------

void TestSession::statementsUseTheSameParametersInBothDialects()
{
    for (const db::Statement &s : session::sessionStatements()) {
        QSet<QString> oracle = paramsOf(s.oracle);
        // On the Oracle side the spliced parameter is appended as text, not bound. It is added by
        // hand before comparing with the embedded text, which carries it as a bind parameter.
        if (!s.splicedParam.isEmpty())
            oracle.insert(s.splicedParam.toUpper());
        QCOMPARE(oracle, paramsOf(s.embedded));
        // Equal line counts are required as well as equal parameter sets.
        QCOMPARE(s.oracle.size(), s.embedded.size());
    }
}

void TestSession::oracleTextsHoldTheExactFragments()
{
    using session::StatementId;
    const auto oracle = [](StatementId id) { return session::sessionStatement(id).lines(db::Dialect::Oracle); };
    // The role text ends in a blank so that the quoted password can be appended directly after BY.
    QCOMPARE(oracle(StatementId::SetRole), QStringList{QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ")});
    QCOMPARE(oracle(StatementId::SetNlsParameters), QStringList{QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END;")});
    QCOMPARE(oracle(StatementId::SetEmpresa),
             QStringList{QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;")});
    QCOMPARE(oracle(StatementId::DataHoraServidor), QStringList{QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    QCOMPARE(oracle(StatementId::LogotipoEmpresa),
             (QStringList{QStringLiteral("SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA"),
                          QStringLiteral(" WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA")}));
    QCOMPARE(session::sessionStatement(StatementId::SetRole).splicedParam, QStringLiteral("SENHA"));
}

// What reaches the server in production: SET ROLE with its quoted password spliced in.
void TestSession::oracleTextIsWellFormed_data()
{
    QTest::addColumn<QStringList>("lines");
    for (const db::Statement &s : session::sessionStatements()) {
        QStringList lines = s.oracle;
        if (!s.splicedParam.isEmpty())
            lines.last() += session::quotedRolePassword(kDefaultRolePassword);
        QTest::newRow(qPrintable(s.name)) << lines;
    }
}

void TestSession::oracleTextIsWellFormed()
{
    QFETCH(QStringList, lines);
    const QString problem = sqltext::oracleProblem(lines);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestSession::quotedRolePassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("quoted");   // empty: refused
    // A valid password comes back wrapped in double quotes, with blanks and single quotes kept,
    // e.g. a b'c becomes "a b'c". Double quotes, line breaks, tabs, NUL, DEL and the empty string
    // are refused.
    QTest::newRow("shipped default") << kDefaultRolePassword << QString(u'"' + kDefaultRolePassword + u'"');
    QTest::newRow("blank and quote mark kept") << "a b'c" << "\"a b'c\"";
    QTest::newRow("double quote") << "abc\" IDENTIFIED BY x" << "";
    QTest::newRow("line break") << "abc\nSET ROLE ALL" << "";
    QTest::newRow("tab") << "abc\tdef" << "";
    QTest::newRow("nul") << QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")) << "";
    QTest::newRow("delete") << QString(QStringLiteral("ab") + QChar(0x7f)) << "";
    QTest::newRow("empty") << "" << "";
}

void TestSession::quotedRolePassword()
{
    QFETCH(QString, password);
    QFETCH(QString, quoted);
    if (!quoted.isEmpty()) {
        QCOMPARE(session::quotedRolePassword(password), quoted);
        return;
    }
    // A refusal is a std::invalid_argument naming the environment variable. Its message must not
    // repeat the password; that check is skipped for the empty password, since every text contains
    // the empty string.
    try {
        session::quotedRolePassword(password);
        QFAIL("accepted");
    } catch (const std::invalid_argument &e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY(message.contains(QLatin1String("R101_ROLE_PASSWORD")));
        if (!password.isEmpty())
            QVERIFY(!message.contains(password));
    }
}

void TestSession::companyFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("code");
    // The whole trimmed text must be a number: blanks around 12 still give 12, and -3 and 2.5 pass
    // through, while 12abc, 1,000, nan, inf, letters and empty text all give 0.
    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "ABC" << 0.0;
    QTest::newRow("number then letters") << "12abc" << 0.0;
    QTest::newRow("blanks around") << " 12 " << 12.0;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("decimal point of the locale") << "2.5" << 2.5;
    QTest::newRow("group separator") << "1,000" << 0.0;
    QTest::newRow("not a number") << "nan" << 0.0;
    QTest::newRow("infinite") << "inf" << 0.0;
}

void TestSession::companyFromText()
{
    QFETCH(QString, text);
    QFETCH(double, code);
    QCOMPARE(session::companyFromText(text), code);
}

// ---- session set-up --------------------------------------------------------------

void TestSession::setupSetsRoleNlsAndDefaultCompany_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<double>("expected");
    // An absent or non-numeric default company still sets a company, namely 0, so has_value holds
    // in every row.
    QTest::newRow("12") << "12" << 12.0;
    QTest::newRow("absent") << "" << 0.0;
    QTest::newRow("ABC") << "ABC" << 0.0;
}

void TestSession::setupSetsRoleNlsAndDefaultCompany()
{
    QFETCH(QString, company);
    QFETCH(double, expected);
    connect(company);
    const embedded::SessionState s = embedded::sessionState(main());
    // The role, the NLS flag and the company each prove that one step of the set-up reached the
    // engine.
    QCOMPARE(s.enabledRole, QStringLiteral("VORTA_USER"));
    QVERIFY(s.nlsSet);
    QVERIFY(s.empresa.has_value());
    QCOMPARE(*s.empresa, expected);
}

void TestSession::reopeningResetsTheCompany()
{
    connect(QStringLiteral("2"));
    // A company set by hand lasts only until the next open, which runs the set-up again with the
    // default 2.
    m_library->SetEmpresa(4);
    QCOMPARE(*embedded::sessionState(main()).empresa, 4.0);
    main().close();
    main().open();
    QCOMPARE(*embedded::sessionState(main()).empresa, 2.0);
    // Rewriting the company parameter closes the connection; the next statement reopens it.
    m_library->SetEmpresa(4);
    main().setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("2"));
    // DataHoraServidor with no argument goes through the global library's main connection,
    // reopening it and running the set-up, so the company is back to 2.
    QVERIFY(!main().isOpen());
    QCOMPARE(DataHoraServidor().isValid(), true);
    QCOMPARE(*embedded::sessionState(main()).empresa, 2.0);
}

void TestSession::setEmpresaOnClosedConnectionOpensItFirst()
{
    connect(QStringLiteral("1"));
    main().close();
    // Counting opens shows that SetEmpresa opened the connection itself, exactly once.
    const int opens = main().openCount();
    m_library->SetEmpresa(5);
    QVERIFY(main().isOpen());
    QCOMPARE(main().openCount(), opens + 1);
    const embedded::SessionState s = embedded::sessionState(main());
    QCOMPARE(s.enabledRole, QStringLiteral("VORTA_USER"));   // the set-up ran first
    // Company 5 survives, so the set-up with its default 1 ran before the call, not after it.
    QCOMPARE(*s.empresa, 5.0);
    // Fractions go through unchanged.
    m_library->SetEmpresa(7.5);
    QCOMPARE(*embedded::sessionState(main()).empresa, 7.5);
}

void TestSession::setEmpresaFailureReachesCaller()
{
    // A closed connection that cannot be opened: the failure of the implicit open.
    main().setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("none.db")));
    // No connect precedes this, so SetEmpresa must open the connection itself; the missing file
    // makes that open throw DbError and the connection stays closed.
    QVERIFY_THROWS_EXCEPTION(db::DbError, m_library->SetEmpresa(1));
    QVERIFY(!main().isOpen());
}

void TestSession::wrongRolePasswordStopsSetupAndKeepsConnectionOpen()
{
    // The guard restores the variable at every exit, so the wrong password cannot reach later
    // tests.
    RolePasswordGuard guard;
    const QString wrong = QStringLiteral("WRONG-PASSWORD-123");
    qputenv("R101_ROLE_PASSWORD", wrong.toUtf8());
    try {
        // The set-up takes the role password from R101_ROLE_PASSWORD, so a wrong value makes SET
        // ROLE fail on the server.
        connect(QStringLiteral("3"));
        QFAIL("the set-up succeeded with a wrong role password");
    } catch (const db::DbError &e) {
        // The server's error code must reach the caller, but the rejected password must not appear
        // in the message.
        QVERIFY2(e.message().contains(QLatin1String("ORA-01979")), qPrintable(e.message()));
        QVERIFY(!e.message().contains(wrong));
    }
    // The failure stops the set-up at its first step: the connection stays open, but no role, NLS
    // or company was set.
    QVERIFY(main().isOpen());
    const embedded::SessionState s = embedded::sessionState(main());
    QVERIFY(s.enabledRole.isEmpty());
    QVERIFY(!s.nlsSet);
    QVERIFY(!s.empresa.has_value());

    // The setting is read at every connect: with the right one a reopen completes the set-up.
    qunsetenv("R101_ROLE_PASSWORD");
    main().close();
    main().open();
    // With the variable unset, the reopen succeeds and applies the default company 3.
    QCOMPARE(*embedded::sessionState(main()).empresa, 3.0);
}

void TestSession::secondConnectionStaysClosedAndCopiesParameters()
{
    db::Connection &threads = *m_library->SQLconectionThreads;
    // Connecting the main connection does not open the second one.
    QVERIFY(!threads.isOpen());
    QVERIFY(!main().isOpen());
    connect(QStringLiteral("2"));
    QVERIFY(!threads.isOpen());
    threads.setParam(QStringLiteral("Stale"), QStringLiteral("x"));
    // Opening replaces its parameters with a copy of the main connection's: the stale one is gone,
    // Database and DEFAULT COMPANY match, and EnableBCD is False.
    threads.open();
    QVERIFY(!threads.hasParam(QStringLiteral("Stale")));
    QCOMPARE(threads.param(QStringLiteral("Database")), main().param(QStringLiteral("Database")));
    QCOMPARE(threads.param(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("2"));
    QCOMPARE(threads.param(QStringLiteral("EnableBCD")), QStringLiteral("False"));
    // No set-up on the second connection.
    QVERIFY(embedded::sessionState(threads).enabledRole.isEmpty());
    QVERIFY(!embedded::sessionState(threads).empresa.has_value());
}

// ---- server helpers --------------------------------------------------------------

void TestSession::serverClockIsReadRaw()
{
    connect(QStringLiteral("1"));
    // A server in another time zone: its wall clock is taken as it stands.
    const QDateTime server(QDate(2026, 12, 14), QTime(10, 0, 0));
    // The override replaces the engine's clock for the queries that follow; init and cleanup clear
    // it.
    embedded::setServerClock([server] { return server; });
    const QDateTime read = DataHoraServidor();
    // Date and time are compared separately, which checks the wall-clock fields whatever time spec
    // the reading carries.
    QCOMPARE(read.date(), server.date());
    QCOMPARE(read.time(), server.time());
    // A fresh query each time.
    embedded::setServerClock([server] { return server.addSecs(3600); });
    // The overload with an explicit connection reads through a new query as well: one hour later
    // gives 11:00.
    QCOMPARE(DataHoraServidor(main()).time(), QTime(11, 0, 0));
}

void TestSession::serverClockFailureReachesCaller()
{
    main().setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("none.db")));
    QVERIFY_THROWS_EXCEPTION(db::DbError, DataHoraServidor());
    // A failed open does not create the database file.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.db"))));
}

void TestSession::logo_data()
{
    QTest::addColumn<double>("company");
    QTest::addColumn<bool>("image");
    // Each company code selects a fixture row holding one kind of logo data. Only the complete BMP
    // row expects an image, and 99 has no company row at all.
    QTest::newRow("BMP file") << 1.0 << true;
    QTest::newRow("PNG file") << 2.0 << false;
    QTest::newRow("null") << 3.0 << false;
    QTest::newRow("BMP cut short") << 4.0 << false;
    QTest::newRow("random bytes") << 5.0 << false;
    QTest::newRow("BMP without its last byte") << 6.0 << false;
    QTest::newRow("no company row") << 99.0 << false;
}

void TestSession::logo()
{
    QFETCH(double, company);
    QFETCH(bool, image);
    connect(QStringLiteral("1"));
    m_library->SetEmpresa(company);
    const QImage logo = LogotipoEmpresa();
    QCOMPARE(!logo.isNull(), image);
    if (image) {
        const QImage expected = fixture::fixtureLogo();
        QCOMPARE(logo.size(), expected.size());
        // Converting to RGB32 first keeps a difference in pixel format from failing a comparison
        // of the same pixels.
        QCOMPARE(logo.convertToFormat(QImage::Format_RGB32), expected);
    }
}

void TestSession::logoWithoutCompanyOrConnectionIsNull()
{
    connect(QStringLiteral("1"));
    // Clearing the current company: no row matches.
    db::Query clear(main());
    // The embedded engine exposes the package call as a function; passing NULL leaves no current
    // company, so the logo query finds no row.
    clear.setSql(QStringLiteral("SELECT PKG_VORTA_SET_EMPRESA(NULL)"));
    clear.execute();
    QVERIFY(LogotipoEmpresa(main()).isNull());

    main().close();
    main().setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("none.db")));
    // A failure is swallowed with one warning that names its cause.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^company logo not loaded.*none\\.db")));
    QVERIFY(LogotipoEmpresa().isNull());

    // Without the global library, the logo helper still returns a null image with a warning, while
    // the clock helper throws.
    Global_Library = nullptr;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^company logo not loaded.*global data module")));
    QVERIFY(LogotipoEmpresa().isNull());
    QVERIFY_THROWS_EXCEPTION(db::DbError, DataHoraServidor());
}

void TestSession::dayCount_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<double>("days");
    // Days since the epoch row, with the time as a fraction of a day: 3 hours are 3/24 = 0.125,
    // two days plus noon are 2.5, and 18:00 adds 0.75.
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("noon two days later") << QDateTime(QDate(1900, 1, 1), QTime(12, 0)) << 2.5;
    QTest::newRow("three hours") << QDateTime(QDate(1899, 12, 30), QTime(3, 0)) << 0.125;
    QTest::newRow("recent") << QDateTime(QDate(2025, 12, 14), QTime(18, 0)) << 46005.75;
}

void TestSession::dayCount()
{
    QFETCH(QDateTime, when);
    QFETCH(double, days);
    QCOMPARE(session::toDayCount(when), days);
}

// ---- log file --------------------------------------------------------------------

void TestSession::logFileName_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("name");
    // An empty prefix means the default Notificacoes_; any other prefix is used as given, with no
    // separator, followed by yyMMdd with zero padding and .txt.
    QTest::newRow("default prefix") << "" << QDate(2025, 12, 14) << "Notificacoes_251214.txt";
    QTest::newRow("Balanca, no separator") << "Balanca" << QDate(2025, 12, 14) << "Balanca251214.txt";
    QTest::newRow("two-digit year and month") << "X_" << QDate(2009, 1, 5) << "X_090105.txt";
}

void TestSession::logFileName()
{
    QFETCH(QString, prefix);
    QFETCH(QDate, day);
    QFETCH(QString, name);
    QCOMPARE(session::logFileName(prefix, day), name);
}

void TestSession::logLines_data()
{
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QByteArray>("bytes");
    // A message containing INICIO is written bare with CRLF, and one containing FIM but not INICIO
    // is written bare followed by an empty line. Matching is by case-sensitive substring, so XFIMX
    // counts and fim does not; anything else gets a dd/MM/yyyy HH:mm:ss - prefix.
    QTest::newRow("start") << "INICIO PROCESSO" << QByteArray("INICIO PROCESSO\r\n");
    QTest::newRow("end") << "FIM PROCESSO" << QByteArray("FIM PROCESSO\r\n\r\n");
    QTest::newRow("both words: a start line") << "FIM e INICIO" << QByteArray("FIM e INICIO\r\n");
    QTest::newRow("word inside another") << "XFIMX" << QByteArray("XFIMX\r\n\r\n");
    QTest::newRow("lower-case fim is ordinary") << "fim do lote" << QByteArray("14/12/2025 07:05:09 - fim do lote\r\n");
    QTest::newRow("ordinary") << "Peso 512" << QByteArray("14/12/2025 07:05:09 - Peso 512\r\n");
    QTest::newRow("empty message") << "" << QByteArray("14/12/2025 07:05:09 - \r\n");
}

void TestSession::logLines()
{
    QFETCH(QString, msg);
    QFETCH(QByteArray, bytes);
    QCOMPARE(session::logEntryBytes(msg, QDateTime(QDate(2025, 12, 14), QTime(7, 5, 9))), bytes);
}

void TestSession::logAppendsToTheDaysFile()
{
    QTemporaryDir base;
    QDateTime now(QDate(2025, 12, 14), QTime(23, 59, 58));
    // The clock reads now by reference, so changing now below moves later entries to the new day.
    const session::Clock clock = [&now] { return now; };
    session::appendLogEntry(base.path(), QStringLiteral("INICIO"), QString(), clock);
    session::appendLogEntry(base.path(), QStringLiteral("a"), QString(), clock);
    session::appendLogEntry(base.path(), QStringLiteral("FIM"), QString(), clock);
    session::appendLogEntry(base.path(), QStringLiteral("b"), QStringLiteral("Balanca"), clock);
    // Files go to a LogPDV folder under the given base; each prefix gets its own file.
    const QString dir = base.filePath(QStringLiteral("LogPDV"));
    QCOMPARE(readAll(dir + QStringLiteral("/Notificacoes_251214.txt")),
             QByteArray("INICIO\r\n14/12/2025 23:59:58 - a\r\nFIM\r\n\r\n"));
    QCOMPARE(readAll(dir + QStringLiteral("/Balanca251214.txt")), QByteArray("14/12/2025 23:59:58 - b\r\n"));
    // The next day starts its own file.
    now = QDateTime(QDate(2025, 12, 15), QTime(0, 0, 1));
    session::appendLogEntry(base.path(), QStringLiteral("c"), QString(), clock);
    QCOMPARE(readAll(dir + QStringLiteral("/Notificacoes_251215.txt")), QByteArray("15/12/2025 00:00:01 - c\r\n"));
    // A folder under a missing parent is created with its parents.
    const QString deep = base.filePath(QStringLiteral("x/y"));
    session::appendLogEntry(deep, QStringLiteral("d"), QString(), clock);
    QVERIFY(QFile::exists(deep + QStringLiteral("/LogPDV/Notificacoes_251215.txt")));
}

void TestSession::logFolderThatCannotBeCreatedIsSkipped()
{
    QTemporaryDir base;
    // A file where the folder should go: the folder cannot be created.
    QFile blocker(base.filePath(QStringLiteral("LogPDV")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // No clock is passed and no exception is expected: a folder that cannot be created is skipped
    // silently.
    session::appendLogEntry(base.path(), QStringLiteral("x"), QString());
    QCOMPARE(QFileInfo(base.filePath(QStringLiteral("LogPDV"))).isFile(), true);
    // The blocking file is left untouched.
    QCOMPARE(QFileInfo(base.filePath(QStringLiteral("LogPDV"))).size(), 0);
}

void TestSession::logFileThatCannotBeOpenedRaises()
{
    QTemporaryDir base;
    const QDateTime now(QDate(2025, 12, 14), QTime(8, 0));
    // A folder in place of the day's file.
    QVERIFY(QDir(base.path()).mkpath(QStringLiteral("LogPDV/Notificacoes_251214.txt")));
    QVERIFY_THROWS_EXCEPTION(session::LogIoError,
                             session::appendLogEntry(base.path(), QStringLiteral("x"), QString(), [now] { return now; }));
}

void TestSession::saveLogWritesNextToTheHostExecutable()
{
    // The process id in the prefix keeps concurrent runs from sharing a file.
    const QString prefix = QStringLiteral("tst_session_%1_").arg(QCoreApplication::applicationPid());
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/LogPDV/");
    // The name is computed on both sides of the call, so a date change in between still finds the
    // file.
    const QString before = dir + session::logFileName(prefix, QDate::currentDate());
    m_library->SaveLog(QStringLiteral("INICIO teste"), prefix);
    const QString after = dir + session::logFileName(prefix, QDate::currentDate());
    const QString written = QFile::exists(before) ? before : after;   // midnight in between
    QCOMPARE(readAll(written), QByteArray("INICIO teste\r\n"));
    QFile::remove(before);
    QFile::remove(after);
    // logDirectory appends LogPDV/ to the given folder and converts the result to native
    // separators.
    QCOMPARE(session::logDirectory(QStringLiteral("/opt/host")), QDir::toNativeSeparators(QStringLiteral("/opt/host/LogPDV/")));
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
