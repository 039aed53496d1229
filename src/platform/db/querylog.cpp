/*
 * Writes a Query's prepare and run events as debug lines on the SQL logging category, and defines
 * both db logging categories. Bound values are rendered as literals, and every piece of text that
 * reaches the log passes through maskedForLog. That function applies the connection's scrubbing
 * first and then the query's own secrets. Both loggers return at once when debug output for the
 * category is off, so nothing is formatted then.
 */
#include "platform/db/query.h"

#include "platform/db/connection.h"
#include "platform/db/dblogging.h"
#include "platform/db/typemapping.h"

// Both categories default to warnings, so these debug lines appear only once logging rules enable
// debug for the category.
Q_LOGGING_CATEGORY(lcDbConnection, "r101.db.connection", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDbSql, "r101.db.sql", QtWarningMsg)

namespace db {

namespace {

QString valueText(const QVariant &v)
{
    if (isNullValue(v))
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate);
    case QMetaType::QString:
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    default:
        return isNumericMetaType(v.typeId()) ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    }
}

// Unnamed statements still get a readable tag in each line.
QString label(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("(unnamed)") : name;
}

} // namespace

// The connection's scrub runs first and the secret list second, so each secret is masked in text
// that was already scrubbed.
QString maskedForLog(const QString &text, const Connection &connection, const QStringList &secrets)
{
    return Connection::scrubSecrets(connection.scrub(text), secrets);
}

void Query::logPrepared() const
{
    if (!lcDbSql().isDebugEnabled())
        return;
    qCDebug(lcDbSql).noquote() << "prepare" << label(m_statementName) << "on" << m_connection.name()
                               << "text:" << maskedForLog(sqlText(), m_connection, m_secrets);
}

void Query::logRun(qsizetype rows, const QString &failure) const
{
    if (!lcDbSql().isDebugEnabled())
        return;
    QStringList params;
    // Every binding is listed, including names the current text does not use. QMap order puts them
    // sorted by their upper-cased names.
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        // A bound secret is hidden whole, whatever its shape.
        const bool secret = it->typeId() == QMetaType::QString && m_secrets.contains(it->toString());
        params << it.key() + QLatin1Char('=') + (secret ? QStringLiteral("***") : valueText(*it));
    }
    const QString shownParams = params.isEmpty()
        ? QStringLiteral("none")
        : maskedForLog(params.join(QStringLiteral(", ")), m_connection, m_secrets);
    // A timer that was never started logs 0 ms. Nanoseconds are divided by 1e6 and shown with one
    // decimal, so 2345000 ns shows as 2.3.
    const double ms = m_runTimer.isValid() ? double(m_runTimer.nsecsElapsed()) / 1e6 : 0.0;
    if (!failure.isEmpty()) {
        qCDebug(lcDbSql).noquote() << "failed" << label(m_statementName) << "after"
                                   << QString::number(ms, 'f', 1) << "ms; parameters:" << shownParams
                                   << "; error:" << maskedForLog(failure, m_connection, m_secrets);
        return;
    }
    qCDebug(lcDbSql).noquote() << "ran" << label(m_statementName) << "in" << QString::number(ms, 'f', 1)
                               << "ms," << rows << "rows; parameters:" << shownParams;
}

} // namespace db
