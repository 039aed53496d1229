#pragma once

#include <exception>
#include <string>

namespace module {

// Text of the last export's failure (UTF-8), empty after a call that succeeded. A thread other
// than the one that loaded the module has its own (it only ever holds the wrong-thread error).
const char *lastErrorText();
void clearLastError();
void setLastError(const std::string &text);

// Hands a failure to the host in the platform's way: on Windows a structured exception with
// R101_EXCEPTION_CODE; elsewhere nothing more than the last error's text.
void raiseToHost();

// Records the thread that loads the module (the one its start-up runs on).
void recordModuleThread();
// True on the thread that loaded the module and, once an application object exists, on that
// object's thread too: windows, timers and the connections belong to it.
bool onModuleThread();

// Runs an export's body so that no C++ exception crosses the C boundary: a failure is kept as
// the last error and handed to the host. Called from another thread, the export fails before
// anything of the module is touched.
template<typename Body>
void runExport(const char *name, Body &&body) noexcept
{
    clearLastError();
    if (!onModuleThread()) {
        setLastError(std::string(name) + " must be called from the thread that loaded the module");
        raiseToHost();
        return;
    }
    bool failed = true;
    try {
        body();
        failed = false;
        clearLastError();   // a nested export's failure (a host's timer in a modal loop) is not ours
    } catch (const std::exception &e) {
        setLastError(e.what());
    } catch (...) {
        setLastError("Unknown failure inside the module");
    }
    if (failed)
        raiseToHost();
}

} // namespace module
