// r101 check: a read-only health check of a database for the module, one line per item.

#include "commands.h"

#include "embeddedengine.h"
#include "reports/r101/r101check.h"
#include "reports/r101/r101headless.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

int cmdCheck(const QStringList &args)
{
    embedded::install();
    return r101::runHeadlessCommand(
        QStringLiteral("check"),
        QStringLiteral("Checks a database for the module: connection, session set-up (role, NLS, "
                       "company), server objects, tables and views, and every statement run once "
                       "with harmless parameters. Reads only. Without --company the session company is "
                       "0, as in the module without a default company. Exit status 0 when everything "
                       "passed."),
        args, [](QCommandLineParser &) {},
        [](QCommandLineParser &p) {
            const r101::HeadlessOptions o = r101::connectionOptions(p);
            const QList<r101::CheckItem> items = r101::runHealthCheck(
                { o.server, o.user, o.password, o.company }, [](const r101::CheckItem &item) {
                    std::fprintf(stdout, "%s\n", qPrintable(r101::checkLine(item)));
                    std::fflush(stdout);
                });
            const auto failed = std::count_if(items.cbegin(), items.cend(),
                                              [](const r101::CheckItem &i) { return !i.passed; });
            if (failed > 0)
                throw std::runtime_error(QStringLiteral("%1 of %2 checks failed")
                                             .arg(failed).arg(items.size()).toStdString());
            std::fprintf(stdout, "all %d checks passed\n", int(items.size()));
        },
        r101::OptionSet::Connection);
}
