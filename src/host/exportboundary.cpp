#include "exportboundary.h"

#include "r101exports.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace module {
namespace {

std::string &lastError()
{
    static std::string text;
    return text;
}

} // namespace

const char *lastErrorText()
{
    return lastError().c_str();
}

void clearLastError()
{
    lastError().clear();
}

void setLastError(const std::string &text)
{
    lastError() = text.empty() ? std::string("Unknown failure inside the module") : text;
}

void raiseToHost()
{
#ifdef _WIN32
    const ULONG_PTR arguments[1] = {reinterpret_cast<ULONG_PTR>(lastErrorText())};
    RaiseException(R101_EXCEPTION_CODE, 0, 1, arguments);
#endif
}

} // namespace module
