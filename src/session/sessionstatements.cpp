#include "session/sessionstatements.h"

#include "platform/db/query.h"

#include <stdexcept>

namespace session {
namespace {

QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

QList<SessionStatement> buildStatements()
{
    return {
        {StatementId::SetRole, "SetRole",
         lines({"SET ROLE VORTA_USER IDENTIFIED BY "}),
         lines({"SELECT SET_ROLE('VORTA_USER', :SENHA)"}),
         QStringLiteral("SENHA")},
        {StatementId::SetNlsParameters, "SetNlsParameters",
         lines({"BEGIN VORTA.SET_NLS_PARAMETERS; END;"}),
         lines({"SELECT SET_NLS_PARAMETERS()"}),
         QString()},
        {StatementId::SetEmpresa, "SetEmpresa",
         lines({"BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"}),
         lines({"SELECT PKG_VORTA_SET_EMPRESA(:empresa)"}),
         QString()},
        {StatementId::DataHoraServidor, "DataHoraServidor",
         lines({"SELECT SYSDATE \"Data\" FROM DUAL"}),
         lines({"SELECT SYSDATE() \"Data\" FROM DUAL"}),
         QString()},
        {StatementId::LogotipoEmpresa, "LogotipoEmpresa",
         lines({"SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA",
                " WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA"}),
         lines({"SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA",
                " WHERE CODIGO_EMPRESA = PKG_VORTA_GET_EMPRESA()"}),
         QString()},
    };
}

} // namespace

const QList<SessionStatement> &sessionStatements()
{
    static const QList<SessionStatement> statements = buildStatements();
    return statements;
}

const SessionStatement &sessionStatement(StatementId id)
{
    for (const SessionStatement &s : sessionStatements()) {
        if (s.id == id)
            return s;
    }
    throw std::logic_error("unknown session statement");
}

QStringList statementLines(StatementId id, db::Engine engine)
{
    const SessionStatement &s = sessionStatement(id);
    return engine == db::Engine::Embedded ? s.embedded : s.oracle;
}

void setStatement(db::Query &query, StatementId id, db::Engine engine)
{
    query.setSql(statementLines(id, engine));
    query.setStatementName(QString::fromLatin1(sessionStatement(id).name));
}

db::Engine dialectOf(const db::Connection &connection)
{
    if (connection.isOpen())
        return connection.engine();
    return db::Connection::engineFor(connection.param(QStringLiteral("Database")));
}

QString quotedRolePassword(const QString &password)
{
    if (password.isEmpty())
        throw std::invalid_argument("The role password setting R101_ROLE_PASSWORD is empty");
    for (const QChar c : password) {
        if (c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7f
            || c.category() == QChar::Other_Control) {
            throw std::invalid_argument(
                "The role password setting R101_ROLE_PASSWORD is not usable: it must not hold a "
                "double quotation mark or a control character");
        }
    }
    return QLatin1Char('"') + password + QLatin1Char('"');
}

} // namespace session
