/*
 * Runs the data side of report R101. Lot rows come from Q_Relatorio. Header rows come either from
 * one combined statement (Set) or from Q_SiglasCabecalho (PerCell), and each lot row's COLUNAn
 * fields are then filled with the cell counts of the matching header row. prepareReport fixes the
 * order of the steps (lot rows, emission-date flag, MontaColunas, PreencheColunas) inside one read
 * transaction. The parameters callback is read again by MontaColunas, by the day's cells and by
 * the summary band, and a Set run keeps its legend for that band.
 */
#include "reports/r101/r101rundata.h"

#include "reports/r101/r101statements.h"


#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/typemapping.h"

#include <QElapsedTimer>

#include <memory>

// The category defaults to warnings and above, so the qCDebug lines of a run print nothing unless
// it is enabled.
Q_LOGGING_CATEGORY(lcReport, "r101.report", QtWarningMsg)

namespace r101 {

namespace {

// These bind names are shared by every line-and-day statement; kIdLinha is also the key field read
// from the line list.
const QString kDataAbate = QStringLiteral("DATA_ABATE");
const QString kIdLinha = QStringLiteral("ID_LINHA_PRODUCAO");

// The embedded engine echoes a bound date as its stored text; the report prints it as a
// date, as it does with the production server's DATE.
void echoedDateAsDate(db::DataSet &ds, const QString &fieldName)
{
    const int column = ds.findField(fieldName);
    if (column < 0 || ds.isEmpty())
        return;
    // The cursor is put back on this row at the end, so the caller stays on the row it was on.
    const int current = ds.recNo();
    bool converted = false;
    for (int row = 0; row < ds.recordCount(); ++row) {
        ds.moveTo(row);
        const QVariant v = ds.value(column);
        // Values that are not text are skipped, as are texts not in the embedded date format.
        if (v.typeId() != QMetaType::QString)
            continue;
        const QDateTime dt = QDateTime::fromString(v.toString(),
                                                   QLatin1String(db::kEmbeddedDateFormat));
        if (!dt.isValid())
            continue;
        // Each converted value is written back through its own edit and post.
        ds.edit();
        ds.setValue(column, dt);
        ds.post();
        converted = true;
    }
    // The field type changes only when at least one value converted; a column with no parsable
    // text keeps its type.
    if (converted)
        ds.fieldDefs()[column].type = db::FieldType::DateTimeStamp;
    ds.moveTo(current);
}

} // namespace

// The match is exact and case-sensitive: "Set" or "per_cell" give nullopt.
std::optional<CellMode> cellModeFromName(const QString &name)
{
    if (name == QLatin1String("set"))
        return CellMode::Set;
    if (name == QLatin1String("per-cell"))
        return CellMode::PerCell;
    return std::nullopt;
}

R101RunData::R101RunData(db::Connection &connection)
    : Q_LinhaProducao(connection)
    , Q_Relatorio(connection)
    , Q_SiglasCabecalho(connection)
    , Q_Totais(connection)
    , Q_TotaisDia(connection)
    , qLegendaHabilitacao(connection)
    , Q_HabilitacoesDia(connection)
    , m_connection(connection)
{
    // Q_TotaisDia and Q_HabilitacoesDia get their statements only when a run reopens them.
    Q_LinhaProducao.setStatement(statement(Statement::LinhaProducao));
    Q_Relatorio.setStatement(statement(Statement::Relatorio));
    Q_SiglasCabecalho.setStatement(statement(Statement::SiglasCabecalho));
    Q_Totais.setStatement(statement(Statement::Totais));
    qLegendaHabilitacao.setStatement(statement(Statement::LegendaHabilitacao));

    cds_LinhaProducao.setProvider(&Q_LinhaProducao);
    cds_Relatorio.setProvider(&Q_Relatorio);
    // This sets the update mode for the in-place edits PreencheColunas makes to the lot rows.
    cds_Relatorio.setUpdateMode(db::ClientDataSet::UpdateMode::WhereKeyOnly);
    cdsLegendaHabilitacao.setProvider(&qLegendaHabilitacao);
}

R101RunData::~R101RunData() = default;

RunParameters R101RunData::currentParameters() const
{
    return parameters ? parameters() : RunParameters{};
}

double R101RunData::openLines()
{
    // The statement text depends on the engine, which is known once connected.
    Q_LinhaProducao.setStatement(statement(Statement::LinhaProducao));
    // Closing first makes open run the statement again even if it was already open.
    cds_LinhaProducao.close();
    cds_LinhaProducao.open();
    cds_LinhaProducao.first();
    // first() puts the cursor on the first line, whose key is then returned.
    if (cds_LinhaProducao.isEmpty())
        return 0;
    return cds_LinhaProducao.fieldByName(kIdLinha).asFloat();
}

void R101RunData::reopenForLineAndDay(db::DataSet &target, db::Query &query, Statement id,
                                  const RunParameters &p)
{
    // target is closed before its statement changes. target is either query itself or a dataset
    // fed by query, so opening it runs query with the new binds.
    target.close();
    query.setStatement(statement(id));
    query.bindFloat(kIdLinha, p.idLinhaProducao);
    query.bindDate(kDataAbate, p.dataAbate);
    target.open();
}

void R101RunData::openLotRows(const RunParameters &p)
{
    reopenForLineAndDay(cds_Relatorio, Q_Relatorio, Statement::Relatorio, p);
    // first() afterwards leaves the cursor on the first lot, whatever row the conversion left it
    // on.
    echoedDateAsDate(cds_Relatorio, QStringLiteral("P_DATA_ABATE"));
    cds_Relatorio.first();
}

QDate R101RunData::lastDayWithLotsBefore(const RunParameters &p)
{
    // A local query is used on each call; it runs once and goes away with q.
    db::Query q(m_connection);
    q.setStatement(statement(Statement::DiaAnteriorComLotes));
    q.bindFloat(kIdLinha, p.idLinhaProducao);
    q.bindDate(kDataAbate, p.dataAbate);
    q.open();
    // An empty result gives a null date.
    if (q.isEmpty())
        return {};
    return q.fieldByName(QStringLiteral("DATA")).asDateTime().date();
}

void R101RunData::readEmissionDateFlag(double codigoEmpresa)
{
    auto q = std::make_unique<db::Query>(m_connection);
    q->setStatement(statement(Statement::DataEmissao));
    q->bindFloat(QStringLiteral("codigo_empresa"), codigoEmpresa);
    q->open();
    // Only a stored value of exactly 1 turns the flag on; a missing parameter row or any other
    // value leaves it off.
    ImprimiDataEmissao = !q->isEmpty()
        && q->fieldByName(QStringLiteral("DATA_EMISSAO_RELATORIO")).asFloat() == 1;
}

void R101RunData::readHeaderAndLegend(const RunParameters &p)
{
    // It is closed first, because setData below replaces its rows with the header part.
    Q_SiglasCabecalho.close();
    // The combined statement returns header rows (LEGENDA 0) and then legend rows (LEGENDA 1),
    // each part in its own order, and one pass splits them.
    reopenForLineAndDay(Q_HabilitacoesDia, Q_HabilitacoesDia, Statement::HabilitacoesDia, p);
    const db::DataSet &day = Q_HabilitacoesDia;
    const int part = day.findField(QStringLiteral("LEGENDA"));
    // The columns of each part, as the window's own queries return them.
    const auto columns = [&day](const QStringList &names) {
        QVector<int> out;
        for (const QString &name : names)
            out << day.findField(name);
        return out;
    };
    // These are the seven header columns, in the order the copy kept in Q_SiglasCabecalho will
    // have them.
    const QVector<int> header = columns({ QStringLiteral("CABECALHO"), QStringLiteral("SIGLA"),
                                          QStringLiteral("TIPO_GRUPO"), QStringLiteral("CONDENACAO"),
                                          QStringLiteral("NAO_APREENDIDAS"),
                                          QStringLiteral("QTDE_PROCEDENCIA"),
                                          QStringLiteral("QTDE_MOTIVO") });
    const QVector<int> legend = columns({ QStringLiteral("SIGLA"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("PRIORIDADE") });
    const auto fieldsOf = [&day](const QVector<int> &cols) {
        QList<db::FieldDef> out;
        for (int c : cols)
            out << day.fieldDefs().at(c);
        return out;
    };
    QVector<db::DataSet::Row> headerRows;
    // The legend keeps the parameters it was read for, so the summary band can tell whether it
    // still applies.
    DayLegend dayLegend{ p, fieldsOf(legend), {} };
    for (const db::DataSet::Row &row : day.rows()) {
        // LEGENDA picks the part, and the row is cut to that part's columns; a legend row, for
        // example, keeps three values: SIGLA, DESCRICAO and PRIORIDADE.
        const bool isLegend = row.at(part).toInt() == 1;
        db::DataSet::Row out;
        for (int c : isLegend ? legend : header)
            out << row.at(c);
        (isLegend ? dayLegend.rows : headerRows) << out;
    }
    // Once its rows are copied, the combined query is closed: the header rows live on in
    // Q_SiglasCabecalho's data and the legend in m_dayLegend.
    Q_HabilitacoesDia.close();
    Q_SiglasCabecalho.setData(fieldsOf(header), headerRows);
    m_dayLegend = std::move(dayLegend);
}

void R101RunData::MontaColunas()
{
    const RunParameters p = currentParameters();
    // The legend is cleared first, so a PerCell run, or a Set run that fails while reading, leaves
    // no earlier legend for the summary band.
    m_dayLegend.reset();
    if (cellMode == CellMode::PerCell)
        reopenForLineAndDay(Q_SiglasCabecalho, Q_SiglasCabecalho, Statement::SiglasCabecalho, p);
    else
        readHeaderAndLegend(p);

    // vTotal is only zeroed here; nothing in this file fills it.
    vTotal.fill(0.0);
    // Both modes leave the header rows in Q_SiglasCabecalho, so one reader serves both.
    m_headerRows = readHeaderRows(Q_SiglasCabecalho);
}

double R101RunData::cellFromTotais(double idLote, const HeaderRow &key)
{
    // The query is closed before binding, so the new keys take effect when it opens again.
    Q_Totais.close();
    Q_Totais.bindString(QStringLiteral("SIGLA"), key.sigla);
    Q_Totais.bindString(QStringLiteral("TIPO_GRUPO"), key.tipoGrupo);
    Q_Totais.bindFloat(QStringLiteral("ID_LOTE_ABATE"), idLote);
    Q_Totais.bindFloat(QStringLiteral("CONDENACAO"), key.condenacao);
    Q_Totais.bindFloat(QStringLiteral("NAO_APREENDIDAS"), key.naoApreendidas);
    Q_Totais.open();
    // No row means the branches counted nothing, and the cell is 0.
    return Q_Totais.isEmpty() ? 0.0 : Q_Totais.fieldByName(QStringLiteral("QTDE")).asFloat();
}

R101RunData::DayCells R101RunData::readDayCells()
{
    // One statement gives every cell of the line and day, keyed by lot and by the header row's
    // four keys.
    reopenForLineAndDay(Q_TotaisDia, Q_TotaisDia, Statement::TotaisDia, currentParameters());
    db::Query &q = Q_TotaisDia;
    // Fields read the current row: looked up once, not once a row.
    const db::Field idLote = q.fieldByName(QStringLiteral("ID_LOTE_ABATE"));
    const db::Field sigla = q.fieldByName(QStringLiteral("SIGLA"));
    const db::Field tipoGrupo = q.fieldByName(QStringLiteral("TIPO_GRUPO"));
    const db::Field condenacao = q.fieldByName(QStringLiteral("CONDENACAO"));
    const db::Field naoApreendidas = q.fieldByName(QStringLiteral("NAO_APREENDIDAS"));
    const db::Field qtde = q.fieldByName(QStringLiteral("QTDE"));
    DayCells cells;
    // Rows with the same five keys are added together; a key returned twice with 1.5 and 0.5 gives
    // 2.0.
    for (q.first(); !q.eof(); q.next()) {
        cells[{ idLote.asFloat(), sigla.asString(), tipoGrupo.asString(), condenacao.asFloat(),
                naoApreendidas.asFloat() }]
            += qtde.asFloat();
    }
    Q_TotaisDia.close();
    return cells;
}

double R101RunData::cellOfDay(const DayCells &cells, double idLote, const HeaderRow &key)
{
    // A null code binds as NULL in Q_Totais, which then counts nothing.
    if (key.sigla.isNull() || key.tipoGrupo.isNull())
        return 0.0;
    // The tuple must match exactly, including CONDENACAO and NAO_APREENDIDAS as doubles; a missing
    // key is a zero cell, since the day's statement keeps only cells above 0.
    const auto it = cells.find({ idLote, key.sigla, key.tipoGrupo, key.condenacao,
                                 key.naoApreendidas });
    return it == cells.end() ? 0.0 : it->second;
}

void R101RunData::PreencheColunas()
{
    // PerCell sets Q_Totais's statement here because the loop runs it once for every lot and
    // header row.
    const bool perCell = cellMode == CellMode::PerCell;
    if (perCell)
        Q_Totais.setStatement(statement(Statement::Totais));
    // The header rows' keys and the lot rows' columns, looked up once (Q_SiglasCabecalho
    // ends after its last row, as a walk per lot leaves it). A header row past the stored
    // columns has no column: -1.
    const QVector<HeaderRow> header = readHeaderRows(Q_SiglasCabecalho);
    // Header row n maps to field COLUNAn; 22 header rows against COLUNA1 to COLUNA19 leave the
    // last three at -1.
    QStringList names;
    QVector<int> columns;
    for (int n = 1; n <= header.size(); ++n) {
        names << QStringLiteral("COLUNA%1").arg(n);
        columns << cds_Relatorio.findField(names.last());
    }
    // The lot key field is looked up once and read at each row as the cursor moves.
    const db::Field idLoteField = cds_Relatorio.fieldByName(QStringLiteral("ID_LOTE_ABATE"));
    // The day's cells are read when the first lot needs them: a day without lots runs no
    // cell statement, and a failing one fails after the first lot's progress, as Q_Totais.
    std::optional<DayCells> day;
    const int lots = cds_Relatorio.recordCount();
    cds_Relatorio.first();
    while (!cds_Relatorio.eof()) {
        // progress gets the 1-based lot and the total: (1, 5) before the first of five lots.
        if (progress)
            progress(cds_Relatorio.recNo() + 1, lots);
        const double idLote = idLoteField.asFloat();
        // Set reads the day's cells at the first lot and reuses them for every later lot.
        if (!perCell && !day)
            day = readDayCells();
        // One edit of the lot row for all its cells.
        cds_Relatorio.edit();
        for (int i = 0; i < header.size(); ++i) {
            const double qtde = perCell ? cellFromTotais(idLote, header.at(i))
                                        : cellOfDay(*day, idLote, header.at(i));
            if (columns.at(i) < 0) {
                // Header rows past the stored columns fail here on the missing field, the
                // lot's earlier cells kept.
                cds_Relatorio.post();
                cds_Relatorio.fieldByName(names.at(i));
            }
            cds_Relatorio.setValue(columns.at(i), qtde);
        }
        // The lot row is posted once, after all its header rows.
        cds_Relatorio.post();
        cds_Relatorio.next();
    }
    // The cursor goes back to the first lot so the report prints from the start.
    cds_Relatorio.first();
}

void R101RunData::prepareReport()
{
    // The run's reads see one state of the database.
    const db::ReadTransaction snapshot(m_connection);
    const RunParameters p = currentParameters();
    QElapsedTimer timer;
    timer.start();
    qCDebug(lcReport).noquote() << "run: line" << p.idLinhaProducao << "day"
                                << p.dataAbate.toString(Qt::ISODate) << "company" << p.codigoEmpresa;
    // The order matters: PreencheColunas walks the lots opened here and needs the header rows
    // MontaColunas read.
    openLotRows(p);
    readEmissionDateFlag(p.codigoEmpresa);
    MontaColunas();
    PreencheColunas();
    qCDebug(lcReport).noquote() << "run done in" << timer.elapsed() << "ms:" << cds_Relatorio.recordCount()
                                << "lots," << m_headerRows.size() << "header rows,"
                                << cds_Relatorio.recordCount() * m_headerRows.size() << "cells";
}

void R101RunData::ppSummaryBand1BeforePrint()
{
    const RunParameters p = currentParameters();
    // The legend the run read for this line and day; otherwise its own statement.
    if (m_dayLegend && m_dayLegend->parameters.idLinhaProducao == p.idLinhaProducao
        && m_dayLegend->parameters.dataAbate == p.dataAbate) {
        cdsLegendaHabilitacao.close();
        cdsLegendaHabilitacao.setData(m_dayLegend->fields, m_dayLegend->rows);
        return;
    }
    reopenForLineAndDay(cdsLegendaHabilitacao, qLegendaHabilitacao, Statement::LegendaHabilitacao, p);
}

} // namespace r101
