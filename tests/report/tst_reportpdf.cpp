/*
 * Prints reports to PDF in two ways, through the report's PDF device and through the print
 * dialog's printer, then inspects the files with the poppler command-line tools. pdfinfo gives the
 * page size, page count and document information, pdffonts the embedded fonts, pdftotext the words
 * and their positions, and pdftoppm pixel renderings that are compared page by page. SimpleReport
 * and GridReport supply the reports, and printToFile sets up either output path so that data rows
 * run the same check both ways. Failure tests check PrintResult's status and error text for a
 * missing directory, a closed or full output device, and a full file system. The last test paints
 * hand-built DrawOp pages with PagePainter once in each text mode and requires identical words and
 * pixels.
 */
#include "reportfixture.h"
#include "fulldisk.h"

#include "facility.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace report;

namespace {
// Output of a poppler tool, or a null string when it is not installed.
QString runTool(const QString &tool, const QStringList &args)
{
    // An empty path means the tool is not on the search path. The null string then makes the
    // callers' pattern checks fail with the empty output printed.
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty())
        return QString();
    QProcess p;
    p.start(exe, args);
    // A tool still running after 30 seconds also yields a null string. Only standard output is
    // returned; anything on standard error is dropped.
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF rendered by pdftoppm as grey maps at dpi, in order; their files go to
// dir, named after the PDF.
QVector<QImage> renderPages(const QString &file, const QString &dir, int dpi)
{
    // pdftoppm writes one .pgm file per page, each named by the prefix plus a page number.
    const QString prefix = file + QStringLiteral("-page");
    QProcess tool;
    tool.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
               {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), file, prefix});
    // The exit status is not read. A run that produced nothing returns fewer images, which the
    // callers' page-count comparisons report.
    tool.waitForFinished(60000);
    QVector<QImage> images;
    // Two PDFs of one test render into the same dir. Filtering on each PDF's own prefix keeps
    // their pages apart, and sorting by name returns them in page order so that equal indexes
    // compare the same page.
    const QStringList names = QDir(dir).entryList({QFileInfo(prefix).fileName() + QStringLiteral("*.pgm")},
                                                  QDir::Files, QDir::Name);
    for (const QString &name : names)
        images << QImage(QDir(dir).filePath(name));
    return images;
}

// Operations of one kind as the generator makes them, in millimetres on an A4 landscape page.
DrawOp textOp(const QString &text, double left, double top, int alignment, const FontSpec &font = {},
              bool clip = false)
{
    DrawOp op;
    op.kind = DrawOp::Text;
    op.name = QStringLiteral("text");
    // Every text is 30 by 4 mm. Callers that lay out rows pass 0 for left and top and move the
    // rectangle afterwards.
    op.rect = QRectF(left, top, 30.0, 4.0);
    op.text = text;
    op.font = font;
    op.alignment = alignment;
    op.clip = clip;
    return op;
}

DrawOp boxOp(double left, double top, const QColor &pen = Qt::black)
{
    DrawOp op;
    op.kind = DrawOp::Rect;
    op.name = QStringLiteral("box");
    // A box uses the same 30 by 5 mm rectangle as its rect and its frame, drawn with a 0.5 pt pen.
    op.rect = op.frame = QRectF(left, top, 30.0, 5.0);
    op.penColor = pen;
    op.penWidthPt = 0.5;
    return op;
}

FontSpec fontOf(double pointSize, bool bold, bool italic, const QColor &color = Qt::black)
{
    FontSpec f;
    f.pointSize = pointSize;
    f.bold = bold;
    f.italic = italic;
    f.color = color;
    return f;
}
} // namespace

// Registers QVector<DrawOp> with the meta-type system so that it can be a QTest data column
// fetched with QFETCH.
Q_DECLARE_METATYPE(QVector<report::DrawOp>)

class TestReportPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void landscapeReportToPdf();
    void unwritableFileReportsFailure_data();
    void unwritableFileReportsFailure();
    void pdfDeviceReportsOutputErrors();
    void fullDiskKeepsThePreviousFile_data();
    void fullDiskKeepsThePreviousFile();
    void printToFileDrawsAsThePrinterDid_data();
    void printToFileDrawsAsThePrinterDid();
    void titleAndCreator_data();
    void titleAndCreator();
    void gridPrintsOneRulePerBoundaryAt600Dpi();
    void keptTextsPrintAsDrawTextPrinted_data();
    void keptTextsPrintAsDrawTextPrinted();

private:
    // One temporary directory shared by the whole run for the files that tests name themselves; it
    // is removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestReportPdf::initTestCase()
{
    // Several tests read their results only through these three tools, so without them the whole
    // class is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        R101_SKIP_MISSING("poppler-utils (pdfinfo, pdffonts, pdftotext) is not installed");
    QVERIFY(m_dir.isValid());
}

void TestReportPdf::landscapeReportToPdf()
{
    // 40 numbered rows in two columns, enough to spill onto a third page at 16 rows a page.
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(40));
    SimpleReport r(ds.get());
    r.report.printerSetup().orientation = QPageLayout::Landscape;
    auto *title = r.report.find<Label>(QStringLiteral("hdrTitle"));
    title->setCaption(QStringLiteral("Resumo Desclassificações"));
    title->font().pointSize = 14;
    title->font().bold = true;
    const QString file = m_dir.filePath(QStringLiteral("report.pdf"));
    r.report.setDeviceType(dtPDF);
    r.report.setPdfFileName(file);
    QCOMPARE(r.report.Print().status, PrintResult::Printed);

    const QString info = runTool(QStringLiteral("pdfinfo"), {file});
    // A4 landscape is 297 by 210 mm, which is 841.89 by 595.28 points. The pattern accepts both
    // 841.89 and 842, since tools round differently.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+(841\\.89|842) x 595(\\.\\d+)? pts \\(A4\\)"))),
             qPrintable(info));
    // Landscape body: 210 - 12.7 - 30 = 167.3 mm, 16 rows a page: 40 rows and the summary
    // need 3 pages.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))), qPrintable(info));

    const QString fonts = runTool(QStringLiteral("pdffonts"), {file});
    const QStringList lines = fonts.split(u'\n');
    bool sansEmbedded = false;
    for (const QString &line : lines) {
        if (line.contains(QStringLiteral("LiberationSans"))) {
            const QStringList cols = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            // name type [encoding...] emb sub uni object ID
            QVERIFY2(cols.size() >= 7, qPrintable(line));
            // pdffonts rows end with the emb, sub and uni flags and then two object-number fields.
            // Counting five from the end therefore reaches the emb flag, whatever the name and
            // encoding columns hold.
            QCOMPARE(cols.at(cols.size() - 5), QStringLiteral("yes"));
            sansEmbedded = true;
        }
    }
    QVERIFY2(sansEmbedded, qPrintable(fonts));

    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file,
                                                               QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Resumo Desclassificações")));
    QVERIFY(text.contains(QStringLiteral("L40")));
    QVERIFY(text.contains(QStringLiteral("410,0")));   // sum of 0.5 .. 20

    // The title lands where the layout puts it: left 16.35 mm, top 8.35 mm.
    const QString bbox = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                  QStringLiteral("-l"), QStringLiteral("1"), file, QStringLiteral("-")});
    const QRegularExpression word(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>Resumo<"));
    const auto m = word.match(bbox);
    QVERIFY2(m.hasMatch(), qPrintable(bbox.left(2000)));
    // pdftotext reports positions in points, and 25.4 / 72 converts them to millimetres. The title
    // must land within half a millimetre of its layout position.
    const double xMm = m.captured(1).toDouble() * 25.4 / 72.0;
    const double yMm = m.captured(2).toDouble() * 25.4 / 72.0;
    QVERIFY2(qAbs(xMm - 16.35) < 0.5, qPrintable(QString::number(xMm)));
    // The glyph box starts a little below the element's top (the font's internal leading).
    QVERIFY2(yMm >= 8.35 - 0.1 && yMm < 8.35 + 2.0, qPrintable(QString::number(yMm)));
}

// Setting up a print to a file, as the report window's print dialog and the PDF device type
// do; the file name is set by the caller.
static void printToFile(SimpleReport &r, bool throughPrinter, const QString &file)
{
    // The hook receives the printer the dialog would configure; it sends it to file as PDF and
    // returns true, and the tests expect the print to go ahead.
    if (throughPrinter) {
        r.report.setDeviceType(dtPrinter);
        r.report.setPrintDialogHook([file](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
    } else {
        r.report.setDeviceType(dtPDF);
        r.report.setPdfFileName(file);
    }
}

void TestReportPdf::unwritableFileReportsFailure_data()
{
    QTest::addColumn<bool>("throughPrinter");
    QTest::newRow("PDF device") << false;
    QTest::newRow("print dialog, print to file") << true;
}

void TestReportPdf::unwritableFileReportsFailure()
{
    QFETCH(bool, throughPrinter);
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(1));
    SimpleReport r(ds.get());
    // missing/dir does not exist, so opening the output file fails before any page is written.
    const QString file = m_dir.filePath(QStringLiteral("missing/dir/report.pdf"));
    printToFile(r, throughPrinter, file);
    const PrintResult result = r.report.Print();
    QCOMPARE(result.status, PrintResult::Failed);
    // Both paths give the same message, built from the file path and the system's reason.
    QCOMPARE(result.errorString, QStringLiteral("Cannot write %1: No such file or directory").arg(file));
    // raiseOnFailure turns a failed result into a std::runtime_error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, result.raiseOnFailure());
}

// The device's own errors: an output that is not open, and a file that fails its writes.
void TestReportPdf::pdfDeviceReportsOutputErrors()
{
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(3));
    SimpleReport r(ds.get());
    // The buffer is never opened; PrintToPdf refuses it instead of opening it.
    QBuffer closed;
    PrintResult result = r.report.PrintToPdf(closed);
    QCOMPARE(result.status, PrintResult::Failed);
    QCOMPARE(result.errorString, QStringLiteral("The PDF output is not open for writing"));

    // On Linux, /dev/full opens for writing but fails every write with "no space left". This
    // exposes the device's own write-error text.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("no /dev/full");
    result = r.report.PrintToPdf(full);
    QCOMPARE(result.status, PrintResult::Failed);
    QCOMPARE(result.errorString, QStringLiteral("No space left on device"));

    // An open buffer does print, and its bytes run from the %PDF- header to the %%EOF marker, so
    // the whole document was written.
    QBuffer memory;
    QVERIFY(memory.open(QIODevice::WriteOnly));
    QCOMPARE(r.report.PrintToPdf(memory).status, PrintResult::Printed);
    QVERIFY(memory.data().startsWith("%PDF-"));
    QVERIFY(memory.data().trimmed().endsWith("%%EOF"));
}

void TestReportPdf::fullDiskKeepsThePreviousFile_data()
{
    // Reuses the two rows: the PDF device and the print dialog's print to file.
    unwritableFileReportsFailure_data();
}

// A real full file system: the print fails with the system's reason and the file printed
// before keeps its bytes.
void TestReportPdf::fullDiskKeepsThePreviousFile()
{
    QFETCH(bool, throughPrinter);
    // FullDisk gives a file system that the test can fill; when it is not mounted, the test skips
    // with the reason it reports.
    const FullDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(40));
    SimpleReport r(ds.get());
    const QString file = disk.filePath(QStringLiteral("report.pdf"));
    printToFile(r, throughPrinter, file);
    // A first print while space remains writes the bytes that the failed print must leave
    // untouched.
    QCOMPARE(r.report.Print().status, PrintResult::Printed);
    QFile printed(file);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QByteArray before = printed.readAll();
    printed.close();

    // fill takes the remaining space; the file it writes is the 'fill' entry expected below.
    QVERIFY(disk.fill());
    const PrintResult result = r.report.Print();
    QCOMPARE(result.status, PrintResult::Failed);
    QCOMPARE(result.errorString, QStringLiteral("Cannot write %1: No space left on device").arg(file));
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QCOMPARE(printed.readAll(), before);
    // Hidden files are listed too, so a failed print must leave no temporary file next to the
    // report.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("fill"), QStringLiteral("report.pdf")}));
}

void TestReportPdf::printToFileDrawsAsThePrinterDid_data()
{
    QTest::addColumn<int>("from");   // the dialog's page range; 0: all pages
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("portrait");   // chosen in the dialog
    QTest::newRow("all pages") << 0 << 0 << false;
    QTest::newRow("pages 2 to 3") << 2 << 3 << false;
    QTest::newRow("portrait chosen in the dialog") << 0 << 0 << true;
}

// Printing to a file through the print dialog writes the PDF device's document; before, the
// pages were painted on the dialog's printer, which wrote the file. Both ways give the same
// pages, pixel for pixel.
void TestReportPdf::printToFileDrawsAsThePrinterDid()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, portrait);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(40));
    SimpleReport r(ds.get());
    r.report.printerSetup().orientation = QPageLayout::Landscape;
    // Applies the user's dialog choices to whichever printer it receives, so both prints see the
    // same orientation and page range.
    const auto chooseInDialog = [&](QPrinter &printer) {
        printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
    };

    QTemporaryDir dir;   // pdftoppm's pages of this row alone
    QVERIFY(dir.isValid());
    const QString viaPrinter = dir.filePath(QStringLiteral("via-printer.pdf"));
    {
        // The reference print paints the pages straight onto a high-resolution QPrinter set up
        // from the report's own page layout, using the full page and writing PDF.
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(r.report.printerSetup().pdfTitle());
        printer.setCreator(r.report.printerSetup().creator);
        printer.setPageLayout(r.report.printerSetup().pageLayout());
        printer.setFullPage(true);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(viaPrinter);
        chooseInDialog(printer);
        // generateTo paints the report through a PrinterDevice wrapping that printer, and it must
        // finish with an empty error string.
        PrinterDevice device(&printer);
        QVERIFY(r.report.generateTo(device));
        QCOMPARE(device.errorString(), QString());
    }
    const QString viaDevice = dir.filePath(QStringLiteral("via-device.pdf"));
    // The same choices now go through Print with the printer device type, which sends file output
    // through the PDF device.
    r.report.setDeviceType(dtPrinter);
    r.report.setPrintDialogHook([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(viaDevice);
        chooseInDialog(printer);
        return true;
    });
    QCOMPARE(r.report.Print().status, PrintResult::Printed);

    // Both files render at the same 60 dpi, so equal pages give byte-equal grey maps.
    const QVector<QImage> expected = renderPages(viaPrinter, dir.path(), 60);
    const QVector<QImage> actual = renderPages(viaDevice, dir.path(), 60);
    // 40 rows give 3 pages, and a page range keeps to - from + 1 of them: 2 pages for pages 2 to
    // 3.
    QCOMPARE(expected.size(), from > 0 ? to - from + 1 : 3);
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(actual.at(i) == expected.at(i), qPrintable(QStringLiteral("page %1 differs").arg(i + 1)));
}

void TestReportPdf::titleAndCreator_data()
{
    QTest::addColumn<bool>("throughPrinter");
    QTest::newRow("PDF device") << false;
    QTest::newRow("print dialog, print to file") << true;
}

// Every way to a PDF file names the report and the program in the document information.
void TestReportPdf::titleAndCreator()
{
    QFETCH(bool, throughPrinter);
    auto ds = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(3));
    SimpleReport r(ds.get());
    r.report.printerSetup().title = QStringLiteral("R101 - Resumo Desclassificações Rastreabilidade");
    const QString file = m_dir.filePath(QStringLiteral("titled.pdf"));
    // Both rows write the same file name, so removing it first makes pdfinfo read only what this
    // row printed.
    QFile::remove(file);
    printToFile(r, throughPrinter, file);
    QCOMPARE(r.report.Print().status, PrintResult::Printed);
    const QString info = runTool(QStringLiteral("pdfinfo"), {file});
    QVERIFY2(info.contains(QRegularExpression(
                 QStringLiteral("Title:\\s+R101 - Resumo Desclassificações Rastreabilidade\n"))),
             qPrintable(info));
    // The creator is not set in this test, yet both ways must write this value.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+R101\n"))), qPrintable(info));
}

// The PDF rendered at 600 dpi: across the grid and down a column, one run of dark pixels per
// boundary between boxes.
void TestReportPdf::gridPrintsOneRulePerBoundaryAt600Dpi()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        R101_SKIP_MISSING("pdftoppm (poppler-utils) is not installed");
    GridReport grid;
    const QString file = m_dir.filePath(QStringLiteral("grid.pdf"));
    grid.report.setDeviceType(dtPDF);
    grid.report.setPdfFileName(file);
    QCOMPARE(grid.report.Print().status, PrintResult::Printed);

    // The grid and 2 mm around it, as a grey map.
    const double ppm = 600 / 25.4;
    const QRect area(int((grid.gridLeftMm() - 2) * ppm), int((grid.gridTopMm() - 2) * ppm),
                     int((grid.gridWidthMm() + 4) * ppm), int((grid.gridHeightMm() + 4) * ppm));
    const QString prefix = m_dir.filePath(QStringLiteral("grid"));
    QProcess tool;
    // -x, -y, -W and -H crop the render to that area, and -singlefile writes a single prefix.pgm
    // with no page number.
    tool.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
               {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"),
                QStringLiteral("-singlefile"), QStringLiteral("-x"), QString::number(area.x()),
                QStringLiteral("-y"), QString::number(area.y()), QStringLiteral("-W"),
                QString::number(area.width()), QStringLiteral("-H"), QString::number(area.height()),
                file, prefix});
    QVERIFY(tool.waitForFinished(60000));
    QImage image(prefix + QStringLiteral(".pgm"));
    QVERIFY(!image.isNull());
    // The image must be exactly the requested crop, so that its pixels map back to millimetres
    // through the area's origin and ppm.
    QCOMPARE(image.size(), area.size());

    // gridRuns receives the crop's origin in millimetres and the scale; a doubled or missing rule
    // changes the number of runs and fails the counts.
    const auto [across, down] = gridRuns(image, QPointF(area.x(), area.y()) / ppm, ppm);
    QCOMPARE(across.size(), grid.verticalRules());
    QCOMPARE(down.size(), grid.horizontalRules());
}

void TestReportPdf::keptTextsPrintAsDrawTextPrinted_data()
{
    QTest::addColumn<QVector<DrawOp>>("ops");
    const int left = Qt::AlignLeft;
    const int right = Qt::AlignRight;
    const int centre = Qt::AlignHCenter;
    // Each text beside a box, as report rows draw them: the pen changes between the two.
    const auto row = [](QVector<DrawOp> &ops, double top, const QVector<DrawOp> &texts) {
        double x = 10.0;
        for (DrawOp t : texts) {
            ops << boxOp(x, top);
            t.rect.moveTopLeft(QPointF(x, top + 0.8));
            ops << t;
            x += 32.0;
        }
    };
    QVector<DrawOp> figures;
    // 8 rows 5 mm apart repeat the same figures, so each text is drawn many times on one page.
    for (int r = 0; r < 8; ++r) {
        row(figures, 20.0 + r * 5.0,
            {textOp(QStringLiteral("0,0"), 0, 0, right), textOp(QStringLiteral("0,5"), 0, 0, right),
             textOp(QStringLiteral("%1").arg(r + 1), 0, 0, left),
             textOp(QStringLiteral("1.234,5"), 0, 0, centre), textOp(QStringLiteral("0,5"), 0, 0, left)});
    }
    QTest::newRow("figures repeated, every alignment") << figures;

    QVector<DrawOp> faces;
    // Bold, italic and sizes 6, 8 and 14, paired with texts that bring accents, kerning pairs and
    // an fl ligature.
    row(faces, 20.0, {textOp(QStringLiteral("Desclassificações"), 0, 0, left, fontOf(8, true, false)),
                      textOp(QStringLiteral("AVATAR Wa To"), 0, 0, right, fontOf(8, false, true)),
                      textOp(QStringLiteral("office fl"), 0, 0, centre, fontOf(14, true, true))});
    row(faces, 30.0, {textOp(QStringLiteral("Desclassificações"), 0, 0, right, fontOf(6, false, false)),
                      textOp(QStringLiteral("AVATAR Wa To"), 0, 0, left, fontOf(8, false, true))});
    QTest::newRow("accents, kerning, ligatures, faces and sizes") << faces;

    QVector<DrawOp> spaces;
    // Leading and trailing spaces under right and centred alignment, where the spaces move the
    // visible glyphs.
    row(spaces, 20.0, {textOp(QStringLiteral(" 12 "), 0, 0, right), textOp(QStringLiteral("abc   "), 0, 0, right),
                       textOp(QStringLiteral("   abc"), 0, 0, centre), textOp(QStringLiteral("a  b "), 0, 0, centre)});
    QTest::newRow("spaces at either end") << spaces;

    QVector<DrawOp> rewritten;
    // Tab, line-feed and carriage-return characters, an empty text, and Hebrew mixed with digits
    // or Latin letters.
    row(rewritten, 20.0, {textOp(QStringLiteral("a\tb"), 0, 0, right), textOp(QStringLiteral("one\ntwo"), 0, 0, left),
                          textOp(QStringLiteral("x\ry"), 0, 0, centre), textOp(QString(), 0, 0, left)});
    row(rewritten, 30.0, {textOp(QStringLiteral("שלום 12"), 0, 0, right),
                          textOp(QStringLiteral("abc שלום"), 0, 0, left)});
    QTest::newRow("tabs, line ends, empty and right-to-left texts") << rewritten;

    QVector<DrawOp> pens;
    row(pens, 20.0, {textOp(QStringLiteral("red"), 0, 0, left, fontOf(8, false, false, Qt::red)),
                     textOp(QStringLiteral("black"), 0, 0, left)});
    // A blue box with blue text and a black box with black text, so that the rules' pen sometimes
    // already has the text's colour.
    pens << boxOp(80.0, 40.0, Qt::blue) << textOp(QStringLiteral("blue"), 81.0, 40.8, left, fontOf(8, false, false, Qt::blue));
    pens << boxOp(10.0, 40.0) << textOp(QStringLiteral("black"), 11.0, 40.8, left);
    DrawOp drawing;   // paints with the pen it finds: the pen of the text before it
    drawing.kind = DrawOp::Drawing;
    drawing.name = QStringLiteral("drawing");
    drawing.rect = QRectF(10.0, 50.0, 60.0, 20.0);
    drawing.draw = [](QPainter &painter, const QRectF &target, const QSizeF &) {
        painter.drawLine(target.topLeft(), target.bottomRight());
    };
    pens << drawing;
    QTest::newRow("coloured texts, a drawing with the pen it finds") << pens;

    QVector<DrawOp> clipped;
    // Two texts wider than their boxes with clipping on, one left-aligned and one right-aligned,
    // so each is cut at a different end.
    clipped << boxOp(10.0, 20.0)
            << textOp(QStringLiteral("a text much wider than its box, cut at its edges"), 11.0, 20.8, left, {}, true)
            << boxOp(42.0, 20.0)
            << textOp(QStringLiteral("a text much wider than its box, cut at its edges"), 43.0, 20.8, right, {}, true);
    QTest::newRow("texts cut at their edges") << clipped;
}

// Texts laid out once per job and drawn with the rules' pen where it has their colour print
// as QPainter::drawText printed them with a pen set for each: three pages of the same
// operations give the same words in the same boxes and the same pixels.
void TestReportPdf::keptTextsPrintAsDrawTextPrinted()
{
    QFETCH(QVector<DrawOp>, ops);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        R101_SKIP_MISSING("pdftoppm (poppler-utils) is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An A4 landscape page in millimetres holding the row's operations. It is painted three times,
    // so texts kept from page 1 are drawn again on pages 2 and 3.
    Page page;
    page.sizeMm = QSizeF(297.0, 210.0);
    page.ops = ops;
    // write paints the page into a 1200 dpi PDF with no margins in the given text mode; paper is
    // the whole page in device pixels.
    const auto write = [&](PagePainter::Texts texts, const QString &name) {
        const QString file = dir.filePath(name);
        QPdfWriter writer(file);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter painter(&writer);
        PagePainter pages(painter, texts);
        const QRectF paper(QPointF(0, 0), writer.pageLayout().fullRectPixels(1200).size());
        for (int n = 1; n <= 3; ++n) {
            if (n > 1)
                writer.newPage();
            page.number = n;
            pages.paint(page, paper);
        }
        painter.end();
        return file;
    };
    // EachTime is the reference: each text is drawn every time with a pen set for it.
    const QString plain = write(PagePainter::Texts::EachTime, QStringLiteral("each-time.pdf"));
    const QString kept = write(PagePainter::Texts::Kept, QStringLiteral("kept.pdf"));

    // Words and their boxes, without the document's dates.
    const auto words = [](const QString &file) {
        const QStringList lines = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file,
                                                                         QStringLiteral("-")}).split(u'\n');
        QStringList out;
        for (const QString &line : lines) {
            // Keeping only page and word lines drops the document header, which would differ
            // between two files.
            if (line.contains(QStringLiteral("<word")) || line.contains(QStringLiteral("<page")))
                out << line.trimmed();
        }
        return out;
    };
    const QStringList expected = words(plain);
    // Three pages of at least two words each; without this floor, two files that both lost their
    // text would still compare equal.
    QVERIFY(expected.filter(QStringLiteral("<word")).size() > 3 * 2);
    QCOMPARE(words(kept), expected);

    // Rendered at 100 dpi into the same dir, where each file's name prefix keeps its pages apart.
    const QVector<QImage> expectedPages = renderPages(plain, dir.path(), 100);
    const QVector<QImage> actualPages = renderPages(kept, dir.path(), 100);
    QCOMPARE(expectedPages.size(), 3);
    QCOMPARE(actualPages.size(), expectedPages.size());
    for (int i = 0; i < expectedPages.size(); ++i)
        QVERIFY2(actualPages.at(i) == expectedPages.at(i), qPrintable(QStringLiteral("page %1 differs").arg(i + 1)));
}

// A full application is created because painting text on a QPdfWriter needs the GUI font system.
QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
