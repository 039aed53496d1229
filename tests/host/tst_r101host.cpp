/*
 * Runs the reference host as a child process, with the module path always prepended, and checks
 * its exit status, exit code and substrings of its stdout and stderr. initTestCase creates one
 * session database in a temporary directory, and the cases point --server at it as
 * "sqlite:<path>". Every case goes through runHost. The cases cover connection outcomes, the order
 * of LibExit and unload, argument errors, running without a display, a demo database, a connection
 * file, and keeping passwords out of the output.
 */
#include "sessionfixture.h"

#include "embedded/demodata.h"
#include "session/modulesettings.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns a brace list mixing string literals and QStrings into a QStringList, so a row can put
// "--server" next to a computed path.
QStringList args(std::initializer_list<QAnyStringView> items)
{
    QStringList out;
    for (const QAnyStringView &item : items)
        out << item.toString();
    return out;
}

} // namespace

// The reference host as a person runs it: a separate process that loads the module.
class TestR101Host : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void run_data();
    void run();
    void demoDatabase();
    void configFileIsPassedAsItStands();
    void passwordIsNeverPrinted();
    void withoutDisplay_data();
    void withoutDisplay();

private:
    // Holds every file the tests write or name as absent. The _data functions read m_db, which
    // initTestCase sets, and QtTest runs initTestCase before any of them.
    QTemporaryDir m_dir;
    QString m_db;
    struct Result {
        int exitCode = -1;
        QProcess::ExitStatus status = QProcess::CrashExit;
        QString out, err;
    };
    Result runHost(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
};

void TestR101Host::initTestCase()
{
    m_db = m_dir.filePath(QStringLiteral("host.db"));
    fixture::createSessionDatabase(m_db);
}

TestR101Host::Result TestR101Host::runHost(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // The "missing module" row passes a second --module after this one and expects exit code 3, so
    // the host must use the later one.
    p.start(QStringLiteral(R101_HOST_PATH), QStringList{QStringLiteral("--module"), QStringLiteral(R101_MODULE_PATH)} + args);
    // A host still running after 60 seconds is killed, so a hang cannot block the suite.
    if (!p.waitForFinished(60000))
        p.kill();
    return {p.exitCode(), p.exitStatus(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

void TestR101Host::run_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("rolePassword");   // R101_ROLE_PASSWORD of the host; empty: unset
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");

    const QString server = QStringLiteral("sqlite:") + m_db;
    // One stdout line per step of a full run, in order: connect, company switch, LibExit, unload.
    // A row that skips a step expects the sequence without its line: --no-libexit drops "LibExit:
    // ok", --no-unload drops "unloaded", and both together leave only "DBSyncXE: ok".
    const QString ok = QStringLiteral("DBSyncXE: ok\nSetEmpresa: ok\nLibExit: ok\nunloaded\n");
    QTest::newRow("connect, switch company, exit")
        << args({"--server", server, "--user", "DEMO", "--company", "1", "--set-company", "2"})
        << "" << 0 << ok << "";
    QTest::newRow("under the host's own application object")
        << args({"--host-app", "--server", server, "--user", "DEMO", "--set-company", "3"})
        << "" << 0 << ok << "";
    QTest::newRow("wrong role password")
        << args({"--server", server, "--user", "DEMO", "--company", "1"})
        << "NOT-IT" << 1 << "LibExit: ok\nunloaded\n" << "DBSyncXE: error: ORA-01979";
    QTest::newRow("database file not found")
        << args({"--server", QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("gone.db"))})
        << "" << 1 << "LibExit: ok\nunloaded\n" << "DBSyncXE: error: Embedded database file not found";
    QTest::newRow("Oracle server not reachable")
        << args({"--server", "dbhost.invalid:1521/PLANT", "--user", "u"})
        << "" << 1 << "LibExit: ok\nunloaded\n" << "DBSyncXE: error:";
    QTest::newRow("unloading without LibExit")
        << args({"--server", server, "--no-libexit"})
        << "" << 0 << "DBSyncXE: ok\nunloaded\n" << "Need call dxFinalize before free library!";
    QTest::newRow("process exit without LibExit")
        << args({"--server", server, "--no-libexit", "--no-unload"})
        << "" << 0 << "DBSyncXE: ok\n" << "Need call dxFinalize before free library!";
    QTest::newRow("process exit after LibExit")
        << args({"--server", server, "--no-unload"}) << "" << 0 << "DBSyncXE: ok\nLibExit: ok\n" << "";
    // Exit codes as the rows expect them: 0 done, 1 connection failed, 2 bad arguments, 3 module
    // not loadable.
    QTest::newRow("missing module")
        << args({"--server", server, "--module", m_dir.filePath(QStringLiteral("nothing.so"))})
        << "" << 3 << "" << "cannot load the module";
    QTest::newRow("no connection given") << args({}) << "" << 2 << "" << "give a connection";
    QTest::newRow("unknown option") << args({"--server", server, "--bogus"}) << "" << 2 << "" << "unknown option --bogus";
    QTest::newRow("bad company switch") << args({"--server", server, "--set-company", "x"}) << "" << 2 << "" << "--set-company";
}

void TestR101Host::run()
{
    QFETCH(QStringList, args);
    QFETCH(QString, rolePassword);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed first so that a value in the suite's own environment cannot reach rows whose
    // rolePassword is empty.
    env.remove(QStringLiteral("R101_ROLE_PASSWORD"));
    if (!rolePassword.isEmpty())
        env.insert(QStringLiteral("R101_ROLE_PASSWORD"), rolePassword);
    const Result r = runHost(args, env);
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY2(r.exitCode == exitCode, qPrintable(r.out + r.err));
    // QString::contains of an empty string is true, so an empty stdoutHas or stderrHas accepts any
    // output; the block below adds checks for stderr.
    QVERIFY2(r.out.contains(stdoutHas), qPrintable(r.out));
    QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
    if (stderrHas.isEmpty()) {
        QVERIFY2(!r.err.contains(QLatin1String("error")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("dxFinalize")), qPrintable(r.err));
    }
    // For example, "NOT-IT" must appear in neither stream, not even inside the error that rejects
    // it.
    if (!rolePassword.isEmpty())
        QVERIFY(!r.err.contains(rolePassword) && !r.out.contains(rolePassword));
}

// A display number with no X server: neither its socket nor its lock file exists (a test
// of Wine or of a window manager may hold :99 on the same machine).
static QString staleDisplay()
{
    // Tries :99 through :399 and returns the first number with neither file present; past the
    // loop, ":399" is returned as it stands. withoutDisplay_data and withoutDisplay each call it,
    // and the expected message matches only while both calls return the same number.
    for (int n = 99; n < 400; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
    return QStringLiteral(":399");
}

// No display that answers: a report window is refused at once instead of waiting on a
// window nobody sees; the calls that need no window still run.
void TestR101Host::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("platform");   // QT_QPA_PLATFORM; empty: unset
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");
    const QString server = QStringLiteral("sqlite:") + m_db;
    const QString refused = QStringLiteral("r101host: cannot open the report window: ");
    // If :99 is free, the modal row expects "...(DISPLAY=:99". The modeless row checks only the
    // prefix.
    QTest::newRow("modal, stale DISPLAY") << args({"--server", server, "--report", "modal"}) << "" << 1 << ""
                                          << refused + QStringLiteral("the display does not answer (DISPLAY=") + staleDisplay();
    QTest::newRow("modeless, stale DISPLAY") << args({"--server", server, "--report", "modeless", "--wait"}) << "" << 1
                                             << "" << refused;
    QTest::newRow("modal, offscreen") << args({"--server", server, "--report", "modal"}) << "offscreen" << 1 << ""
                                      << refused + QStringLiteral("QT_QPA_PLATFORM=offscreen shows no window");
    QTest::newRow("no report, host application, stale DISPLAY")
        << args({"--host-app", "--server", server, "--user", "DEMO"}) << "" << 0
        << "DBSyncXE: ok\nLibExit: ok\nunloaded\n" << "";
}

void TestR101Host::withoutDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(QString, platform);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), staleDisplay());   // no server there
    // With WAYLAND_DISPLAY and the suite's own QT_QPA_PLATFORM gone, the stale X display is the
    // only one the host can try unless the row sets a platform.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const Result r = runHost(args, env);
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY2(r.exitCode == exitCode, qPrintable(r.out + r.err));
    QVERIFY2(r.out.contains(stdoutHas), qPrintable(r.out));
    QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
}

void TestR101Host::demoDatabase()
{
    const QString demo = m_dir.filePath(QStringLiteral("demo.db"));
    embedded::DemoOptions options;
    options.days = 2;
    // The host must connect to a database made with the role password that session::rolePassword()
    // returns, and switch company there.
    embedded::createDemoDatabase(demo, session::rolePassword(), options);
    const Result r = runHost(args({"--server", QStringLiteral("sqlite:") + demo, "--user", "DEMO", "--company", "1",
                                   "--set-company", "2"}));
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QCOMPARE(r.out, QStringLiteral("DBSyncXE: ok\nSetEmpresa: ok\nLibExit: ok\nunloaded\n"));
}

void TestR101Host::configFileIsPassedAsItStands()
{
    const QString config = m_dir.filePath(QStringLiteral("connection.txt"));
    QFile f(config);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The password value itself holds '=' and the default company is not numeric, yet together
    // with --set-company 2 the run must end with exit code 0.
    f.write("server name=sqlite:" + m_db.toLocal8Bit() + "\nuser name=DEMO\npassword=a=b\ndefault company=ABC\n");
    f.close();
    const Result r = runHost({QStringLiteral("--config"), config, QStringLiteral("--set-company"), QStringLiteral("2")});
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    // An option comes before the file's lines, so its value wins.
    const Result missing = runHost({QStringLiteral("--server"), QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("x.db")),
                                    QStringLiteral("--config"), config});
    // x.db does not exist while the file names host.db, which does, so exit 1 with "not found" can
    // only come from the option's value.
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.err.contains(QLatin1String("not found")));
}

void TestR101Host::passwordIsNeverPrinted()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A server name under .invalid never resolves, so the run fails with exit 1. --password-env
    // names only the variable, so the password reaches the host through the environment and never
    // through the command line.
    const QString password = QStringLiteral("S3cret-Pass=word");
    env.insert(QStringLiteral("PLANT_PW"), password);
    const Result r = runHost({QStringLiteral("--server"), QStringLiteral("dbhost.invalid:1521/PLANT"), QStringLiteral("--user"),
                              QStringLiteral("u"), QStringLiteral("--password-env"), QStringLiteral("PLANT_PW")},
                             env);
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.out.contains(password));
    QVERIFY2(!r.err.contains(password), qPrintable(r.err));

    // A password cannot add lines of its own to the connection text.
    env.insert(QStringLiteral("PLANT_PW"), QStringLiteral("x\r\nDEFAULT COMPANY=9"));
    const Result broken = runHost(args({"--server", QStringLiteral("sqlite:") + m_db, "--password-env", "PLANT_PW"}), env);
    QCOMPARE(broken.exitCode, 2);
    QVERIFY(broken.err.contains(QLatin1String("line breaks")));
    QVERIFY(!broken.err.contains(QLatin1String("DEFAULT COMPANY=9")));
}

// The test process itself needs no GUI; only the host it starts may open windows.
QTEST_GUILESS_MAIN(TestR101Host)
#include "tst_r101host.moc"
