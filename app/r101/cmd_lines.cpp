// r101 lines: the production lines a user may choose, as the report window lists them.

#include "commands.h"

#include "cli.h"
#include "embedded/embeddedengine.h"

#include <QCommandLineParser>

cli::Command linesCommand()
{
    cli::CommandSpec spec{ QStringLiteral("lines"), QStringLiteral("--db SERVER [--user U] [--company N]"),
                           QStringLiteral("the lines a user may choose"),
                           QStringLiteral("Lists the production lines the user may choose, in the report "
                                          "window's order (the session company's lines first; the first is "
                                          "the default line), one per line: key, company and description "
                                          "separated by tabs."),
                           false,
                           { cli::Common::Db, cli::Common::User, cli::Common::Company },
                           {} };
    return { spec, [spec](const QCommandLineParser &p) {
                // Called before HeadlessRun is built from the common options, as the trend command
                // does too.
                embedded::install();
                r101::HeadlessRun report(cli::headlessOptions(spec, p));
                QByteArray text;
                // One UTF-8 row per line choice, fields separated by tabs; an empty list writes
                // nothing and still returns Ok.
                for (const r101::LineChoice &l : report.lines())
                    text += QStringLiteral("%1\t%2\t%3\n").arg(l.id).arg(l.company).arg(l.description).toUtf8();
                // "-" sends the text to standard output.
                cli::writeOutput(QStringLiteral("-"), text);
                return int(cli::Ok);
            } };
}
