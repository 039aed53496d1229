#pragma once

// What the R101 benchmarks share: the process's CPU time, best-of-N measurement with the
// statements one run executes (the rows taking turns), and the printed table with a modelled
// time on a network link (measured + statements x round trip).

#include "platform/db/query.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace benchtiming {

inline constexpr double kRoundTripsMs[] = { 1, 5, 30 };

// The floor: every slaughter record of the line's lots that lotFilter (a condition on L)
// selects, with its history rows, read to the end.
inline QString floorSql(const char *lotFilter)
{
    return QStringLiteral(
               "SELECT R.ID_REGISTRO_ABATE, R.ID_TIPIFICACAO, R.ID_TIPIFICACAO_B, R.PROCEDENCIA_CAMARA,"
               "       R.PROCEDENCIA_CAMARA_B, H.PONTO_CONTROLE, H.BANDA, H.ID_HABILITACAO_ANTERIOR,"
               "       H.ID_HABILITACAO_ATUAL, H.MOTIVO_DESCLASSIFICACAO"
               "  FROM VORTA_PEC.REGISTRO_ABATE R"
               "  JOIN VORTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
               "  JOIN VORTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
               "  LEFT JOIN VORTA_PEC.HISTORICO_ANOMALIA H ON H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE"
               " WHERE OC.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO AND ")
        + QLatin1String(lotFilter);
}

// Takes "NAME VALUE" out of args: the value, or an empty text when NAME is not there.
inline QString takeOption(QStringList &args, const QString &name)
{
    const int at = int(args.indexOf(name));
    if (at < 0 || at + 1 >= args.size())
        return {};
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

// Takes "NAME N" out of args: N, at least 1; fallback when NAME is not there.
inline int takeCount(QStringList &args, const QString &name, int fallback)
{
    const QString count = takeOption(args, name);
    return count.isEmpty() ? fallback : std::max(1, count.toInt());
}

// Takes "--runs N" out of args; default 5.
inline int takeRuns(QStringList &args)
{
    return takeCount(args, QStringLiteral("--runs"), 5);
}

inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Row {
    const char *name;
    std::function<void()> fn;
    double wallMs = 1e300;   // best of the runs
    double cpuMs = 1e300;
    qint64 statements = 0;   // of one run
};

inline void measureOnce(Row &row)
{
    const qint64 before = db::Query::executedCount();
    QElapsedTimer wall;
    const double cpu = cpuMs();
    wall.start();
    row.fn();
    row.wallMs = std::min(row.wallMs, double(wall.nsecsElapsed()) / 1e6);
    row.cpuMs = std::min(row.cpuMs, cpuMs() - cpu);
    row.statements = db::Query::executedCount() - before;
}

// Every row once as a warm-up (pages in the cache, statements prepared), then the rows in
// turns, runs times, so that a busy moment of a shared machine does not fall on one row alone.
inline void measure(std::vector<Row> &rows, int runs)
{
    for (Row &r : rows)
        r.fn();
    for (int i = 0; i < runs; ++i) {
        for (Row &r : rows)
            measureOnce(r);
    }
}

// The table: CPU ms, wall ms, x floor (the first row), statements, modelled times.
inline void printRows(const std::vector<Row> &rows)
{
    const Row &floor = rows.front();
    std::printf("%-20s %8s %9s %6s %10s", "", "CPU ms", "(wall ms)", "x floor", "statements");
    for (double rtt : kRoundTripsMs)
        std::printf("  %2.0f ms RTT", rtt);
    std::printf("\n");
    for (const Row &r : rows) {
        std::printf("%-20s %8.1f %9.1f %7.2f %10lld", r.name, r.cpuMs, r.wallMs,
                    r.cpuMs / floor.cpuMs, r.statements);
        for (double rtt : kRoundTripsMs) {
            const double modelled = r.cpuMs + double(r.statements) * rtt;
            if (modelled >= 10000)
                std::printf("  %7.1f s", modelled / 1000);
            else
                std::printf("  %6.0f ms", modelled);
        }
        std::printf("\n");
    }
}

} // namespace benchtiming
