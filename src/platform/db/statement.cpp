/*
 * Picks a connection's dialect from its engine, or from its Database parameter while the
 * connection is closed.
 */
#include "platform/db/statement.h"

#include "platform/db/connection.h"

namespace db {

Dialect dialectOf(const Connection &connection)
{
    const Engine engine = connection.isOpen()
        ? connection.engine()
        : Connection::engineFor(connection.param(QStringLiteral("Database")));
    return engine == Engine::Embedded ? Dialect::Embedded : Dialect::Oracle;
}

} // namespace db
