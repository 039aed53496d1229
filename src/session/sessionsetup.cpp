/*
 * Runs the set-up that follows each opening of the main connection, and switches the current
 * company. runSessionSetup walks kSetupSteps on one db::Query. For each step, runSetupStep runs
 * either enableRole, the NLS statement, or SetEmpresa with the company read from the connection's
 * DEFAULT COMPANY parameter. An exception from any step ends the loop, so the later steps do not
 * run.
 */
#include "session/sessionsetup.h"

#include "session/modulesettings.h"
#include "session/sessionstatements.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QElapsedTimer>
#include <QLocale>

#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSession, "r101.session", QtWarningMsg)

namespace session {
namespace {

// Parameter of the company switch, in both dialects.
QString empresaParam()
{
    return QStringLiteral("empresa");
}

// SET ROLE cannot take a bind variable on Oracle: the password goes into the text as a
// checked double-quoted identifier, and is scrubbed from any error the server gives back.
void enableRole(db::Query &command)
{
    const db::Statement &s = sessionStatement(StatementId::SetRole);
    const QString password = rolePassword();
    command.clearBindings();
    command.addSecret(password);
    // The embedded engine takes the password as a bind variable named by splicedParam; only the
    // Oracle branch splices it into the text.
    if (db::dialectOf(command.connection()) == db::Dialect::Embedded) {
        command.setStatement(s);
        command.bindString(s.splicedParam, password);
        command.execute();
        return;
    }
    QStringList text = s.oracle;
    QString quoted;
    try {
        // std::invalid_argument from the check becomes DbError, so callers see one exception type;
        // the check's messages do not include the password.
        quoted = quotedRolePassword(password);
    } catch (const std::invalid_argument &e) {
        throw db::DbError(QString::fromUtf8(e.what()));
    }
    // The quoted password goes onto the end of the last Oracle line, which ends with "IDENTIFIED
    // BY ".
    text.last() += quoted;
    command.setSql(text);
    command.setStatementName(s.name);
    try {
        command.execute();
    } catch (const db::DbError &e) {
        // The server's message goes through scrubSecret with the password before it is raised
        // again.
        throw db::DbError(db::Connection::scrubSecret(e.message(), password));
    }
}

void runStatement(db::Query &command, StatementId id)
{
    command.clearBindings();
    command.setStatement(sessionStatement(id));
    command.execute();
}

void runSetEmpresa(db::Query &command, double code)
{
    command.clearBindings();
    command.setStatement(sessionStatement(StatementId::SetEmpresa));
    command.bindFloat(empresaParam(), code);
    command.execute();
    qCDebug(lcSession).noquote() << "current company of" << command.connection().name() << "set to" << code;
}

} // namespace

double companyFromText(const QString &text)
{
    QLocale locale = QLocale::system();
    // Group separators are rejected: under a locale whose group separator is '.', "1.000" fails
    // and gives 0 instead of 1000, while "1,5" gives 1.5.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

void setCompany(db::Connection &connection, double code)
{
    db::Query command(connection);
    runSetEmpresa(command, code);
}

void runSetupStep(db::Query &command, SetupStep step)
{
    db::Connection &connection = command.connection();
    switch (step) {
    case SetupStep::Role:
        enableRole(command);
        qCDebug(lcSession).noquote() << "role VORTA_USER enabled on" << connection.name();
        return;
    case SetupStep::NlsParameters:
        runStatement(command, StatementId::SetNlsParameters);
        qCDebug(lcSession).noquote() << "NLS parameters set on" << connection.name();
        return;
    case SetupStep::Company:
        runSetEmpresa(command, companyFromText(connection.param(QStringLiteral("DEFAULT COMPANY"))));
        return;
    }
}

void runSessionSetup(db::Connection &connection)
{
    QElapsedTimer timer;
    timer.start();
    db::Query command(connection);   // one command object, released on every path
    for (const SetupStep step : kSetupSteps)
        runSetupStep(command, step);
    qCDebug(lcSession).noquote() << "session set-up of" << connection.name() << "done in"
                                 << timer.elapsed() << "ms";
}

} // namespace session
