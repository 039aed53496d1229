#include "moduledialogs.h"

namespace module {

// The lookup dialogs join the load and exit sequences here: creation after the global data
// module, release before it.
void createLookupDialogs()
{
}

void releaseLookupDialogs()
{
}

} // namespace module
