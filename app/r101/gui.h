#pragma once

// The drawing library of the r101 tool (r101_gui_main in gui.cpp): the parts of its commands
// that draw, on Qt Gui, Widgets and Charts.

#include "cli.h"

#include "reports/r101/r101headlessrun.h"
#include "reports/r101/r101trend.h"

#include <QByteArray>
#include <QString>

class QCommandLineParser;

// r101 pdf once its command line is read (gui_pdf.cpp).
int printPdf(const cli::CommandSpec &spec, const QCommandLineParser &parser);
// The page of r101 trend --format pdf (gui_trend.cpp).
QByteArray trendPdf(r101::HeadlessRun &report, const r101::TrendFigures &figures, const QString &locale);
