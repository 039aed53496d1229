// Fault injection over a whole report session: the modal export (server clock), the window's
// line list, a run with its preview (lots, emission-date flag, matrix columns and cells, the
// logo). Each statement of that session fails in turn; each time nothing crashes, the failure
// is shown in a message box or returned by the export, the command guard is released, no
// preview window, progress line or wait cursor is left behind, and the next session on the
// healthy database runs to its preview.

#include "r101fixture.h"

#include "forms/cf_preview7.h"
#include "widgets/dateedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "host/exportboundary.h"
#include "host/modulelifecycle.h"
#include "host/reportexport.h"
#include "host/r101exports.h"
#include "platform/db/query.h"
#include "platform/report/viewer.h"
#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using ReportWindow = TF_RResumoDesclassificacoesRastreabilidade;

namespace {

// What one session showed and left behind.
struct Session {
    QString exportError;
    QStringList messages;
    QStringList statements;      // texts run, in order
    int previews = 0;            // previews shown with their pages
    bool guardReleased = true;   // after the command, in the window
    bool progressHidden = true;
    bool cursorRestored = true;
};

int previewWindowsAlive()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        n += qobject_cast<TCF_Preview7 *>(w) != nullptr;
    return n;
}

} // namespace

class TestRunFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachStatementFailsInTurn_data();
    void eachStatementFailsInTurn();
    void failedReconnectOpensNoPreview();

private:
    QTemporaryDir m_dir;
    QByteArray m_params;
    // The session under the fault hook: statement number failAt (1-based) fails; 0: none.
    Session runSession(int failAt);
};

void TestRunFaults::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString database = fixture::createDatabase(m_dir);
    module::load();
    m_params = "SERVER NAME=sqlite:" + database.toLocal8Bit() + "\r\nUSER NAME=TESTE\r\nDEFAULT COMPANY=1";
    module::dbSyncXE(m_params);
}

void TestRunFaults::cleanupTestCase()
{
    db::Query::setFaultHook(nullptr);
    forms::setMessageBoxHook(nullptr);
    forms::setExecHook(nullptr);
}

Session TestRunFaults::runSession(int failAt)
{
    Session s;
    db::Query::setFaultHook([&s, failAt](const QString &sql) {
        s.statements << sql;
        return s.statements.size() == failAt ? QStringLiteral("injected fault %1").arg(failAt) : QString();
    });
    forms::setMessageBoxHook([&s](QWidget *, QMessageBox::Icon, const QString &, const QString &text,
                                  QMessageBox::StandardButtons) {
        s.messages << text;
        return QMessageBox::Ok;
    });
    forms::setExecHook([&s](QDialog *dialog) {
        if (auto *preview = qobject_cast<TCF_Preview7 *>(dialog)) {
            preview->NumEdit1Enter(preview);   // generates the pages, as opening it does
            s.previews += preview->ppViewer1->PageCount() > 0;
            return 0;
        }
        auto *window = qobject_cast<ReportWindow *>(dialog);
        if (!window)
            return 0;
        window->show();   // the window's show event, as the modal loop would run it
        window->cxDateEditDataAbate->setDate(fixture::kDay);
        window->DBLookupComboBoxLinha->setCurrentIndex(
            window->DBLookupComboBoxLinha->findText(QStringLiteral("Abate Norte")));
        window->B_Visualiza->click();   // as the user clicks: failures reach the default handler
        s.guardReleased = !window->commandRunning();
        s.progressHidden = !window->progressLabel()->isVisible();
        s.cursorRestored = QApplication::overrideCursor() == nullptr;
        window->hide();
        return 0;
    });
    Ex_F_RResumoDesclassificacoesRastreabilidade(0, 1);
    s.exportError = QString::fromUtf8(module::lastErrorText());
    db::Query::setFaultHook(nullptr);
    return s;
}

void TestRunFaults::eachStatementFailsInTurn_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("silent");   // a failure the statement's caller swallows by design
    const Session healthy = runSession(0);
    QVERIFY2(healthy.exportError.isEmpty() && healthy.messages.isEmpty() && healthy.previews == 1,
             qPrintable(healthy.exportError + healthy.messages.join(QLatin1Char('|'))));
    QVERIFY(healthy.statements.size() > 5);
    for (int i = 0; i < healthy.statements.size(); ++i) {
        const QString text = healthy.statements.at(i).simplified();
        // The company logo: no logo is printed when it cannot be read.
        const bool logo = text.contains(QLatin1String("LOGOTIPO"), Qt::CaseInsensitive);
        QTest::addRow("%d: %s", i + 1, qPrintable(text.left(70))) << i + 1 << logo;
    }
}

void TestRunFaults::eachStatementFailsInTurn()
{
    QFETCH(int, failAt);
    QFETCH(bool, silent);
    const QString fault = QStringLiteral("injected fault %1").arg(failAt);

    const Session faulty = runSession(failAt);
    QVERIFY(faulty.statements.size() >= failAt);
    const bool returned = faulty.exportError.contains(fault);
    const bool shown = faulty.messages.filter(fault).size() == 1;
    if (silent) {
        QVERIFY(!returned && !shown);
        QCOMPARE(faulty.previews, 1);
    } else {
        QVERIFY2(returned != shown, qPrintable(faulty.exportError + QLatin1String(" | ") + faulty.messages.join(QLatin1Char('|'))));
    }
    QVERIFY(faulty.guardReleased);
    QVERIFY(faulty.progressHidden);
    QVERIFY(faulty.cursorRestored);
    QCOMPARE(previewWindowsAlive(), 0);
    QCOMPARE(module::openReportWindowCount(), 0);

    const Session next = runSession(0);
    QCOMPARE(next.exportError, QString());
    QCOMPARE(next.messages, QStringList());
    QCOMPARE(next.previews, 1);
}

// The host points the module at a database that is not there while the report window is
// open: the next preview fails with the connection's error and opens no preview; the window
// stays usable, and once the host points it back, the next preview shows its pages.
void TestRunFaults::failedReconnectOpensNoPreview()
{
    const QByteArray missing = "SERVER NAME=sqlite:" + m_dir.filePath(QStringLiteral("missing.db")).toLocal8Bit()
        + "\r\nUSER NAME=TESTE\r\nDEFAULT COMPANY=1";
    QStringList messages;
    QList<int> previews;   // pages of each preview shown
    QString reconnectError;
    bool guardReleased = false;
    forms::setMessageBoxHook([&messages](QWidget *, QMessageBox::Icon, const QString &, const QString &text,
                                         QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::Ok;
    });
    forms::setExecHook([&](QDialog *dialog) {
        if (auto *preview = qobject_cast<TCF_Preview7 *>(dialog)) {
            preview->NumEdit1Enter(preview);
            previews << preview->ppViewer1->PageCount();
            return 0;
        }
        auto *window = qobject_cast<ReportWindow *>(dialog);
        if (!window)
            return 0;
        window->show();
        window->cxDateEditDataAbate->setDate(fixture::kDay);
        window->DBLookupComboBoxLinha->setCurrentIndex(
            window->DBLookupComboBoxLinha->findText(QStringLiteral("Abate Norte")));
        try {
            module::dbSyncXE(missing);
        } catch (const std::exception &e) {
            reconnectError = QString::fromUtf8(e.what());
        }
        window->B_Visualiza->click();
        guardReleased = !window->commandRunning();
        module::dbSyncXE(m_params);
        window->B_Visualiza->click();
        window->hide();
        return 0;
    });
    Ex_F_RResumoDesclassificacoesRastreabilidade(0, 1);
    QCOMPARE(QString::fromUtf8(module::lastErrorText()), QString());
    QVERIFY2(reconnectError.contains(QLatin1String("missing.db")), qPrintable(reconnectError));
    QVERIFY(guardReleased);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.constFirst().contains(QLatin1String("missing.db")), qPrintable(messages.constFirst()));
    QCOMPARE(previews.size(), 1);   // the second run's only
    QVERIFY(previews.constFirst() > 0);
    QCOMPARE(previewWindowsAlive(), 0);
}

QTEST_MAIN(TestRunFaults)
#include "tst_runfaults.moc"
