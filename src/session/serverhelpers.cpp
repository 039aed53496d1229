/*
 * Reads the server clock through the DataHoraServidor statement and converts date-times to the
 * platform's day count. mainConnection is the way in to Global_Library's main connection, and it
 * raises DbError once the module is gone.
 */
#include "session/serverhelpers.h"

#include "session/globallibrary.h"
#include "session/sessionsetup.h"
#include "session/sessionstatements.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/typemapping.h"

namespace {

QDateTime dateTimeOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    // The embedded engine gives its clock as canonical text.
    return QDateTime::fromString(value.toString(), QString::fromLatin1(db::kEmbeddedDateFormat));
}

} // namespace

QDateTime DataHoraServidor()
{
    return DataHoraServidor(session::mainConnection());
}

QDateTime DataHoraServidor(db::Connection &connection)
{
    db::Query query(connection);
    query.setStatement(session::sessionStatement(session::StatementId::DataHoraServidor));
    query.open();
    const QVariant raw = query.fieldByName(QStringLiteral("Data")).value();
    query.close();
    const QDateTime value = dateTimeOf(raw);
    // Text that does not parse gives an invalid QDateTime; it is raised as DbError with the raw
    // value instead of being returned.
    if (!value.isValid())
        throw db::DbError(QStringLiteral("The server clock could not be read (value \"%1\")").arg(raw.toString()));
    return value;
}

namespace session {

db::Connection &mainConnection()
{
    if (!Global_Library || !Global_Library->DBXConnection)
        throw db::DbError(QStringLiteral("The global data module does not exist (the module was released)"));
    return *Global_Library->DBXConnection;
}

double toDayCount(const QDateTime &dateTime)
{
    // Example: 31 December 1899 at 18:00 is 1 day plus 64800000 / 86400000, giving 1.75. Earlier
    // dates give negative days with the positive fraction added.
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    return double(days) + fraction;
}

} // namespace session
