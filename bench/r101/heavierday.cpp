/*
 * Picks the line-day the R101 benchmarks run on and builds heavier copies of a database around it.
 * heaviestLineDay ranks every line-day by its lots times its header rows and writes the top one's
 * line and date into the options. heavier copies the database file and then, in one transaction,
 * duplicates that line-day's orders, lots, pens, slaughter records and history rows. Each
 * duplicate's id is shifted by a multiple of its table's largest id. heavier reads the line and
 * date from its options, so those must be set first, for example by heaviestLineDay.
 */
#include "heavierday.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace r101bench {

namespace {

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

// Runs a statement that returns no rows; heavier uses it for transaction control, temp tables and
// inserts.
void exec(db::Connection &c, const QString &sql)
{
    db::Query q(c);
    q.setSql(sql);
    q.execute();
}

} // namespace

void heaviestLineDay(const QString &path, r101::HeadlessOptions &options)
{
    db::Connection c(QStringLiteral("bench_probe"));
    c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
    db::Query q(c);
    q.setSql(QString::fromLatin1(kCellsPerDaySql));
    // Ties in lots x rows go to the lowest line id and then the earliest day, so repeated runs
    // pick the same line-day.
    q.open();
    if (q.isEmpty())
        throw std::runtime_error("the database has no lots");
    // The date is kept as dd/MM/yyyy text, the form heavier later passes to r101::parseDay.
    options.line = q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    options.date = q.fieldByName(QStringLiteral("DATA")).asDateTime().date().toString(
        QStringLiteral("dd/MM/yyyy"));
}


QString heavier(const QString &path, const QDir &dir, const r101::HeadlessOptions &o, int times)
{
    const QString copy = dir.filePath(QStringLiteral("heavier%1.db").arg(times));
    // QFile::copy fails when the target exists, so a copy left by an earlier run is removed first.
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        throw std::runtime_error("cannot copy the database");
    db::Connection c(QStringLiteral("bench_writer"));
    // The copy is written to, so this connection must not be read-only.
    c.setReadOnly(false);
    c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + copy);
    c.open();
    QDate day;
    r101::parseDay(o.date, &day);
    // All the inserts below run in this one transaction and are committed together.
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
    // The offsets are fixed once, before any insert, so later MAX values cannot move them. With
    // times = 3, KS yields K = 1 and 2; if the largest lot id is 500, a lot's copies get id + 500
    // and id + 1000, above every id in use.
    exec(c, offsets);
    // DISTINCT is needed because several of the day's lots can share one order; without it each
    // new order id would be inserted once per lot.
    exec(c, QStringLiteral(
        "INSERT INTO ORDEM_COMPRA_GADO SELECT DISTINCT OC.ID_ORDEM_COMPRA_GADO + O.ORDEM,"
        " OC.CODIGO_EMPRESA, OC.ID_LINHA_PRODUCAO, OC.DATA_COMPRA, OC.FORNECEDOR,"
        " OC.MUNICIPIO_ORIGEM, OC.UF_ORIGEM, OC.QUANTIDADE"
        " FROM ORDEM_COMPRA_GADO OC JOIN LOTE_ABATE L ON L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO"
        " JOIN DAY_LOTS DL ON DL.ID_LOTE_ABATE = L.ID_LOTE_ABATE, OFFSETS O"));
    // Each lot copy points to the copy of its order made with the same K. It keeps the date, so
    // every copy falls on the same line-day.
    exec(c, QStringLiteral(
        "INSERT INTO LOTE_ABATE SELECT L.ID_LOTE_ABATE + O.LOTE, L.DATA, L.SEQUENCIA,"
        " L.ID_DESTINO_ABATE, L.ID_ORDEM_COMPRA_GADO + O.ORDEM, L.SEXO_PREDOMINANTE"
        " FROM LOTE_ABATE L JOIN DAY_LOTS DL ON DL.ID_LOTE_ABATE = L.ID_LOTE_ABATE, OFFSETS O"));
    exec(c, QStringLiteral(
        "INSERT INTO LOTE_ABATE_CURRAL SELECT LC.ID_LOTE_ABATE + O.LOTE, LC.CURRAL, LC.QUANTIDADE"
        " FROM LOTE_ABATE_CURRAL LC JOIN DAY_LOTS DL ON DL.ID_LOTE_ABATE = LC.ID_LOTE_ABATE, OFFSETS O"));
    // The join on DAY_LOTS limits this to the original records; copies inserted by earlier
    // statements are not copied again.
    exec(c, QStringLiteral(
        "INSERT INTO REGISTRO_ABATE SELECT R.ID_REGISTRO_ABATE + O.REGISTRO, R.ID_LOTE_ABATE + O.LOTE,"
        " R.DATA_ABATE, R.CODIGO_EMPRESA, R.SEQUENCIA, R.SEXO, R.DENTICAO, R.PESO_A, R.PESO_B,"
        " R.PH_A, R.PH_B, R.ID_TIPIFICACAO, R.PROCEDENCIA_CAMARA, R.ID_TIPIFICACAO_B,"
        " R.PROCEDENCIA_CAMARA_B"
        " FROM REGISTRO_ABATE R JOIN DAY_LOTS DL ON DL.ID_LOTE_ABATE = R.ID_LOTE_ABATE, OFFSETS O"));
    // History rows have no lot of their own, so they reach the day's lots through their slaughter
    // record, and they take that record's REGISTRO offset.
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

} // namespace r101bench
