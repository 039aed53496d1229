// r101host: the reference host of the R101 module. It loads libr101 at run time, resolves the
// exports by name and drives them as the suite's host does: connection text, optional company
// switch, report window modal or not, LibExit, unload. The last error is printed after each
// call.

#include "firstpaint.h"

#include "host/r101exports.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The exit statuses kUsage lists; main returns only these.
enum ExitCode { Ok = 0, ExportFailed = 1, Usage = 2, LoadFailed = 3 };

// R101_INSTALLED_MODULE_DIR is joined in by literal concatenation, so it must expand to a string
// literal.
const char kUsage[] =
    "usage: r101host [options]\n"
    "  --module PATH        the module (default: libr101.so next to this program, else in\n"
    "                       " R101_INSTALLED_MODULE_DIR " from it, where an install puts it)\n"
    "  --config FILE        connection text: NAME=value lines (SERVER NAME, USER NAME,\n"
    "                       PASSWORD, DEFAULT COMPANY), passed to the module as they stand\n"
    "  --server NAME        SERVER NAME (sqlite:PATH for the embedded engine)\n"
    "  --user NAME          USER NAME\n"
    "  --password-env VAR   read PASSWORD from the environment variable VAR\n"
    "                       (default R101_PASSWORD; the password is never printed)\n"
    "  --company N          DEFAULT COMPANY\n"
    "  --set-company N      call SetEmpresa(N) after connecting\n"
    "  --report MODE        open the report window: modal, modeless or none (default none);\n"
    "                       a window needs a display that answers (DISPLAY or WAYLAND_DISPLAY),\n"
    "                       without one the report is refused (exit status 1)\n"
    "  --host-app           create the host's own application object before loading, as a\n"
    "                       Qt host does (otherwise the module creates its own)\n"
    "  --wait               after a modeless report, run the event loop until its window closes\n"
    "  --no-libexit         unload without calling LibExit (shows how the module refuses it)\n"
    "  --no-unload          end the process without unloading the module\n"
    "  --close-when-painted close the report window once it has been painted, printing the\n"
    "                       process's CPU time up to then (start-up measurements; needs\n"
    "                       --host-app, whose application object it watches)\n"
    "Values given as options come before the lines of --config (the first line of a name counts).\n"
    "Without --report no display is needed: with none that answers, Qt runs offscreen.\n"
    "Exit status: 0 done; 1 an export failed or the report window cannot be shown; 2 usage\n"
    "error; 3 the module cannot be loaded or unloaded.\n";

// passwordEnv defaults to R101_PASSWORD and report to none; libExit and unload default to true, so
// the full sequence runs unless an option turns a step off.
struct Options {
    QString modulePath;
    QString configFile;
    QString server, user, passwordEnv = QStringLiteral("R101_PASSWORD"), company;
    // Empty unless --set-company gave a number; only then is SetEmpresa called.
    std::optional<double> setCompany;
    QString report = QStringLiteral("none");
    bool hostApp = false;
    bool wait = false;
    bool libExit = true;
    bool unload = true;
    bool closeWhenPainted = false;
};

// Each line is flushed at once, so it is out before the next call into the module prints anything.
void printLine(const QString &text, FILE *to = stdout)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

// args is the whole argv, so the loop starts at 1 to skip the program. Flags take no value; any
// other option must be in valued and takes the next argument whatever it is, so "--server --wait"
// sets server to "--wait". A repeated option keeps its last value, and the checks after the loop
// do not depend on option order.
bool parseOptions(const QStringList &args, Options &o, QString &error)
{
    const QStringList valued = {QStringLiteral("--module"), QStringLiteral("--config"),
                                QStringLiteral("--server"), QStringLiteral("--user"),
                                QStringLiteral("--password-env"), QStringLiteral("--company"),
                                QStringLiteral("--set-company"), QStringLiteral("--report")};
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--host-app")) {
            o.hostApp = true;
            continue;
        }
        if (a == QLatin1String("--wait")) {
            o.wait = true;
            continue;
        }
        if (a == QLatin1String("--no-libexit")) {
            o.libExit = false;
            continue;
        }
        if (a == QLatin1String("--close-when-painted")) {
            o.closeWhenPainted = true;
            continue;
        }
        if (a == QLatin1String("--no-unload")) {
            o.unload = false;
            continue;
        }
        if (!valued.contains(a)) {
            error = QStringLiteral("unknown option %1").arg(a);
            return false;
        }
        if (i + 1 >= args.size()) {
            error = QStringLiteral("option %1 needs a value").arg(a);
            return false;
        }
        const QString v = args.at(++i);
        if (a == QLatin1String("--module"))
            o.modulePath = v;
        else if (a == QLatin1String("--config"))
            o.configFile = v;
        else if (a == QLatin1String("--server"))
            o.server = v;
        else if (a == QLatin1String("--user"))
            o.user = v;
        else if (a == QLatin1String("--password-env"))
            o.passwordEnv = v;
        else if (a == QLatin1String("--company"))
            o.company = v;
        else if (a == QLatin1String("--report"))
            o.report = v;
        else if (a == QLatin1String("--set-company")) {
            bool ok = false;
            const double code = v.toDouble(&ok);
            if (!ok) {
                error = QStringLiteral("--set-company needs a number, not \"%1\"").arg(v);
                return false;
            }
            o.setCompany = code;
        }
    }
    const QStringList modes = {QStringLiteral("none"), QStringLiteral("modal"), QStringLiteral("modeless")};
    if (!modes.contains(o.report)) {
        error = QStringLiteral("--report takes modal, modeless or none");
        return false;
    }
    // The paint filter is installed only on an application object that exists before the module
    // runs, which only --host-app makes sure of.
    if (o.closeWhenPainted && !o.hostApp) {
        error = QStringLiteral("--close-when-painted needs --host-app");
        return false;
    }
    // Without a file or a server the connection text would name no server at all.
    if (o.configFile.isEmpty() && o.server.isEmpty()) {
        error = QStringLiteral("give a connection: --config FILE or --server NAME");
        return false;
    }
    return true;
}

// Connects a socket to addr, waiting at most timeoutMs; true when a server accepted.
bool answers(int domain, const sockaddr *addr, socklen_t length, int timeoutMs)
{
    // Non-blocking, so connect returns at once with EINPROGRESS and the wait is bounded by poll's
    // timeout; CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A connect that completes at once counts as an answer.
    bool ok = ::connect(fd, addr, length) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        // POLLOUT only says the attempt ended; SO_ERROR tells success (0) from refusal. A poll
        // that times out returns 0, which means no answer.
        ok = ::poll(&p, 1, timeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0
            && error == 0;
    }
    ::close(fd);
    return ok;
}

bool unixSocketAnswers(const QByteArray &path, bool abstract)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const int offset = abstract ? 1 : 0;   // an abstract name starts with a NUL byte
    // Leaves room for the leading NUL of an abstract name or the terminating NUL of a path name; a
    // name too long is treated as no answer.
    if (path.size() + offset >= int(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path + offset, path.constData(), size_t(path.size()));
    // For an abstract name the length counts exactly the NUL and the bytes, since any further byte
    // would be part of the name; a path name adds its terminating NUL. For "/tmp/.X11-unix/X0" (17
    // bytes) as abstract: offsetof(sun_path) + 1 + 17.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return answers(AF_UNIX, reinterpret_cast<const sockaddr *>(&addr), length, 2000);
}

// DISPLAY is "[host]:number[.screen]"; a local server listens on /tmp/.X11-unix/X<number>,
// a remote one (as with ssh forwarding) on TCP port 6000 + number.
bool xServerAnswers(const QString &display)
{
    // The last colon separates the number, so any earlier colons stay in the host part.
    const int colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    QString host = display.left(colon);
    host = host.section(QLatin1Char('/'), -1);   // "unix/:0", "tcp/host:0"
    bool ok = false;
    // For "localhost:10.0" the screen is dropped and the number is 10, so that remote host is
    // tried on TCP port 6010.
    const int number = display.mid(colon + 1).section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (!ok)
        return false;
    if (host.isEmpty() || host == QLatin1String("unix")) {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
        // The abstract socket is tried first, then the file of the same name.
        return unixSocketAnswers(path, true) || unixSocketAnswers(path, false);
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.toLocal8Bit().constData(), QByteArray::number(6000 + number).constData(), &hints,
                      &found) != 0)
        return false;
    bool reached = false;
    // Each address getaddrinfo returns is tried in turn, each with a 2-second timeout, until one
    // answers.
    for (addrinfo *a = found; a && !reached; a = a->ai_next)
        reached = answers(a->ai_family, a->ai_addr, a->ai_addrlen, 2000);
    ::freeaddrinfo(found);
    return reached;
}

bool waylandAnswers(const QString &name)
{
    if (name.isEmpty())
        return false;
    // A relative name such as "wayland-0" is looked up in XDG_RUNTIME_DIR; an absolute one is used
    // as it is.
    const QString path = name.startsWith(QLatin1Char('/'))
        ? name : qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + name;
    return unixSocketAnswers(QFile::encodeName(path), false);
}

// Why no window can be shown to anyone, or empty when a display answers. A modal report
// window on a display nobody sees would wait for ever.
QString displayProblem()
{
    // Only the first platform of a list such as "xcb;wayland", and its name before any ":options",
    // counts.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(QLatin1Char(';'), 0, 0)
                                 .section(QLatin1Char(':'), 0, 0).trimmed();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return QStringLiteral("QT_QPA_PLATFORM=%1 shows no window").arg(platform);
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    // An unset platform lets Qt choose, so either an X server or a Wayland compositor answering is
    // enough.
    const bool x = platform.isEmpty() || platform == QLatin1String("xcb");
    const bool w = platform.isEmpty() || platform.startsWith(QLatin1String("wayland"));
    if (!x && !w)
        return {};   // a platform of its own (eglfs, vnc...): trusted
    if ((x && !display.isEmpty() && xServerAnswers(display)) || (w && waylandAnswers(wayland)))
        return {};
    // The message tells "nothing set" apart from "set but not answering".
    if (display.isEmpty() && wayland.isEmpty())
        return QStringLiteral("there is no display (DISPLAY and WAYLAND_DISPLAY are not set)");
    return QStringLiteral("the display does not answer (DISPLAY=%1, WAYLAND_DISPLAY=%2)").arg(display, wayland);
}

// libr101.so next to this program (the build tree), else in the installed library folder.
QString defaultModulePath()
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QDir dir(QFileInfo(exe).absolutePath());
    const QString beside = dir.filePath(QStringLiteral("libr101.so"));
    if (QFileInfo::exists(beside))
        return beside;
    // cleanPath folds any "." or ".." that the installed folder's relative path adds to the
    // executable's folder.
    return QDir::cleanPath(dir.filePath(QStringLiteral(R101_INSTALLED_MODULE_DIR "/libr101.so")));
}

// The connection text: lines from the options first, then the file's bytes as they stand.
bool connectionText(const Options &o, QByteArray &text, QString &error)
{
    // The password is taken only from the environment variable, so it never appears among the
    // process's arguments.
    const QString password = qEnvironmentVariable(o.passwordEnv.toLocal8Bit().constData());
    // A line break inside a value would start a line of its own in the text.
    for (const QString *value : {&o.server, &o.user, &password, &o.company}) {
        if (value->contains(QLatin1Char('\r')) || value->contains(QLatin1Char('\n'))) {
            error = QStringLiteral("connection values must not contain line breaks");
            return false;
        }
    }
    // Option lines come before the file's lines; kUsage states that the first line of a name
    // counts, which is how options override the file.
    QStringList lines;
    if (!o.server.isEmpty())
        lines << QStringLiteral("SERVER NAME=") + o.server;
    if (!o.user.isEmpty())
        lines << QStringLiteral("USER NAME=") + o.user;
    if (!password.isEmpty())
        lines << QStringLiteral("PASSWORD=") + password;
    if (!o.company.isEmpty())
        lines << QStringLiteral("DEFAULT COMPANY=") + o.company;
    // Lines are joined with CRLF; empty values add no line, so with no such options the text
    // starts empty and only the file's bytes follow.
    text = lines.join(QStringLiteral("\r\n")).toLocal8Bit();
    if (o.configFile.isEmpty())
        return true;
    QFile file(o.configFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(o.configFile, file.errorString());
        return false;
    }
    if (!text.isEmpty())
        text += "\r\n";
    text += file.readAll();
    return true;
}

// The module's handle and its resolved exports; every pointer stays null until loadModule resolves
// it.
struct Module {
    void *handle = nullptr;
    R101_DBSyncXE_Fn dbSync = nullptr;
    R101_SetEmpresa_Fn setEmpresa = nullptr;
    R101_ReportExport_Fn report = nullptr;
    R101_LibExit_Fn libExit = nullptr;
    R101_LastError_Fn lastError = nullptr;
};

template<typename Fn>
bool resolve(void *handle, const char *name, Fn &fn, QString &error)
{
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn)
        error = QStringLiteral("the module has no export %1").arg(QLatin1String(name));
    return fn != nullptr;
}

bool loadModule(const QString &path, Module &m, QString &error)
{
    // RTLD_NOW binds all of the module's symbols at load, so a missing dependency fails here
    // instead of in the middle of a call; RTLD_LOCAL keeps its symbols out of libraries loaded
    // later.
    m.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m.handle) {
        error = QStringLiteral("cannot load the module: %1").arg(QString::fromLocal8Bit(dlerror()));
        return false;
    }
    // Stops at the first missing export, with error naming it and the handle still open for main
    // to close.
    return resolve(m.handle, "DBSyncXE", m.dbSync, error) && resolve(m.handle, "SetEmpresa", m.setEmpresa, error)
        && resolve(m.handle, "Ex_F_RResumoDesclassificacoesRastreabilidade", m.report, error)
        && resolve(m.handle, "LibExit", m.libExit, error)
        && resolve(m.handle, "R101_LastError", m.lastError, error);
}

// Prints the export's outcome; true when it succeeded.
bool report(const Module &m, const char *call)
{
    // Success is judged only by R101_LastError: a null or empty message means ok, whatever the
    // export itself did.
    const char *error = m.lastError();
    if (error && *error) {
        printLine(QStringLiteral("%1: error: %2").arg(QLatin1String(call), QString::fromUtf8(error)), stderr);
        return false;
    }
    printLine(QStringLiteral("%1: ok").arg(QLatin1String(call)));
    return true;
}

bool runSequence(const Module &m, const Options &o, const QByteArray &text)
{
    // The text is passed as a NUL-terminated buffer owned by text, which outlives the call.
    m.dbSync(0, 0, text.constData());
    if (!report(m, "DBSyncXE"))
        return false;
    if (o.setCompany) {
        m.setEmpresa(*o.setCompany);
        if (!report(m, "SetEmpresa"))
            return false;
    }
    if (o.report != QLatin1String("none")) {
        const bool modal = o.report == QLatin1String("modal");
        m.report(0, modal ? 1 : 0);
        if (!report(m, "Ex_F_RResumoDesclassificacoesRastreabilidade"))
            return false;
        // The event loop runs only for a modeless window with --wait and an existing application
        // object; exec returns when that application quits.
        if (!modal && o.wait && QCoreApplication::instance())
            QCoreApplication::exec();
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Help is looked for anywhere in argv before parsing, so it wins even over a bad option.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        return Ok;
    }
    Options options;
    QString error;
    QByteArray text;
    // Both failures are usage errors, an unreadable --config file included, and both print the
    // usage after the reason.
    if (!parseOptions(args, options, error) || !connectionText(options, text, error)) {
        printLine(QStringLiteral("r101host: %1").arg(error), stderr);
        std::fputs(kUsage, stderr);
        return Usage;
    }

    // Checked before any QApplication is made, so the offscreen setting below is already in the
    // environment when one is created.
    const QString noDisplay = displayProblem();
    if (!noDisplay.isEmpty()) {
        if (options.report != QLatin1String("none")) {
            printLine(QStringLiteral("r101host: cannot open the report window: %1").arg(noDisplay), stderr);
            return ExportFailed;
        }
        // Connecting, switching company and LibExit need no display; a stale one would abort.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    // Made only with --host-app, and destroyed when main returns, after the module has been
    // unloaded.
    std::optional<QApplication> hostApp;
    if (options.hostApp)
        hostApp.emplace(argc, argv);

    Module module;
    const QString path = options.modulePath.isEmpty() ? defaultModulePath() : options.modulePath;
    if (!loadModule(path, module, error)) {
        printLine(QStringLiteral("r101host: %1").arg(error), stderr);
        // loadModule can fail after dlopen succeeded, on a missing export; the open handle is
        // closed before returning.
        if (module.handle)
            dlclose(module.handle);
        return LoadFailed;
    }

    FirstPaintCloser closer;
    // parseOptions refuses --close-when-painted without --host-app, so the instance here is the
    // host's own.
    if (options.closeWhenPainted && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(&closer);
    const bool sequenceOk = runSequence(module, options, text);
    bool exitOk = true;
    // LibExit is called even when the sequence failed; its outcome is reported and judged
    // separately.
    if (options.libExit) {
        module.libExit();
        exitOk = report(module, "LibExit");
    }
    // With --no-unload the process ends with the module still loaded, the status decided as below.
    if (!options.unload)
        return sequenceOk && exitOk ? Ok : ExportFailed;
    // A failed dlclose returns LoadFailed and takes precedence over an export failure.
    if (dlclose(module.handle) != 0) {
        printLine(QStringLiteral("r101host: cannot unload the module: %1").arg(QString::fromLocal8Bit(dlerror())), stderr);
        return LoadFailed;
    }
    printLine(QStringLiteral("unloaded"));
    return sequenceOk && exitOk ? Ok : ExportFailed;
}
