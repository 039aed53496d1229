#pragma once

#include "reports/r101/r101columns.h"
#include "reports/r101/r101statements.h"

#include "platform/db/clientdataset.h"
#include "platform/db/query.h"

#include <QDate>
#include <QLoggingCategory>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

// Report runs and generations ("r101.report"): what was asked, how many lots, header rows and
// cells, and how long it took. Off by default.
Q_DECLARE_LOGGING_CATEGORY(lcReport)

namespace r101 {

// What a run reads from the window's parameter controls.
struct RunParameters {
    double idLinhaProducao = 0;   // key value of the line combo box, as a number
    QDate dataAbate;              // date of the date edit
    double codigoEmpresa = 0;     // company of the selected line (current row of the line list)
};

// Which statements a run reads the day with. Set: the header rows and the legend from one
// statement (Q_HabilitacoesDia), every cell of the day from another (Q_TotaisDia): four
// statements a run. PerCell: the window's queries as they stand, Q_SiglasCabecalho,
// Q_Totais once per lot and header row and the legend read again by the summary band (the
// reference the set form is checked against; one round trip per cell).
enum class CellMode { Set, PerCell };

// "set" or "per-cell"; nullopt for anything else.
std::optional<CellMode> cellModeFromName(const QString &name);

// The data side of report R101, on Qt Core and Sql alone: the window's queries and
// datasets, the run that builds the matrix (MontaColunas, PreencheColunas) and the legend the
// summary band prints. R101Run adds the printed report; the command-line tool's commands that
// print nothing drive this object itself.
class R101RunData {
public:
    explicit R101RunData(db::Connection &connection);
    virtual ~R101RunData();
    R101RunData(const R101RunData &) = delete;
    R101RunData &operator=(const R101RunData &) = delete;

    // Parameter controls, read again by the run and by the legend's band event.
    std::function<RunParameters()> parameters;
    // Called before each lot's cells are computed: lot k (1-based) of n.
    std::function<void(int k, int n)> progress;

    // Data components.
    db::Query Q_LinhaProducao;
    db::ClientDataSet cds_LinhaProducao;
    db::Query Q_Relatorio;
    db::ClientDataSet cds_Relatorio;
    db::Query Q_SiglasCabecalho;
    db::Query Q_Totais;
    db::Query Q_TotaisDia;
    db::Query qLegendaHabilitacao;
    db::ClientDataSet cdsLegendaHabilitacao;
    db::Query Q_HabilitacoesDia;

    CellMode cellMode = CellMode::Set;

    bool ImprimiDataEmissao = false;
    std::array<double, kStoredColumns> vTotal{};   // reset by every run; never printed

    // Opens the production-line list; returns the first line's key (0 when empty).
    double openLines();

    // Steps of a run up to the hand-over to preview or printer, in order: lot rows,
    // emission-date flag, MontaColunas, PreencheColunas. A failure ends the run there.
    void prepareReport();

    void openLotRows(const RunParameters &p);
    // The last day before p's day with lots on p's line; null when there is none.
    QDate lastDayWithLotsBefore(const RunParameters &p);
    void readEmissionDateFlag(double codigoEmpresa);
    // Reads the header rows of the day (a printed run then lays its columns out by them).
    virtual void MontaColunas();
    void PreencheColunas();

    // The header rows MontaColunas read in this run.
    const QVector<HeaderRow> &headerRows() const { return m_headerRows; }

    // The data of the report's band events: the detail band reads the current lot row as it
    // stands; the summary band's legend is the one this run read, else read by its own statement.
    void ppDetailBand1BeforePrint() {}
    void ppSummaryBand1BeforePrint();

private:
    // Non-zero cells of the day by lot and header keys.
    using DayCells = std::map<std::tuple<double, QString, QString, double, double>, double>;

    // A cell of the lot for the header row's keys (SIGLA, TIPO_GRUPO, CONDENACAO,
    // NAO_APREENDIDAS), from Q_Totais or from the day's cells.
    double cellFromTotais(double idLote, const HeaderRow &key);
    DayCells readDayCells();
    static double cellOfDay(const DayCells &cells, double idLote, const HeaderRow &key);

    // The header rows and the legend of the day from Q_HabilitacoesDia: the header rows
    // into Q_SiglasCabecalho, the legend kept for the summary band.
    void readHeaderAndLegend(const RunParameters &p);

    RunParameters currentParameters() const;
    // Closes target, binds the line and the day on query (target itself or its provider)
    // and opens target.
    void reopenForLineAndDay(db::DataSet &target, db::Query &query, Statement id,
                             const RunParameters &p);

    // The legend a set run read with its header rows, and for which line and day.
    struct DayLegend {
        RunParameters parameters;
        QList<db::FieldDef> fields;
        QVector<db::DataSet::Row> rows;
    };

    db::Connection &m_connection;
    QVector<HeaderRow> m_headerRows;
    std::optional<DayLegend> m_dayLegend;
};

} // namespace r101
