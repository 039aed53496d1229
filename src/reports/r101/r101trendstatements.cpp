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

// The lots' animals counted once for the header rows and the cells: per lot, day and chamber
// procedences (cellsOfLotsGroups) for the range's lots, and per lot, day and side A's
// procedence for the line's other lots, of the range's days only (the header rows read the
// animals of a day whatever the day of their lot; the cells read the lots of the range). Both
// summed per lot day, lot habilitation, day and procedences, the other lots under no day.
const char16_t kGrupos[] = uR"(GRUPOS AS (
       %GRUPOS_DOS_LOTES%
       UNION ALL
       SELECT NULL CHAVE, L.ID_DESTINO_ABATE, R.DATA_ABATE, R.PROCEDENCIA_CAMARA,
              NULL PROCEDENCIA_CAMARA_B, 0 ANIMAIS
         FROM VORTA_PEC.LOTE_ABATE L,
              VORTA_PEC.REGISTRO_ABATE R
        WHERE L.ID_LOTE_ABATE IN (SELECT LO.ID_LOTE_ABATE
                                    FROM VORTA_PEC.LOTE_ABATE LO,
                                         VORTA_PEC.ORDEM_COMPRA_GADO OC
                                   WHERE OC.ID_ORDEM_COMPRA_GADO = LO.ID_ORDEM_COMPRA_GADO
                                     AND OC.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)
          AND L.ID_LOTE_ABATE NOT IN (SELECT LR.ID_LOTE_ABATE FROM LOTES LR)
          AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
          AND R.DATA_ABATE BETWEEN :DATA_INICIAL AND :DATA_FINAL
        GROUP BY L.ID_LOTE_ABATE, L.ID_DESTINO_ABATE, R.DATA_ABATE, R.PROCEDENCIA_CAMARA),
     CONTAGEM AS (
       SELECT G.CHAVE, G.ID_DESTINO_ABATE, G.DATA_ABATE, G.PROCEDENCIA_CAMARA,
              G.PROCEDENCIA_CAMARA_B, SUM(G.ANIMAIS) ANIMAIS
         FROM GRUPOS G
        GROUP BY G.CHAVE, G.ID_DESTINO_ABATE, G.DATA_ABATE, G.PROCEDENCIA_CAMARA,
                 G.PROCEDENCIA_CAMARA_B))";

// The cells count the range's lots.
const char16_t kContagemDosLotes[] = uR"((SELECT C.CHAVE, C.ID_DESTINO_ABATE, C.PROCEDENCIA_CAMARA, C.PROCEDENCIA_CAMARA_B,
                      C.ANIMAIS
                 FROM CONTAGEM C
                WHERE C.CHAVE IS NOT NULL) X)";

// Per day with lots, the header rows as Q_SiglasCabecalho yields them for that day (PARTE
// 'C'): the control points but "PH", the two fixed "DIF" rows, the habilitations of the day's
// records (side A) and "TOTAL", cut to the first 22 in the order of the branches; then the
// cells of Q_TotaisDia over the range's lots summed per day (PARTE 'V'), whose branches carry
// the lot's day, so no row goes back to its lot.
const char16_t kDias[] = uR"(
SELECT 'C' PARTE, H.DATA, SUBSTR(H.CABECALHO ,1,20) CABECALHO, H.SIGLA, H.TIPO_GRUPO,
       H.PRIORIDADE, H.CONDENACAO, H.NAO_APREENDIDAS, NULL QTDE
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
 WHERE H.LINHA <= 22
UNION ALL
SELECT 'V' PARTE, C.DATA, NULL CABECALHO, C.SIGLA, C.TIPO_GRUPO, NULL PRIORIDADE,
       C.CONDENACAO, C.NAO_APREENDIDAS, SUM(C.QTDE) QTDE
  FROM (%RAMOS%) C
 WHERE C.QTDE > 0
 GROUP BY C.DATA, C.SIGLA, C.TIPO_GRUPO, C.CONDENACAO, C.NAO_APREENDIDAS)";

// The day's habilitations (branch 4): the counted groups of the range's days, per day,
// procedence and lot habilitation (of days with lots), so the codes are looked up once per
// such group.
const char16_t kHabilitacoesGrupos[] = uR"((SELECT HG.DATA, HG.PROCEDENCIA_CAMARA, HG.ID_DESTINO_ABATE
                          FROM (SELECT C.DATA_ABATE DATA, C.PROCEDENCIA_CAMARA, C.ID_DESTINO_ABATE
                                  FROM CONTAGEM C
                                 WHERE C.DATA_ABATE BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                 GROUP BY C.DATA_ABATE, C.PROCEDENCIA_CAMARA, C.ID_DESTINO_ABATE) HG
                         WHERE HG.DATA IN (SELECT DD.DATA FROM DIAS DD)) HD)";

const char16_t kHabilitacoesOracle[] = uR"(                  FROM %GRUPOS%,
                       vorta_pec.destino_abate d,
                       vorta_pec.destino_abate d2
                 WHERE d.id_destino_abate(+) = HD.procedencia_camara
                   AND d2.id_destino_abate = HD.id_destino_abate)";

const char16_t kHabilitacoesEmbedded[] = uR"(                  FROM %GRUPOS%
                  LEFT JOIN vorta_pec.destino_abate d ON d.id_destino_abate = HD.procedencia_camara
                  JOIN vorta_pec.destino_abate d2 ON d2.id_destino_abate = HD.id_destino_abate)";

const char16_t kDiasComLotes[] = uR"(DIAS AS (SELECT DISTINCT L.DATA FROM LOTES L))";

QString lotesPorDia(db::Dialect d)
{
    return QStringLiteral("WITH ")
        + lotes(d)
        + QString::fromUtf16(kLotesPorDia);
}

QString dias(db::Dialect d)
{
    const QString day = QStringLiteral("DATA");
    const QString separator = QStringLiteral(",\n     ");
    return QStringLiteral("WITH ") + lotes(d)
        + separator + QString::fromUtf16(kDiasComLotes)
        + separator + QString::fromUtf16(kGrupos).replace(QStringLiteral("%GRUPOS_DOS_LOTES%"), cellsOfLotsGroups(d, day))
        + separator + cellsOfLotsExpressions(d, day, QString::fromUtf16(kContagemDosLotes))
        + QString::fromUtf16(kDias)
              .replace(QStringLiteral("%HABILITACOES%"),
                       QString::fromUtf16(d == db::Dialect::Oracle ? kHabilitacoesOracle : kHabilitacoesEmbedded)
                           .replace(QStringLiteral("%GRUPOS%"), QString::fromUtf16(kHabilitacoesGrupos)))
              .replace(QStringLiteral("%RAMOS%"), cellsOfLotsBranches(day));
}

QList<db::Statement> buildStatements()
{
    return {
        { QStringLiteral("Q_TendenciaLotes"), sqlLines(lotesPorDia(db::Dialect::Oracle)),
          sqlLines(lotesPorDia(db::Dialect::Embedded)) },
        { QStringLiteral("Q_TendenciaDias"), sqlLines(dias(db::Dialect::Oracle)),
          sqlLines(dias(db::Dialect::Embedded)) },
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
