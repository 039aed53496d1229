#include "sessionsetup.h"

#include "modulesettings.h"
#include "sessionstatements.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace session {
namespace {

// Parameter of the company switch, in both dialects.
QString empresaParam()
{
    return QStringLiteral("empresa");
}

// SET ROLE cannot take a bind variable on Oracle: the password goes into the text as a
// checked double-quoted identifier, and is scrubbed from any error the server gives back.
void enableRole(db::Query &command, db::Engine engine)
{
    const SessionStatement &s = sessionStatement(StatementId::SetRole);
    const QString password = rolePassword();
    command.clearBindings();
    if (engine == db::Engine::Embedded) {
        command.setSql(s.embedded);
        command.bindString(s.splicedParam, password);
        command.execute();
        return;
    }
    QStringList text = s.oracle;
    QString quoted;
    try {
        quoted = quotedRolePassword(password);
    } catch (const std::invalid_argument &e) {
        throw db::DbError(QString::fromUtf8(e.what()));
    }
    text.last() += quoted;
    command.setSql(text);
    try {
        command.execute();
    } catch (const db::DbError &e) {
        throw db::DbError(db::Connection::scrubSecret(e.message(), password));
    }
}

void runStatement(db::Query &command, StatementId id, db::Engine engine)
{
    command.clearBindings();
    command.setSql(statementLines(id, engine));
    command.execute();
}

} // namespace

double companyFromText(const QString &text)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

void setCompany(db::Connection &connection, double code)
{
    db::Query command(connection);
    command.setSql(statementLines(StatementId::SetEmpresa, dialectOf(connection)));
    command.bindFloat(empresaParam(), code);
    command.execute();
}

void runSessionSetup(db::Connection &connection)
{
    db::Query command(connection);   // one command object, released on every path
    const db::Engine engine = connection.engine();
    enableRole(command, engine);
    runStatement(command, StatementId::SetNlsParameters, engine);

    command.clearBindings();
    command.setSql(statementLines(StatementId::SetEmpresa, engine));
    command.bindFloat(empresaParam(), companyFromText(connection.param(QStringLiteral("DEFAULT COMPANY"))));
    command.execute();
}

} // namespace session
