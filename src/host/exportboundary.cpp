#include "host/exportboundary.h"

#include "host/r101exports.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace module {
namespace {

// Written once at load, before any host thread can reach an export. Function-local: the
// start-up runs during the module's static initialisation, maybe before this file's.
std::thread::id &moduleThread()
{
    static std::thread::id id;
    return id;
}

// Another thread than the one that loaded the module (unknown before the start-up ran).
bool foreignThread()
{
    const std::thread::id loader = moduleThread();
    return loader != std::thread::id() && loader != std::this_thread::get_id();
}

// The last error of the thread that loaded the module.
std::string &lastError()
{
    static std::string text;
    return text;
}

// The last error of any other thread: only the wrong-thread failure ever lands there. Plain
// characters: a thread_local with a destructor would make the C runtime refuse to unmap the
// module at dlclose.
thread_local char t_foreignError[256];

} // namespace

const char *lastErrorText()
{
    return foreignThread() ? t_foreignError : lastError().c_str();
}

void clearLastError()
{
    if (foreignThread())
        t_foreignError[0] = '\0';
    else
        lastError().clear();
}

void setLastError(const std::string &text)
{
    const std::string &why = text.empty() ? std::string("Unknown failure inside the module") : text;
    if (foreignThread())
        std::snprintf(t_foreignError, sizeof t_foreignError, "%s", why.c_str());
    else
        lastError() = why;
}

void recordModuleThread()
{
    moduleThread() = std::this_thread::get_id();
}

bool onModuleThread()
{
    if (foreignThread())
        return false;
    // Only reads the application object's thread affinity: nothing of it is touched.
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || app->thread() == QThread::currentThread();
}

void raiseToHost()
{
#ifdef _WIN32
    const ULONG_PTR arguments[1] = {reinterpret_cast<ULONG_PTR>(lastErrorText())};
    RaiseException(R101_EXCEPTION_CODE, 0, 1, arguments);
#endif
}

} // namespace module
