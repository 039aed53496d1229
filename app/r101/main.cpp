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
#include <vector>

namespace {

QtMessageHandler g_qtHandler = nullptr;

// While the GUI application starts, Qt looks for a Wayland socket in the session's runtime
// folder even when the platform is chosen already, and warns when XDG_RUNTIME_DIR is unset
// (cron, env -i). That one warning says nothing about the run: it is dropped, all else passes.
void withoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_qtHandler) {
        g_qtHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Every subcommand, in the order the usage lists them.
const std::vector<cli::Command> &commands()
{
    static const std::vector<cli::Command> all{ demoDbCommand(), summaryCommand(), linesCommand(),
                                                pdfCommand(),    matrixCommand(),  checkCommand(),
#ifdef R101_WITH_TRENDS
                                                trendCommand()
#endif
    };
    return all;
}

const char kCommandsHelp[] =
    "\n'r101 help <command>' shows a command's options. DAY is dd/mm/yyyy, yyyy-mm-dd, today,\n"
    "yesterday or busiest; SERVER is a database file (PATH or sqlite:PATH) or an Oracle connect\n"
    "identifier (TNS alias, host:port/service).\n";

const char kProgramsHelp[] =
    "\nBuilt beside r101 (build/<preset>/app/): r101host, the reference host that opens the\n"
    "report window; lookupdemo and formsdemo, demo programs of the lookup dialogs and forms.\n";

void printUsage(FILE *out)
{
    std::fprintf(out, "usage: r101 <command> [options]\n       r101 --version\n\ncommands:\n");
    for (const cli::Command &c : commands()) {
        std::fprintf(out, "  %-8s %s\n  %-8s   %s\n", qPrintable(c.spec.name), qPrintable(c.spec.synopsis), "",
                     qPrintable(c.spec.summary));
    }
    std::fputs(kCommandsHelp, out);
    std::fputs(cli::kEnvironmentHelp, out);
    std::fputs(cli::kExitStatusHelp, out);
    std::fputs(kProgramsHelp, out);
}

const cli::Command *findCommand(const char *name)
{
    for (const cli::Command &c : commands()) {
        if (c.spec.name == QLatin1String(name))
            return &c;
    }
    return nullptr;
}

int unknownCommand(const char *name)
{
    std::fprintf(stderr, "r101: unknown command '%s'\n\n", name);
    printUsage(stderr);
    return cli::Usage;
}

bool isHelp(const char *arg)
{
    return qstrcmp(arg, "help") == 0 || qstrcmp(arg, "--help") == 0 || qstrcmp(arg, "-h") == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        printUsage(stderr);
        return cli::Usage;
    }
    if (qstrcmp(argv[1], "--version") == 0) {
        std::printf("r101 %s\n", R101_VERSION);
        return cli::Ok;
    }
    if (isHelp(argv[1])) {
        if (argc < 3) {
            printUsage(stdout);
            return cli::Ok;
        }
        const cli::Command *command = findCommand(argv[2]);
        if (!command)
            return unknownCommand(argv[2]);
        std::fputs(cli::commandHelp(command->spec).toLocal8Bit().constData(), stdout);
        return cli::Ok;
    }
    const cli::Command *command = findCommand(argv[1]);
    if (!command)
        return unknownCommand(argv[1]);
    // Only a command that renders pages needs the GUI application (fonts, images); the
    // others start faster without it and never touch a display or a session's runtime folder.
    std::unique_ptr<QCoreApplication> app;
    if (command->spec.draws) {
        // Headless by nature: whatever DISPLAY says (a stale one would abort), unless the user
        // chose a platform.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        g_qtHandler = qInstallMessageHandler(withoutRuntimeFolderWarning);
        if (command->spec.charts)
            app = std::make_unique<QApplication>(argc, argv);   // charts are graphics widgets
        else
            app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(g_qtHandler);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("r101"));
    QCoreApplication::setApplicationVersion(QStringLiteral(R101_VERSION));

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();   // program
    args.removeFirst();   // command
    return cli::runCommand(*command, args);
}
