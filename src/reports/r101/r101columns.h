#pragma once

#include <QString>
#include <QVector>

namespace db {
class DataSet;
}
namespace report {
class CustomReport;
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

// The slot decisions of a run on the report's elements: captions, which slots show, the
// widened "TOTAL" slot, and the width and centring of the habilitation title. Captions of
// slots without a header row, and widths of slots 1 to 9, are left as they were.
// Returns the width sum S of the habilitation slots, in inches.
double layoutColumns(report::CustomReport &report, const QVector<HeaderRow> &rows);

} // namespace r101
