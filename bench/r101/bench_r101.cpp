// Times the data phase of report R101 (what a click computes before the preview) on the
// heaviest line-day of a large embedded database, chosen by lots x header rows (the cells
// a run computes), and on synthetic days four and eight times heavier (that day's lots
// copied with new ids into a copy of the database). Side by side:
//   floor      one statement reading every slaughter record and history row of the day,
//   floor+     the floor and the small lookup rows the cells depend on (habilitations,
//              typifications, parameters, control points),
//   per-cell   the run with the window's queries (Q_Totais once per lot and header row),
//              and the legend the summary band reads,
//   set        the data phase with the day's statements (lot rows, emission-date flag,
//              header rows with the legend, every cell of the day),
//   set+legend the same and the legend the summary band prints: a whole run's data,
//   ... cells  the cells alone (PreencheColunas), without the lot rows, header and legend
//              that every run reads,
// each with the statements it executes and a modelled time on a network link: measured +
// statements x round trip. The embedded engine has no network and runs in this process, so
// its work shows as the process's CPU time: that is the measured time (best of the runs
// after one warm-up run; the rows take turns, so a busy moment of a shared machine does not
// fall on one row alone); the wall time is shown beside it. The lines starting "RATIO" are
// the figures the data phase is judged by.
//
// usage: bench_r101 [DATABASE] [--runs N] [--per-cell] [--copies-in DIR]
//        DATABASE defaults to $R101_BENCH_DB; make one with "r101 demo-db PATH --scale year".
//        --per-cell adds the reference path (one statement per cell: slow).
//        --copies-in keeps the heavier copies (heavier4.db, heavier8.db) in DIR.

#include "benchtiming.h"
#include "heavierday.h"

#include "embedded/embeddedengine.h"
#include "reports/r101/r101headless.h"
#include "reports/r101/r101run.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char *const kLookupSql[] = {
    "SELECT ID_DESTINO_ABATE, SIGLA, PRIORIDADE FROM VORTA_PEC.DESTINO_ABATE",
    "SELECT ID_TIPIFICACAO_GADO, GRAXARIA, CONDENACAO, MOTIVO_DESCLASSIFICACAO"
    "  FROM VORTA_PEC.TIPIFICACAO_GADO",
    "SELECT CODIGO_EMPRESA FROM VORTA_PEC.PARAMETROS",
    "SELECT PONTO_CONTROLE, ORDEM FROM VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE",
};

using benchtiming::measure;
using benchtiming::Row;

void readFloor(db::Connection &conn, const r101::RunParameters &p, bool lookups)
{
    db::Query q(conn);
    q.setSql(benchtiming::floorSql("L.DATA = :DATA_ABATE"));
    q.bindDate(QStringLiteral("DATA_ABATE"), p.dataAbate);
    q.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), p.idLinhaProducao);
    q.open();
    if (!lookups)
        return;
    for (const char *sql : kLookupSql) {
        db::Query small(conn);
        small.setSql(QString::fromLatin1(sql));
        small.open();
    }
}

// Times one line-day and prints its table.
void benchDay(const QString &title, const r101::HeadlessOptions &options, int runs, bool perCell)
{
    r101::HeadlessReport report(options);
    r101::R101Run &run = report.run();
    const r101::RunParameters p = report.parameters();
    db::Connection &conn = run.Q_Totais.connection();

    const auto dataPhase = [&](r101::CellMode mode, bool legend) {
        run.cellMode = mode;
        run.prepareReport();
        if (legend)
            run.ppSummaryBand1BeforePrint();   // the legend: read by every generation
    };
    const auto cells = [&](r101::CellMode mode) {
        run.cellMode = mode;
        run.PreencheColunas();
    };
    std::vector<Row> rows{
        { "floor", [&] { readFloor(conn, p, false); } },
        { "floor+", [&] { readFloor(conn, p, true); } },
        { "set data phase", [&] { dataPhase(r101::CellMode::Set, false); } },
        { "set run with legend", [&] { dataPhase(r101::CellMode::Set, true); } },
        { "set cells", [&] { cells(r101::CellMode::Set); } },
    };
    if (perCell) {
        rows.push_back({ "per-cell run+legend", [&] { dataPhase(r101::CellMode::PerCell, true); } });
        rows.push_back({ "per-cell cells", [&] { cells(r101::CellMode::PerCell); } });
    }
    measure(rows, runs);
    const Row &floor = rows.at(0);

    std::printf("\n%s: line %s, %s: %d lots x %d header rows\n", qPrintable(title),
                qPrintable(QString::number(p.idLinhaProducao)),
                qPrintable(p.dataAbate.toString(QStringLiteral("dd/MM/yyyy"))),
                run.cds_Relatorio.recordCount(), int(run.headerRows().size()));
    benchtiming::printRows(rows);
    std::printf("RATIO %s: data phase / floor %.2f; run with the legend / floor %.2f; "
                "statements per run %lld\n",
                qPrintable(title), rows.at(2).cpuMs / floor.cpuMs, rows.at(3).cpuMs / floor.cpuMs,
                rows.at(3).statements);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int runs = benchtiming::takeRuns(args);
    const bool perCell = args.removeAll(QStringLiteral("--per-cell")) > 0;
    const QString copiesIn = benchtiming::takeOption(args, QStringLiteral("--copies-in"));
    const QString path = args.value(0, qEnvironmentVariable("R101_BENCH_DB"));
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: bench_r101 DATABASE [--runs N] [--per-cell] [--copies-in DIR]  (or set R101_BENCH_DB)\n");
        return 2;
    }

    try {
        embedded::install();
        r101::HeadlessOptions options;
        options.server = QStringLiteral("sqlite:") + path;
        options.user = QStringLiteral("DEMO");
        r101bench::heaviestLineDay(path, options);
        std::printf("database %s, best of %d runs\n", qPrintable(path), runs);
        benchDay(QStringLiteral("heaviest line-day by lots x header rows"), options, runs, perCell);

        QTemporaryDir temp;
        const QDir dir(copiesIn.isEmpty() ? temp.path() : copiesIn);
        for (int times : { 4, 8 }) {
            r101::HeadlessOptions copy = options;
            copy.server = QStringLiteral("sqlite:") + r101bench::heavier(path, dir, options, times);
            benchDay(QStringLiteral("the same day x%1").arg(times), copy, runs, perCell);
        }
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_r101: %s\n", e.what());
        return 1;
    }
}
