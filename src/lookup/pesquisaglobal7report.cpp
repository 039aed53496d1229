/*
 * Implements the multiple-selection lookup, driven by parametrosPesquisa rather than arguments:
 * the caller fills the parameters, Open runs the statement, maps its columns onto the fixed grid
 * slots, runs the dialog modally and returns the result column of the confirmed row or of the
 * ticked rows. cdsMain feeds a GridSlotModel that a QSortFilterProxyModel sorts for display, so
 * display rows and dataset rows are translated through dataSetRow and mapFromSource. Every search,
 * the show step's included, rebuilds the base statement before adding the WHERE and active filter
 * lines. Parameters are reset after a confirmed result, on cancel and on failure.
 */
#include "lookup/pesquisaglobal7report.h"

#include "lookup/gridslotmodel.h"

#include "widgets/eabort.h"
#include "widgets/uihooks.h"
#include "platform/db/clientdataset.h"
#include "platform/db/query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kSel = QStringLiteral("SEL");
const QString kAtivo = QStringLiteral("ATIVO");

int validIndexOrNone(int index, int count) { return (index >= 0 && index < count) ? index : -1; }

// A parameter that must hold a whole number; anything else fails the call.
int wholeNumber(const QVariant &v, const char *what)
{
    bool ok = false;
    // Example: a QVariant holding the text "2" gives 2; an empty, null or non-numeric value such
    // as "abc" throws std::invalid_argument carrying the parameter's name.
    const int n = v.toInt(&ok);
    if (!v.isValid() || v.isNull() || !ok)
        throw std::invalid_argument(what);
    return n;
}

QToolButton *makeSelectionButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFixedSize(28, 27);
    return button;
}

} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(db::Connection &connection, QWidget *parent)
    : lookup::LookupDialogBase(connection, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    resize(526, 380);
    buildLayout();
    // Starts from default parameters, so a caller must fill parametrosPesquisa before each Open.
    FormCreate();
}

void TF_PesquisaGlobal7Report::buildLayout()
{
    Panel1->setFixedHeight(57);
    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto *checks = new QHBoxLayout(pnlAtivo);
    checks->setContentsMargins(0, 0, 0, 0);
    checks->addWidget(chkAtivos);
    checks->addWidget(chkInativos);
    checks->addStretch();
    // Only a user's click runs the search; the show step sets the boxes quietly.
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { runCommand([this] { chkAtivosClick(); }); });
    connect(chkInativos, &QCheckBox::clicked, this,
            [this] { runCommand([this] { chkInativosClick(); }); });

    Panel3 = new QFrame(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *radios = new QVBoxLayout(Panel3);
    radios->setContentsMargins(0, 0, 0, 0);
    radios->setSpacing(0);
    // The base class made the radio buttons; they are moved into Panel3 so they stack at the bar's
    // right side.
    for (QRadioButton *radio : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        radio->setParent(Panel3);
        radios->addWidget(radio);
    }

    auto *topRow = new QHBoxLayout;
    topRow->addWidget(ComboBox1);
    topRow->addWidget(ComboBox2);
    topRow->addWidget(Word_Search, 1);
    topRow->addStretch();
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    left->addLayout(topRow);
    left->addWidget(pnlAtivo);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addLayout(left, 1);
    bar->addWidget(Panel3);

    cxGrid1DBTableView1 = new lookup::GridSlotModel(cdsMain, this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_displayed = new QSortFilterProxyModel(this);
    m_displayed->setSourceModel(cxGrid1DBTableView1);
    // Sorting compares the model's RawValueRole data, not the displayed text.
    m_displayed->setSortRole(lookup::GridSlotModel::RawValueRole);
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(m_displayed);
    attachGrid(cxGrid1);
    cxGrid1->setItemDelegate(new lookup::CellColourDelegate(
        [this](const QModelIndex &index) { return cxGrid1DBTableView1CustomDrawCell(index); }, cxGrid1));
    QHeaderView *header = cxGrid1->horizontalHeader();
    header->setSortIndicator(-1, Qt::AscendingOrder);  // rows in the statement's order
    cxGrid1->setSortingEnabled(true);
    header->setMinimumSectionSize(20);
    // Every slot starts hidden; applySlotPlan shows the ones a result uses.
    for (int slot = 0; slot < lookup::kSlotCount; ++slot)
        cxGrid1->setColumnHidden(slot, true);
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The current index is a display row and is translated to the dataset row, because
                // the proxy's sort can order the two differently.
                const int row = current.isValid() ? dataSetRow(current.row()) : -1;
                if (row >= 0 && cdsMain->active() && row != cdsMain->recNo())
                    cdsMain->moveTo(row);
            });

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25 + 4);
    b_SelecionarTodos = makeSelectionButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                            QStringLiteral("Selecionar Todos"));
    // The icon is made only when the window is first shown.
    setIconWhenShown(b_SelecionarTodos, QStyle::SP_DialogYesButton);
    b_DesmarcarTodos = makeSelectionButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                           QStringLiteral("Desmarcar Todos"));
    setIconWhenShown(b_DesmarcarTodos, QStyle::SP_DialogNoButton);
    b_InverterSelecao = makeSelectionButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                            QStringLiteral("Inverter Seleção"));
    setIconWhenShown(b_InverterSelecao, QStyle::SP_BrowserReload);
    auto *buttons = new QHBoxLayout(pnlMultiplasSelecao);
    buttons->setContentsMargins(2, 1, 2, 1);
    buttons->setSpacing(2);
    buttons->addWidget(b_SelecionarTodos);
    buttons->addWidget(b_DesmarcarTodos);
    buttons->addWidget(b_InverterSelecao);
    buttons->addStretch();
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            [this] { runCommand([this] { b_SelecionarTodosClick(); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            [this] { runCommand([this] { b_DesmarcarTodosClick(); }); });
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            [this] { runCommand([this] { b_InverterSelecaoClick(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar());
    layout->addWidget(Panel1);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(pnlMultiplasSelecao);
}

QAbstractItemView *TF_PesquisaGlobal7Report::grid() const { return cxGrid1; }

void TF_PesquisaGlobal7Report::FormCreate() { LimpaParametros(); }

void TF_PesquisaGlobal7Report::LimpaParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

void TF_PesquisaGlobal7Report::MontaConsulta()
{
    closeResult();
    // closeResult comes first so the statement lines are replaced on a closed dataset.
    query->setSql(lookup::reportBaseLines(parametrosPesquisa.Sql));
    reopen();
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    // Any exception, whether EAbort on cancel, a bad parameter, a result wider than the slots or a
    // database error, ends in std::nullopt.
    try {
        const QStringList result = runOpen();
        closeResult();
        return result;
    } catch (...) {
        // Cancelled (EAbort), closed or failed: nothing, and no message.
    }
    LimpaParametros();
    closeResult();
    return std::nullopt;
}

QStringList TF_PesquisaGlobal7Report::runOpen()
{
    TParametrosPesquisa &p = parametrosPesquisa;
    const bool multiple = p.utilizaMultiplasSelecao;
    // The selection panel and the selection slot appear only in multiple mode.
    pnlMultiplasSelecao->setVisible(multiple);
    cxGrid1->setColumnHidden(lookup::kSelectionSlot, !multiple);

    // With no active column named, any occurrence of ATIVO in the statement text, in any case,
    // makes ATIVO the active column. Example: "select ID, ativo from CLIENTE" shows the active
    // bar.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(kAtivo))
        p.nomeCampoAtivo = kAtivo;
    m_activeBarShown = !p.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(m_activeBarShown);

    clearExecuted();
    // Runs the bare base statement; a database error here leaves through Open's catch before the
    // window shows.
    MontaConsulta();

    B_Localiza->setVisible(true);
    Panel1->setVisible(true);
    Pesquisar1->setEnabled(true);

    QStringList names;
    for (const db::FieldDef &def : cdsMain->fieldDefs())
        names << def.name;
    // planSlots needs every result column name in order, SEL included in multiple mode.
    const lookup::SlotPlan plan = lookup::planSlots(names, p.nomeCampoAtivo, multiple);
    if (!plan.ok)
        throw std::length_error("result wider than the grid");
    applySlotPlan(plan);

    // Must follow applySlotPlan, which refills ComboBox1; set earlier, the index would be lost on
    // clear. Both numbers are 1-based.
    ComboBox1->setCurrentIndex(
        validIndexOrNone(wholeNumber(p.DefaultField, "DefaultField") - 1, ComboBox1->count()));
    ComboBox2->setCurrentIndex(
        validIndexOrNone(wholeNumber(p.DefaultOperator, "DefaultOperator") - 1, ComboBox2->count()));

    if (exec() != QDialog::Accepted)
        throw EAbort();  // FormCloseQuery has reset the parameters
    // The parameters are still needed here, so they are reset only after the result is collected.
    const QStringList result = collectResult();
    LimpaParametros();
    return result;
}

void TF_PesquisaGlobal7Report::applySlotPlan(const lookup::SlotPlan &plan)
{
    for (int slot = 0; slot < lookup::kSlotCount; ++slot) {
        cxGrid1DBTableView1->setSlotField(slot, plan.slotField.at(slot));
        cxGrid1->setColumnHidden(slot, !plan.slotVisible.at(slot));
    }
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        cxGrid1DBTableView1->setSlotCaption(lookup::kSelectionSlot, QString());

    QHeaderView *header = cxGrid1->horizontalHeader();
    // In auto width the data slots share the grid's width while the selection slot keeps its fixed
    // width.
    if (plan.autoWidth) {
        header->setSectionResizeMode(QHeaderView::Stretch);
        header->setSectionResizeMode(lookup::kSelectionSlot, QHeaderView::Fixed);
    } else {
        header->setSectionResizeMode(QHeaderView::Interactive);
        cxGrid1->resizeColumnsToContents();
    }
    cxGrid1->setColumnWidth(lookup::kSelectionSlot, 41);
    // In content-sized mode slot 1 is kept at least 50 pixels wide.
    if (!plan.autoWidth && cxGrid1->columnWidth(1) < 50)
        cxGrid1->setColumnWidth(1, 50);

    ComboBox1->clear();
    ComboBox1->addItems(plan.searchColumns);
}

QStringList TF_PesquisaGlobal7Report::collectResult()
{
    const bool multiple = parametrosPesquisa.utilizaMultiplasSelecao;
    // ResultField is used as a 0-based field index; in multiple mode SEL is field 0, so one is
    // added. Example: ResultField 1 reads field 1 in single mode and field 2 in multiple mode.
    const int column = multiple ? ResultField + 1 : ResultField;
    if (column < 0 || column >= cdsMain->fieldCount())
        throw std::out_of_range("ResultField");
    if (!multiple) {
        // An empty single result still returns one empty string.
        if (cdsMain->isEmpty())
            return {QString()};
        return {cdsMain->field(column).asString()};
    }
    QStringList values;
    cdsMain->first();
    // A single row is returned whether it is ticked or not; an empty result gives an empty list
    // through the loop below.
    if (cdsMain->recordCount() == 1)
        return {cdsMain->field(column).asString()};
    for (; !cdsMain->eof(); cdsMain->next()) {
        if (lookup::isTicked(cdsMain->fieldByName(kSel).value()))
            values << cdsMain->field(column).asString();
    }
    return values;
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent *event)
{
    lookup::LookupDialogBase::showEvent(event);
    if (isShowingByProgram(event))
        FormShow();
}

void TF_PesquisaGlobal7Report::FormShow()
{
    // setChecked does not emit clicked, so resetting the boxes runs no search of its own.
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    Word_Search->setFocus();
    Word_Search->selectAll();
    // The show step's search runs with vAtualizandoCheck false, so decideAfterSearch applies: one
    // row confirms the dialog at once.
    m_inShowStep = true;
    // runCommand keeps a failing first search from escaping the show event; the window stays
    // usable.
    runCommand([this] { B_LocalizaClick(); });
    m_inShowStep = false;
}

void TF_PesquisaGlobal7Report::done(int r)
{
    // Every close through done, confirmed or not, passes FormCloseQuery first, so a cancel resets
    // the parameters before the dialog finishes.
    FormCloseQuery(r == QDialog::Accepted);
    lookup::LookupDialogBase::done(r);
}

void TF_PesquisaGlobal7Report::FormCloseQuery(bool confirmed)
{
    if (!confirmed)
        LimpaParametros();
}

void TF_PesquisaGlobal7Report::B_LocalizaClick()
{
    // With the active bar shown, at least one situation box must be ticked; otherwise nothing
    // runs.
    if (m_activeBarShown && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        showInformation(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    // Refused before the base statement runs again, so the grid keeps its rows.
    lookup::checkSearchText(Word_Search->text());
    {
        // Rebuilding from the base lines drops the previous filter line, since activeFilterLine is
        // appended at the end each time; MontaConsulta itself reopens, so the base statement runs
        // before the filtered one.
        MontaConsulta();
        forms::WaitCursor wait;
        putSearchWhereLine();
        if (m_activeBarShown) {
            query->sql() << lookup::activeFilterLine(parametrosPesquisa.nomeCampoAtivo,
                                                     chkAtivos->isChecked(), chkInativos->isChecked());
        }
        reopen();
    }
    // A search started from a check box only refreshes the grid; it never confirms or aborts.
    if (!vAtualizandoCheck)
        decideAfterSearch();
}

void TF_PesquisaGlobal7Report::searchFromCheckBox()
{
    vAtualizandoCheck = true;
    // The guard clears the flag even when the search throws.
    const auto clearAtEnd = qScopeGuard([this] { vAtualizandoCheck = false; });
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::chkAtivosClick() { searchFromCheckBox(); }
void TF_PesquisaGlobal7Report::chkInativosClick() { searchFromCheckBox(); }

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick()
{
    if (!cdsMain->active() || cdsMain->isEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        // The double-clicked row is ticked and posted before confirming, so it joins the rows
        // already ticked.
        cdsMain->edit();
        cdsMain->fieldByName(kSel).setValue(1);
        cdsMain->post();
    }
    B_OKClick();
}

void TF_PesquisaGlobal7Report::setSelectionOfDisplayedRows(
    const std::function<bool(const QVariant &)> &tick)
{
    if (!cdsMain->active() || cdsMain->isEmpty())
        return;
    // The bookmark brings the dataset back to the row the user was on after the loop moves through
    // the displayed rows.
    const db::DataSet::Bookmark mark = cdsMain->bookmark();
    const int sel = cdsMain->fieldByName(kSel).index();
    QVector<int> order;  // display order, fixed before any row changes
    for (int r = 0; r < m_displayed->rowCount(); ++r)
        order << dataSetRow(r);
    for (int row : order) {
        cdsMain->moveTo(row);
        cdsMain->edit();
        // tick gets the row's current SEL value and decides 1 or 0.
        cdsMain->setValue(sel, tick(cdsMain->value(sel)) ? 1 : 0);
        cdsMain->post();
    }
    cdsMain->gotoBookmark(mark);
    showCurrentRow();
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick()
{
    setSelectionOfDisplayedRows([](const QVariant &) { return true; });
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick()
{
    setSelectionOfDisplayedRows([](const QVariant &) { return false; });
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick()
{
    // 1 when it was 0, 0 otherwise.
    setSelectionOfDisplayedRows([](const QVariant &v) {
        bool ok = false;
        // Example: 0 gives 1; 1, null or a non-numeric text give 0.
        return v.isValid() && !v.isNull() && v.toDouble(&ok) == 0.0 && ok;
    });
}

int TF_PesquisaGlobal7Report::dataSetRow(int displayRow) const
{
    // Display row to dataset row through column 0; a row outside the proxy gives -1.
    const QModelIndex source = m_displayed->mapToSource(m_displayed->index(displayRow, 0));
    return source.isValid() ? source.row() : -1;
}

lookup::CellColours TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(
    const QModelIndex &index) const
{
    // Only rows are compared, so every cell of the current row gets the selected colours.
    const bool selected = index.row() == cxGrid1->currentIndex().row();
    // The active slot's display text is read from the dataset row behind the display row.
    const QString active = cxGrid1DBTableView1->displayText(dataSetRow(index.row()), lookup::kActiveSlot);
    return lookup::rowColours(selected, active, m_activeBarShown);
}

void TF_PesquisaGlobal7Report::showCurrentRow()
{
    if (!cdsMain->active() || cdsMain->isEmpty())
        return;
    // Maps the dataset's recNo into the sorted display; a row the proxy does not show leaves the
    // selection as it is.
    const QModelIndex shown = m_displayed->mapFromSource(cxGrid1DBTableView1->index(cdsMain->recNo(), 0));
    if (!shown.isValid())
        return;
    cxGrid1->selectionModel()->setCurrentIndex(
        m_displayed->index(shown.row(), shownColumn(cxGrid1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
