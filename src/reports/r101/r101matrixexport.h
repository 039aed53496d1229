#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace r101 {

class R101RunData;

// What the page prints over matrix column n of a computed run: the caption in the column's
// own cell of the caption rows, and the group title above it. Column 4 reads "Sequestro",
// the sub-caption under the caption of header row 4 that spans columns 4 to 6.
struct PrintedColumn {
    QString caption;
    QString group;   // "Desclassificações" over columns 1 to 8, "Total por Habilitação" after
};
QVector<PrintedColumn> printedColumns(R101RunData &run);

// The line and day a matrix belongs to, for its readers.
struct MatrixContext {
    QString lineDescription;   // DESCRICAO of the line
    QString sif;               // the SIF caption of the day's lots (empty without lots)
};

// The matrix of a computed run, for other programs.
//
// JSON: {"line", "lineDescription", "date" (yyyy-mm-dd), "sif", "header": [{CABECALHO,
// SIGLA, TIPO_GRUPO, CONDENACAO, NAO_APREENDIDAS, caption, group}], "lots": [{ID_LOTE_ABATE,
// LOTE, DESTINO, TOTAL_RECEBIDO (null without pens), COLUNA1..COLUNA19, "cells":
// [{column, caption, SIGLA, TIPO_GRUPO, group, value}] }]}, numbers as numbers. The cells
// pair each computed column with its header, so a reader needs no join.
QByteArray matrixJson(R101RunData &run, const MatrixContext &context);

// The day's spreadsheet as a table, laid out as the printed report: the column titles
// "Linha", "Data", "Lote", "Recebidos", "Habilitação" and the printed column captions, with
// the group title printed over each column ("Animais" over "Recebidos" and "Habilitação",
// empty over the first three); one row per lot (the line key, the day, the lot number as
// printed, the animals received or null, the lot's habilitation, its cells) and a last
// "TOTAL" row. Cells are doubles (numbers), QDate (the day), QString (text) or null.
struct DaySheet {
    QStringList titles;
    QStringList groups;
    QVector<QVector<QVariant>> rows;
};
DaySheet daySheet(R101RunData &run);

// The day's spreadsheet, laid out as the printed report (daySheet): UTF-8 with BOM, ';' between fields,
// CRLF line ends, decimal comma, no thousands grouping. Header line
// "Linha;Data;Lote;Recebidos;Habilitação;" then the printed column captions (they differ from
// day to day); one line per lot carrying the line key and the day (yyyy-mm-dd) and the lot
// number as printed ("01"); a last "TOTAL" line.
QByteArray matrixCsv(R101RunData &run);

// Pieces of the CSV a Brazilian spreadsheet opens as it stands: a field quoted when it holds
// ';', '"' or a line end; a number with a decimal comma and no grouping (csvNumber: whole
// counts without decimals, halves with one); the document, UTF-8 with BOM and CRLF ends.
QString csvField(const QString &text);
QString csvDecimal(double v, int decimals);
QString csvNumber(double v);
QByteArray csvDocument(const QStringList &lines);

enum class CsvHeader { WithBomAndHeader, None };

// The long form of the matrix, for concatenation and pivot tables: one line per lot and
// computed column, "Linha;Data;Lote;Recebidos;Habilitação;Grupo;Coluna;SIGLA;Valor"
// (group and caption as printed, the header row's SIGLA, the cell), in the spreadsheet's
// encoding. No total line, and no "TOTAL" column (the lot's sum over its habilitations), so
// that any sum over the lines counts each cell once. CsvHeader::None leaves out the BOM and
// the header line, so that the text continues an earlier one.
QByteArray matrixCsvLong(R101RunData &run, CsvHeader header);

} // namespace r101
