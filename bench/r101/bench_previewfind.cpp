// Times find in the preview: the heaviest line-day of a large embedded database with its
// lots copied to make it N times heavier is run and generated onto the screen device the
// preview's viewer shows (the pages kept as drawing operations), then searched for a lot
// number the way the preview's find bar searches: every text element of every page.
// N starts at 4 and grows until the preview has at least the pages asked for (30 by
// default); --times N takes that N whatever the pages. Printed: the pages of each N tried,
// the generation time, and per search the hits and the time, for a lot number, a text on
// every page, and one found nowhere. Times are the process's CPU time (best of the runs
// after one warm-up; a shared machine's wall time holds other programs' work), wall time
// beside it.
//
// usage: bench_previewfind [DATABASE] [--pages N | --times N] [--runs N]
//        DATABASE defaults to $R101_BENCH_DB; make one with "r101 demo-db PATH --scale year".

#include "benchtiming.h"
#include "heavierday.h"

#include "embedded/embeddedengine.h"
#include "reports/r101/r101headless.h"
#include "reports/r101/r101run.h"

#include "platform/report/device.h"
#include "platform/report/pagefind.h"
#include "platform/report/report.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Timing {
    double cpuMs = 1e300;
    double wallMs = 1e300;
};

// One warm-up, then the best of runs.
Timing measure(int runs, const std::function<void()> &fn)
{
    fn();
    Timing best;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer wall;
        const double cpu = benchtiming::cpuMs();
        wall.start();
        fn();
        best.cpuMs = std::min(best.cpuMs, benchtiming::cpuMs() - cpu);
        best.wallMs = std::min(best.wallMs, double(wall.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int fixedTimes = benchtiming::takeCount(args, QStringLiteral("--times"), 0);
    const int pagesWanted = benchtiming::takeCount(args, QStringLiteral("--pages"), 30);
    const int runs = benchtiming::takeCount(args, QStringLiteral("--runs"), 5);
    const QString path = args.value(0, qEnvironmentVariable("R101_BENCH_DB"));
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: bench_previewfind DATABASE [--pages N | --times N] [--runs N]"
                             "  (or set R101_BENCH_DB)\n");
        return 2;
    }
    try {
        embedded::install();
        r101::HeadlessOptions day;
        day.user = QStringLiteral("DEMO");
        r101bench::heaviestLineDay(path, day);
        std::printf("database %s: line %s, %s\n", qPrintable(path), qPrintable(QString::number(*day.line)),
                    qPrintable(day.date));
        QTemporaryDir temp;

        // From four times the day's lots up until the preview has the pages asked for. Pages
        // grow with the lots over a fixed part (the legend), so scaling the multiplier by the
        // pages still missing never passes the smallest one that gives them.
        int times = fixedTimes > 0 ? fixedTimes : 4;
        std::unique_ptr<r101::HeadlessReport> headless;
        std::unique_ptr<report::ScreenDevice> screen;
        QString copy;
        for (;;) {
            if (headless) {
                headless->run().ppRelatorio().removeDevice(screen.get());
                screen.reset();
                headless.reset();
                QFile::remove(copy);
            }
            copy = r101bench::heavier(path, QDir(temp.path()), day, times);
            r101::HeadlessOptions options = day;
            options.server = QStringLiteral("sqlite:") + copy;
            headless = std::make_unique<r101::HeadlessReport>(options);
            headless->compute();
            screen = std::make_unique<report::ScreenDevice>();
            headless->run().ppRelatorio().addDevice(screen.get());
            headless->run().ppRelatorio().PrintToDevices();
            const int pages = int(screen->pages().size());
            std::printf("lots x%d: %d lots, %d pages\n", times, headless->run().cds_Relatorio.recordCount(), pages);
            if (fixedTimes > 0 || pages >= pagesWanted)
                break;
            times = std::max(times + 1, (times * pagesWanted + pages - 1) / pages);
        }

        r101::R101Run &run = headless->run();
        report::Report &report = run.ppRelatorio();
        const Timing generation = measure(runs, [&] { report.PrintToDevices(); });
        const QVector<report::Page> &pages = screen->pages();

        // The lot number of the day's last row: printed once per copy of the day.
        run.cds_Relatorio.last();
        const QString lot = run.cds_Relatorio.fieldByName(QStringLiteral("LOTE")).asString();
        int elements = 0;
        for (const report::Page &page : pages)
            elements += int(std::count_if(page.ops.cbegin(), page.ops.cend(), [](const report::DrawOp &op) {
                return op.kind == report::DrawOp::Text;
            }));
        std::printf("measured: lots x%d, %d pages, %d text elements; best of %d runs\n", times,
                    int(pages.size()), elements, runs);
        std::printf("%-34s %8s %9s %6s\n", "", "CPU ms", "(wall ms)", "hits");
        std::printf("%-34s %8.1f %9.1f %6s\n", "generation to the screen device", generation.cpuMs,
                    generation.wallMs, "");
        const struct {
            const char *title;
            QString text;
        } searches[] = {
            {"find the lot number", lot},
            {"find a text on every page (\"lote\")", QStringLiteral("lote")},
            {"find nothing (\"não há\")", QStringLiteral("não há")},
        };
        for (const auto &s : searches) {
            report::PageFinder finder;
            int hits = 0;
            const Timing t = measure(runs, [&] { hits = finder.search(pages, s.text); });
            std::printf("%-34s %8.2f %9.2f %6d   (\"%s\")\n", s.title, t.cpuMs, t.wallMs, hits,
                        qPrintable(s.text));
        }
        report.removeDevice(screen.get());
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_previewfind: %s\n", e.what());
        return 1;
    }
}
