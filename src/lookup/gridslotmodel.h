#pragma once

#include "logic/lookupsql.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVector>

#include <functional>

namespace db {
class DataSet;
}

namespace lookup {

// Colours of one grid cell; an invalid background leaves the grid's own.
struct CellColours {
    QColor text;
    QColor background;
};

// The selected row is white on dark blue; otherwise an inactive row (slot 10 not "1") is
// red while the active/inactive filter is offered, every other row black.
CellColours rowColours(bool selectedRow, const QString &activeSlotText, bool activeBarShown);

// True when a selection value counts as ticked: exactly 1.
bool isTicked(const QVariant &value);

// The eleven column slots of the multiple-selection grid over a dataset. Each slot is bound
// to a result column by name (ignoring case); slot 0 shows the selection column as check
// boxes that write "1"/"0" into the in-memory rows.
class GridSlotModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum { RawValueRole = Qt::UserRole + 1 };

    explicit GridSlotModel(db::DataSet *ds, QObject *parent = nullptr);

    void setSlotField(int slot, const QString &field);
    QString slotField(int slot) const { return m_fields.value(slot); }
    // A caption replaces the column name as the slot's header (an empty one included).
    void setSlotCaption(int slot, const QString &caption);
    // Index of the dataset column bound to slot, -1 when none.
    int fieldIndex(int slot) const;
    // Text the slot shows in a dataset row.
    QString displayText(int row, int slot) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QVariant rawValue(int row, int slot) const;

    QPointer<db::DataSet> m_ds;
    QVector<QString> m_fields = QVector<QString>(kSlotCount);
    QVector<QString> m_captions = QVector<QString>(kSlotCount);
    QVector<bool> m_hasCaption = QVector<bool>(kSlotCount, false);
};

// Paints each cell with the colours a callback chooses for its view row.
class CellColourDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Chooser = std::function<CellColours(const QModelIndex &)>;
    CellColourDelegate(Chooser chooser, QObject *parent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    Chooser m_chooser;
};

} // namespace lookup
