// The day's header rows, legend and matrix from the day's statements against the reference
// path (Q_SiglasCabecalho, Q_Totais once per lot and header row, the legend's own query),
// row by row, cell by cell and exactly: on every line-day of a demo database and on
// generated days built to reach the corners of every cell family (NULL sides, two and no
// parameter rows, ties in the header order, earlier control points, records of another
// day, 19 to 22 header rows, days without lots). Also the embedded engine's NULL order in
// the lot and header rows, on a schema that allows those NULLs.

#include "embedded/demodata.h"
#include "embedded/embeddedengine.h"

#include "reports/r101/r101run.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "session/modulesettings.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlDriver>
#include <QtTest>

#include <iterator>

#include <sqlite3.h>

using r101::CellMode;

namespace {

void exec(db::Connection &c, const QString &sql)
{
    db::Query q(c);
    q.setSql(sql);
    q.execute();
}

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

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

// ---------------------------------------------------------------------------------------
// Generated days on a schema without NOT NULL constraints.

const QDate kFirstDay(2025, 1, 6);
const QDate kNullOrderDay(2024, 12, 1);
constexpr int kGeneratedDays = 220;
constexpr int kDestinations = 15;   // 15 is coded "TOTAL", 11 and 12 "D12"
constexpr int kTypifications = 10;

// Control points: "TIE" ties with the fixed "DIF" rows at priority 4, "NUL" has no ORDEM
// and "OLD" is not in the view.
const char *const kPoints[] = { "BRI", "DEN", "TOA", "DIF", "TIE", "CUR", "TIP", "NUL", "PH", "OLD" };

void createNullableSchema(db::Connection &c)
{
    QString schema = embedded::schemaSql();
    schema.replace(QStringLiteral(" NOT NULL"), QString());
    const QVariant h = c.database().driver()->handle();
    sqlite3 *handle = *static_cast<sqlite3 *const *>(h.constData());
    char *error = nullptr;
    if (sqlite3_exec(handle, schema.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        throw db::DbError(message);
    }
}

void insertMasterData(db::Connection &c)
{
    exec(c, QStringLiteral("INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF, CIDADE, UF) VALUES"
                           " (1, 'Um', '1', 'A', 'MS'), (2, 'Dois', '2', 'B', 'GO'), (3, 'Tres', '3', 'C', 'MT')"));
    // Company 1 has two parameter rows, company 2 one, company 3 none.
    exec(c, QStringLiteral("INSERT INTO PARAMETROS (CODIGO_EMPRESA, DATA_EMISSAO_RELATORIO)"
                           " VALUES (1, 1), (1, 0), (2, 1)"));
    exec(c, QStringLiteral("INSERT INTO LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO,"
                           " ATIVA, TIPO_PROCESSO) VALUES (1, 1, 'Linha 1', 1, 'M'), (2, 2, 'Linha 2', 1, 'M')"));
    // Priorities tie in pairs; destination 14 has none; 11 shares its code with 12 under
    // another priority (two header rows with one code).
    for (int id = 1; id <= kDestinations; ++id) {
        const QString code = id == kDestinations ? QStringLiteral("TOTAL")
                                                 : QStringLiteral("D%1").arg(id == 11 ? 12 : id, 2, 10, QLatin1Char('0'));
        const QString priority = id == 14 ? QStringLiteral("NULL") : QString::number(id / 2);
        exec(c, QStringLiteral("INSERT INTO DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, PRIORIDADE)"
                               " VALUES (%1, '%2', 'Destino %2', %3)").arg(id).arg(code, priority));
    }
    const char *const orders[] = { "0", "1", "2", "3", "4", "5", "6", "NULL", "7", "2" };
    for (int i = 0; i < int(std::size(kPoints)); ++i)
        exec(c, QStringLiteral("INSERT INTO PONTO_CONTROLE (PONTO_CONTROLE, DESCRICAO, ORDEM, ATIVO)"
                               " VALUES ('%1', 'Ponto %1', %2, %3)")
                    .arg(QLatin1String(kPoints[i]), QLatin1String(orders[i])).arg(i == 9 ? 0 : 1));
    // GRAXARIA, CONDENACAO, motive: every family, near misses and NULLs.
    const char *const tipificacoes[kTypifications] = {
        "0, 0, NULL", "1, 1, 10", "1, 0, 10", "0, 1, 11", "2, 1, 12",
        "3, 1, 12", "2, 0, 12", "3, 1, 13", "0, 1, NULL", "NULL, 1, 11" };
    for (int id = 1; id <= kTypifications; ++id)
        exec(c, QStringLiteral("INSERT INTO TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, GRAXARIA,"
                               " CONDENACAO, MOTIVO_DESCLASSIFICACAO) VALUES (%1, 'T%1', %2)")
                    .arg(id).arg(QLatin1String(tipificacoes[id - 1])));
}

// One generated day: lots on both lines, animals with random sides, and events that
// favour the cases where the families differ.
class DayGenerator {
public:
    DayGenerator(db::Connection &c, quint32 seed) : m_c(c), m_rng(seed) {}

    void day(int index)
    {
        const QDate d = kFirstDay.addDays(index);
        // The day's habilitation codes: 9 to 12 give 20 to 23 header rows, 8 gives 19.
        int codes = int(m_rng.bounded(6));
        if (index % 9 == 0)
            codes = 9 + int(m_rng.bounded(4));
        else if (index % 9 == 1)
            codes = 8;
        QList<int> pool;
        while (pool.size() < qMax(codes, 1)) {
            const int id = 1 + int(m_rng.bounded(kDestinations));
            if (!pool.contains(id))
                pool << id;
        }
        m_unused = pool;
        for (int line = 1; line <= 2; ++line) {
            int lots = 1 + int(m_rng.bounded(4));
            if (index % 25 == 3 || (line == 2 && m_rng.bounded(3) == 0))
                lots = 0;
            for (int k = 1; k <= lots; ++k)
                lot(d, line, k, pool);
        }
    }

    void lot(const QDate &d, int line, int sequence, const QList<int> &pool)
    {
        const int id = ++m_lot;
        const int destination = pool.at(int(m_rng.bounded(pool.size())));
        // Now and then the order's company is not the line's: not a lot row, still a cell.
        const int company = m_rng.bounded(12) == 0 ? 3 : line;
        exec(m_c, QStringLiteral("INSERT INTO ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA,"
                                 " ID_LINHA_PRODUCAO, DATA_COMPRA) VALUES (%1, %2, %3, '%4')")
                      .arg(id).arg(company).arg(line).arg(dayText(d)));
        exec(m_c, QStringLiteral("INSERT INTO LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, ID_DESTINO_ABATE,"
                                 " ID_ORDEM_COMPRA_GADO) VALUES (%1, '%2', %3, %4, %1)")
                      .arg(id).arg(dayText(d)).arg(sequence).arg(destination));
        if (m_rng.bounded(4) != 0)
            exec(m_c, QStringLiteral("INSERT INTO LOTE_ABATE_CURRAL VALUES (%1, 'C1', %2)")
                          .arg(id).arg(1 + m_rng.bounded(30)));
        const int animals = int(m_rng.bounded(7)) + (m_unused.isEmpty() ? 0 : int(m_unused.size()));
        for (int a = 0; a < animals; ++a)
            animal(d, id, destination, pool);
    }

    void animal(const QDate &d, int lot, int lotDestination, const QList<int> &pool)
    {
        const int id = ++m_animal;
        // Every code of the pool shows on side A of a record of the day at least once.
        const bool forced = !m_unused.isEmpty();
        const QString procA = forced ? QString::number(m_unused.takeFirst()) : procedence(pool);
        const QDate recordDay = !forced && m_rng.bounded(15) == 0 ? d.addDays(-1) : d;
        const int tipA = typification();
        const int tipB = typification();
        exec(m_c, QStringLiteral("INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, DATA_ABATE,"
                                 " CODIGO_EMPRESA, SEQUENCIA, ID_TIPIFICACAO, PROCEDENCIA_CAMARA,"
                                 " ID_TIPIFICACAO_B, PROCEDENCIA_CAMARA_B)"
                                 " VALUES (%1, %2, '%3', %4, %1, %5, %6, %7, %8)")
                      .arg(id).arg(lot).arg(dayText(recordDay)).arg(1 + m_rng.bounded(3))
                      .arg(nullable(tipA), procA, nullable(tipB), procedence(pool)));
        const int events = int(m_rng.bounded(4));
        for (int e = 0; e < events; ++e) {
            const char *point = kPoints[m_rng.bounded(int(std::size(kPoints)))];
            const int motive = m_rng.bounded(3) == 0 ? tipMotive(m_rng.bounded(2) ? tipA : tipB)
                                                     : int(m_rng.bounded(5)) + 9;
            event(id, QLatin1String(point), lotDestination, motive);
            // An event before "DIF" in the line's order decides whether "DIF" came first.
            if (qstrcmp(point, "DIF") == 0 && m_rng.bounded(2) == 0)
                event(id, QLatin1String(kPoints[m_rng.bounded(3)]), lotDestination, 0);
        }
    }

private:
    void event(int animal, QLatin1String point, int lotDestination, int motive)
    {
        const char *const sides[] = { "'A'", "'B'", "'AB'", "NULL" };
        const int before = m_rng.bounded(5) < 3 ? lotDestination : int(m_rng.bounded(kDestinations + 1));
        const int after = m_rng.bounded(10) < 3 ? lotDestination : 1 + int(m_rng.bounded(kDestinations));
        exec(m_c, QStringLiteral("INSERT INTO HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE,"
                                 " PONTO_CONTROLE, BANDA, ID_HABILITACAO_ANTERIOR, ID_HABILITACAO_ATUAL,"
                                 " MOTIVO_DESCLASSIFICACAO, DATA_HORA) VALUES (%1, %2, '%3', %4, %5, %6, %7,"
                                 " '2025-01-01 00:00:00')")
                      .arg(++m_event).arg(animal).arg(point)
                      .arg(QLatin1String(sides[m_rng.bounded(4)]), nullable(before),
                           m_rng.bounded(12) == 0 ? QStringLiteral("NULL") : QString::number(after),
                           nullable(motive)));
    }

    QString procedence(const QList<int> &pool)
    {
        return m_rng.bounded(3) == 0 ? QStringLiteral("NULL")
                                     : QString::number(pool.at(int(m_rng.bounded(pool.size()))));
    }

    // 0 stands for NULL.
    int typification() { return m_rng.bounded(6) == 0 ? 0 : 1 + int(m_rng.bounded(kTypifications)); }

    static int tipMotive(int tip)
    {
        static const int motives[kTypifications + 1] = { 0, 0, 10, 10, 11, 12, 12, 12, 13, 0, 11 };
        return motives[tip];
    }

    static QString nullable(int v) { return v == 0 ? QStringLiteral("NULL") : QString::number(v); }

    db::Connection &m_c;
    QRandomGenerator m_rng;
    QList<int> m_unused;
    int m_lot = 0;
    int m_animal = 0;
    int m_event = 0;
};

QString createGeneratedDatabase(const QString &path)
{
    db::Connection c(QStringLiteral("r101_generated_writer"));
    c.setCreateIfMissing(true);
    c.setReadOnly(false);
    c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
    c.open();
    createNullableSchema(c);
    exec(c, QStringLiteral("BEGIN"));
    insertMasterData(c);
    DayGenerator gen(c, 20251);
    for (int i = 0; i < kGeneratedDays; ++i)
        gen.day(i);
    // Lots whose sequence is NULL or sorts before it, and nothing else on that day.
    const char *const sequences[] = { "NULL", "5", "1" };
    int id = 900000;
    for (const char *s : sequences) {
        exec(c, QStringLiteral("INSERT INTO ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA,"
                               " ID_LINHA_PRODUCAO, DATA_COMPRA) VALUES (%1, 1, 1, '%2')")
                    .arg(id).arg(dayText(kNullOrderDay)));
        exec(c, QStringLiteral("INSERT INTO LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, ID_DESTINO_ABATE,"
                               " ID_ORDEM_COMPRA_GADO) VALUES (%1, '%2', %3, 1, %1)")
                    .arg(id).arg(dayText(kNullOrderDay)).arg(QLatin1String(s)));
        ++id;
    }
    exec(c, QStringLiteral("COMMIT"));
    c.close();
    return path;
}

std::unique_ptr<db::Connection> openReader(const QString &path)
{
    static int serial = 0;
    auto c = std::make_unique<db::Connection>(QStringLiteral("r101_cells_%1").arg(++serial));
    c->setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
    c->setParam(QStringLiteral("User_Name"), QStringLiteral("DEMO"));
    c->open();
    return c;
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
