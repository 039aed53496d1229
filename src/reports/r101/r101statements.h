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
    DataEmissao,         // company flag: print the emission date in the footer
    DiaMaisAbates,       // the day with the most slaughtered animals of a line (tool only)
    Empresas,            // every company and whether the user may use it (tool only)
    DiaAnteriorComLotes, // the last day before a day with lots on the line
};

// Every statement, in the order of the enum; each named after the query that runs it.
const QList<db::Statement> &statements();
const db::Statement &statement(Statement id);

} // namespace r101
