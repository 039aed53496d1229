/*
 * Declares the --cells option with a default of "set" and maps its parsed value to an
 * r101::CellMode, rejecting unknown names as usage errors.
 */
#include "cellsoption.h"

#include "cli.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

QCommandLineOption cellsOption()
{
    return { QStringLiteral("cells"),
             QStringLiteral("How the day is read: set (the header rows with the legend, and the "
                            "cells, each from one statement; default) or per-cell (the window's "
                            "statements, one per lot and column for the cells: the reference)."),
             QStringLiteral("MODE"), QStringLiteral("set") };
}

r101::CellMode cellsFromOption(const QCommandLineParser &parser)
{
    const QString name = parser.value(QStringLiteral("cells"));
    const std::optional<r101::CellMode> mode = r101::cellModeFromName(name);
    // Because the option has a default, an absent --cells reads as "set"; only a given unknown
    // name, such as "all", fails here.
    if (!mode)
        throw cli::UsageError(QStringLiteral("--cells is set or per-cell, not '%1'").arg(name));
    return *mode;
}
