#include "embedded/embeddedengine.h"

#include "embedded/sqlfunctions.h"
#include "embedded/sqlitehelpers.h"

#include "platform/db/connection.h"

#include <QSqlDriver>

#include <algorithm>

#include <sqlite3.h>

namespace embedded {

namespace {

// The server's schemas. The embedded engine keeps every table of them in its one file, so a
// statement names a table with or without its schema: the schema names are dropped from the
// text before the engine reads it. (Attaching the file again under each name would do the
// same at the price of opening it and reading its schema once per name in every process.)
const QLatin1StringView kSchemas[] = {QLatin1StringView("VORTA"), QLatin1StringView("VORTA_PEC"),
                                      QLatin1StringView("VORTA_PCP"), QLatin1StringView("VORTA_FIS")};

bool isSchemaName(QStringView name)
{
    return std::any_of(std::begin(kSchemas), std::end(kSchemas),
                       [&](QLatin1StringView s) { return name.compare(s, Qt::CaseInsensitive) == 0; });
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Index just past the quoted text that starts at i (quote doubled inside), or the end.
qsizetype pastQuoted(const QString &sql, qsizetype i)
{
    const QChar quote = sql.at(i);
    for (++i; i < sql.size(); ++i) {
        if (sql.at(i) != quote)
            continue;
        if (i + 1 < sql.size() && sql.at(i + 1) == quote)
            ++i;
        else
            return i + 1;
    }
    return i;
}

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

void initializeConnection(db::Connection &c)
{
    sqlite3 *handle = nativeHandle(c);
    if (sqlite3_db_readonly(handle, "main") == 1)
        detail::exec(handle, "PRAGMA query_only = ON");
    detail::registerFunctions(handle, c.param(QStringLiteral("User_Name")));
}

} // namespace

QString withoutSchemaNames(const QString &sql)
{
    QString out;
    qsizetype copied = 0;   // sql[copied, i) is still to be copied
    qsizetype i = 0;
    bool afterDot = false;  // the last thing read was a "." (a name's qualifier ends there)
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || (c == QLatin1Char('-') && sql.mid(i, 2) == QLatin1String("--"))
            || (c == QLatin1Char('/') && sql.mid(i, 2) == QLatin1String("/*"))) {
            // Literals and comments stay as written.
            if (c == QLatin1Char('\'')) {
                i = pastQuoted(sql, i);
            } else {
                const qsizetype end = sql.indexOf(c == QLatin1Char('-') ? QLatin1String("\n") : QLatin1String("*/"), i + 2);
                i = end < 0 ? sql.size() : end + 2;
            }
            afterDot = false;
            continue;
        }
        if (c == QLatin1Char('"') || (isNameChar(c) && !c.isDigit())) {
            const qsizetype start = i;
            QStringView name;
            if (c == QLatin1Char('"')) {
                i = pastQuoted(sql, i);
                name = QStringView(sql).mid(start + 1, i - start - 2);
            } else {
                while (i < sql.size() && isNameChar(sql.at(i)))
                    ++i;
                name = QStringView(sql).mid(start, i - start);
            }
            if (!afterDot && i < sql.size() && sql.at(i) == QLatin1Char('.') && isSchemaName(name)) {
                out += QStringView(sql).mid(copied, start - copied);
                copied = ++i;   // the schema name and its dot
                continue;
            }
            afterDot = false;
            continue;
        }
        if (!c.isSpace())
            afterDot = c == QLatin1Char('.');
        ++i;
    }
    if (copied == 0)
        return sql;
    out += QStringView(sql).mid(copied);
    return out;
}

void install()
{
    db::Connection::setEmbeddedInitializer(&initializeConnection);
    db::Connection::setEmbeddedText(&withoutSchemaNames);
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
