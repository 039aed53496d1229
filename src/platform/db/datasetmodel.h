#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace db {

class DataSet;

// Read-only Qt item model over a DataSet, for grids. Column titles are the fields'
// display labels; hidden fields (FieldDef::visible false) still count as columns, the
// view hides them. Follows the dataset's content and current row.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *ds = nullptr, QObject *parent = nullptr);
    void setDataSet(DataSet *ds);
    DataSet *dataSet() const { return m_ds; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    void reset();
    void onRowChanged(int row);

    QPointer<DataSet> m_ds;
    int m_rowCount = 0;   // rows the view knows of, to tell an appended row from an edit
};

} // namespace db
