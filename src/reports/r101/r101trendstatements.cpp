#include "reports/r101/r101trendstatements.h"

namespace r101 {

namespace {

// The report's lot rows of the line over the range: the joins and filters of Q_Relatorio,
// with a range of days for its one day. Q_Relatorio binds a day without time, so a lot
// whose DATA carries a time of day is on no day's report, and not in the trend either.
// Dates are stored as text "yyyy-MM-dd HH:mm:ss" by the embedded engine.
const char16_t kLotes[] = uR"(LOTES AS (
       SELECT L.ID_LOTE_ABATE, L.ID_DESTINO_ABATE, L.DATA
%LOTS_OF_LINE%
          AND L.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
          AND %DIA_INTEIRO%))";

QString lotes(db::Dialect d)
{
    return QString::fromUtf16(kLotes)
        .replace(QStringLiteral("%LOTS_OF_LINE%\n"), lotsOfLine() + u'\n')
        .replace(QStringLiteral("%DIA_INTEIRO%"),
        d == db::Dialect::Oracle ? QStringLiteral("L.DATA = TRUNC(L.DATA)")
                                 : QStringLiteral("SUBSTR(L.DATA, 12) = '00:00:00'"));
}

// The lots and the animals received per day: R101's lot count and its "Recebidos" total
// (the pen quantities; a lot without pens adds nothing).
const char16_t kLotesPorDia[] = uR"(
SELECT LT.DATA, COUNT(*) LOTES, SUM(LT.QUANTIDADE) TOTAL_RECEBIDO
  FROM (SELECT L.DATA,
               (SELECT SUM(LC.QUANTIDADE)
                  FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
                 WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE) QUANTIDADE
          FROM LOTES L) LT
 GROUP BY LT.DATA
 ORDER BY LT.DATA)";

// The header rows of each day with lots, as Q_SiglasCabecalho yields them for that day:
// the control points but "PH", the two fixed "DIF" rows, the habilitations of the day's
// records (side A) and "TOTAL", cut to the first 22 in the order of the branches.
const char16_t kCabecalho[] = uR"(
SELECT H.DATA, SUBSTR(H.CABECALHO ,1,20) CABECALHO, H.SIGLA, H.TIPO_GRUPO, H.PRIORIDADE,
       H.CONDENACAO, H.NAO_APREENDIDAS
  FROM (SELECT T.*,
               ROW_NUMBER() OVER (PARTITION BY T.DATA ORDER BY T.RAMO, T.PRIORIDADE, T.SIGLA) LINHA
          FROM (SELECT D.DATA, 1 RAMO, VPD.DESCRICAO CABECALHO, VPD.PONTO_CONTROLE SIGLA,
                       'M' TIPO_GRUPO, VPD.ORDEM PRIORIDADE, 0 CONDENACAO, 0 NAO_APREENDIDAS
                  FROM DIAS D, VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE VPD
                 WHERE VPD.PONTO_CONTROLE <> 'PH'
                UNION ALL
                SELECT D.DATA, 2 RAMO, 'Condenações' CABECALHO, 'DIF' SIGLA, 'M' TIPO_GRUPO,
                       4 PRIORIDADE, 1 CONDENACAO, 0 NAO_APREENDIDAS
                  FROM DIAS D
                UNION ALL
                SELECT D.DATA, 3 RAMO, 'Não Apreendidas' CABECALHO, 'DIF' SIGLA, 'M' TIPO_GRUPO,
                       4 PRIORIDADE, 0 CONDENACAO, 1 NAO_APREENDIDAS
                  FROM DIAS D
                UNION ALL
                SELECT DISTINCT HD.DATA, 4 RAMO, NVL(d.sigla, d2.sigla) CABECALHO,
                       NVL(d.sigla, d2.sigla) SIGLA, 'P' TIPO_GRUPO,
                       99 + nvl(nvl(d.prioridade,d2.prioridade ),0) PRIORIDADE,
                       0 CONDENACAO, 0 NAO_APREENDIDAS
%HABILITACOES%
                UNION ALL
                SELECT D.DATA, 4 RAMO, 'TOTAL' CABECALHO, 'TOTAL' SIGLA, 'P' TIPO_GRUPO,
                       9999 PRIORIDADE, 0 CONDENACAO, 0 NAO_APREENDIDAS
                  FROM DIAS D) T) H
 WHERE H.LINHA <= 22)";


// The day's habilitations (branch 4): the records of the range's days counted by integer ids
// first, in one pass over the index of the animals by lot and day: the line's lots are searched
// in the order of their key, each lot's animals of the range in the order of the index, so the
// groups (per lot, day and side A's chamber procedence, with the lot's habilitation) come out
// without sorting any animal. Only the groups are summed per day, procedence and lot
// habilitation, those of days with lots kept, and the codes looked up once per such group.
const char16_t kHabilitacoesGrupos[] = uR"((SELECT HG.DATA, HG.PROCEDENCIA_CAMARA, HG.ID_DESTINO_ABATE
                          FROM (SELECT G.DATA, G.PROCEDENCIA_CAMARA, G.ID_DESTINO_ABATE
                                  FROM (SELECT r.DATA_ABATE DATA, r.PROCEDENCIA_CAMARA,
                                               l.ID_DESTINO_ABATE
                                          FROM vorta_pec.lote_abate l,
                                               vorta_pec.registro_abate r
                                         WHERE l.ID_LOTE_ABATE IN
                                               (SELECT lo.ID_LOTE_ABATE
                                                  FROM vorta_pec.lote_abate lo,
                                                       vorta_pec.ordem_compra_gado oc
                                                 WHERE oc.id_ordem_compra_gado = lo.id_ordem_compra_gado
                                                   AND oc.id_linha_producao = :ID_LINHA_PRODUCAO)
                                           AND r.ID_LOTE_ABATE = l.ID_LOTE_ABATE
                                           AND r.DATA_ABATE BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                         GROUP BY l.ID_LOTE_ABATE, l.ID_DESTINO_ABATE, r.DATA_ABATE,
                                                  r.PROCEDENCIA_CAMARA) G
                                 GROUP BY G.DATA, G.PROCEDENCIA_CAMARA, G.ID_DESTINO_ABATE) HG
                         WHERE HG.DATA IN (SELECT DD.DATA FROM DIAS DD)) HD)";

const char16_t kHabilitacoesOracle[] = uR"(                  FROM %GRUPOS%,
                       vorta_pec.destino_abate d,
                       vorta_pec.destino_abate d2
                 WHERE d.id_destino_abate(+) = HD.procedencia_camara
                   AND d2.id_destino_abate = HD.id_destino_abate)";

const char16_t kHabilitacoesEmbedded[] = uR"(                  FROM %GRUPOS%
                  LEFT JOIN vorta_pec.destino_abate d ON d.id_destino_abate = HD.procedencia_camara
                  JOIN vorta_pec.destino_abate d2 ON d2.id_destino_abate = HD.id_destino_abate)";

const char16_t kDias[] = uR"(DIAS AS (SELECT DISTINCT L.DATA FROM LOTES L))";

QString lotesPorDia(db::Dialect d)
{
    return QStringLiteral("WITH ")
        + lotes(d)
        + QString::fromUtf16(kLotesPorDia);
}

QString cabecalho(db::Dialect d)
{
    return QStringLiteral("WITH ")
        + lotes(d)
        + QStringLiteral(",\n     ") + QString::fromUtf16(kDias)
        + QString::fromUtf16(kCabecalho).replace(
              QStringLiteral("%HABILITACOES%"),
              QString::fromUtf16(d == db::Dialect::Oracle ? kHabilitacoesOracle : kHabilitacoesEmbedded)
                  .replace(QStringLiteral("%GRUPOS%"), QString::fromUtf16(kHabilitacoesGrupos)));
}

// The cells of Q_TotaisDia over the range's lots, summed per day instead of per lot: the
// branches carry the lot's day, so no row goes back to its lot.
QString celulas(db::Dialect d)
{
    const QString day = QStringLiteral("DATA");
    return QStringLiteral("WITH ")
        + lotes(d)
        + QStringLiteral(",\n     ") + cellsOfLotsExpressions(d, day)
        + QStringLiteral("\n"
                         "SELECT C.DATA, C.SIGLA, C.TIPO_GRUPO, C.CONDENACAO, C.NAO_APREENDIDAS,\n"
                         "       SUM(C.QTDE) QTDE\n"
                         "  FROM (")
        + cellsOfLotsBranches(day)
        + QStringLiteral(") C\n"
                         " WHERE C.QTDE > 0\n"
                         " GROUP BY C.DATA, C.SIGLA, C.TIPO_GRUPO, C.CONDENACAO, C.NAO_APREENDIDAS");
}

QList<db::Statement> buildStatements()
{
    return {
        { QStringLiteral("Q_TendenciaLotes"), sqlLines(lotesPorDia(db::Dialect::Oracle)),
          sqlLines(lotesPorDia(db::Dialect::Embedded)) },
        { QStringLiteral("Q_TendenciaCabecalho"), sqlLines(cabecalho(db::Dialect::Oracle)),
          sqlLines(cabecalho(db::Dialect::Embedded)) },
        { QStringLiteral("Q_TendenciaCelulas"), sqlLines(celulas(db::Dialect::Oracle)),
          sqlLines(celulas(db::Dialect::Embedded)) },
    };
}

} // namespace

const QList<db::Statement> &trendStatements()
{
    static const QList<db::Statement> all = buildStatements();
    return all;
}

const db::Statement &trendStatement(TrendStatement id)
{
    return trendStatements().at(int(id));
}

} // namespace r101
