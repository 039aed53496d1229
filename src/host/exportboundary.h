#pragma once

#include <exception>
#include <string>

namespace module {

// Text of the last export's failure (UTF-8), empty after a call that succeeded.
const char *lastErrorText();
void clearLastError();
void setLastError(const std::string &text);

// Hands a failure to the host in the platform's way: on Windows a structured exception with
// R101_EXCEPTION_CODE; elsewhere nothing more than the last error's text.
void raiseToHost();

// Runs an export's body so that no C++ exception crosses the C boundary: a failure is kept as
// the last error and handed to the host.
template<typename Body>
void runExport(Body &&body) noexcept
{
    clearLastError();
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
