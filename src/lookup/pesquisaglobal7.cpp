/*
 * Implements the single-selection lookup: the constructor lays out the search bar and a grid bound
 * to cdsMain through DataSource1, and Open wraps the caller's statement, opens it, runs the dialog
 * modally and returns one column of the confirmed row. Searches and title clicks rewrite the
 * query's lines and reopen cdsMain. The dataset's current row and the grid's current row follow
 * each other through the currentRowChanged connection and showCurrentRow. A ROWID column stays in
 * the result but is hidden in the grid and left out of the column list offered for searching.
 */
#include "lookup/pesquisaglobal7.h"

#include "widgets/uihooks.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kRowId = QStringLiteral("ROWID");

// The preselected entry once the ROWID entry has left the list: the same column, or none
// when the preselection was the ROWID entry itself.
int entryAfterRemoval(int entry, int removed)
{
    if (removed < 0 || entry < removed)
        return entry;
    return entry == removed ? -1 : entry - 1;
}

// Maps a 0-based index outside [0, count) to -1, which setCurrentIndex takes as no current item.
int validIndexOrNone(int index, int count) { return (index >= 0 && index < count) ? index : -1; }

} // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(db::Connection &connection, QWidget *parent)
    : lookup::LookupDialogBase(connection, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    resize(506, 360);

    Panel1->setFixedHeight(54);
    auto *radios = new QVBoxLayout;
    radios->setSpacing(0);
    radios->addWidget(RadioMaiuscula);
    radios->addWidget(RadioMinuscula);
    radios->addWidget(RadioIdentico);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(ComboBox1);
    bar->addWidget(ComboBox2);
    bar->addWidget(Word_Search, 1);
    bar->addStretch();
    bar->addLayout(radios);

    DataSource1 = new db::DataSetModel(cdsMain, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(DataSource1);
    attachGrid(DBGrid1);
    DBGrid1->verticalHeader()->setVisible(true);  // row indicator
    QHeaderView *titles = DBGrid1->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    // Title clicks go through runCommand, so a failing reorder ends in the error box and the
    // window stays usable.
    connect(titles, &QHeaderView::sectionClicked, this,
            [this](int column) { runCommand([this, column] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The recNo check keeps the dataset still when the grid row was set from the
                // dataset by showCurrentRow; nothing moves while no result is open.
                if (current.isValid() && cdsMain->active() && current.row() != cdsMain->recNo())
                    cdsMain->moveTo(current.row());
            });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar());
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1);
    setTabOrder(Word_Search, DBGrid1);
}

QAbstractItemView *TF_PesquisaGlobal7::grid() const { return DBGrid1; }

QVariant TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString &OrderField)
{
    // Closing and clearing first makes executedStatements hold only the statements of this call.
    closeResult();
    clearExecuted();
    query->setSql(lookup::singleBaseLines(SQL, OrderField));
    // A failing base statement raises here, before exec, so the window never shows.
    reopen();
    DBGrid1->resizeColumnsToContents();

    if (Style == pgWordSearch)
        prepareWordSearch(DefaultField, DefaultOperator);
    else
        prepareSingle();

    // The guard runs after the return value has been read from the confirmed row, and also when
    // exec or currentValue throws.
    const auto closeAtEnd = qScopeGuard([this] { closeResult(); });
    if (exec() == QDialog::Accepted)
        return currentValue(ResultField);
    return QVariant();
}

void TF_PesquisaGlobal7::prepareWordSearch(int defaultField, int defaultOperator)
{
    B_Localiza->setVisible(true);
    Panel1->setVisible(true);
    Pesquisar1->setEnabled(true);

    QStringList names;
    int rowIdEntry = -1;
    // DefaultField counts over all result columns, ROWID included, so it is resolved against the
    // full list before ROWID leaves it. Example: columns ID, ROWID, NOME with DefaultField 3 give
    // index 2, which becomes entry 1 (NOME) after removal.
    for (const db::FieldDef &def : cdsMain->fieldDefs()) {
        // Upper-casing matches the column however the statement spells rowid.
        if (def.name.toUpper() == kRowId)
            rowIdEntry = int(names.size());
        names << def.name;
    }
    const int preselected = entryAfterRemoval(validIndexOrNone(defaultField - 1, int(names.size())),
                                              rowIdEntry);
    if (rowIdEntry >= 0)
        names.removeAt(rowIdEntry);
    ComboBox1->clear();
    ComboBox1->addItems(names);
    ComboBox1->setCurrentIndex(preselected);
    ComboBox2->setCurrentIndex(validIndexOrNone(defaultOperator - 1, ComboBox2->count()));
    // FormShow reads this to choose between the search field and the grid for focus.
    m_wordSearch = true;
}

void TF_PesquisaGlobal7::prepareSingle()
{
    B_Localiza->setVisible(false);
    Panel1->setVisible(false);
    Pesquisar1->setEnabled(false);
    m_wordSearch = false;
}

QVariant TF_PesquisaGlobal7::currentValue(int resultField)
{
    if (!cdsMain->active())
        return QVariant();
    // The range is checked before emptiness, so a bad ResultField fails even on an empty result,
    // but not when no result is open.
    const int index = resultField - 1;
    if (index < 0 || index >= cdsMain->fieldCount())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    if (cdsMain->isEmpty())
        return QVariant();
    const db::Field field = cdsMain->field(index);
    // A NULL column value returns the same invalid QVariant as a cancel.
    return field.isNull() ? QVariant() : field.value();
}

void TF_PesquisaGlobal7::decorate()
{
    lookup::LookupDialogBase::decorate();
    // Row height follows the font in use, which exists only once the window is polished for its
    // first showing.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    QHeaderView *titles = DBGrid1->horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
}

void TF_PesquisaGlobal7::showEvent(QShowEvent *event)
{
    lookup::LookupDialogBase::showEvent(event);
    // Only a showing started by the program runs FormShow, so restoring from minimised keeps the
    // user's focus and selection.
    if (isShowingByProgram(event))
        FormShow();
}

void TF_PesquisaGlobal7::FormShow()
{
    if (m_wordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::cdsMainAfterOpen()
{
    QList<db::FieldDef> &defs = cdsMain->fieldDefs();
    // Every non-ROWID column is shown explicitly, so a column hidden for an earlier result does
    // not stay hidden.
    for (int i = 0; i < defs.size(); ++i) {
        const bool rowId = defs[i].name.toUpper() == kRowId;
        if (rowId)
            defs[i].visible = false;
        DBGrid1->setColumnHidden(i, rowId);
    }
}

void TF_PesquisaGlobal7::showCurrentRow()
{
    if (!cdsMain->active() || cdsMain->isEmpty())
        return;
    // Selects the whole row at the dataset's recNo, keeping the column from shownColumn so the
    // current cell is not on a hidden column.
    DBGrid1->selectionModel()->setCurrentIndex(
        DataSource1->index(cdsMain->recNo(), shownColumn(DBGrid1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TF_PesquisaGlobal7::B_LocalizaClick()
{
    {
        // The wait cursor ends before decideAfterSearch, which may confirm the dialog or abort the
        // command silently.
        forms::WaitCursor wait;
        putSearchWhereLine();
        reopen();
    }
    decideAfterSearch();
}

void TF_PesquisaGlobal7::DBGrid1DblClick() { B_OKClick(); }

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column)
{
    if (column < 0 || column >= cdsMain->fieldCount())
        return;
    forms::WaitCursor wait;
    // putOrderBy replaces the tail from the ORDER BY marker, so repeated title clicks keep a
    // single ORDER BY while the WHERE line before it stays.
    lookup::putOrderBy(query->sql(), cdsMain->fieldDefs().at(column).name);
    reopen();
}
