#pragma once

namespace module {

// Called by LibExit before anything else is released: report windows still open must not
// outlive the data module they read from.
void releaseReportWindows();

} // namespace module
