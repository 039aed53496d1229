#pragma once

#include "reports/r101/r101statements.h"

#include "platform/db/statement.h"

#include <QList>

namespace r101 {

// The statements of the trend: R101's figures of one line summed per slaughter day over a
// range of days, in a fixed handful of statements however long the range. Each reads the
// report's lot rows of the line with L.DATA between :DATA_INICIAL and :DATA_FINAL (both
// days included) and returns one group of rows per day (column DATA). Production dialect
// (Oracle) and embedded dialect side by side, with the same parameters and columns.
enum class TrendStatement {
    Lotes,   // per day: the lots (LOTES), the animals received (TOTAL_RECEBIDO)
    Dias,    // per day, from one count of the animals: the header rows Q_SiglasCabecalho gives
             // for that day (PARTE 'C'), and per header keys the sum over the day's lots of the
             // matrix cell (PARTE 'V', in QTDE)
};

// Every trend statement, in the order of the enum; each named after the query that runs it.
const QList<db::Statement> &trendStatements();
const db::Statement &trendStatement(TrendStatement id);

} // namespace r101
