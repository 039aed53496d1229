/*
 * Drives the module's lifecycle directly through the module namespace, inside a host that already
 * owns its QApplication. QtTest runs the slots in declaration order, and they share one loaded
 * module and its main connection. initTestCase loads the module once, and the connection tests
 * reuse and reopen the same connection. libExitReleasesInOrder ends with LibExit and an unload,
 * and the last case loads the module again to unload it without LibExit. The helpers read the
 * global data module's connection and the embedded engine's session state, so they need a loaded
 * module and must not run after LibExit.
 */
#include "sessionfixture.h"

#include "embedded/embeddedengine.h"
#include "host/moduleapplication.h"
#include "host/modulelifecycle.h"
#include "host/uipack.h"
#include "integration/umapeamentodadosparajson.h"
#include "lookup/lookupdialogs.h"
#include "lookup/pesquisaglobal7.h"
#include "lookup/pesquisaglobal7report.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "session/globallibrary.h"
#include "session/modulesettings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {

// Dereferences Global_Library without a check, so it is only valid between module::load and
// module::libExit.
db::Connection &mainConnection()
{
    return *Global_Library->DBXConnection;
}

// The session's company as the embedded engine recorded it: empty when no set-up step stored one.
std::optional<double> company()
{
    return embedded::sessionState(mainConnection()).empresa;
}

// What a piece of code writes to stderr (file descriptor 2).
template<typename Body>
QByteArray captureStderr(Body body)
{
    // Flushes first so that text already buffered for stderr goes to the real stream, not into the
    // capture.
    std::fflush(stderr);
    QTemporaryFile file;
    file.open();
    const int saved = dup(2);
    // Descriptor 2 now points at the temporary file until the saved descriptor is put back below.
    dup2(file.handle(), 2);
    body();
    // Flushes again before restoring, or output still buffered by body would reach the real stderr
    // after the swap.
    std::fflush(stderr);
    // Restores the original stderr and closes the duplicate so each capture leaks no descriptor.
    dup2(saved, 2);
    close(saved);
    file.seek(0);
    return file.readAll();
}

} // namespace

// The module inside a Qt host: the host's QApplication exists before the module starts.
class TestModuleLifecycle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startupCreatesTheModuleObjectsUnconnected();
    void hostApplicationKeepsItsLanguage();
    void connectionText_data();
    void connectionText();
    void secondCallRewritesOrKeeps_data();
    void secondCallRewritesOrKeeps();
    void setEmpresaOnClosedConnectionOpensItFirst();
    void failedSetupLeavesConnectionOpen();
    void libExitReleasesInOrder();
    void unloadWithoutLibExitReportsAndReleases();

private:
    QTemporaryDir m_dir;
    QString m_db;
    // Builds a connection text with upper-case names and CRLF; a null company leaves out the
    // DEFAULT COMPANY line, and the password defaults to "secret".
    QByteArray text(const char *company, const char *password = "secret") const;
};

void TestModuleLifecycle::initTestCase()
{
    m_db = m_dir.filePath(QStringLiteral("module.db"));
    fixture::createSessionDatabase(m_db);
    // Loaded once for all cases up to libExitReleasesInOrder; the module's state carries from one
    // case to the next.
    module::load();
}

QByteArray TestModuleLifecycle::text(const char *company, const char *password) const
{
    QByteArray t = "SERVER NAME=sqlite:" + m_db.toLocal8Bit() + "\r\nUSER NAME=DEMO\r\nPASSWORD=" + password;
    if (company)
        t += QByteArray("\r\nDEFAULT COMPANY=") + company;
    return t;
}

void TestModuleLifecycle::startupCreatesTheModuleObjectsUnconnected()
{
    QCOMPARE(module::state(), module::ModuleState::Loaded);
    QVERIFY(MapaLoteAbate && MapaLado);
    QVERIFY(Global_Library);
    QVERIFY(!mainConnection().isOpen());
    QVERIFY(!Global_Library->SQLconectionThreads->isOpen());
    // The session keeps lower-case mm for the month, while the Qt form needs MM because Qt reads
    // mm as minutes.
    QCOMPARE(session::shortDateFormat(), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(session::qtShortDateFormat(), QStringLiteral("dd/MM/yyyy"));
    QVERIFY(module::uiPackInitialized());
    QVERIFY(!module::uiPackFinalized());
    // The host's application object is the module's; nothing is shown.
    QVERIFY(!module::ownsApplication());
    // The two lookup dialogs exist from the start, hidden; nothing is shown.
    QVERIFY(F_PesquisaGlobal7 && F_PesquisaGlobal7Report);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

// The host set up its application object, with its own translations or none: the module
// adds none, whatever the user's locale.
void TestModuleLifecycle::hostApplicationKeepsItsLanguage()
{
    // The default locale is set to Brazilian Portuguese only for this check and restored after it,
    // so the cases that follow keep the host's locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // With a host application present, ensureModuleApplication hands back that same object rather
    // than creating one.
    QCOMPARE(module::ensureModuleApplication(), qApp);
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
    QLocale::setDefault(previous);
}

void TestModuleLifecycle::connectionText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");      // part of the failure text; empty: connects
    QTest::addColumn<QString>("password");   // the stored parameter
    QTest::addColumn<double>("company");

    const QByteArray db = "sqlite:" + m_db.toLocal8Bit();
    QTest::newRow("upper-case names") << QByteArray("SERVER NAME=" + db + "\r\nUSER NAME=DEMO\r\nPASSWORD=x\r\nDEFAULT COMPANY=12")
                                      << "" << "x" << 12.0;
    QTest::newRow("lower-case names") << QByteArray("server name=" + db + "\nuser name=DEMO\npassword=y\ndefault company=2")
                                      << "" << "y" << 2.0;
    // A connection without a company line still reads 0 for the session company, not an empty
    // value.
    QTest::newRow("no company line") << QByteArray("SERVER NAME=" + db + "\r\nPASSWORD=z") << "" << "z" << 0.0;
    QTest::newRow("empty company") << QByteArray("SERVER NAME=" + db + "\r\nDEFAULT COMPANY=\r\nPASSWORD=z2")
                                   << "" << "z2" << 0.0;
    // There is no PASSWORD line here, so the expected password is empty and connectionText expects
    // no stored Password parameter.
    QTest::newRow("non-numeric company") << QByteArray("SERVER NAME=" + db + "\r\nDEFAULT COMPANY=ABC") << "" << "" << 0.0;
    QTest::newRow("password holding =") << QByteArray("SERVER NAME=" + db + "\r\nPASSWORD=a=b=\r\nDEFAULT COMPANY=3")
                                        << "" << "a=b=" << 3.0;
    // The value is trimmed, so " pw " is stored as "pw"; the "a=b=" row shows that only the first
    // = splits the name from the value.
    QTest::newRow("password with blanks around") << QByteArray("SERVER NAME=" + db + "\r\nPASSWORD= pw \r\nDEFAULT COMPANY=4")
                                                 << "" << "pw" << 4.0;
    // "SERVER NAME " with a trailing blank is not the server key, so the text carries no database
    // at all.
    QTest::newRow("blank before = removes the server")
        << QByteArray("SERVER NAME =" + db + "\r\nDEFAULT COMPANY=1") << "no database given" << "" << 0.0;
    QTest::newRow("missing database file")
        << QByteArray("SERVER NAME=sqlite:" + m_dir.filePath(QStringLiteral("missing.db")).toLocal8Bit())
        << "not found" << "" << 0.0;
}

// On a DbError the connection must be closed and the row must name an expected error; a successful
// connect must come from a row with an empty error.
void TestModuleLifecycle::connectionText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QFETCH(QString, password);
    QFETCH(double, company);
    try {
        module::dbSyncXE(text);
        QVERIFY2(error.isEmpty(), "connected");
    } catch (const db::DbError &e) {
        QVERIFY2(!error.isEmpty() && e.message().contains(error), qPrintable(e.message()));
        QVERIFY(!mainConnection().isOpen());
        return;
    }
    QVERIFY(mainConnection().isOpen());
    QCOMPARE(mainConnection().param(QStringLiteral("Password")), password);
    // The Password parameter exists only when a non-empty password was given.
    QCOMPARE(mainConnection().hasParam(QStringLiteral("Password")), !password.isEmpty());
    QCOMPARE(::company(), std::optional<double>(company));
    // DBSyncXE's first step: the hidden application window exists, owned by the module.
    QVERIFY(module::applicationWindow());
    QVERIFY(!module::applicationWindow()->isVisible());
}

void TestModuleLifecycle::secondCallRewritesOrKeeps_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("reopened");
    QTest::addColumn<double>("company");   // after SetEmpresa(9) and the second call
    QTest::newRow("same values, no company: kept") << text(nullptr) << text(nullptr) << false << 9.0;
    QTest::newRow("same company again: rewritten") << text("5") << text("5") << true << 5.0;
    QTest::newRow("company line dropped: removed") << text("5") << text(nullptr) << true << 0.0;
    QTest::newRow("other password: rewritten") << text(nullptr) << text(nullptr, "other") << true << 0.0;
    QTest::newRow("same password with blanks: kept") << text(nullptr) << text(nullptr, " secret ") << false << 9.0;
}

void TestModuleLifecycle::secondCallRewritesOrKeeps()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, reopened);
    QFETCH(double, company);
    // Closes the connection first so every row starts from the same state, whatever the previous
    // row left open.
    mainConnection().close();
    module::dbSyncXE(first);
    // Company 9 marks the session: it survives only when the second call keeps the connection, as
    // in the rows that expect 9.
    module::setEmpresa(9);
    const int opens = mainConnection().openCount();
    module::dbSyncXE(second);
    QVERIFY(mainConnection().isOpen());
    // openCount rises by exactly one when the second text rewrites the connection; for example,
    // the same company 5 again reopens and restores 5 over the 9.
    QCOMPARE(mainConnection().openCount(), opens + (reopened ? 1 : 0));
    QCOMPARE(::company(), std::optional<double>(company));
}

void TestModuleLifecycle::setEmpresaOnClosedConnectionOpensItFirst()
{
    module::dbSyncXE(text("5"));
    mainConnection().close();
    module::setEmpresa(2);
    QVERIFY(mainConnection().isOpen());
    QCOMPARE(embedded::sessionState(mainConnection()).enabledRole, QStringLiteral("VORTA_USER"));
    QCOMPARE(company(), std::optional<double>(2.0));
}

void TestModuleLifecycle::failedSetupLeavesConnectionOpen()
{
    const QByteArray wrong = "NOT-THE-ROLE-PASSWORD";
    // The environment variable is removed in both branches before any check, so a failure here
    // cannot leave a wrong role password for the cases that follow.
    qputenv("R101_ROLE_PASSWORD", wrong);
    try {
        module::dbSyncXE(text("6"));
        qunsetenv("R101_ROLE_PASSWORD");
        QFAIL("connected with a wrong role password");
    } catch (const db::DbError &e) {
        qunsetenv("R101_ROLE_PASSWORD");
        QVERIFY2(e.message().contains(QLatin1String("ORA-01979")), qPrintable(e.message()));
        QVERIFY(!e.message().contains(QString::fromLatin1(wrong)));
    }
    // The connection stays open after the failed set-up, but no role, NLS set-up or company was
    // recorded.
    QVERIFY(mainConnection().isOpen());
    const embedded::SessionState s = embedded::sessionState(mainConnection());
    QVERIFY(s.enabledRole.isEmpty());
    QVERIFY(!s.nlsSet);
    QVERIFY(!s.empresa);
    // A later call with a company rewrites, reconnects and completes the set-up.
    module::dbSyncXE(text("6"));
    QCOMPARE(company(), std::optional<double>(6.0));
}

void TestModuleLifecycle::libExitReleasesInOrder()
{
    QVERIFY(Global_Library);
    QVERIFY(F_PesquisaGlobal7);
    QVERIFY(F_PesquisaGlobal7Report);
    QVERIFY(!F_PesquisaGlobal7->isVisible() && !F_PesquisaGlobal7Report->isVisible());
    // Each object is freed after its reference is cleared, in the order: single-selection
    // dialog, multi-selection dialog, global data module, then the UI pack's finalisation.
    QStringList order;
    // Each destroyed handler records whether the global reference was already null when its object
    // died, which checks that references are cleared before the objects are freed.
    QObject::connect(F_PesquisaGlobal7, &QObject::destroyed, [&] {
        order << QStringLiteral("single:%1").arg(QLatin1String(F_PesquisaGlobal7 ? "set" : "clear"));
    });
    QObject::connect(F_PesquisaGlobal7Report, &QObject::destroyed, [&] {
        order << QStringLiteral("multiple:%1").arg(QLatin1String(F_PesquisaGlobal7Report ? "set" : "clear"));
    });
    bool referenceClearedFirst = false;
    bool finalisedAfter = true;
    // The UI pack must still be unfinalised when the library object dies, so finalisation comes
    // after it.
    QObject::connect(Global_Library, &QObject::destroyed, [&] {
        order << QStringLiteral("library");
        referenceClearedFirst = Global_Library == nullptr;
        finalisedAfter = !module::uiPackFinalized();
    });
    // The QPointer goes null once the hidden application window is deleted, which the later check
    // relies on.
    QPointer<QWidget> window = module::applicationWindow();
    QVERIFY(window);

    module::libExit();

    QCOMPARE(order, (QStringList{QStringLiteral("single:clear"), QStringLiteral("multiple:clear"),
                                 QStringLiteral("library")}));
    QVERIFY(referenceClearedFirst);
    QVERIFY(finalisedAfter);
    QVERIFY(!Global_Library);
    QVERIFY(!F_PesquisaGlobal7 && !F_PesquisaGlobal7Report);
    QVERIFY(!window);
    QVERIFY(module::uiPackFinalized());
    QCOMPARE(module::state(), module::ModuleState::Released);
    // The host created the application object, so LibExit leaves it alive.
    QVERIFY(qApp);   // the host's application object is the host's to free
    QVERIFY(MapaLoteAbate);   // the field maps outlive LibExit
    // After LibExit every export throws ModuleUnavailable, including a second LibExit.
    QVERIFY_THROWS_EXCEPTION(module::ModuleUnavailable, module::dbSyncXE(text("1")));
    QVERIFY_THROWS_EXCEPTION(module::ModuleUnavailable, module::setEmpresa(1));
    QVERIFY_THROWS_EXCEPTION(module::ModuleUnavailable, module::libExit());

    // An unload after LibExit writes nothing to stderr, yet it still frees the field maps.
    const QByteArray said = captureStderr([] { module::unload(module::UnloadKind::Unload); });
    QVERIFY2(said.isEmpty(), said.constData());
    QVERIFY(!MapaLoteAbate);
    QCOMPARE(module::state(), module::ModuleState::Unloaded);
}

void TestModuleLifecycle::unloadWithoutLibExitReportsAndReleases()
{
    module::load();
    module::dbSyncXE(text("1"));
    QVERIFY(module::applicationWindow());
    // Without LibExit the unload prints exactly this one line and still frees the library, the
    // window and the maps.
    const QByteArray said = captureStderr([] { module::unload(module::UnloadKind::Unload); });
    QCOMPARE(said, QByteArray("Need call dxFinalize before free library!\n"));
    QVERIFY(!Global_Library);
    QVERIFY(!module::applicationWindow());
    QVERIFY(!MapaLoteAbate);
    QVERIFY(qApp);
}

QTEST_MAIN(TestModuleLifecycle)
#include "tst_modulelifecycle.moc"
