// r101: command-line tool for headless work with the report module.
//
//   r101 <command> [arguments]     r101 help lists the commands
#include "commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

struct Command {
    const char *name;
    const char *summary;
    bool needsGui;                        // fonts, images or printing: a QGuiApplication
    int (*run)(const QStringList &args);
};

// One row per subcommand.
const Command kCommands[] = {
    {"demo-db", "create a demo database: demo-db PATH [--seed N] [--days N] [--scale demo|year] [--force]",
     false, cmdDemoDb},
    {"summary", "print the figures of an existing database: summary PATH", false, cmdSummary},
    {"pdf", "report R101 as PDF: pdf --db SERVER [--user U] [--company N] [--line ID] --date dd/mm/yyyy|busiest [--cells set|per-cell] -o FILE",
     true, cmdPdf},
    {"matrix", "the R101 matrix: matrix --db SERVER [--line ID] --date dd/mm/yyyy|busiest [--format json|csv] [--cells set|per-cell] [-o FILE]",
     true, cmdMatrix},
    {"check", "read-only health check of a database: check --db SERVER [--user U] [--company N]",
     false, cmdCheck},
};

void printUsage(FILE *out)
{
    std::fprintf(out, "usage: r101 <command> [arguments]\n\ncommands:\n");
    for (const Command &c : kCommands)
        std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    std::fprintf(out, "\n'r101 <command> --help' shows a command's options.\n");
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
        return argc < 2 ? 2 : 0;
    }
    const Command *command = findCommand(argv[1]);
    if (!command) {
        std::fprintf(stderr, "r101: unknown command '%s'\n\n", argv[1]);
        printUsage(stderr);
        return 2;
    }
    if (command->needsGui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");   // headless by nature
    std::unique_ptr<QCoreApplication> app;
    if (command->needsGui)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("r101"));

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();   // program
    args.removeFirst();   // command
    return command->run(args);
}
