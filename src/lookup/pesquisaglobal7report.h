#pragma once

#include "lookup/lookupdialogbase.h"

#include <QStringList>
#include <QVariant>

#include <optional>

class QCheckBox;
class QFrame;
class QSortFilterProxyModel;
class QTableView;
class QToolButton;

namespace lookup {
class GridSlotModel;
struct CellColours;
struct SlotPlan;
} // namespace lookup

// Parameters of one call of the multiple-selection lookup.
struct TParametrosPesquisa {
    QString Sql;                      // base SELECT statement, valid as an inline view
    QVariant ResultField = 1;         // not read: the dialog's own ResultField counts
    QVariant DefaultField = 2;        // 1-based, in the column list without SEL and the active column
    QVariant DefaultOperator = 3;     // operator number, 3 = "Contendo"
    QString nomeCampoAtivo;           // active/inactive flag column, upper case; empty: found or none
    pgStyle Style = pgWordSearch;     // not read: the search bar is always there
    bool utilizaMultiplasSelecao = false;
};

// Lookup for report filters: searches over any SELECT statement, lets the user tick several
// rows (first column SEL) and filter on an active/inactive flag column, and returns the
// chosen values as text.
class TF_PesquisaGlobal7Report : public lookup::LookupDialogBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(db::Connection &connection, QWidget *parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;
    // 0-based column whose values are returned: over all result columns in single mode,
    // over the columns after SEL in multiple mode. Kept between calls.
    int ResultField = 0;

    QFrame *pnlAtivo = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;
    QFrame *Panel3 = nullptr;
    QTableView *cxGrid1 = nullptr;
    lookup::GridSlotModel *cxGrid1DBTableView1 = nullptr;
    QFrame *pnlMultiplasSelecao = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;

    // The chosen values when the user confirms; nothing when the user cancels or anything
    // inside fails (without a message). Resets parametrosPesquisa in every case.
    std::optional<QStringList> Open();

    void LimpaParametros();

    // Colours of the cell at index of the grid's (display) model.
    lookup::CellColours cxGrid1DBTableView1CustomDrawCell(const QModelIndex &index) const;
    // Dataset row shown at display row, -1 when none.
    int dataSetRow(int displayRow) const;

public slots:
    void B_LocalizaClick() override;
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool confirmed);
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

protected:
    QAbstractItemView *grid() const override;
    void showCurrentRow() override;
    void showEvent(QShowEvent *event) override;
    void gridDoubleClick() override { cxGrid1DBTableView1DblClick(); }
    void done(int r) override;

private:
    void MontaConsulta();
    QStringList runOpen();
    void applySlotPlan(const lookup::SlotPlan &plan);
    QStringList collectResult();
    void searchFromCheckBox();
    void setSelectionOfDisplayedRows(const std::function<bool(const QVariant &)> &tick);
    void buildLayout();

    QSortFilterProxyModel *m_displayed = nullptr;  // the grid's in-memory sort
    bool vAtualizandoCheck = false;
    bool m_activeBarShown = false;
};
