#pragma once

#include "reports/r101/ondemand/r101ondemandapi.h"

namespace r101 {

// The functions of the on-demand library (ondemand/r101ondemandapi.h), which is loaded on the
// first call from the folder of the module that holds this code (libr101.so, the r101 tool's
// drawing library, a program built with the module's code) and never from anywhere else; it
// stays loaded to the end of the process. Throws std::runtime_error naming the file when it
// cannot be loaded or is of another build; a later call tries again.
const ondemand::Api &onDemand();

} // namespace r101
