// r101 demo-db and r101 summary: the embedded demo database. Its generator draws the demo
// companies' logos: the drawing library hands it in (gui.cpp).
#include "commands.h"

#include "cli.h"
#include "embedded/demodata.h"

#include "platform/db/dberror.h"
#include "session/modulesettings.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>


namespace {

// Holds the number of the signal that interrupted the run, written only by onInterrupt; volatile
// sig_atomic_t lets the handler's write be read safely by the cancelled check set up for the
// generator and by endBySignal, which raises this same number again.
volatile std::sig_atomic_t g_interrupt = 0;   // the signal that asked to stop, 0 if none

// Only records the signal and returns, so the work goes on until the generator next polls
// DemoOptions::cancelled and unwinds with its own error.
extern "C" void onInterrupt(int signal)
{
    g_interrupt = signal;
}

// While alive, SIGINT and SIGTERM only ask the generator to stop, so that it removes its
// partial file first.
class InterruptGuard {
public:
    // std::signal returns the handlers in place before, which are kept so that restore can hand
    // both signals back exactly as they were.
    InterruptGuard()
    {
        m_int = std::signal(SIGINT, onInterrupt);
        m_term = std::signal(SIGTERM, onInterrupt);
    }
    // Runs on every way out of the command's scope, including a thrown cli::Failure, so later code
    // never sees this file's handler.
    ~InterruptGuard() { restore(); }

    // Puts the former handlers back and ends the process by the signal that stopped the work.
    [[noreturn]] void endBySignal()
    {
        // The former handlers must be back before the raise, so that the default action ends the
        // process with the signal's own status instead of calling onInterrupt again.
        restore();
        std::raise(g_interrupt);
        // The shell's convention for a death by signal: SIGINT, usually 2, gives exit status 130.
        std::_Exit(128 + g_interrupt);   // the signal was ignored before we came
    }

private:
    void restore()
    {
        std::signal(SIGINT, m_int);
        std::signal(SIGTERM, m_term);
    }

    void (*m_int)(int) = nullptr;
    void (*m_term)(int) = nullptr;
};

// Converts to the local 8-bit encoding and flushes at once, so stdout and stderr lines come out in
// order and nothing stays buffered when endBySignal ends the process, since std::_Exit flushes no
// stdio buffers.
void print(FILE *out, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fflush(out);
}

// Bounds are inclusive; text that is not a whole number, or a value outside them, is a usage error
// naming the range, e.g. --days 0 against 1 to 3660.
qint64 numberOption(const QCommandLineParser &parser, const QString &option, qint64 minimum, qint64 maximum)
{
    bool ok = false;
    const qint64 value = parser.value(option).toLongLong(&ok);
    if (!ok || value < minimum || value > maximum)
        throw cli::UsageError(QStringLiteral("--%1 needs a whole number from %2 to %3").arg(option).arg(minimum).arg(maximum));
    return value;
}

int printSummary(const QString &path)
{
    // Rejects a folder, a missing or unreadable file, or one without the SQLite header before
    // summarize opens it; a DbError from summarize then names the path.
    cli::requireSqliteFile(path);
    try {
        print(stdout, embedded::summarize(path).toText());
        return cli::Ok;
    } catch (const db::DbError &e) {
        throw cli::Failure(QStringLiteral("%1 is not an R101 database: %2").arg(path, e.message()));
    }
}

QString singlePath(const QCommandLineParser &parser)
{
    // Zero paths or more than one are both a usage error.
    if (parser.positionalArguments().size() != 1)
        throw cli::UsageError("give one database file");
    return parser.positionalArguments().constFirst();
}

// A line on the terminal that rewrites itself; nothing when stderr is a file or a pipe.
void showProgress(int done, int total)
{
    // Starts at -1 so the first call always prints; it is static, so it lasts for the whole
    // process.
    static int shown = -1;
    // A total of zero counts as done, to avoid dividing by zero; otherwise integer division, e.g.
    // done 15 of total 30 gives 50.
    const int percent = total > 0 ? done * 100 / total : 100;
    // Writes only when the percentage changes, so a long run prints at most about a hundred
    // updates.
    if (percent == shown)
        return;
    shown = percent;
    // The carriage return rewrites the same terminal line; while days remain it shows the one
    // being worked on (done + 1), and the last message ends the line with a newline.
    if (done < total)
        std::fprintf(stderr, "\rr101 demo-db: day %d of %d (%d %%)", done + 1, total, percent);
    else
        std::fprintf(stderr, "\rr101 demo-db: %d days generated, compacting the file...\n", total);
    std::fflush(stderr);
}

} // namespace

cli::Command demoDbCommand(const DemoGenerator &generate)
{
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed (default 1)."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption days(QStringLiteral("days"),
                                  QStringLiteral("Calendar days up to 2026-12-11 (default 30, year scale 730)."),
                                  QStringLiteral("N"));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("demo: a mid-size plant; year: a large plant over two years."),
                                   QStringLiteral("demo|year"), QStringLiteral("demo"));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace an existing file."));
    const QCommandLineOption summary(QStringLiteral("summary"),
                                     QStringLiteral("Only print the figures of an existing database."));
    const cli::CommandSpec spec{ QStringLiteral("demo-db"),
                                 QStringLiteral("PATH [--seed N] [--days N] [--scale demo|year] [--force]"),
                                 QStringLiteral("create a demo database"),
                                 QStringLiteral("Creates the embedded demo database (a SQLite file) for the R101 "
                                                "report. The same options always give the same file, byte for "
                                                "byte. The file appears whole or not at all: an interrupted run "
                                                "(Ctrl-C) leaves nothing behind. Progress is shown when standard "
                                                "error is a terminal."),
                                 false,
                                 {},
                                 { seed, days, scale, force, summary } };
    // Captures the options by value, so the body can use them after this function has returned.
    cli::Command command{ spec, [=](const QCommandLineParser &parser) {
        const QString path = singlePath(parser);
        // With --summary the other options are neither read nor checked.
        if (parser.isSet(summary))
            return printSummary(path);
        if (QFileInfo(path).isDir())
            throw cli::Failure(QStringLiteral("%1 is a folder, not a database file").arg(path));

        embedded::DemoOptions opt;
        // The range 0 to 0xffffffff is exactly what quint32 holds; the option's default text is
        // "1".
        opt.seed = quint32(numberOption(parser, QStringLiteral("seed"), 0, 0xffffffffLL));
        // Without --days, DemoOptions' own default stays.
        if (parser.isSet(days))
            opt.days = int(numberOption(parser, QStringLiteral("days"), 1, 3660));
        const QString scaleName = parser.value(scale);
        // "demo" assigns nothing and keeps DemoOptions' default scale; anything other than demo or
        // year is refused.
        if (scaleName == QLatin1String("year"))
            opt.scale = embedded::DemoOptions::Year;
        else if (scaleName != QLatin1String("demo"))
            throw cli::UsageError("--scale is demo or year");
        opt.overwrite = parser.isSet(force);
        // Progress goes only to a terminal, so a redirected stderr gets no carriage-return lines.
        if (cli::isTerminal(stderr))
            opt.progress = showProgress;
        opt.cancelled = [] { return g_interrupt != 0; };

        QElapsedTimer timer;
        timer.start();
        // Installed only after every option has been checked, so a Ctrl-C during validation still
        // ends the process in the ordinary way.
        InterruptGuard guard;
        try {
            const embedded::DemoSummary s = generate(path, session::rolePassword(), opt);
            print(stdout, s.toText());
            // Milliseconds shown as seconds with one decimal, e.g. 12345 ms prints "12.3".
            print(stdout, QStringLiteral("Generated in %1 s\n").arg(timer.elapsed() / 1000.0, 0, 'f', 1));
            return int(cli::Ok);
        } catch (const db::DbError &e) {
            // A DbError that arrives while a signal is recorded is taken as the cancellation: the
            // message is printed and endBySignal never returns; any other DbError becomes a
            // Failure with the engine's message.
            if (g_interrupt != 0) {
                print(stderr, QStringLiteral("r101 demo-db: interrupted: %1 was not written\n").arg(path));
                guard.endBySignal();
            }
            throw cli::Failure(e.message());
        }
    } };
    // With no generator, every command line except --summary is marked as needing the drawing
    // library, while --summary still runs here.
    if (!generate)
        command.inLibrary = [summary](const QCommandLineParser &parser) { return !parser.isSet(summary); };
    return command;
}

cli::Command summaryCommand()
{
    const cli::CommandSpec spec{ QStringLiteral("summary"), QStringLiteral("PATH"),
                                 QStringLiteral("the figures of an existing database"),
                                 QStringLiteral("Prints the figures of an existing embedded database."), false, {}, {} };
    return { spec, [](const QCommandLineParser &parser) { return printSummary(singlePath(parser)); } };
}
