#pragma once

// What every subcommand of the r101 tool shares: exit statuses, the commands' descriptions
// (synopsis, options, help), the options that reach the report database, their reading into
// the headless report's options, and outputs.

#include "reports/r101/r101headlessrun.h"

#include <QCommandLineOption>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>

class QCommandLineParser;

namespace cli {

// Exit statuses of the tool (listed in its help and in the README). A process ended by
// signal N exits with 128 + N, as the shell reports it.
enum ExitStatus {
    Ok = 0,
    Failed = 1,   // connection, database, run or output failure; nothing partial is left
    Usage = 2,    // malformed command line
    NoLots = 3,   // the day has no lots and --fail-on-empty was given (output still written)
};

// Help texts every command's help and the tool's usage end with.
extern const char kEnvironmentHelp[];
extern const char kExitStatusHelp[];

// A malformed command line: exit status 2 with a pointer to the command's help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A failure with its message as it stands: exit status 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit Failure(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Options shared by the commands that read the report database; each command names the
// ones it uses and no other is accepted.
enum class Common { Db, User, Company, Line, Date, Locale, FailOnEmpty };

// Everything the tool says about a command, in one place: its usage line, the tool's list of
// commands and its help are all made from it.
struct CommandSpec {
    QString name;                       // "pdf"
    QString synopsis;                   // after "r101 pdf "
    QString summary;                    // one line in the tool's list of commands
    QString description;                // the command's help
    bool draws = false;                 // renders pages (fonts, images): a GUI application
    QList<Common> common;
    QList<QCommandLineOption> own;      // options of this command alone
    bool charts = false;                // draws charts (Qt Charts' graphics widgets): a widgets application
};

struct Command {
    using Body = std::function<int(const QCommandLineParser &)>;
    using InLibrary = std::function<bool(const QCommandLineParser &)>;
    Command(CommandSpec spec, Body body, InLibrary inLibrary = {})
        : spec(std::move(spec)), body(std::move(body)), inLibrary(std::move(inLibrary))
    {
    }

    CommandSpec spec;
    Body body;   // returns the exit status
    // Whether a well-formed command line runs in the drawing library instead (r101 built
    // without the command's part that draws: pages, charts, pictures); null: never.
    InLibrary inLibrary;
};

// "Usage: r101 <name> <synopsis>", the description, the options, environment and exit status.
QString commandHelp(const CommandSpec &spec);

// Reads args (what follows the command's name) as spec's options, --help included: false
// when malformed (parser.errorText() says why).
bool parseArguments(const CommandSpec &spec, const QStringList &args, QCommandLineParser &parser);

// Parses args for the command (help included), runs its body and turns failures into
// "r101 <name>: message" on stderr with the matching exit status.
int runCommand(const Command &command, const QStringList &args);

// The report database, user, company, line, day and locale of a command line parsed for
// spec (the day is required when spec has it). Every check that needs no database comes
// first; then the database is resolved (resolveDatabase) and an Oracle password read.
r101::HeadlessOptions headlessOptions(const CommandSpec &spec, const QCommandLineParser &parser);

// What a database file must hold: every table the module reads, or only be a SQLite file
// (the health check looks into the rest item by item).
enum class Tables { Required, Checked };

// "sqlite:PATH" for a file, the identifier itself for Oracle. A value that names an
// existing file or folder, has a file extension or holds a path separator is a file: it must
// be an R101 database. Only a connect identifier (TNS alias, host:port/service, odbc:...)
// is Oracle, and only when an Oracle client is installed. Throws Failure.
QString resolveDatabase(const QString &value, Tables tables = Tables::Required);
// path must be a SQLite file (not missing, not a folder): the message otherwise.
void requireSqliteFile(const QString &path);
// True when --db selects Oracle (resolveDatabase returned an identifier).
bool isOracle(const QString &resolved);

// The password of an Oracle user: R101_PASSWORD, else asked on the terminal without echo.
// Without a terminal nothing is asked: Failure when the password is required.
QString oraclePassword(const QString &user, bool required);

// Writes bytes to target as a whole: "-" is standard output; a file is written beside itself
// and renamed into place, so on failure nothing is left and an existing file keeps its
// content. Throws Failure with the system's reason.
void writeOutput(const QString &target, const QByteArray &bytes);

// Whether a standard stream (stdin, stderr) is a terminal or console rather than a file or pipe.
bool isTerminal(std::FILE *stream);

// A required day option of a range (--from, --to) read with the day grammar of --date less
// "busiest": dd/mm/yyyy (ddmmyyyy, d/m/yy, d.m.yy), yyyy-mm-dd, today or yesterday; anything
// else is a UsageError saying why, in the words --date's are.
QDate dayOption(const QCommandLineParser &parser, const QString &name);

// Prints what the report says about choices it made for the user ("r101 <command>: ...").
void printNotes(const QString &command, const r101::HeadlessRun &report);

// The --fail-on-empty rule: says on stderr that the day has no lots and returns the status.
int statusForLots(const CommandSpec &spec, const QCommandLineParser &parser,
                  const r101::HeadlessRun &report, int lots);

} // namespace cli
