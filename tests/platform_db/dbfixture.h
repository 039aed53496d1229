#pragma once

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A SQLite file in a temporary folder, filled with plain SQL through a writable connection.
struct SqliteFile {
    QTemporaryDir dir;
    QString path;

    explicit SqliteFile(const QStringList &statements, const QString &fileName = QStringLiteral("t.db"))
    {
        path = dir.filePath(fileName);
        db::Connection c(QStringLiteral("fixture"));
        c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
        c.setCreateIfMissing(true);
        c.setReadOnly(false);
        c.open();
        for (const QString &s : statements) {
            db::Query q(c);
            q.setSql(s);
            q.execute();
        }
    }

    // A read-only connection on the file, as the module opens it.
    std::unique_ptr<db::Connection> connect(const QString &name = QStringLiteral("test")) const
    {
        auto c = std::make_unique<db::Connection>(name);
        c->setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
        return c;
    }
};
