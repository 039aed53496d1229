/*
 * Implements the command-line layer shared by the r101 subcommands. Each CommandSpec becomes a
 * QCommandLineParser holding the common options it lists plus its own. runCommand parses, answers
 * --help, runs the body, and maps exceptions to exit statuses: usage errors and usage-kind
 * refusals to 2 with a pointer to the help, everything else to 1. headlessOptions turns a parsed
 * line into HeadlessOptions. It validates everything that needs no database before resolving --db
 * and reading an Oracle password. Help output is Qt's text with its first line replaced and the
 * environment and exit-status sections appended.
 */
#include "cli.h"

#include <QCommandLineParser>
#include <QLocale>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cli {

const char kEnvironmentHelp[] =
    "\nEnvironment:\n"
    "  R101_PASSWORD            password of an Oracle user (else asked on the terminal; without\n"
    "                           a terminal, as under cron, it must be set)\n"
    "  R101_ROLE_PASSWORD       password of the role VORTA_USER (default: the shipped one)\n"
    "  R101_ORACLE_ODBC_DRIVER  Oracle's ODBC driver in unixODBC (default \"Oracle 21 ODBC driver\")\n"
    "  QT_QPA_PLATFORM          Qt platform; unset, r101 runs offscreen (no display needed)\n"
    "  LANG, LC_ALL             number format of the report when --locale is not given; the C or\n"
    "                           POSIX locale of a bare environment (cron) gives pt_BR\n";

const char kExitStatusHelp[] =
    "\nExit status: 0 done; 1 failed (connection, database, run or output: no partial file is\n"
    "left and an existing file keeps its content); 2 usage error; 3 the day (trend: the range)\n"
    "has no lots and --fail-on-empty was given; 128+N ended by signal N (130: Ctrl-C, 143:\n"
    "SIGTERM).\n";

namespace {

const QString kDb = QStringLiteral("db");
const QString kUser = QStringLiteral("user");
const QString kCompany = QStringLiteral("company");
const QString kLine = QStringLiteral("line");
const QString kDate = QStringLiteral("date");
const QString kLocale = QStringLiteral("locale");
const QString kFailOnEmpty = QStringLiteral("fail-on-empty");

// An option given a value name takes a value; FailOnEmpty has none, so it is a plain flag. The
// switch covers every Common value, which is why the end is unreachable.
QCommandLineOption commonOption(Common which)
{
    switch (which) {
    case Common::Db:
        return { kDb,
                 QStringLiteral("Database: a file of the embedded engine (PATH or sqlite:PATH), or an "
                                "Oracle connect identifier (TNS alias, host:port/service, odbc:...)."),
                 QStringLiteral("SERVER") };
    case Common::User:
        return { kUser, QStringLiteral("Database user (default DEMO)."), QStringLiteral("U") };
    case Common::Company:
        return { kCompany,
                 QStringLiteral("Session company; it must exist and the user must be allowed to use it "
                                "(default: the company of --line, else the user's only company)."),
                 QStringLiteral("N") };
    case Common::Line:
        return { kLine,
                 QStringLiteral("Production line key (default: the first line of the list; "
                                "'r101 lines' lists them)."),
                 QStringLiteral("ID") };
    case Common::Date:
        return { kDate,
                 QStringLiteral("Slaughter day: dd/mm/yyyy (also as the report window takes it: "
                                "ddmmyyyy, d/m/yy, d.m.yy), yyyy-mm-dd, today, yesterday, or busiest "
                                "(the line's busiest day)."),
                 QStringLiteral("DAY") };
    case Common::Locale:
        return { kLocale,
                 QStringLiteral("Number format locale, e.g. pt_BR (default: the process's; pt_BR when "
                                "that is C or POSIX)."),
                 QStringLiteral("NAME") };
    case Common::FailOnEmpty:
        return { kFailOnEmpty,
                 QStringLiteral("Exit with status 3 when the day (trend: the range) has no lots (the "
                                "output is still written).") };
    }
    Q_UNREACHABLE();
}

// Only the common options the spec lists and its own are added, so any other option makes parse
// fail with Qt's error text.
QCommandLineParser &addOptions(QCommandLineParser &parser, const CommandSpec &spec)
{
    parser.setApplicationDescription(spec.description);
    for (Common c : spec.common)
        parser.addOption(commonOption(c));
    for (const QCommandLineOption &o : spec.own)
        parser.addOption(o);
    return parser;
}

// Qt's help text with our own first line: "Usage: r101 <command> <synopsis>".
QString helpText(const CommandSpec &spec, const QCommandLineParser &parser)
{
    QString text = parser.helpText();
    // Qt's own first line is cut through its newline; the rest (description, options) is kept
    // under the command's usage line.
    text = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
    return QStringLiteral("Usage: r101 %1 %2\n").arg(spec.name, spec.synopsis) + text
        + QLatin1String(kEnvironmentHelp) + QLatin1String(kExitStatusHelp);
}

double numberOption(const QCommandLineParser &parser, const QString &name)
{
    bool ok = false;
    const double v = parser.value(name).toDouble(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--%1 needs a number, not '%2'").arg(name, parser.value(name)));
    return v;
}

// True when name is a locale Qt knows (QLocale falls back to "C" for any other text).
bool knownLocale(const QString &name)
{
    const QLocale locale(name);
    // An unknown name yields QLocale::C as its language. For example, "pt_BR" gives Portuguese and
    // passes, "xx" gives C and fails, and the names "C" and "POSIX" themselves are let through.
    return locale.language() != QLocale::C || name == QLatin1String("C") || name == QLatin1String("POSIX");
}

// The day of text, "busiest" too when busiest is Allowed; otherwise a usage error saying why.
enum class Busiest { Allowed, Refused };
// Busiest falls through to the malformed-date message when refused. A well-formed but non-existent
// day throws its own message. The final message lists only the keywords the caller accepts.
r101::DayText readDay(const QString &text, QDate *day, Busiest busiest)
{
    const r101::DayText kind = r101::parseDay(text, day);
    switch (kind) {
    case r101::DayText::Date:
        return kind;
    case r101::DayText::Busiest:
        if (busiest == Busiest::Allowed)
            return kind;
        break;
    case r101::DayText::NotADate:
        throw UsageError(QStringLiteral("'%1' is not a date: that day does not exist").arg(text));
    case r101::DayText::Malformed:
        break;
    }
    const QString days = busiest == Busiest::Allowed ? QStringLiteral("today, yesterday or busiest")
                                                     : QStringLiteral("today or yesterday");
    throw UsageError(QStringLiteral("malformed date '%1': expected dd/mm/yyyy (or ddmmyyyy, d/m/yy, d.m.yy), "
                                    "yyyy-mm-dd, %2").arg(text, days));
}

QString checkedDay(const QString &text)
{
    QDate day;
    if (readDay(text, &day, Busiest::Allowed) == r101::DayText::Busiest)
        return QStringLiteral("busiest");
    // Fixing the day as ISO text here means the report later sees a concrete date rather than a
    // relative keyword.
    return day.toString(Qt::ISODate);   // "today" is read once
}

} // namespace

QString commandHelp(const CommandSpec &spec)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    // A fresh parser is used, so a command's help can be produced without parsing any arguments.
    return helpText(spec, addOptions(parser, spec));
}

bool parseArguments(const CommandSpec &spec, const QStringList &args, QCommandLineParser &parser)
{
    parser.addHelpOption();
    addOptions(parser, spec);
    // parse treats the first element as the program name, so "r101 <name>" is put in front. For
    // example, {"--db", "x"} for pdf becomes {"r101 pdf", "--db", "x"}.
    return parser.parse(QStringList{ QStringLiteral("r101 ") + spec.name } + args);
}

int runCommand(const Command &command, const QStringList &args)
{
    const CommandSpec &spec = command.spec;
    QCommandLineParser parser;
    const QByteArray name = spec.name.toLocal8Bit();
    const auto usage = [&](const char *message) {
        std::fprintf(stderr, "r101 %s: %s\nusage: r101 %s %s\n'r101 help %s' shows the options.\n", name.constData(),
                     message, name.constData(), qPrintable(spec.synopsis), name.constData());
        return int(Usage);
    };
    try {
        if (!parseArguments(spec, args, parser))
            throw UsageError(parser.errorText());
        // --help is answered before the body runs, so it works even when required options such as
        // --db are absent.
        if (parser.isSet(QStringLiteral("help"))) {
            std::fputs(helpText(spec, parser).toLocal8Bit().constData(), stdout);
            return Ok;
        }
        return command.body(parser);
    } catch (const UsageError &e) {
        return usage(e.what());
    } catch (const r101::Refusal &e) {
        // A refusal of the usage kind gets the same usage hint and status 2; every other refusal
        // is status 1.
        if (e.kind() == r101::Refusal::Usage)
            return usage(e.what());
        std::fprintf(stderr, "r101 %s: %s\n", name.constData(), e.what());
        return Failed;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "r101 %s: %s\n", name.constData(), e.what());
        return Failed;
    }
}

r101::HeadlessOptions headlessOptions(const CommandSpec &spec, const QCommandLineParser &parser)
{
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));
    // optionNames lists only options given on the command line, so an option counts as set only
    // when it was actually typed.
    const QStringList given = parser.optionNames();
    r101::HeadlessOptions o;
    // Everything that needs no database is checked first.
    if (given.contains(kCompany))
        o.company = numberOption(parser, kCompany);
    if (given.contains(kLine))
        o.line = numberOption(parser, kLine);
    if (given.contains(kDate))
        o.date = checkedDay(parser.value(kDate));
    else if (spec.common.contains(Common::Date))
        throw UsageError("--date is required (dd/mm/yyyy, yyyy-mm-dd, today, yesterday or busiest)");
    if (given.contains(kLocale)) {
        o.locale = parser.value(kLocale);
        if (!knownLocale(o.locale))
            throw UsageError(QStringLiteral("unknown locale '%1' (a name such as pt_BR or en_US)").arg(o.locale));
    }
    const QString db = parser.value(kDb);
    // An absent --db reads as an empty value, and a blank value is rejected along with it.
    if (db.trimmed().isEmpty())
        throw UsageError("--db is required");
    o.user = given.contains(kUser) ? parser.value(kUser) : QStringLiteral("DEMO");
    // The check command asks only for a SQLite file, so its item-by-item check can still open a
    // database that lacks tables.
    o.server = resolveDatabase(db, spec.name == QLatin1String("check") ? Tables::Checked : Tables::Required);
    // An ODBC connection string may carry its own credentials, or need none.
    if (isOracle(o.server))
        o.password = oraclePassword(o.user, !o.server.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive));
    return o;
}

QDate dayOption(const QCommandLineParser &parser, const QString &name)
{
    if (!parser.isSet(name))
        throw UsageError(QStringLiteral("--%1 is required (dd/mm/yyyy, yyyy-mm-dd, today or yesterday)").arg(name));
    QDate day;
    // With busiest refused, the result can only be Date, since every other case throws. That is
    // why the return value is not needed.
    readDay(parser.value(name), &day, Busiest::Refused);
    return day;
}

void printNotes(const QString &command, const r101::HeadlessRun &report)
{
    for (const QString &note : report.notes())
        std::fprintf(stderr, "r101 %s: %s\n", qPrintable(command), qPrintable(note));
}

int statusForLots(const CommandSpec &spec, const QCommandLineParser &parser, const r101::HeadlessRun &report,
                  int lots)
{
    // The "no lots" line is printed whenever lots is 0. With --fail-on-empty the status is 3,
    // otherwise 0.
    if (lots > 0)
        return Ok;
    std::fprintf(stderr, "r101 %s: no lots on line %s on %s%s\n", qPrintable(spec.name),
                 qPrintable(QString::number(report.parameters().idLinhaProducao)),
                 qPrintable(report.parameters().dataAbate.toString(QStringLiteral("dd/MM/yyyy"))),
                 spec.draws ? ": the report is one blank page" : "");
    return parser.optionNames().contains(kFailOnEmpty) ? NoLots : Ok;
}

bool isTerminal(std::FILE *stream)
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

} // namespace cli
