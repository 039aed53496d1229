#include "cellsoption.h"

#include "cli.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

QCommandLineOption cellsOption()
{
    return { QStringLiteral("cells"),
             QStringLiteral("How the matrix cells are computed: set (one statement for the day, "
                            "default) or per-cell (one statement per lot and column, the reference)."),
             QStringLiteral("MODE"), QStringLiteral("set") };
}

r101::CellMode cellsFromOption(const QCommandLineParser &parser)
{
    const QString name = parser.value(QStringLiteral("cells"));
    const std::optional<r101::CellMode> mode = r101::cellModeFromName(name);
    if (!mode)
        throw cli::UsageError(QStringLiteral("--cells is set or per-cell, not '%1'").arg(name));
    return *mode;
}
