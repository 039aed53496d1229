// Every file the r101 tool writes, on a disk that fails: a real full file system (a small
// tmpfs, mounted when the test runs as root) and failures made at each step of writing
// (opening, writing, syncing, putting in place) through the system calls the tool makes. The
// run fails with the system's reason, an existing file keeps its bytes and nothing partial
// is left beside it.

#include "r101fixture.h"
#include "fulldisk.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

struct Result {
    int exitCode = -1;   // -1: crashed or did not finish
    QString err;
};

Result runTool(const QStringList &args, const QStringList &env)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString &v : env)
        e.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(R101_TOOL_PATH), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
             QString::fromLocal8Bit(p.readAllStandardError()) };
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class TestR101Outputs : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

    // The command that writes kind to target.
    QStringList command(const QString &kind, const QString &target) const
    {
        if (kind == QLatin1String("demo-db"))
            return { QStringLiteral("demo-db"), target, QStringLiteral("--days"), QStringLiteral("2"),
                     QStringLiteral("--force") };
        if (kind.startsWith(QLatin1String("trend-")))
            return { QStringLiteral("trend"), QStringLiteral("--format"), kind.mid(6), QStringLiteral("--user"),
                     QStringLiteral("TESTE"), QStringLiteral("--line"), QStringLiteral("10"),
                     QStringLiteral("--from"), QStringLiteral("01/03/2026"), QStringLiteral("--to"),
                     QStringLiteral("31/03/2026"), QStringLiteral("--by"), QStringLiteral("week"),
                     QStringLiteral("--db"), m_db, QStringLiteral("-o"), target };
        QStringList args;
        if (kind == QLatin1String("pdf"))
            args << QStringLiteral("pdf");
        else
            args << QStringLiteral("matrix") << QStringLiteral("--format") << kind;
        return args << QStringLiteral("--user") << QStringLiteral("TESTE") << QStringLiteral("--line")
                    << QStringLiteral("10") << QStringLiteral("--date") << QStringLiteral("10/03/2026")
                    << QStringLiteral("--db") << m_db << QStringLiteral("-o") << target;
    }

    // Runs the command for kind into folder/out over an existing file and checks the failure.
    // disk: filled up after the existing file is written.
    void checkFailedReplace(const QString &kind, const QString &folder, const QStringList &env,
                            const QString &expected, const FullDisk *disk = nullptr)
    {
        const QString target = QDir(folder).filePath(QStringLiteral("out"));
        const QByteArray old("the previous output, whole\n");
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), qint64(old.size()));
        }
        if (disk)
            QVERIFY2(disk->fill(), "the disk did not run full");

        const Result r = runTool(command(kind, target), env);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("Unknown error")), qPrintable(r.err));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        QStringList files{ QStringLiteral("out") };
        if (disk)
            files.prepend(QStringLiteral("fill"));
        QCOMPARE(filesIn(folder), files);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = fixture::createDatabase(m_dir);
    }

    void fullDisk_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : { "csv", "csv-long", "json", "pdf", "demo-db", "trend-csv", "trend-pdf" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // A 64 KiB tmpfs filled to the last block.
    void fullDisk()
    {
        QFETCH(QString, kind);
        const FullDisk disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.skipReason() + QStringLiteral(": the injected failures stand for a full disk")));
        checkFailedReplace(kind, disk.path(), {}, reason(ENOSPC), &disk);
    }

    void injectedFailure_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("error");
        // Each step fails with an error of its own, so that the message shows it is the system's.
        const struct {
            const char *step;
            int error;
        } steps[] = { { "open", EDQUOT }, { "write", ENOSPC }, { "flush", EIO }, { "commit", EROFS } };
        for (const char *kind : { "csv", "csv-long", "json", "pdf", "demo-db", "trend-csv", "trend-pdf" }) {
            for (const auto &s : steps)
                QTest::addRow("%s, %s", kind, s.step) << QString::fromLatin1(kind) << QString::fromLatin1(s.step)
                                                      << s.error;
        }
    }

    void injectedFailure()
    {
        QFETCH(QString, kind);
        QFETCH(QString, step);
        QFETCH(int, error);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString under = QFileInfo(folder.path()).canonicalFilePath();
        // The sanitizers' run-time must come first unless told that the preloaded library may.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        const QStringList env{ QStringLiteral("LD_PRELOAD=") + QStringLiteral(R101_FAILIO_PATH),
                               QStringLiteral("R101_FAIL_UNDER=") + under,
                               QStringLiteral("R101_FAIL_STEP=") + step,
                               QStringLiteral("R101_FAIL_ERRNO=%1").arg(error),
                               QStringLiteral("ASAN_OPTIONS=") + asan
                                   + (asan.isEmpty() ? QString() : QStringLiteral(":"))
                                   + QStringLiteral("verify_asan_link_order=0") };
        checkFailedReplace(kind, under, env, reason(error));
    }
};

QTEST_GUILESS_MAIN(TestR101Outputs)
#include "tst_r101outputs.moc"
