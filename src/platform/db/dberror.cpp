/*
 * An exception that keeps the message as a QString and as UTF-8 for what().
 */
#include "platform/db/dberror.h"

namespace db {

DbError::DbError(const QString &message)
    : std::runtime_error(message.toUtf8().toStdString()), m_message(message)
{
}

} // namespace db
