// Times the trend of report R101 over a long range on the busiest line (most lots) of a large
// embedded database, bucketed by month and by day, beside:
//   floor      one statement reading every slaughter record and history row of the line's
//              lots over the range into the client (what a computation outside the database
//              must read),
//   engine floor  the same rows read inside the engine and only counted: from the covering
//              indexes, no row handed to the client (what a computation in the database reads
//              at least when it visits every animal and looks for its events),
//   Q_Tendencia... each trend statement alone, read to the end,
//   R101 daily R101's set data phase run once for every slaughter day of the range (what a
//              person adding up the daily reports gets, in statements).
// Measured is the process's CPU time, best of the runs after one warm-up run (the embedded
// engine runs in this process); the statements of one run and a modelled time on a network
// link are printed beside it.
//
// usage: bench_trend [DATABASE] [--runs N] [--daily] [--plan]
//        DATABASE defaults to $R101_BENCH_DB; make one with "r101 demo-db PATH --scale year".
//        --daily also times R101 day by day (slow: one run per slaughter day).
//        --plan prints, for the floor and each trend statement, the embedded engine's plan
//        and its own counts of one run (virtual-machine steps, rows stepped in full scans,
//        sorts, automatic indexes): figures that do not depend on the machine's load.

#include "benchtiming.h"
#include "embedded/embeddedengine.h"
#include "reports/r101/r101run.h"
#include "reports/r101/r101trend.h"
#include "reports/r101/r101trendstatements.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include <cstdio>
#include <list>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

using benchtiming::measure;
using benchtiming::Row;


// The line with the most lots, and its first and last slaughter day.
const char kBusiestLineSql[] =
    "SELECT OC.ID_LINHA_PRODUCAO, COUNT(*) LOTES, MIN(L.DATA) DE, MAX(L.DATA) ATE"
    "  FROM VORTA_PEC.LOTE_ABATE L"
    "  JOIN VORTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
    " GROUP BY OC.ID_LINHA_PRODUCAO ORDER BY LOTES DESC, OC.ID_LINHA_PRODUCAO LIMIT 1";

// Runs text with the range's parameters and reads its result into the client.
void openForRange(db::Connection &c, const QString &text, double line, const QDate &from, const QDate &to)
{
    db::Query q(c);
    q.setSql(text);
    q.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), line);
    q.bindDate(QStringLiteral("DATA_INICIAL"), from);
    q.bindDate(QStringLiteral("DATA_FINAL"), to);
    q.open();
}

sqlite3 *handleOf(db::Connection &c)
{
    const QVariant h = c.database().driver()->handle();
    return *static_cast<sqlite3 *const *>(h.constData());
}

// A statement of the embedded engine prepared on the connection's handle with the range's
// parameters bound; finalized on destruction.
struct Prepared {
    sqlite3_stmt *stmt = nullptr;
    Prepared(sqlite3 *db, const QString &text, double line, const QDate &from, const QDate &to)
    {
        const QByteArray utf8 = text.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        const auto day = [](const QDate &d) {
            return d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + " 00:00:00";
        };
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
            const QByteArray name = QByteArray(sqlite3_bind_parameter_name(stmt, i)).toUpper();
            if (name == ":ID_LINHA_PRODUCAO")
                sqlite3_bind_double(stmt, i, line);
            else if (name == ":DATA_INICIAL")
                sqlite3_bind_text(stmt, i, day(from).constData(), -1, SQLITE_TRANSIENT);
            else if (name == ":DATA_FINAL")
                sqlite3_bind_text(stmt, i, day(to).constData(), -1, SQLITE_TRANSIENT);
        }
    }
    ~Prepared() { sqlite3_finalize(stmt); }
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;
};

// The plan of a statement and the engine's counts of one run of it.
void printPlan(db::Connection &c, const char *name, const QString &text, double line, const QDate &from,
               const QDate &to)
{
    sqlite3 *db = handleOf(c);
    std::printf("\n== %s\n", name);
    {
        Prepared plan(db, QStringLiteral("EXPLAIN QUERY PLAN ") + text, line, from, to);
        std::map<int, int> depth;
        while (sqlite3_step(plan.stmt) == SQLITE_ROW) {
            const int id = sqlite3_column_int(plan.stmt, 0);
            const int parent = sqlite3_column_int(plan.stmt, 1);
            depth[id] = depth.count(parent) ? depth[parent] + 1 : 0;
            std::printf("%*s%s\n", 2 * depth[id], "",
                        reinterpret_cast<const char *>(sqlite3_column_text(plan.stmt, 3)));
        }
    }
    Prepared run(db, text, line, from, to);
    long long rows = 0;
    const double cpu = benchtiming::cpuMs();
    while (sqlite3_step(run.stmt) == SQLITE_ROW)
        ++rows;
    const double ms = benchtiming::cpuMs() - cpu;
    std::printf("-- %lld rows, %.1f CPU ms; VM steps %d, full-scan steps %d, sorts %d, "
                "automatic indexes %d\n",
                rows, ms, sqlite3_stmt_status(run.stmt, SQLITE_STMTSTATUS_VM_STEP, 0),
                sqlite3_stmt_status(run.stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0),
                sqlite3_stmt_status(run.stmt, SQLITE_STMTSTATUS_SORT, 0),
                sqlite3_stmt_status(run.stmt, SQLITE_STMTSTATUS_AUTOINDEX, 0));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int runs = benchtiming::takeRuns(args);
    const bool daily = args.removeAll(QStringLiteral("--daily")) > 0;
    const bool plan = args.removeAll(QStringLiteral("--plan")) > 0;
    const QString path = args.value(0, qEnvironmentVariable("R101_BENCH_DB"));
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: bench_trend DATABASE [--runs N] [--daily]  (or set R101_BENCH_DB)\n");
        return 2;
    }

    try {
        embedded::install();
        db::Connection c(QStringLiteral("bench_trend"));
        c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
        c.setParam(QStringLiteral("User_Name"), QStringLiteral("DEMO"));
        c.open();
        db::Query busiest(c);
        busiest.setSql(QString::fromLatin1(kBusiestLineSql));
        busiest.open();
        if (busiest.isEmpty())
            throw std::runtime_error("the database has no lots");
        const double line = busiest.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
        const QDate from = busiest.fieldByName(QStringLiteral("DE")).asDateTime().date();
        const QDate to = busiest.fieldByName(QStringLiteral("ATE")).asDateTime().date();

        const QString floorSql = benchtiming::floorSql("L.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL");
        const QString engineFloorSql = QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(floorSql);
        if (plan) {
            printPlan(c, "floor", floorSql, line, from, to);
            printPlan(c, "engine floor", engineFloorSql, line, from, to);
            for (const db::Statement &s : r101::trendStatements())
                printPlan(c, s.name.toUtf8().constData(), s.embedded.join(u'\n'), line, from, to);
            return 0;
        }

        r101::TrendFigures figures;
        std::list<QByteArray> statementNames;
        std::vector<Row> rows{
            { "floor", [&] { openForRange(c, floorSql, line, from, to); } },
            { "engine floor", [&] { openForRange(c, engineFloorSql, line, from, to); } },
            { "trend by month",
              [&] { figures = r101::computeTrend(c, line, from, to, r101::TrendScale::Month); } },
            { "trend by day", [&] { r101::computeTrend(c, line, from, to, r101::TrendScale::Day); } },
        };
        for (const r101::TrendStatement id :
             { r101::TrendStatement::Lotes, r101::TrendStatement::Dias }) {
            const db::Statement &statement = r101::trendStatement(id);
            const char *name = statementNames.emplace_back(statement.name.toUtf8()).constData();
            rows.push_back({ name, [&c, &statement, line, from, to] {
                                openForRange(c, statement.embedded.join(u'\n'), line, from, to);
                            } });
        }
        measure(rows, runs);

        int slaughterDays = 0;
        for (const r101::TrendBucket &b : figures.buckets)
            slaughterDays += b.slaughterDays;
        std::printf("database %s, best of %d runs\n", qPrintable(path), runs);
        std::printf("line %s, %s to %s: %d lots on %d slaughter days, %d months, %d columns\n",
                    qPrintable(QString::number(line)), qPrintable(from.toString(QStringLiteral("dd/MM/yyyy"))),
                    qPrintable(to.toString(QStringLiteral("dd/MM/yyyy"))), figures.lots(), slaughterDays,
                    int(figures.buckets.size()), int(figures.columns.size()));
        const auto printTable = [&] {
            benchtiming::printRows(rows);
            std::printf("RATIO trend by month over two years: %.1f CPU ms, %.2f x floor, %.2f x engine floor, "
                        "%lld statements\n",
                        rows.at(2).cpuMs, rows.at(2).cpuMs / rows.at(0).cpuMs, rows.at(2).cpuMs / rows.at(1).cpuMs,
                        rows.at(2).statements);
        };
        if (!daily) {
            printTable();
            return 0;
        }
        r101::R101Run run(c);
        r101::RunParameters p{ line, from, 0 };
        run.parameters = [&p] { return p; };
        std::vector<Row> perDay{ { "R101 daily", [&] {
                                      for (QDate d = from; d <= to; d = d.addDays(1)) {
                                          p.dataAbate = d;
                                          run.prepareReport();
                                      }
                                  } } };
        measure(perDay, 1);
        rows.push_back(perDay.front());
        printTable();
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_trend: %s\n", e.what());
        return 1;
    }
}
