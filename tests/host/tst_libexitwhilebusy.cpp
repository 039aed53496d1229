// A Qt host (its own QApplication) whose timer calls LibExit, or DBSyncXE with another
// database, while code of the module runs, inside a modal report export or in a non-modal
// report window: the run reading its data, the preview, the print dialog, the clock warning
// and the message box of a failed run. The export refuses with the error a host without its
// own application object gets, the running command goes on to its end on the connection it
// started with, and LibExit succeeds once it is over. The exports are compiled
// in, so the test sets the server's clock and makes statements fail.

#include "r101fixture.h"

#include "embedded/embeddedengine.h"
#include "forms/cf_preview7.h"
#include "widgets/dateedit.h"
#include "widgets/speedbutton.h"
#include "host/modulelifecycle.h"
#include "host/r101exports.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/viewer.h"
#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"
#include "session/globallibrary.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using ReportWindow = TF_RResumoDesclassificacoesRastreabilidade;

namespace {

enum class Moment { DataPhase, Preview, PrintDialog, ClockWarning, ErrorMessage };

QString lastError()
{
    return QString::fromUtf8(R101_LastError());
}

ReportWindow *nonModalWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<ReportWindow *>(w); window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Moment)

class TestLibExitWhileBusy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exportIsRefusedWhileModuleCodeRuns_data();
    void exportIsRefusedWhileModuleCodeRuns();

private:
    QTemporaryDir m_dir;
    QString m_database;
};

void TestLibExitWhileBusy::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_database = fixture::createDatabase(m_dir);
}

void TestLibExitWhileBusy::init()
{
    // Each case ends with a LibExit that succeeds; the next one loads the module again.
    if (module::state() != module::ModuleState::Loaded)
        module::load();
    const QByteArray text = "SERVER NAME=sqlite:" + m_database.toLocal8Bit() + "\r\nUSER NAME=TESTE\r\nDEFAULT COMPANY=1";
    DBSyncXE(0, 0, text.constData());
    QCOMPARE(lastError(), QString());
}

void TestLibExitWhileBusy::cleanup()
{
    embedded::setServerClock(nullptr);
    db::Query::setFaultHook(nullptr);
}

void TestLibExitWhileBusy::exportIsRefusedWhileModuleCodeRuns_data()
{
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<bool>("modal");   // else the host's own loop runs the window's command
    QTest::addColumn<bool>("reconnect");   // DBSyncXE to a missing database, else LibExit
    QTest::newRow("reading the report's data") << Moment::DataPhase << true << false;
    QTest::newRow("preview open") << Moment::Preview << true << false;
    QTest::newRow("print dialog open") << Moment::PrintDialog << true << false;
    QTest::newRow("clock warning open") << Moment::ClockWarning << true << false;
    QTest::newRow("a failed run's message over the window") << Moment::ErrorMessage << true << false;
    QTest::newRow("non-modal: reading the report's data") << Moment::DataPhase << false << false;
    QTest::newRow("non-modal: print dialog open") << Moment::PrintDialog << false << false;
    QTest::newRow("non-modal: a failed run's message over the window") << Moment::ErrorMessage << false << false;
    QTest::newRow("reconnect while reading the report's data") << Moment::DataPhase << true << true;
    QTest::newRow("reconnect with the preview open") << Moment::Preview << true << true;
    QTest::newRow("reconnect with the print dialog open") << Moment::PrintDialog << true << true;
    QTest::newRow("non-modal: reconnect while reading the report's data") << Moment::DataPhase << false << true;
}

void TestLibExitWhileBusy::exportIsRefusedWhileModuleCodeRuns()
{
    QFETCH(Moment, moment);
    QFETCH(bool, modal);
    QFETCH(bool, reconnect);
    const QByteArray missing = "SERVER NAME=sqlite:" + m_dir.filePath(QStringLiteral("missing.db")).toLocal8Bit()
        + "\r\nUSER NAME=TESTE\r\nDEFAULT COMPANY=1";
    if (moment == Moment::ClockWarning)
        embedded::setServerClock([] { return QDateTime::currentDateTime().addSecs(6 * 3600); });
    const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
    QFile::remove(pdf);

    QString refusal = QStringLiteral("not called");
    int previewPages = -1;
    bool commanded = false;
    bool finished = false;
    bool sawPreview = false;
    QString sawBox;
    auto libExitOnce = [&] {
        if (refusal == QLatin1String("not called")) {
            if (reconnect)
                DBSyncXE(0, 0, missing.constData());
            else
                LibExit();
            refusal = lastError();
        }
    };
    // The host's timer runs in every loop nested in the export; a zero interval also runs it
    // from the progress repaint of each lot.
    QTimer host;
    host.setInterval(0);
    connect(&host, &QTimer::timeout, [&] {
        QWidget *active = QApplication::activeModalWidget();
        auto *window = qobject_cast<ReportWindow *>(active);
        if (!active && !modal)
            window = nonModalWindow();
        if (window) {
            if (moment == Moment::DataPhase && window->progressLabel()->isVisible()) {
                libExitOnce();
                return;
            }
            if (window->commandRunning())
                return;
            if (commanded) {
                finished = true;
                if (modal)
                    window->close();
                return;
            }
            commanded = true;
            if (moment == Moment::ErrorMessage)
                db::Query::setFaultHook([](const QString &) { return QStringLiteral("the database went away"); });
            window->cxDateEditDataAbate->setDate(fixture::kDay);
            window->DBLookupComboBoxLinha->setCurrentIndex(
                window->DBLookupComboBoxLinha->findText(QStringLiteral("Abate Norte")));
            // Clicked outside this handler: a timer does not fire again while its handler runs.
            forms::SpeedButton *command = moment == Moment::PrintDialog ? window->B_Imprime : window->B_Visualiza;
            QTimer::singleShot(0, command, [command] { command->click(); });
        } else if (auto *preview = qobject_cast<TCF_Preview7 *>(active)) {
            sawPreview = true;
            if (moment == Moment::Preview)
                libExitOnce();
            // The pages, as the page field's first focus generates them (none when that fails).
            try {
                preview->NumEdit1Enter(preview);
            } catch (const std::exception &) {
            }
            previewPages = preview->ppViewer1->PageCount();
            preview->close();
        } else if (auto *dialog = qobject_cast<QPrintDialog *>(active)) {
            libExitOnce();
            // OK goes on into the printing, which reads the company's logo. done() keeps the
            // PDF output set here (accept() would take the printer chosen in the dialog).
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            dialog->done(QDialog::Accepted);
        } else if (auto *box = qobject_cast<QMessageBox *>(active)) {
            libExitOnce();
            sawBox = box->text();
            db::Query::setFaultHook(nullptr);
            box->accept();
        }
    });
    host.start();
    Ex_F_RResumoDesclassificacoesRastreabilidade(0, modal ? 1 : 0);
    QCOMPARE(lastError(), QString());
    if (!modal)
        QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
    host.stop();

    const QString again = reconnect ? QStringLiteral("close that window, then call DBSyncXE again")
                                    : QStringLiteral("close that window, then call LibExit again");
    QVERIFY2(refusal.contains(again), qPrintable(refusal));
    QVERIFY(Global_Library);
    if (reconnect) {
        QVERIFY2(Global_Library->DBXConnection->param(QStringLiteral("Database")).endsWith(m_database),
                 "the connection the run started with is kept");
        if (sawPreview)
            QVERIFY2(previewPages > 0, "the preview's pages were generated");
    }
    // The command ran to its end.
    if (moment == Moment::DataPhase || moment == Moment::Preview)
        QVERIFY(sawPreview);
    if (moment == Moment::PrintDialog)
        QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(pdf));
    if (moment == Moment::ErrorMessage)
        QVERIFY2(sawBox.contains(QLatin1String("the database went away")), qPrintable(sawBox));
    QVERIFY(!QApplication::activeModalWidget());

    LibExit();
    QCOMPARE(lastError(), QString());
    QVERIFY(!Global_Library);
    QVERIFY(qApp);
}

QTEST_MAIN(TestLibExitWhileBusy)
#include "tst_libexitwhilebusy.moc"
