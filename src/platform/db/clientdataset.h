#pragma once

#include "platform/db/dataset.h"

namespace db {

class Query;

// In-memory client dataset fed by a provider query: open() runs the provider's query,
// copies its whole result (field definitions with their provider flags and rows) and
// closes the query. Edits stay in memory and are never applied to the database.
class ClientDataSet : public DataSet {
    Q_OBJECT
public:
    explicit ClientDataSet(QObject *parent = nullptr);

    void setProvider(Query *query) { m_provider = query; }
    Query *provider() const { return m_provider; }

    // "key fields only" update mode: only fields flagged pfInKey go in a WHERE.
    enum class UpdateMode { WhereAll, WhereChanged, WhereKeyOnly };
    void setUpdateMode(UpdateMode m) { m_updateMode = m; }
    UpdateMode updateMode() const { return m_updateMode; }

    void open() override;   // throws DbError; without a provider: "Missing data provider"
    void refresh();         // close and open again, keeping nothing

private:
    Query *m_provider = nullptr;
    UpdateMode m_updateMode = UpdateMode::WhereAll;
};

} // namespace db
