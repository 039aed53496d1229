/*
 * Drives the preview window through Qt Test with a five-page report built from a fixture data set,
 * checking paging, scrolling, zoom, focus, shortcuts, Escape handling, printing and error
 * reporting. Hooks installed once in initTestCase record message boxes, beeps and print dialogs
 * into counters, and init resets those counters before every test. init also builds a fresh data
 * set, report and window, and the report's BeforePrint hook counts each generation. Most tests
 * call openWindow first, so the window is active and the page field has focus before keys go to
 * the focused widget. The page number conversion and zoom stepping functions from the logic header
 * are also checked directly from data tables.
 */
#include "forms/cf_preview7.h"
#include "logic/cf_preview7_logic.h"
#include "forms/cf_print_form7.h"
#include "widgets/numedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "widgets/usersettings.h"
#include "platform/report/viewer.h"
#include "reportfixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QSettings>
#include <QtTest>

#include <stdexcept>

using namespace report;

namespace {
// 120 rows of 25 to a page: 5 pages, A4 portrait (taller than the view at page width).
constexpr int kRows = 120;
// Must change together with kRows, since the status text "Página 1 de 5" is compared literally.
constexpr int kPages = 5;
} // namespace

// Each private slot runs as a test function, and each slot ending in _data feeds rows to the slot
// of the same name without that suffix.
class TestPreview7 : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests; it installs hooks whose lambdas capture this, so they write into
    // the counters below.
    void initTestCase();
    // Runs before every test function and before every data row, so each row gets a new window and
    // report.
    void init();
    // Runs after every test function and data row.
    void cleanup();

    void opensOnFirstPageAtPageWidth();
    void enterGoesToTypedPage();
    void leavingTheFieldGoesToTypedPage_data();
    void leavingTheFieldGoesToTypedPage();
    void pageButtonsKeepTheFocus();
    void pageDownAndUpCrossPages_data();
    void pageDownAndUpCrossPages();
    void pageDownInsidePageScrolls();
    void ctrlHomeEndVersusShift();
    void arrowsScroll();
    void zoomItems_data();
    void zoomItems();
    void shortcuts();
    void toolBarCommandsSideBySide();
    void escapeCloses();
    void escapeClosesOnlyWhatIsOpenOnTop_data();
    void escapeClosesOnlyWhatIsOpenOnTop();
    void menuSeparatorsCarryNoText_data();
    void menuSeparatorsCarryNoText();
    void printingGeneratesAgain_data();
    void printingGeneratesAgain();
    void bigPageNumberShowsSeparator();
    void secondShowingGeneratesAgain();
    void badPageValueReportsConversionError_data();
    void badPageValueReportsConversionError();
    void generationErrorRetriesOnNextEntry();
    void executeAndPrintFormPreview();
    void pageNumberConversion_data();
    void pageNumberConversion();
    void zoomStep_data();
    void zoomStep();
    void zoomRememberedAcrossShowings();

private:
    // Shows the window, waits until it is active and waits for the page field to take focus;
    // QVERIFY returns from this helper only, so callers carry on even after a failure.
    void openWindow();
    TNumEdit *field() const { return m_win->NumEdit1; }
    // The vertical scroll bar of the viewer's scroll box, which the paging and scrolling tests
    // read and set.
    ControlScrollBar &vbar() const { return m_win->ppViewer1->ScrollBox()->VertScrollBar(); }
    // The largest vertical scroll position on the current page.
    int vbottom() const
    {
        // The range less the visible height; for example, a range of 1500 with a client height of
        // 600 gives 900, and a page that fits gives 0.
        return vbar().Range() - m_win->ppViewer1->ScrollBox()->ClientHeight();
    }
    // Sends the key to whatever widget has focus, so shortcuts and navigation keys reach the
    // window as a user's key press would.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
    }

    std::unique_ptr<db::DataSet> m_data;
    std::unique_ptr<SimpleReport> m_report;
    std::unique_ptr<TCF_Preview7> m_win;
    // Counts BeforePrint calls, one for each generation of the report.
    int m_generations = 0;
    // Texts of the message boxes shown, in order, as captured by the message box hook.
    QStringList m_messages;
    // Number of beeps, as captured by the beep hook.
    int m_beeps = 0;
    // Number of print dialogs opened, as captured by the print dialog hook.
    int m_printDialogs = 0;
};

void TestPreview7::initTestCase()
{
    // Brazilian Portuguese gives the zoom captions, the status text, the decimal comma and the
    // "1.200" thousands separator that the tests expect.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Records the text and answers Ok at once, so no modal box blocks a test.
    forms::setMessageBoxHook([this](QWidget *, QMessageBox::Icon, const QString &, const QString &text,
                                    QMessageBox::StandardButtons) {
        m_messages << text;
        return QMessageBox::Ok;
    });
    forms::setBeepHook([this] { ++m_beeps; });
    // This is the default for every report; printingGeneratesAgain sets its own hook on its report
    // instead.
    Report::setDefaultPrintDialogHook([this](QPrinter &) {
        ++m_printDialogs;
        return false;   // cancelled: nothing goes to a printer
    });
}

void TestPreview7::init()
{
    // Clearing the settings stops a zoom stored by an earlier test from carrying over, since
    // zoomRememberedAcrossShowings shows that the chosen zoom is kept.
    forms::userSettings()->clear();
    m_messages.clear();
    m_beeps = 0;
    m_printDialogs = 0;
    m_generations = 0;
    m_data = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(kRows));
    m_report = std::make_unique<SimpleReport>(m_data.get());
    // Tests that replace BeforePrint must do this counting themselves.
    m_report->report.BeforePrint = [this] { ++m_generations; };
    m_win = std::make_unique<TCF_Preview7>();
    // The viewer keeps the address of m_report's report, so the report must outlive the window.
    m_win->ppViewer1->setReport(&m_report->report);
}

void TestPreview7::cleanup()
{
    // Released in reverse order of creation: the window points at the report, and the report was
    // built on the data set.
    m_win.reset();
    m_report.reset();
    m_data.reset();
}

void TestPreview7::openWindow()
{
    m_win->show();
    // Keys sent before activation could go nowhere.
    QVERIFY(QTest::qWaitForWindowActive(m_win.get()));
    // QTRY because the field can take focus some time after the window becomes active.
    QTRY_VERIFY(field()->hasFocus());
}

void TestPreview7::opensOnFirstPageAtPageWidth()
{
    openWindow();
    // Showing the window generates the report exactly once.
    QCOMPARE(m_generations, 1);
    QVERIFY(m_win->executed());
    QCOMPARE(m_win->ppViewer1->PageCount(), kPages);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 1);
    QCOMPARE(m_win->ppViewer1->ZoomSetting(), zsPageWidth);
    QCOMPARE(m_win->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    QCOMPARE(double(field()->Value()), 1.0);
    QCOMPARE(vbar().Position(), 0);
    QCOMPARE(m_win->L_Status->text(), QStringLiteral("Página 1 de 5"));
    // Page width: the page fills the client width less the dead space on both sides.
    const auto *box = m_win->ppViewer1->ScrollBox();
    // At page width the content is exactly as wide as the client area.
    QCOMPARE(box->contentSize().width(), box->ClientWidth());
}

void TestPreview7::enterGoesToTypedPage()
{
    openWindow();
    // Typing alone must not move to the page.
    QTest::keyClicks(field(), QStringLiteral("3"));
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 1);   // not before Enter
    key(Qt::Key_Return);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 3);
    QVERIFY(field()->hasFocus());
    // After the jump the whole text is selected, so the next page number typed replaces it.
    QCOMPARE(field()->selectedText(), field()->text());
    QCOMPARE(m_beeps, 1);   // the Enter character itself is refused
    // Moving to another page reuses the generated pages.
    QCOMPARE(m_generations, 1);
}

void TestPreview7::leavingTheFieldGoesToTypedPage_data()
{
    // Chooses how focus leaves the field: a mouse click on the zoom list, or the Ctrl+Z shortcut.
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("click on the zoom list") << true;
    QTest::newRow("Ctrl+Z") << false;
}

void TestPreview7::leavingTheFieldGoesToTypedPage()
{
    QFETCH(bool, byMouse);
    openWindow();
    QTest::keyClicks(field(), QStringLiteral("3"));
    if (byMouse) {
        // The click also drops the list down, and hidePopup closes it again while focus stays on
        // the combo box.
        QTest::mouseClick(m_win->AdrockComboBox1, Qt::LeftButton);
        m_win->AdrockComboBox1->hidePopup();
    } else {
        key(Qt::Key_Z, Qt::ControlModifier);
    }
    // Losing focus is what carries out the typed page, with no Enter pressed.
    QTRY_VERIFY(m_win->AdrockComboBox1->hasFocus());
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 3);
    QCOMPARE(double(field()->Value()), 3.0);
}

void TestPreview7::pageButtonsKeepTheFocus()
{
    openWindow();
    // On the first page this button moves to page 2.
    QTest::mouseClick(m_win->SpeedButton5, Qt::LeftButton);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 2);
    // This button goes to the last page, and the field follows it.
    QTest::mouseClick(m_win->SpeedButton6, Qt::LeftButton);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), kPages);
    QCOMPARE(double(field()->Value()), double(kPages));
    // This button goes back one page.
    QTest::mouseClick(m_win->SpeedButton4, Qt::LeftButton);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), kPages - 1);
    // The viewport is clicked before the last button, and the field must still have focus after
    // that button acts.
    QTest::mouseClick(m_win->ppViewer1->ScrollBox()->viewport(), Qt::LeftButton);
    QTest::mouseClick(m_win->SpeedButton3, Qt::LeftButton);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 1);
    QVERIFY(field()->hasFocus());
    // None of the page buttons generates the report again.
    QCOMPARE(m_generations, 1);
}

void TestPreview7::pageDownAndUpCrossPages_data()
{
    QTest::addColumn<int>("startPage");
    // Gives the vertical position set before the key is pressed: the bottom of the page or its
    // top.
    QTest::addColumn<bool>("atBottom");   // else at the top
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedPage");
    QTest::addColumn<bool>("endsAtBottom");

    // From the bottom of page 2, Page Down goes to page 3 and lands at its top.
    QTest::newRow("Page Down at the bottom: next page, top") << 2 << true << int(Qt::Key_PageDown) << 3 << false;
    QTest::newRow("Page Up at the top: previous page, bottom") << 2 << false << int(Qt::Key_PageUp) << 1 << true;
    // On the last page there is no next page, so the page stays and the view goes to its top.
    QTest::newRow("Page Down at the bottom of the last page") << kPages << true << int(Qt::Key_PageDown) << kPages << false;
    // On the first page there is no previous page, so the page stays and the view goes to its
    // bottom.
    QTest::newRow("Page Up at the top of the first page") << 1 << false << int(Qt::Key_PageUp) << 1 << true;
}

void TestPreview7::pageDownAndUpCrossPages()
{
    QFETCH(int, startPage);
    QFETCH(bool, atBottom);
    QFETCH(int, key);
    QFETCH(int, expectedPage);
    QFETCH(bool, endsAtBottom);
    openWindow();
    m_win->ppViewer1->GotoPage(startPage);
    // Without room to scroll, the top and the bottom would be the same position and the rows could
    // not be told apart.
    QVERIFY2(vbottom() > 0, "the page must be taller than the view");
    vbar().setPosition(atBottom ? vbottom() : 0);
    // this-> is needed because the fetched int named key hides the member function.
    this->key(key);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), expectedPage);
    QCOMPARE(vbar().Position(), endsAtBottom ? vbottom() : 0);
    QCOMPARE(double(field()->Value()), double(expectedPage));
}

void TestPreview7::pageDownInsidePageScrolls()
{
    openWindow();
    // A Page Down inside the page moves ten arrow-key steps.
    const int step = 10 * vbar().Increment();
    // Leaves room for one full step before the bottom, so Page Down has to scroll rather than turn
    // the page.
    QVERIFY(vbottom() > step);
    key(Qt::Key_PageDown);
    QCOMPARE(vbar().Position(), step);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 1);
    key(Qt::Key_PageUp);
    QCOMPARE(vbar().Position(), 0);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 1);
    // Whole page in view: there is nothing to scroll, so Page Down turns the page.
    m_win->ppViewer1->setZoomSetting(zsWholePage);
    // At whole page the page fits the view, so the bottom position is 0.
    QCOMPARE(vbottom(), 0);
    key(Qt::Key_PageDown);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 2);
}

void TestPreview7::ctrlHomeEndVersusShift()
{
    openWindow();
    // Ctrl+End and Ctrl+Home change the page; plain End and Ctrl+Shift+Home or End only scroll
    // within the current page.
    key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), kPages);
    key(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 1);
    m_win->ppViewer1->GotoPage(3);
    key(Qt::Key_End);
    QCOMPARE(vbar().Position(), vbottom());
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 3);
    key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(vbar().Position(), 0);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 3);
    key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(vbar().Position(), vbottom());
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 3);
}

void TestPreview7::arrowsScroll()
{
    openWindow();
    // Each arrow key moves the bar by one increment.
    const int inc = vbar().Increment();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    QCOMPARE(vbar().Position(), 2 * inc);
    key(Qt::Key_Up);
    QCOMPARE(vbar().Position(), inc);
    // Horizontally there is only room to scroll once the page is wider than the view.
    m_win->ppViewer1->setZoomPercentage(150);
    ControlScrollBar &h = m_win->ppViewer1->ScrollBox()->HorzScrollBar();
    // At 150% the horizontal range must exceed the client width, or Right would have nothing to
    // scroll.
    QVERIFY(h.Range() > m_win->ppViewer1->ScrollBox()->ClientWidth());
    key(Qt::Key_Right);
    QCOMPARE(h.Position(), h.Increment());
    key(Qt::Key_Left);
    // Two Left presses from one increment stop at 0 and do not go below it.
    key(Qt::Key_Left);
    QCOMPARE(h.Position(), 0);
}

void TestPreview7::zoomItems_data()
{
    // Position of the item in the nine-item zoom list.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("setting");
    // Only checked for percentage items; the two fitting modes take no percentage.
    QTest::addColumn<int>("percent");
    QTest::newRow("Largura da Página") << 0 << int(zsPageWidth) << 100;
    QTest::newRow("Página Inteira") << 1 << int(zsWholePage) << 100;
    // Normal size is a 100 percent setting, the same as the 100% item.
    QTest::newRow("Tamanho Normal") << 2 << int(zsPercentage) << 100;
    QTest::newRow("10%") << 3 << int(zsPercentage) << 10;
    QTest::newRow("25%") << 4 << int(zsPercentage) << 25;
    QTest::newRow("50%") << 5 << int(zsPercentage) << 50;
    QTest::newRow("75%") << 6 << int(zsPercentage) << 75;
    QTest::newRow("100%") << 7 << int(zsPercentage) << 100;
    QTest::newRow("150%") << 8 << int(zsPercentage) << 150;
}

void TestPreview7::zoomItems()
{
    QFETCH(int, index);
    QFETCH(int, setting);
    QFETCH(int, percent);
    openWindow();
    QCOMPARE(m_win->AdrockComboBox1->count(), 9);
    // Start from a different zoom so each item is seen to act.
    m_win->ppViewer1->setZoomPercentage(index == 8 ? 75 : 150);
    m_win->AdrockComboBox1->setFocus(Qt::TabFocusReason);
    m_win->AdrockComboBox1->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the signal is emitted here the way a user's
    // choice would emit it.
    emit m_win->AdrockComboBox1->activated(index);
    QCOMPARE(int(m_win->ppViewer1->ZoomSetting()), setting);
    if (setting == zsPercentage) {
        QCOMPARE(m_win->ppViewer1->ZoomPercentage(), percent);
        // Pixels per millimetre are the logical dpi divided by 25.4, times the percentage; for
        // example, 96 dpi at 50% gives about 1.89.
        const double expectedPpm = m_win->ppViewer1->logicalDpiX() / 25.4 * percent / 100.0;
        QVERIFY(qAbs(m_win->ppViewer1->pixelsPerMm() - expectedPpm) < 1e-9);
    }
    // After a zoom is chosen, focus returns to the page field.
    QTRY_VERIFY(field()->hasFocus());
    // The page on show does not change.
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 1);
}

void TestPreview7::shortcuts()
{
    openWindow();
    // Ctrl+Z moves to the zoom list, Ctrl+G back to the page field, and Ctrl+P opens the print
    // dialog.
    key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(m_win->AdrockComboBox1->hasFocus());
    key(Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(field()->hasFocus());
    QCOMPARE(m_printDialogs, 0);
    key(Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_printDialogs, 1);
    // The print button does the same; a cancelled print generates nothing.
    QTest::mouseClick(m_win->B_Imprime, Qt::LeftButton);
    QCOMPARE(m_printDialogs, 2);
    // The default hook cancels the print, so the count stays at the one generation done on show.
    QCOMPARE(m_generations, 1);
    QVERIFY(field()->hasFocus());
    QVERIFY(m_messages.isEmpty());
}

// Each command has a place of its own on the tool bar: one added after the window's own
// (Salvar, Localizar) covering another would take that one's clicks.
void TestPreview7::toolBarCommandsSideBySide()
{
    // Only direct children are compared, in every pair.
    const QList<QWidget *> items = m_win->ToolBar1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < items.size(); ++i) {
        for (int j = i + 1; j < items.size(); ++j)
            QVERIFY2(!items[i]->geometry().intersects(items[j]->geometry()),
                     qPrintable(items[i]->objectName() + QStringLiteral(" and ") + items[j]->objectName()));
    }
    QVERIFY(items.contains(m_win->B_Salvar));
    QVERIFY(items.contains(m_win->B_Localizar));
}

void TestPreview7::escapeCloses()
{
    openWindow();
    key(Qt::Key_Escape);
    // QTRY because closing can happen after the key event is handled.
    QTRY_VERIFY(!m_win->isVisible());
}

void TestPreview7::escapeClosesOnlyWhatIsOpenOnTop_data()
{
    QTest::addColumn<bool>("zoomList");
    QTest::newRow("zoom list dropped down") << true;
    QTest::newRow("pop-up menu") << false;
}

// Esc first closes the drop-down list or menu that is open; the next Esc closes the window.
void TestPreview7::escapeClosesOnlyWhatIsOpenOnTop()
{
    QFETCH(bool, zoomList);
    openWindow();
    QWidget *popup = nullptr;
    if (zoomList) {
        m_win->AdrockComboBox1->setFocus(Qt::OtherFocusReason);
        m_win->AdrockComboBox1->showPopup();
        popup = m_win->AdrockComboBox1->view();
    } else {
        // The menu opens at a point in the window, mapped to screen coordinates.
        m_win->PopupMenu1->popup(m_win->mapToGlobal(QPoint(300, 300)));
        popup = m_win->PopupMenu1;
    }
    QTRY_VERIFY(popup->isVisible());
    // A popup must be active, or the Escape would go to the window instead.
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(popup, Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    // The short wait gives a close of the window caused by the same Escape time to show up before
    // the window is checked.
    QTest::qWait(50);
    QVERIFY(m_win->isVisible());
    // Escape on the dropped-down list leaves its selection at the first item.
    QCOMPARE(m_win->AdrockComboBox1->currentIndex(), 0);
    // The window is active again once the popup has gone (the offscreen platform leaves
    // that to the program).
    m_win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_win.get()));
    QTest::keyClick(m_win.get(), Qt::Key_Escape);
    QTRY_VERIFY(!m_win->isVisible());
}

void TestPreview7::menuSeparatorsCarryNoText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("N1") << "N1";
    QTest::newRow("N3") << "N3";
}

// A separator's text would show as a caption inside the separator line.
void TestPreview7::menuSeparatorsCarryNoText()
{
    QFETCH(QString, name);
    // Looks the action up by its object name among the menu's children.
    const auto *separator = m_win->PopupMenu1->findChild<QAction *>(name);
    QVERIFY(separator);
    QVERIFY(separator->isSeparator());
    QVERIFY(separator->text().isEmpty());
    // The menu holds six actions, separators included.
    QCOMPARE(m_win->PopupMenu1->actions().size(), 6);
}

void TestPreview7::printingGeneratesAgain_data()
{
    QTest::addColumn<bool>("dataError");
    QTest::addColumn<QString>("fileName");   // relative to a fresh folder
    QTest::addColumn<QString>("message");    // in the error box; empty: none
    QTest::newRow("printed") << false << "printed.pdf" << QString();
    // The check only needs the error box to contain this text, so other text around the reason is
    // allowed.
    QTest::newRow("data error while printing") << true << "printed.pdf"
                                               << "ORA-00942: table or view does not exist";
    // The subfolder is never created in the temporary folder, so the file cannot be written.
    QTest::newRow("file that cannot be written") << false << "missing/printed.pdf"
                                                 << "missing/printed.pdf: No such file or directory";
}

// Printing from the preview generates the report again for the printer (events, data and
// print time of the print); an error there, or a file that cannot be written, reaches the
// user's error box with its reason. The pages on show stay either way.
void TestPreview7::printingGeneratesAgain()
{
    QFETCH(bool, dataError);
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    // The folder and its files are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(fileName);
    // A hook on the report itself is used here instead of the cancelling default: it accepts and
    // sends PDF output to the file.
    m_report->report.setPrintDialogHook([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    // The first generation, on show, always succeeds; the second, for the printer, throws when
    // dataError is set.
    m_report->report.BeforePrint = [&] {
        if (++m_generations > 1 && dataError)
            throw std::runtime_error("ORA-00942: table or view does not exist");
    };
    openWindow();
    QCOMPARE(m_generations, 1);
    m_win->ppViewer1->GotoPage(3);
    QTest::mouseClick(m_win->B_Imprime, Qt::LeftButton);
    // Printing generates the report once more.
    QCOMPARE(m_generations, 2);
    if (message.isEmpty()) {
        QCOMPARE(m_messages, QStringList());
        // A successful print leaves a file that is not empty.
        QVERIFY(QFileInfo(file).size() > 0);
    } else {
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.constFirst().contains(message), qPrintable(m_messages.constFirst()));
    }
    QCOMPARE(m_win->ppViewer1->PageCount(), kPages);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 3);
    QVERIFY(m_win->isVisible());
}

void TestPreview7::bigPageNumberShowsSeparator()
{
    // One row to a page: 1,200 pages.
    m_report->report.detailBand()->setHeight(200.0);
    m_data = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(1200));
    // The report's pipeline is pointed at the new data set.
    m_report->pipeline.setDataSet(m_data.get());
    openWindow();
    QCOMPARE(m_win->ppViewer1->PageCount(), 1200);
    key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(double(field()->Value()), 1200.0);
    // While the field has focus its text has no thousands separator.
    QCOMPARE(field()->text(), QStringLiteral("1200"));
    key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!field()->hasFocus());
    // Once focus has left, the display shows the locale's group separator.
    QCOMPARE(field()->displayText(), QStringLiteral("1.200"));
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 1200);
}

void TestPreview7::secondShowingGeneratesAgain()
{
    openWindow();
    QCOMPARE(m_generations, 1);
    // Chooses the 150% item, as a user would.
    m_win->AdrockComboBox1->setCurrentIndex(8);
    emit m_win->AdrockComboBox1->activated(8);
    m_win->close();
    QTRY_VERIFY(!m_win->isVisible());
    // Showing the window again generates the report once more and starts again at page 1.
    openWindow();
    QCOMPARE(m_generations, 2);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 1);
    // Focus leaving and coming back does not generate again.
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(field()->hasFocus());
    QCOMPARE(m_generations, 2);
}

void TestPreview7::badPageValueReportsConversionError_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // One above the largest 32-bit int.
    QTest::newRow("above 32 bits") << QStringLiteral("2147483648")
                                   << QStringLiteral("'2147483648' is not a valid integer value");
    // The expected message shows this value in exponent form.
    QTest::newRow("far above") << QStringLiteral("99999999999999999")
                               << QStringLiteral("'1E17' is not a valid integer value");
    // A decimal comma gives a fraction, which is not a whole page number.
    QTest::newRow("fraction pasted") << QStringLiteral("1,5")
                                     << QStringLiteral("'1,5' is not a valid integer value");
}

void TestPreview7::badPageValueReportsConversionError()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    openWindow();
    m_win->ppViewer1->GotoPage(3);
    // Typing is limited to what fits in the field; the text is set as a paste would.
    field()->setText(text);
    key(Qt::Key_Return);
    // Exactly one message is shown, and the page on show stays at 3.
    QCOMPARE(m_messages, QStringList{message});
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 3);
    QVERIFY(field()->hasFocus());
}

void TestPreview7::generationErrorRetriesOnNextEntry()
{
    // Makes the first generation fail; it is cleared before the retry.
    bool fail = true;
    m_report->report.BeforePrint = [&] {
        ++m_generations;
        if (fail)
            throw std::runtime_error("ORA-03113: end-of-file on communication channel");
    };
    openWindow();
    QCOMPARE(m_messages, QStringList{QStringLiteral("ORA-03113: end-of-file on communication channel")});
    // After a failed generation the window is not marked executed and has no pages.
    QVERIFY(!m_win->executed());
    QCOMPARE(m_win->ppViewer1->PageCount(), 0);
    fail = false;
    // Unlike an already generated report, a failed one is generated again when focus leaves the
    // field and comes back.
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(m_win->executed());
    QCOMPARE(m_generations, 2);
    QCOMPARE(m_win->ppViewer1->PageCount(), kPages);
}

void TestPreview7::executeAndPrintFormPreview()
{
    QString seen;
    bool maximized = false;
    // Stands in for a modal run: it shows the preview, records "page/page count", closes it and
    // returns 0; the old hook is returned so it can be put back at the end.
    const auto previous = forms::setExecHook([&](QDialog *dialog) {
        auto *preview = qobject_cast<TCF_Preview7 *>(dialog);
        // Other dialogs return 0 at once, without being shown.
        if (!preview)
            return 0;
        // Read before show, so the state seen is the one set before the dialog runs.
        maximized = preview->windowState() & Qt::WindowMaximized;
        preview->show();
        if (QTest::qWaitForWindowActive(preview))
            seen = QStringLiteral("%1/%2").arg(preview->ppViewer1->AbsolutePageNo())
                       .arg(preview->ppViewer1->PageCount());
        preview->close();
        return 0;
    });
    // Execute generates the report and opens on its first page.
    m_win->Execute(&m_report->report);
    QCOMPARE(seen, QStringLiteral("1/5"));
    QVERIFY(maximized);

    // Through the report base form: a window of its own, released afterwards.
    seen.clear();
    {
        TCF_Print_Form7 form;
        // Preview opens a separate preview window for the form.
        form.Preview(&form, &m_report->report);
    }
    QCOMPARE(seen, QStringLiteral("1/5"));
    // One generation for each of the two showings.
    QCOMPARE(m_generations, 2);
    QVERIFY(!CF_Preview7.isNull());
    // CF_Preview7 is cleared only once deferred deletes are delivered, so the window is released
    // through deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(CF_Preview7.isNull());
    forms::setExecHook(previous);
}

void TestPreview7::pageNumberConversion_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("page");
    QTest::newRow("one") << 1.0 << true << 1;
    // Zero and negative values convert without error, so this function does not check the page
    // range.
    QTest::newRow("zero") << 0.0 << true << 0;
    QTest::newRow("negative") << -7.0 << true << -7;
    QTest::newRow("largest") << 2147483647.0 << true << 2147483647;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    QTest::newRow("smallest") << -2147483648.0 << true << int(-2147483647 - 1);
    QTest::newRow("one above") << 2147483648.0 << false << 0;
    QTest::newRow("one below") << -2147483649.0 << false << 0;
    // A fractional value is refused even though it lies within the int range.
    QTest::newRow("fraction") << 2.5 << false << 0;
}

void TestPreview7::pageNumberConversion()
{
    QFETCH(double, value);
    QFETCH(bool, valid);
    QFETCH(int, page);
    if (valid)
        QCOMPARE(preview::pageNumberOf(value, u','), page);
    else
        QVERIFY_THROWS_EXCEPTION(EConvertError, preview::pageNumberOf(value, u','));
}

void TestPreview7::zoomStep_data()
{
    // The zoom list's percentages in its order; -1 for the items that are not one.
    const QList<int> list{-1, -1, -1, 10, 25, 50, 75, 100, 150};
    QTest::addColumn<QList<int>>("percents");
    QTest::addColumn<double>("current");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("index");
    // From 100, up goes to 150 at index 8, and down to 75 at index 6.
    QTest::newRow("100 up") << list << 100.0 << 1 << 8;
    QTest::newRow("100 down") << list << 100.0 << -1 << 6;
    // A fitted 62 lies between 50 and 75, so up gives 75 and down gives 50.
    QTest::newRow("fitted 62 up") << list << 62.0 << 1 << 6;
    QTest::newRow("fitted 62 down") << list << 62.0 << -1 << 5;
    QTest::newRow("fitted within half a percent of a step counts as it") << list << 99.7 << 1 << 8;
    // At either end there is no step in that direction, so the result is -1.
    QTest::newRow("top: none up") << list << 150.0 << 1 << -1;
    QTest::newRow("bottom: none down") << list << 10.0 << -1 << -1;
    // A value outside the list steps to the nearest end.
    QTest::newRow("above the top: down to it") << list << 300.0 << -1 << 8;
    QTest::newRow("below the bottom: up to it") << list << 4.0 << 1 << 3;
    // In an unsorted list, 20 up picks 75 at index 2, so the search goes by value, not by
    // position.
    QTest::newRow("list in no order") << QList<int>{150, 10, 75} << 20.0 << 1 << 2;
}

void TestPreview7::zoomStep()
{
    QFETCH(QList<int>, percents);
    QFETCH(double, current);
    QFETCH(int, direction);
    QFETCH(int, index);
    QCOMPARE(preview::zoomStep(percents, current, direction), index);
}

// The zoom chosen in one showing is the zoom of the next; page width when none was chosen.
void TestPreview7::zoomRememberedAcrossShowings()
{
    openWindow();
    QCOMPARE(m_win->ppViewer1->ZoomSetting(), zsPageWidth);
    m_win->AdrockComboBox1->setCurrentIndex(6);
    // Emitted by hand, since setCurrentIndex alone does not emit activated.
    emit m_win->AdrockComboBox1->activated(6);
    m_win->close();
    // A new window, so the zoom can only come from the stored settings.
    m_win = std::make_unique<TCF_Preview7>();
    m_win->ppViewer1->setReport(&m_report->report);
    openWindow();
    QCOMPARE(m_win->AdrockComboBox1->currentText(), QStringLiteral("75%"));
    QCOMPARE(m_win->ppViewer1->ZoomSetting(), zsPercentage);
    QCOMPARE(m_win->ppViewer1->ZoomPercentage(), 75);
    QCOMPARE(m_win->ppViewer1->AbsolutePageNo(), 1);
    // The new window generates the report again.
    QCOMPARE(m_generations, 2);
}

QTEST_MAIN(TestPreview7)
#include "tst_preview7.moc"
