/*
 * Resolves everything a headless run of the report needs, in a fixed order. It parses the day
 * text, connects with the module's session set-up, chooses the session company, and has the run
 * open its production-line list. It then locates the chosen line, resolves the day, and hands the
 * run a copy of the resolved parameters. The free functions are the steps the constructor calls,
 * and each can also be used alone. The company has to be set before the run reads the line list.
 * lines() walks the line list that the run shares, but restores the selected row afterwards.
 */
#include "reports/r101/r101headlessrun.h"

#include "reports/r101/r101statements.h"

#include "logic/dateentry.h"

#include "session/sessionsetup.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "logic/counttext.h"
#include "logic/numberlocale.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace r101 {

namespace {

// The line list's key field, and also the parameter name that the busiest-day statement binds.
const QString kIdLinha = QStringLiteral("ID_LINHA_PRODUCAO");

// Errors that are not refusals surface as a plain runtime_error carrying the message.
std::runtime_error failure(const QString &message)
{
    return std::runtime_error(message.toStdString());
}

// Zero-padded day, then month, then four-digit year, separated by slashes; used only in the notes.
QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Tests run in order: keywords, the ISO shape, then the window's typed forms. The text is trimmed
// and lower-cased first, so " Today " is accepted. The keywords count from the today argument, so
// a fixed day can be passed in. date is written only when the result is DayText::Date.
DayText parseDay(const QString &text, QDate *date, const QDate &today)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("busiest"))
        return DayText::Busiest;
    if (t == QLatin1String("today") || t == QLatin1String("yesterday")) {
        *date = t == QLatin1String("today") ? today : today.addDays(-1);
        return DayText::Date;
    }
    // The shape needs exactly 4-2-2 digits. A match whose numbers form no day, such as month 13,
    // is NotADate and is not retried as a typed form.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    if (const auto i = iso.match(t); i.hasMatch()) {
        const QDate day(i.captured(1).toInt(), i.captured(2).toInt(), i.captured(3).toInt());
        if (!day.isValid())
            return DayText::NotADate;
        *date = day;
        return DayText::Date;
    }
    // dateOfTyped reports through its flag whether the text had a date's shape. So no date with
    // the flag set means NotADate, and no date without it means Malformed.
    bool impossible = false;
    const std::optional<QDate> typed = dateentry::dateOfTyped(t, &impossible);
    if (!typed)
        return impossible ? DayText::NotADate : DayText::Malformed;
    *date = *typed;
    return DayText::Date;
}

// Every row of Empresas is returned in the statement's order; only a PERMITIDA of exactly 1 marks
// a company the user may use.
QVector<CompanyChoice> companies(db::Connection &connection)
{
    db::Query q(connection);
    q.setStatement(statement(Statement::Empresas));
    q.open();
    QVector<CompanyChoice> out;
    for (q.first(); !q.eof(); q.next()) {
        out.append({ q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(),
                     q.fieldByName(QStringLiteral("NOME")).asString(),
                     q.fieldByName(QStringLiteral("PERMITIDA")).asFloat() == 1 });
    }
    return out;
}

// One pass collects the allowed companies as "code (name)" for messages and keeps the last allowed
// code, which is returned only when exactly one is allowed. Example with 1 and 3 allowed and 2
// not: requested 3 returns 3; requested 2 throws a Database refusal listing 1 and 3; nothing
// requested and no line throws a Usage refusal.
double sessionCompany(const QVector<CompanyChoice> &all, std::optional<double> requested,
                      std::optional<double> lineCompany, const QString &user)
{
    QStringList allowed;
    double only = 0;
    for (const CompanyChoice &c : all) {
        if (c.allowed) {
            allowed << QStringLiteral("%1 (%2)").arg(c.code).arg(c.name);
            only = c.code;
        }
    }
    const QString choices = allowed.join(QStringLiteral(", "));
    if (requested) {
        const auto it = std::find_if(all.cbegin(), all.cend(),
                                     [&](const CompanyChoice &c) { return c.code == *requested; });
        // An unknown code and a known but forbidden one get different messages; both list the
        // allowed choices when any exist.
        if (it == all.cend()) {
            throw Refusal(Refusal::Database,
                          allowed.isEmpty() ? QStringLiteral("company %1 does not exist").arg(*requested)
                                            : QStringLiteral("company %1 does not exist; user %2 may use %3")
                                                  .arg(*requested).arg(user, choices));
        }
        if (!it->allowed) {
            throw Refusal(Refusal::Database,
                          allowed.isEmpty() ? QStringLiteral("user %1 may not use company %2, nor any other")
                                                  .arg(user).arg(*requested)
                                            : QStringLiteral("user %1 may not use company %2; they may use %3")
                                                  .arg(user).arg(*requested).arg(choices));
        }
        return *requested;
    }
    // The line's company is returned without being checked against the allowed list.
    if (lineCompany)
        return *lineCompany;
    if (allowed.isEmpty())
        throw Refusal(Refusal::Database, QStringLiteral("user %1 may use no company").arg(user));
    if (allowed.size() > 1)
        throw Refusal(Refusal::Usage,
                      QStringLiteral("--company is required: user %1 may use %2").arg(user, choices));
    return only;
}

QString noLinesText(const QString &user)
{
    return QStringLiteral("user %1 may choose no production line").arg(user);
}

// An empty name defers to logic::systemNumberLocale; any other name goes to QLocale unchecked.
QLocale reportLocale(const QString &name)
{
    return name.isEmpty() ? logic::systemNumberLocale() : QLocale(name);
}

// Only the statement's first row is read. No row gives an invalid day and leaves animals
// unchanged, and animals may be null. The slaughter date-time loses its time part.
QDate busiestDay(db::Connection &connection, double line, int *animals)
{
    db::Query q(connection);
    q.setStatement(statement(Statement::DiaMaisAbates));
    q.bindFloat(kIdLinha, line);
    q.open();
    if (q.isEmpty())
        return {};
    if (animals)
        *animals = int(q.fieldByName(QStringLiteral("ANIMAIS")).asInteger());
    return q.fieldByName(QStringLiteral("DATA_ABATE")).asDateTime().date();
}

// The plain run carries no pages.
HeadlessRun::HeadlessRun(const HeadlessOptions &options)
    : HeadlessRun(options, [](db::Connection &c) { return std::make_unique<R101RunData>(c); })
{
}

// The day is parsed before connecting, so a bad day fails without touching the database. An empty
// date skips parsing and leaves day invalid.
HeadlessRun::HeadlessRun(const HeadlessOptions &options, const RunMaker &makeRun)
    : m_connection(std::make_unique<db::Connection>(QStringLiteral("r101_headless")))
{
    QDate day;
    const DayText kind = options.date.isEmpty() ? DayText::Date : parseDay(options.date, &day);
    if (kind == DayText::Malformed || kind == DayText::NotADate)
        throw failure(QStringLiteral("'%1' is not a day").arg(options.date));

    // afterConnect is set before open so that the session set-up runs as part of opening. A
    // requested company is passed with no decimals, so 12.0 becomes "12".
    db::Connection &c = *m_connection;
    c.setParam(QStringLiteral("Database"), options.server);
    c.setParam(QStringLiteral("User_Name"), options.user);
    c.setParam(QStringLiteral("Password"), options.password);
    if (options.company)
        c.setParam(QStringLiteral("DEFAULT COMPANY"), QString::number(*options.company, 'f', 0));
    c.afterConnect = [](db::Connection &opened) { session::runSessionSetup(opened); };
    c.open();

    // A line names its company; without one, the company must be known before the list
    // is read, since the list puts the session company's lines first.
    const QVector<CompanyChoice> all = companies(c);
    std::optional<double> company = options.company;
    // With a line but no company, the choice waits for the line's company. A requested company is
    // already in the connection's parameters, so only a company chosen here is set on the session.
    if (company || !options.line) {
        company = sessionCompany(all, options.company, std::nullopt, options.user);
        if (!options.company)
            session::setCompany(c, *company);
    }

    // The run is made only after the session company is settled. openLines gives the default
    // line's id, which is used when no line was asked for.
    m_run = makeRun(c);
    const double first = m_run->openLines();
    // Without a day, the run's parameters function is never set, so this object can only list
    // lines.
    if (options.date.isEmpty())
        return;   // the line list only

    db::ClientDataSet &list = m_run->cds_LinhaProducao;
    m_params.idLinhaProducao = options.line.value_or(first);
    // The empty list is refused before locate so the user learns they have no lines at all, rather
    // than getting "unknown line".
    if (list.isEmpty())
        throw Refusal(Refusal::Database, noLinesText(options.user));
    // A successful locate leaves the list on the chosen line, which the following field reads, and
    // later the run, depend on.
    if (!list.locate(kIdLinha, m_params.idLinhaProducao))
        throw failure(QStringLiteral("unknown production line %1; user %2 may choose: %3")
                          .arg(m_params.idLinhaProducao).arg(options.user, linesText()));
    m_params.codigoEmpresa = list.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    m_lineDescription = list.fieldByName(QStringLiteral("DESCRICAO")).asString();
    // Reached only when a line was given without a company: the session takes the line's company.
    if (!company)
        session::setCompany(c, m_params.codigoEmpresa);   // the line's company logo

    // A busiest day needs the line, so it is resolved only now. It is recorded in the notes with
    // the line, the day and the animal count, so the caller can tell the user what was chosen.
    if (kind == DayText::Busiest) {
        int animals = 0;
        day = busiestDay(c, m_params.idLinhaProducao, &animals);
        if (!day.isValid())
            throw failure(QStringLiteral("production line %1 has no slaughter day").arg(m_params.idLinhaProducao));
        m_notes << QStringLiteral("busiest day of line %1: %2 (%3)")
                       .arg(QString::number(m_params.idLinhaProducao), dayText(day),
                            logic::countText(animals, "animal", "animals"));
    }
    m_params.dataAbate = day;

    // The run keeps its own copy of the parameters and does not refer back to this object.
    const RunParameters params = m_params;
    m_run->parameters = [params] { return params; };
}

HeadlessRun::~HeadlessRun()
{
    // The run's queries use the connection, so the run must go first whatever the order in which
    // the members are declared.
    m_run.reset();   // before the connection its queries refer to
}

// The list's current line id is saved, every row is walked, and then the saved line is located
// again. An empty list gives an empty vector and nothing to restore.
QVector<LineChoice> HeadlessRun::lines()
{
    db::ClientDataSet &list = m_run->cds_LinhaProducao;
    const QVariant current = list.isEmpty() ? QVariant() : list.fieldByName(kIdLinha).value();
    QVector<LineChoice> out;
    for (list.first(); !list.eof(); list.next()) {
        out.append({ list.fieldByName(kIdLinha).asFloat(), list.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(),
                     list.fieldByName(QStringLiteral("DESCRICAO")).asString() });
    }
    if (current.isValid())
        list.locate(kIdLinha, current.toDouble());   // the run reads the selected line's row
    return out;
}

QString HeadlessRun::linesText()
{
    QStringList parts;
    for (const LineChoice &l : lines())
        parts << QStringLiteral("%1 (%2)").arg(l.id).arg(l.description);
    // Each entry is "id (description)", comma-separated; an empty list gives "none" so that
    // messages still read naturally.
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

// Needs a run built with a day, since only then were the run's parameters set.
void HeadlessRun::compute()
{
    m_run->prepareReport();
}

int HeadlessRun::lotCount()
{
    // Counts the report dataset's rows, so it means something only after compute.
    return m_run->cds_Relatorio.recordCount();
}

// Leaves the lot dataset on its first row, whose SIF stands for the whole day's lots.
QString HeadlessRun::sifCaption()
{
    db::ClientDataSet &lots = m_run->cds_Relatorio;
    if (lots.isEmpty())
        return {};
    lots.first();
    return lots.fieldByName(QStringLiteral("SIF")).asString();
}

} // namespace r101
