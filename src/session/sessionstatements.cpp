/*
 * Holds the fixed table of session statements, each with a name, Oracle text and embedded-engine
 * text, built once on first use. It also checks the role password before it is spliced into Oracle
 * text as a quoted identifier.
 */
#include "session/sessionstatements.h"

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

QList<db::Statement> buildStatements()
{
    // The order here must match StatementId, because sessionStatement indexes this list by the
    // enum's value; a new statement goes at the same position in both.
    return {
        {QStringLiteral("SetRole"),
         lines({"SET ROLE VORTA_USER IDENTIFIED BY "}),
         lines({"SELECT SET_ROLE('VORTA_USER', :SENHA)"}),
         QStringLiteral("SENHA")},
        {QStringLiteral("SetNlsParameters"),
         lines({"BEGIN VORTA.SET_NLS_PARAMETERS; END;"}),
         lines({"SELECT SET_NLS_PARAMETERS()"})},
        {QStringLiteral("SetEmpresa"),
         lines({"BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"}),
         lines({"SELECT PKG_VORTA_SET_EMPRESA(:empresa)"})},
        {QStringLiteral("DataHoraServidor"),
         lines({"SELECT SYSDATE \"Data\" FROM DUAL"}),
         lines({"SELECT SYSDATE() \"Data\" FROM DUAL"})},
        {QStringLiteral("LogotipoEmpresa"),
         lines({"SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA",
                " WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA"}),
         lines({"SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA",
                " WHERE CODIGO_EMPRESA = PKG_VORTA_GET_EMPRESA()"})},
    };
}

} // namespace

const QList<db::Statement> &sessionStatements()
{
    // A function-local static is built on the first call, and C++ makes that initialization
    // thread-safe.
    static const QList<db::Statement> statements = buildStatements();
    return statements;
}

const db::Statement &sessionStatement(StatementId id)
{
    return sessionStatements().at(qsizetype(id));
}

QString quotedRolePassword(const QString &password)
{
    if (password.isEmpty())
        throw std::invalid_argument("The role password setting R101_ROLE_PASSWORD is empty");
    for (const QChar c : password) {
        // Rejects the double quote, which would end the identifier, along with C0 controls, DEL
        // and the rest of the Other_Control category; every other character, spaces included,
        // passes.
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
