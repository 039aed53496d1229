#pragma once

#include "cli.h"

#include "embedded/demodata.h"
#include "reports/r101/r101headlessrun.h"
#include "reports/r101/r101trend.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QCommandLineParser;

// Subcommands of the r101 tool, each described and run from its own file cmd_*.cpp. What
// draws (pages, charts, the demo companies' logos: Qt Gui) is handed in by the drawing
// library (gui_*.cpp); a command given none marks the command lines that need it to run there
// (Command::inLibrary).

// The demo database written whole: embedded::createDemoDatabase.
using DemoGenerator = std::function<embedded::DemoSummary(const QString &path, const QString &rolePassword,
                                                          const embedded::DemoOptions &options)>;
cli::Command demoDbCommand(const DemoGenerator &generate = {});
cli::Command summaryCommand();
cli::Command linesCommand();
// What r101 pdf runs once its command line is read: the whole command, which prints.
using PdfBody = std::function<int(const cli::CommandSpec &spec, const QCommandLineParser &parser)>;
cli::Command pdfCommand(const PdfBody &body = {});
cli::Command matrixCommand();
cli::Command checkCommand();
// The trend of the opened report as a PDF page, in the number locale named (HeadlessOptions).
using TrendPdf = std::function<QByteArray(r101::HeadlessRun &report, const r101::TrendFigures &figures,
                                          const QString &locale)>;
cli::Command trendCommand(const TrendPdf &pdf = {});
