#pragma once

#include "platform/db/dberror.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

// Thin RAII wrappers over the SQLite C API, used where the embedded engine talks to
// SQLite directly (function emulation, demo generator).
namespace embedded::detail {

// ": " and the system's reason when the last error of db is the file system's ("database or
// disk is full" says nothing of a quota or a device); empty otherwise. SQLite's file layer
// reports a write that ran out of space as SQLITE_FULL and keeps no errno for it.
inline QString systemReason(sqlite3 *db)
{
    int error = 0;
    switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_FULL:
        error = ENOSPC;
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        error = sqlite3_system_errno(db);
        break;
    default:
        break;
    }
    return error ? QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)) : QString();
}

[[noreturn]] inline void throwSqlite(sqlite3 *db, const QString &what)
{
    throw db::DbError(QStringLiteral("%1: %2%3").arg(what, QString::fromUtf8(sqlite3_errmsg(db)), systemReason(db)));
}

inline void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db)) + systemReason(db);
        sqlite3_free(err);
        throw db::DbError(msg);
    }
}

class Statement {
public:
    Statement(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throwSqlite(db, QString::fromUtf8(sql).simplified().left(60));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }

    // Parameters are 1-based, in the order of the statement's "?".
    void bind(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bind(int i, int v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bind(int i, double v) { sqlite3_bind_double(m_stmt, i, v); }
    void bind(int i, const QByteArray &utf8)
    {
        if (utf8.isNull())
            sqlite3_bind_null(m_stmt, i);
        else
            sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, const char *utf8) { bind(i, utf8 ? QByteArray(utf8) : QByteArray()); }
    void bind(int i, const QString &s) { bind(i, s.isNull() ? QByteArray() : s.toUtf8()); }
    void bindBlob(int i, const QByteArray &bytes)
    {
        if (bytes.isNull())
            sqlite3_bind_null(m_stmt, i);
        else
            sqlite3_bind_blob(m_stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    void bindNull(int i) { sqlite3_bind_null(m_stmt, i); }

    // Runs an insert or update to completion and resets for the next row.
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throwSqlite(m_db, QStringLiteral("insert"));
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    // Steps a query; true while a row is available.
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throwSqlite(m_db, QStringLiteral("query"));
        return false;
    }
    qint64 int64(int col) const { return sqlite3_column_int64(m_stmt, col); }
    double real(int col) const { return sqlite3_column_double(m_stmt, col); }
    QString text(int col) const
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        return t ? QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, col)) : QString();
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// A database file opened read-only on its own: nothing attached, no functions registered.
// Throws db::DbError for a folder, a missing file or one SQLite cannot open.
struct ReadOnlyDatabase {
    sqlite3 *db = nullptr;
    explicit ReadOnlyDatabase(const QString &path)
    {
        if (QFileInfo(path).isDir())
            throw db::DbError(QStringLiteral("%1 is a folder, not a database file").arg(path));
        if (!QFileInfo(path).isFile())
            throw db::DbError(QStringLiteral("no database file %1").arg(path));
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            throwSqlite(db, QStringLiteral("Cannot open %1").arg(path));
    }
    ~ReadOnlyDatabase() { sqlite3_close(db); }
    ReadOnlyDatabase(const ReadOnlyDatabase &) = delete;
    ReadOnlyDatabase &operator=(const ReadOnlyDatabase &) = delete;
};

// One integer from a one-row query (0 when there is no row).
inline qint64 scalarInt(sqlite3 *db, const char *sql)
{
    Statement s(db, sql);
    return s.next() ? s.int64(0) : 0;
}

} // namespace embedded::detail
