#pragma once

class QCommandLineOption;
class QCommandLineParser;

#include "cli.h"
#include "embedded/embeddedengine.h"
#include "reports/r101/r101headlessrun.h"

#include <memory>

// --cells set|per-cell of the commands that compute the matrix: one statement for the
// whole day (default) or the reference path with one statement per lot and column.
QCommandLineOption cellsOption();
// The mode the parsed option names; a usage error for an unknown one.
r101::CellMode cellsFromOption(const QCommandLineParser &parser);

// The report of a command that computes the matrix: --cells read first (a usage error needs
// no database), the report opened, what it chose for the user printed, its cell mode set.
// Report is r101::HeadlessRun, or r101::HeadlessReport where the pages are printed.
template<class Report = r101::HeadlessRun>
std::unique_ptr<Report> openMatrixReport(const cli::CommandSpec &spec, const QCommandLineParser &parser)
{
    const r101::CellMode cells = cellsFromOption(parser);
    embedded::install();
    auto report = std::make_unique<Report>(cli::headlessOptions(spec, parser));
    cli::printNotes(spec.name, *report);
    report->run().cellMode = cells;
    return report;
}
