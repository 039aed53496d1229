/*
 * Tests the report engine by building small reports over in-memory data sets and checking what
 * they produce. Most tests generate into a RecordingDevice, which keeps each drawn element's name,
 * text, page, rectangle, frame and clip flag, and then compare those values in millimetres from
 * the paper's top-left corner. A few tests paint a page into a QImage and inspect the pixels
 * instead, or drive printing through a dialog hook or the real print dialog. SimpleReport,
 * GridReport and the data-set helpers come from the fixture; LegendReport below adds a sub-report
 * to SimpleReport's summary band.
 */
#include "reportfixture.h"

#include "platform/report/fonts.h"
#include "platform/report/page.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>

#include <algorithm>
#include <utility>

#include <stdexcept>

using namespace report;

namespace {
// Layout values are compared to a hundredth of a millimetre, so rounding inside the engine does
// not fail a test.
constexpr double kTol = 0.01;   // millimetres

// True when the two values differ by at most kTol; 10.004 and 10.0 pass, 10.02 and 10.0 do not.
bool near(double a, double b)
{
    return qAbs(a - b) <= kTol;
}

// Compares a recorded rectangle with the expected one to 0.01 mm.
void checkRect(const RecordingDevice::Item *item, const QRectF &expected)
{
    // A null item fails here, so callers can pass a find() result straight in.
    QVERIFY(item);
    // Each edge and size is compared on its own. One message then names the element and prints
    // both rectangles. QFAIL, like QVERIFY, returns from this helper only.
    if (!near(item->rect.left(), expected.left()) || !near(item->rect.top(), expected.top())
        || !near(item->rect.width(), expected.width())
        || !near(item->rect.height(), expected.height())) {
        QFAIL(qPrintable(QStringLiteral("%1: got %2,%3 %4x%5, expected %6,%7 %8x%9")
                             .arg(item->name)
                             .arg(item->rect.left()).arg(item->rect.top())
                             .arg(item->rect.width()).arg(item->rect.height())
                             .arg(expected.left()).arg(expected.top())
                             .arg(expected.width()).arg(expected.height())));
    }
}

// Returns the first recorded item with both this name and this text, or nullptr. The pointer
// refers into rec and lives only as long as rec does.
const RecordingDevice::Item *findText(const RecordingDevice &rec, const QString &name,
                                      const QString &text)
{
    for (const auto &i : rec.items()) {
        if (i.name == name && i.text == text)
            return &i;
    }
    return nullptr;
}
} // namespace

// Each private slot is one test. A slot whose name ends in _data supplies the rows that QFETCH
// reads in the slot of the same name without the suffix.
class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void textWidthsRememberedPerFont();
    void bandsRepeatOverPages_data();
    void bandsRepeatOverPages();
    void headerReadsRowAboutToPrint();
    void runningSumSkipsNulls();
    void emptyPipelineGivesOneBlankPage_data();
    void emptyPipelineGivesOneBlankPage();
    void invisibleElementsNotDrawn();
    void eventsRunInOrder();
    void cachedPagesDoNotRegenerate();
    void eventErrorPropagates();
    void generationInsideAnEventIsIgnored();
    void runTimeWidthsInInches();
    void autoSizeAnchors_data();
    void autoSizeAnchors();
    void fixedWidthTextIsCutAtItsEdges_data();
    void fixedWidthTextIsCutAtItsEdges();
    void textIsCutOnlyWhenWider_data();
    void textIsCutOnlyWhenWider();
    void neighbouringFramesShareTheirEdges_data();
    void neighbouringFramesShareTheirEdges();
    void gridPrintsOneRulePerBoundary_data();
    void gridPrintsOneRulePerBoundary();
    void pageOfPages();
    void printDateTimeAndDates();
    void imageFitsKeepingAspect();
    void subReportKeptTogether_data();
    void subReportKeptTogether();
    void bandGrowsWithSubReport_data();
    void bandGrowsWithSubReport();
    void printerUsesDialogHook();
    void printDialogOffersReportPdfInDocuments();
    void findElementSearchesChildReports();
};

void TestReportEngine::bandsRepeatOverPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("summaryPage");
    // Each row sets the number of data rows, the pages expected, and the page and top of the
    // summary band.
    QTest::addColumn<double>("summaryTop");   // band top, mm from the paper's top

    // These values follow from rows of 10 mm starting at 26.35 mm. One row ends at 36.35, and 23
    // rows end at 26.35 + 230 = 256.35. With 60 rows the third page holds 10 rows, ending at
    // 126.35.
    QTest::newRow("one row") << 1 << 1 << 1 << 36.35;
    // 25 rows fill page 1 to its end, so the summary goes to the top of a new page at 26.35.
    QTest::newRow("page exactly full, summary moves") << 25 << 2 << 2 << 26.35;
    QTest::newRow("summary still fits") << 23 << 1 << 1 << 256.35;
    QTest::newRow("three pages") << 60 << 3 << 3 << 126.35;
}

void TestReportEngine::bandsRepeatOverPages()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, summaryPage);
    QFETCH(double, summaryTop);

    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(rows));
    SimpleReport r(ds.get());
    const RecordingDevice rec = r.generate();

    QCOMPARE(rec.pageCount(), pages);
    for (int p = 1; p <= pages; ++p) {
        // The header title and the page number are checked on every page. This shows the page
        // bands repeat at fixed places whatever the row count.
        checkRect(rec.find(QStringLiteral("hdrTitle"), p), QRectF(16.35, 8.35, 60, 5));
        const auto *pageNo = rec.find(QStringLiteral("pageNo"), p);
        checkRect(pageNo, QRectF(186.35, 281.65, 10, 4));
        QCOMPARE(pageNo->text, QString::number(p));
    }
    QCOMPARE(rec.itemsNamed(QStringLiteral("txtLote")).size(), rows);
    // Rows continue below the header of each page, 25 to a page.
    for (int n = 1; n <= rows; ++n) {
        const auto *lote = findText(rec, QStringLiteral("txtLote"), QStringLiteral("L%1").arg(n));
        QVERIFY(lote);
        // Row 27, for example, gives page (26 / 25) + 1 = 2 and top 26.35 + (26 % 25) * 10 + 1 =
        // 37.35, since txtLote sits 1 mm into its band.
        QCOMPARE(lote->page, (n - 1) / 25 + 1);
        QVERIFY(near(lote->rect.top(), 26.35 + ((n - 1) % 25) * 10.0 + 1.0));
    }
    const auto totals = rec.itemsNamed(QStringLiteral("txtTot"));
    QCOMPARE(totals.size(), 1);
    QCOMPARE(totals.first().page, summaryPage);
    // txtTot sits 2 mm into the summary band. That is why the band top from the data row gets 2
    // added.
    QVERIFY(near(totals.first().rect.top(), summaryTop + 2.0));
}

void TestReportEngine::headerReadsRowAboutToPrint()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(30));
    SimpleReport r(ds.get());
    // The header's field is placed at 100 mm across so it does not overlap the header title.
    r.report.headerBand()->addDBText(QStringLiteral("hdrLote"), QStringLiteral("lote"), 100, 2, 20, 4);
    r.report.footerBand()->addDBText(QStringLiteral("ftrLote"), QStringLiteral("LOTE"), 0, 1, 20, 4);
    const RecordingDevice rec = r.generate();
    QCOMPARE(rec.find(QStringLiteral("hdrLote"), 1)->text, QStringLiteral("L1"));
    // Page 2 holds rows 26 to 30, so its header must show the first row that page is about to
    // print, not the last row of page 1.
    QCOMPARE(rec.find(QStringLiteral("hdrLote"), 2)->text, QStringLiteral("L26"));
    // The footer of the last page still sees the last row.
    QCOMPARE(rec.find(QStringLiteral("ftrLote"), 2)->text, QStringLiteral("L30"));
}

void TestReportEngine::runningSumSkipsNulls()
{
    // Row B has a null VAL. Both the per-row text and the sums have to cope with it.
    QVector<db::DataSet::Row> rows = {
        {QStringLiteral("A"), 0.5}, {QStringLiteral("B"), QVariant()},
        {QStringLiteral("C"), 1233.5}, {QStringLiteral("D"), 0.5}};
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, rows);
    SimpleReport r(ds.get());
    // A running sum in the detail band shows the total up to its row.
    auto *running = r.report.detailBand()->addDBCalc(QStringLiteral("runVal"), QStringLiteral("VAL"),
                                                     60, 1, 20, 4);
    // The format string has a positive and a negative section. The expected texts show a dot as
    // the group separator and a comma as the decimal separator.
    running->setDisplayFormat(QStringLiteral("#,0.0;-#,0.0"));
    RecordingDevice rec = r.generate();
    QCOMPARE(rec.find(QStringLiteral("txtTot"))->text, QStringLiteral("1.234,5"));
    QCOMPARE(findText(rec, QStringLiteral("txtLote"), QStringLiteral("B")) != nullptr, true);
    const auto vals = rec.itemsNamed(QStringLiteral("txtVal"));
    QCOMPARE(vals.at(1).text, QString());   // null prints empty
    const auto runs = rec.itemsNamed(QStringLiteral("runVal"));
    QStringList texts;
    for (const auto &i : runs)
        texts << i.text;
    // The sums go 0.5, then 0.5 again because B's null adds nothing, then 0.5 + 1233.5 = 1234.0,
    // then 1234.5.
    QCOMPARE(texts, (QStringList{QStringLiteral("0,5"), QStringLiteral("0,5"),
                                 QStringLiteral("1.234,0"), QStringLiteral("1.234,5")}));
    // A second generation starts the sums again.
    rec = r.generate();
    QCOMPARE(rec.find(QStringLiteral("txtTot"))->text, QStringLiteral("1.234,5"));
}

void TestReportEngine::emptyPipelineGivesOneBlankPage_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("no rows") << false;
    QTest::newRow("closed dataset") << true;
}

void TestReportEngine::emptyPipelineGivesOneBlankPage()
{
    QFETCH(bool, closed);
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, {});
    // A closed data set must behave like one with no rows.
    if (closed)
        ds->close();
    SimpleReport r(ds.get());
    int bandEvents = 0;
    // These counters prove that no band's event runs when there is no row to print.
    r.report.headerBand()->BeforePrint = [&] { ++bandEvents; };
    r.report.summaryBand()->BeforePrint = [&] { ++bandEvents; };
    const RecordingDevice rec = r.generate();
    QCOMPARE(rec.pageCount(), 1);
    QVERIFY(rec.items().isEmpty());
    QCOMPARE(bandEvents, 0);
    QCOMPARE(r.report.pageCount(), 1);
    // The single blank page still has A4 paper size in millimetres.
    QCOMPARE(r.report.pages().first().sizeMm, QSizeF(210, 297));
}

void TestReportEngine::invisibleElementsNotDrawn()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(6));
    SimpleReport r(ds.get());
    r.report.find<Label>(QStringLiteral("hdrTitle"))->setVisible(false);
    // An event hides an element for some rows only.
    auto *val = r.report.find<DBText>(QStringLiteral("txtVal"));
    // The event runs before each detail row and shows txtVal only when recNo() is even. Of six
    // rows, exactly three qualify.
    r.report.detailBand()->BeforePrint = [&] { val->setVisible(ds->recNo() % 2 == 0); };
    const RecordingDevice rec = r.generate();
    QVERIFY(!rec.find(QStringLiteral("hdrTitle")));
    QCOMPARE(rec.itemsNamed(QStringLiteral("txtVal")).size(), 3);
    // hdrBox is in the same header as the hidden title. This shows that hiding one element leaves
    // its band's other elements drawn.
    QVERIFY(rec.find(QStringLiteral("hdrBox")));
    // A hidden band prints nothing and takes no room.
    r.report.headerBand()->setVisible(false);
    const RecordingDevice rec2 = r.generate();
    QVERIFY(!rec2.find(QStringLiteral("hdrBox")));
    // With the header hidden, the first row begins at the 6.35 mm margin instead of 26.35. Its
    // text sits 1 mm lower.
    QVERIFY(near(rec2.find(QStringLiteral("txtLote"))->rect.top(), 6.35 + 1.0));
}

void TestReportEngine::eventsRunInOrder()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(30));
    SimpleReport r(ds.get());
    QStringList log;
    r.report.BeforePrint = [&] { log << QStringLiteral("report"); };
    r.report.headerBand()->BeforePrint = [&] { log << QStringLiteral("header"); };
    r.report.detailBand()->BeforePrint = [&] { log << QStringLiteral("detail"); };
    r.report.summaryBand()->BeforePrint = [&] { log << QStringLiteral("summary"); };
    r.report.footerBand()->BeforePrint = [&] { log << QStringLiteral("footer"); };
    r.generate();
    // A row's event runs before the engine knows whether the row fits on the page.
    QStringList expected{QStringLiteral("report"), QStringLiteral("header")};
    // Page 1 has room for 25 rows. The 26th row's event still runs there before the engine moves
    // that row on, so 26 detail events precede the first footer.
    for (int i = 0; i < 26; ++i)
        expected << QStringLiteral("detail");
    expected << QStringLiteral("footer") << QStringLiteral("header");
    // Only four more detail events follow, one per row from 27 to 30. Row 26's event is not
    // repeated when the row moves to page 2, so the total stays at 30, one per row.
    for (int i = 0; i < 4; ++i)
        expected << QStringLiteral("detail");
    expected << QStringLiteral("summary") << QStringLiteral("footer");
    QCOMPARE(log, expected);
}

void TestReportEngine::cachedPagesDoNotRegenerate()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(30));
    SimpleReport r(ds.get());
    int runs = 0;
    r.report.BeforePrint = [&] { ++runs; };
    RecordingDevice attached;
    r.report.addDevice(&attached);
    // With a device attached, PrintToDevices generates once and sends the result to that device.
    r.report.PrintToDevices();
    QCOMPARE(runs, 1);
    QCOMPARE(attached.pageCount(), 2);
    RecordingDevice second;
    // sendCachedPages replays the pages already made. The unchanged counter shows that no event
    // runs, and the item count shows the same content arrives.
    r.report.sendCachedPages(second);
    QCOMPARE(runs, 1);
    QCOMPARE(second.items().size(), attached.items().size());
    // Asking again generates again, with the events.
    r.report.PrintToDevices();
    QCOMPARE(runs, 2);
    // The device is a local object, so it is detached before it goes out of scope.
    r.report.removeDevice(&attached);
}

void TestReportEngine::eventErrorPropagates()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(5));
    SimpleReport r(ds.get());
    r.generate();
    // A first successful run leaves pages behind. This lets the test show that a failed run
    // discards them.
    QVERIFY(r.report.hasPages());
    bool fail = true;
    r.report.summaryBand()->BeforePrint = [&] {
        if (fail)
            throw std::runtime_error("legend query failed");
    };
    RecordingDevice rec;
    // The exception thrown by the summary event reaches the caller of generateTo.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.report.generateTo(rec));
    QVERIFY(!r.report.hasPages());
    QCOMPARE(rec.pageCount(), 0);   // nothing half-made reaches a device
    fail = false;
    r.report.generateTo(rec);
    // Once the event stops throwing, the same report and device work again. Five rows fit on one
    // page.
    QCOMPARE(rec.pageCount(), 1);
}

void TestReportEngine::generationInsideAnEventIsIgnored()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(30));
    SimpleReport r(ds.get());
    int runs = 0;
    r.report.BeforePrint = [&] { ++runs; };
    // The summary event asks for a print while one is already running. The counts below show that
    // this inner request starts no second run and no second job.
    r.report.summaryBand()->BeforePrint = [&] { r.report.PrintToDevices(); };
    // A minimal device that counts only print jobs started and pages received.
    struct JobCounter : Device {
        int jobs = 0;
        int pages = 0;
        void startJob(const PrinterSetup &) override { ++jobs; }
        void receivePage(const Page &) override { ++pages; }
    } counter;
    r.report.addDevice(&counter);
    r.report.PrintToDevices();
    QCOMPARE(runs, 1);
    QCOMPARE(counter.jobs, 1);
    // Thirty rows give two pages, and each is sent once.
    QCOMPARE(counter.pages, 2);
    r.report.removeDevice(&counter);
}

void TestReportEngine::runTimeWidthsInInches()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(1));
    SimpleReport r(ds.get());
    auto *box = r.report.find<Shape>(QStringLiteral("hdrBox"));
    // 0.4479 in × 25.4 = 11.37666 mm. The exact compare below shows the width is kept rounded to
    // thousandths of a millimetre.
    box->setWidthInches(0.4479);
    QCOMPARE(box->width(), 11.377);
    const RecordingDevice rec = r.generate();
    // Only the width changes. The box keeps its left of 6.35 mm and top of 7.35 mm.
    checkRect(rec.find(QStringLiteral("hdrBox")), QRectF(6.35, 7.35, 11.377, 18));
    // 0.5429 in × 25.4 = 13.78966 mm, which gives 13.790.
    box->setWidthInches(0.5429);
    checkRect(r.generate().find(QStringLiteral("hdrBox")), QRectF(6.35, 7.35, 13.790, 18));
    // Converting back to inches gives the set value to within 1e-4.
    QVERIFY(qAbs(box->widthInches() - 0.5429) < 1e-4);
}

void TestReportEngine::autoSizeAnchors_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left keeps left") << int(Qt::AlignLeft);
    QTest::newRow("right keeps right") << int(Qt::AlignRight);
    QTest::newRow("centre keeps centre") << int(Qt::AlignHCenter);
}

void TestReportEngine::autoSizeAnchors()
{
    QFETCH(int, alignment);
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(1));
    SimpleReport r(ds.get());
    // The label starts at 0.794 mm wide, far narrower than its text. Auto-size must therefore grow
    // it about the side its alignment names.
    auto *label = r.report.headerBand()->addLabel(QStringLiteral("auto"), QStringLiteral("SIF 123"),
                                                  100, 2, 0.794, 3.704);
    label->setAutoSize(true);
    label->setAlignment(Qt::Alignment(alignment));
    // Italic is set after creation so that the measured width uses the font the engine will draw
    // with.
    label->font().italic = true;
    const double w = textWidthMm(QStringLiteral("SIF 123"), label->font());
    // This range check makes sure the measure returned a real width before it is used as the
    // expected value.
    QVERIFY(w > 5 && w < 20);
    const RecordingDevice rec = r.generate();
    const auto *item = rec.find(QStringLiteral("auto"));
    QVERIFY(item);
    QVERIFY(near(item->rect.width(), w));
    // The band's left of 100 plus the 6.35 mm margin gives the label's left edge; its right edge
    // is 0.794 mm further.
    const double left = 106.35, right = 106.35 + 0.794;
    if (alignment == Qt::AlignLeft)
        QVERIFY(near(item->rect.left(), left));
    else if (alignment == Qt::AlignRight)
        QVERIFY(near(item->rect.right(), right));
    else
        QVERIFY(near(item->rect.center().x(), (left + right) / 2));
}

void TestReportEngine::fixedWidthTextIsCutAtItsEdges_data()
{
    QTest::addColumn<bool>("autoSize");
    QTest::newRow("fixed width: cut") << false;
    QTest::newRow("auto-size: whole") << true;
}

// A caption longer than its column must not print over the neighbouring columns.
void TestReportEngine::fixedWidthTextIsCutAtItsEdges()
{
    QFETCH(bool, autoSize);
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(1));
    SimpleReport r(ds.get());
    // Twenty W's are far wider than the 10 mm element, so uncut text would spill well past both
    // sides of the centred label.
    const QString text = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    auto *label = r.report.headerBand()->addLabel(QStringLiteral("caption"), text, 100, 12, 10, 4);
    label->setAlignment(Qt::AlignHCenter);
    label->setAutoSize(autoSize);
    r.generate();
    QVERIFY(!r.report.pages().isEmpty());
    const Page &page = r.report.pages().first();

    // Paint at 4 pixels per millimetre and look for ink beside the label's 10 mm.
    const double ppm = 4.0;
    // A4 at 4 pixels per millimetre gives an 840 × 1188 image.
    QImage image(qRound(page.sizeMm.width() * ppm), qRound(page.sizeMm.height() * ppm),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The target rectangle covers the whole image, so page millimetres map to pixels at
        // exactly ppm.
        paintPage(page, painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    const double labelLeft = 6.35 + 100, labelRight = labelLeft + 10;   // page margin + left
    // Only the label's rows are scanned: round(18.35 × 4) = 73 to round(22.35 × 4) = 89, which is
    // the 4 mm height at top 12 under the margin.
    const int top = qRound((6.35 + 12) * ppm), bottom = qRound((6.35 + 16) * ppm);
    // Looks for any pixel darker than mid-grey in the label's rows between the two positions in
    // millimetres.
    auto inkBetween = [&](double fromMm, double toMm) {
        for (int x = qRound(fromMm * ppm); x < qRound(toMm * ppm); ++x)
            for (int y = top; y < bottom; ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    QVERIFY(inkBetween(labelLeft, labelRight));
    // Scanning begins 1 mm beyond each edge, so anti-aliased pixels at the clip border do not
    // count as spill.
    QCOMPARE(inkBetween(labelRight + 1, labelRight + 10), autoSize);
    QCOMPARE(inkBetween(labelLeft - 10, labelLeft - 1), autoSize);
}

void TestReportEngine::textIsCutOnlyWhenWider_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");   // mm
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<bool>("pageOfPages");
    QTest::addColumn<bool>("cut");

    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    QTest::newRow("fits") << QStringLiteral("Recebidos") << 20.0 << false << false << false;
    QTest::newRow("wider than its element") << wide << 10.0 << false << false << true;
    QTest::newRow("auto-size") << wide << 10.0 << true << false << false;
    // An empty text has nothing to cut, even in a 1 mm element.
    QTest::newRow("empty") << QString() << 1.0 << false << false << false;
    // Filled once the page count is known: decided on the final text.
    QTest::newRow("page of pages fits") << QString() << 40.0 << false << true << false;
    // The text "Página 1 de 1" exists only once the page count is known. A 5 mm width must still
    // be judged against that final text.
    QTest::newRow("page of pages wider") << QString() << 5.0 << false << true << true;
}

// Only a text that does not fit its fixed-width element is drawn through a clip.
void TestReportEngine::textIsCutOnlyWhenWider()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(bool, autoSize);
    QFETCH(bool, pageOfPages);
    QFETCH(bool, cut);
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(1));
    SimpleReport r(ds.get());
    Band *header = r.report.headerBand();
    TextElement *e = nullptr;
    if (pageOfPages)
        e = header->addSystemVariable(QStringLiteral("probe"), SystemVarType::PageNoDesc, 100, 12, width, 4);
    else
        e = header->addLabel(QStringLiteral("probe"), text, 100, 12, width, 4);
    e->setAutoSize(autoSize);
    const RecordingDevice rec = r.generate();
    const auto *item = rec.find(QStringLiteral("probe"));
    QVERIFY(item);
    if (pageOfPages)
        QCOMPARE(item->text, QStringLiteral("Página 1 de 1"));
    // clip records whether the element was drawn through a clip to its rectangle.
    QCOMPARE(item->clip, cut);
}

void TestReportEngine::neighbouringFramesShareTheirEdges_data()
{
    QTest::addColumn<QRectF>("a");         // band millimetres
    QTest::addColumn<QRectF>("b");
    QTest::addColumn<bool>("bOutlined");
    QTest::addColumn<QRectF>("frameA");    // band millimetres
    QTest::addColumn<QRectF>("frameB");

    // h is one row height, shared by all rows of the table.
    const double h = 4.763;
    const QRectF a(0, 0, 11.377, h);
    // The boxes overlap from 11.11 to 11.377 mm. Both frames meet at the midpoint, 11.2435. Frame
    // B ends at 11.11 + 11.377 = 22.487, so it is 11.2435 wide.
    QTest::newRow("columns overlapping by 0.267 mm")
        << a << QRectF(11.11, 0, 11.377, h) << true
        << QRectF(0, 0, 11.2435, h) << QRectF(11.2435, 0, 11.2435, h);
    QTest::newRow("rows that meet") << a << QRectF(0, h, 11.377, h) << true << a
                                    << QRectF(0, h, 11.377, h);
    // The shared line lies halfway into the 0.265 mm overlap, at h − 0.1325. Frame B's height
    // shrinks by 0.265 − 0.1325 to keep its bottom edge.
    QTest::newRow("rows overlapping by 0.265 mm")
        << a << QRectF(0, h - 0.265, 11.377, h) << true << QRectF(0, 0, 11.377, h - 0.1325)
        << QRectF(0, h - 0.1325, 11.377, h + 0.1325 - 0.265);
    // A divider drawn as a box 0.265 mm wide is one rule, shared with its neighbour's edge.
    QTest::newRow("divider box") << QRectF(10, 0, 0.265, h) << QRectF(10.265, 0, 20, h) << true
                                 << QRectF(10.1325, 0, 0, h) << QRectF(10.1325, 0, 20.1325, h);
    // A 1 mm gap is too far to merge, so both frames keep their boxes' rectangles.
    QTest::newRow("boxes 1 mm apart") << a << QRectF(12.377, 0, 10, h) << true << a
                                      << QRectF(12.377, 0, 10, h);
    // Only outlined neighbours share an edge. An unoutlined box changes neither frame.
    QTest::newRow("neighbour without outline") << a << QRectF(11.11, 0, 11.377, h) << false << a
                                               << QRectF(11.11, 0, 11.377, h);
}

// The frames of boxes whose edges (nearly) coincide are stroked along one shared line; the
// boxes keep the positions and sizes the layout gives them.
void TestReportEngine::neighbouringFramesShareTheirEdges()
{
    QFETCH(QRectF, a);
    QFETCH(QRectF, b);
    QFETCH(bool, bOutlined);
    QFETCH(QRectF, frameA);
    QFETCH(QRectF, frameB);
    Report rep;
    // A bare report with only a header band. Shapes are placed directly in band millimetres, and
    // the page's 6.35 mm margin is the only offset.
    Band *band = rep.addBand(BandType::Header, QStringLiteral("hdr"), 30);
    band->addShape(QStringLiteral("a"), a.left(), a.top(), a.width(), a.height());
    band->addShape(QStringLiteral("b"), b.left(), b.top(), b.width(), b.height())
        ->setOutline(bOutlined);
    RecordingDevice rec;
    rep.generateTo(rec);
    const QPointF origin(6.35, 6.35);
    checkRect(rec.find(QStringLiteral("a")), a.translated(origin));
    checkRect(rec.find(QStringLiteral("b")), b.translated(origin));
    auto checkFrame = [&](const QString &name, const QRectF &expected) {
        // The item is copied and its rect replaced by its frame. This lets checkRect compare the
        // stroked rectangle with the same tolerance and message.
        RecordingDevice::Item item = *rec.find(name);
        item.rect = item.frame;
        checkRect(&item, expected.translated(origin));
    };
    checkFrame(QStringLiteral("a"), frameA);
    checkFrame(QStringLiteral("b"), frameB);
}

void TestReportEngine::gridPrintsOneRulePerBoundary_data()
{
    QTest::addColumn<double>("dpi");     // of the painter's coordinates
    QTest::addColumn<double>("ratio");   // device pixels per coordinate unit
    QTest::newRow("printer, 600 dpi") << 600.0 << 1.0;
    QTest::newRow("printer, 300 dpi") << 300.0 << 1.0;
    // The screen rows use 144, 96, 72 and 48 dpi, which are 96 dpi scaled by 150%, 100%, 75% and
    // 50%.
    QTest::newRow("screen, 150%") << 144.0 << 1.0;
    QTest::newRow("screen, 100%") << 96.0 << 1.0;
    QTest::newRow("screen, 75%") << 72.0 << 1.0;
    QTest::newRow("screen, 50%") << 48.0 << 1.0;
    // Device pixel ratios above 1 paint more device pixels per coordinate. The rules must still
    // come out even at that density.
    QTest::newRow("high-density screen, 100%") << 96.0 << 2.0;
    QTest::newRow("high-density screen, 75%") << 72.0 << 1.5;
}

// Across the grid and down a column, every boundary between boxes is one run of dark
// pixels, and all the runs are equally wide.
void TestReportEngine::gridPrintsOneRulePerBoundary()
{
    QFETCH(double, dpi);
    QFETCH(double, ratio);
    GridReport grid;
    RecordingDevice rec;
    grid.report.generateTo(rec);
    const Page &page = grid.report.pages().first();

    // The grid and 2 mm around it, painted as on a page at that resolution.
    const double ppm = dpi / 25.4;
    const QRectF area(grid.gridLeftMm() - 2, grid.gridTopMm() - 2, grid.gridWidthMm() + 4,
                      grid.gridHeightMm() + 4);
    // The image is sized in device pixels, hence the extra factor of ratio. setDevicePixelRatio
    // lets the painter keep working in coordinate units.
    QImage image(qCeil(area.width() * ppm * ratio), qCeil(area.height() * ppm * ratio),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The page is painted at full size but shifted by the area's top-left. This puts the
        // area's corner at the image origin.
        paintPage(page, painter,
                  QRectF(-area.left() * ppm, -area.top() * ppm, page.sizeMm.width() * ppm,
                         page.sizeMm.height() * ppm));
    }
    // gridRuns takes device pixels per millimetre. It returns the widths of the dark runs found
    // across the grid and down a column.
    const auto [across, down] = gridRuns(image, area.topLeft(), ppm * ratio);
    for (const auto &[runs, expected] : {std::pair{across, grid.verticalRules()},
                                         std::pair{down, grid.horizontalRules()}}) {
        QStringList lengths;
        for (int length : runs)
            lengths << QString::number(length);
        const QString seen = QStringLiteral("runs %1").arg(lengths.join(u' '));
        QVERIFY2(runs.size() == expected, qPrintable(seen));
        // All runs being of one width means no rule came out thicker or thinner than the others at
        // this resolution.
        QVERIFY2(*std::min_element(runs.begin(), runs.end())
                     == *std::max_element(runs.begin(), runs.end()),
                 qPrintable(seen));
    }
}

void TestReportEngine::pageOfPages()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(60));
    SimpleReport r(ds.get());
    r.report.footerBand()->addSystemVariable(QStringLiteral("pageDesc"), SystemVarType::PageNoDesc,
                                             100, 1, 40, 4);
    const RecordingDevice rec = r.generate();
    // Sixty rows at 25 a page make 3 pages. The first page's footer already shows the final total.
    QCOMPARE(rec.find(QStringLiteral("pageDesc"), 1)->text, QStringLiteral("Página 1 de 3"));
    QCOMPARE(rec.find(QStringLiteral("pageDesc"), 3)->text, QStringLiteral("Página 3 de 3"));
}

void TestReportEngine::printDateTimeAndDates()
{
    QVector<db::DataSet::Row> rows{{QStringLiteral("A"), QDate(2024, 3, 5)}};
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("P_DATA_ABATE")}, rows);
    SimpleReport r(ds.get());
    // A fixed clock makes the printed date and time predictable.
    r.report.setClock([] { return QDateTime(QDate(2025, 1, 2), QTime(13, 4, 5)); });
    r.report.footerBand()->addSystemVariable(QStringLiteral("printed"), SystemVarType::PrintDateTime,
                                             100, 1, 40, 4);
    auto *date = r.report.headerBand()->addDBText(QStringLiteral("date"),
                                                  QStringLiteral("P_DATA_ABATE"), 100, 2, 30, 4);
    // The expected text shows that this format gives day, month and year in order. Here mm stands
    // for the month, not minutes.
    date->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    const RecordingDevice rec = r.generate();
    // Date and time are printed day first with a 24-hour clock.
    QCOMPARE(rec.find(QStringLiteral("printed"))->text, QStringLiteral("02/01/2025 13:04:05"));
    QCOMPARE(rec.find(QStringLiteral("date"))->text, QStringLiteral("05/03/2024"));
}

void TestReportEngine::imageFitsKeepingAspect()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(1));
    SimpleReport r(ds.get());
    // The box is 48.948 × 16.404 mm; its centre lies 24.474 mm from its left.
    auto *img = r.report.headerBand()->addImage(QStringLiteral("logo"), 0, 1.058, 48.948, 16.404);
    // No picture: nothing drawn.
    QVERIFY(!r.generate().find(QStringLiteral("logo")));
    QImage pic(200, 100, QImage::Format_RGB32);
    pic.fill(Qt::red);
    img->setPicture(pic);
    // 2:1 into a box wider than that: full height, centred across.
    checkRect(r.generate().find(QStringLiteral("logo")),
              QRectF(6.35 + 24.474 - 16.404, 7.408, 32.808, 16.404));
    QImage tall(50, 100, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    img->setPicture(tall);
    checkRect(r.generate().find(QStringLiteral("logo")),
              QRectF(6.35 + 24.474 - 4.101, 7.408, 8.202, 16.404));
}

namespace {
// Main report of `mainRows` rows with a legend sub-report of `legendRows` rows in its summary.
struct LegendReport : SimpleReport {
    // Owns the legend data set, so it outlives the pipeline and the sub-report that read it.
    std::unique_ptr<db::DataSet> legend;
    DBPipeline legendPipe{QStringLiteral("legend")};
    // Set in the constructor; the tests read the child report through it.
    SubReport *sub = nullptr;

    // Builds legendRows rows of code and description. It feeds them to the sub-report's own
    // pipeline and gives the child a title, a detail band and an empty summary band.
    LegendReport(db::DataSet *main, int legendRows) : SimpleReport(main)
    {
        QVector<db::DataSet::Row> rows;
        for (int i = 1; i <= legendRows; ++i)
            rows << db::DataSet::Row{QStringLiteral("S%1").arg(i), QStringLiteral("Desc %1").arg(i)};
        legend = makeDataSet({QStringLiteral("SIGLA"), QStringLiteral("DESCRICAO")}, rows);
        legendPipe.setDataSet(legend.get());
        Band *summary = report.summaryBand();
        // The summary band is allowed to stretch so it can hold a legend taller than its set
        // height.
        summary->setHeight(16.140);
        summary->setStretch(true);
        // The sub-report sits 7.673 mm into the summary. This places it at 226.35 + 7.673 =
        // 234.023 after 20 main rows.
        sub = summary->addSubReport(QStringLiteral("sub"), 0, 7.673, 184.3, 5.027);
        ChildReport *child = sub->report();
        child->setDataPipeline(&legendPipe);
        Band *title = child->addBand(BandType::Title, QStringLiteral("title"), 14.552);
        title->addLabel(QStringLiteral("legTitle"), QStringLiteral("Legenda"), 0.529, 1.852, 13.123, 3.81);
        Band *detail = child->addBand(BandType::Detail, QStringLiteral("legDet"), 4.763);
        detail->addDBText(QStringLiteral("legSigla"), QStringLiteral("SIGLA"), 1.588, 0.529, 10.848, 3.44);
        // A summary band of zero height ends the child report without taking room.
        child->addBand(BandType::Summary, QStringLiteral("legSum"), 0);
    }
};
} // namespace

void TestReportEngine::subReportKeptTogether_data()
{
    QTest::addColumn<int>("legendRows");
    QTest::addColumn<int>("titlePage");
    QTest::addColumn<double>("titleTop");
    QTest::addColumn<int>("pages");

    // 20 main rows end at 226.35; the sub-report starts at 234.023; the body ends at 280.65.
    QTest::newRow("fits below the totals") << 2 << 1 << 234.023 + 1.852 << 1;
    // 234.023 + 14.552 title + 6 × 4.763 rows comes to about 277.152, inside the body that ends at
    // 280.65.
    QTest::newRow("exactly fits") << 6 << 1 << 234.023 + 1.852 << 1;   // ends at 277.152
    // Eight rows would end near 286.68, past the body. The whole legend therefore moves to page 2
    // and starts at the top of the body.
    QTest::newRow("moves whole to next page") << 8 << 2 << 26.35 + 1.852 << 2;
    // Sixty rows cannot fit on any page, so the legend starts in place and continues over the
    // following pages.
    QTest::newRow("taller than a page is split") << 60 << 1 << 234.023 + 1.852 << 3;
}

void TestReportEngine::subReportKeptTogether()
{
    QFETCH(int, legendRows);
    QFETCH(int, titlePage);
    QFETCH(double, titleTop);
    QFETCH(int, pages);

    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(20));
    LegendReport r(ds.get(), legendRows);
    const RecordingDevice rec = r.generate();
    QCOMPARE(rec.pageCount(), pages);
    const auto *title = rec.find(QStringLiteral("legTitle"));
    QVERIFY(title);
    QCOMPARE(title->page, titlePage);
    QVERIFY(near(title->rect.top(), titleTop));
    QVERIFY(near(title->rect.left(), 6.35 + 0.529));
    // The totals stay with the last rows.
    QCOMPARE(rec.find(QStringLiteral("txtTot"))->page, 1);
    const auto siglas = rec.itemsNamed(QStringLiteral("legSigla"));
    QCOMPARE(siglas.size(), legendRows);
    // Rows follow the title without gaps on the page where they print.
    const auto &first = siglas.first();
    // When the legend's first row shares the title's page, it starts right under the 14.552 mm
    // title band, 0.529 mm into its own band.
    if (first.page == titlePage)
        QVERIFY(near(first.rect.top(), title->rect.top() - 1.852 + 14.552 + 0.529));
    for (const auto &s : siglas) {
        // Every legend row stays within the body, from 26.35 to 280.65 mm, so none overlaps a
        // header or footer.
        QVERIFY(s.rect.bottom() <= 280.65 + kTol);
        QVERIFY(s.rect.top() >= 26.35);
    }
    // Header and footer on every page.
    for (int p = 1; p <= pages; ++p) {
        QVERIFY(rec.find(QStringLiteral("hdrTitle"), p));
        QVERIFY(rec.find(QStringLiteral("pageNo"), p));
    }
}

void TestReportEngine::bandGrowsWithSubReport_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<double>("secondRowTop");
    // Sub-report at top 2: title 0 + 3 rows of 5 mm = 15 mm, so the band needs 17 mm.
    QTest::newRow("grows as needed") << true << 26.35 + 17.0 + 1.0;
    QTest::newRow("fixed height") << false << 26.35 + 8.0 + 1.0;
}

void TestReportEngine::bandGrowsWithSubReport()
{
    QFETCH(bool, stretch);
    QFETCH(double, secondRowTop);
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(3));
    SimpleReport r(ds.get());
    Band *detail = r.report.detailBand();
    detail->setHeight(8.0);
    detail->setStretch(stretch);
    // Each main row runs this three-row sub-report again, so 3 main rows print 9 inner values.
    auto inner = makeDataSet({QStringLiteral("X")}, {{1.0}, {2.0}, {3.0}});
    DBPipeline innerPipe(QStringLiteral("inner"), inner.get());
    // The sub-report is placed 2 mm into a detail band of 8 mm.
    SubReport *sub = detail->addSubReport(QStringLiteral("rowSub"), 60, 2, 50, 5);
    sub->report()->setDataPipeline(&innerPipe);
    sub->report()->addBand(BandType::Detail, QStringLiteral("innerDet"), 5.0)
        ->addDBText(QStringLiteral("innerX"), QStringLiteral("X"), 0, 0, 10, 4);
    const RecordingDevice rec = r.generate();
    // Fixed height keeps each main row at 8 mm, giving 26.35 + 8 + 1. With stretch, the row grows
    // to 2 + 3 × 5 = 17 mm.
    QVERIFY(near(findText(rec, QStringLiteral("txtLote"), QStringLiteral("L2"))->rect.top(),
                 secondRowTop));
    QCOMPARE(rec.itemsNamed(QStringLiteral("innerX")).size(), 9);
    // The third inner value sits two 5 mm rows below the sub-report's top at 26.35 + 2.
    QVERIFY(near(rec.itemsNamed(QStringLiteral("innerX")).at(2).rect.top(), 26.35 + 2 + 10));
}

void TestReportEngine::printerUsesDialogHook()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(3));
    SimpleReport r(ds.get());
    int runs = 0;
    r.report.BeforePrint = [&] { ++runs; };
    r.report.setDeviceType(dtPrinter);
    // Cancelled dialog: nothing generated.
    r.report.setPrintDialogHook([](QPrinter &) { return false; });
    QCOMPARE(r.report.Print().status, PrintResult::Cancelled);
    // A cancelled dialog must come before generation, so no event has run.
    QCOMPARE(runs, 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    // Accepting the dialog and sending the printer's output to a PDF file makes the print
    // checkable without a physical printer.
    r.report.setPrintDialogHook([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    QCOMPARE(r.report.Print().status, PrintResult::Printed);
    QCOMPARE(runs, 1);
    QVERIFY(QFileInfo(file).size() > 0);
    // Printing again (the viewer's print) generates again: the events run for the print.
    QFile::remove(file);
    QCOMPARE(r.report.PrintToPrinter().status, PrintResult::Printed);
    QCOMPARE(runs, 2);
    QVERIFY(QFileInfo(file).size() > 0);
}

// The print dialog's print-to-file choice starts as "Report.pdf" in the user's documents.
void TestReportEngine::printDialogOffersReportPdfInDocuments()
{
    // Test mode makes QStandardPaths use test locations instead of the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(1));
    SimpleReport r(ds.get());
    QString offered;
    QTimer poll;
    // The print dialog is modal. This timer, polling every 10 ms, fires inside the dialog's event
    // loop, reads the file field and then rejects the dialog.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        const auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        // If the dialog has no file-name field, a marker text is recorded, so the comparison fails
        // with a clear message.
        offered = field ? field->text() : QStringLiteral("(no file field)");
        dialog->reject();
    });
    poll.start(10);
    QCOMPARE(r.report.PrintToPrinter().status, PrintResult::Cancelled);
    QCOMPARE(offered,
             QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                 .filePath(QStringLiteral("Report.pdf")));
}

void TestReportEngine::findElementSearchesChildReports()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(1));
    LegendReport r(ds.get(), 1);
    // legTitle and sub exist only inside LegendReport's child report or summary band, yet find
    // reaches them from the main report.
    QVERIFY(r.report.find<Label>(QStringLiteral("legTitle")));
    QVERIFY(r.report.find<SubReport>(QStringLiteral("sub")));
    // find matches the element's kind as well as its name, so a Label is not returned when a Shape
    // is asked for.
    QVERIFY(!r.report.find<Shape>(QStringLiteral("legTitle")));   // wrong kind
    QVERIFY(!r.report.findElement(QStringLiteral("nothing")));
}

// One measure asked again and again, in fonts that differ in one property each, gives every
// text the width a fresh measurement gives it in that font.
void TestReportEngine::textWidthsRememberedPerFont()
{
    // Font 0 is the base, and each later font changes one property: size, bold, italic, family or
    // colour.
    QList<FontSpec> fonts;
    for (int i = 0; i < 6; ++i) {
        FontSpec f;
        f.pointSize = i == 1 ? 14 : 7;
        f.bold = i == 2;
        f.italic = i == 3;
        if (i == 4)
            f.family = QStringLiteral("Verdana");
        if (i == 5)
            f.color = Qt::red;   // the colour changes no width
        fonts << f;
    }
    // The texts include an empty one and one with a trailing space. A measure that trims or skips
    // them would be caught.
    const QStringList texts{ QStringLiteral("TOTAL"), QStringLiteral("1.234,5"), QString(),
                             QStringLiteral("Resumo Desclassificações Rastreabilidade"),
                             QStringLiteral("WWWWW"), QStringLiteral("iiiii"), QStringLiteral("TOTAL ") };
    TextMeasure measure;
    // The first round fills whatever the measure keeps. The second round must return the same
    // widths as fresh measurements in each font.
    for (int round = 0; round < 2; ++round) {
        for (const FontSpec &f : fonts) {
            for (const QString &t : texts)
                QCOMPARE(measure.widthMm(t, f), textWidthMm(t, f));
        }
    }
    // Bold changes the width of the same text. This shows the measure does not return one width
    // for fonts that differ only in weight.
    QVERIFY(measure.widthMm(QStringLiteral("iiiii"), fonts.at(0))
            != measure.widthMm(QStringLiteral("iiiii"), fonts.at(2)));
}

// Creates the application object that the widget tests need and runs every private slot in
// declaration order.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
