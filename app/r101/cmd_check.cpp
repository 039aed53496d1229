// r101 check: a read-only health check of a database for the module, one line per item.

#include "commands.h"

#include "cli.h"
#include "embedded/embeddedengine.h"
#include "reports/r101/r101check.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>

// The command accepts only --db, --user and --company. The engine is installed before the options
// are read, as openMatrixReport also does. Items are printed one per line as the callback receives
// them. Failures are counted only once the whole run is over, so every item is printed before the
// verdict.
cli::Command checkCommand()
{
    cli::CommandSpec spec{ QStringLiteral("check"), QStringLiteral("--db SERVER [--user U] [--company N]"),
                           QStringLiteral("read-only health check of a database"),
                           QStringLiteral("Checks a database for the module as the user and company would use "
                                          "it: connection, session set-up (role, NLS, company), the session "
                                          "company, server objects, tables and views, and every statement run "
                                          "once with harmless parameters. Every condition that makes a report "
                                          "run fail is a FAIL line, with the run's own message. Reads only. "
                                          "Exit status 0 when everything passed."),
                           false,
                           { cli::Common::Db, cli::Common::User, cli::Common::Company },
                           {} };
    // The spec is captured by value because the body runs after checkCommand has returned.
    return { spec, [spec](const QCommandLineParser &p) {
                embedded::install();
                const r101::HeadlessOptions o = cli::headlessOptions(spec, p);
                const QList<r101::CheckItem> items = r101::runHealthCheck(
                    { o.server, o.user, o.password, o.company }, [](const r101::CheckItem &item) {
                        std::fprintf(stdout, "%s\n", qPrintable(r101::checkLine(item)));
                        // Flushing after each item makes lines appear as checks finish, even when
                        // stdout is a pipe.
                        std::fflush(stdout);
                    });
                const auto failed = std::count_if(items.cbegin(), items.cend(),
                                                  [](const r101::CheckItem &i) { return !i.passed; });
                if (failed > 0)
                    throw cli::Failure(QStringLiteral("%1 of %2 checks failed").arg(failed).arg(items.size()));
                std::fprintf(stdout, "all %d checks passed\n", int(items.size()));
                return int(cli::Ok);
            } };
}
