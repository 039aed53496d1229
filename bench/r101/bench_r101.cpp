// Times a report R101 run on the busiest line-day of a large embedded database:
//   the floor    one statement reading every slaughter record and history row of the day,
//   data phase   the lot rows, emission flag, header and every matrix cell (what a click
//                computes before the preview), and
//   pages        the report generated onto a recording device.
//
// usage: bench_r101 [DATABASE] [--runs N]
//        DATABASE defaults to $R101_BENCH_DB; make one with "r101 demo-db PATH --scale year".

#include "embeddedengine.h"
#include "reports/r101/r101headless.h"
#include "reports/r101/r101run.h"
#include "reports/r101/r101statements.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/device.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Every slaughter record of the line-day with its history rows, read to the end.
const char kFloorSql[] =
    "SELECT R.ID_REGISTRO_ABATE, R.ID_TIPIFICACAO, R.ID_TIPIFICACAO_B, R.PROCEDENCIA_CAMARA,"
    "       R.PROCEDENCIA_CAMARA_B, H.PONTO_CONTROLE, H.BANDA, H.ID_HABILITACAO_ANTERIOR,"
    "       H.ID_HABILITACAO_ATUAL, H.MOTIVO_DESCLASSIFICACAO"
    "  FROM VORTA_PEC.REGISTRO_ABATE R"
    "  JOIN VORTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
    "  JOIN VORTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
    "  LEFT JOIN VORTA_PEC.HISTORICO_ANOMALIA H ON H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE"
    " WHERE R.DATA_ABATE = :DATA_ABATE AND OC.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO";

struct Timing {
    double best = 1e300;
    double total = 0;
    int runs = 0;
    void add(double ms)
    {
        best = std::min(best, ms);
        total += ms;
        ++runs;
    }
};

double timeMs(const std::function<void()> &fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

void print(const char *what, const Timing &t, const char *note = "")
{
    std::printf("%-12s best %9.1f ms   mean %9.1f ms   %s\n", what, t.best, t.total / t.runs, note);
}

// Points options at the line-day with the most animals over every line of the list.
void heaviestLineDay(r101::HeadlessOptions &options)
{
    r101::HeadlessOptions listOnly = options;
    listOnly.date = QStringLiteral("01/01/2000");   // any day: only the line list is read
    r101::HeadlessReport probe(listOnly);
    db::ClientDataSet &lines = probe.run().cds_LinhaProducao;
    db::Connection &conn = probe.run().Q_Totais.connection();
    QVector<double> ids;
    for (lines.first(); !lines.eof(); lines.next())
        ids << lines.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    int most = -1;
    for (double id : ids) {
        int animals = 0;
        const QDate day = r101::busiestDay(conn, id, &animals);
        if (day.isValid() && animals > most) {
            most = animals;
            options.line = id;
            options.date = day.toString(QStringLiteral("dd/MM/yyyy"));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 3;
    const int runsAt = int(args.indexOf(QStringLiteral("--runs")));
    if (runsAt >= 0 && runsAt + 1 < args.size()) {
        runs = std::max(1, args.at(runsAt + 1).toInt());
        args.remove(runsAt, 2);
    }
    const QString path = args.value(0, qEnvironmentVariable("R101_BENCH_DB"));
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: bench_r101 DATABASE [--runs N]  (or set R101_BENCH_DB)\n");
        return 2;
    }

    try {
        embedded::install();
        r101::HeadlessOptions options;
        options.server = QStringLiteral("sqlite:") + path;
        options.user = QStringLiteral("DEMO");
        options.date = QStringLiteral("busiest");
        heaviestLineDay(options);
        r101::HeadlessReport report(options);
        r101::R101Run &run = report.run();
        const r101::RunParameters p = report.parameters();
        db::Connection &conn = run.Q_Totais.connection();

        Timing floor, data, pages;
        qint64 floorRows = 0;
        qint64 statements = 0;
        int pageCount = 0;
        for (int i = 0; i < runs; ++i) {
            floor.add(timeMs([&] {
                db::Query q(conn);
                q.setSql(QString::fromLatin1(kFloorSql));
                q.bindDate(QStringLiteral("DATA_ABATE"), p.dataAbate);
                q.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), p.idLinhaProducao);
                q.open();
                floorRows = q.recordCount();
            }));
            const qint64 before = db::Query::executedCount();
            data.add(timeMs([&] { run.prepareReport(); }));
            statements = db::Query::executedCount() - before;
            pages.add(timeMs([&] {
                report::RecordingDevice rec;
                run.ppRelatorio().generateTo(rec);
                pageCount = rec.pageCount();
            }));
        }

        std::printf("database     %s\n", qPrintable(path));
        std::printf("line-day     line %s, %s: %d lots, %d header rows, %lld statements per run\n",
                    qPrintable(QString::number(p.idLinhaProducao)),
                    qPrintable(p.dataAbate.toString(QStringLiteral("dd/MM/yyyy"))),
                    run.cds_Relatorio.recordCount(), int(run.headerRows().size()),
                    statements);
        print("floor", floor, qPrintable(QStringLiteral("(%1 rows)").arg(floorRows)));
        print("data phase", data, "(statements + matrix)");
        print("pages", pages, qPrintable(QStringLiteral("(%1 pages, legend included)").arg(pageCount)));
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_r101: %s\n", e.what());
        return 1;
    }
}
