#pragma once

#include "platform/db/connection.h"

namespace db {
class Query;
}

#include <QList>
#include <QString>
#include <QStringList>

namespace session {

// Every statement the session layer runs, in the production (Oracle) text and the
// embedded-engine text, with the same parameter names.
enum class StatementId {
    SetRole,           // enables the password-protected role VORTA_USER
    SetNlsParameters,  // the session's NLS parameters
    SetEmpresa,        // the session's current company, parameter "empresa"
    DataHoraServidor,  // the server clock, column "Data"
    LogotipoEmpresa,   // the current company's logo, column LOGOTIPO
};

struct SessionStatement {
    StatementId id;
    const char *name;
    QStringList oracle;    // lines
    QStringList embedded;  // lines
    // A value Oracle cannot take as a bind variable (the role password of SET ROLE): it is
    // appended to the Oracle text as a double-quoted identifier, and bound under this name
    // in the embedded text. Empty for ordinary statements.
    QString splicedParam;
};

const QList<SessionStatement> &sessionStatements();
const SessionStatement &sessionStatement(StatementId id);

// The statement's lines in the dialect of the engine (Oracle unless the engine is the
// embedded one).
QStringList statementLines(StatementId id, db::Engine engine);

// Puts the statement's lines in the dialect of engine into query, under the statement's
// name (diagnostics).
void setStatement(db::Query &query, StatementId id, db::Engine engine);

// The engine a statement on this connection will run on: the open engine, or the one its
// "Database" parameter selects when it is still closed (statements open it first).
db::Engine dialectOf(const db::Connection &connection);

// The role password as an Oracle double-quoted identifier. Throws std::invalid_argument,
// with a text that never holds the password, when it is empty or holds a double quotation
// mark or a control character (either would change the statement).
QString quotedRolePassword(const QString &password);

} // namespace session
