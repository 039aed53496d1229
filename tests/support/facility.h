#pragma once

// A test that needs something from outside the project (a program, a driver, an npm package)
// skips when it is missing and says what is missing. With R101_REQUIRE_FACILITIES=1 in the
// environment (CI sets it) the same case fails instead: a run cannot pass by skipping.
// Skips that are no missing facility (a case that does not apply to the driver under test,
// an opt-in variable left unset) stay plain QSKIPs.

#include <QString>
#include <QtTest>

namespace r101test {

inline bool facilitiesRequired()
{
    return qEnvironmentVariableIntValue("R101_REQUIRE_FACILITIES") != 0;
}

inline QString requiredFacilityMessage(const char *what)
{
    return QStringLiteral("R101_REQUIRE_FACILITIES is set and this is missing: ") + QString::fromUtf8(what);
}

} // namespace r101test

#define R101_SKIP_MISSING(what)                                                        \
    do {                                                                               \
        if (r101test::facilitiesRequired())                                            \
            QFAIL(qPrintable(r101test::requiredFacilityMessage(what)));                \
        QSKIP(what);                                                                   \
    } while (false)
