// The embedded engine behaves like the Oracle server where the module relies on it.
#include "embedded/embeddedengine.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "session/modulesettings.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const char kDefaultPassword[] = "KTQ334712295E9NDH0786KM220198";

// Result of one statement: its first value, or the error text.
struct Outcome {
    // First column of the first row, or a null QVariant when the statement failed or returned no
    // rows, so tests that expect NULL pass in both cases.
    QVariant value;
    // Database-side text from QSqlError::databaseText, empty on success; tests compare it with
    // exact messages or with prefixes.
    QString error;
};

// Runs one statement on a fresh QSqlQuery, so nothing but the connection's own session state
// carries between calls. The SQL goes through the connection's engineText first, and exec gets
// that result, not the raw text. Example: "SELECT NVL(NULL, 2)" gives {2, empty error}.
Outcome run(db::Connection &c, const QString &sql)
{
    QSqlQuery q(c.database());
    if (!q.exec(c.engineText(sql)))
        return {QVariant(), q.lastError().databaseText()};
    return {q.next() ? q.value(0) : QVariant(), QString()};
}

// A value and its type as SQLite hands it over, "NULL" for NULL: "text:AÇÃO", "int:5".
QString describe(const QVariant &v)
{
    // Checked before the type switch, so a NULL of any type prints as "NULL" rather than as "int:"
    // or "text:".
    if (v.isNull())
        return QStringLiteral("NULL");
    // Int and LongLong both map to "int:", so expectations do not depend on which integer width is
    // reported; every other type falls to "text:" below.
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QStringLiteral("int:") + v.toString();
    case QMetaType::Double:
        return QStringLiteral("real:") + v.toString();
    // Blobs and any other type also land here and print through toString.
    default:
        return QStringLiteral("text:") + v.toString();
    }
}

} // namespace

// QtTest runs these private slots in declaration order and calls cleanup after each one; all tests
// share one database file, built once in initTestCase, and most open read-only connections to it.
class TestEmbeddedEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void oracleFunctions_data();
    void oracleFunctions();
    void sysdate();
    void user();
    void setRole_data();
    void setRole();
    void nlsParameters();
    void currentCompanyIsPerConnection();
    void setEmpresaRejectsNonNumbers_data();
    void setEmpresaRejectsNonNumbers();
    void permissaoEmpresa_data();
    void permissaoEmpresa();
    void schemaQualifiedNames_data();
    void schemaQualifiedNames();
    void schemaNamesDroppedFromText_data();
    void schemaNamesDroppedFromText();
    void productionLineListOrdersCurrentCompanyFirst();
    void readOnlyConnectionRefusesWrites_data();
    void readOnlyConnectionRefusesWrites();
    void declaredTypesGiveOracleFieldTypes_data();
    void declaredTypesGiveOracleFieldTypes();
    void createSchemaNeedsWritableConnection();
    void rolePasswordSetting_data();
    void rolePasswordSetting();

private:
    // Opens a new connection to the shared fixture file as the given user, read-only unless told
    // otherwise.
    std::unique_ptr<db::Connection> connect(const QString &user, bool readOnly = true);

    // Holds the fixture file for the whole run; QTemporaryDir removes the directory when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
    // Counts connections so that each one gets its own name.
    int m_serial = 0;
};

std::unique_ptr<db::Connection> TestEmbeddedEngine::connect(const QString &user, bool readOnly)
{
    // The prefix increment gives the first connection the name "embtest1" and every later one a
    // name not used before in this run.
    auto c = std::make_unique<db::Connection>(QStringLiteral("embtest%1").arg(++m_serial));
    // The Database parameter names the fixture file behind a "sqlite:" prefix, in the same form
    // initTestCase uses.
    c->setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + m_path);
    // This name is what USER() and PERMISSAO_EMPRESA see: user() passes "Demo" and gets "DEMO"
    // back, and permissaoEmpresa passes "" to test a session with no user.
    c->setParam(QStringLiteral("User_Name"), user);
    c->setReadOnly(readOnly);
    c->open();
    return c;
}

void TestEmbeddedEngine::initTestCase()
{
    // If the temporary directory could not be created, m_path would point nowhere, so the run
    // stops before anything else.
    QVERIFY(m_dir.isValid());
    // Called once, before the fixture connection or any test connection is opened.
    embedded::install();
    m_path = m_dir.filePath(QStringLiteral("fixture.db"));

    db::Connection c(QStringLiteral("embfixture"));
    c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + m_path);
    // Only this fixture connection may create the file; test connections open it as it already
    // exists.
    c.setCreateIfMissing(true);
    // createSchema needs a writable connection; createSchemaNeedsWritableConnection expects a
    // DbError from a read-only one.
    c.setReadOnly(false);
    c.open();
    // With the variable cleared, rolePassword() returns kDefaultPassword, and setRole's expected
    // results depend on that.
    qunsetenv("R101_ROLE_PASSWORD");
    embedded::createSchema(c, session::rolePassword());   // adds the role with the default password
    // The tests count on these rows. DEMO may use companies 1 and 2, and ADMIN only company 3.
    // There are six production lines: company 2 has an inactive one and one with process 'D'.
    // There is one LOTE_ABATE row, plus one active and one inactive control point.
    const QStringList rows = {
        QStringLiteral("INSERT INTO PERMISSAO_EMPRESA_USUARIO VALUES ('DEMO', 1), ('DEMO', 2), ('ADMIN', 3)"),
        QStringLiteral("INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, ATIVO) VALUES"
                       " (1, 'Um', 1), (2, 'Dois', 1), (3, 'Três', 1)"),
        QStringLiteral("INSERT INTO LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO,"
                       " ATIVA, TIPO_PROCESSO) VALUES"
                       " (10, 1, 'Linha B', 1, 'M'), (11, 1, 'Linha A', 1, 'M'),"
                       " (20, 2, 'Linha Z', 1, 'M'), (21, 2, 'Desossa', 1, 'D'),"
                       " (22, 2, 'Antiga', 0, 'M'), (30, 3, 'Outra empresa', 1, 'M')"),
        QStringLiteral("INSERT INTO LOTE_ABATE VALUES (1, '2026-12-11 00:00:00', 1, 4, 1, 'M')"),
        QStringLiteral("INSERT INTO PONTO_CONTROLE VALUES ('DIF', 'Inspeção Final', 3, 1),"
                       " ('OLD', 'Inativo', 9, 0)"),
    };
    // A failed insert stops initTestCase with the database message, and QtTest then skips every
    // test.
    for (const QString &sql : rows) {
        const Outcome o = run(c, sql);
        QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
    }
    // Closed so that tests see the file only through their own connections.
    c.close();
}

void TestEmbeddedEngine::cleanup()
{
    // Runs after every test, so a test that swaps the clock and then fails does not leak a fixed
    // time into later tests; an empty function brings SYSDATE back to the live clock.
    embedded::setServerClock({});
}

void TestEmbeddedEngine::oracleFunctions_data()
{
    // Each row puts an expression after SELECT and gives the describe() form of its value.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    // Unicode-aware case folding.
    QTest::newRow("upper accents") << "UPPER('ação')" << "text:AÇÃO";
    QTest::newRow("lower accents") << "LOWER('ÁÉÍ ÇÃO')" << "text:áéí ção";
    // UPPER of a number gives text, not an integer.
    QTest::newRow("upper number") << "UPPER(5)" << "text:5";
    QTest::newRow("upper null") << "UPPER(NULL)" << "NULL";

    // LIKE is case-sensitive and matches characters, not bytes.
    QTest::newRow("like prefix") << "'Ação' LIKE 'A%'" << "int:1";
    QTest::newRow("like case differs") << "'ação' LIKE 'A%'" << "int:0";
    QTest::newRow("like accent case") << "'AÇÃO' LIKE '%ção'" << "int:0";
    QTest::newRow("like underscore on accent") << "'ação' LIKE 'a_ão'" << "int:1";
    QTest::newRow("like underscore count") << "'ação' LIKE 'a__ão'" << "int:0";
    // Two percent signs in a row act like one and match the whole string.
    QTest::newRow("like percent twice") << "'abc' LIKE '%%'" << "int:1";
    // Needs backtracking: the first "ab" is followed by "c", so the match must come from the later
    // "abd".
    QTest::newRow("like inner percent") << "'abcabd' LIKE '%ab_'" << "int:1";
    // In the C++ literal "\\" is one backslash, so SQL sees '50\%' ESCAPE '\' and the percent sign
    // matches only a literal percent.
    QTest::newRow("like escape") << "'50%' LIKE '50\\%' ESCAPE '\\'" << "int:1";
    QTest::newRow("like escaped no wildcard") << "'505' LIKE '50\\%' ESCAPE '\\'" << "int:0";
    QTest::newRow("like null text") << "NULL LIKE '%'" << "NULL";
    // Inside a WHERE clause LIKE is still case-sensitive, so COUNT is 0, not 1.
    QTest::newRow("like in where") << "(SELECT COUNT(*) FROM DUAL WHERE 'x' LIKE 'X')" << "int:0";

    // NVL and DECODE: NULL matches NULL, numbers compare by value.
    QTest::newRow("nvl null") << "NVL(NULL, 2)" << "int:2";
    QTest::newRow("nvl value") << "NVL(1, 2)" << "int:1";
    // Empty text counts as NULL, so NVL picks 'b'.
    QTest::newRow("nvl empty text is null") << "NVL('', 'b')" << "text:b";
    QTest::newRow("decode null matches null") << "DECODE(NULL, NULL, 'n', 'd')" << "text:n";
    QTest::newRow("decode null vs value") << "DECODE(1, NULL, 'n', 'd')" << "text:d";
    // 1 and 1.0 compare equal by value, although one is an integer and the other is real.
    QTest::newRow("decode int vs real") << "DECODE(1, 1.0, 'one', 'd')" << "text:one";
    QTest::newRow("decode second pair") << "DECODE(2, 1, 'a', 2, 'b')" << "text:b";
    QTest::newRow("decode no match no default") << "DECODE(3, 1, 'a', 2, 'b')" << "NULL";
    QTest::newRow("decode default") << "DECODE(3, 1, 'a', 2, 'b', 'z')" << "text:z";
    QTest::newRow("decode text") << "DECODE('P', 'P', 1, 0)" << "int:1";
    QTest::newRow("decode text case") << "DECODE('p', 'P', 1, 0)" << "int:0";
    // A number and numeric text compare equal.
    QTest::newRow("decode number text") << "DECODE(12, '12', 1, 0)" << "int:1";

    // LPAD pads and cuts to the length, counted in characters.
    QTest::newRow("lpad pad") << "LPAD('5', 2, '0')" << "text:05";
    QTest::newRow("lpad cut") << "LPAD('123', 2, '0')" << "text:12";
    QTest::newRow("lpad integer") << "LPAD(7, 3, '0')" << "text:007";
    // The whole real 5.0 is padded as "5", giving "05" and not "5.".
    QTest::newRow("lpad whole real") << "LPAD(5.0, 2, '0')" << "text:05";
    // The pad string repeats and is cut on its right: 3 characters are needed, giving "xyx" and
    // then "xyxab".
    QTest::newRow("lpad pad string") << "LPAD('ab', 5, 'xy')" << "text:xyxab";
    QTest::newRow("lpad blank default") << "LPAD('ab', 4)" << "text:  ab";
    // Length counts characters, so the multi-byte ç counts as one and "aç" is kept.
    QTest::newRow("lpad cut accents") << "LPAD('ação', 2)" << "text:aç";
    // A zero length gives NULL, not empty text.
    QTest::newRow("lpad zero length") << "LPAD('a', 0)" << "NULL";
    QTest::newRow("lpad null") << "LPAD(NULL, 2, '0')" << "NULL";

    // CONCAT stands in for ||: NULL concatenates as empty text.
    QTest::newRow("concat null middle") << "CONCAT('a', NULL, 'b')" << "text:ab";
    QTest::newRow("concat number") << "CONCAT(1, ' - ', 'Linha')" << "text:1 - Linha";
    // A fraction below one prints without a leading zero, ".5".
    QTest::newRow("concat fraction") << "CONCAT(0.5, '')" << "text:.5";
    // Only when every argument is NULL is the result NULL; compare "concat null middle".
    QTest::newRow("concat all null") << "CONCAT(NULL, NULL)" << "NULL";
    QTest::newRow("concat many") << "CONCAT('a','b','c','d','e')" << "text:abcde";

    QTest::newRow("trim") << "TRIM('  x  ')" << "text:x";
    // DUAL has one row whose DUMMY column holds 'X'.
    QTest::newRow("dual") << "(SELECT DUMMY FROM DUAL)" << "text:X";
}

void TestEmbeddedEngine::oracleFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    auto c = connect(QStringLiteral("DEMO"));
    // Rows that expect NULL would also pass if no row came back, because run() returns a null
    // value in that case.
    const Outcome o = run(*c, QStringLiteral("SELECT ") + expression);
    QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
    QCOMPARE(describe(o.value), expected);
}

void TestEmbeddedEngine::sysdate()
{
    auto c = connect(QStringLiteral("DEMO"));
    // SYSDATE is called with parentheses, the column takes a quoted alias, and the value arrives
    // as text.
    const Outcome now = run(*c, QStringLiteral("SELECT SYSDATE() \"Data\" FROM DUAL"));
    // The text must have exactly the form "yyyy-MM-dd HH:mm:ss", with no zone and no fraction of a
    // second.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                .match(now.value.toString()).hasMatch());
    const QDateTime read = QDateTime::fromString(now.value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A sixty-second margin lets the check pass on slow machines without needing a fixed time.
    QVERIFY(qAbs(read.secsTo(QDateTime::currentDateTime())) < 60);

    // A server clock in another zone: its own wall-clock time, unconverted.
    embedded::setServerClock([] { return QDateTime(QDate(2026, 12, 14), QTime(23, 5, 9)); });
    QCOMPARE(run(*c, QStringLiteral("SELECT SYSDATE() FROM DUAL")).value.toString(),
             QStringLiteral("2026-12-14 23:05:09"));
    // Restoring the clock here and then checking that the fixed value is gone shows that an empty
    // function means the live clock.
    embedded::setServerClock({});
    QVERIFY(run(*c, QStringLiteral("SELECT SYSDATE()")).value.toString() != QLatin1String("2026-12-14 23:05:09"));
}

void TestEmbeddedEngine::user()
{
    auto c = connect(QStringLiteral("Demo"));
    // Logged in as "Demo", USER() gives the name in upper case; TRIM makes the check ignore any
    // surrounding blanks.
    QCOMPARE(run(*c, QStringLiteral("SELECT TRIM(USER())")).value.toString(), QStringLiteral("DEMO"));
}

void TestEmbeddedEngine::setRole_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QVariant>("password");
    QTest::addColumn<QString>("error");

    // The exact database text expected for any refused password, compared in setRole.
    const QString wrong = QStringLiteral("ORA-01979: missing or invalid password for role 'VORTA_USER'");
    QTest::newRow("right") << "VORTA_USER" << QVariant(QString::fromLatin1(kDefaultPassword)) << QString();
    QTest::newRow("role in lower case") << "vorta_user" << QVariant(QString::fromLatin1(kDefaultPassword)) << QString();
    QTest::newRow("wrong password") << "VORTA_USER" << QVariant(QStringLiteral("KTK329961201J9KKO7055KT356896")) << wrong;
    // Password case matters, but role-name case does not (see "role in lower case").
    QTest::newRow("password case") << "VORTA_USER" << QVariant(QString::fromLatin1(kDefaultPassword).toLower()) << wrong;
    QTest::newRow("empty password") << "VORTA_USER" << QVariant(QString()) << wrong;
    // A null QVariant binds SQL NULL, which differs from the empty string in the row above; both
    // are refused.
    QTest::newRow("null password") << "VORTA_USER" << QVariant() << wrong;
    // An unknown role gets its own error, different from a wrong password.
    QTest::newRow("unknown role") << "OUTRA" << QVariant(QString::fromLatin1(kDefaultPassword))
                                  << "ORA-01924: role 'OUTRA' not granted or does not exist";
}

void TestEmbeddedEngine::setRole()
{
    QFETCH(QString, role);
    QFETCH(QVariant, password);
    QFETCH(QString, error);
    auto c = connect(QStringLiteral("DEMO"));
    // Uses a prepared query with bound values instead of run(), so a NULL password can be passed;
    // this path does not call engineText.
    QSqlQuery q(c->database());
    QVERIFY(q.prepare(QStringLiteral("SELECT SET_ROLE(:role, :password)")));
    q.bindValue(QStringLiteral(":role"), role);
    q.bindValue(QStringLiteral(":password"), password);
    // Failing at exec or getting no row both count as not ok.
    const bool ok = q.exec() && q.next();
    if (error.isEmpty()) {
        QVERIFY2(ok, qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toInt(), 0);
        // On success the session holds the role in upper case, whatever case was passed.
        QCOMPARE(embedded::sessionState(*c).enabledRole, QStringLiteral("VORTA_USER"));
    } else {
        QVERIFY(!ok);
        QCOMPARE(q.lastError().databaseText(), error);
        // A refused SET_ROLE leaves no role enabled; each row uses a fresh connection, so nothing
        // carries over from an earlier row.
        QVERIFY(embedded::sessionState(*c).enabledRole.isEmpty());
    }
}

void TestEmbeddedEngine::nlsParameters()
{
    auto c = connect(QStringLiteral("DEMO"));
    QVERIFY(!embedded::sessionState(*c).nlsSet);
    // SET_NLS_PARAMETERS returns 0 and turns on the session's nlsSet flag, which starts off on
    // every new connection.
    QCOMPARE(run(*c, QStringLiteral("SELECT SET_NLS_PARAMETERS()")).value.toInt(), 0);
    QVERIFY(embedded::sessionState(*c).nlsSet);
}

void TestEmbeddedEngine::currentCompanyIsPerConnection()
{
    // Two connections to the same file as the same user show that the company belongs to each
    // session, not to the file or the user.
    auto a = connect(QStringLiteral("DEMO"));
    auto b = connect(QStringLiteral("DEMO"));
    const QString get = QStringLiteral("SELECT PKG_VORTA_GET_EMPRESA()");
    QVERIFY(run(*a, get).value.isNull());   // no company before any SET

    // 12.0 reads back as the integer 12, while sessionState keeps it as the double 12.
    QVERIFY(run(*a, QStringLiteral("SELECT PKG_VORTA_SET_EMPRESA(12.0)")).error.isEmpty());
    QCOMPARE(describe(run(*a, get).value), QStringLiteral("int:12"));
    QVERIFY(run(*b, get).value.isNull());

    // Numeric text '7' is accepted and converted, giving int:7.
    QVERIFY(run(*b, QStringLiteral("SELECT PKG_VORTA_SET_EMPRESA('7')")).error.isEmpty());
    QCOMPARE(describe(run(*b, get).value), QStringLiteral("int:7"));
    QCOMPARE(describe(run(*a, get).value), QStringLiteral("int:12"));
    QCOMPARE(embedded::sessionState(*a).empresa, std::optional<double>(12));

    // The company matches rows through the function.
    QVERIFY(run(*a, QStringLiteral("SELECT PKG_VORTA_SET_EMPRESA(2)")).error.isEmpty());
    // GET used inside WHERE picks CODIGO_EMPRESA 2, which the fixture names 'Dois'.
    QCOMPARE(run(*a, QStringLiteral("SELECT RAZAO_SOCIAL FROM VORTA_FIS.EMPRESA"
                                    " WHERE CODIGO_EMPRESA = PKG_VORTA_GET_EMPRESA()")).value.toString(),
             QStringLiteral("Dois"));

    // A new opening starts a new session.
    a->close();
    // Reopening the same object clears the company, so session state goes with each opening, not
    // with the db::Connection object.
    a->open();
    QVERIFY(run(*a, get).value.isNull());

    // NULL clears the company; it is not rejected like the arguments in
    // setEmpresaRejectsNonNumbers.
    QVERIFY(run(*b, QStringLiteral("SELECT PKG_VORTA_SET_EMPRESA(NULL)")).error.isEmpty());
    QVERIFY(run(*b, get).value.isNull());
}

void TestEmbeddedEngine::setEmpresaRejectsNonNumbers_data()
{
    QTest::addColumn<QString>("argument");
    // None of these arguments is numeric: letters, digits followed by letters, and a blob literal.
    QTest::newRow("letters") << "'ABC'";
    QTest::newRow("number and letters") << "'12a'";
    QTest::newRow("blob") << "x'00'";
}

void TestEmbeddedEngine::setEmpresaRejectsNonNumbers()
{
    QFETCH(QString, argument);
    auto c = connect(QStringLiteral("DEMO"));
    // Setting 3 first lets the final check show that a refused argument leaves the stored value
    // alone.
    QVERIFY(run(*c, QStringLiteral("SELECT PKG_VORTA_SET_EMPRESA(3)")).error.isEmpty());
    const Outcome o = run(*c, QStringLiteral("SELECT PKG_VORTA_SET_EMPRESA(%1)").arg(argument));
    // Only the "ORA-20001" prefix is checked; the rest of the message is not compared.
    QVERIFY2(o.error.startsWith(QLatin1String("ORA-20001")), qPrintable(o.error));
    QCOMPARE(embedded::sessionState(*c).empresa, std::optional<double>(3));   // unchanged
}

void TestEmbeddedEngine::permissaoEmpresa_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("company");
    QTest::addColumn<int>("expected");
    // The company is pasted into the SQL text as it is, so "2.0" and "NULL" arrive as SQL
    // literals.
    QTest::newRow("granted") << "DEMO" << "1" << 1;
    QTest::newRow("granted as real") << "DEMO" << "2.0" << 1;
    // The user name is matched without regard to case, so a lower-case login gets DEMO's grants.
    QTest::newRow("user in lower case") << "demo" << "2" << 1;
    QTest::newRow("not granted") << "DEMO" << "3" << 0;
    QTest::newRow("other user") << "ADMIN" << "3" << 1;
    QTest::newRow("other user not granted") << "ADMIN" << "1" << 0;
    // A NULL company gives the integer 0, not NULL.
    QTest::newRow("null company") << "DEMO" << "NULL" << 0;
    // An empty user name matches no grant.
    QTest::newRow("no user") << "" << "1" << 0;
}

void TestEmbeddedEngine::permissaoEmpresa()
{
    QFETCH(QString, user);
    QFETCH(QString, company);
    QFETCH(int, expected);
    auto c = connect(user);
    const Outcome o = run(*c, QStringLiteral("SELECT PERMISSAO_EMPRESA(%1)").arg(company));
    QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
    QCOMPARE(describe(o.value), QStringLiteral("int:%1").arg(expected));
}

void TestEmbeddedEngine::schemaQualifiedNames_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("expected");
    // The fixture has exactly one LOTE_ABATE row, so 1 means the name resolved to that table.
    QTest::newRow("pec") << "SELECT COUNT(*) FROM VORTA_PEC.LOTE_ABATE" << 1;
    QTest::newRow("pec lower case") << "SELECT COUNT(*) FROM vorta_pec.lote_abate" << 1;
    QTest::newRow("quoted schema") << "SELECT COUNT(*) FROM \"VORTA_PEC\".LOTE_ABATE" << 1;
    QTest::newRow("no schema") << "SELECT COUNT(*) FROM LOTE_ABATE" << 1;
    // A three-part schema.table.column name also resolves.
    QTest::newRow("qualified column")
        << "SELECT COUNT(VORTA_PEC.LOTE_ABATE.DATA) FROM VORTA_PEC.LOTE_ABATE" << 1;
    // All six lines are counted, inactive ones and 'D' ones included.
    QTest::newRow("pcp") << "SELECT COUNT(*) FROM VORTA_PCP.LINHA_PRODUCAO" << 6;
    QTest::newRow("fis") << "SELECT COUNT(*) FROM VORTA_FIS.EMPRESA" << 3;
    QTest::newRow("vorta") << "SELECT COUNT(*) FROM VORTA.PERMISSAO_EMPRESA_USUARIO" << 3;
    // The view leaves out the inactive control point, so 1 of the 2 rows remains.
    QTest::newRow("view keeps active points")
        << "SELECT COUNT(*) FROM VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE" << 1;
    QTest::newRow("join across schemas")
        << "SELECT COUNT(*) FROM VORTA_PCP.LINHA_PRODUCAO L JOIN VORTA_FIS.EMPRESA E"
           " ON E.CODIGO_EMPRESA = L.CODIGO_EMPRESA WHERE E.CODIGO_EMPRESA = 2" << 3;
}

void TestEmbeddedEngine::schemaQualifiedNames()
{
    QFETCH(QString, sql);
    QFETCH(int, expected);
    auto c = connect(QStringLiteral("DEMO"));
    const Outcome o = run(*c, sql);
    QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
    QCOMPARE(o.value.toInt(), expected);
}

void TestEmbeddedEngine::schemaNamesDroppedFromText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // Each row pairs input text with the text withoutSchemaNames returns; the input does not have
    // to be a whole statement.
    QTest::newRow("none") << "SELECT 1 FROM DUAL" << "SELECT 1 FROM DUAL";
    QTest::newRow("each schema, any case")
        << "FROM VORTA.A, vorta_pec.B, Vorta_Pcp.C, VORTA_FIS.D" << "FROM A, B, C, D";
    QTest::newRow("column of a qualified table") << "VORTA_PEC.LOTE_ABATE.DATA" << "LOTE_ABATE.DATA";
    QTest::newRow("quoted schema") << "FROM \"VORTA_PEC\".LOTE_ABATE" << "FROM LOTE_ABATE";
    // A schema prefix is found right after punctuation, with no space before it.
    QTest::newRow("right after punctuation") << "(VORTA_PEC.A,VORTA_FIS.B)" << "(A,B)";
    // Names that only contain or extend VORTA are kept.
    QTest::newRow("other schemas") << "FROM SYS.DUAL, VORTA_XYZ.A, XVORTA.B" << "FROM SYS.DUAL, VORTA_XYZ.A, XVORTA.B";
    // Only the first part of a dotted name is dropped, so after "X." or "X . " the name stays.
    QTest::newRow("a later part of a name") << "X.VORTA.Y, X . VORTA_PEC.Y" << "X.VORTA.Y, X . VORTA_PEC.Y";
    // A schema name is dropped only when a dot follows it directly.
    QTest::newRow("no dot after the name") << "SELECT VORTA FROM VORTA_PEC" << "SELECT VORTA FROM VORTA_PEC";
    QTest::newRow("function names") << "PKG_VORTA_GET_EMPRESA(), PERMISSAO_EMPRESA(1)"
                                    << "PKG_VORTA_GET_EMPRESA(), PERMISSAO_EMPRESA(1)";
    // Quoted literals, including doubled quotes inside them, are copied as they are, while VORTA.C
    // outside them loses its prefix.
    QTest::newRow("literals stay") << "WHERE A = 'VORTA_PEC.X' AND B = 'it''s VORTA.Y' AND VORTA.C = 1"
                                   << "WHERE A = 'VORTA_PEC.X' AND B = 'it''s VORTA.Y' AND C = 1";
    // Line comments and block comments are copied as they are.
    QTest::newRow("comments stay") << "-- VORTA_PEC.X\nFROM VORTA_PEC.X /* VORTA.Y */"
                                   << "-- VORTA_PEC.X\nFROM X /* VORTA.Y */";
    // An unclosed literal runs to the end of the text, so nothing after its opening quote changes.
    QTest::newRow("unterminated literal") << "WHERE A = 'VORTA.X" << "WHERE A = 'VORTA.X";
    // A schema name and its dot at the very end are dropped even with nothing after them.
    QTest::newRow("at the end") << "SELECT VORTA." << "SELECT ";
}

void TestEmbeddedEngine::schemaNamesDroppedFromText()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // A pure text function, so no connection is opened.
    QCOMPARE(embedded::withoutSchemaNames(sql), expected);
}

void TestEmbeddedEngine::productionLineListOrdersCurrentCompanyFirst()
{
    auto c = connect(QStringLiteral("DEMO"));
    // Making company 2 current puts its lines first through campo_ordem.
    QVERIFY(run(*c, QStringLiteral("SELECT PKG_VORTA_SET_EMPRESA(2)")).error.isEmpty());
    db::Query q(*c);
    q.setSql(QStringList{
        QStringLiteral("select * from (select l.id_linha_producao, l.codigo_empresa, l.descricao as descricao,"),
        QStringLiteral(" decode(l.codigo_empresa, PKG_VORTA_GET_EMPRESA(), 1, 2) campo_ordem"),
        QStringLiteral(" from vorta_pcp.linha_producao l, vorta_fis.empresa e"),
        QStringLiteral(" where l.codigo_empresa = e.codigo_empresa AND l.Ativa=1"),
        QStringLiteral(" AND PERMISSAO_EMPRESA( e.codigo_empresa) = 1 and l.tipo_processo = 'M'"),
        QStringLiteral(")order by campo_ordem, descricao")});
    q.open();
    QStringList lines;
    // The field is looked up by its upper-case name, although the SQL alias is written in lower
    // case.
    for (q.first(); !q.eof(); q.next())
        lines << q.fieldByName(QStringLiteral("DESCRICAO")).asString();
    QCOMPARE(lines, (QStringList{QStringLiteral("Linha Z"), QStringLiteral("Linha A"), QStringLiteral("Linha B")}));
}

void TestEmbeddedEngine::readOnlyConnectionRefusesWrites_data()
{
    QTest::addColumn<QString>("sql");
    // Every row writes: inserts with and without a schema, then an update, a delete and a DDL
    // statement.
    QTest::newRow("plain name") << "INSERT INTO PARAMETROS VALUES (1, 1, 12, NULL)";
    QTest::newRow("schema name") << "INSERT INTO VORTA_PEC.PARAMETROS VALUES (1, 1, 12, NULL)";
    QTest::newRow("update") << "UPDATE VORTA_FIS.EMPRESA SET ATIVO = 0";
    QTest::newRow("delete") << "DELETE FROM VORTA.ROLE_SENHA";
    QTest::newRow("ddl") << "CREATE TABLE VORTA_PCP.X (A NUMBER)";
}

void TestEmbeddedEngine::readOnlyConnectionRefusesWrites()
{
    QFETCH(QString, sql);
    auto c = connect(QStringLiteral("DEMO"));
    const QString error = run(*c, sql).error;
    // Any of three wordings for a read-only refusal is accepted, so the check does not depend on
    // which layer refuses.
    QVERIFY2(error.contains(QLatin1String("readonly")) || error.contains(QLatin1String("read-only"))
                 || error.contains(QLatin1String("query_only")), qPrintable(error));
    // ROLE_SENHA still holds the one row createSchema added, so the refused statement changed
    // nothing.
    QCOMPARE(run(*c, QStringLiteral("SELECT COUNT(*) FROM VORTA.ROLE_SENHA")).value.toInt(), 1);

    // The same statement is valid: a writable connection runs it (and rolls it back).
    auto w = connect(QStringLiteral("DEMO"), false);
    // The transaction is rolled back before the error is checked, so the shared fixture stays the
    // same for later rows even when the check fails.
    QVERIFY(w->database().transaction());
    const QString writableError = run(*w, sql).error;
    QVERIFY(w->database().rollback());
    QVERIFY2(writableError.isEmpty(), qPrintable(writableError));
}

void TestEmbeddedEngine::declaredTypesGiveOracleFieldTypes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("type");
    using T = db::FieldType;
    // The field type comes from the declared column type: NUMBER(1,0) is SByte, NUMBER(4,0) is
    // Int16, NUMBER(5,0) is Int32 and NUMBER(10,0) is Double.
    QTest::newRow("date") << "SELECT DATA FROM VORTA_PEC.LOTE_ABATE" << int(T::DateTimeStamp);
    QTest::newRow("sequence NUMBER(4,0)") << "SELECT SEQUENCIA FROM VORTA_PEC.LOTE_ABATE" << int(T::Int16);
    QTest::newRow("key NUMBER(10,0)") << "SELECT ID_LOTE_ABATE FROM VORTA_PEC.LOTE_ABATE" << int(T::Double);
    QTest::newRow("company NUMBER(5,0)") << "SELECT CODIGO_EMPRESA FROM VORTA_FIS.EMPRESA" << int(T::Int32);
    QTest::newRow("flag NUMBER(1,0)") << "SELECT ATIVA FROM VORTA_PCP.LINHA_PRODUCAO" << int(T::SByte);
    QTest::newRow("text") << "SELECT DESCRICAO FROM VORTA_PCP.LINHA_PRODUCAO" << int(T::String);
    // A column read through a view keeps its table's declared type.
    QTest::newRow("through the view") << "SELECT ORDEM FROM VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE" << int(T::Int16);
}

void TestEmbeddedEngine::declaredTypesGiveOracleFieldTypes()
{
    QFETCH(QString, sql);
    QFETCH(int, type);
    auto c = connect(QStringLiteral("DEMO"));
    db::Query q(*c);
    q.setSql(sql);
    q.open();
    // Only the first field is checked; FieldType is compared as an int.
    QCOMPARE(int(q.fieldDefs().at(0).type), type);
}

void TestEmbeddedEngine::createSchemaNeedsWritableConnection()
{
    auto c = connect(QStringLiteral("DEMO"));
    // A read-only connection must make createSchema throw DbError.
    QVERIFY_THROWS_EXCEPTION(db::DbError, embedded::createSchema(*c, session::rolePassword()));
}

void TestEmbeddedEngine::rolePasswordSetting_data()
{
    QTest::addColumn<QByteArray>("env");
    QTest::addColumn<QString>("expected");
    // An unset variable and an empty one both fall back to kDefaultPassword.
    QTest::newRow("unset") << QByteArray() << QString::fromLatin1(kDefaultPassword);
    QTest::newRow("empty") << QByteArray("") << QString::fromLatin1(kDefaultPassword);
    QTest::newRow("set") << QByteArray("OUTRASENHA1") << QStringLiteral("OUTRASENHA1");
}

void TestEmbeddedEngine::rolePasswordSetting()
{
    QFETCH(QByteArray, env);
    QFETCH(QString, expected);
    // A null QByteArray means the variable is unset; an empty non-null one sets it to empty text.
    if (env.isNull())
        qunsetenv("R101_ROLE_PASSWORD");
    else
        qputenv("R101_ROLE_PASSWORD", env);
    const QString password = session::rolePassword();
    // The variable is cleared right after reading, so later tests see the default again.
    qunsetenv("R101_ROLE_PASSWORD");
    QCOMPARE(password, expected);
    // The hash length is 64 for every password in these rows.
    QCOMPARE(embedded::passwordHash(password).size(), 64);
}

// Needs no GUI; the moc include below is required because the Q_OBJECT class is declared in this
// .cpp file.
QTEST_GUILESS_MAIN(TestEmbeddedEngine)
#include "tst_embeddedengine.moc"
