// The password of an Oracle user, never on the command line.

#include "cli.h"

#include <cstdio>
#include <string>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <qt_windows.h>
#endif

namespace cli {

namespace {

// Reads a line from the terminal without echo.
QString readPassword(const QString &prompt)
{
    // The prompt goes to standard error, so standard output stays free for the command's own data.
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    std::fflush(stderr);
#ifdef Q_OS_UNIX
    // quiet records whether the terminal settings could be read; only then is echo turned off, and
    // only then restored below.
    termios saved{};
    const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios noEcho = saved;
        // Only ECHO is cleared; canonical mode stays on, so input still arrives a whole line at a
        // time.
        noEcho.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &noEcho);
    }
#elif defined(Q_OS_WIN)
    // The console's echo, off the same way.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    const bool tty = GetConsoleMode(input, &saved) != 0;
    if (tty)
        SetConsoleMode(input, saved & ~DWORD(ENABLE_ECHO_INPUT));
#endif
    std::string line;
    // Reads up to a newline or end of input; the newline is not kept, and end of input at once
    // gives an empty password.
    for (int ch = std::getchar(); ch != EOF && ch != '\n'; ch = std::getchar())
        line.push_back(char(ch));
#ifdef Q_OS_UNIX
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The newline the user typed was not echoed, so one is printed to end the prompt line.
        std::fputc('\n', stderr);
    }
#elif defined(Q_OS_WIN)
    if (tty) {
        SetConsoleMode(input, saved);
        std::fputc('\n', stderr);
    }
#endif
    return QString::fromLocal8Bit(line.c_str());
}

} // namespace

QString oraclePassword(const QString &user, bool required)
{
    // R101_PASSWORD takes precedence over any prompt.
    QString password = qEnvironmentVariable("R101_PASSWORD");
    if (password.isEmpty() && required && !isTerminal(stdin)) {
        // A scheduled job: nobody would answer a prompt.
        throw Failure(QStringLiteral("no password for Oracle user %1: set R101_PASSWORD (standard input is "
                                     "not a terminal, so none is asked)").arg(user));
    }
    // With a terminal the user is asked; without one and not required, the empty password is
    // returned as is.
    if (password.isEmpty() && isTerminal(stdin))
        password = readPassword(QStringLiteral("Password for %1: ").arg(user));
    // An empty answer at the prompt also fails here when a password is required.
    if (password.isEmpty() && required)
        throw Failure(QStringLiteral("no password for Oracle user %1: set R101_PASSWORD or type it when asked").arg(user));
    return password;
}

} // namespace cli
