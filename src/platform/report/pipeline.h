#pragma once

#include <QString>
#include <QVariant>

namespace db {
class DataSet;
}

namespace report {

// Data pipeline over a dataset (not owned). While a report generates, the pipeline walks
// the dataset from its first row and moves the dataset's own cursor along, so band events
// read the row being printed. After the last row the last row stays current.
class DBPipeline {
public:
    explicit DBPipeline(const QString &name = QString(), db::DataSet *dataSet = nullptr);

    const QString &name() const { return m_name; }
    db::DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(db::DataSet *ds) { m_dataSet = ds; }

    // Walk used by the engine.
    bool isEmpty() const;         // no dataset, closed, or no rows
    int recordCount() const;
    void first();
    void next();
    bool eof() const { return m_eof; }
    int recNo() const { return m_row; }   // 0-based, -1 before first()

    // Value of a field (name ignoring case) of the current row; null when there is no
    // such field or no row.
    QVariant fieldValue(const QString &field) const;

private:
    void syncDataSet();

    QString m_name;
    db::DataSet *m_dataSet = nullptr;
    int m_row = -1;
    bool m_eof = true;
};

} // namespace report
