/*
 * Dispatches r101's command line. With no command it prints the usage to standard error and
 * returns Usage; --version and help are answered before any application object exists; an unknown
 * name prints the usage to standard error. A known command either goes whole to the elsewhere
 * callback, when its inLibrary accepts the parsed options, or runs through runCommand inside the
 * application that makeApp builds. Commands are found by a linear search on spec.name, so the
 * first one with a given name wins.
 */
#include "tool.h"

#include <QCommandLineParser>

#include <cstdio>

namespace cli {

namespace {

const char kCommandsHelp[] =
    "\n'r101 help <command>' shows a command's options. DAY is dd/mm/yyyy, yyyy-mm-dd, today,\n"
    "yesterday or busiest; SERVER is a database file (PATH or sqlite:PATH) or an Oracle connect\n"
    "identifier (TNS alias, host:port/service).\n";

const char kProgramsHelp[] =
    "\nBuilt beside r101 (build/<preset>/app/): r101host, the reference host that opens the\n"
    "report window; lookupdemo and formsdemo, demo programs of the lookup dialogs and forms.\n";

void printUsage(const std::vector<Command> &commands, FILE *out)
{
    std::fprintf(out, "usage: r101 <command> [options]\n       r101 --version\n\ncommands:\n");
    for (const Command &c : commands) {
        // Each command takes two lines: its name padded to 8 columns with the synopsis, then the
        // summary indented under it.
        std::fprintf(out, "  %-8s %s\n  %-8s   %s\n", qPrintable(c.spec.name), qPrintable(c.spec.synopsis), "",
                     qPrintable(c.spec.summary));
    }
    std::fputs(kCommandsHelp, out);
    std::fputs(kEnvironmentHelp, out);
    std::fputs(kExitStatusHelp, out);
    std::fputs(kProgramsHelp, out);
}

const Command *findCommand(const std::vector<Command> &commands, const char *name)
{
    for (const Command &c : commands) {
        if (c.spec.name == QLatin1String(name))
            return &c;
    }
    return nullptr;
}

int unknownCommand(const std::vector<Command> &commands, const char *name)
{
    std::fprintf(stderr, "r101: unknown command '%s'\n\n", name);
    printUsage(commands, stderr);
    return Usage;
}

bool isHelp(const char *arg)
{
    return qstrcmp(arg, "help") == 0 || qstrcmp(arg, "--help") == 0 || qstrcmp(arg, "-h") == 0;
}

// Whether the command runs this command line elsewhere: only a well-formed one that is no
// request for help (those the command answers here, in the same words). Read before any
// application exists, the arguments are taken as the application would take them on POSIX;
// only the options' names and the values inLibrary looks at count.
bool runsElsewhere(const Command &command, int argc, char **argv)
{
    if (!command.inLibrary)
        return false;
    QStringList args;
    // Arguments start at argv[2], skipping the program and the command name, the same two that
    // runTool removes later from arguments().
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    return parseArguments(command.spec, args, parser) && !parser.isSet(QStringLiteral("help"))
        && command.inLibrary(parser);
}

} // namespace

int runTool(int argc, char **argv, const std::vector<Command> &commands, const ApplicationMaker &makeApp,
            const Elsewhere &elsewhere)
{
    if (argc < 2) {
        printUsage(commands, stderr);
        return Usage;
    }
    if (qstrcmp(argv[1], "--version") == 0) {
        std::printf("r101 %s\n", R101_VERSION);
        return Ok;
    }
    // help alone prints the usage to standard output with Ok; help followed by an unknown name is
    // a usage error.
    if (isHelp(argv[1])) {
        if (argc < 3) {
            printUsage(commands, stdout);
            return Ok;
        }
        const Command *command = findCommand(commands, argv[2]);
        if (!command)
            return unknownCommand(commands, argv[2]);
        std::fputs(commandHelp(command->spec).toLocal8Bit().constData(), stdout);
        return Ok;
    }
    const Command *command = findCommand(commands, argv[1]);
    if (!command)
        return unknownCommand(commands, argv[1]);
    // Checked before makeApp, so no QCoreApplication exists yet when the drawing library takes
    // over the command line.
    if (elsewhere && runsElsewhere(*command, argc, argv))
        return elsewhere(argc, argv);
    const std::unique_ptr<QCoreApplication> app = makeApp(argc, argv, command->spec);
    QCoreApplication::setApplicationName(QStringLiteral("r101"));
    QCoreApplication::setApplicationVersion(QStringLiteral(R101_VERSION));

    QStringList args = QCoreApplication::arguments();
    // The application's list still holds the program and the command; both are removed so
    // runCommand sees only the options.
    args.removeFirst();   // program
    args.removeFirst();   // command
    return runCommand(*command, args);
}

} // namespace cli
