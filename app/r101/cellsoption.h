#pragma once

class QCommandLineOption;
class QCommandLineParser;

#include "cli.h"
#include "reports/r101/r101run.h"

#include <memory>

// --cells set|per-cell of the commands that compute the matrix: one statement for the
// whole day (default) or the reference path with one statement per lot and column.
QCommandLineOption cellsOption();
// The mode the parsed option names; a usage error for an unknown one.
r101::CellMode cellsFromOption(const QCommandLineParser &parser);

// The report of a command that computes the matrix: --cells read first (a usage error needs
// no database), the report opened, what it chose for the user printed, its cell mode set.
std::unique_ptr<r101::HeadlessReport> openMatrixReport(const cli::CommandSpec &spec, const QCommandLineParser &parser);
