/*
 * Checks a server and user the way a report run would use them, and reports each step as passed or
 * failed with a detail. Checker opens its own connection, runs the session set-up steps, and
 * chooses the session company. It then calls the company functions, reads each table the
 * statements name, and prepares and runs the session and report statements with bindings that
 * select nothing. Every step goes through check, so one failure is recorded and the later steps
 * still run; only a failed connection ends the run early. Items go to the optional callback as
 * they come and are also returned together. checkStatements adds a probe of every table that
 * tablesRead finds.
 */
#include "reports/r101/r101check.h"

#include "reports/r101/r101headlessrun.h"
#include "reports/r101/r101statements.h"

#include "session/modulesettings.h"
#include "session/sessionsetup.h"
#include "session/sessionstatements.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/dblogging.h"
#include "platform/db/query.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace r101 {

namespace {

// The names of the probe statements built by checkStatements. openProbe looks the probes up by
// these names.
const char *const kServerVersion = "ServerVersion";
const char *const kGetEmpresa = "GetEmpresa";
const char *const kPermissaoEmpresa = "PermissaoEmpresa";

// Also the name under which checkStatements stores each table's probe, so openProbe finds it
// again.
QString readName(const QString &table)
{
    return QStringLiteral("Read ") + table;
}

// What each set-up step calls on the server.
QString setupStepItem(session::SetupStep step)
{
    switch (step) {
    case session::SetupStep::Role:
        return QStringLiteral("role VORTA_USER enabled");
    case session::SetupStep::NlsParameters:
        return QStringLiteral("procedure VORTA.SET_NLS_PARAMETERS callable");
    case session::SetupStep::Company:
        return QStringLiteral("package procedure VORTA.PKG_VORTA.SET_EMPRESA callable");
    }
    return {};
}

bool isSetupStatement(session::StatementId id)
{
    return id == session::StatementId::SetRole || id == session::StatementId::SetNlsParameters
        || id == session::StatementId::SetEmpresa;
}

// Values that select nothing and change nothing: a day without lots, keys that do not
// exist, the session's company. Any other parameter is bound as NULL.
void bindHarmless(db::Query &query, double company)
{
    for (const QString &name : query.paramNames()) {
        if (name == QLatin1String("DATA_ABATE"))
            query.bindDate(name, QDate(1900, 1, 1));
        else if (name.startsWith(QLatin1String("ID_")))
            query.bindFloat(name, -1);
        else if (name == QLatin1String("EMPRESA") || name == QLatin1String("CODIGO_EMPRESA"))
            query.bindFloat(name, company);
        else if (name == QLatin1String("SIGLA"))
            query.bindString(name, QStringLiteral("TOTAL"));
        else if (name == QLatin1String("TIPO_GRUPO"))
            query.bindString(name, QStringLiteral("P"));
        else if (name == QLatin1String("CONDENACAO") || name == QLatin1String("NAO_APREENDIDAS"))
            query.bindFloat(name, 0);
        else
            query.bindNull(name);
    }
}

QString rowCount(const db::Query &query)
{
    const int n = query.recordCount();
    return n == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(n);
}

class Checker {
public:
    // The target and the callback are kept by reference, so the Checker must not outlive them.
    // runHealthCheck uses it within a single call.
    Checker(const CheckTarget &target, const std::function<void(const CheckItem &)> &report)
        : m_target(target), m_report(report), m_connection(QStringLiteral("r101_check"))
    {
    }

    QList<CheckItem> run()
    {
        // With no connection, the returned list holds only the failed "connected" item.
        if (!connect())
            return m_items;
        // The run starts with the target's company, or 0 when none is given. The session-company
        // step below may replace it.
        double company = m_target.company.value_or(0);
        {
            db::Query command(m_connection);   // one command object, as the set-up uses
            // Each set-up step is its own check, so a failed role still lets the NLS and company
            // steps be tried.
            for (const session::SetupStep step : session::kSetupSteps) {
                check(setupStepItem(step), [&] {
                    session::runSetupStep(command, step);
                    return step == session::SetupStep::Company
                        ? QStringLiteral("company %1").arg(company) : QString();
                });
            }
        }
        // The company a report run would use, chosen and refused as the run does.
        check(QStringLiteral("session company usable by user %1").arg(m_target.user), [&] {
            const QVector<CompanyChoice> all = companies(m_connection);
            // When the chosen company differs, it is set on the session so every later probe binds
            // it. For example, with no company given and a user whose only company is 12, the
            // session moves to 12.
            const double chosen = sessionCompany(all, m_target.company, std::nullopt, m_target.user);
            if (chosen != company) {
                session::setCompany(m_connection, chosen);
                company = chosen;
            }
            const auto it = std::find_if(all.cbegin(), all.cend(), [&](const CompanyChoice &c) { return c.code == chosen; });
            return QStringLiteral("company %1 (%2)%3").arg(chosen).arg(it->name).arg(
                m_target.company ? QString() : QStringLiteral(", the user's only company"));
        });
        check(QStringLiteral("package function VORTA.PKG_VORTA.GET_EMPRESA callable"), [&] {
            db::Query q(m_connection);
            openProbe(q, QLatin1String(kGetEmpresa), company);
            const db::Field value = q.fieldByName(QStringLiteral("EMPRESA"));
            // The function must return exactly the company just set. NULL or any other value fails
            // the item, and the message shows both values.
            if (value.isNull() || value.asFloat() != company)
                throw db::DbError(QStringLiteral("returns %1, expected %2 (the company just set)")
                                      .arg(value.isNull() ? QStringLiteral("NULL") : value.asString())
                                      .arg(company));
            return QStringLiteral("returns %1").arg(company);
        });
        check(QStringLiteral("function VORTA.PERMISSAO_EMPRESA callable"), [&] {
            db::Query q(m_connection);
            openProbe(q, QLatin1String(kPermissaoEmpresa), company);
            // Only a value of 1 counts as allowed. Either answer passes the item, because the
            // check is that the call works.
            const bool allowed = q.fieldByName(QStringLiteral("PERMITIDA")).asFloat() == 1;
            return QStringLiteral("company %1: %2").arg(company).arg(
                allowed ? QStringLiteral("1, the user may use it") : QStringLiteral("0, the user may not use it"));
        });
        // Each table gets its own item, so a table that cannot be read fails alone.
        for (const QString &table : tablesRead()) {
            check(QStringLiteral("table or view %1 readable").arg(table), [&] {
                db::Query q(m_connection);
                openProbe(q, readName(table), company);
                return QString();
            });
        }
        // The set-up statements ran as the set-up steps above.
        const QList<db::Statement> &sessionStatements = session::sessionStatements();
        // The index is taken as the StatementId, which relies on the session statements being
        // listed in StatementId order.
        for (qsizetype i = 0; i < sessionStatements.size(); ++i) {
            if (!isSetupStatement(session::StatementId(i)))
                checkStatement(sessionStatements.at(i), company);
        }
        // The line list must return rows as well as run, since a run needs a line to report. An
        // empty result fails the item with noLinesText.
        const QString lineList = statement(Statement::LinhaProducao).name;
        for (const db::Statement &s : statements()) {
            checkStatement(s, company, [&](const db::Query &q) {
                // A run needs a line to report.
                if (s.name == lineList && q.isEmpty())
                    throw db::DbError(noLinesText(m_target.user));
            });
        }
        return m_items;
    }

private:
    bool connect()
    {
        m_connection.setParam(QStringLiteral("Database"), m_target.server);
        m_connection.setParam(QStringLiteral("User_Name"), m_target.user);
        m_connection.setParam(QStringLiteral("Password"), m_target.password);
        if (m_target.company)
            m_connection.setParam(QStringLiteral("DEFAULT COMPANY"), QString::number(*m_target.company, 'f', 0));
        const QString where = QStringLiteral("%1 as %2").arg(masked(m_target.server), m_target.user);
        try {
            m_connection.open();
        } catch (const std::exception &e) {
            add({ QStringLiteral("connected"), false, masked(errorText(e)) });
            return false;
        }
        QString version;
        // The server version is only a detail. When it cannot be read, "connected" still passes
        // and the detail gives the reason.
        try {
            db::Query q(m_connection);
            openProbe(q, QLatin1String(kServerVersion), 0);
            version = q.isEmpty() ? QStringLiteral("server version not reported")
                                  : q.fieldByName(QStringLiteral("VERSAO")).asString();
        } catch (const std::exception &e) {
            version = QStringLiteral("server version not reported: ") + masked(errorText(e));
        }
        add({ QStringLiteral("connected"), true,
              QStringLiteral("%1 through %2, %3").arg(where, m_connection.database().driverName(), version) });
        return true;
    }

    // An unknown name throws logic_error, which check records as a failed item like any other
    // error.
    void openProbe(db::Query &q, const QString &name, double company)
    {
        for (const db::Statement &s : m_statements) {
            if (s.name != name)
                continue;
            q.setStatement(s);
            bindHarmless(q, company);
            q.open();
            return;
        }
        throw std::logic_error("unknown check statement");
    }

    void checkStatement(const db::Statement &statement, double company,
                        const std::function<void(const db::Query &)> &verify = {})
    {
        check(QStringLiteral("statement %1 prepared and run").arg(statement.name), [&] {
            db::Query q(m_connection);
            q.setStatement(statement);
            bindHarmless(q, company);
            q.open();
            if (verify)
                verify(q);
            return rowCount(q);
        });
    }

    void check(const QString &what, const std::function<QString()> &body)
    {
        try {
            // The text returned by body becomes the detail. Any std::exception turns the item into
            // a failure with the masked message.
            add({ what, true, body() });
        } catch (const std::exception &e) {
            add({ what, false, masked(errorText(e)) });
        }
    }

    static QString errorText(const std::exception &e)
    {
        // A DbError gives its own message rather than what().
        if (const auto *d = dynamic_cast<const db::DbError *>(&e))
            return d->message();
        return QString::fromUtf8(e.what());
    }

    // Every text shown passes here: the user's and the role's password never appear.
    QString masked(const QString &text) const
    {
        // Both the user's password and the role's password are handed to the masking.
        return db::maskedForLog(text, m_connection, { m_target.password, session::rolePassword() });
    }

    void add(const CheckItem &item)
    {
        m_items << item;
        if (m_report)
            m_report(item);
    }

    const CheckTarget &m_target;
    const std::function<void(const CheckItem &)> &m_report;
    // Built once per Checker, and before m_connection in the order of the members, so the table
    // probes are ready when run starts.
    const QList<db::Statement> m_statements = checkStatements();
    db::Connection m_connection;
    QList<CheckItem> m_items;
};

} // namespace

// {"connected", passed, "x"} gives "ok    connected: x". simplified folds a server message of
// several lines into one.
QString checkLine(const CheckItem &item)
{
    QString line = item.what;
    if (!item.detail.isEmpty())
        line += QStringLiteral(": ") + item.detail;
    // One item, one line, whatever the server's text holds.
    return (item.passed ? QStringLiteral("ok    ") : QStringLiteral("FAIL  ")) + line.simplified();
}

QList<CheckItem> runHealthCheck(const CheckTarget &target, const std::function<void(const CheckItem &)> &item)
{
    return Checker(target, item).run();
}

QStringList tablesRead()
{
    // A schema-qualified name that no "(" or "." follows: a table or view, not a function
    // or package. Only statements that read (SELECT) take part; blocks call procedures.
    static const QRegularExpression name(
        QStringLiteral("\\b(VORTA(?:_[A-Z0-9]+)*)\\s*\\.\\s*([A-Z][A-Z0-9_$#]*)\\b(?!\\s*[.(])"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reads(QStringLiteral("^\\s*(SELECT|WITH)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList texts;
    // Only each statement's first text list is scanned. Its lines are joined so a name broken
    // across lines is still found.
    for (const QList<db::Statement> *table : { &session::sessionStatements(), &statements() }) {
        for (const db::Statement &s : *table)
            texts << s.oracle.join(QLatin1Char('\n'));
    }
    QStringList out;
    for (const QString &text : std::as_const(texts)) {
        // Only texts that begin with SELECT or WITH are searched.
        if (!reads.match(text).hasMatch())
            continue;
        for (auto it = name.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const QString table = (m.captured(1) + QLatin1Char('.') + m.captured(2)).toUpper();
            if (!out.contains(table))
                out << table;
        }
    }
    // Sorting keeps the order of the table checks the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

QList<db::Statement> checkStatements()
{
    // Each probe has a name and two texts. The second is written for SQLite, as its sqlite_version
    // call shows.
    QList<db::Statement> out = {
        { QLatin1String(kServerVersion),
          { QStringLiteral("SELECT PRODUCT || ' ' || VERSION VERSAO FROM PRODUCT_COMPONENT_VERSION"
                           " WHERE PRODUCT LIKE 'Oracle%'") },
          { QStringLiteral("SELECT 'SQLite ' || sqlite_version() VERSAO") } },
        { QLatin1String(kGetEmpresa), { QStringLiteral("SELECT VORTA.PKG_VORTA.GET_EMPRESA EMPRESA FROM DUAL") },
          { QStringLiteral("SELECT PKG_VORTA_GET_EMPRESA() EMPRESA FROM DUAL") } },
        { QLatin1String(kPermissaoEmpresa),
          { QStringLiteral("SELECT VORTA.PERMISSAO_EMPRESA(:empresa) PERMITIDA FROM DUAL") },
          { QStringLiteral("SELECT PERMISSAO_EMPRESA(:empresa) PERMITIDA FROM DUAL") } },
    };
    // The names come from the module's own statement texts, never from outside.
    for (const QString &table : tablesRead()) {
        // WHERE 1 = 0 returns no row, but the statement still needs the table to exist and be
        // readable. The same text serves both dialects.
        const QStringList read{ QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table) };
        out.append({ readName(table), read, read });
    }
    return out;
}

} // namespace r101
