#pragma once

#include "platform/db/statement.h"

#include <QList>
#include <QString>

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

// In StatementId order. SetRole's Oracle text ends where the quoted role password is
// appended (its splicedParam names the password in the embedded text).
const QList<db::Statement> &sessionStatements();
const db::Statement &sessionStatement(StatementId id);

// The role password as an Oracle double-quoted identifier. Throws std::invalid_argument,
// with a text that never holds the password, when it is empty or holds a double quotation
// mark or a control character (either would change the statement).
QString quotedRolePassword(const QString &password);

} // namespace session
