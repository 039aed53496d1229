#include "host/moduledialogs.h"

#include "lookup/lookupdialogs.h"
#include "session/globallibrary.h"

namespace module {

// The lookup dialogs join the load and exit sequences here: creation after the global data
// module (their statements run on its main connection), release before it.
void createLookupDialogs()
{
    if (Global_Library && Global_Library->DBXConnection)
        lookup::createLookupDialogs(*Global_Library->DBXConnection);
}

void releaseLookupDialogs()
{
    lookup::releaseLookupDialogs();
}

} // namespace module
