#include "sessionfixture.h"

#include "host/r101exports.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <dlfcn.h>

#include <thread>

// The module loaded with dlopen by a host that has no application object of its own, driven
// only through its exports. One load per process: the module's application object can be
// created once.
class TestModuleBoundary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyTheExportsAreVisible();
    void startupCreatesNoApplicationObject();
    void dbSync_data();
    void dbSync();
    void setEmpresa();
    void exportFromAnotherThreadFails_data();
    void exportFromAnotherThreadFails();
    void wrongRolePasswordIsReportedWithoutThePassword();
    void libExitInsideAModalWindowIsRefused();
    void exportsAfterLibExitReportErrors();

private:
    QTemporaryDir m_dir;
    QString m_db;
    void *m_module = nullptr;
    R101_DBSyncXE_Fn m_dbSync = nullptr;
    R101_SetEmpresa_Fn m_setEmpresa = nullptr;
    R101_ReportExport_Fn m_report = nullptr;
    R101_LibExit_Fn m_libExit = nullptr;
    R101_LastError_Fn m_lastError = nullptr;

    QString lastError() const { return QString::fromUtf8(m_lastError()); }
    void connectDemo(const char *company);
};

void TestModuleBoundary::initTestCase()
{
    m_db = m_dir.filePath(QStringLiteral("boundary.db"));
    fixture::createSessionDatabase(m_db);
    m_module = dlopen(R101_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(m_module, dlerror());
    m_dbSync = reinterpret_cast<R101_DBSyncXE_Fn>(dlsym(m_module, "DBSyncXE"));
    m_setEmpresa = reinterpret_cast<R101_SetEmpresa_Fn>(dlsym(m_module, "SetEmpresa"));
    m_report = reinterpret_cast<R101_ReportExport_Fn>(dlsym(m_module, "Ex_F_RResumoDesclassificacoesRastreabilidade"));
    m_libExit = reinterpret_cast<R101_LibExit_Fn>(dlsym(m_module, "LibExit"));
    m_lastError = reinterpret_cast<R101_LastError_Fn>(dlsym(m_module, "R101_LastError"));
    QVERIFY(m_dbSync && m_setEmpresa && m_report && m_libExit && m_lastError);
}

void TestModuleBoundary::cleanupTestCase()
{
    if (m_module)
        QCOMPARE(dlclose(m_module), 0);
}

void TestModuleBoundary::connectDemo(const char *company)
{
    const QByteArray text = "SERVER NAME=sqlite:" + m_db.toLocal8Bit() + "\r\nUSER NAME=DEMO\r\nDEFAULT COMPANY=" + company;
    m_dbSync(0, 0, text.constData());
}

void TestModuleBoundary::onlyTheExportsAreVisible()
{
    // Internal names of the module stay hidden.
    for (const char *internal : {"Global_Library", "MapaLoteAbate", "_ZN6module4loadEv", "_ZN6module7libExitEv"})
        QVERIFY2(!dlsym(m_module, internal), internal);
}

void TestModuleBoundary::startupCreatesNoApplicationObject()
{
    QVERIFY(!QCoreApplication::instance());
    QCOMPARE(lastError(), QString());
}

void TestModuleBoundary::dbSync_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");   // part of the failure text; empty: connects
    const QByteArray db = "sqlite:" + m_db.toLocal8Bit();
    QTest::newRow("no text") << QByteArray() << "no database given";
    QTest::newRow("upper-case names") << QByteArray("SERVER NAME=" + db + "\r\nUSER NAME=DEMO\r\nPASSWORD=p\r\nDEFAULT COMPANY=1") << "";
    QTest::newRow("lower-case names, LF") << QByteArray("server name=" + db + "\nuser name=DEMO\ndefault company=2") << "";
    QTest::newRow("CR") << QByteArray("SERVER NAME=" + db + "\rDEFAULT COMPANY=ABC") << "";
    QTest::newRow("blank before =") << QByteArray("SERVER NAME =" + db) << "no database given";
    QTest::newRow("missing file") << QByteArray("SERVER NAME=sqlite:" + m_dir.filePath(QStringLiteral("none.db")).toLocal8Bit())
                                  << "not found";
    QTest::newRow("unknown engine prefix") << QByteArray("SERVER NAME=mysql:x") << "Unknown database engine";
    QTest::newRow("connects again") << QByteArray("SERVER NAME=" + db + "\r\nDEFAULT COMPANY=1") << "";
}

void TestModuleBoundary::dbSync()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    m_dbSync(0x11111111, 0x22222222, text.isNull() ? nullptr : text.constData());
    if (error.isEmpty())
        QCOMPARE(lastError(), QString());
    else
        QVERIFY2(lastError().contains(error), qPrintable(lastError()));
    // The first DBSyncXE made the module's own application object.
    QVERIFY(qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void TestModuleBoundary::setEmpresa()
{
    connectDemo("1");
    QCOMPARE(lastError(), QString());
    m_setEmpresa(2);
    QCOMPARE(lastError(), QString());
    m_setEmpresa(123456.0);
    QCOMPARE(lastError(), QString());
}

void TestModuleBoundary::exportFromAnotherThreadFails_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"DBSyncXE", "SetEmpresa", "Ex_F_RResumoDesclassificacoesRastreabilidade", "LibExit"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestModuleBoundary::exportFromAnotherThreadFails()
{
    QFETCH(QString, name);
    connectDemo("1");
    QCOMPARE(lastError(), QString());
    const int windows = QApplication::topLevelWidgets().size();
    // A new company value would reconnect; a non-modal open would create a window.
    const QByteArray text = "SERVER NAME=sqlite:" + m_db.toLocal8Bit() + "\r\nDEFAULT COMPANY=2";
    QString threadError;
    std::thread other([&] {
        if (name == QLatin1String("DBSyncXE"))
            m_dbSync(0, 0, text.constData());
        else if (name == QLatin1String("SetEmpresa"))
            m_setEmpresa(2);
        else if (name == QLatin1String("LibExit"))
            m_libExit();
        else
            m_report(0, 0);
        threadError = QString::fromUtf8(m_lastError());
    });
    other.join();
    QCOMPARE(threadError, name + QLatin1String(" must be called from the thread that loaded the module"));
    // The loading thread's own outcome is untouched, and the module still serves it.
    QCOMPARE(lastError(), QString());
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    m_setEmpresa(3);
    QCOMPARE(lastError(), QString());
}

void TestModuleBoundary::wrongRolePasswordIsReportedWithoutThePassword()
{
    const QByteArray wrong = "WRONG-ROLE-PASSWORD";
    qputenv("R101_ROLE_PASSWORD", wrong);
    connectDemo("3");
    const QString error = lastError();
    qunsetenv("R101_ROLE_PASSWORD");
    QVERIFY2(error.contains(QLatin1String("ORA-01979")), qPrintable(error));
    QVERIFY(!error.contains(QString::fromLatin1(wrong)));
    // A successful call clears the last error.
    connectDemo("3");
    QCOMPARE(lastError(), QString());
}

void TestModuleBoundary::libExitInsideAModalWindowIsRefused()
{
    // The module's own application object runs the modal loop: LibExit from a host's timer
    // inside it would free that object under the loop. It is refused, the module stays usable,
    // and the export that opened the window does not take the refusal for its own failure.
    connectDemo("1");
    QCOMPARE(lastError(), QString());
    QString refusal;
    QTimer poll;   // the host's timer, once the window is up
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            poll.stop();
            m_libExit();
            refusal = lastError();
            w->close();
        }
    });
    poll.start();
    m_report(0, 1);
    QCOMPARE(lastError(), QString());
    QVERIFY2(refusal.contains(QLatin1String("close that window, then call LibExit again")), qPrintable(refusal));
    m_setEmpresa(2);
    QCOMPARE(lastError(), QString());
}

void TestModuleBoundary::exportsAfterLibExitReportErrors()
{
    m_libExit();
    QCOMPARE(lastError(), QString());
    // The module created the application object, so it freed it.
    QVERIFY(!QCoreApplication::instance());

    connectDemo("1");
    QVERIFY2(lastError().contains(QLatin1String("LibExit")), qPrintable(lastError()));
    m_setEmpresa(1);
    QVERIFY2(lastError().contains(QLatin1String("LibExit")), qPrintable(lastError()));
    m_report(0, 1);
    QVERIFY2(lastError().contains(QLatin1String("LibExit")), qPrintable(lastError()));
    m_libExit();
    QVERIFY2(lastError().contains(QLatin1String("LibExit")), qPrintable(lastError()));
}

QTEST_APPLESS_MAIN(TestModuleBoundary)
#include "tst_moduleboundary.moc"
