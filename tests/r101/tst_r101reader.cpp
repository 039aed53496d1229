// The R101 window and its preview as a daily reader uses them, on a real X display with a
// window manager (run by xvfbwm.sh: Xvfb and openbox): a day without lots says so, the
// preview goes down and comes back with the report window, the page field takes what is
// typed, and the zoom and line chosen come back in the next session while the date does not.

#include "r101fixture.h"
#include "r101window.h"

#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"

#include "forms/cf_preview7.h"
#include "forms/previewfindbar.h"
#include "widgets/dateedit.h"
#include "widgets/numedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "widgets/usersettings.h"
#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QSettings>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <functional>

using Window = TF_RResumoDesclassificacoesRastreabilidade;

namespace {

const QDate kEmptyDay(2026, 3, 12);       // line 10 has lots the day before
const QDate kBeforeEveryLot(2026, 2, 1);  // no lot on line 10 before it

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

xcb_connection_t *xcbConnection()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The ICCCM state the window manager gave the window: 1 normal, 3 iconic (minimised),
// 0 withdrawn or unknown.
int wmState(const QWidget *w)
{
    xcb_connection_t *c = xcbConnection();
    const xcb_atom_t wmStateAtom = atom(c, "WM_STATE");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(w->window()->winId()), wmStateAtom, wmStateAtom, 0, 2),
        nullptr);
    int state = 0;
    if (reply && xcb_get_property_value_length(reply) >= 4)
        state = int(*static_cast<const uint32_t *>(xcb_get_property_value(reply)));
    free(reply);
    return state;
}

// What a task bar or pager does when the person clicks a window's entry: asks the window
// manager to activate it (which brings it back from minimised).
void activateFromTaskBar(const QWidget *w)
{
    xcb_connection_t *c = xcbConnection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(w->window()->winId());
    event.type = atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;   // source: a pager
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

// How long the window manager may take to map, focus, iconify or restore a window. Generous:
// the waits end as soon as the state is there, and a loaded machine delays openbox as much
// as the test.
constexpr int kWmTimeout = 20000;

// Waits until the application has window as its active window: the keys, the window
// shortcuts (Esc, Ctrl+F, Ctrl+plus) and the preview's first focus of its page field follow
// that. QTest::qWaitForWindowActive is no help for the preview: QWindow::isActive also holds
// for a window whose transient parent is active, so it is true while the report window still
// has the focus.
bool waitForActiveWindow(const QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, kWmTimeout);
}

} // namespace

class TestR101Reader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
    QStringList m_messages;
    QMessageBox::StandardButton m_answer = QMessageBox::No;
    int m_printDialogs = 0;



    // Opens the preview with "&Visualiza" and runs inside on the preview while its modal
    // loop runs; the preview is closed afterwards if inside left it open. Failures inside
    // are collected and reported once the loop has ended.
    void inPreview(Window &w, const std::function<void(TCF_Preview7 *, QStringList &)> &inside)
    {
        QStringList failures;
        bool ran = false;
        // The run repaints while it computes, so the check waits for the preview itself.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *preview = qobject_cast<TCF_Preview7 *>(QApplication::activeModalWidget());
            if (!preview || ran)
                return;
            ran = true;
            poll.stop();
            // The window manager gives the new window the focus, as it does when a person
            // opens it: keys sent before would miss its shortcuts, and the pages are made when
            // the page field first gets the focus with that activation. The cases send their
            // keys to the page field, where a person's keys go then.
            if (!waitForActiveWindow(preview))
                failures << QStringLiteral("the preview did not become the active window");
            else if (!QTest::qWaitFor([preview] { return preview->executed(); }, kWmTimeout))
                failures << QStringLiteral("the preview's pages were not made");
            else if (QApplication::focusWidget() != preview->NumEdit1)
                failures << QStringLiteral("the page field does not have the focus");
            if (failures.isEmpty())
                inside(preview, failures);
            if (preview->isVisible())
                preview->close();
        });
        poll.start();
        w.B_Visualiza->Click();
        QVERIFY2(ran, qPrintable(failures.join(u'\n')));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display with a window manager (run through xvfbwm.sh)");
        QVERIFY(m_dir.isValid());
        m_conn = fixture::connect(fixture::createDatabase(m_dir));
        forms::setMessageBoxHook([this](QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &text, QMessageBox::StandardButtons) {
            m_messages << text;
            return m_answer;
        });
        report::Report::setDefaultPrintDialogHook([this](QPrinter &printer) {
            ++m_printDialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_dir.filePath(QStringLiteral("printed.pdf")));
            return true;
        });
    }

    void init()
    {
        forms::userSettings()->clear();
        m_messages.clear();
        m_printDialogs = 0;
        m_answer = QMessageBox::No;
    }

    void emptyDaySaysSo_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("message");
        QTest::newRow("earlier day with lots")
            << kEmptyDay
            << QStringLiteral("Nenhum lote abatido na linha Abate Norte em 12/03/2026"
                              " (último dia anterior com lotes: 11/03/2026)");
        QTest::newRow("no earlier day")
            << kBeforeEveryLot
            << QStringLiteral("Nenhum lote abatido na linha Abate Norte em 01/02/2026 (nem em dia anterior)");
    }

    // The blank page stays, and the status line and the report window say why it is blank.
    void emptyDaySaysSo()
    {
        QFETCH(QDate, day);
        QFETCH(QString, message);
        auto w = fixture::openR101Window(*m_conn);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        fixture::chooseLineAndDay(*w, fixture::kLine, day);
        QString status;
        int pages = -1;
        inPreview(*w, [&](TCF_Preview7 *preview, QStringList &) {
            QTRY_VERIFY(preview->executed());
            pages = preview->ppViewer1->PageCount();
            status = preview->L_Status->text();
        });
        QCOMPARE(pages, 1);
        QCOMPARE(status, QStringLiteral("Página 1 de 1 — ") + message);
        QVERIFY(w->noticeLabel()->isVisible());
        QCOMPARE(w->noticeLabel()->text(), message + u'.');

        // A day with lots: no remark, in the window or the preview.
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kDay);
        QVERIFY(!w->noticeLabel()->isVisible());
        inPreview(*w, [&](TCF_Preview7 *preview, QStringList &) {
            QTRY_VERIFY(preview->executed());
            status = preview->L_Status->text();
        });
        QCOMPARE(status, QStringLiteral("Página 1 de 1"));
        QVERIFY(!w->noticeLabel()->isVisible());
    }

    void printingAnEmptyDayAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("printDialogs");
        QTest::newRow("no: nothing printed") << int(QMessageBox::No) << 0;
        QTest::newRow("yes: the blank page printed") << int(QMessageBox::Yes) << 1;
    }

    void printingAnEmptyDayAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, printDialogs);
        m_answer = QMessageBox::StandardButton(answer);
        auto w = fixture::openR101Window(*m_conn);
        fixture::chooseLineAndDay(*w, fixture::kLine, kEmptyDay);
        w->B_Imprime->Click();
        QCOMPARE(m_messages, QStringList{QStringLiteral(
                                 "Nenhum lote abatido na linha Abate Norte em 12/03/2026 (último dia "
                                 "anterior com lotes: 11/03/2026). Imprimir a página em branco?")});
        QCOMPARE(m_printDialogs, printDialogs);
        QVERIFY(!w->commandRunning());

        // A day with lots prints without a question.
        m_messages.clear();
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kDay);
        w->B_Imprime->Click();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(m_printDialogs, printDialogs + 1);
    }

    // Minimised, the preview takes the report window down with it (the window manager
    // iconifies both); the report window brought back from the task bar brings the preview
    // back on top, active.
    void minimiseAndRestoreTogether()
    {
        auto w = fixture::openR101Window(*m_conn);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kManyLotsDay);
        inPreview(*w, [&](TCF_Preview7 *preview, QStringList &failures) {
            // A failure tells where each window stands, for the window manager and for Qt.
            const auto where = [](const QWidget *window) {
                return QStringLiteral("WM state %1, %2, Qt state %3")
                    .arg(wmState(window))
                    .arg(window->windowHandle()->isExposed() ? u"exposed" : u"not exposed")
                    .arg(int(window->windowState()), 0, 16);
            };
            const auto check = [&](bool ok, const char *what) {
                if (!ok)
                    failures << QStringLiteral("%1 (preview: %2; report window: %3)")
                                    .arg(QString::fromLatin1(what), where(preview), where(w.get()));
            };
            const auto waitFor = [](const std::function<bool()> &state) {
                return QTest::qWaitFor(state, kWmTimeout);
            };
            check(waitFor([&] { return wmState(preview) == 1 && wmState(w.get()) == 1; }),
                  "both windows in the normal state before");
            // Minimised: both iconic for the window manager, nothing of either on screen, and
            // Qt's states following.
            const auto bothDown = [&] {
                return wmState(preview) == 3 && wmState(w.get()) == 3 && !preview->windowHandle()->isExposed()
                    && !w->windowHandle()->isExposed() && preview->isMinimized() && w->isMinimized();
            };
            // The minimise button's request: Qt asks the window manager to iconify the window.
            // When the preview opens, the report window loses the focus, and Qt answers that
            // by asking the window manager to activate the modal preview; on a loaded machine
            // that answer can leave after the minimise, and openbox then brings both windows
            // back. A person minimises again, and so does the test, at most three times.
            bool down = false;
            for (int attempt = 1; attempt <= 3 && !down; ++attempt) {
                if (attempt > 1)
                    qWarning("minimising again (attempt %d): the windows came back", attempt);
                preview->showMinimized();
                down = waitFor(bothDown);
            }
            check(down, "both minimised");
            activateFromTaskBar(w.get());
            check(waitFor([&] { return wmState(preview) == 1 && wmState(w.get()) == 1; }),
                  "both back in the normal state");
            check(waitFor([&] { return preview->windowHandle()->isExposed(); }),
                  "preview on screen again");
            check(waitForActiveWindow(preview), "preview active again");
            check(waitFor([&] { return !preview->isMinimized() && !w->isMinimized(); }),
                  "Qt's states follow the restore");
            // The keys go to the page field again: Ctrl+End there shows the last page.
            check(QApplication::focusWidget() == preview->NumEdit1, "the page field has the focus again");
            QTest::keyClick(preview->NumEdit1, Qt::Key_End, Qt::ControlModifier);
            check(preview->ppViewer1->AbsolutePageNo() == preview->ppViewer1->PageCount(),
                  "keys reach the preview");
        });
        QVERIFY(w->isVisible());
    }

    // The page field as a reader types into it.
    void pageField()
    {
        auto w = fixture::openR101Window(*m_conn);
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kManyLotsDay);
        inPreview(*w, [&](TCF_Preview7 *preview, QStringList &failures) {
            const auto check = [&](bool ok, const QString &what) {
                if (!ok)
                    failures << what;
            };
            report::Viewer *viewer = preview->ppViewer1;
            TNumEdit *field = preview->NumEdit1;
            check(viewer->PageCount() >= 3, QStringLiteral("pages: %1").arg(viewer->PageCount()));
            QTest::mouseClick(preview->SpeedButton5, Qt::LeftButton);
            check(viewer->AbsolutePageNo() == 2, QStringLiteral("next page button"));
            // A click on the page number selects it: "1" replaces it.
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
            QTest::keyClicks(field, QStringLiteral("1"));
            QTest::keyClick(field, Qt::Key_Return);
            check(viewer->AbsolutePageNo() == 1,
                  QStringLiteral("typed 1 after a click: page %1, text %2").arg(viewer->AbsolutePageNo()).arg(field->text()));
            // Ctrl+A selects the whole number being typed.
            QTest::keyClicks(field, QStringLiteral("2"));
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            check(field->selectedText() == field->text(), QStringLiteral("Ctrl+A selects all"));
            QTest::keyClicks(field, QStringLiteral("3"));
            QTest::keyClick(field, Qt::Key_Return);
            check(viewer->AbsolutePageNo() == 3, QStringLiteral("typed 3 after Ctrl+A"));

            // Down and Page Down at the bottom of a page go on to the next page, from its top.
            // At 150 % the page is taller than the view (at the page's width a landscape page
            // fits a maximised window whole).
            const int zoom150 = preview->AdrockComboBox1->findText(QStringLiteral("150%"));
            preview->AdrockComboBox1->setCurrentIndex(zoom150);
            emit preview->AdrockComboBox1->activated(zoom150);
            check(field->hasFocus(), QStringLiteral("the page field has the focus after the zoom list"));
            report::ControlScrollBar &vbar = viewer->ScrollBox()->VertScrollBar();
            const auto bottom = [&] { return vbar.Range() - viewer->ScrollBox()->ClientHeight(); };
            for (const int key : {int(Qt::Key_Down), int(Qt::Key_PageDown)}) {
                viewer->GotoPage(1);
                check(bottom() > 0, QStringLiteral("the page is taller than the view"));
                vbar.setPosition(bottom());
                QTest::keyClick(field, Qt::Key(key));
                check(viewer->AbsolutePageNo() == 2 && vbar.Position() == 0,
                      QStringLiteral("key %1 at the bottom: page %2, position %3")
                          .arg(key).arg(viewer->AbsolutePageNo()).arg(vbar.Position()));
                // Inside the page the keys scroll.
                QTest::keyClick(field, Qt::Key(key));
                check(viewer->AbsolutePageNo() == 2 && vbar.Position() > 0,
                      QStringLiteral("key %1 inside the page scrolls").arg(key));
            }
            // Up at the top goes back to the previous page's bottom.
            vbar.setPosition(0);
            QTest::keyClick(field, Qt::Key_Up);
            check(viewer->AbsolutePageNo() == 1 && vbar.Position() == bottom(),
                  QStringLiteral("Up at the top"));
            // Down at the bottom of the last page stays there.
            viewer->LastPage();
            vbar.setPosition(bottom());
            QTest::keyClick(field, Qt::Key_Down);
            check(viewer->AbsolutePageNo() == viewer->PageCount() && vbar.Position() == bottom(),
                  QStringLiteral("Down at the end of the last page"));
        });
    }

    void closeKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier);
    }

    // Esc and Alt+S ("&Sair") close the same: in the preview the preview, back to the
    // report window; there the report window.
    void closeKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        auto w = fixture::openR101Window(*m_conn);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kDay);
        bool closedByKey = false;
        inPreview(*w, [&](TCF_Preview7 *preview, QStringList &) {
            QTest::keyClick(preview->NumEdit1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            closedByKey = QTest::qWaitFor([&] { return !preview->isVisible(); });
        });
        QVERIFY(closedByKey);
        QVERIFY(w->isVisible());
        // The keys go back to the report window, to its control that had the focus.
        QVERIFY(waitForActiveWindow(w.get()));
        QWidget *focus = w->focusWidget();
        QVERIFY(focus);
        // There the same key closes the report window.
        QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!w->isVisible());
    }

    // Esc first takes back a date being typed; the next Esc closes the window.
    void escapeRevertsTheTypedDateFirst()
    {
        auto w = fixture::openR101Window(*m_conn);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->cxDateEditDataAbate->setFocus();
        w->cxDateEditDataAbate->selectAll();
        QTest::keyClicks(w->cxDateEditDataAbate, QStringLiteral("01"));
        QTest::keyClick(w->cxDateEditDataAbate, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(w->cxDateEditDataAbate->date(), QDate::currentDate());
        QTest::keyClick(w->cxDateEditDataAbate, Qt::Key_Escape);
        QTRY_VERIFY(!w->isVisible());
    }

    // Ctrl+plus/minus and Ctrl+wheel step through the zoom list; the zoom, the window size
    // and the line come back in the next session, the date does not.
    void zoomSizeAndLineRemembered()
    {
        {
            auto w = fixture::openR101Window(*m_conn);
            fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kManyLotsDay);
            emit w->DBLookupComboBoxLinha->activated(w->DBLookupComboBoxLinha->currentIndex());
            inPreview(*w, [&](TCF_Preview7 *preview, QStringList &failures) {
                const auto zoom = [&] { return preview->AdrockComboBox1->currentText(); };
                if (zoom() != QStringLiteral("Largura da Página"))
                    failures << QStringLiteral("first zoom: %1").arg(zoom());
                const double widthPercent = preview->ppViewer1->pixelsPerMm() * 25.4
                                            / preview->ppViewer1->logicalDpiX() * 100.0;
                QTest::keyClick(preview->NumEdit1, Qt::Key_Minus, Qt::ControlModifier);
                const QString smaller = zoom();
                if (!smaller.endsWith(u'%') || smaller.chopped(1).toDouble() >= widthPercent)
                    failures << QStringLiteral("Ctrl+minus from %1 %: %2").arg(widthPercent).arg(smaller);
                QTest::keyClick(preview->NumEdit1, Qt::Key_Plus, Qt::ControlModifier);
                const QString oneUp = zoom();
                QTest::keyClick(preview->NumEdit1, Qt::Key_Plus, Qt::ControlModifier);
                const QString larger = zoom();
                if (oneUp.chopped(1).toDouble() <= smaller.chopped(1).toDouble()
                    || larger.chopped(1).toDouble() <= oneUp.chopped(1).toDouble())
                    failures << QStringLiteral("Ctrl+plus twice from %1: %2, %3").arg(smaller, oneUp, larger);
                // The wheel with Ctrl, up: larger, down: smaller, one step a notch.
                QWidget *page = preview->ppViewer1->ScrollBox()->viewport();
                const QPoint at = page->rect().center();
                const auto wheel = [&](int dy) {
                    QWheelEvent e(at, page->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton,
                                  Qt::ControlModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(page, &e);
                };
                wheel(-120);
                if (zoom() != oneUp)
                    failures << QStringLiteral("Ctrl+wheel down: %1").arg(zoom());
                wheel(120);
                wheel(120);
                wheel(120);
                if (zoom() != QStringLiteral("150%"))
                    failures << QStringLiteral("Ctrl+wheel up to the end: %1").arg(zoom());
                if (preview->ppViewer1->ZoomPercentage() != 150)
                    failures << QStringLiteral("viewer zoom %1").arg(preview->ppViewer1->ZoomPercentage());
                // A window of its own size instead of maximised; both go through the window
                // manager.
                preview->showNormal();
                if (!QTest::qWaitFor([&] { return !preview->isMaximized(); }, kWmTimeout))
                    failures << QStringLiteral("the preview stays maximised");
                preview->resize(900, 600);
                if (!QTest::qWaitFor([&] { return preview->size() == QSize(900, 600); }, kWmTimeout))
                    failures << QStringLiteral("the preview's size: %1 x %2")
                                    .arg(preview->width()).arg(preview->height());
            });
        }
        auto w = fixture::openR101Window(*m_conn);
        QCOMPARE(w->lineKey(), fixture::kLine);
        QCOMPARE(w->cxDateEditDataAbate->date(), QDate::currentDate());
        w->cxDateEditDataAbate->setDate(fixture::kManyLotsDay);
        QString zoom;
        int percent = 0;
        bool maximized = true;
        QSize size;
        inPreview(*w, [&](TCF_Preview7 *preview, QStringList &) {
            QTRY_VERIFY(preview->executed());
            zoom = preview->AdrockComboBox1->currentText();
            percent = preview->ppViewer1->ZoomPercentage();
            maximized = preview->isMaximized();
            size = preview->size();
        });
        QCOMPARE(zoom, QStringLiteral("150%"));
        QCOMPARE(percent, 150);
        QVERIFY(!maximized);
        QCOMPARE(size, QSize(900, 600));
    }

    // Find in a preview of several pages: the page of the hit is shown and its hits marked.
    void findGoesToTheHit()
    {
        auto w = fixture::openR101Window(*m_conn);
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kManyLotsDay);
        inPreview(*w, [&](TCF_Preview7 *preview, QStringList &failures) {
            QTest::keyClick(preview->NumEdit1, Qt::Key_F, Qt::ControlModifier);
            PreviewFindBar *bar = preview->findBar();
            if (!bar->isVisible() || !bar->field()->hasFocus())
                failures << QStringLiteral("Ctrl+F opens the find bar");
            QTest::keyClicks(bar->field(), QStringLiteral("LOTE"));
            QTest::keyClick(bar->field(), Qt::Key_Return);
            const int pages = preview->ppViewer1->PageCount();
            if (bar->messageLabel()->text() != QStringLiteral("1 de %1").arg(pages))
                failures << QStringLiteral("hits: %1").arg(bar->messageLabel()->text());
            QTest::keyClick(bar->field(), Qt::Key_F3);
            if (preview->ppViewer1->AbsolutePageNo() != 2 || preview->NumEdit1->Value() != 2)
                failures << QStringLiteral("F3 goes to page 2: %1").arg(preview->ppViewer1->AbsolutePageNo());
            QTest::keyClick(bar->field(), Qt::Key_Escape);
            if (bar->isVisible() || !preview->isVisible() || !preview->ppViewer1->marks().isEmpty())
                failures << QStringLiteral("Esc closes the bar and its marks, not the window");
        });
    }
};

QTEST_MAIN(TestR101Reader)
#include "tst_r101reader.moc"
