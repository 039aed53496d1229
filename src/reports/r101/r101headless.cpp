/*
 * Makes the base run build an R101Run instead of the plain run data, then gives it the logo and
 * number locale when a day was asked for; pdf computes every cell before printing.
 */
#include "reports/r101/r101headless.h"

#include "reports/r101/r101housestyle.h"

#include "session/companylogo.h"

namespace r101 {

HeadlessReport::HeadlessReport(const HeadlessOptions &options)
    : HeadlessRun(options, [](db::Connection &c) { return std::make_unique<R101Run>(c); })
{
    if (options.date.isEmpty())
        return;   // the line list only
    db::Connection &c = connection();
    // The logo getter holds the connection by reference; the connection belongs to this object, so
    // the getter is valid only while this object lives.
    run().logo = [&c] { return LogotipoEmpresa(c); };
    run().ppRelatorio().setLocale(reportLocale(options.locale));
}

QByteArray HeadlessReport::pdf()
{
    compute();
    return reportPdf(run().ppRelatorio());
}

} // namespace r101
