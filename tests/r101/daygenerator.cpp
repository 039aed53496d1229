/*
 * Builds a SQLite database for the r101 tests: the embedded schema with NOT NULL removed, fixed
 * master rows, then kGeneratedDays days of lots, animal records and anomaly events, plus three
 * lots on kNullOrderDay, all in one transaction. DayGenerator's day, lot, animal and event calls
 * nest inside each other, and they share running ids and the list of the day's destination codes
 * not yet used. Its generator is seeded with a fixed value, so each build draws the same sequence
 * of numbers. openReader opens further connections to the finished file for reading.
 */
#include "daygenerator.h"

#include "embedded/embeddedengine.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QRandomGenerator>
#include <QSqlDriver>

#include <iterator>

#include <sqlite3.h>

namespace generated {

namespace {

// Runs one statement through a new query on the connection.
void exec(db::Connection &c, const QString &sql)
{
    db::Query q(c);
    q.setSql(sql);
    q.execute();
}

// Midnight timestamp text in yyyy-MM-dd form, used for every date column written here.
QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

// ---------------------------------------------------------------------------------------
// Generated days on a schema without NOT NULL constraints.

constexpr int kDestinations = 15;   // 15 is coded "TOTAL", 11 and 12 "D12"
// Typification ids run from 1 to 10; 0 stands for NULL in the generator.
constexpr int kTypifications = 10;

// Control points: "TIE" ties with the fixed "DIF" rows at priority 4, "NUL" has no ORDEM
// and "OLD" is not in the view.
const char *const kPoints[] = { "BRI", "DEN", "TOA", "DIF", "TIE", "CUR", "TIP", "NUL", "PH", "OLD" };

// Removing " NOT NULL" lets the generated rows leave any column NULL.
void createNullableSchema(db::Connection &c)
{
    QString schema = embedded::schemaSql();
    schema.replace(QStringLiteral(" NOT NULL"), QString());
    const QVariant h = c.database().driver()->handle();
    // The driver handle is a QVariant holding the sqlite3 pointer; it is read out so the whole
    // script can run through sqlite3_exec, which runs several statements in one call.
    sqlite3 *handle = *static_cast<sqlite3 *const *>(h.constData());
    char *error = nullptr;
    // On failure the error text is copied, freed with sqlite3_free, and thrown as a DbError.
    if (sqlite3_exec(handle, schema.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        throw db::DbError(message);
    }
}

void insertMasterData(db::Connection &c)
{
    // Company 3 has no production line; it is used only for the occasional order that is not the
    // line's.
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
        // Id 15 becomes "TOTAL", and id 11 takes the code "D12"; the other ids become D and two
        // digits, for example 7 gives "D07".
        const QString code = id == kDestinations ? QStringLiteral("TOTAL")
                                                 : QStringLiteral("D%1").arg(id == 11 ? 12 : id, 2, 10, QLatin1Char('0'));
        // id / 2 makes pairs tie: 2 and 3 both get 1, and 1 alone gets 0.
        const QString priority = id == 14 ? QStringLiteral("NULL") : QString::number(id / 2);
        exec(c, QStringLiteral("INSERT INTO DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, PRIORIDADE)"
                               " VALUES (%1, '%2', 'Destino %2', %3)").arg(id).arg(code, priority));
    }
    // Matched to kPoints by position: "NUL" gets NULL, and "OLD" shares 2 with "TOA".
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
    // The seed fixes every draw that follows.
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
        // At least one distinct destination, so a day with 0 codes still has one for its lots;
        // with at most 12 codes out of 15 ids, the loop always ends.
        while (pool.size() < qMax(codes, 1)) {
            const int id = 1 + int(m_rng.bounded(kDestinations));
            if (!pool.contains(id))
                pool << id;
        }
        // A fresh copy each day, so codes left unused on a day without lots do not carry over.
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
        // The lot id is also used as its purchase order's id.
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
        // Three lots in four get a pen row.
        if (m_rng.bounded(4) != 0)
            exec(m_c, QStringLiteral("INSERT INTO LOTE_ABATE_CURRAL VALUES (%1, 'C1', %2)")
                          .arg(id).arg(1 + m_rng.bounded(30)));
        // Adding the count of unused codes gives the first lot enough animals to put every pool
        // code on side A.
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
        // One unforced record in fifteen is dated the day before.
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
            // One motive in three comes from either side's typification; the others are drawn from
            // 9 to 13.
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
        // Three times in five the lot's destination, otherwise 0 to 15, where 0 is written as
        // NULL.
        const int before = m_rng.bounded(5) < 3 ? lotDestination : int(m_rng.bounded(kDestinations + 1));
        // Three times in ten the lot's destination, otherwise 1 to 15; separately, one event in
        // twelve has NULL here.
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
        // One time in three NULL, otherwise a code from the day's pool.
        return m_rng.bounded(3) == 0 ? QStringLiteral("NULL")
                                     : QString::number(pool.at(int(m_rng.bounded(pool.size()))));
    }

    // 0 stands for NULL.
    int typification() { return m_rng.bounded(6) == 0 ? 0 : 1 + int(m_rng.bounded(kTypifications)); }

    static int tipMotive(int tip)
    {
        // Indexed by typification id, with 0 for NULL; each entry matches that id's motive in the
        // master rows, for example id 5 ("2, 1, 12") gives 12, and ids with a NULL motive give 0.
        static const int motives[kTypifications + 1] = { 0, 0, 10, 10, 11, 12, 12, 12, 13, 0, 11 };
        return motives[tip];
    }

    // Turns 0 into SQL NULL.
    static QString nullable(int v) { return v == 0 ? QStringLiteral("NULL") : QString::number(v); }

    db::Connection &m_c;
    QRandomGenerator m_rng;
    // Pool codes that have not yet been written on side A of a record that day.
    QList<int> m_unused;
    // Running ids for lots, animals and events, each counted from 1 across all days.
    int m_lot = 0;
    int m_animal = 0;
    int m_event = 0;
};

} // namespace

QString createGeneratedDatabase(const QString &path)
{
    db::Connection c(QStringLiteral("r101_generated_writer"));
    // The writer may create the file if it is missing.
    c.setCreateIfMissing(true);
    c.setReadOnly(false);
    c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
    c.open();
    createNullableSchema(c);
    // Everything down to COMMIT is one transaction; an exception thrown before it leaves no COMMIT
    // run.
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
    // Each reader gets a distinct connection name, so several can be open at once.
    static int serial = 0;
    auto c = std::make_unique<db::Connection>(QStringLiteral("r101_cells_%1").arg(++serial));
    c->setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
    c->setParam(QStringLiteral("User_Name"), QStringLiteral("DEMO"));
    c->open();
    return c;
}

} // namespace generated
