// The health check on databases broken in one way each: the line that names what is broken
// fails with the server's text, and everything else is still checked.

#include "r101fixture.h"

#include "reports/r101/r101check.h"
#include "reports/r101/r101statements.h"
#include "session/sessionstatements.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include "oracletextcheck.h"

#include "facility.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QtTest>

using r101::CheckItem;

// Each test works on a fresh copy of one fixture database, broken by one statement, and reads the
// health check either in process through r101::runHealthCheck or as printed by the tool run as a
// child process.
class TestR101Check : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the fixture database built once in initTestCase; it is only ever copied or checked
    // as it stands, never written, so every case starts from the same intact data.
    QString m_intact;

    // A copy of the fixture database with sql run on it.
    QString brokenCopy(const QString &name, const QString &sql)
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".db"));
        // QFile::copy refuses to overwrite an existing file, so a copy left from an earlier run is
        // removed first; otherwise the copy would fail and the case would get an empty path.
        QFile::remove(path);
        // An empty path tells the caller the copy failed; the data-driven tests verify it before
        // checking.
        if (!QFile::copy(m_intact, path))
            return {};
        // Rows with no statement, such as "intact", still get a copy of their own under their own
        // name.
        if (sql.isEmpty())
            return path;
        // A separate write-enabled connection, addressed with the same "sqlite:" prefix the check
        // uses, so the breaking statement lands in the copy and not in the fixture.
        db::Connection c(QStringLiteral("breaker"));
        c.setReadOnly(false);
        c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
        db::Query q(c);
        q.setSql(sql);
        q.execute();
        return path;
    }

    // The check is run in process against the copy as user TESTE, with an empty third field and
    // company 1 unless told otherwise.
    static QList<CheckItem> check(const QString &path, double company = 1)
    {
        return r101::runHealthCheck({ QStringLiteral("sqlite:") + path, QStringLiteral("TESTE"),
                                      QString(), company });
    }

    // The embedded texts of every statement that the check runs, by its item.
    static QMap<QString, QString> statementItems()
    {
        // Keys are built exactly as the check names its statement items, so they can be looked up
        // among CheckItem::what; values are the embedded dialect's lines, searched below for the
        // broken object's name.
        QMap<QString, QString> out;
        // Session statements first, then the report's; a name present in both tables keeps the
        // later text, since insert replaces.
        for (const QList<db::Statement> *table : { &session::sessionStatements(), &r101::statements() }) {
            for (const db::Statement &s : *table)
                out.insert(QStringLiteral("statement %1 prepared and run").arg(s.name),
                           s.embedded.join(QLatin1Char('\n')));
        }
        return out;
    }

    struct Run {
        // Stays -1 when the tool crashed, or when it did not finish in time and the helper returns
        // a default Run with no lines.
        int exitCode = -1;
        QStringList lines;
        QString err;
    };

    // Runs the tool's "check" subcommand with args, in env when given, otherwise in the caller's
    // own environment.
    static Run r101(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(R101_TOOL_PATH), QStringList{ QStringLiteral("check") } + args);
        // A child that takes longer than 60 seconds yields a default Run, and the comparisons that
        // follow then fail.
        if (!p.waitForFinished(60000))
            return {};
        // Only a normal exit reports its code; standard output is split into non-empty lines, and
        // standard error is kept whole for the summary text.
        return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                 QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QString::fromUtf8(p.readAllStandardError()) };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_intact = fixture::createDatabase(m_dir);
    }

    // Each row breaks one thing. failing: the items that must fail, each with a text its
    // line must hold; object: a name whose statements must fail too (every statement whose
    // text uses it), while every other item passes.
    void brokenDatabase_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QString>("lineText");
        QTest::addColumn<QString>("object");
        // Nothing broken: no item may fail and no object adds statements.
        QTest::newRow("intact") << QString() << QStringList() << QString() << QString();
        QTest::newRow("role missing")
            << "DELETE FROM ROLE_SENHA" << QStringList{ QStringLiteral("role VORTA_USER enabled") }
            << "ORA-01924: role 'VORTA_USER' not granted or does not exist" << QString();
        QTest::newRow("role password changed on the server")
            << "UPDATE ROLE_SENHA SET SENHA_SHA256 = '00'" << QStringList{ QStringLiteral("role VORTA_USER enabled") }
            << "ORA-01979: missing or invalid password for role 'VORTA_USER'" << QString();
        QTest::newRow("table missing")
            << "DROP TABLE LOTE_ABATE_CURRAL"
            << QStringList{ QStringLiteral("table or view VORTA_PEC.LOTE_ABATE_CURRAL readable") }
            << "no such table: LOTE_ABATE_CURRAL" << "LOTE_ABATE_CURRAL";
        QTest::newRow("view missing")
            << "DROP VIEW V_DESCRICAO_PONTO_CONTROLE"
            << QStringList{ QStringLiteral("table or view VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE readable") }
            << "no such table: V_DESCRICAO_PONTO_CONTROLE" << "V_DESCRICAO_PONTO_CONTROLE";
        QTest::newRow("company permissions unreadable")
            << "DROP TABLE PERMISSAO_EMPRESA_USUARIO"
            << QStringList{ QStringLiteral("function VORTA.PERMISSAO_EMPRESA callable"),
                            QStringLiteral("session company usable by user TESTE") }
            << "no such table: PERMISSAO_EMPRESA_USUARIO" << "PERMISSAO_EMPRESA";
    }

    void brokenDatabase()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, failing);
        QFETCH(QString, lineText);
        QFETCH(QString, object);
        // Spaces in the row's tag become underscores, giving each row its own file, for example
        // "role missing" becomes role_missing.db.
        const QString path = brokenCopy(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')), sql);
        QVERIFY(!path.isEmpty());
        const QList<CheckItem> items = check(path);

        const QMap<QString, QString> statements = statementItems();
        QStringList expected = failing;
        // Every statement whose embedded text uses object as a whole word, ignoring case, must
        // fail as well. Underscore counts as a word character, so for object PERMISSAO_EMPRESA a
        // text that only mentions PERMISSAO_EMPRESA_USUARIO is not pulled in, and LOTE_ABATE alone
        // does not match LOTE_ABATE_CURRAL.
        if (!object.isEmpty()) {
            const QRegularExpression uses(QStringLiteral("\\b%1\\b").arg(object), QRegularExpression::CaseInsensitiveOption);
            for (auto it = statements.cbegin(); it != statements.cend(); ++it) {
                if (it.value().contains(uses))
                    expected << it.key();
            }
        }
        QStringList failed;
        for (const CheckItem &item : items) {
            if (!item.passed)
                failed << item.what;
            // Only the items named in failing must print "FAIL  what: " and carry lineText;
            // statements pulled in through object are only required to fail.
            if (failing.contains(item.what))
                QVERIFY2(r101::checkLine(item).startsWith(QStringLiteral("FAIL  ") + item.what + QStringLiteral(": "))
                             && item.detail.contains(lineText),
                         qPrintable(r101::checkLine(item)));
        }
        // Both lists are sorted so the order of items does not matter; an item failing twice would
        // still make them differ.
        expected.sort();
        failed.sort();
        QCOMPARE(failed, expected);

        // Everything is checked whatever failed: the same items as on the intact database.
        QStringList whats;
        for (const CheckItem &item : items)
            whats << item.what;
        // A failure must not stop the run: the broken copy yields as many items as the intact
        // fixture.
        QCOMPARE(whats.size(), check(m_intact).size());
        QVERIFY(whats.contains(QStringLiteral("connected")));
        for (const QString &table : r101::tablesRead())
            QVERIFY2(whats.contains(QStringLiteral("table or view %1 readable").arg(table)), qPrintable(table));
        // Every statement other than the set-up ones appears as an item of its own.
        for (auto it = statements.cbegin(); it != statements.cend(); ++it) {
            const bool setUp = it.key().contains(QLatin1String("SetRole")) || it.key().contains(QLatin1String("SetNls"))
                || it.key().contains(QLatin1String("SetEmpresa"));
            QCOMPARE(whats.contains(it.key()), !setUp);   // set-up statements run as their own items
        }
    }

    // The tables and the view of the schema's documentation, and no function or package.
    void tablesRead()
    {
        // Each of these names must be read, while no package, permission or NLS object may count
        // as a table.
        const QStringList tables = r101::tablesRead();
        for (const char *t : { "VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE", "VORTA_PEC.LOTE_ABATE",
                               "VORTA_PEC.HISTORICO_ANOMALIA", "VORTA_FIS.EMPRESA", "VORTA_PCP.LINHA_PRODUCAO",
                               "VORTA_PEC.PARAMETROS", "VORTA_PEC.TIPIFICACAO_GADO" })
            QVERIFY2(tables.contains(QLatin1String(t)), t);
        for (const QString &t : tables)
            QVERIFY2(!t.contains(QLatin1String("PKG_VORTA")) && !t.contains(QLatin1String("PERMISSAO"))
                         && !t.contains(QLatin1String("SET_NLS")),
                     qPrintable(t));
    }

    // The check's own texts: sound for Oracle, and the same parameters in both dialects.
    void ownStatements()
    {
        const QList<db::Statement> all = r101::checkStatements();
        // One statement per table read, plus three more.
        QCOMPARE(all.size(), 3 + r101::tablesRead().size());
        // Only setSql and paramNames are called on these queries, so the connection is never
        // opened; both dialects must bind the same parameter names in the same order.
        db::Connection none(QStringLiteral("unopened"));
        for (const db::Statement &s : all) {
            QVERIFY2(sqltext::oracleProblem(s.oracle).isEmpty(),
                     qPrintable(s.name + QStringLiteral(": ") + sqltext::oracleProblem(s.oracle)));
            db::Query oracle(none), embedded(none);
            oracle.setSql(s.oracle);
            embedded.setSql(s.embedded);
            QCOMPARE(oracle.paramNames(), embedded.paramNames());
        }
    }

    void connectionFailureIsOneLine()
    {
        // The file does not exist: the check stops after the failed connection, and its detail
        // must name the file it tried.
        const QList<CheckItem> items = check(m_dir.filePath(QStringLiteral("none.db")));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().what, QStringLiteral("connected"));
        QVERIFY(!items.first().passed);
        QVERIFY2(items.first().detail.contains(QStringLiteral("none.db")), qPrintable(items.first().detail));
    }

    void command_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("failedLine");
        QTest::addColumn<QString>("summary");
        // A clean run exits 0 and ends with a line starting "all ".
        QTest::newRow("intact") << QString() << 0 << QString() << QString();
        // One broken view makes the tool exit 1, print its FAIL line and report the failure count
        // on standard error.
        QTest::newRow("view missing") << "DROP VIEW V_DESCRICAO_PONTO_CONTROLE" << 1
                                      << "FAIL  table or view VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE readable: no such table"
                                      << "checks failed";
    }

    void command()
    {
        QFETCH(QString, sql);
        QFETCH(int, exitCode);
        QFETCH(QString, failedLine);
        QFETCH(QString, summary);
        // The "cli_" prefix keeps these copies apart from brokenDatabase's files, which use the
        // same tags, "intact" and "view missing".
        const QString path = brokenCopy(QStringLiteral("cli_") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')), sql);
        const Run r = r101({ QStringLiteral("--db"), path, QStringLiteral("--user"), QStringLiteral("TESTE"),
                             QStringLiteral("--company"), QStringLiteral("1") });
        QCOMPARE(r.exitCode, exitCode);
        // The connection line comes first whether or not anything else fails.
        QVERIFY2(r.lines.value(0).startsWith(QStringLiteral("ok    connected: ")), qPrintable(r.lines.join(QLatin1Char('\n'))));
        if (exitCode == 0) {
            QVERIFY2(r.lines.constLast().startsWith(QStringLiteral("all ")), qPrintable(r.lines.constLast()));
            return;
        }
        bool found = false;
        for (const QString &line : r.lines)
            found = found || line.startsWith(failedLine);
        QVERIFY2(found, qPrintable(r.lines.join(QLatin1Char('\n'))));
        QVERIFY2(r.err.contains(summary), qPrintable(r.err));
    }

    // Every condition that makes a report run fail for the user and company is a FAIL line,
    // beside the run's own failure: sql breaks a copy of the fixture, user and company are
    // given to both (company empty: not given), failLine is what the check prints and
    // runMessage what "r101 pdf" says, with its exit status.
    void failsWhereRunFails_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("failLines");
        QTest::addColumn<int>("runExit");
        QTest::addColumn<QString>("runMessage");
        // The list of companies TESTE may use, which both the check and the run append to their
        // messages.
        const QString teste = QStringLiteral("user TESTE may use 1 (Frigorifico Teste), 2 (Outra Empresa)");
        QTest::newRow("user without companies")
            << QString() << "NINGUEM" << "1"
            << QStringList{ QStringLiteral("FAIL  session company usable by user NINGUEM: user NINGUEM may not use "
                                           "company 1, nor any other"),
                            QStringLiteral("FAIL  statement Q_LinhaProducao prepared and run: user NINGUEM may choose "
                                           "no production line") }
            << 1 << "r101 pdf: user NINGUEM may not use company 1, nor any other";
        QTest::newRow("company the user may not use")
            << QString() << "UNICA" << "1"
            << QStringList{ QStringLiteral("FAIL  session company usable by user UNICA: user UNICA may not use "
                                           "company 1; they may use 2 (Outra Empresa)") }
            << 1 << "r101 pdf: user UNICA may not use company 1; they may use 2 (Outra Empresa)";
        QTest::newRow("company that does not exist")
            << QString() << "TESTE" << "9"
            << QStringList{ QStringLiteral("FAIL  session company usable by user TESTE: company 9 does not exist; ")
                            + teste }
            << 1 << QStringLiteral("r101 pdf: company 9 does not exist; ") + teste;
        // A missing --company exits with 2, where every other row here exits with 1.
        QTest::newRow("no company given, several allowed")
            << QString() << "TESTE" << QString()
            << QStringList{ QStringLiteral("FAIL  session company usable by user TESTE: --company is required: ")
                            + teste }
            << 2 << QStringLiteral("r101 pdf: --company is required: ") + teste;
        QTest::newRow("no line for the user's company")
            << "UPDATE LINHA_PRODUCAO SET ATIVA = 0 WHERE CODIGO_EMPRESA = 2" << "UNICA" << QString()
            << QStringList{ QStringLiteral("FAIL  statement Q_LinhaProducao prepared and run: user UNICA may choose "
                                           "no production line") }
            << 1 << "r101 pdf: user UNICA may choose no production line";
        // The run's message refers the user to "r101 check"; only the beginning of the message is
        // matched.
        QTest::newRow("a table renamed")
            << "ALTER TABLE LOTE_ABATE RENAME TO LOTE_ABATE_OLD" << "TESTE" << "1"
            << QStringList{ QStringLiteral("FAIL  table or view VORTA_PEC.LOTE_ABATE readable: no such table") }
            << 1 << "lacks R101 tables (no LOTE_ABATE); 'r101 check --db";
        // The run must report the same server error that the check's role line shows.
        QTest::newRow("role password changed on the server")
            << "UPDATE ROLE_SENHA SET SENHA_SHA256 = '00'" << "TESTE" << "1"
            << QStringList{ QStringLiteral("FAIL  role VORTA_USER enabled: ORA-01979") }
            << 1 << "ORA-01979: missing or invalid password for role 'VORTA_USER'";
    }

    void failsWhereRunFails()
    {
        QFETCH(QString, sql);
        QFETCH(QString, user);
        QFETCH(QString, company);
        QFETCH(QStringList, failLines);
        QFETCH(int, runExit);
        QFETCH(QString, runMessage);
        const QString path = brokenCopy(QStringLiteral("fails_") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')), sql);
        QVERIFY(!path.isEmpty());
        QStringList who{ QStringLiteral("--db"), path, QStringLiteral("--user"), user };
        // An empty company leaves out --company altogether, which the "no company given" rows
        // need.
        if (!company.isEmpty())
            who << QStringLiteral("--company") << company;

        // The check and the pdf run get the same database, user and company, so both judge the
        // same situation.
        const Run check = r101(who);
        QCOMPARE(check.exitCode, 1);
        const QString printed = check.lines.join(QLatin1Char('\n'));
        for (const QString &line : failLines) {
            bool found = false;
            for (const QString &l : check.lines)
                found = found || l.startsWith(line);
            QVERIFY2(found, qPrintable(line + QStringLiteral("\nnot in:\n") + printed));
        }
        // Besides the individual lines, standard error must report that checks failed.
        QVERIFY2(check.err.contains(QStringLiteral("checks failed")), qPrintable(check.err));

        QProcess pdf;
        // The pdf run uses a fixed date and writes into the temporary folder; only its exit code
        // and standard error are compared.
        pdf.start(QStringLiteral(R101_TOOL_PATH), QStringList{ QStringLiteral("pdf"), QStringLiteral("--date"),
                                                               QStringLiteral("10/03/2026"), QStringLiteral("-o"),
                                                               m_dir.filePath(QStringLiteral("fails.pdf")) } + who);
        QVERIFY(pdf.waitForFinished(60000));
        const QString err = QString::fromUtf8(pdf.readAllStandardError());
        QCOMPARE(pdf.exitCode(), runExit);
        QVERIFY2(err.contains(runMessage), qPrintable(err));
    }

    // Through QODBC, with SQLite's ODBC driver standing in for Oracle's: the connection works,
    // every Oracle text fails on its own line with the driver's message, and all are checked.
    void odbcRoute()
    {
        // Without Qt's ODBC plugin the route cannot be tried, so the test is skipped, not failed.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            R101_SKIP_MISSING("the Qt ODBC plugin is not installed (libqt6sql6-odbc)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password holds a semicolon, the ODBC attribute separator; the last assertion
        // requires it to appear neither in standard output nor in standard error.
        env.insert(QStringLiteral("R101_PASSWORD"), QStringLiteral("ti;ger"));
        const Run r = r101({ QStringLiteral("--db"), QStringLiteral("odbc:DRIVER={SQLite3};Database=") + m_intact,
                             QStringLiteral("--user"), QStringLiteral("scott") },
                           env);
        // The tool's first line tells when the SQLite ODBC driver is not registered, which skips
        // the test instead of failing it.
        if (r.lines.value(0).contains(QStringLiteral("not installed or not registered")))
            R101_SKIP_MISSING("the SQLite ODBC driver \"SQLite3\" is not registered (libsqliteodbc)");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.lines.value(0).startsWith(QStringLiteral("ok    connected: ")), qPrintable(r.lines.value(0)));
        QVERIFY(r.lines.value(0).contains(QStringLiteral("through QODBC")));
        // The ODBC route must print one line per item, just as many as the in-process check yields
        // on the same fixture.
        const qsizetype items = check(m_intact).size();
        QCOMPARE(r.lines.size(), items);
        // Every line after the connection fails with the driver's "[SQLite]" message, because the
        // Oracle texts are sent to SQLite.
        for (const QString &line : r.lines.mid(1))
            QVERIFY2(line.startsWith(QStringLiteral("FAIL  ")) && line.contains(QStringLiteral("[SQLite]")), qPrintable(line));
        // Of N items only the connection passes, so the summary reads N-1 of N failed.
        QVERIFY2(r.err.contains(QStringLiteral("r101 check: %1 of %2 checks failed").arg(items - 1).arg(items)), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("ti;ger")) && !r.lines.join(QString()).contains(QStringLiteral("ti;ger")));
    }
};

// The tests run without a GUI, with a core application only.
QTEST_GUILESS_MAIN(TestR101Check)
#include "tst_r101check.moc"
