#include "reports/r101/r101statements.h"

namespace r101 {

namespace {

} // namespace

QStringList sqlLines(const QString &text)
{
    QStringList out = text.split(QLatin1Char('\n'));
    while (!out.isEmpty() && out.constLast().trimmed().isEmpty())
        out.removeLast();
    while (!out.isEmpty() && out.constFirst().trimmed().isEmpty())
        out.removeFirst();
    return out;
}

namespace {

QStringList lines(const QString &text)
{
    return sqlLines(text);
}

// ---------------------------------------------------------------------------------------
// Production lines

const char16_t kLinhaOracle[] = uR"(
select /*PRG#8428*/ * from (
  select l.id_linha_producao, l.codigo_empresa, l.descricao as descricao,
         decode(l.codigo_empresa, VORTA.PKG_VORTA.Get_Empresa, 1, 2) campo_ordem
    from vorta_pcp.linha_producao l, vorta_fis.empresa e
   where l.codigo_empresa = e.codigo_empresa
     AND l.Ativa=1
     AND VORTA.PERMISSAO_EMPRESA( e.codigo_empresa) = 1
     AND l.tipo_processo = 'M'
)order by campo_ordem, descricao
)";

const char16_t kLinhaEmbedded[] = uR"(
select /*PRG#8428*/ * from (
  select l.id_linha_producao, l.codigo_empresa, l.descricao as descricao,
         decode(l.codigo_empresa, PKG_VORTA_GET_EMPRESA(), 1, 2) campo_ordem
    from vorta_pcp.linha_producao l, vorta_fis.empresa e
   where l.codigo_empresa = e.codigo_empresa
     AND l.Ativa=1
     AND PERMISSAO_EMPRESA( e.codigo_empresa) = 1
     AND l.tipo_processo = 'M'
)order by campo_ordem, descricao
)";

// ---------------------------------------------------------------------------------------
// The lots of a line, with the joins that make a lot a row of the report: one text for
// the report's rows and for the search of an earlier day with lots, in both dialects.

const char16_t kLotsOfLine[] = uR"(
          FROM VORTA_PCP.LINHA_PRODUCAO LP,
               VORTA_FIS.EMPRESA E,
               VORTA_PEC.DESTINO_ABATE DA,
               VORTA_PEC.LOTE_ABATE L,
               VORTA_PEC.ORDEM_COMPRA_GADO OC
         WHERE OC.CODIGO_EMPRESA = LP.CODIGO_EMPRESA
           AND DA.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
           AND L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO
           AND OC.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO
           AND E.CODIGO_EMPRESA = OC.CODIGO_EMPRESA
           AND LP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)";

// The last day before :DATA_ABATE with lots on the line (null when there is none).
const char16_t kDiaAnteriorComLotes[] = uR"(
SELECT MAX(L.DATA) DATA
%LOTS_OF_LINE%
           AND L.DATA < :DATA_ABATE
)";

// ---------------------------------------------------------------------------------------
// Lot rows. The matrix columns and their accumulators start at 0 and are filled in memory.

QString zeroColumns()
{
    QStringList cols;
    for (int n = 1; n <= 19; ++n)
        cols << QStringLiteral("       0 COLUNA%1").arg(n);
    for (int n = 1; n <= 19; ++n)
        cols << QStringLiteral("       0 TOTAL%1").arg(n);
    return cols.join(QStringLiteral(",\n"));
}

const char16_t kRelatorioOracle[] = uR"(
SELECT TMP.SIF, TMP.LOTE, TMP.DESTINO, TMP.ID_LINHA_PRODUCAO, TMP.P_DATA_ABATE,
       TMP.LINHA_PRODUCAO, TMP.USUARIO, TMP.ID_LOTE_ABATE,
       SUM(TMP.QUANTIDADE) TOTAL_RECEBIDO,
%COLUMNS%
  FROM (SELECT 'Serviço de Inspeção Federal - ' ||
               CASE WHEN LP.SIF IS NOT NULL AND LP.LOCAL_PRODUCAO IS NOT NULL
                    THEN LP.SIF || ' - ' || LP.LOCAL_PRODUCAO
                    ELSE E.SIF || ' - ' || NVL(LP.LOCAL_PRODUCAO, E.CIDADE || '-' || E.UF)
               END SIF,
               LPAD(L.sequencia, 2,'0' ) LOTE,
               DA.SIGLA DESTINO,
               LP.ID_LINHA_PRODUCAO,
               :DATA_ABATE P_DATA_ABATE,
               LP.ID_LINHA_PRODUCAO || ' - ' || LP.DESCRICAO LINHA_PRODUCAO,
               TRIM(USER) USUARIO,
               L.ID_LOTE_ABATE,
               (SELECT SUM(LC.QUANTIDADE)
                  FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
                 WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE) QUANTIDADE
%LOTS_OF_LINE%
           AND L.DATA = :DATA_ABATE) TMP
 GROUP BY TMP.SIF, TMP.LOTE, TMP.DESTINO, TMP.ID_LINHA_PRODUCAO, TMP.P_DATA_ABATE,
          TMP.LINHA_PRODUCAO, TMP.USUARIO, TMP.ID_LOTE_ABATE
 ORDER BY TMP.LOTE
)";

// SQLite sorts NULLs first in ascending order, Oracle last: the final order says so.
const char16_t kRelatorioEmbedded[] = uR"(
SELECT TMP.SIF, TMP.LOTE, TMP.DESTINO, TMP.ID_LINHA_PRODUCAO, TMP.P_DATA_ABATE,
       TMP.LINHA_PRODUCAO, TMP.USUARIO, TMP.ID_LOTE_ABATE,
       SUM(TMP.QUANTIDADE) TOTAL_RECEBIDO,
%COLUMNS%
  FROM (SELECT CONCAT('Serviço de Inspeção Federal - ',
                      CASE WHEN LP.SIF IS NOT NULL AND LP.LOCAL_PRODUCAO IS NOT NULL
                           THEN CONCAT(LP.SIF, ' - ', LP.LOCAL_PRODUCAO)
                           ELSE CONCAT(E.SIF, ' - ',
                                       NVL(LP.LOCAL_PRODUCAO, CONCAT(E.CIDADE, '-', E.UF)))
                      END) SIF,
               LPAD(L.sequencia, 2,'0' ) LOTE,
               DA.SIGLA DESTINO,
               LP.ID_LINHA_PRODUCAO,
               :DATA_ABATE P_DATA_ABATE,
               CONCAT(LP.ID_LINHA_PRODUCAO, ' - ', LP.DESCRICAO) LINHA_PRODUCAO,
               TRIM(USER()) USUARIO,
               L.ID_LOTE_ABATE,
               (SELECT SUM(LC.QUANTIDADE)
                  FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
                 WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE) QUANTIDADE
%LOTS_OF_LINE%
           AND L.DATA = :DATA_ABATE) TMP
 GROUP BY TMP.SIF, TMP.LOTE, TMP.DESTINO, TMP.ID_LINHA_PRODUCAO, TMP.P_DATA_ABATE,
          TMP.LINHA_PRODUCAO, TMP.USUARIO, TMP.ID_LOTE_ABATE
 ORDER BY TMP.LOTE NULLS LAST
)";

// ---------------------------------------------------------------------------------------
// Header rows: control points, the two fixed "DIF" sub-columns, the day's habilitations
// and "TOTAL", cut to 22 rows in the order the branches yield them.

const char16_t kSiglasOracle[] = uR"(
SELECT SUBSTR(TMP.cabecalho ,1,20)  cabecalho,
       TMP.SIGLA, TMP.TIPO_GRUPO, TMP.CONDENACAO, TMP.NAO_APREENDIDAS,
       SUM(DECODE(TIPO_GRUPO , 'P', 1,0 )) OVER() QTDE_PROCEDENCIA,
       SUM(DECODE(TIPO_GRUPO , 'P', 0,1 )) OVER() QTDE_MOTIVO
  FROM (SELECT VPD.DESCRICAO CABECALHO, VPD.PONTO_CONTROLE SIGLA, 'M' TIPO_GRUPO,
               VPD.ORDEM PRIORIDADE, 0 CONDENACAO, 0 NAO_APREENDIDAS
          FROM VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE VPD
         WHERE VPD.PONTO_CONTROLE <> 'PH'
        UNION ALL
        SELECT 'Condenações' CABECALHO, 'DIF' SIGLA, 'M' TIPO_GRUPO,
               4 PRIORIDADE, 1 CONDENACAO, 0 NAO_APREENDIDAS
          FROM DUAL
        UNION ALL
        SELECT 'Não Apreendidas' CABECALHO, 'DIF' SIGLA, 'M' TIPO_GRUPO,
               4 PRIORIDADE, 0 CONDENACAO, 1 NAO_APREENDIDAS
          FROM DUAL
        UNION ALL
        SELECT * FROM (%HABILITACOES%
          UNION ALL
          SELECT 'TOTAL' CABECALHO, 'TOTAL' SIGLA, 'P' TIPO_GRUPO,
                 9999 PRIORIDADE, 0 CONDENACAO, 0 NAO_APREENDIDAS
            FROM DUAL
          ORDER BY PRIORIDADE)) TMP
 where rownum <= 22
 ORDER BY TIPO_GRUPO , prioridade, TMP.CONDENACAO
)";

// RAMO numbers the branches so that the cut to 22 rows keeps them in the order above.
// The final order puts NULLs last, as Oracle does.
const char16_t kSiglasEmbedded[] = uR"(
SELECT SUBSTR(TMP.cabecalho ,1,20)  cabecalho,
       TMP.SIGLA, TMP.TIPO_GRUPO, TMP.CONDENACAO, TMP.NAO_APREENDIDAS,
       SUM(DECODE(TIPO_GRUPO , 'P', 1,0 )) OVER() QTDE_PROCEDENCIA,
       SUM(DECODE(TIPO_GRUPO , 'P', 0,1 )) OVER() QTDE_MOTIVO%POSICAO%
  FROM (SELECT * FROM (
        SELECT 1 RAMO, VPD.DESCRICAO CABECALHO, VPD.PONTO_CONTROLE SIGLA, 'M' TIPO_GRUPO,
               VPD.ORDEM PRIORIDADE, 0 CONDENACAO, 0 NAO_APREENDIDAS
          FROM VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE VPD
         WHERE VPD.PONTO_CONTROLE <> 'PH'
        UNION ALL
        SELECT 2 RAMO, 'Condenações' CABECALHO, 'DIF' SIGLA, 'M' TIPO_GRUPO,
               4 PRIORIDADE, 1 CONDENACAO, 0 NAO_APREENDIDAS
        UNION ALL
        SELECT 3 RAMO, 'Não Apreendidas' CABECALHO, 'DIF' SIGLA, 'M' TIPO_GRUPO,
               4 PRIORIDADE, 0 CONDENACAO, 1 NAO_APREENDIDAS
        UNION ALL
        SELECT 4 RAMO, H.* FROM (%HABILITACOES%
          UNION ALL
          SELECT 'TOTAL' CABECALHO, 'TOTAL' SIGLA, 'P' TIPO_GRUPO,
                 9999 PRIORIDADE, 0 CONDENACAO, 0 NAO_APREENDIDAS) H)
        ORDER BY RAMO, PRIORIDADE, SIGLA
        LIMIT 22) TMP
 ORDER BY TIPO_GRUPO NULLS LAST, prioridade NULLS LAST, TMP.CONDENACAO NULLS LAST
)";

// Branch 4 as the window's header query reads it: the habilitation of side A of every
// slaughter record of the line and day.
const char16_t kSiglasRegistrosOracle[] = uR"(
          SELECT DISTINCT NVL(d.sigla, d2.sigla) CABECALHO, NVL(d.sigla, d2.sigla) SIGLA,
                 'P' TIPO_GRUPO, 99 + nvl(nvl(d.prioridade,d2.prioridade ),0) PRIORIDADE,
                 0 CONDENACAO, 0 NAO_APREENDIDAS
            FROM vorta_pec.registro_abate r,
                 vorta_pec.lote_abate l,
                 vorta_pec.ordem_compra_gado oc,
                 vorta_pec.destino_abate d,
                 vorta_pec.destino_abate d2
           WHERE l.id_lote_abate = r.id_lote_abate
             AND oc.id_ordem_compra_gado = l.id_ordem_compra_gado
             AND d.id_destino_abate(+) = r.procedencia_camara
             AND d2.id_destino_abate = l.id_destino_abate
             AND r.data_abate = :DATA_ABATE
             AND oc.id_linha_producao = :ID_LINHA_PRODUCAO)";

const char16_t kSiglasRegistrosEmbedded[] = uR"(
          SELECT DISTINCT NVL(d.sigla, d2.sigla) CABECALHO, NVL(d.sigla, d2.sigla) SIGLA,
                 'P' TIPO_GRUPO, 99 + nvl(nvl(d.prioridade,d2.prioridade ),0) PRIORIDADE,
                 0 CONDENACAO, 0 NAO_APREENDIDAS
            FROM vorta_pec.registro_abate r
            JOIN vorta_pec.lote_abate l ON l.id_lote_abate = r.id_lote_abate
            JOIN vorta_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = l.id_ordem_compra_gado
            LEFT JOIN vorta_pec.destino_abate d ON d.id_destino_abate = r.procedencia_camara
            JOIN vorta_pec.destino_abate d2 ON d2.id_destino_abate = l.id_destino_abate
           WHERE r.data_abate = :DATA_ABATE
             AND oc.id_linha_producao = :ID_LINHA_PRODUCAO)";

QString siglas(const char16_t *text, const QString &habilitacoes, const QString &posicao = {})
{
    return QString::fromUtf16(text)
        .replace(QStringLiteral("%HABILITACOES%"), habilitacoes)
        .replace(QStringLiteral("%POSICAO%"), posicao);
}

// ---------------------------------------------------------------------------------------
// Header rows and legend from one statement. The day's habilitations (code, description,
// priority, as the legend lists them) are read once, from the distinct pairs of lot and
// side-A chamber procedence of the day's records, so each pair looks its lot, order and
// habilitations up once rather than each record. The header rows are those of
// Q_SiglasCabecalho with branch 4 taken from them; the legend rows follow (LEGENDA 1), each
// part in its own order (POSICAO).

const char16_t kHabilitacoesDiaOracle[] = uR"(
WITH HABILITACOES AS (
       SELECT DISTINCT NVL(D.SIGLA, D2.SIGLA) SIGLA,
              NVL(D.DESCRICAO, D2.DESCRICAO) DESCRICAO,
              NVL(NVL(D.PRIORIDADE, D2.PRIORIDADE), 0) PRIORIDADE
         FROM (SELECT DISTINCT R.ID_LOTE_ABATE, R.PROCEDENCIA_CAMARA
                 FROM VORTA_PEC.REGISTRO_ABATE R
                WHERE R.DATA_ABATE = :DATA_ABATE) PR,
              VORTA_PEC.LOTE_ABATE L,
              VORTA_PEC.ORDEM_COMPRA_GADO OC,
              VORTA_PEC.DESTINO_ABATE D,
              VORTA_PEC.DESTINO_ABATE D2
        WHERE L.ID_LOTE_ABATE = PR.ID_LOTE_ABATE
          AND OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
          AND D.ID_DESTINO_ABATE(+) = PR.PROCEDENCIA_CAMARA
          AND D2.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
          AND OC.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)
SELECT LEGENDA, CABECALHO, SIGLA, TIPO_GRUPO, CONDENACAO, NAO_APREENDIDAS,
       QTDE_PROCEDENCIA, QTDE_MOTIVO, DESCRICAO, PRIORIDADE
  FROM (SELECT 0 LEGENDA, ROWNUM POSICAO, C.*,
               CAST(NULL AS VARCHAR2(80)) DESCRICAO, CAST(NULL AS NUMBER) PRIORIDADE
          FROM (%SIGLAS%) C
        UNION ALL
        SELECT 1 LEGENDA, ROWNUM POSICAO, CAST(NULL AS VARCHAR2(20)) CABECALHO, G.SIGLA,
               CAST(NULL AS VARCHAR2(1)) TIPO_GRUPO, CAST(NULL AS NUMBER) CONDENACAO,
               CAST(NULL AS NUMBER) NAO_APREENDIDAS, CAST(NULL AS NUMBER) QTDE_PROCEDENCIA,
               CAST(NULL AS NUMBER) QTDE_MOTIVO, G.DESCRICAO, G.PRIORIDADE
          FROM (SELECT HB.SIGLA, HB.DESCRICAO, HB.PRIORIDADE
                  FROM HABILITACOES HB
                 ORDER BY HB.PRIORIDADE) G)
 ORDER BY LEGENDA, POSICAO
)";

const char16_t kHabilitacoesDiaEmbedded[] = uR"(
WITH HABILITACOES AS (
       SELECT DISTINCT NVL(D.SIGLA, D2.SIGLA) SIGLA,
              NVL(D.DESCRICAO, D2.DESCRICAO) DESCRICAO,
              NVL(NVL(D.PRIORIDADE, D2.PRIORIDADE), 0) PRIORIDADE
         FROM (SELECT DISTINCT R.ID_LOTE_ABATE, R.PROCEDENCIA_CAMARA
                 FROM VORTA_PEC.REGISTRO_ABATE R
                WHERE R.DATA_ABATE = :DATA_ABATE) PR
         JOIN VORTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = PR.ID_LOTE_ABATE
         JOIN VORTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
         LEFT JOIN VORTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = PR.PROCEDENCIA_CAMARA
         JOIN VORTA_PEC.DESTINO_ABATE D2 ON D2.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
        WHERE OC.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)
SELECT LEGENDA, CABECALHO, SIGLA, TIPO_GRUPO, CONDENACAO, NAO_APREENDIDAS,
       QTDE_PROCEDENCIA, QTDE_MOTIVO, DESCRICAO, PRIORIDADE
  FROM (SELECT 0 LEGENDA, C.*, NULL DESCRICAO, NULL PRIORIDADE
          FROM (%SIGLAS%) C
        UNION ALL
        SELECT 1 LEGENDA, NULL CABECALHO, HB.SIGLA, NULL TIPO_GRUPO, NULL CONDENACAO,
               NULL NAO_APREENDIDAS, NULL QTDE_PROCEDENCIA, NULL QTDE_MOTIVO,
               ROW_NUMBER() OVER (ORDER BY HB.PRIORIDADE) POSICAO, HB.DESCRICAO, HB.PRIORIDADE
          FROM HABILITACOES HB)
 ORDER BY LEGENDA, POSICAO
)";

// Branch 4 from the day's habilitations.
const char16_t kSiglasDoDia[] = uR"(
          SELECT DISTINCT HB.SIGLA CABECALHO, HB.SIGLA SIGLA, 'P' TIPO_GRUPO,
                 99 + HB.PRIORIDADE PRIORIDADE, 0 CONDENACAO, 0 NAO_APREENDIDAS
            FROM HABILITACOES HB)";

// The header rows' own order, the final one with the order the branches yield ties in
// (the cut's), as a number.
const char16_t kPosicaoEmbedded[] = uR"(,
       ROW_NUMBER() OVER (ORDER BY TIPO_GRUPO NULLS LAST, prioridade NULLS LAST,
                                   TMP.CONDENACAO NULLS LAST, TMP.RAMO, TMP.SIGLA) POSICAO)";

QString habilitacoesDia(db::Dialect d)
{
    const bool oracle = d == db::Dialect::Oracle;
    const QString header = siglas(oracle ? kSiglasOracle : kSiglasEmbedded,
                                  QString::fromUtf16(kSiglasDoDia),
                                  oracle ? QString() : QString::fromUtf16(kPosicaoEmbedded));
    return QString::fromUtf16(oracle ? kHabilitacoesDiaOracle : kHabilitacoesDiaEmbedded)
        .replace(QStringLiteral("%SIGLAS%"), header);
}

// ---------------------------------------------------------------------------------------
// One matrix cell. The header row's parameters switch the ten branches on and off.

// Control-point events (branches 1 and 2), summed per control point.
const char16_t kTotaisEventos[] = uR"(
        SELECT SUM(EV.QTDE) QTDE, EV.TIPO_GRUPO
          FROM (SELECT case when h.banda = 'AB' then 1 else 0.5 end qtde,
                       'M' TIPO_GRUPO, VPD.ORDEM
                  FROM VORTA_PEC.REGISTRO_ABATE R,
                       VORTA_PEC.LOTE_ABATE L,
                       VORTA_PEC.HISTORICO_ANOMALIA H,
                       VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE VPD
                 WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE
                   AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
                   AND H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
                   AND VPD.PONTO_CONTROLE = H.PONTO_CONTROLE
                   AND H.PONTO_CONTROLE = :SIGLA
                   AND L.ID_DESTINO_ABATE <> H.ID_HABILITACAO_ATUAL
                   AND H.ID_HABILITACAO_ANTERIOR = L.ID_DESTINO_ABATE
                   AND :TIPO_GRUPO = 'M' AND :CONDENACAO = 0 AND :NAO_APREENDIDAS = 0
                   AND :SIGLA NOT IN ('DIF', 'CUR')
                UNION ALL
                SELECT case when h.banda = 'AB' then 1 else 0.5 end qtde,
                       'M' TIPO_GRUPO, VPD.ORDEM
                  FROM VORTA_PEC.REGISTRO_ABATE R,
                       VORTA_PEC.LOTE_ABATE L,
                       VORTA_PEC.HISTORICO_ANOMALIA H,
                       VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE VPD
                 WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE
                   AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
                   AND H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
                   AND VPD.PONTO_CONTROLE = H.PONTO_CONTROLE
                   AND H.PONTO_CONTROLE = :SIGLA
                   AND L.ID_DESTINO_ABATE <> H.ID_HABILITACAO_ATUAL
                   AND :TIPO_GRUPO = 'M' AND :CONDENACAO = 0 AND :NAO_APREENDIDAS = 0
                   AND :SIGLA = 'CUR') EV
         GROUP BY EV.TIPO_GRUPO, EV.ORDEM)";

// One "DIF" half (branches 3 to 8): the side's typification names the motive for which
// the animal first lost the lot's habilitation at "DIF".
struct DifBranch {
    const char *comment;        // marks the family in the text
    const char *graxaria;       // condition on the typification
    const char *flags;          // header-row flags that select the family
};

const DifBranch kDifBranches[] = {
    { "/*CONDENACAO GRAXARIA*/", "TF.GRAXARIA = 1",
      ":CONDENACAO = 1 AND :NAO_APREENDIDAS = 0" },
    { "/*CONDENACAO NE*/", "TF.GRAXARIA = 0 AND TF.CONDENACAO = 1",
      ":CONDENACAO = 0 AND :NAO_APREENDIDAS = 1" },
    { "/*CONDENACAO SEQUESTRO*/", "TF.GRAXARIA IN (2, 3) AND TF.CONDENACAO = 1",
      ":CONDENACAO = 0 AND :NAO_APREENDIDAS = 0" },
};

const char16_t kTotaisDif[] = uR"(
        %COMMENT%
        SELECT 0.5 QTDE, 'M' TIPO_GRUPO
          FROM VORTA_PEC.REGISTRO_ABATE R,
               VORTA_PEC.LOTE_ABATE L,
               VORTA_PEC.TIPIFICACAO_GADO TF%PARAMETROS%
         WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
           AND TF.ID_TIPIFICACAO_GADO = R.%TIPIFICACAO%%PARAMETROS_JOIN%
           AND %GRAXARIA%
           AND :TIPO_GRUPO = 'M' AND %FLAGS%
           AND :SIGLA = 'DIF'
           AND %PRIMEIRO_NO_DIF%)";

// No event of the slaughter record %R% at a control point of the view before PP's took it out
// of the habilitation of its lot (or of the row %L% that carries it).
const char16_t kNadaAntes[] = uR"(NOT EXISTS (SELECT 1
                                            FROM VORTA_PEC.HISTORICO_ANOMALIA HHH,
                                                 VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE PPP
                                           WHERE HHH.ID_REGISTRO_ABATE = %R%.ID_REGISTRO_ABATE
                                             AND PPP.PONTO_CONTROLE = HHH.PONTO_CONTROLE
                                             AND PPP.ORDEM < PP.ORDEM
                                             AND %L%.ID_DESTINO_ABATE <> HHH.ID_HABILITACAO_ATUAL))";

QString nadaAntes(const char *record, const char *lot)
{
    return QString::fromUtf16(kNadaAntes)
        .replace(QStringLiteral("%R%"), QLatin1String(record))
        .replace(QStringLiteral("%L%"), QLatin1String(lot));
}

// The first-at-DIF test for the slaughter record R of lot L whose side has the
// typification TF: the animal first lost the lot's habilitation at "DIF", for the motive
// its typification names. Plain SQL, the same in both dialects.
const char16_t kPrimeiroNoDif[] = uR"(EXISTS (SELECT 1
                         FROM VORTA_PEC.HISTORICO_ANOMALIA HH,
                              VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE PP
                        WHERE HH.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
                          AND HH.PONTO_CONTROLE = 'DIF'
                          AND PP.PONTO_CONTROLE = HH.PONTO_CONTROLE
                          AND L.ID_DESTINO_ABATE <> HH.ID_HABILITACAO_ATUAL
                          AND HH.MOTIVO_DESCLASSIFICACAO = TF.MOTIVO_DESCLASSIFICACAO
                          AND %NADA_ANTES%))";

// The lot's animals by final habilitation of one side (branches 9 and 10).
const char16_t kTotaisHabilitacaoOracle[] = uR"(
        SELECT 0.5 QTDE, 'P' TIPO_GRUPO
          FROM VORTA_PEC.REGISTRO_ABATE R,
               VORTA_PEC.LOTE_ABATE L,
               VORTA_PEC.DESTINO_ABATE D,
               VORTA_PEC.DESTINO_ABATE D2
         WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
           AND D.ID_DESTINO_ABATE(+) = R.%PROCEDENCIA%
           AND D2.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
           AND NVL(D.SIGLA, D2.SIGLA) = decode(:SIGLA , 'TOTAL' ,NVL(D.SIGLA, D2.SIGLA) , :SIGLA )
           AND :TIPO_GRUPO = 'P' AND :CONDENACAO = 0 AND :NAO_APREENDIDAS = 0)";

const char16_t kTotaisHabilitacaoEmbedded[] = uR"(
        SELECT 0.5 QTDE, 'P' TIPO_GRUPO
          FROM VORTA_PEC.REGISTRO_ABATE R
          JOIN VORTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
          LEFT JOIN VORTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = R.%PROCEDENCIA%
          JOIN VORTA_PEC.DESTINO_ABATE D2 ON D2.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
         WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND NVL(D.SIGLA, D2.SIGLA) = decode(:SIGLA , 'TOTAL' ,NVL(D.SIGLA, D2.SIGLA) , :SIGLA )
           AND :TIPO_GRUPO = 'P' AND :CONDENACAO = 0 AND :NAO_APREENDIDAS = 0)";

// Fills in the side of a "DIF" half: its typification, the first-at-DIF test and, on side
// A, the parameter rows of the record's company (a side-A half counts once per row, side B
// does not look).
QString withDifSide(QString t, bool sideA)
{
    t.replace(QStringLiteral("%PARAMETROS%"),
              sideA ? QStringLiteral(",\n               VORTA_PEC.PARAMETROS P") : QString());
    t.replace(QStringLiteral("%PARAMETROS_JOIN%"),
              sideA ? QStringLiteral("\n           AND P.CODIGO_EMPRESA = R.CODIGO_EMPRESA")
                    : QString());
    t.replace(QStringLiteral("%TIPIFICACAO%"),
              sideA ? QStringLiteral("ID_TIPIFICACAO") : QStringLiteral("ID_TIPIFICACAO_B"));
    t.replace(QStringLiteral("%PRIMEIRO_NO_DIF%"),
              QString::fromUtf16(kPrimeiroNoDif).replace(QStringLiteral("%NADA_ANTES%"), nadaAntes("R", "L")));
    return t;
}

QString difBranch(const DifBranch &b, bool sideA)
{
    QString t = QString::fromUtf16(kTotaisDif);
    t.replace(QStringLiteral("%COMMENT%"), QLatin1String(b.comment));
    t.replace(QStringLiteral("%GRAXARIA%"), QLatin1String(b.graxaria));
    t.replace(QStringLiteral("%FLAGS%"), QLatin1String(b.flags));
    return withDifSide(t, sideA);
}

QString habilitacaoBranch(db::Dialect d, bool sideA)
{
    QString t = QString::fromUtf16(d == db::Dialect::Oracle ? kTotaisHabilitacaoOracle
                                                        : kTotaisHabilitacaoEmbedded);
    t.replace(QStringLiteral("%PROCEDENCIA%"), sideA ? QStringLiteral("PROCEDENCIA_CAMARA")
                                                     : QStringLiteral("PROCEDENCIA_CAMARA_B"));
    return t;
}

QString totais(db::Dialect d)
{
    QStringList branches;
    branches << QString::fromUtf16(kTotaisEventos);
    for (const DifBranch &b : kDifBranches) {
        branches << difBranch(b, true);
        branches << difBranch(b, false);
    }
    branches << habilitacaoBranch(d, true) << habilitacaoBranch(d, false);

    return QStringLiteral("SELECT SUM(TMP.QTDE) QTDE, TMP.TIPO_GRUPO\n  FROM (")
        + branches.join(QStringLiteral("\n        UNION ALL"))
        + QStringLiteral(") TMP\n"
                         " WHERE TMP.TIPO_GRUPO =  :TIPO_GRUPO\n"
                         "   AND TMP.QTDE > 0\n"
                         " GROUP BY TMP.TIPO_GRUPO");
}

// ---------------------------------------------------------------------------------------
// Every matrix cell of the day at once: for each lot of the line and day and each header
// row's keys (SIGLA, TIPO_GRUPO, CONDENACAO, NAO_APREENDIDAS) with a count, the count
// Q_Totais gives for that lot and header row. Cells it leaves out are 0. The branches are
// those of Q_Totais with the header row's parameters turned into result columns:
//   - control-point events: SIGLA is the control point ("DIF" has no event column and "PH"
//     no header row); "CUR" drops the condition on the previous habilitation;
//   - "DIF" halves: the typification names the family (GRAXARIA 1 "Condenações" with
//     CONDENACAO 1; GRAXARIA 0 "Não Apreendidas" with NAO_APREENDIDAS 1; GRAXARIA 2 or 3
//     the "DIF" control point, "Sequestro");
//   - habilitations: each side under its final code, and once more under "TOTAL"; the
//     animals are first counted per lot and pair of chamber ids, so the codes are looked up
//     and summed over few rows.

// The day's lots of the line (a superset of the report's lot rows).
const char16_t kCelulasLotes[] = uR"(LOTES AS (
       SELECT L.ID_LOTE_ABATE, L.ID_DESTINO_ABATE
         FROM VORTA_PEC.LOTE_ABATE L,
              VORTA_PEC.ORDEM_COMPRA_GADO OC
        WHERE OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
          AND L.DATA = :DATA_ABATE
          AND OC.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO))";

// The animals of those lots counted by integer ids, in one pass over the index of the
// animals by lot, day and chamber procedences: the lots are searched in the order of their
// key with the list LOTES gives, and each lot's animals in the order of the index, so the
// groups (one per lot, day and pair of chamber procedences, with the lot's habilitation and
// key: the lot, or what the caller sums by, a column of the lot) come out without sorting any
// animal. The habilitation codes are then looked up once per group, not once per animal,
// and summed per key and final code of each side. The embedded engine groups by the lot alone
// and takes the lot's other columns as they stand in the group (the same for all its
// animals), so it compares fewer values per animal; Oracle groups by them all.
const char16_t kCelulasGrupos[] = uR"(SELECT L.%KEY% CHAVE, L.ID_DESTINO_ABATE, R.DATA_ABATE, R.PROCEDENCIA_CAMARA,
                      R.PROCEDENCIA_CAMARA_B, COUNT(*) ANIMAIS
                 FROM VORTA_PEC.LOTE_ABATE L,
                      VORTA_PEC.REGISTRO_ABATE R
                WHERE L.ID_LOTE_ABATE IN (SELECT LR.ID_LOTE_ABATE FROM LOTES LR)
                  AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                GROUP BY L.ID_LOTE_ABATE, %COLUNAS_DO_LOTE%R.DATA_ABATE,
                         R.PROCEDENCIA_CAMARA, R.PROCEDENCIA_CAMARA_B)";

const char16_t kCelulasLadosOracle[] = uR"(LADOS AS (
       SELECT X.CHAVE %KEY%, NVL(DA.SIGLA, D2.SIGLA) SIGLA_A, NVL(DB.SIGLA, D2.SIGLA) SIGLA_B,
              SUM(X.ANIMAIS) ANIMAIS
         FROM %CONTAGEM%,
              VORTA_PEC.DESTINO_ABATE DA,
              VORTA_PEC.DESTINO_ABATE DB,
              VORTA_PEC.DESTINO_ABATE D2
        WHERE DA.ID_DESTINO_ABATE(+) = X.PROCEDENCIA_CAMARA
          AND DB.ID_DESTINO_ABATE(+) = X.PROCEDENCIA_CAMARA_B
          AND D2.ID_DESTINO_ABATE = X.ID_DESTINO_ABATE
        GROUP BY X.CHAVE, NVL(DA.SIGLA, D2.SIGLA), NVL(DB.SIGLA, D2.SIGLA)))";

const char16_t kCelulasLadosEmbedded[] = uR"(LADOS AS (
       SELECT X.CHAVE %KEY%, NVL(DA.SIGLA, D2.SIGLA) SIGLA_A, NVL(DB.SIGLA, D2.SIGLA) SIGLA_B,
              SUM(X.ANIMAIS) ANIMAIS
         FROM %CONTAGEM%
         LEFT JOIN VORTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = X.PROCEDENCIA_CAMARA
         LEFT JOIN VORTA_PEC.DESTINO_ABATE DB ON DB.ID_DESTINO_ABATE = X.PROCEDENCIA_CAMARA_B
         JOIN VORTA_PEC.DESTINO_ABATE D2 ON D2.ID_DESTINO_ABATE = X.ID_DESTINO_ABATE
        GROUP BY X.CHAVE, NVL(DA.SIGLA, D2.SIGLA), NVL(DB.SIGLA, D2.SIGLA)))";

// The anomaly events that took an animal of the lots out of its lot's habilitation (every
// count of events and every "DIF" half needs one). A lot's events are read by the span of its
// animals' ids (its first and last animal, two searches of the index of the animals by lot and
// id), each event then checked against its animal: the animals without events, most of them,
// are never searched for. The event and "DIF" branches read these rows. "PH" counts nowhere.
// The embedded engine is held to that order by CROSS JOIN.
const char16_t kCelulasEventosCte[] = uR"(EVENTOS AS (
       SELECT L.%KEY% CHAVE, L.ID_DESTINO_ABATE, R.ID_REGISTRO_ABATE, R.ID_TIPIFICACAO,
              R.ID_TIPIFICACAO_B, R.CODIGO_EMPRESA, H.PONTO_CONTROLE, H.BANDA,
              H.ID_HABILITACAO_ANTERIOR, H.MOTIVO_DESCLASSIFICACAO
         FROM LOTES L%JUNTA%
              VORTA_PEC.HISTORICO_ANOMALIA H%JUNTA%
              VORTA_PEC.REGISTRO_ABATE R
        WHERE H.ID_REGISTRO_ABATE BETWEEN (SELECT MIN(RL.ID_REGISTRO_ABATE)
                                             FROM VORTA_PEC.REGISTRO_ABATE RL
                                            WHERE RL.ID_LOTE_ABATE = L.ID_LOTE_ABATE)
                                      AND (SELECT MAX(RL.ID_REGISTRO_ABATE)
                                             FROM VORTA_PEC.REGISTRO_ABATE RL
                                            WHERE RL.ID_LOTE_ABATE = L.ID_LOTE_ABATE)
          AND R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE
          AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
          AND L.ID_DESTINO_ABATE <> H.ID_HABILITACAO_ATUAL
          AND H.PONTO_CONTROLE <> 'PH'),
     PRIMEIROS_DIF AS (
       SELECT DISTINCT E.CHAVE, E.ID_REGISTRO_ABATE, E.ID_TIPIFICACAO, E.ID_TIPIFICACAO_B,
              E.CODIGO_EMPRESA, E.MOTIVO_DESCLASSIFICACAO
         FROM EVENTOS E,
              VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE PP
        WHERE E.PONTO_CONTROLE = 'DIF'
          AND PP.PONTO_CONTROLE = E.PONTO_CONTROLE
          AND %NADA_ANTES%))";

// The events that count under their control point, summed per key and control point.
const char16_t kCelulasEventos[] = uR"(
        SELECT H.CHAVE %KEY%, H.PONTO_CONTROLE SIGLA, 'M' TIPO_GRUPO,
               0 CONDENACAO, 0 NAO_APREENDIDAS,
               SUM(case when h.banda = 'AB' then 1 else 0.5 end) QTDE
          FROM EVENTOS H,
               VORTA_PEC.V_DESCRICAO_PONTO_CONTROLE VPD
         WHERE VPD.PONTO_CONTROLE = H.PONTO_CONTROLE
           AND H.PONTO_CONTROLE <> 'DIF'
           AND (H.PONTO_CONTROLE = 'CUR' OR H.ID_HABILITACAO_ANTERIOR = H.ID_DESTINO_ABATE)
         GROUP BY H.CHAVE, H.PONTO_CONTROLE)";

// The first-at-DIF test of Q_Totais, asked once per event at "DIF" rather than once per
// side: PRIMEIROS_DIF holds the animals whose event at "DIF" took them out of the lot's
// habilitation before any other, with that event's motive. A side counts when its
// typification names one of those motives (each animal once).
const char16_t kCelulasDif[] = uR"(
        SELECT R.CHAVE %KEY%, 'DIF' SIGLA, 'M' TIPO_GRUPO,
               CASE WHEN TF.GRAXARIA = 1 THEN 1 ELSE 0 END CONDENACAO,
               CASE WHEN TF.GRAXARIA = 0 THEN 1 ELSE 0 END NAO_APREENDIDAS,
               0.5 QTDE
          FROM (SELECT DISTINCT F.CHAVE, F.ID_REGISTRO_ABATE, F.%TIPIFICACAO%, F.CODIGO_EMPRESA
                  FROM PRIMEIROS_DIF F,
                       VORTA_PEC.TIPIFICACAO_GADO TM
                 WHERE TM.ID_TIPIFICACAO_GADO = F.%TIPIFICACAO%
                   AND TM.MOTIVO_DESCLASSIFICACAO = F.MOTIVO_DESCLASSIFICACAO) R,
               VORTA_PEC.TIPIFICACAO_GADO TF%PARAMETROS%
         WHERE TF.ID_TIPIFICACAO_GADO = R.%TIPIFICACAO%
           AND (TF.GRAXARIA = 1 OR (TF.GRAXARIA IN (0, 2, 3) AND TF.CONDENACAO = 1))%PARAMETROS_JOIN%)";

// 0.5 per side under its code, and under "TOTAL" when it has one. A side whose code is
// "TOTAL" only counts under the "TOTAL" header row, as Q_Totais's decode does.
const char16_t kCelulasHabilitacoes[] = uR"(
        SELECT LD.%KEY%, LD.SIGLA_A SIGLA, 'P' TIPO_GRUPO,
               0 CONDENACAO, 0 NAO_APREENDIDAS, 0.5 * LD.ANIMAIS QTDE
          FROM LADOS LD
         WHERE LD.SIGLA_A <> 'TOTAL'
        UNION ALL
        SELECT LD.%KEY%, LD.SIGLA_B SIGLA, 'P' TIPO_GRUPO,
               0 CONDENACAO, 0 NAO_APREENDIDAS, 0.5 * LD.ANIMAIS QTDE
          FROM LADOS LD
         WHERE LD.SIGLA_B <> 'TOTAL'
        UNION ALL
        SELECT LD.%KEY%, 'TOTAL' SIGLA, 'P' TIPO_GRUPO,
               0 CONDENACAO, 0 NAO_APREENDIDAS,
               0.5 * LD.ANIMAIS * (CASE WHEN LD.SIGLA_A IS NULL THEN 0 ELSE 1 END
                                   + CASE WHEN LD.SIGLA_B IS NULL THEN 0 ELSE 1 END) QTDE
          FROM LADOS LD)";

const QString kLotKey = QStringLiteral("ID_LOTE_ABATE");

QString totaisDia(db::Dialect d)
{
    return QStringLiteral("WITH ") + QString::fromUtf16(kCelulasLotes) + QStringLiteral(",\n     ")
        + cellsOfLotsExpressions(d, kLotKey)
        + QStringLiteral("\n"
                         "SELECT C.ID_LOTE_ABATE, C.SIGLA, C.TIPO_GRUPO, C.CONDENACAO,\n"
                         "       C.NAO_APREENDIDAS, SUM(C.QTDE) QTDE\n"
                         "  FROM (")
        + cellsOfLotsBranches(kLotKey)
        + QStringLiteral(") C\n"
                         " WHERE C.QTDE > 0\n"
                         " GROUP BY C.ID_LOTE_ABATE, C.SIGLA, C.TIPO_GRUPO, C.CONDENACAO,\n"
                         "          C.NAO_APREENDIDAS");
}

// ---------------------------------------------------------------------------------------
// Legend: the day's habilitations with their descriptions.

const char16_t kLegendaOracle[] = uR"(
SELECT DISTINCT NVL(D.SIGLA, D2.SIGLA) SIGLA,
       NVL(D.DESCRICAO, D2.DESCRICAO) DESCRICAO,
       NVL(NVL(D.PRIORIDADE, D2.PRIORIDADE), 0) PRIORIDADE
  FROM VORTA_PEC.REGISTRO_ABATE R,
       VORTA_PEC.LOTE_ABATE L,
       VORTA_PEC.ORDEM_COMPRA_GADO OC,
       VORTA_PEC.DESTINO_ABATE D,
       VORTA_PEC.DESTINO_ABATE D2
 WHERE L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
   AND OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
   AND D.ID_DESTINO_ABATE(+) = R.PROCEDENCIA_CAMARA
   AND D2.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
   AND R.DATA_ABATE = :DATA_ABATE
   AND OC.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
 ORDER BY PRIORIDADE
)";

const char16_t kLegendaEmbedded[] = uR"(
SELECT DISTINCT NVL(D.SIGLA, D2.SIGLA) SIGLA,
       NVL(D.DESCRICAO, D2.DESCRICAO) DESCRICAO,
       NVL(NVL(D.PRIORIDADE, D2.PRIORIDADE), 0) PRIORIDADE
  FROM VORTA_PEC.REGISTRO_ABATE R
  JOIN VORTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
  JOIN VORTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  LEFT JOIN VORTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = R.PROCEDENCIA_CAMARA
  JOIN VORTA_PEC.DESTINO_ABATE D2 ON D2.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
 WHERE R.DATA_ABATE = :DATA_ABATE
   AND OC.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
 ORDER BY PRIORIDADE
)";

QStringList dataEmissao()
{
    return { QStringLiteral("select data_emissao_relatorio"),
             QStringLiteral("  from vorta_pec.parametros"),
             QStringLiteral("  where codigo_empresa = :codigo_empresa") };
}

const char16_t kDiaMaisAbatesOracle[] = uR"(
SELECT * FROM (
SELECT R.DATA_ABATE, COUNT(*) ANIMAIS
  FROM VORTA_PEC.REGISTRO_ABATE R,
       VORTA_PEC.LOTE_ABATE L,
       VORTA_PEC.ORDEM_COMPRA_GADO OC
 WHERE L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
   AND OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
   AND OC.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
 GROUP BY R.DATA_ABATE
 ORDER BY COUNT(*) DESC, R.DATA_ABATE)
 WHERE ROWNUM = 1
)";

const char16_t kDiaMaisAbatesEmbedded[] = uR"(
SELECT R.DATA_ABATE, COUNT(*) ANIMAIS
  FROM VORTA_PEC.REGISTRO_ABATE R
  JOIN VORTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
  JOIN VORTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 WHERE OC.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
 GROUP BY R.DATA_ABATE
 ORDER BY COUNT(*) DESC, R.DATA_ABATE
 LIMIT 1
)";

// Every company with the connected user's permission on it (tool only): the session
// company of a headless run is chosen and checked against it.
const char16_t kEmpresasOracle[] = uR"(
SELECT E.CODIGO_EMPRESA, NVL(E.NOME, E.RAZAO_SOCIAL) NOME,
       VORTA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) PERMITIDA
  FROM VORTA_FIS.EMPRESA E
 ORDER BY E.CODIGO_EMPRESA
)";

const char16_t kEmpresasEmbedded[] = uR"(
SELECT E.CODIGO_EMPRESA, NVL(E.NOME, E.RAZAO_SOCIAL) NOME,
       PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) PERMITIDA
  FROM VORTA_FIS.EMPRESA E
 ORDER BY E.CODIGO_EMPRESA
)";

QString withLotsOfLine(const char16_t *text)
{
    return QString::fromUtf16(text).replace(QStringLiteral("%LOTS_OF_LINE%\n"), lotsOfLine() + u'\n');
}

QString withColumns(const char16_t *text)
{
    return withLotsOfLine(text).replace(QStringLiteral("%COLUMNS%"), zeroColumns());
}

QList<db::Statement> buildStatements()
{
    return {
        { QStringLiteral("Q_LinhaProducao"),
          lines(QString::fromUtf16(kLinhaOracle)), lines(QString::fromUtf16(kLinhaEmbedded)) },
        { QStringLiteral("Q_Relatorio"),
          lines(withColumns(kRelatorioOracle)), lines(withColumns(kRelatorioEmbedded)) },
        { QStringLiteral("Q_SiglasCabecalho"),
          lines(siglas(kSiglasOracle, QString::fromUtf16(kSiglasRegistrosOracle))),
          lines(siglas(kSiglasEmbedded, QString::fromUtf16(kSiglasRegistrosEmbedded))) },
        { QStringLiteral("Q_Totais"),
          lines(totais(db::Dialect::Oracle)), lines(totais(db::Dialect::Embedded)) },
        { QStringLiteral("Q_TotaisDia"),
          lines(totaisDia(db::Dialect::Oracle)), lines(totaisDia(db::Dialect::Embedded)) },
        { QStringLiteral("qLegendaHabilitacao"),
          lines(QString::fromUtf16(kLegendaOracle)), lines(QString::fromUtf16(kLegendaEmbedded)) },
        { QStringLiteral("Q_HabilitacoesDia"),
          lines(habilitacoesDia(db::Dialect::Oracle)), lines(habilitacoesDia(db::Dialect::Embedded)) },
        { QStringLiteral("DataEmissao"), dataEmissao(), dataEmissao() },
        { QStringLiteral("DiaMaisAbates"),
          lines(QString::fromUtf16(kDiaMaisAbatesOracle)),
          lines(QString::fromUtf16(kDiaMaisAbatesEmbedded)) },
        { QStringLiteral("Empresas"),
          lines(QString::fromUtf16(kEmpresasOracle)), lines(QString::fromUtf16(kEmpresasEmbedded)) },
        { QStringLiteral("DiaAnteriorComLotes"),
          lines(withLotsOfLine(kDiaAnteriorComLotes)), lines(withLotsOfLine(kDiaAnteriorComLotes)) },
    };
}

} // namespace

QString lotsOfLine()
{
    return QString::fromUtf16(kLotsOfLine).mid(1);
}

QString cellsOfLotsGroups(db::Dialect d, const QString &key)
{
    return QString::fromUtf16(kCelulasGrupos)
        .replace(QStringLiteral("%COLUNAS_DO_LOTE%"),
                 d == db::Dialect::Oracle ? QStringLiteral("L.%KEY%, L.ID_DESTINO_ABATE, ") : QString())
        .replace(QStringLiteral("%KEY%"), key);
}

QString cellsOfLotsExpressions(db::Dialect d, const QString &key, const QString &groups)
{
    const bool oracle = d == db::Dialect::Oracle;
    const QString counted = groups.isEmpty() ? QStringLiteral("(") + cellsOfLotsGroups(d, key) + QStringLiteral(") X")
                                             : groups;
    QString text = QString::fromUtf16(oracle ? kCelulasLadosOracle : kCelulasLadosEmbedded)
                       .replace(QStringLiteral("%CONTAGEM%"), counted)
        + QStringLiteral(",\n     ")
        + QString::fromUtf16(kCelulasEventosCte)
              .replace(QStringLiteral("%JUNTA%"), oracle ? QStringLiteral(",") : QStringLiteral(" CROSS JOIN"))
              .replace(QStringLiteral("%NADA_ANTES%"), nadaAntes("E", "E"));
    return text.replace(QStringLiteral("%KEY%"), key);
}

QString cellsOfLotsBranches(const QString &key)
{
    const QString dif = QString::fromUtf16(kCelulasDif);
    const QStringList branches{ QString::fromUtf16(kCelulasEventos), withDifSide(dif, true),
                                withDifSide(dif, false),
                                QString::fromUtf16(kCelulasHabilitacoes) };
    return branches.join(QStringLiteral("\n        UNION ALL")).replace(QStringLiteral("%KEY%"), key);
}

const QList<db::Statement> &statements()
{
    static const QList<db::Statement> all = buildStatements();
    return all;
}

const db::Statement &statement(Statement id)
{
    return statements().at(qsizetype(id));
}

} // namespace r101
