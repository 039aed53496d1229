// Times the report engine on a 50-page banded report (A4 landscape, a header of boxes and
// captions, 30 rows of 45 elements to a page, running sums in the summary): generation to
// the screen device, generation plus writing to a PDF file, and painting the cached pages to
// a PDF file and to screen-sized images, each beside drawing the same elements with QPainter
// directly (the baseline: one pen and font change where needed, no state saving, no
// clipping). The headline is the report generated and written to PDF against the same
// elements drawn straight on a QPdfWriter. Times are the process's CPU time (a shared
// machine's wall time holds other programs' work), engine and baseline runs interleaved,
// medians of the runs.
//
// usage: bench_report [--runs N] [--dump FILE]
//        --dump writes every drawn element (page, kind, name, rectangle, text, font) to FILE,
//        one a line, so two builds' layouts can be compared byte for byte.

#include "platform/db/dataset.h"
#include "platform/report/device.h"
#include "platform/report/fonts.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

using namespace report;

namespace {

// Thirty rows fit the body: its 146.5 mm divided by the detail band's 4.763 mm is about 30.76, so
// the 31st row starts a new page.
constexpr int kRowsPerPage = 30;
constexpr int kPages = 50;
// Each slot adds a numeric field COLUNAn and a column of boxes in header, detail and summary; the
// columns start at 42.326 mm and step 11.11 mm, so the 18th spans 231.196 to 242.573 mm.
constexpr int kSlots = 18;
// Timed runs per measurement, after the warm-up; --runs sets it and main keeps it at least 1, so
// median never sees an empty vector.
int g_runs = 5;

// An in-memory dataset of count rows whose values depend only on the row index, so every run and
// every build lays out the same texts.
std::unique_ptr<db::DataSet> makeRows(int count)
{
    QList<db::FieldDef> defs;
    auto addField = [&](const QString &name, db::FieldType type) {
        db::FieldDef d;
        d.name = name;
        d.type = type;
        defs << d;
    };
    addField(QStringLiteral("LOTE"), db::FieldType::String);
    addField(QStringLiteral("TOTAL_RECEBIDO"), db::FieldType::Double);
    addField(QStringLiteral("DESTINO"), db::FieldType::String);
    for (int n = 1; n <= kSlots; ++n)
        addField(QStringLiteral("COLUNA%1").arg(n), db::FieldType::Double);
    QVector<db::DataSet::Row> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Values go in field order: the three leading fields, then the 18 slots. Row i = 9 gives
        // LOTE "10" and TOTAL_RECEBIDO 29.
        db::DataSet::Row row{QStringLiteral("%1").arg(i + 1), double(20 + i % 40),
                             QStringLiteral("UE / China")};
        // (i * n) % 7 halved gives 0.0 to 3.0 in steps of 0.5; for i = 9 and n = 3, 27 % 7 = 6, so
        // COLUNA3 is 3.0.
        for (int n = 1; n <= kSlots; ++n)
            row << double((i * n) % 7) / 2.0;
        rows << row;
    }
    auto ds = std::make_unique<db::DataSet>();
    ds->setData(defs, rows);
    return ds;
}

void buildLayout(Report &r)
{
    // Landscape makes the page 210 mm high, the figure the body height in main starts from.
    r.printerSetup().orientation = QPageLayout::Landscape;
    Band *header = r.addBand(BandType::Header, QStringLiteral("header"), 46.567);
    header->addLabel(QStringLiteral("title"), QStringLiteral("Resumo Desclassificações Rastreabilidade"),
                     162.719, 12.7, 119.592, 5.821)->font().pointSize = 14;
    header->addShape(QStringLiteral("strip"), 0, 19.05, 284.3, 9.79);
    Band *detail = r.addBand(BandType::Detail, QStringLiteral("detail"), 4.763);
    Band *summary = r.addBand(BandType::Summary, QStringLiteral("summary"), 16.14);
    // One decimal for the half values; the part after the semicolon formats negative numbers.
    const QString halves = QStringLiteral("#,0.0;-#,0.0");
    for (int n = 1; n <= kSlots; ++n) {
        // Each slot shares one left edge across header, detail and summary, so the totals line up
        // under their column. Slot 2 starts at 42.326 + 11.11 = 53.436 mm.
        const double left = 42.326 + (n - 1) * 11.11;
        header->addShape(QStringLiteral("rtlbl%1").arg(n), left, 37.041, 11.377, 4.763);
        header->addLabel(QStringLiteral("lblMtv%1").arg(n), QStringLiteral("Col %1").arg(n), left + 1,
                         37.835, 8.467, 2.91)->font().bold = true;
        detail->addShape(QStringLiteral("rtTxt%1").arg(n), left, 0, 11.377, 4.763);
        DBText *t = detail->addDBText(QStringLiteral("txtSigla%1").arg(n),
                                      QStringLiteral("COLUNA%1").arg(n), left + 1, 0.794, 8.202, 2.91);
        t->setDisplayFormat(halves);
        t->setAlignment(Qt::AlignRight);
        // The summary's calc on the same field gives the per-column sums printed after the last
        // row.
        summary->addShape(QStringLiteral("ppTot%1").arg(n), left, 0, 11.377, 4.763);
        summary->addDBCalc(QStringLiteral("txtTot%1").arg(n), QStringLiteral("COLUNA%1").arg(n),
                           left + 1, 1.05, 8.188, 2.91)->setDisplayFormat(halves);
    }
    // The lot, received and destination boxes cover the 42.591 mm left of the slots.
    detail->addShape(QStringLiteral("boxLote"), 0, 0, 11.642, 4.763);
    detail->addDBText(QStringLiteral("txtLote"), QStringLiteral("LOTE"), 1.323, 0.794, 8.731, 2.91);
    detail->addShape(QStringLiteral("boxRec"), 11.377, 0, 14.817, 4.763);
    detail->addDBText(QStringLiteral("txtRec"), QStringLiteral("TOTAL_RECEBIDO"), 13.228, 0.794, 11.113, 2.91)
        ->setDisplayFormat(QStringLiteral("#,0;-#,0"));
    detail->addShape(QStringLiteral("boxDest"), 25.929, 0, 16.662, 4.763);
    detail->addDBText(QStringLiteral("txtDest"), QStringLiteral("DESTINO"), 26.988, 0.794, 14.546, 2.91);
    Band *footer = r.addBand(BandType::Footer, QStringLiteral("footer"), 4.233);
    footer->addLine(QStringLiteral("rule"), 0, 0, 284.3, 0.529);
    // The page number sits at the right end of the 284.3 mm rule above it.
    footer->addSystemVariable(QStringLiteral("page"), SystemVarType::PageNo, 275.167, 0.265, 8.202, 4.233);
}

// CPU time of the whole process in milliseconds; tv_sec 2 and tv_nsec 500000000 give 2500 ms.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double cpuMsOf(const std::function<void()> &fn)
{
    const double before = cpuMs();
    fn();
    return cpuMs() - before;
}

// Takes a copy and sorts it; with an even count it returns the upper middle, index 2 of 4.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Medians of g_runs CPU timings of a and b, run in turns after one warm-up run of each.
std::pair<double, double> pairedMedians(const std::function<void()> &a, const std::function<void()> &b)
{
    // The warm-up runs are not timed, so costs paid only on first use stay out of the medians.
    a();
    b();
    std::vector<double> ta, tb;
    // a and b alternate, so a busy moment of the machine slows both sides rather than one.
    for (int i = 0; i < g_runs; ++i) {
        ta.push_back(cpuMsOf(a));
        tb.push_back(cpuMsOf(b));
    }
    return {median(ta), median(tb)};
}

// The cached pages drawn with QPainter calls only: what painting the same elements costs
// without the engine. Fonts are made once per distinct font.
void paintDirect(const QVector<Page> &pages, QPainter &painter, const QSizeF &paperPixels,
                 const std::function<void()> &nextPage)
{
    // Fonts are found by a linear search over the specs seen; a layout has few distinct fonts.
    struct CachedFont {
        FontSpec spec;
        QFont font;
    };
    std::vector<CachedFont> fonts;
    bool first = true;
    for (const Page &page : pages) {
        if (!first)
            nextPage();
        first = false;
        // Pixels per millimetre: a 1123 px wide image over 297 mm gives about 3.78; the 1200 dpi
        // PDF, about 47.24.
        const double s = paperPixels.width() / page.sizeMm.width();
        // deviceFont gets the vertical dpi with the scale, so point sizes come out right on each
        // device.
        const int dpiY = painter.device()->logicalDpiY();
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (const DrawOp &op : page.ops) {
            const QRectF r(op.rect.left() * s, op.rect.top() * s, op.rect.width() * s,
                           op.rect.height() * s);
            switch (op.kind) {
            case DrawOp::Rect:
                // Fill first, then the outline over it. The pen width goes from points to mm (25.4
                // / 72) and then to pixels: 0.5 pt is 0.176 mm, about 0.67 px at 3.78.
                if (op.fillColor.isValid())
                    painter.fillRect(r, op.fillColor);
                if (op.penWidthPt > 0) {
                    painter.setPen(QPen(op.penColor, op.penWidthPt * 25.4 / 72.0 * s));
                    // No brush, so drawRect draws only the outline.
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(r);
                }
                break;
            case DrawOp::Text: {
                auto it = std::find_if(fonts.begin(), fonts.end(),
                                       [&](const CachedFont &f) { return f.spec == op.font; });
                if (it == fonts.end())
                    it = fonts.insert(fonts.end(), {op.font, deviceFont(op.font, s, dpiY)});
                painter.setFont(it->font);
                painter.setPen(op.font.color);
                // Only the horizontal alignment is kept. Text is drawn from the top, on one line,
                // without clipping, which is the baseline's simplification.
                painter.drawText(r, (op.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop
                                     | Qt::TextSingleLine | Qt::TextDontClip,
                                 op.text);
                break;
            }
            case DrawOp::Line:
                painter.setPen(QPen(op.penColor, op.penWidthPt * 25.4 / 72.0 * s));
                // A line op is drawn along the top edge of its rectangle; the footer's 0.529 mm
                // rule becomes one line at its top.
                painter.drawLine(r.topLeft(), r.topRight());
                break;
            case DrawOp::Image:
                painter.drawImage(r, op.image);
                break;
            case DrawOp::Drawing:
                // A drawing op paints itself, given the pixel rectangle and its size in
                // millimetres.
                op.draw(painter, r, op.rect.size());
                break;
            }
        }
    }
}

// Zero margins, so the full rectangle in main is the whole sheet.
QPageLayout landscapeA4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
}

// Every cached page painted onto one screen-sized image (A4 landscape at 96 dpi).
void paintRaster(const QVector<Page> &pages, QImage &image, bool direct)
{
    QPainter painter(&image);
    if (direct) {
        paintDirect(pages, painter, image.size(), [&] { image.fill(Qt::white); });
    } else {
        for (const Page &page : pages) {
            // One image serves every page and is cleared before each, so only the painting time
            // matters, not the pictures.
            image.fill(Qt::white);
            paintPage(page, painter, QRectF(QPointF(0, 0), image.size()));
        }
    }
}

// One tab-separated line per element. Rectangles carry six decimals, so small layout shifts show
// in a byte comparison. Bold and italic print as two adjacent digits: "10" is bold, not italic.
void dumpPages(const QVector<Page> &pages, const QString &path)
{
    QFile file(path);
    // qFatal ends the program, so no partial comparison file goes unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&file);
    const auto mm = [](const QRectF &r) {
        return QStringLiteral("%1 %2 %3 %4").arg(r.left(), 0, 'f', 6).arg(r.top(), 0, 'f', 6)
            .arg(r.width(), 0, 'f', 6).arg(r.height(), 0, 'f', 6);
    };
    qint64 count = 0;
    for (const Page &page : pages) {
        for (const DrawOp &op : page.ops) {
            out << page.number << '\t' << int(op.kind) << '\t' << op.name << '\t' << mm(op.rect)
                << '\t' << mm(op.frame) << '\t' << op.text << '\t' << op.font.family << ' '
                << op.font.pointSize << ' ' << op.font.bold << op.font.italic << '\t' << op.clip
                << '\t' << op.alignment << '\n';
            ++count;
        }
    }
    QTextStream(stdout) << "elements: " << count << " written to " << path << "\n";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // A --runs value that is not a number reads as 0 and is raised to 1.
    const int runsAt = int(args.indexOf(QStringLiteral("--runs")));
    if (runsAt >= 0 && runsAt + 1 < args.size())
        g_runs = std::max(1, args.at(runsAt + 1).toInt());
    const int dumpAt = int(args.indexOf(QStringLiteral("--dump")));
    // A --dump given without a path yields an empty string, so the timings run instead.
    const QString dumpPath = dumpAt >= 0 ? args.value(dumpAt + 1) : QString();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Rows that fill kPages pages: the body is 210 - 12.7 - 46.567 - 4.233 = 146.5 mm.
    auto data = makeRows(kRowsPerPage * kPages - 10);
    DBPipeline pipeline(QStringLiteral("rows"), data.get());
    Report report;
    report.setDataPipeline(&pipeline);
    buildLayout(report);

    QTextStream out(stdout);
    ScreenDevice screen;
    // This first generation feeds the dump and the cached pages the baselines draw; with --dump
    // the program stops before any timing.
    report.generateTo(screen);
    if (!dumpPath.isEmpty()) {
        dumpPages(screen.pages(), dumpPath);
        return 0;
    }
    out << "pages: " << screen.pages().size() << ", CPU ms, medians of " << g_runs
        << " interleaved runs\n";

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.pdf"));
    const QString directFile = dir.filePath(QStringLiteral("direct.pdf"));
    // Taken once before timing, so both baselines draw the same pages in every run.
    const QVector<Page> pages = report.pages();
    const auto direct = [&] {
        QPdfWriter writer(directFile);
        // At 1200 dpi the scale is about 47.24 pixels per mm.
        writer.setResolution(1200);
        writer.setPageLayout(landscapeA4());
        QPainter painter(&writer);
        const QSizeF paper = writer.pageLayout().fullRectPixels(writer.resolution()).size();
        paintDirect(pages, painter, paper, [&] { writer.newPage(); });
    };
    // Each run overwrites its file, so the sizes printed below are those of the last runs.
    const auto [pdfMs, directPdfMs] = pairedMedians(
        [&] {
            QFile output(file);
            output.open(QIODevice::WriteOnly);
            PdfDevice pdf(&output);
            report.generateTo(pdf);
        },
        direct);
    out << "generated and written to PDF: " << pdfMs << " ms, " << QFileInfo(file).size() / 1024
        << " KiB; the same elements drawn straight on a QPdfWriter: " << directPdfMs << " ms, "
        << QFileInfo(directFile).size() / 1024 << " KiB\n";
    // Above 1 the engine costs more than drawing the same elements directly.
    out << "HEADLINE generate and write / direct: " << pdfMs / directPdfMs << "\n";

    // Generation alone and writing cached pages alone split the headline into layout cost and PDF
    // output cost.
    const auto [generateMs, cachedPdfMs] = pairedMedians(
        [&] {
            ScreenDevice s;
            report.generateTo(s);
        },
        [&] {
            QFile output(file);
            output.open(QIODevice::WriteOnly);
            PdfDevice pdf(&output);
            report.sendCachedPages(pdf);
        });
    out << "generation alone (screen device): " << generateMs << " ms; cached pages written to PDF: "
        << cachedPdfMs << " ms; cached / direct: " << cachedPdfMs / directPdfMs << "\n";

    // A4 landscape at 96 dpi: 297 / 25.4 × 96 ≈ 1122.5 and 210 / 25.4 × 96 ≈ 793.7, rounded to
    // 1123 × 794.
    QImage image(1123, 794, QImage::Format_ARGB32_Premultiplied);
    const auto [engineRasterMs, directRasterMs] = pairedMedians(
        [&] { paintRaster(pages, image, false); }, [&] { paintRaster(pages, image, true); });
    out << "screen images (96 dpi): engine " << engineRasterMs << " ms, direct " << directRasterMs
        << " ms; engine / direct: " << engineRasterMs / directRasterMs << "\n";
    return 0;
}
