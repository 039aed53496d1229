// The run's data phase on a hand-built database: lot rows, header rows, every matrix cell,
// the emission-date flag, the legend, and the column limits.

#include "r101fixture.h"

#include "reports/r101/r101run.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QtTest>

using r101::R101Run;
using r101::RunParameters;

// Each slot builds its own run on the shared connection to the fixture database and inspects the
// datasets the data phase fills. Nothing is rendered, hence the GUI-less main.
class TestR101Matrix : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<db::Connection> m_conn;

    // company defaults to 1, the company that has the emission-date parameter.
    std::unique_ptr<R101Run> makeRun(double line, const QDate &day, double company = 1)
    {
        auto run = std::make_unique<R101Run>(*m_conn);
        run->parameters = [=] { return RunParameters{ line, day, company }; };
        return run;
    }

    // Moves the report dataset's cursor to lotRow as a side effect and reads COLUNA1 up to
    // COLUNAkStoredColumns as floats.
    static QVector<double> cellsOf(R101Run &run, int lotRow)
    {
        run.cds_Relatorio.moveTo(lotRow);
        QVector<double> cells;
        for (int n = 1; n <= r101::kStoredColumns; ++n)
            cells << run.cds_Relatorio.fieldByName(QStringLiteral("COLUNA%1").arg(n)).asFloat();
        return cells;
    }

    // Resizing fills the extra entries with 0.0, so cells_data need list only the 13 used columns.
    static QVector<double> padded(QVector<double> v)
    {
        v.resize(r101::kStoredColumns);
        return v;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = fixture::createDatabase(m_dir);
        m_conn = fixture::connect(m_path);
    }

    // The main day has 13 header rows: 8 of group "M" and 5 of group "P". Captions 4 to 6 share
    // the sigla "DIF". Row 4 carries the naoApreendidas flag and row 5 the condenacao flag. After
    // prepareReport the header query stands at its end.
    void headerRows()
    {
        auto run = makeRun(fixture::kLine, fixture::kDay);
        run->prepareReport();
        QStringList captions, siglas, groups;
        for (const r101::HeaderRow &h : run->headerRows()) {
            captions << h.cabecalho;
            siglas << h.sigla;
            groups << h.tipoGrupo;
        }
        QCOMPARE(captions, (QStringList{
            QStringLiteral("Brinco"), QStringLiteral("Dentição"), QStringLiteral("Toalete"),
            QStringLiteral("Inspeção Final DIF"), QStringLiteral("Não Apreendidas"),
            QStringLiteral("Condenações"), QStringLiteral("Curral"), QStringLiteral("Tipificação"),
            QStringLiteral("UE"), QStringLiteral("CN"), QStringLiteral("LG"), QStringLiteral("MI"),
            QStringLiteral("TOTAL") }));
        QCOMPARE(siglas.mid(3, 3), (QStringList{ QStringLiteral("DIF"), QStringLiteral("DIF"),
                                                 QStringLiteral("DIF") }));
        QCOMPARE(groups.count(QStringLiteral("M")), 8);
        QCOMPARE(groups.count(QStringLiteral("P")), 5);
        QCOMPARE(run->headerRows().at(4).naoApreendidas, 1.0);
        QCOMPARE(run->headerRows().at(5).condenacao, 1.0);
        // The count columns the report does not use still come back.
        QCOMPARE(run->Q_SiglasCabecalho.fieldByName(QStringLiteral("QTDE_PROCEDENCIA")).asFloat(), 5.0);
        QCOMPARE(run->Q_SiglasCabecalho.fieldByName(QStringLiteral("QTDE_MOTIVO")).asFloat(), 8.0);
        QVERIFY(run->Q_SiglasCabecalho.eof());
    }

    // The cursor must be left on row 0 so the report starts at the first lot. Lot 03's received
    // count is null rather than zero, and TOTAL7 is 0 on every lot.
    void lotRows()
    {
        auto run = makeRun(fixture::kLine, fixture::kDay);
        run->prepareReport();
        db::ClientDataSet &cds = run->cds_Relatorio;
        QCOMPARE(cds.recordCount(), 3);
        QCOMPARE(cds.recNo(), 0);   // left on the first row for the report
        const struct {
            const char *lote;
            const char *destino;
            QVariant recebido;
        } expected[] = { { "01", "UE", 15 }, { "02", "CN", 3 }, { "03", "UE", QVariant() } };
        for (int i = 0; i < 3; ++i) {
            cds.moveTo(i);
            QCOMPARE(cds.fieldByName(QStringLiteral("LOTE")).asString(), QLatin1String(expected[i].lote));
            QCOMPARE(cds.fieldByName(QStringLiteral("DESTINO")).asString(), QLatin1String(expected[i].destino));
            const db::Field received = cds.fieldByName(QStringLiteral("TOTAL_RECEBIDO"));
            QCOMPARE(received.isNull(), expected[i].recebido.isNull());
            if (!received.isNull())
                QCOMPARE(received.asFloat(), expected[i].recebido.toDouble());
            QCOMPARE(cds.fieldByName(QStringLiteral("TOTAL7")).asFloat(), 0.0);
        }
        // Report-wide fields are read from the first row.
        cds.first();
        QCOMPARE(cds.fieldByName(QStringLiteral("SIF")).asString(),
                 QStringLiteral("Serviço de Inspeção Federal - 1234 - Planta Norte"));
        QCOMPARE(cds.fieldByName(QStringLiteral("LINHA_PRODUCAO")).asString(),
                 QStringLiteral("10 - Abate Norte"));
        QCOMPARE(cds.fieldByName(QStringLiteral("USUARIO")).asString(), QStringLiteral("TESTE"));
        QCOMPARE(cds.fieldByName(QStringLiteral("P_DATA_ABATE")).asDateTime().date(), fixture::kDay);
    }

    // A line with a SIF of its own but no production site falls back to the company's
    // SIF and city-state.
    void sifCaption_data()
    {
        QTest::addColumn<double>("line");
        QTest::addColumn<QString>("sif");
        QTest::newRow("line SIF and site") << fixture::kLine
                                           << QStringLiteral("Serviço de Inspeção Federal - 1234 - Planta Norte");
        QTest::newRow("no site") << fixture::kLineSul
                                 << QStringLiteral("Serviço de Inspeção Federal - 4321 - Campo Grande-MS");
    }

    void sifCaption()
    {
        QFETCH(double, line);
        QFETCH(QString, sif);
        auto run = makeRun(line, fixture::kDay);
        // openLotRows is called directly with explicit parameters, skipping prepareReport.
        run->openLotRows({ line, fixture::kDay, 1 });
        QCOMPARE(run->cds_Relatorio.fieldByName(QStringLiteral("SIF")).asString(), sif);
    }

    // For each lot, TOTAL is the sum of the four "P" columns UE, CN, LG and MI. Lot 01 gives 2.5 +
    // 2.0 + 2.0 + 3.5 = 10.0, lot 02 gives 1.5 + 0.5 = 2.0 and lot 03 gives 1.0. The eight "M"
    // columns are not added in.
    void cells_data()
    {
        QTest::addColumn<int>("lotRow");
        QTest::addColumn<QVector<double>>("expected");
        //            BRI  DEN  TOA  DIF  NãoA Cond CUR  TIP  UE   CN   LG   MI   TOTAL
        QTest::newRow("lot 01 UE") << 0 << padded({ 1.5, 1.0, 1.0, 1.5, 1.5, 1.5, 0.5, 0.5,
                                                    2.5, 2.0, 2.0, 3.5, 10.0 });
        QTest::newRow("lot 02 CN") << 1 << padded({ 0, 0, 0, 0, 0, 0, 0, 0.5,
                                                    0, 1.5, 0.5, 0, 2.0 });
        QTest::newRow("lot 03 no pens") << 2 << padded({ 0, 0, 0, 0, 0, 0, 0, 0,
                                                         1.0, 0, 0, 0, 1.0 });
    }

    void cells()
    {
        QFETCH(int, lotRow);
        QFETCH(QVector<double>, expected);
        auto run = makeRun(fixture::kLine, fixture::kDay);
        run->prepareReport();
        QCOMPARE(cellsOf(*run, lotRow), expected);
    }

    void progressPerLot()
    {
        auto run = makeRun(fixture::kLine, fixture::kDay);
        QVector<QPair<int, int>> calls;
        // progress receives the 1-based lot index and the lot count, once per lot in order.
        run->progress = [&](int k, int n) { calls.append({ k, n }); };
        run->prepareReport();
        QCOMPARE(calls, (QVector<QPair<int, int>>{ { 1, 3 }, { 2, 3 }, { 3, 3 } }));
    }

    void emissionDateFlag_data()
    {
        QTest::addColumn<double>("company");
        QTest::addColumn<bool>("flag");
        QTest::newRow("company with parameter 1") << 1.0 << true;
        QTest::newRow("company without parameter row") << 2.0 << false;
    }

    void emissionDateFlag()
    {
        QFETCH(double, company);
        QFETCH(bool, flag);
        auto run = makeRun(fixture::kLine, fixture::kDay, company);
        // Preset to the opposite value, so the comparison proves readEmissionDateFlag wrote it.
        run->ImprimiDataEmissao = !flag;
        run->readEmissionDateFlag(company);
        QCOMPARE(run->ImprimiDataEmissao, flag);
    }

    // Sequences padded and cut to two characters, ordered as text.
    void sequences()
    {
        // Ordered as text, "02" < "09" < "10" < "12".
        auto run = makeRun(fixture::kLine, fixture::kSequenceDay);
        run->openLotRows({ fixture::kLine, fixture::kSequenceDay, 1 });
        QStringList lots;
        for (run->cds_Relatorio.first(); !run->cds_Relatorio.eof(); run->cds_Relatorio.next())
            lots << run->cds_Relatorio.fieldByName(QStringLiteral("LOTE")).asString();
        QCOMPARE(lots, (QStringList{ QStringLiteral("02"), QStringLiteral("09"),
                                     QStringLiteral("10"), QStringLiteral("12") }));
    }

    // Up to 19 header rows prepareReport succeeds. From 20 rows on it throws a DbError naming
    // COLUNA20. On kCutRowsDay 24 rows are cut to 22, leaving "H14" last.
    void headerCounts_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("lastCaption");
        QTest::addColumn<QString>("error");
        QTest::newRow("19 rows") << fixture::kNineteenRowsDay << 19 << QStringLiteral("TOTAL") << QString();
        QTest::newRow("20 rows") << fixture::kTwentyRowsDay << 20 << QStringLiteral("TOTAL")
                                 << QStringLiteral("Field 'COLUNA20' not found");
        QTest::newRow("22 rows") << fixture::kTwentyTwoRowsDay << 22 << QStringLiteral("TOTAL")
                                 << QStringLiteral("Field 'COLUNA20' not found");
        // 24 rows before the cut: "TOTAL" and the habilitation of largest priority go.
        QTest::newRow("cut to 22") << fixture::kCutRowsDay << 22 << QStringLiteral("H14")
                                   << QStringLiteral("Field 'COLUNA20' not found");
    }

    void headerCounts()
    {
        QFETCH(QDate, day);
        QFETCH(int, rows);
        QFETCH(QString, lastCaption);
        QFETCH(QString, error);
        auto run = makeRun(fixture::kLine, day);
        QString message;
        // The error is caught so the header rows and the first lot's cells filled before the throw
        // can still be checked.
        try {
            run->prepareReport();
        } catch (const db::DbError &e) {
            message = e.message();
        }
        QCOMPARE(message, error);
        QCOMPARE(run->headerRows().size(), rows);
        QCOMPARE(run->headerRows().constLast().cabecalho, lastCaption);
        // Column 19 is computed; with 20 rows the first lot is filled up to it.
        const QVector<double> cells = cellsOf(*run, 0);
        // Index 18 is column 19. With 19 rows it is "TOTAL", 10.0 for the first lot; otherwise it
        // holds 0.5.
        QCOMPARE(cells.at(18), rows == 19 ? 10.0 : 0.5);
    }

    // Every statement a run executes, the legend of its summary band included: the same
    // few whatever the lots and header rows; the reference path runs one per cell.
    void statementsPerRun_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("lotsTimesRows");
        QTest::newRow("3 lots, 13 header rows") << fixture::kDay << 3 * 13;
        QTest::newRow("60 lots") << fixture::kManyLotsDay << 60 * 11;
        QTest::newRow("19 header rows") << fixture::kNineteenRowsDay << 19;
        QTest::newRow("no lots") << QDate(2026, 1, 1) << 0;
    }

    void statementsPerRun()
    {
        QFETCH(QDate, day);
        QFETCH(int, lotsTimesRows);
        // Both modes run on each day, each with its own run.
        for (const r101::CellMode mode : { r101::CellMode::Set, r101::CellMode::PerCell }) {
            auto run = makeRun(fixture::kLine, day);
            run->cellMode = mode;
            const qint64 before = db::Query::executedCount();
            run->prepareReport();
            run->ppSummaryBand1BeforePrint();
            // Counts only statements executed by this run's data phase and legend, using the
            // difference of the global counter.
            const qint64 statements = db::Query::executedCount() - before;
            // Lot rows, emission flag, header rows with the legend, cells (when there is a
            // lot); the reference reads the legend on its own and each cell on its own.
            const int fixed = 3;
            // Example for 3 lots and 13 rows: Set gives 3 + 1 = 4 and PerCell gives 3 + 1 + 39 =
            // 43. With no lots Set gives 3 and PerCell gives 4.
            if (mode == r101::CellMode::Set)
                QCOMPARE(statements, qint64(lotsTimesRows ? fixed + 1 : fixed));
            else
                QCOMPARE(statements, qint64(fixed + 1 + lotsTimesRows));
        }
    }

    void noLots()
    {
        auto run = makeRun(fixture::kLine, QDate(2026, 1, 1));
        run->prepareReport();
        QCOMPARE(run->cds_Relatorio.recordCount(), 0);
        // With no lots there are 9 header rows.
        QCOMPARE(run->headerRows().size(), 9);   // control points, fixed rows, "TOTAL"
    }

    void lineList_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("company");   // current company of the session; empty: none
        QTest::addColumn<QString>("lines");
        QTest::newRow("no current company") << QStringLiteral("TESTE") << QString()
                                            << QStringLiteral("20 10 11");
        QTest::newRow("company 1 first") << QStringLiteral("TESTE") << QStringLiteral("1")
                                         << QStringLiteral("10 11 20");
        QTest::newRow("company 2 first") << QStringLiteral("TESTE") << QStringLiteral("2")
                                         << QStringLiteral("20 10 11");
        QTest::newRow("no rights") << QStringLiteral("NINGUEM") << QString() << QString();
    }

    void lineList()
    {
        QFETCH(QString, user);
        QFETCH(QString, company);
        QFETCH(QString, lines);
        // Connects as the given user on its own connection. The SQL call below sets the session's
        // current company before the lines are listed.
        auto conn = fixture::connect(m_path, user);
        if (!company.isEmpty()) {
            db::Query set(*conn);
            set.setSql(QStringLiteral("SELECT PKG_VORTA_SET_EMPRESA(%1)").arg(company));
            set.open();
        }
        R101Run run(*conn);
        // openLines returns the first listed line's id, or 0 when the user may see no line.
        const double first = run.openLines();
        QStringList got;
        for (run.cds_LinhaProducao.first(); !run.cds_LinhaProducao.eof(); run.cds_LinhaProducao.next())
            got << run.cds_LinhaProducao.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asString();
        QCOMPARE(got.join(QLatin1Char(' ')), lines);
        // The expected first id is the first space-separated entry.
        QCOMPARE(first, lines.isEmpty() ? 0.0 : lines.section(QLatin1Char(' '), 0, 0).toDouble());
    }

    void legend()
    {
        auto run = makeRun(fixture::kLine, fixture::kDay);
        // The legend is filled by the summary band's handler alone, without prepareReport, in the
        // order UE, CN, LG, MI.
        run->ppSummaryBand1BeforePrint();
        QStringList rows;
        db::ClientDataSet &legend = run->cdsLegendaHabilitacao;
        for (legend.first(); !legend.eof(); legend.next())
            rows << legend.fieldByName(QStringLiteral("SIGLA")).asString() + QLatin1Char('=')
                    + legend.fieldByName(QStringLiteral("DESCRICAO")).asString();
        QCOMPARE(rows, (QStringList{ QStringLiteral("UE=União Europeia"), QStringLiteral("CN=China"),
                                     QStringLiteral("LG=Lista Geral"),
                                     QStringLiteral("MI=Mercado Interno") }));
    }
};

QTEST_GUILESS_MAIN(TestR101Matrix)
#include "tst_r101matrix.moc"
