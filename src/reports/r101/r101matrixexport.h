#pragma once

#include <QByteArray>

namespace r101 {

class R101Run;

// The matrix of a computed run, for other programs.
//
// JSON: {"line", "date" (dd/mm/yyyy), "header": [{CABECALHO, SIGLA, TIPO_GRUPO,
// CONDENACAO, NAO_APREENDIDAS}], "lots": [{ID_LOTE_ABATE, LOTE, DESTINO, TOTAL_RECEBIDO
// (null without pens), COLUNA1..COLUNA19}]}, numbers as numbers.
QByteArray matrixJson(R101Run &run);

// CSV for a Brazilian spreadsheet: UTF-8 with BOM, ';' between fields, CRLF line ends,
// decimal comma, no thousands grouping. Header line "Lote;Recebidos;Habilitação;" then the
// column captions; one line per lot; a last "TOTAL" line with the sums.
QByteArray matrixCsv(R101Run &run);

} // namespace r101
