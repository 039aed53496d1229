// r101: command-line tool for headless work with the report module.
//
//   r101 <command> [options]     r101 help lists the commands
#include "cli.h"
#include "commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

struct Command {
    const char *name;
    const char *summary;
    // Fonts, images or printing need a QGuiApplication; charts (graphics widgets) a QApplication.
    enum App { Core, Gui, Widgets } app;
    int (*run)(const QStringList &args);
};

// One row per subcommand.
const Command kCommands[] = {
    {"demo-db", "create a demo database: r101 demo-db PATH [--seed N] [--days N] [--scale demo|year] [--force]",
     Command::Core, cmdDemoDb},
    {"summary", "the figures of an existing database: r101 summary PATH", Command::Core, cmdSummary},
    {"lines", "the lines a user may choose: r101 lines --db SERVER [--user U] [--company N]", Command::Gui, cmdLines},
    {"pdf", "report R101 as PDF: r101 pdf --db SERVER [--line ID] --date DAY [--cells set|per-cell] -o FILE",
     Command::Gui, cmdPdf},
    {"matrix", "the R101 matrix: r101 matrix --db SERVER [--line ID] --date DAY [--format json|csv] [--cells set|per-cell] [-o FILE]",
     Command::Gui, cmdMatrix},
    {"check", "read-only health check of a database: r101 check --db SERVER [--user U] [--company N]",
     Command::Core, cmdCheck},
    {"trend", "R101 per day, week or month: r101 trend --db SERVER [--line ID] --from DAY --to DAY [--by day|week|month] [--format json|csv|pdf] -o FILE",
     Command::Widgets, cmdTrend},
};

const char kCommandsHelp[] =
    "\n'r101 <command> --help' shows a command's options. DAY is dd/mm/yyyy, yyyy-mm-dd, today,\n"
    "yesterday or busiest; SERVER is a database file (PATH or sqlite:PATH) or an Oracle connect\n"
    "identifier (TNS alias, host:port/service).\n";

const char kProgramsHelp[] =
    "\nBuilt beside r101 (build/<preset>/app/): r101host, the reference host that opens the\n"
    "report window; lookupdemo and formsdemo, demo programs of the lookup dialogs and forms.\n";

void printUsage(FILE *out)
{
    std::fprintf(out, "usage: r101 <command> [options]\n\ncommands:\n");
    for (const Command &c : kCommands)
        std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
    std::fputs(kCommandsHelp, out);
    std::fputs(cli::kEnvironmentHelp, out);
    std::fputs(cli::kExitStatusHelp, out);
    std::fputs(kProgramsHelp, out);
}

const Command *findCommand(const char *name)
{
    for (const Command &c : kCommands) {
        if (qstrcmp(c.name, name) == 0)
            return &c;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || qstrcmp(argv[1], "help") == 0 || qstrcmp(argv[1], "--help") == 0
        || qstrcmp(argv[1], "-h") == 0) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? cli::Usage : cli::Ok;
    }
    const Command *command = findCommand(argv[1]);
    if (!command) {
        std::fprintf(stderr, "r101: unknown command '%s'\n\n", argv[1]);
        printUsage(stderr);
        return cli::Usage;
    }
    // Headless by nature: whatever DISPLAY says (a stale one would abort), unless the user
    // chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (command->app == Command::Widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else if (command->app == Command::Gui)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("r101"));

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();   // program
    args.removeFirst();   // command
    return command->run(args);
}
