// The day's header rows, legend and matrix from the day's statements against the reference
// path (Q_SiglasCabecalho, Q_Totais once per lot and header row, the legend's own query),
// row by row, cell by cell and exactly: on every line-day of a demo database and on
// generated days built to reach the corners of every cell family (NULL sides, two and no
// parameter rows, ties in the header order, earlier control points, records of another
// day, 19 to 22 header rows, days without lots). Also the embedded engine's NULL order in
// the lot and header rows, on a schema that allows those NULLs.

#include "daygenerator.h"
#include "embedded/demodata.h"
#include "embedded/embeddedengine.h"

#include "reports/r101/r101run.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "session/modulesettings.h"

#include <QSet>
#include <QtTest>

using r101::CellMode;

namespace {

using namespace generated;

// What one run left behind: its failure, its header rows and every lot row's cells, and
// the legend its summary band prints.
struct Outcome {
    QString error;
    QStringList header;   // SIGLA/TIPO_GRUPO/CONDENACAO/NAO_APREENDIDAS per row
    QList<double> lots;
    QList<QVector<double>> cells;
    QStringList headerData;   // every column of Q_SiglasCabecalho, names and types first
    QStringList legend;       // the same of the legend's dataset
};

// A dataset's columns (name and type) and rows, one text per row.
QStringList contentOf(db::DataSet &ds)
{
    QStringList out;
    QStringList row;
    for (const db::FieldDef &f : ds.fieldDefs())
        row << QStringLiteral("%1:%2:%3").arg(f.name).arg(int(f.type)).arg(f.size);
    out << row.join(QLatin1Char('|'));
    for (const db::DataSet::Row &r : ds.rows()) {
        row.clear();
        for (const QVariant &v : r)
            row << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Both paths on one connection, run again for each line-day as the window runs again.
class Paths {
public:
    explicit Paths(db::Connection &c) : m_set(c), m_reference(c)
    {
        m_reference.cellMode = CellMode::PerCell;
        for (r101::R101Run *run : { &m_set, &m_reference })
            run->parameters = [this] { return m_parameters; };
    }

    void runBoth(double line, const QDate &day, Outcome &set, Outcome &reference)
    {
        m_parameters = { line, day, 1 };
        set = run(m_set);
        reference = run(m_reference);
    }

private:
    static Outcome run(r101::R101Run &run)
    {
        Outcome o;
        try {
            run.prepareReport();
            run.ppSummaryBand1BeforePrint();
            o.legend = contentOf(run.cdsLegendaHabilitacao);
        } catch (const db::DbError &e) {
            o.error = e.message();
        }
        o.headerData = contentOf(run.Q_SiglasCabecalho);
        for (const r101::HeaderRow &h : run.headerRows())
            o.header << QStringLiteral("%1/%2/%3/%4").arg(h.sigla, h.tipoGrupo).arg(h.condenacao).arg(h.naoApreendidas);
        db::ClientDataSet &lots = run.cds_Relatorio;
        for (lots.first(); !lots.eof(); lots.next()) {
            o.lots << lots.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asFloat();
            QVector<double> row;
            for (int n = 1; n <= r101::kStoredColumns; ++n)
                row << lots.fieldByName(QStringLiteral("COLUNA%1").arg(n)).asFloat();
            o.cells << row;
        }
        return o;
    }

    r101::R101Run m_set;
    r101::R101Run m_reference;
    r101::RunParameters m_parameters;
};

// What the compared days reached, so a generator that stops producing a corner shows.
struct Reached {
    QSet<QString> families;   // header keys with a non-zero cell, control points as "M"
    bool twentyRowsFailed = false;
    bool nineteenRows = false;
    bool noLots = false;
    bool keysTwice = false;   // two header rows with the same keys
};

// Compares the two paths on one line-day; returns an empty text when they agree.
QString difference(Paths &paths, double line, const QDate &day, Reached *reached = nullptr)
{
    Outcome set, ref;
    paths.runBoth(line, day, set, ref);
    const QString where = QStringLiteral("line %1, %2: ").arg(line).arg(day.toString(Qt::ISODate));
    if (set.error != ref.error)
        return where + QStringLiteral("failure '%1' instead of '%2'").arg(set.error, ref.error);
    if (set.header != ref.header || set.lots != ref.lots)
        return where + QStringLiteral("other header or lot rows");
    if (set.headerData != ref.headerData)
        return where + QStringLiteral("header rows %1 instead of %2")
                           .arg(set.headerData.join(QLatin1Char(' ')), ref.headerData.join(QLatin1Char(' ')));
    if (set.legend != ref.legend)
        return where + QStringLiteral("legend %1 instead of %2")
                           .arg(set.legend.join(QLatin1Char(' ')), ref.legend.join(QLatin1Char(' ')));
    for (int i = 0; i < set.lots.size(); ++i) {
        if (set.cells.at(i) != ref.cells.at(i)) {
            QStringList a, b;
            for (int n = 0; n < r101::kStoredColumns; ++n) {
                a << QString::number(set.cells.at(i).at(n));
                b << QString::number(ref.cells.at(i).at(n));
            }
            return where + QStringLiteral("lot %1: %2 instead of %3")
                               .arg(set.lots.at(i)).arg(a.join(QLatin1Char(' ')), b.join(QLatin1Char(' ')));
        }
    }
    if (reached) {
        reached->twentyRowsFailed |= set.error == QLatin1String("Field 'COLUNA20' not found");
        reached->nineteenRows |= set.header.size() == 19 && !set.lots.isEmpty();
        reached->noLots |= set.lots.isEmpty();
        reached->keysTwice |= QSet<QString>(set.header.cbegin(), set.header.cend()).size() < set.header.size()
            && !set.lots.isEmpty();
        for (const QVector<double> &row : set.cells) {
            for (int n = 0; n < qMin(int(set.header.size()), r101::kStoredColumns); ++n) {
                if (row.at(n) == 0)
                    continue;
                const QString key = set.header.at(n);
                const bool plainPoint = key.endsWith(QLatin1String("/M/0/0"))
                    && !key.startsWith(QLatin1String("DIF/")) && !key.startsWith(QLatin1String("CUR/"));
                const bool code = key.endsWith(QLatin1String("/P/0/0")) && !key.startsWith(QLatin1String("TOTAL/"));
                reached->families << (plainPoint ? QStringLiteral("point") : code ? QStringLiteral("code") : key);
            }
        }
    }
    return {};
}

} // namespace

class TestR101Cells : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_generated;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        embedded::install();
        m_generated = createGeneratedDatabase(m_dir.filePath(QStringLiteral("generated.db")));
    }

    void demoDatabaseAgrees()
    {
        embedded::DemoOptions options;
        options.days = 6;
        const QString path = m_dir.filePath(QStringLiteral("demo.db"));
        embedded::createDemoDatabase(path, session::rolePassword(), options);
        auto c = openReader(path);
        db::Query lineDays(*c);
        lineDays.setSql(QStringLiteral(
            "SELECT DISTINCT OC.ID_LINHA_PRODUCAO, L.DATA FROM VORTA_PEC.LOTE_ABATE L"
            " JOIN VORTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
            " ORDER BY 1, 2"));
        lineDays.open();
        QVERIFY(lineDays.recordCount() > 10);
        Paths paths(*c);
        for (lineDays.first(); !lineDays.eof(); lineDays.next()) {
            const QString diff = difference(paths, lineDays.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat(),
                                            lineDays.fieldByName(QStringLiteral("DATA")).asDateTime().date());
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
    }

    void generatedDaysAgree()
    {
        auto c = openReader(m_generated);
        Paths paths(*c);
        Reached reached;
        for (int i = 0; i < kGeneratedDays; ++i) {
            for (double line : { 1.0, 2.0 }) {
                const QString diff = difference(paths, line, kFirstDay.addDays(i), &reached);
                QVERIFY2(diff.isEmpty(), qPrintable(diff));
            }
        }
        QVERIFY(reached.twentyRowsFailed);
        QVERIFY(reached.nineteenRows);
        QVERIFY(reached.noLots);
        QVERIFY(reached.keysTwice);
        const QStringList families{ QStringLiteral("point"), QStringLiteral("CUR/M/0/0"),
                                    QStringLiteral("DIF/M/0/0"), QStringLiteral("DIF/M/1/0"),
                                    QStringLiteral("DIF/M/0/1"), QStringLiteral("code"),
                                    QStringLiteral("TOTAL/P/0/0") };
        for (const QString &f : families)
            QVERIFY2(reached.families.contains(f), qPrintable(f));
    }

    // SQLite puts NULLs first in ascending order; the report's rows come in Oracle's order.
    void nullsSortLast()
    {
        auto c = openReader(m_generated);
        r101::R101Run run(*c);
        run.parameters = [] { return r101::RunParameters{ 1, kNullOrderDay, 1 }; };
        run.prepareReport();
        QStringList lots;
        for (run.cds_Relatorio.first(); !run.cds_Relatorio.eof(); run.cds_Relatorio.next())
            lots << run.cds_Relatorio.fieldByName(QStringLiteral("LOTE")).asString();
        QCOMPARE(lots, (QStringList{ QStringLiteral("01"), QStringLiteral("05"), QString() }));
        QStringList siglas;
        for (const r101::HeaderRow &h : run.headerRows())
            siglas << h.sigla;
        // The control point without ORDEM closes the "M" rows; "P" rows follow.
        QCOMPARE(siglas.indexOf(QStringLiteral("NUL")), 9);
        QCOMPARE(siglas.mid(10), QStringList{ QStringLiteral("TOTAL") });
    }
};

QTEST_GUILESS_MAIN(TestR101Cells)
#include "tst_r101cells.moc"
