#pragma once

#include <QString>
#include <QVector>

namespace db {
class DataSet;
}

namespace r101 {

// Printed matrix slots (1..18) and stored matrix columns (COLUNA1..COLUNA19).
inline constexpr int kSlotCount = 18;
inline constexpr int kStoredColumns = 19;
inline constexpr int kFirstHabilitationSlot = 9;

// Run-time widths in the report's unit, the inch.
inline constexpr double kStandardSlotWidthIn = 0.4479;  // 11.377 mm
inline constexpr double kTotalSlotWidthIn = 0.5429;     // 13.790 mm

// One matrix column definition, a row of Q_SiglasCabecalho.
struct HeaderRow {
    QString cabecalho;
    QString sigla;
    QString tipoGrupo;       // "M" or "P"
    double condenacao = 0;
    double naoApreendidas = 0;
};

// Fixed captions of the printed header, which the matrix exports repeat: the title over the
// received animals, the group titles over columns 1 to 8 and 9 on, and the caption under
// header row 4 in column 4 (it spans columns 4 to 6).
QString animaisCaption();            // "Animais"
QString desclassificacoesCaption();  // "Desclassificações"
QString habilitacoesCaption();       // "Total por Habilitação"
QString sequestroCaption();          // "Sequestro"

// The header row the dataset's current row holds.
HeaderRow readHeaderRow(db::DataSet &siglas);
// Reads every row of an open header dataset from its first row (leaves it after the last).
QVector<HeaderRow> readHeaderRows(db::DataSet &siglas);

// Names of the six elements of slot n.
QString captionLabelName(int n);   // lblMtv<n>
QString captionBoxName(int n);     // rtlbl<n> (slot 6 has none)
QString cellBoxName(int n);        // rtTxt<n>
QString cellTextName(int n);       // txtSigla<n>
QString totalBoxName(int n);       // ppTot<n>
QString totalTextName(int n);      // txtTot<n>

} // namespace r101
