// What the reference host maps from loading the module to the report window painted, on a
// real display with a window manager (run by xvfbwm.sh): the module, Qt's widgets and the
// database engine, and nothing of what only the trend and the preview's Excel workbook use
// (the module's on-demand library with Qt Charts, OpenGL and libxlsxwriter). Those load on
// first use, which the trend and save tests drive.

#include "sessionfixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestR101HostStart : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display with a window manager (run through xvfbwm.sh)");
        QVERIFY(m_dir.isValid());
        m_db = m_dir.filePath(QStringLiteral("host.db"));
        fixture::createSessionDatabase(m_db);
    }

    void reportWindowMapsNoOnDemandLibrary()
    {
#ifndef Q_OS_LINUX
        QSKIP("the dynamic loader's trace is glibc's");
#endif
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(R101_HOST_PATH),
                {QStringLiteral("--module"), QStringLiteral(R101_MODULE_PATH), QStringLiteral("--host-app"),
                 QStringLiteral("--server"), QStringLiteral("sqlite:") + m_db, QStringLiteral("--report"),
                 QStringLiteral("modal"), QStringLiteral("--close-when-painted")});
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString trace = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(p.exitCode() == 0 && out.contains(QLatin1String("painted: cpu")), qPrintable(out + trace));
        // Every object the loader maps, as it names them: "file=libQt6Charts.so.6 [0];  needed by ...".
        QStringList mapped;
        static const QRegularExpression file(QStringLiteral("file=(\\S+) \\[\\d+\\];  (needed|dynamically loaded) by"));
        for (auto m = file.globalMatch(trace); m.hasNext();)
            mapped << m.next().captured(1);
        QVERIFY2(mapped.contains(QFileInfo(QStringLiteral(R101_MODULE_PATH)).absoluteFilePath()), qPrintable(mapped.join(u'\n')));
        static const QRegularExpression deferred(QStringLiteral("libr101ondemand|libQt6Charts|libQt6OpenGL|libxlsxwriter"));
        QVERIFY2(mapped.filter(deferred).isEmpty(), qPrintable(mapped.filter(deferred).join(u'\n')));
    }
};

QTEST_MAIN(TestR101HostStart)
#include "tst_r101hoststart.moc"
