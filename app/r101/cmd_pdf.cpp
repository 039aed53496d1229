// r101 pdf: report R101 for a line and a day into a PDF file, the very run and layout the
// report window prints. What it runs is the drawing library's (gui_pdf.cpp).

#include "cellsoption.h"
#include "commands.h"

#include "cli.h"

#include <QCommandLineParser>

cli::Command pdfCommand(const PdfBody &body)
{
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("PDF file to write (required; - for standard output)."),
                                    QStringLiteral("FILE"));
    cli::CommandSpec spec{ QStringLiteral("pdf"),
                           QStringLiteral("--db SERVER [--line ID] --date DAY [--cells set|per-cell] -o FILE "
                                          "[options]"),
                           QStringLiteral("report R101 as PDF"),
                           QStringLiteral("Writes report R101 of a line and a day as PDF."),
                           true,
                           { cli::Common::Db, cli::Common::User, cli::Common::Company, cli::Common::Line,
                             cli::Common::Date, cli::Common::Locale, cli::Common::FailOnEmpty },
                           { output, cellsOption() } };
    cli::Command command{ spec, {} };
    if (body)
        command.body = [spec, body](const QCommandLineParser &p) { return body(spec, p); };
    else
        command.inLibrary = [](const QCommandLineParser &) { return true; };
    return command;
}
