/*
 * A table model reading straight from a DataSet's rows. m_rowCount holds the count the view was
 * last told. Any dataChanged from the dataset, its destruction, or a post that changes the count
 * triggers a full reset; posting an existing row refreshes that row only.
 */
#include "platform/db/datasetmodel.h"

#include "platform/db/dataset.h"

namespace db {

DataSetModel::DataSetModel(DataSet *ds, QObject *parent)
    : QAbstractTableModel(parent)
{
    setDataSet(ds);
}

void DataSetModel::setDataSet(DataSet *ds)
{
    beginResetModel();
    // Drops every connection from the previous dataset to this model, so it no longer drives
    // resets.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (m_ds) {
        connect(m_ds, &DataSet::dataChanged, this, &DataSetModel::reset);
        connect(m_ds, &DataSet::rowChanged, this, &DataSetModel::onRowChanged);
        // The view is reset when the dataset is destroyed.
        connect(m_ds, &QObject::destroyed, this, &DataSetModel::reset);
    }
    m_rowCount = m_ds ? m_ds->recordCount() : 0;
    endResetModel();
}

void DataSetModel::reset()
{
    beginResetModel();
    m_rowCount = m_ds ? m_ds->recordCount() : 0;
    endResetModel();
}

void DataSetModel::onRowChanged(int row)
{
    if (!m_ds)
        return;
    // deleteRecord emits dataChanged, so only an appended row reaches this branch.
    if (m_ds->recordCount() != m_rowCount) {
        reset();   // an appended record: the row count changed after the fact
        return;
    }
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds)
        return 0;
    return m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds)
        return 0;
    return m_ds->fieldCount();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    // Both counts are checked because the dataset can change size before the reset reaches the
    // view.
    if (!m_ds || !index.isValid() || index.row() >= m_rowCount
        || index.row() >= m_ds->recordCount()
        || index.column() >= m_ds->fieldCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_ds->rows().at(index.row()).value(index.column());
    case Qt::TextAlignmentRole:
        // Numeric columns are right-aligned; other types keep the view's default.
        switch (m_ds->fieldDefs().at(index.column()).type) {
        case FieldType::SByte: case FieldType::Int16: case FieldType::Int32:
        case FieldType::Int64: case FieldType::Double:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole || !m_ds || section < 0
        || section >= m_ds->fieldCount())
        return QAbstractTableModel::headerData(section, o, role);
    const FieldDef &d = m_ds->fieldDefs().at(section);
    // Falls back to the name when a label was cleared through fieldDefs().
    return d.displayLabel.isEmpty() ? d.name : d.displayLabel;
}

} // namespace db
