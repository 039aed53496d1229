#pragma once

#include <QLoggingCategory>

// Diagnostics of the data layer. Off by default (they print at debug level only); switched on
// with QT_LOGGING_RULES, e.g. "r101.db.*=true". Nothing logged ever holds a password.
//
//   r101.db.connection  each open and close: engine, driver, database, user, duration
//   r101.db.sql         each statement: name, text once per preparation, parameters,
//                       duration in milliseconds, rows read or affected, failures
Q_DECLARE_LOGGING_CATEGORY(lcDbConnection)
Q_DECLARE_LOGGING_CATEGORY(lcDbSql)

namespace db {

class Connection;

// text with every secret of the connection and every one of secrets masked, as
// Connection::scrub and Connection::scrubSecrets do.
QString maskedForLog(const QString &text, const Connection &connection,
                     const QStringList &secrets = QStringList());

} // namespace db
