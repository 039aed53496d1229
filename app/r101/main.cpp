// r101: command-line tool for headless work with the report module.
//
//   r101 <command> [options]     r101 help lists the commands
//
// The executable holds what reads and writes data (Qt Core and Sql); what draws (pages,
// charts, the demo logos) is the drawing library beside it, loaded only by a command line
// that draws.
#include "commands.h"
#include "tool.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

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

// The drawing library's main, from the file named R101_GUI_LIBRARY in this executable's own
// folder: never from the current folder or a search path. Null with the reason otherwise.
#ifdef _WIN32
LibraryMain loadLibraryMain(std::string *path, std::string *reason)
{
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, file.data(), DWORD(file.size()));
        if (n == 0) {
            *reason = "the tool's own path is unknown";
            return nullptr;
        }
        if (n < file.size()) {
            file.resize(n);
            break;
        }
        file.resize(file.size() * 2);
    }
    file.erase(file.find_last_of(L"\\/") + 1);
    file += QStringLiteral(R101_GUI_LIBRARY).toStdWString();
    *path = QString::fromStdWString(file).toStdString();
    // The library's own DLLs (Qt's) are looked for in its folder first.
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        *reason = "error " + std::to_string(GetLastError());
        return nullptr;
    }
    auto entry = reinterpret_cast<LibraryMain>(reinterpret_cast<void *>(GetProcAddress(module, "r101_gui_main")));
    if (!entry)
        *reason = "no r101_gui_main in it";
    return entry;
}
#else
LibraryMain loadLibraryMain(std::string *path, std::string *reason)
{
    std::string file(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", file.data(), file.size());
    if (n <= 0 || size_t(n) >= file.size()) {
        *reason = "the tool's own path is unknown";
        return nullptr;
    }
    file.resize(size_t(n));
    file.erase(file.rfind('/') + 1);
    file += R101_GUI_LIBRARY;
    *path = file;
    void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *reason = dlerror();
        return nullptr;
    }
    auto entry = reinterpret_cast<LibraryMain>(dlsym(handle, "r101_gui_main"));
    if (!entry)
        *reason = "no r101_gui_main in it";
    return entry;
}
#endif

// The command line run by the drawing library, as a whole.
int runInLibrary(int argc, char **argv)
{
    std::string path;
    std::string reason;
    const LibraryMain entry = loadLibraryMain(&path, &reason);
    if (!entry) {
        std::fprintf(stderr, "r101 %s: cannot load the drawing library %s: %s\n", argv[1], path.c_str(),
                     reason.c_str());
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
