#pragma once

class QCommandLineOption;
class QCommandLineParser;

#include "reports/r101/r101run.h"

// --cells set|per-cell of the commands that compute the matrix: one statement for the
// whole day (default) or the reference path with one statement per lot and column.
QCommandLineOption cellsOption();
// The mode the parsed option names; a usage error for an unknown one.
r101::CellMode cellsFromOption(const QCommandLineParser &parser);
