// r101 demo-db and r101 summary: the embedded demo database.
#include "commands.h"

#include "embeddedengine.h"

#include "platform/db/dberror.h"

#include <QCommandLineParser>
#include <QElapsedTimer>

#include <cstdio>

namespace {

void print(FILE *out, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fflush(out);
}

// Parses a whole number >= minimum; false with a message otherwise.
bool parseNumber(const QString &text, const char *option, qint64 minimum, qint64 maximum, qint64 *value)
{
    bool ok = false;
    *value = text.toLongLong(&ok);
    if (ok && *value >= minimum && *value <= maximum)
        return true;
    print(stderr, QStringLiteral("r101 demo-db: --%1 needs a whole number from %2 to %3\n")
                      .arg(QLatin1String(option)).arg(minimum).arg(maximum));
    return false;
}

int printSummary(const QString &path)
{
    try {
        print(stdout, embedded::summarize(path).toText());
        return 0;
    } catch (const db::DbError &e) {
        print(stderr, QStringLiteral("r101: %1\n").arg(e.message()));
        return 1;
    }
}

} // namespace

int cmdDemoDb(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates the embedded demo database (a SQLite file) for the R101 report.\n"
        "The same options always give the same file, byte for byte."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("database file to create"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("random seed (default 1)"),
                                  QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption days(QStringLiteral("days"),
                                  QStringLiteral("calendar days up to 2026-12-11 (default 30, year scale 730)"),
                                  QStringLiteral("N"));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("demo: a mid-size plant; year: a large plant over two years"),
                                   QStringLiteral("demo|year"), QStringLiteral("demo"));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("replace an existing file"));
    const QCommandLineOption summary(QStringLiteral("summary"),
                                     QStringLiteral("only print the figures of an existing database"));
    parser.addOptions({seed, days, scale, force, summary});

    QStringList argv = args;
    argv.prepend(QStringLiteral("r101 demo-db"));
    if (!parser.parse(argv)) {
        print(stderr, QStringLiteral("r101 demo-db: %1\n").arg(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.positionalArguments().size() != 1) {
        print(stderr, QStringLiteral("usage: r101 demo-db PATH [--seed N] [--days N] [--scale demo|year] [--force]\n"
                                     "       r101 demo-db --summary PATH\n"));
        return 2;
    }
    const QString path = parser.positionalArguments().first();
    if (parser.isSet(summary))
        return printSummary(path);

    embedded::DemoOptions opt;
    qint64 n = 0;
    if (!parseNumber(parser.value(seed), "seed", 0, 0xffffffffLL, &n))
        return 2;
    opt.seed = quint32(n);
    if (parser.isSet(days)) {
        if (!parseNumber(parser.value(days), "days", 1, 3660, &n))
            return 2;
        opt.days = int(n);
    }
    const QString scaleName = parser.value(scale);
    if (scaleName == QLatin1String("year")) {
        opt.scale = embedded::DemoOptions::Year;
    } else if (scaleName != QLatin1String("demo")) {
        print(stderr, QStringLiteral("r101 demo-db: --scale is demo or year\n"));
        return 2;
    }
    opt.overwrite = parser.isSet(force);

    try {
        QElapsedTimer timer;
        timer.start();
        const embedded::DemoSummary s = embedded::createDemoDatabase(path, opt);
        print(stdout, s.toText());
        print(stdout, QStringLiteral("Generated in %1 s\n").arg(timer.elapsed() / 1000.0, 0, 'f', 1));
        return 0;
    } catch (const db::DbError &e) {
        print(stderr, QStringLiteral("r101 demo-db: %1\n").arg(e.message()));
        return 1;
    }
}

int cmdSummary(const QStringList &args)
{
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        print(args.contains(QStringLiteral("--help")) ? stdout : stderr,
              QStringLiteral("usage: r101 summary PATH\n"));
        return args.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    return printSummary(args.first());
}
