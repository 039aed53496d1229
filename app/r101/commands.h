#pragma once

#include "cli.h"

// Subcommands of the r101 tool, each described and run from its own file cmd_*.cpp.
cli::Command demoDbCommand();
cli::Command summaryCommand();
cli::Command linesCommand();
cli::Command pdfCommand();
cli::Command matrixCommand();
cli::Command checkCommand();
cli::Command trendCommand();
