#include "sessionfixture.h"

#include "host/r101exports.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <dlfcn.h>

// A Qt host that calls LibExit from its own timer while the report export still runs: while
// the window is being built (its creation lets pending events run), or from the window's
// modal loop. The export ends, its window goes with it, and the host's application object
// stays the host's. One load of the module per process.
class TestLibExitInModal : public QObject {
    Q_OBJECT
private slots:
    void libExitDuringTheExport_data();
    void libExitDuringTheExport();
};

void TestLibExitInModal::libExitDuringTheExport_data()
{
    QTest::addColumn<bool>("fromModalLoop");   // else: as soon as events run
    QTest::addColumn<QString>("exportError");   // part of the export's failure; empty: none
    QTest::newRow("while the window is being built") << false << "released";
    QTest::newRow("from the modal loop") << true << "";
}

void TestLibExitInModal::libExitDuringTheExport()
{
    QFETCH(bool, fromModalLoop);
    QFETCH(QString, exportError);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("modal.db"));
    fixture::createSessionDatabase(path);
    void *module = dlopen(R101_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(module, dlerror());
    const auto dbSync = reinterpret_cast<R101_DBSyncXE_Fn>(dlsym(module, "DBSyncXE"));
    const auto report = reinterpret_cast<R101_ReportExport_Fn>(dlsym(module, "Ex_F_RResumoDesclassificacoesRastreabilidade"));
    const auto libExit = reinterpret_cast<R101_LibExit_Fn>(dlsym(module, "LibExit"));
    const auto lastError = reinterpret_cast<R101_LastError_Fn>(dlsym(module, "R101_LastError"));
    QVERIFY(dbSync && report && libExit && lastError);

    const QByteArray text = "SERVER NAME=sqlite:" + path.toLocal8Bit() + "\r\nUSER NAME=DEMO\r\nDEFAULT COMPANY=1";
    dbSync(0, 0, text.constData());
    QCOMPARE(QString::fromUtf8(lastError()), QString());

    QString libExitError = QStringLiteral("not called");
    QTimer host;
    host.setInterval(fromModalLoop ? 10 : 0);
    connect(&host, &QTimer::timeout, [&] {
        if (fromModalLoop && !QApplication::activeModalWidget())
            return;
        host.stop();
        libExit();
        libExitError = QString::fromUtf8(lastError());
    });
    host.start();
    // Should the loop outlive LibExit, the window is closed so the test ends.
    QTimer::singleShot(5000, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    report(0, 1);
    const QString error = QString::fromUtf8(lastError());
    if (exportError.isEmpty())
        QCOMPARE(error, QString());
    else
        QVERIFY2(error.contains(exportError), qPrintable(error));
    QCOMPARE(libExitError, QString());
    QVERIFY(!QApplication::activeModalWidget());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QVERIFY(qApp);
    QCOMPARE(dlclose(module), 0);
}

QTEST_MAIN(TestLibExitInModal)
#include "tst_libexitinmodal.moc"
