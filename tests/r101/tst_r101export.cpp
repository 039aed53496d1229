// The report export in process: the clock check of a modal open, non-modal windows that
// stay alive, and LibExit with report windows still open.

#include "r101fixture.h"

#include "embedded/embeddedengine.h"

#include "forms/cf_preview7.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "host/exportboundary.h"
#include "host/modulelifecycle.h"
#include "host/r101exports.h"
#include "host/reportexport.h"
#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"

#include <QComboBox>
#include <QPointer>
#include <QtTest>

using Window = TF_RResumoDesclassificacoesRastreabilidade;

namespace {

// Every timestamp falls on one fixed day, so rows differ only by clock time, and addDays(1) on one
// of them makes the "another day" case.
QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute));
}

// Walking allWidgets finds report windows that still exist even when hidden. An empty result
// therefore means they were destroyed, not merely closed.
QList<Window *> reportWindows()
{
    QList<Window *> out;
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *r = qobject_cast<Window *>(w))
            out << r;
    }
    return out;
}

} // namespace

// The hooks installed in initTestCase stay for the whole run, and init clears what they recorded.
// libExitWithWindowOpen must stay the last slot, because the module refuses to open windows after
// libExit.
class TestR101Export : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_warnings;
    int m_modalShows = 0;
    QStringList m_modalLines;   // line list of the modal window while it was shown
    // This is run inside the fake modal loop, between show and hide. init resets it to null.
    std::function<void(QDialog *)> m_whileModal;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = fixture::createDatabase(m_dir);
        module::load();
        // The settings are CRLF-separated KEY=value pairs that point the module at the fixture
        // database as TESTE with company 1.
        module::dbSyncXE("SERVER NAME=sqlite:" + path.toLocal8Bit()
                         + "\r\nUSER NAME=TESTE\r\nPASSWORD=x\r\nDEFAULT COMPANY=1");
        // Answering Ok without showing anything keeps warning paths from blocking, and their texts
        // end up in m_warnings.
        forms::setMessageBoxHook([this](QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &text, QMessageBox::StandardButtons) {
            m_warnings << text;
            return QMessageBox::Ok;
        });
        // This stands in for the modal loop. It shows the window so its show event fills the line
        // combo, records the lines, runs m_whileModal, then hides. Any dialog returns 0.
        forms::setExecHook([this](QDialog *dialog) {
            if (auto *w = qobject_cast<Window *>(dialog)) {
                ++m_modalShows;
                w->show();   // runs the show event as the modal loop would
                for (int i = 0; i < w->DBLookupComboBoxLinha->count(); ++i)
                    m_modalLines << w->DBLookupComboBoxLinha->itemText(i);
                if (m_whileModal)
                    m_whileModal(dialog);
                w->hide();
            }
            return 0;
        });
    }

    void init()
    {
        m_warnings.clear();
        m_modalShows = 0;
        m_modalLines.clear();
        m_whileModal = nullptr;
    }

    void clockCheck_data()
    {
        QTest::addColumn<QDateTime>("server");
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<bool>("opens");
        // Differences of 2:59 and 3:01 bracket a three-hour tolerance in each direction.
        QTest::newRow("local 2:59 ahead") << at(10, 0) << at(12, 59) << true;
        QTest::newRow("local 3:01 ahead") << at(10, 0) << at(13, 1) << false;
        QTest::newRow("server 2:59 ahead") << at(12, 59) << at(10, 0) << true;
        QTest::newRow("server 3:01 ahead") << at(13, 1) << at(10, 0) << false;
        QTest::newRow("same time") << at(10, 0) << at(10, 0) << true;
        QTest::newRow("another day") << at(10, 0) << at(10, 0).addDays(1) << false;
    }

    void clockCheck()
    {
        QFETCH(QDateTime, server);
        QFETCH(QDateTime, local);
        QFETCH(bool, opens);
        embedded::setServerClock([server] { return server; });
        module::setLocalClock([local] { return local; });
        // The low byte 1 asks for a modal open. The call returns only after the fake exec has
        // finished.
        Ex_F_RResumoDesclassificacoesRastreabilidade(0, 1);
        // A refusal is not an error: the error text stays empty and the refusal shows only as the
        // warning.
        QCOMPARE(QString::fromUtf8(module::lastErrorText()), QString());
        QCOMPARE(m_modalShows, opens ? 1 : 0);
        QCOMPARE(m_warnings, opens ? QStringList()
                                   : QStringList{ QStringLiteral("Data/hora do servidor é muito diferente do computador local.") });
        if (opens)
            QCOMPARE(m_modalLines.size(), 3);
        // Gone when the call returns, shown or refused.
        QCOMPARE(module::openReportWindowCount(), 0);
        QVERIFY(reportWindows().isEmpty());
    }

    void toleranceIsInclusive_data()
    {
        QTest::addColumn<double>("difference");
        QTest::addColumn<bool>("agree");
        QTest::newRow("0.125 ahead") << 0.125 << true;
        QTest::newRow("0.125 behind") << -0.125 << true;
        QTest::newRow("just over") << 0.1251 << false;
        QTest::newRow("just under behind") << -0.1251 << false;
    }

    void toleranceIsInclusive()
    {
        QFETCH(double, difference);
        QFETCH(bool, agree);
        // Differences of exactly ±0.125, the three hours the clockCheck rows bracket, agree.
        // ±0.1251 is refused, so the bound is inclusive and symmetric.
        QCOMPARE(module::clocksAgree(45000.5, 45000.5 + difference), agree);
    }

    // The low byte alone decides: 0x100 is not modal.
    void modalFlagLowByte()
    {
        embedded::setServerClock([] { return at(10, 0); });
        module::setLocalClock([] { return at(18, 0); });
        // 0x100 has a zero low byte, so the window opens non-modal. The 8-hour gap triggers no
        // check, no exec runs, and the window stays until released.
        Ex_F_RResumoDesclassificacoesRastreabilidade(0, 0x100);
        QVERIFY(m_warnings.isEmpty());
        QCOMPARE(m_modalShows, 0);
        QCOMPARE(module::openReportWindowCount(), 1);
        module::releaseReportWindows();
        QCOMPARE(module::openReportWindowCount(), 0);
    }

    // Non-modal: no clock check, the window shows and stays; two calls, two windows;
    // closing only hides.
    void nonModalWindowsStay()
    {
        embedded::setServerClock([] { return at(10, 0); });
        module::setLocalClock([] { return at(20, 0); });
        // A 10-hour gap would refuse a modal open, so the absence of warnings shows that non-modal
        // opens skip the check.
        Ex_F_RResumoDesclassificacoesRastreabilidade(0, 0);
        Ex_F_RResumoDesclassificacoesRastreabilidade(0, 0);
        QVERIFY(m_warnings.isEmpty());
        const QList<Window *> windows = reportWindows();
        QCOMPARE(windows.size(), 2);
        QVERIFY(windows.at(0) != windows.at(1));
        for (Window *w : windows) {
            QVERIFY(w->isVisible());
            QCOMPARE(w->DBLookupComboBoxLinha->count(), 3);
        }
        QPointer<Window> first = windows.at(0);
        // The QPointer stays non-null and the count stays at 2, so close only hid the window.
        first->close();
        QVERIFY(first);
        QVERIFY(!first->isVisible());
        QCOMPARE(module::openReportWindowCount(), 2);
        module::releaseReportWindows();
        QVERIFY(reportWindows().isEmpty());
    }

    // LibExit while a modal report window shows its preview: the loops end and the window
    // goes with the call that opened it; nothing is used after it is freed.
    void releaseDuringModalPreview()
    {
        embedded::setServerClock([] { return at(10, 0); });
        module::setLocalClock([] { return at(10, 0); });
        bool previewClosed = false;
        // The hook returned here is the one from initTestCase. The wrapper falls back to it for
        // the report window, and it is put back afterwards.
        forms::ExecHook previous = forms::setExecHook(nullptr);
        forms::setExecHook([&](QDialog *dialog) {
            if (auto *preview = qobject_cast<TCF_Preview7 *>(dialog)) {
                // Release runs while the preview's own modal call is still under way. The preview
                // must already be hidden when it returns.
                module::releaseReportWindows();
                previewClosed = !preview->isVisible();
                return 0;
            }
            return previous(dialog);
        });
        m_whileModal = [](QDialog *dialog) {
            auto *w = static_cast<Window *>(dialog);
            // The click opens the preview, which reaches the wrapping exec hook above.
            w->B_Visualiza->Click();
        };
        Ex_F_RResumoDesclassificacoesRastreabilidade(0, 1);
        // Restoring the hook before the checks means a failure cannot leave the wrapper in place
        // for later slots.
        forms::setExecHook(previous);
        QCOMPARE(QString::fromUtf8(module::lastErrorText()), QString());
        QVERIFY(previewClosed);
        QVERIFY(reportWindows().isEmpty());
    }

    // Last: LibExit with a non-modal window open releases the window before the data module.
    void libExitWithWindowOpen()
    {
        embedded::setServerClock([] { return at(10, 0); });
        module::setLocalClock([] { return at(10, 0); });
        Ex_F_RResumoDesclassificacoesRastreabilidade(0, 0);
        QPointer<Window> w = reportWindows().value(0);
        QVERIFY(w);
        // Windows are released before libExit, and the null QPointer afterwards confirms the
        // window was deleted.
        module::releaseReportWindows();   // what LibExit runs first
        module::libExit();
        QVERIFY(w.isNull());
        QCOMPARE(module::openReportWindowCount(), 0);
        // Opening after LibExit fails cleanly.
        Ex_F_RResumoDesclassificacoesRastreabilidade(0, 0);
        // After libExit the call reports an error text instead of opening a window.
        QVERIFY(!QString::fromUtf8(module::lastErrorText()).isEmpty());
    }
};

QTEST_MAIN(TestR101Export)
#include "tst_r101export.moc"
