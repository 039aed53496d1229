/*
 * Presents a dataset's rows as a fixed set of column slots for a multiple-selection grid, and
 * colours its cells. Each slot holds a field name that is resolved through the dataset's findField
 * on every read, so rebinding a slot shows on the next paint. kSelectionSlot shows its field as a
 * check box; ticking it moves the dataset cursor to that row, writes 1 or 0, posts and moves back.
 * Dataset signals drive the view, and CellColourDelegate asks a callback such as rowColours for
 * each cell's colours.
 */
#include "lookup/gridslotmodel.h"

#include "platform/db/dataset.h"

namespace lookup {

CellColours rowColours(bool selectedRow, const QString &activeSlotText, bool activeBarShown)
{
    if (selectedRow)
        return {Qt::white, QColor(10, 36, 106)};
    // Any other text, empty included, turns the row red, but only while the filter bar is shown.
    if (activeSlotText == QLatin1String("1") || !activeBarShown)
        return {Qt::black, QColor()};
    return {Qt::red, QColor()};
}

namespace {

bool isNumber(const QVariant &v)
{
    // Only int, long long and double count, so numbers stored as text stay left-aligned.
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isTicked(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return value.isValid() && !value.isNull() && ok && number == 1.0;
}

GridSlotModel::GridSlotModel(db::DataSet *ds, QObject *parent)
    : QAbstractTableModel(parent), m_ds(ds)
{
    connect(ds, &db::DataSet::dataChanged, this, [this] {
        // A wholesale change can change the row count, so the view is reset rather than updated.
        beginResetModel();
        endResetModel();
    });
    connect(ds, &db::DataSet::rowChanged, this, [this](int row) {
        // A single record change repaints its row across every slot.
        emit dataChanged(index(row, 0), index(row, kSlotCount - 1));
    });
}

void GridSlotModel::setSlotField(int slot, const QString &field)
{
    m_fields[slot] = field;
    emit headerDataChanged(Qt::Horizontal, slot, slot);
    // Only existing rows are repainted; with none, the header change is enough.
    if (rowCount() > 0)
        emit dataChanged(index(0, slot), index(rowCount() - 1, slot));
}

void GridSlotModel::setSlotCaption(int slot, const QString &caption)
{
    m_captions[slot] = caption;
    // The flag, not the text, decides, so an empty caption still hides the field name.
    m_hasCaption[slot] = true;
    emit headerDataChanged(Qt::Horizontal, slot, slot);
}

int GridSlotModel::fieldIndex(int slot) const
{
    // An absent dataset, a slot out of range and an unbound slot all give -1 without a lookup.
    if (!m_ds || slot < 0 || slot >= kSlotCount || m_fields.at(slot).isEmpty())
        return -1;
    return m_ds->findField(m_fields.at(slot));
}

QVariant GridSlotModel::rawValue(int row, int slot) const
{
    const int column = fieldIndex(slot);
    // Unbound slots and rows outside the record count read as an invalid QVariant.
    if (column < 0 || row < 0 || row >= m_ds->recordCount())
        return QVariant();
    return m_ds->rows().at(row).value(column);
}

QString GridSlotModel::displayText(int row, int slot) const
{
    const QVariant v = rawValue(row, slot);
    return (v.isValid() && !v.isNull()) ? v.toString() : QString();
}

int GridSlotModel::rowCount(const QModelIndex &parent) const
{
    // The QPointer empties if the dataset is destroyed, and a closed dataset shows no rows.
    if (parent.isValid() || !m_ds || !m_ds->active())
        return 0;
    return m_ds->recordCount();
}

int GridSlotModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kSlotCount;
}

QVariant GridSlotModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int slot = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (slot == kSelectionSlot)
            return QVariant();  // the check box says it
        return displayText(index.row(), slot);
    case Qt::CheckStateRole:
        // Without a bound selection field the cell has no check state, so no box is drawn.
        if (slot != kSelectionSlot || fieldIndex(slot) < 0)
            return QVariant();
        return isTicked(rawValue(index.row(), slot)) ? Qt::Checked : Qt::Unchecked;
    case RawValueRole:
        return rawValue(index.row(), slot);
    case Qt::TextAlignmentRole:
        // Numbers are right-aligned; the selection slot never is.
        if (slot != kSelectionSlot && isNumber(rawValue(index.row(), slot)))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

bool GridSlotModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != kSelectionSlot || role != Qt::CheckStateRole)
        return false;
    const int column = fieldIndex(kSelectionSlot);
    if (column < 0)
        return false;
    // Only Qt::Checked ticks; Unchecked and PartiallyChecked both write 0.
    const bool tick = value.toInt() == Qt::Checked;
    // The grid's current row stays where it is; only the ticked row changes.
    const int current = m_ds->recNo();
    m_ds->moveTo(index.row());
    m_ds->edit();
    m_ds->setValue(column, tick ? 1 : 0);
    m_ds->post();
    // Moves back only when a current row existed and differs: with the current row at 3 and row 7
    // ticked, 7 is written and the cursor returns to 3.
    if (current >= 0 && current != index.row())
        m_ds->moveTo(current);
    // The dataset's own signals are not relied on to repaint the ticked cell.
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags GridSlotModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kSelectionSlot)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant GridSlotModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= kSlotCount)
        return QAbstractTableModel::headerData(section, o, role);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    return m_hasCaption.at(section) ? m_captions.at(section) : m_fields.at(section);
}

CellColourDelegate::CellColourDelegate(Chooser chooser, QObject *parent)
    : QStyledItemDelegate(parent), m_chooser(std::move(chooser))
{
}

void CellColourDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const CellColours colours = m_chooser(index);
    // Setting the highlighted text to the same colour keeps the chooser's colour on selected cells
    // instead of the style's.
    option->palette.setColor(QPalette::Text, colours.text);
    option->palette.setColor(QPalette::HighlightedText, colours.text);
    // Only a valid background replaces the highlight and the fill; other rows keep the grid's own.
    if (colours.background.isValid()) {
        option->palette.setColor(QPalette::Highlight, colours.background);
        option->backgroundBrush = colours.background;
    }
}

} // namespace lookup
