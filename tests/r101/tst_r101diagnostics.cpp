// The diagnostics categories: off unless switched on, and when on they tell what ran and
// never show a secret, not even a piece of one, on any output or in any file written.

#include "r101fixture.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QtTest>

namespace {

// Letters and digits mixed so that no piece of them turns up by chance.
const QString kRolePassword = QStringLiteral("Kz7Qp3Wm9Xv2Lt");
const QString kWrongRolePassword = QStringLiteral("Hq4Rt8Zn2Vc6");
const QString kUserPassword = QStringLiteral("uP8xN3rT6yL1b");
// Each run of kFragment consecutive characters of each secret is searched for. A 14-character
// secret gives 14 − 6 + 1 = 9 pieces, at offsets 0 to 8, so a partial leak of six characters fails
// the test as surely as a full one.
constexpr int kFragment = 6;   // characters of a secret that count as showing it

} // namespace

// Each row launches the tool as a process of its own, so the passwords and logging rules reach it
// only through the environment, and every byte it leaves behind can be scanned afterwards.
class TestR101Diagnostics : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The fixture stores the hash of the role password in force when it is created.
        qputenv("R101_ROLE_PASSWORD", kRolePassword.toUtf8());
        // The variable is set before createDatabase because the fixture stores the hash of
        // whatever role password is in force then. A row that later hands the child
        // kWrongRolePassword therefore fails SetRole.
        m_db = fixture::createDatabase(m_dir);
    }

    void secretsNeverWritten_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("rolePassword");
        QTest::addColumn<bool>("logging");
        QTest::addColumn<QStringList>("expectedOnStderr");
        const QStringList report = { QStringLiteral("--user"), QStringLiteral("TESTE"), QStringLiteral("--line"),
                                     QStringLiteral("10"), QStringLiteral("--date"), QStringLiteral("10/03/2026") };
        // The expected lines show SetRole logged with its SENHA parameter as ***. Parameters are
        // traced, but the secret's value is replaced.
        QTest::newRow("pdf, categories on")
            << QStringList{ QStringLiteral("pdf"), QStringLiteral("--db"), m_db, QStringLiteral("-o"),
                            QStringLiteral("OUT/r101.pdf") } + report
            << kRolePassword << true
            << QStringList{ QStringLiteral("r101.db.connection: opened"), QStringLiteral("r101.session: role VORTA_USER enabled"),
                            QStringLiteral("r101.db.sql: ran SetRole"), QStringLiteral("SENHA=***"),
                            QStringLiteral("r101.db.sql: ran Q_Relatorio"),
                            QStringLiteral("DATA_ABATE=2026-03-10, ID_LINHA_PRODUCAO=10"),
                            QStringLiteral("r101.report: run done"), QStringLiteral("r101.report: PDF written") };
        // No lines are expected here. The check at the end instead asserts that none of the four
        // category prefixes appears on stderr.
        QTest::newRow("pdf, categories off")
            << QStringList{ QStringLiteral("pdf"), QStringLiteral("--db"), m_db, QStringLiteral("-o"),
                            QStringLiteral("OUT/r101.pdf") } + report
            << kRolePassword << false << QStringList();
        // The failure must be logged with the database's error code, while the rejected password
        // itself stays out of every output.
        QTest::newRow("matrix, wrong role password")
            << QStringList{ QStringLiteral("matrix"), QStringLiteral("--db"), m_db, QStringLiteral("-o"),
                            QStringLiteral("OUT/m.json") } + report
            << kWrongRolePassword << true
            << QStringList{ QStringLiteral("r101.db.sql: failed SetRole"), QStringLiteral("ORA-01979") };
        // This row is added only where the ODBC driver exists, so the number of rows depends on
        // the machine that runs the test.
        if (QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
            // Oracle's texts on the ODBC route: SET ROLE carries the role password in its text
            // and the connection string the user's password.
            QTest::newRow("check through ODBC")
                << QStringList{ QStringLiteral("check"), QStringLiteral("--db"),
                                QStringLiteral("odbc:DRIVER={SQLite3};Database=") + m_db,
                                QStringLiteral("--user"), QStringLiteral("scott") }
                << kRolePassword << true
                << QStringList{ QStringLiteral("r101.db.sql: prepare SetRole"), QStringLiteral("r101.db.sql: failed SetRole") };
        }
    }

    void secretsNeverWritten()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, rolePassword);
        QFETCH(bool, logging);
        QFETCH(QStringList, expectedOnStderr);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        // Redirecting OUT/ to this row's own temporary folder means every file the tool writes is
        // scanned, and none is left over from another row.
        for (QString &a : args)
            a.replace(QStringLiteral("OUT/"), out.path() + QLatin1Char('/'));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("R101_ROLE_PASSWORD"), rolePassword);
        // The user password is set on every row, so each run holds one more secret it could leak.
        env.insert(QStringLiteral("R101_PASSWORD"), kUserPassword);
        // Removing the variable when logging is off keeps a setting inherited from the outer
        // environment from switching the categories on.
        if (logging)
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("r101.*=true"));
        else
            env.remove(QStringLiteral("QT_LOGGING_RULES"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(R101_TOOL_PATH), args);
        // The run gets two minutes. A timeout fails the row instead of scanning partial output.
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());

        QList<QPair<QString, QByteArray>> written = { { QStringLiteral("stdout"), p.readAllStandardOutput() },
                                                      { QStringLiteral("stderr"), err.toUtf8() } };
        // Only plain files directly in the output folder are read. Subfolders are not scanned.
        for (const QFileInfo &f : QDir(out.path()).entryInfoList(QDir::Files)) {
            QFile file(f.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            written.append({ f.fileName(), file.readAll() });
        }
        for (const QString &secret : { kRolePassword, kWrongRolePassword, kUserPassword }) {
            for (qsizetype i = 0; i + kFragment <= secret.size(); ++i) {
                const QByteArray piece = secret.mid(i, kFragment).toUtf8();
                for (const auto &w : std::as_const(written))
                    QVERIFY2(!w.second.contains(piece), qPrintable(w.first + QStringLiteral(" shows ") + QString::fromUtf8(piece)));
            }
        }
        // Expectations are substrings, so each one may be a fragment of a line, and their order on
        // stderr is not checked.
        for (const QString &e : expectedOnStderr)
            QVERIFY2(err.contains(e), qPrintable(e + QStringLiteral(" missing from:\n") + err.left(3000)));
        if (!logging) {
            for (const char *category : { "r101.db.connection:", "r101.db.sql:", "r101.session:", "r101.report:" })
                QVERIFY2(!err.contains(QLatin1String(category)), qPrintable(err.left(3000)));
        }
    }
};

// No QApplication is needed: all drawing happens in the child process.
QTEST_GUILESS_MAIN(TestR101Diagnostics)
#include "tst_r101diagnostics.moc"
