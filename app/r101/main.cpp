// r101: command-line tool for headless work with the report module.
//
//   r101 <command> [options]     r101 help lists the commands
//
// The executable holds what reads and writes data (Qt Core and Sql); what draws (pages,
// charts, the demo logos) is the drawing library beside it, loaded only by a command line
// that draws.
#include "commands.h"
#include "tool.h"

#include "platform/report/moduledir.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

namespace {

// Every subcommand, in the order the usage lists them; the drawing library hands in what draws.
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

using LibraryMain = int (*)(int, char **);

// The command line run by the drawing library, as a whole: the file named R101_GUI_LIBRARY in
// this executable's own folder, never one from the current folder or a search path.
int runInLibrary(int argc, char **argv)
{
    QString path;
    QString reason;
    const auto entry = reinterpret_cast<LibraryMain>(
        platform::symbolBeside(QStringLiteral(R101_GUI_LIBRARY), "r101_gui_main", &path, &reason));
    if (!entry) {
        if (path.isEmpty())
            reason = QStringLiteral("the tool's own path is unknown");
        else if (reason.isEmpty())
            reason = QStringLiteral("no r101_gui_main in it");
        std::fprintf(stderr, "r101 %s: cannot load the drawing library %s: %s\n", argv[1], qPrintable(path),
                     qPrintable(reason));
        return cli::Failed;
    }
    return entry(argc, argv);
}

std::unique_ptr<QCoreApplication> coreApplication(int &argc, char **argv, const cli::CommandSpec &)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    return cli::runTool(argc, argv, commands(), coreApplication, runInLibrary);
}
