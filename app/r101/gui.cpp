// The drawing library of the r101 tool: r101 runs a command line that draws here, whole (the
// tool's main, with every command's drawing part and the application that draws).

#include "gui.h"

#include "commands.h"
#include "tool.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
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

// Every subcommand, in the order the usage lists them, with what draws.
const std::vector<cli::Command> &commands()
{
    static const std::vector<cli::Command> all{ demoDbCommand(embedded::createDemoDatabase),
                                                summaryCommand(),
                                                linesCommand(),
                                                pdfCommand(printPdf),
                                                matrixCommand(),
                                                checkCommand(),
#ifdef R101_WITH_TRENDS
                                                trendCommand(trendPdf)
#endif
    };
    return all;
}

// Only a command that renders pages needs the GUI application (fonts, images); the others
// never touch a display or a session's runtime folder.
std::unique_ptr<QCoreApplication> application(int &argc, char **argv, const cli::CommandSpec &spec)
{
    if (!spec.draws)
        return std::make_unique<QCoreApplication>(argc, argv);
    // Headless by nature: whatever DISPLAY says (a stale one would abort), unless the user
    // chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_qtHandler = qInstallMessageHandler(withoutRuntimeFolderWarning);
    std::unique_ptr<QCoreApplication> app;
    if (spec.charts)
        app = std::make_unique<QApplication>(argc, argv);   // charts are graphics widgets
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(g_qtHandler);
    return app;
}

} // namespace

extern "C" Q_DECL_EXPORT int r101_gui_main(int argc, char **argv)
{
    return cli::runTool(argc, argv, commands(), application, {});
}
