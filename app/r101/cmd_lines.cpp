// r101 lines: the production lines a user may choose, as the report window lists them.

#include "commands.h"

#include "cli.h"
#include "embedded/embeddedengine.h"

#include <QCommandLineParser>

#include <cstdio>

int cmdLines(const QStringList &args)
{
    embedded::install();
    const cli::CommandSpec spec{ QStringLiteral("lines"), QStringLiteral("--db SERVER [--user U] [--company N]"),
                                 QStringLiteral("Lists the production lines the user may choose, in the report "
                                                "window's order (the first is the default line), one per "
                                                "line: key, company and description separated by tabs."),
                                 { cli::Common::Db, cli::Common::User, cli::Common::Company },
                                 {} };
    return cli::runCommand(spec, args, [&](const QCommandLineParser &p) {
        r101::HeadlessReport report(cli::headlessOptions(spec, p));
        QByteArray text;
        for (const r101::LineChoice &l : report.lines()) {
            text += QStringLiteral("%1\t%2\t%3\n").arg(l.id).arg(l.company).arg(l.description).toUtf8();
        }
        cli::writeOutput(QStringLiteral("-"), text);
        return int(cli::Ok);
    });
}
