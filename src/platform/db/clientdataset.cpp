#include "platform/db/clientdataset.h"

#include "platform/db/dberror.h"
#include "platform/db/query.h"

namespace db {

ClientDataSet::ClientDataSet(QObject *parent)
    : DataSet(parent)
{
}

void ClientDataSet::open()
{
    if (active())
        return;
    if (!m_provider)
        throw DbError(QStringLiteral("Missing data provider"));
    // The provider's result is copied whole; the query is closed again even when the
    // copy is all that is left of it.
    m_provider->close();
    m_provider->open();
    const QList<FieldDef> defs = m_provider->fieldDefs();
    QVector<Row> rows = m_provider->rows();
    m_provider->close();
    setData(defs, std::move(rows));
}

void ClientDataSet::refresh()
{
    close();
    open();
}

} // namespace db
