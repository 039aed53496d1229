#pragma once

#include <exception>

// The silent abort: stops the current operation and unwinds to the event that started it,
// where the default handler drops it without showing anything.
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort()
{
    throw EAbort();
}
