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

// Lots and header rows of every line-day: the control points other than "PH", the two
// fixed "DIF" rows, the day's side-A habilitation codes and "TOTAL", at most 22.
const char kCellsPerDaySql[] =
    "SELECT LD.ID_LINHA_PRODUCAO, LD.DATA, LD.LOTES,"
    "       MIN(22, (SELECT COUNT(*) FROM VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE"
    "                 WHERE PONTO_CONTROLE <> 'PH') + 3 + IFNULL(HD.CODIGOS, 0)) LINHAS"
    "  FROM (SELECT OC.ID_LINHA_PRODUCAO, L.DATA, COUNT(*) LOTES"
    "          FROM VORTA_PEC.LOTE_ABATE L"
    "          JOIN VORTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
    "         GROUP BY OC.ID_LINHA_PRODUCAO, L.DATA) LD"
    "  LEFT JOIN (SELECT OC.ID_LINHA_PRODUCAO, R.DATA_ABATE,"
    "                    COUNT(DISTINCT NVL(D.SIGLA, D2.SIGLA)) CODIGOS"
    "               FROM VORTA_PEC.REGISTRO_ABATE R"
    "               JOIN VORTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
    "               JOIN VORTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
    "               LEFT JOIN VORTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = R.PROCEDENCIA_CAMARA"
    "               JOIN VORTA_PEC.DESTINO_ABATE D2 ON D2.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE"
    "              GROUP BY OC.ID_LINHA_PRODUCAO, R.DATA_ABATE) HD"
    "    ON HD.ID_LINHA_PRODUCAO = LD.ID_LINHA_PRODUCAO AND HD.DATA_ABATE = LD.DATA"
    " ORDER BY LD.LOTES * LINHAS DESC, LD.ID_LINHA_PRODUCAO, LD.DATA"
    " LIMIT 1";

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

// Finds the line-day with the most lots x header rows.
void heaviestLineDay(const QString &path, r101::HeadlessOptions &options)
{
    db::Connection c(QStringLiteral("bench_probe"));
    c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
    db::Query q(c);
    q.setSql(QString::fromLatin1(kCellsPerDaySql));
    q.open();
    if (q.isEmpty())
        throw std::runtime_error("the database has no lots");
    options.line = q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    options.date = q.fieldByName(QStringLiteral("DATA")).asDateTime().date().toString(
        QStringLiteral("dd/MM/yyyy"));
}

void exec(db::Connection &c, const QString &sql)
{
    db::Query q(c);
    q.setSql(sql);
    q.execute();
}

// A copy of the database in which the line-day's lots appear times times (copies with new
// ids for lots, orders, animals, pens and history rows).
QString heavier(const QString &path, const QDir &dir, const r101::HeadlessOptions &o, int times)
{
    const QString copy = dir.filePath(QStringLiteral("heavier%1.db").arg(times));
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        throw std::runtime_error("cannot copy the database");
    db::Connection c(QStringLiteral("bench_writer"));
    c.setReadOnly(false);
    c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + copy);
    c.open();
    QDate day;
    r101::parseDay(o.date, &day);
    exec(c, QStringLiteral("BEGIN"));
    exec(c, QStringLiteral("CREATE TEMP TABLE DAY_LOTS AS SELECT L.ID_LOTE_ABATE FROM LOTE_ABATE L"
                           " JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                           " WHERE L.DATA = '%1' AND OC.ID_LINHA_PRODUCAO = %2")
                .arg(day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")))
                .arg(*o.line));
    // Offsets above every id in use.
    const QString offsets = QStringLiteral(
        "CREATE TEMP TABLE OFFSETS AS WITH RECURSIVE KS(K) AS (SELECT 1 UNION ALL SELECT K + 1"
        " FROM KS WHERE K < %1) SELECT K,"
        " K * (SELECT MAX(ID_LOTE_ABATE) FROM LOTE_ABATE) LOTE,"
        " K * (SELECT MAX(ID_ORDEM_COMPRA_GADO) FROM ORDEM_COMPRA_GADO) ORDEM,"
        " K * (SELECT MAX(ID_REGISTRO_ABATE) FROM REGISTRO_ABATE) REGISTRO,"
        " K * (SELECT MAX(ID_HISTORICO_ANOMALIA) FROM HISTORICO_ANOMALIA) HISTORICO"
        " FROM KS").arg(times - 1);
    exec(c, offsets);
    exec(c, QStringLiteral(
        "INSERT INTO ORDEM_COMPRA_GADO SELECT DISTINCT OC.ID_ORDEM_COMPRA_GADO + O.ORDEM,"
        " OC.CODIGO_EMPRESA, OC.ID_LINHA_PRODUCAO, OC.DATA_COMPRA, OC.FORNECEDOR,"
        " OC.MUNICIPIO_ORIGEM, OC.UF_ORIGEM, OC.QUANTIDADE"
        " FROM ORDEM_COMPRA_GADO OC JOIN LOTE_ABATE L ON L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO"
        " JOIN DAY_LOTS DL ON DL.ID_LOTE_ABATE = L.ID_LOTE_ABATE, OFFSETS O"));
    exec(c, QStringLiteral(
        "INSERT INTO LOTE_ABATE SELECT L.ID_LOTE_ABATE + O.LOTE, L.DATA, L.SEQUENCIA,"
        " L.ID_DESTINO_ABATE, L.ID_ORDEM_COMPRA_GADO + O.ORDEM, L.SEXO_PREDOMINANTE"
        " FROM LOTE_ABATE L JOIN DAY_LOTS DL ON DL.ID_LOTE_ABATE = L.ID_LOTE_ABATE, OFFSETS O"));
    exec(c, QStringLiteral(
        "INSERT INTO LOTE_ABATE_CURRAL SELECT LC.ID_LOTE_ABATE + O.LOTE, LC.CURRAL, LC.QUANTIDADE"
        " FROM LOTE_ABATE_CURRAL LC JOIN DAY_LOTS DL ON DL.ID_LOTE_ABATE = LC.ID_LOTE_ABATE, OFFSETS O"));
    exec(c, QStringLiteral(
        "INSERT INTO REGISTRO_ABATE SELECT R.ID_REGISTRO_ABATE + O.REGISTRO, R.ID_LOTE_ABATE + O.LOTE,"
        " R.DATA_ABATE, R.CODIGO_EMPRESA, R.SEQUENCIA, R.SEXO, R.DENTICAO, R.PESO_A, R.PESO_B,"
        " R.PH_A, R.PH_B, R.ID_TIPIFICACAO, R.PROCEDENCIA_CAMARA, R.ID_TIPIFICACAO_B,"
        " R.PROCEDENCIA_CAMARA_B"
        " FROM REGISTRO_ABATE R JOIN DAY_LOTS DL ON DL.ID_LOTE_ABATE = R.ID_LOTE_ABATE, OFFSETS O"));
    exec(c, QStringLiteral(
        "INSERT INTO HISTORICO_ANOMALIA SELECT H.ID_HISTORICO_ANOMALIA + O.HISTORICO,"
        " H.ID_REGISTRO_ABATE + O.REGISTRO, H.PONTO_CONTROLE, H.BANDA, H.ID_HABILITACAO_ANTERIOR,"
        " H.ID_HABILITACAO_ATUAL, H.MOTIVO_DESCLASSIFICACAO, H.DATA_HORA, H.USUARIO"
        " FROM HISTORICO_ANOMALIA H JOIN REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE"
        " JOIN DAY_LOTS DL ON DL.ID_LOTE_ABATE = R.ID_LOTE_ABATE, OFFSETS O"));
    exec(c, QStringLiteral("COMMIT"));
    c.close();
    return copy;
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
        heaviestLineDay(path, options);
        std::printf("database %s, best of %d runs\n", qPrintable(path), runs);
        benchDay(QStringLiteral("heaviest line-day by lots x header rows"), options, runs, perCell);

        QTemporaryDir temp;
        const QDir dir(copiesIn.isEmpty() ? temp.path() : copiesIn);
        for (int times : { 4, 8 }) {
            r101::HeadlessOptions copy = options;
            copy.server = QStringLiteral("sqlite:") + heavier(path, dir, options, times);
            benchDay(QStringLiteral("the same day x%1").arg(times), copy, runs, perCell);
        }
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_r101: %s\n", e.what());
        return 1;
    }
}
