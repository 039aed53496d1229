/*
 * Walks a dataset row by row for report generation and keeps the dataset's own cursor on the
 * pipeline's row. first() starts at row 0, or at -1 with eof set when there are no rows. next()
 * advances until the last row and then only sets eof. fieldValue reads the current row straight
 * from the dataset's rows by index instead of through the dataset's cursor.
 */
#include "platform/report/pipeline.h"

#include "platform/db/dataset.h"

namespace report {

DBPipeline::DBPipeline(const QString &name, db::DataSet *dataSet)
    : m_name(name), m_dataSet(dataSet)
{
}

bool DBPipeline::isEmpty() const
{
    // recordCount is 0 for a null or inactive dataset, so those count as empty too.
    return recordCount() == 0;
}

int DBPipeline::recordCount() const
{
    if (!m_dataSet || !m_dataSet->active())
        return 0;
    return m_dataSet->recordCount();
}

void DBPipeline::first()
{
    // With no rows the row is -1, eof is true, and syncDataSet leaves the dataset untouched.
    m_row = isEmpty() ? -1 : 0;
    m_eof = m_row < 0;
    syncDataSet();
}

void DBPipeline::next()
{
    if (m_eof)
        return;
    // With 3 rows, next() on row 2 finds 3 >= 3 and only sets eof, so row 2 stays current.
    if (m_row + 1 >= recordCount()) {
        m_eof = true;   // the last row stays current
        return;
    }
    ++m_row;
    syncDataSet();
}

void DBPipeline::syncDataSet()
{
    // The dataset is moved only when its cursor differs from the pipeline's row, and never for row
    // -1.
    if (m_row >= 0 && m_dataSet && m_dataSet->recNo() != m_row)
        m_dataSet->moveTo(m_row);
}

QVariant DBPipeline::fieldValue(const QString &field) const
{
    // A closed dataset has a recordCount of 0, so this also returns null after the dataset was
    // closed mid-walk.
    if (!m_dataSet || m_row < 0 || m_row >= recordCount())
        return QVariant();
    const int column = m_dataSet->findField(field);
    if (column < 0)
        return QVariant();
    const auto &row = m_dataSet->rows().at(m_row);
    // A row with fewer values than the field list gives null instead of reading past its end.
    return column < row.size() ? row.at(column) : QVariant();
}

} // namespace report
