/*
 * Reads the printed matrix's column definitions from the header dataset and builds the names of
 * each slot's elements by appending the slot number to a fixed prefix. For example, cellBoxName(3)
 * gives "rtTxt3" and totalTextName(12) gives "txtTot12". The captions are fixed texts with no
 * dataset behind them. readHeaderRows moves the dataset's cursor, so a caller that needs a
 * particular row must position the dataset again afterwards.
 */
#include "reports/r101/r101columns.h"

#include "platform/db/dataset.h"

namespace r101 {

namespace {

// The number is written in plain decimal with no padding, and n is not checked against the slot
// range.
QString slotName(const char *prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

} // namespace

QString animaisCaption() { return QStringLiteral("Animais"); }
QString desclassificacoesCaption() { return QStringLiteral("Desclassificações"); }
QString habilitacoesCaption() { return QStringLiteral("Total por Habilitação"); }
QString sequestroCaption() { return QStringLiteral("Sequestro"); }

QString captionLabelName(int n) { return slotName("lblMtv", n); }
QString captionBoxName(int n) { return slotName("rtlbl", n); }
QString cellBoxName(int n) { return slotName("rtTxt", n); }
QString cellTextName(int n) { return slotName("txtSigla", n); }
QString totalBoxName(int n) { return slotName("ppTot", n); }
QString totalTextName(int n) { return slotName("txtTot", n); }

HeaderRow readHeaderRow(db::DataSet &siglas)
{
    HeaderRow r;
    r.cabecalho = siglas.fieldByName(QStringLiteral("CABECALHO")).asString();
    r.sigla = siglas.fieldByName(QStringLiteral("SIGLA")).asString();
    r.tipoGrupo = siglas.fieldByName(QStringLiteral("TIPO_GRUPO")).asString();
    // Both amounts are read as floats even when the column holds whole numbers.
    r.condenacao = siglas.fieldByName(QStringLiteral("CONDENACAO")).asFloat();
    r.naoApreendidas = siglas.fieldByName(QStringLiteral("NAO_APREENDIDAS")).asFloat();
    return r;
}

QVector<HeaderRow> readHeaderRows(db::DataSet &siglas)
{
    QVector<HeaderRow> rows;
    // Reading restarts at the first row, so rows the caller has already passed are included; an
    // empty dataset gives an empty vector.
    siglas.first();
    while (!siglas.eof()) {
        rows << readHeaderRow(siglas);
        siglas.next();
    }
    return rows;
}


} // namespace r101
