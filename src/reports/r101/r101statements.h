#pragma once

#include "platform/db/statement.h"

#include <QList>

namespace r101 {

// The SQL of report R101, each statement in the production dialect (Oracle) and in the
// embedded engine's dialect (SQLite) side by side. Both texts of a statement take the
// same named parameters and return the same columns in the same order.
enum class Statement {
    LinhaProducao,       // Q_LinhaProducao: production lines the user may choose
    Relatorio,           // Q_Relatorio: one row per lot of the line and day
    SiglasCabecalho,     // Q_SiglasCabecalho: matrix column definitions
    Totais,              // Q_Totais: one matrix cell (one lot, one header row)
    TotaisDia,           // every non-zero matrix cell of the line and day at once
    LegendaHabilitacao,  // qLegendaHabilitacao: habilitation codes of the day
    HabilitacoesDia,     // the header rows and the legend at once
    DataEmissao,         // company flag: print the emission date in the footer
    DiaMaisAbates,       // the day with the most slaughtered animals of a line (tool only)
    Empresas,            // every company and whether the user may use it (tool only)
    DiaAnteriorComLotes, // the last day before a day with lots on the line
};

// Every statement, in the order of the enum; each named after the query that runs it.
const QList<db::Statement> &statements();
const db::Statement &statement(Statement id);

// A statement's text as the tables hold it: its lines, without blank lines around them.
QStringList sqlLines(const QString &text);

// The FROM and WHERE that make a lot of the line (:ID_LINHA_PRODUCAO) a row of the report, for
// statements that read the same lots; both dialects.
QString lotsOfLine();

// The cells of Q_TotaisDia over any set of lots, for statements that sum them otherwise.
// Both read a common table expression LOTES with ID_LOTE_ABATE, ID_DESTINO_ABATE and the
// column key (a column of the lot): cellsOfLotsExpressions are the expressions LADOS (the
// animals by key and final code of each side) and EVENTOS (the events that took an animal out
// of its lot's habilitation), cellsOfLotsBranches the union of the cell branches over them,
// with the columns key, SIGLA, TIPO_GRUPO, CONDENACAO, NAO_APREENDIDAS and QTDE. Q_TotaisDia's
// key is ID_LOTE_ABATE (a cell per lot); a key of coarser grain (the day) sums the lots'
// cells. LADOS counts the animals of cellsOfLotsGroups (columns CHAVE, ID_DESTINO_ABATE,
// DATA_ABATE, PROCEDENCIA_CAMARA, PROCEDENCIA_CAMARA_B, ANIMAIS: the lots' animals per lot, day
// and chamber procedences), or groups, a row source X with those columns the caller derives
// from them.
QString cellsOfLotsGroups(db::Dialect d, const QString &key);
QString cellsOfLotsExpressions(db::Dialect d, const QString &key, const QString &groups = {});
QString cellsOfLotsBranches(const QString &key);

} // namespace r101
