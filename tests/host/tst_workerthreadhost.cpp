// A host without Qt that loads the module on a worker thread and makes every call there, run
// as a process over and over. A module that created its application object there left Qt's
// plugins and their objects bound to that thread; destroyed at process exit, after the thread
// had ended, they read and released memory already freed (valgrind: an invalid read in
// ~QObjectPrivate of the SQL driver plugin, of a block freed by the platform plugin's), and
// some runs aborted with a corrupted heap. The module now refuses that use at DBSyncXE with a
// clear error, and every run must end cleanly.

#include "sessionfixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestWorkerThreadHost : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_params;

    struct Run {
        bool clean = false;
        QString what;   // the run's output, for messages
        QString out;
    };

    Run runHost(const QString &wrapper = QString(), const QStringList &wrapperArgs = {})
    {
        QProcess host;
        QStringList args{ QStringLiteral(R101_MODULE_PATH), m_params };
        if (wrapper.isEmpty())
            host.start(QStringLiteral(WORKER_HOST_PATH), args);
        else
            host.start(wrapper, wrapperArgs + QStringList{ QStringLiteral(WORKER_HOST_PATH) } + args);
        if (!host.waitForFinished(240000))
            return { false, QStringLiteral("did not finish"), QString() };
        const QString out = QString::fromUtf8(host.readAllStandardOutput());
        const QString err = QString::fromUtf8(host.readAllStandardError());
        const bool clean = host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0
            && !err.contains(QLatin1String("corrupted")) && !err.contains(QLatin1String("free()"));
        return { clean, QStringLiteral("stdout:\n%1stderr:\n%2").arg(out, err), out };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString db = m_dir.filePath(QStringLiteral("worker.db"));
        fixture::createSessionDatabase(db);
        m_params = QStringLiteral("SERVER NAME=sqlite:%1\r\nUSER NAME=DEMO\r\nDEFAULT COMPANY=1").arg(db);
    }

    // The refusal is clear, nothing else fails, and LibExit and the unload go through.
    void refusedClearly()
    {
        const Run r = runHost();
        QVERIFY2(r.clean, qPrintable(r.what));
        QVERIFY2(r.out.contains(QLatin1String("DBSyncXE: The module must be used from the process's main thread")),
                 qPrintable(r.what));
        QVERIFY2(r.out.contains(QLatin1String("LibExit: \n")), qPrintable(r.what));
    }

    // The fault showed in some runs only: the scenario over and over, each run clean.
    void everyRunEndsCleanly()
    {
        const int runs = qEnvironmentVariableIntValue("R101_WORKER_HOST_RUNS") > 0
            ? qEnvironmentVariableIntValue("R101_WORKER_HOST_RUNS")
            : 100;
        for (int run = 1; run <= runs; ++run) {
            const Run r = runHost();
            QVERIFY2(r.clean, qPrintable(QStringLiteral("run %1 of %2\n%3").arg(run).arg(runs).arg(r.what)));
        }
    }

    // Under valgrind the freed memory read at exit shows in every run, not in some.
    void noInvalidAccessUnderValgrind()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("this build runs under AddressSanitizer, which the same process cannot combine with valgrind");
#endif
        const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
        if (valgrind.isEmpty())
            QSKIP("valgrind is not installed");
        const Run r = runHost(valgrind, { QStringLiteral("-q"), QStringLiteral("--error-exitcode=99") });
        QVERIFY2(r.clean, qPrintable(r.what));
    }
};

QTEST_GUILESS_MAIN(TestWorkerThreadHost)
#include "tst_workerthreadhost.moc"
