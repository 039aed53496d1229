#include "cellsoption.h"

#include "cli.h"
#include "embedded/embeddedengine.h"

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

std::unique_ptr<r101::HeadlessReport> openMatrixReport(const cli::CommandSpec &spec, const QCommandLineParser &parser)
{
    const r101::CellMode cells = cellsFromOption(parser);
    embedded::install();
    auto report = std::make_unique<r101::HeadlessReport>(cli::headlessOptions(spec, parser));
    cli::printNotes(spec.name, *report);
    report->run().cellMode = cells;
    return report;
}
