/*
 * Drives a report viewer widget against a generated five-page report and checks navigation,
 * thumbnails, scrolling, zoom and how it copes when the report is destroyed first. init builds a
 * fresh data set, report and viewer for every test. It shows the viewer and waits until the window
 * is exposed before generating the pages, so each test starts with all pages present. cleanup
 * destroys the three objects in the reverse order. The tests reach the viewer only through its
 * public calls, its scroll box, its thumbnail list and its screen device.
 */
#include "reportfixture.h"

#include "platform/report/viewer.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

using namespace report;

class TestReportViewer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gotoPageClamps_data();
    void gotoPageClamps();
    void generationShowsFirstPageAndThumbnails();
    void thumbnailClickGoesToPage();
    void scrollBarPositionIsBounded();
    void wholePageFitsTheView();
    void emptyReportShowsBlankPage();
    void reportDestroyedBeforeViewer();

private:
    // Owned here so init and cleanup control the order: the report reads this data set, and the
    // viewer points at the report.
    std::unique_ptr<db::DataSet> m_data;
    std::unique_ptr<SimpleReport> m_report;
    std::unique_ptr<Viewer> m_viewer;
};

void TestReportViewer::init()
{
    // 5 pages of 25 rows (the summary fits under the last 20).
    m_data = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(120));
    m_report = std::make_unique<SimpleReport>(m_data.get());
    m_viewer = std::make_unique<Viewer>();
    m_viewer->resize(900, 600);
    m_viewer->setReport(&m_report->report);
    m_viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
    // Pages are generated only after the window is exposed, so every test starts on page 1 of five
    // pages already shown.
    m_report->report.PrintToDevices();
}

void TestReportViewer::cleanup()
{
    // The viewer goes first, then the report, then the data, so each object is destroyed before
    // the one it points to; reportDestroyedBeforeViewer covers the opposite order.
    m_viewer.reset();
    m_report.reset();
    m_data.reset();
}

void TestReportViewer::gotoPageClamps_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("shown");
    QTest::newRow("inside") << 3 << 3;
    QTest::newRow("last") << 5 << 5;
    // Out-of-range requests clamp to the first or last page: 0 and -7 give page 1, while 99 and
    // the largest int give page 5.
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("negative") << -7 << 1;
    QTest::newRow("beyond the last") << 99 << 5;
    QTest::newRow("largest integer") << 2147483647 << 5;
}

void TestReportViewer::gotoPageClamps()
{
    QFETCH(int, requested);
    QFETCH(int, shown);
    // Starting on page 2 and scrolled down makes both the page change and the scroll reset to 0
    // observable, also in the rows that end on page 1.
    m_viewer->GotoPage(2);
    m_viewer->ScrollBox()->VertScrollBar().setPosition(100);
    // Created after the set-up calls, so it counts only the signal from the GotoPage under test.
    QSignalSpy pageChange(m_viewer.get(), &Viewer::PageChange);
    m_viewer->GotoPage(requested);
    QCOMPARE(m_viewer->AbsolutePageNo(), shown);
    // Always reported, so a page field showing an out-of-range number is corrected.
    QCOMPARE(pageChange.count(), 1);
    QCOMPARE(m_viewer->ScrollBox()->VertScrollBar().Position(), 0);
    QCOMPARE(m_viewer->Status(), QStringLiteral("Página %1 de 5").arg(shown));
}

void TestReportViewer::generationShowsFirstPageAndThumbnails()
{
    // Leaving the viewer on page 4 shows that regeneration moves back to page 1 rather than
    // keeping the current page.
    m_viewer->GotoPage(4);
    QSignalSpy status(m_viewer.get(), &Viewer::StatusChange);
    m_report->report.PrintToDevices();
    QCOMPARE(m_viewer->AbsolutePageNo(), 1);
    QVERIFY(status.count() >= 1);
    QCOMPARE(m_viewer->Status(), QStringLiteral("Página 1 de 5"));
    QVERIFY(m_viewer->showThumbnails());
    QCOMPARE(m_viewer->thumbnails()->count(), 5);
    // Rows are zero-based while pages start at 1, so row 0 is page 1.
    QCOMPARE(m_viewer->thumbnails()->currentRow(), 0);
    QCOMPARE(m_viewer->focusPolicy(), Qt::NoFocus);
    QCOMPARE(m_viewer->thumbnails()->focusPolicy(), Qt::NoFocus);
}

void TestReportViewer::thumbnailClickGoesToPage()
{
    QListWidget *thumbs = m_viewer->thumbnails();
    // The item is scrolled into view first, so its rectangle lies inside the viewport and the
    // click lands on it; row 2 is page 3.
    thumbs->scrollToItem(thumbs->item(2));
    const QRect r = thumbs->visualItemRect(thumbs->item(2));
    QTest::mouseClick(thumbs->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(m_viewer->AbsolutePageNo(), 3);
    // The selection follows navigation by other means too: page 4 is row 3.
    m_viewer->NextPage();
    QCOMPARE(thumbs->currentRow(), 3);
}

void TestReportViewer::scrollBarPositionIsBounded()
{
    ViewerScrollBox *box = m_viewer->ScrollBox();
    ControlScrollBar &v = box->VertScrollBar();
    QVERIFY(v.Range() > box->ClientHeight());   // page width: an A4 page is taller than the view
    // Positions clamp to 0..Range - ClientHeight, so -50 gives 0 and a huge value stops where the
    // bottom of the page meets the bottom of the view.
    v.setPosition(-50);
    QCOMPARE(v.Position(), 0);
    v.setPosition(1000000);
    QCOMPARE(v.Position(), v.Range() - box->ClientHeight());
    QVERIFY(v.Increment() > 0);
    // No horizontal room at page width.
    ControlScrollBar &h = box->HorzScrollBar();
    // With the range equal to the view width, the largest position is 0, so any horizontal
    // position clamps to 0.
    QCOMPARE(h.Range(), box->ClientWidth());
    h.setPosition(10);
    QCOMPARE(h.Position(), 0);
}

void TestReportViewer::wholePageFitsTheView()
{
    m_viewer->setZoomSetting(zsWholePage);
    ViewerScrollBox *box = m_viewer->ScrollBox();
    QVERIFY(box->contentSize().width() <= box->ClientWidth());
    QVERIFY(box->contentSize().height() <= box->ClientHeight());
    // A vertical range equal to the view height leaves nothing to scroll.
    QCOMPARE(box->VertScrollBar().Range(), box->ClientHeight());
    m_viewer->setZoomPercentage(100);
    QCOMPARE(m_viewer->ZoomSetting(), zsPercentage);
    // At 100 % one millimetre spans logical DPI / 25.4 pixels, since one inch is 25.4 mm; at 96
    // dpi that is about 3.78 pixels.
    QVERIFY(qAbs(m_viewer->pixelsPerMm() - m_viewer->logicalDpiX() / 25.4) < 1e-9);
}

void TestReportViewer::emptyReportShowsBlankPage()
{
    // With the data set closed there are no rows, yet the viewer still gets one page, holding no
    // drawing operations.
    m_data->close();
    m_report->report.PrintToDevices();
    QCOMPARE(m_viewer->PageCount(), 1);
    QCOMPARE(m_viewer->AbsolutePageNo(), 1);
    QVERIFY(m_viewer->screenDevice()->pages().first().ops.isEmpty());
}

void TestReportViewer::reportDestroyedBeforeViewer()
{
    m_report.reset();
    // The viewer notices the report's destruction and drops its pointer.
    QVERIFY(!m_viewer->Report());
    m_viewer->Print();           // nothing to print, no crash
    m_viewer->NextPage();        // the pages already shown stay
    // init left the viewer on page 1, so NextPage reaches page 2 from the pages it kept.
    QCOMPARE(m_viewer->AbsolutePageNo(), 2);
}

QTEST_MAIN(TestReportViewer)
#include "tst_reportviewer.moc"
