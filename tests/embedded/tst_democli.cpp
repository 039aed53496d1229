// The r101 tool's demo-db and summary commands, run as a user would.
#include "facility.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

// Turns UTF-8 literals into the argument list for QProcess.
QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *w : list)
        out << QString::fromUtf8(w);
    return out;
}

} // namespace

class TestDemoCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void rolePasswordSetting_data();
    void rolePasswordSetting();
    void interruptedLeavesNoFile_data();
    void interruptedLeavesNoFile();

private:
    // Runs the tool in dir with R101_ROLE_PASSWORD set to rolePassword (null: unset).
    int run(const QString &dir, const QStringList &args, const QString &rolePassword, QString *err = nullptr);

    QTemporaryDir m_dir;
    QString m_tool;
};

void TestDemoCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The tool is located through the build directory given in R101_BINARY_DIR.
    m_tool = qEnvironmentVariable("R101_BINARY_DIR") + QStringLiteral("/app/r101/r101");
    if (!QFileInfo::exists(m_tool))
        R101_SKIP_MISSING("the r101 tool is not built");
}

void TestDemoCli::commands_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");   // expected in stdout, or in stderr on failure

    // Rows run in order against one folder: "x.db" is created by the first row.
    QTest::newRow("create") << words({"demo-db", "x.db", "--days", "2", "--seed", "3"}) << 0
                            << "Animals:";
    // Needs the file left by the "create" row. The rows show exit 1 for refusals at run time and 2
    // for bad arguments.
    QTest::newRow("refuse existing") << words({"demo-db", "x.db", "--days", "2"}) << 1 << "already exists";
    // --force lets the existing file be replaced; "Generated in" confirms that it was.
    QTest::newRow("force") << words({"demo-db", "x.db", "--days", "3", "--force"}) << 0 << "Generated in";
    QTest::newRow("summary option") << words({"demo-db", "--summary", "x.db"}) << 0 << "Busiest line-day";
    QTest::newRow("summary command") << words({"summary", "x.db"}) << 0 << "Lots:";
    // none.db is never created in the shared folder, so the summary fails with exit 1.
    QTest::newRow("summary of missing file") << words({"summary", "none.db"}) << 1 << "no database file none.db";
    QTest::newRow("bad scale") << words({"demo-db", "y.db", "--scale", "huge"}) << 2 << "--scale";
    QTest::newRow("bad days") << words({"demo-db", "y.db", "--days", "0"}) << 2 << "--days";
    QTest::newRow("no path") << words({"demo-db"}) << 2 << "usage";
    QTest::newRow("unknown command") << words({"frobnicate"}) << 2 << "unknown command";
    QTest::newRow("help lists commands") << words({"help"}) << 0 << "demo-db";
}

// Inherits the test's own environment unchanged, unlike run().
void TestDemoCli::commands()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(m_tool, args);
    // Two minutes per run. A timeout fails the row instead of blocking the suite.
    QVERIFY(p.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), exitCode);
    // On success only stdout is searched. On failure the message may be in either stream, so both
    // are searched together.
    QVERIFY2((exitCode == 0 ? out : out + err).contains(output), qPrintable(out + err));
}

int TestDemoCli::run(const QString &dir, const QStringList &args, const QString &rolePassword, QString *err)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed first so a value in the test's own environment does not leak in. A null string
    // leaves the variable unset, while an empty string sets it to empty.
    env.remove(QStringLiteral("R101_ROLE_PASSWORD"));
    if (!rolePassword.isNull())
        env.insert(QStringLiteral("R101_ROLE_PASSWORD"), rolePassword);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.start(m_tool, args);
    // -1 on a timeout or a crash, values that no expected exit code in these tests matches.
    if (!p.waitForFinished(120000))
        return -1;
    if (err)
        *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The generator stores the hash of the installation's role password, the one the session
// set-up then sends.
void TestDemoCli::rolePasswordSetting_data()
{
    QTest::addColumn<QString>("generatedWith");   // null: the shipped default
    QTest::addColumn<QString>("runWith");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString other = QStringLiteral("OUTRA-SENHA-2026");
    QTest::newRow("changed setting, both") << other << other << 0 << QString();
    QTest::newRow("default, both") << QString() << QString() << 0 << QString();
    QTest::newRow("generated changed, run default") << other << QString() << 1 << "ORA-01979";
    QTest::newRow("generated default, run changed") << QString() << other << 1 << "ORA-01979";
}

void TestDemoCli::rolePasswordSetting()
{
    QFETCH(QString, generatedWith);
    QFETCH(QString, runWith);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Generation itself must succeed with either setting. Only the later session set-up compares
    // the stored hash with the password sent.
    QCOMPARE(run(dir.path(), words({"demo-db", "r.db", "--days", "1"}), generatedWith), 0);
    QString err;
    // The lines command opens a session, so it fails with exit 1 and the expected message when the
    // two passwords differ.
    QCOMPARE(run(dir.path(), words({"lines", "--db", "r.db", "--company", "1"}), runWith, &err), exitCode);
    QVERIFY2(err.contains(message), qPrintable(err));
    // The null run value of the default rows is skipped, since every string contains an empty one.
    if (!runWith.isEmpty())
        QVERIFY(!err.contains(runWith));   // never shown
}

// SIGINT or SIGTERM while generating: the process ends by that signal and the folder holds
// no file, neither the database nor its partial file.
void TestDemoCli::interruptedLeavesNoFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void TestDemoCli::interruptedLeavesNoFile()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // The year scale makes generation long enough for the signal to arrive before it finishes.
    p.start(m_tool, words({"demo-db", "big.db", "--scale", "year"}));
    QVERIFY(p.waitForStarted());
    // Interrupted once the partial file exists, that is, while the generator writes it.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(dir.path()).entryList(QDir::Files).isEmpty(), 60000);
    ::kill(pid_t(p.processId()), signal);
    QVERIFY(p.waitForFinished(60000));
    // QProcess reports a process ended by a signal as CrashExit, not as a normal exit code.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QVERIFY2(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("interrupted: big.db was not written")),
             "the interruption is said");
    // Hidden files are listed too, so a partial file with a dot name would also fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestDemoCli)
#include "tst_democli.moc"
