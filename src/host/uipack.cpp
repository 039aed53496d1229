/*
 * Two flags record the UI layer's state; finalising releases the module's application object once
 * per initialisation.
 */
#include "host/uipack.h"

#include "host/moduleapplication.h"

namespace module {
namespace {

bool g_initialized = false;
bool g_finalized = false;

} // namespace

void uiPackInitialize()
{
    g_initialized = true;
    g_finalized = false;
}

void uiPackFinalize()
{
    // Before initialisation, or a second time, nothing happens.
    if (!g_initialized || g_finalized)
        return;
    g_finalized = true;
    releaseModuleApplication();
}

bool uiPackInitialized()
{
    return g_initialized;
}

bool uiPackFinalized()
{
    return g_finalized;
}

} // namespace module
