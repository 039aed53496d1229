#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// The two SQL dialects the module writes its statements in: the production one (Oracle)
// and the embedded engine's (SQLite).
enum class Dialect { Oracle, Embedded };

// A statement in both dialects side by side. Both texts take the same named parameters and
// return the same columns in the same order.
struct Statement {
    QString name;           // the query's name in diagnostics ("Q_Totais")
    QStringList oracle;     // lines
    QStringList embedded;   // lines
    // A value Oracle cannot take as a bind variable (the role password of SET ROLE): the
    // caller appends it to the Oracle text, and it is bound under this name in the embedded
    // text. Empty for ordinary statements.
    QString splicedParam = {};

    const QStringList &lines(Dialect dialect) const
    {
        return dialect == Dialect::Embedded ? embedded : oracle;
    }
};

// The dialect a statement on this connection is written in: that of the open engine, or of
// the one its "Database" parameter selects while it is still closed (statements open it
// first). Oracle unless the engine is the embedded one.
Dialect dialectOf(const Connection &connection);

} // namespace db
