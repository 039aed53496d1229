#include "embedded/embeddedengine.h"

#include "embedded/sqlfunctions.h"
#include "embedded/sqlitehelpers.h"

#include "platform/db/connection.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace embedded {

namespace {

// Oracle schema names under which the one file is attached again.
const char *const kSchemas[] = {"VORTA", "VORTA_PEC", "VORTA_PCP", "VORTA_FIS"};

sqlite3 *nativeHandle(const db::Connection &c)
{
    const QSqlDatabase database = c.database();
    const QSqlDriver *driver = database.driver();
    const QVariant h = driver ? driver->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw db::DbError(QStringLiteral("The connection is not an embedded (SQLite) connection."));
    sqlite3 *handle = *static_cast<sqlite3 *const *>(h.constData());
    if (!handle)
        throw db::DbError(QStringLiteral("The embedded connection is not open."));
    return handle;
}

bool isAttached(sqlite3 *handle, const char *schema)
{
    detail::Statement list(handle, "PRAGMA database_list");
    while (list.next()) {
        if (list.text(1).compare(QLatin1String(schema), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Attached databases inherit the main file's open flags, so a read-only connection
// stays read-only under every schema name.
void attachSchemas(sqlite3 *handle)
{
    const char *file = sqlite3_db_filename(handle, "main");
    if (!file || !*file)
        throw db::DbError(QStringLiteral("The embedded engine needs a database file, not an in-memory database."));
    for (const char *schema : kSchemas) {
        if (isAttached(handle, schema))
            continue;
        const QByteArray sql = QByteArray("ATTACH DATABASE ?1 AS ") + schema;
        detail::Statement attach(handle, sql.constData());
        attach.bind(1, file);
        attach.run();
    }
    if (sqlite3_db_readonly(handle, "main") == 1)
        detail::exec(handle, "PRAGMA query_only = ON");
}

void initializeConnection(db::Connection &c)
{
    sqlite3 *handle = nativeHandle(c);
    attachSchemas(handle);
    detail::registerFunctions(handle, c.param(QStringLiteral("User_Name")));
}

} // namespace

void install()
{
    db::Connection::setEmbeddedInitializer(&initializeConnection);
}

void createSchema(db::Connection &c, const QString &rolePassword)
{
    sqlite3 *handle = nativeHandle(c);
    if (sqlite3_db_readonly(handle, "main") == 1)
        throw db::DbError(QStringLiteral("createSchema needs a writable connection."));
    detail::exec(handle, schemaSql().toUtf8().constData());
    // The session role, so a fixture accepts the password the module sends.
    detail::Statement role(handle, "INSERT INTO ROLE_SENHA VALUES ('VORTA_USER', ?1)");
    role.bind(1, passwordHash(rolePassword));
    role.run();
}

SessionState sessionState(const db::Connection &c)
{
    SessionState state;
    if (const auto data = detail::sessionFor(nativeHandle(c))) {
        state.enabledRole = data->enabledRole;
        state.nlsSet = data->nlsSet;
        state.empresa = data->empresa;
    }
    return state;
}

} // namespace embedded
