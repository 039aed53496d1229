#include "r101headless.h"

#include "r101statements.h"

#include "session/serverhelpers.h"
#include "session/sessionsetup.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <cstdio>
#include <string>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace r101 {

namespace {

const QString kIdLinha = QStringLiteral("ID_LINHA_PRODUCAO");

double numberOption(const QCommandLineParser &parser, const QString &name)
{
    bool ok = false;
    const double v = parser.value(name).toDouble(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--%1 needs a number, not '%2'")
                             .arg(name, parser.value(name)).toStdString());
    return v;
}

// Reads a line from the terminal without echo; from stdin as it is otherwise.
QString promptPassword(const QString &prompt)
{
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    std::fflush(stderr);
#ifdef Q_OS_UNIX
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#endif
    std::string line;
    for (int ch = std::getchar(); ch != EOF && ch != '\n'; ch = std::getchar())
        line.push_back(char(ch));
#ifdef Q_OS_UNIX
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputc('\n', stderr);
    }
#endif
    return QString::fromLocal8Bit(line.c_str());
}

} // namespace

void addHeadlessOptions(QCommandLineParser &parser, OptionSet set)
{
    parser.addOption({ QStringLiteral("db"),
                       QStringLiteral("Database: sqlite:PATH, a .db file, or an Oracle connect identifier."),
                       QStringLiteral("SERVER") });
    parser.addOption({ QStringLiteral("user"), QStringLiteral("Database user (default DEMO)."),
                       QStringLiteral("U") });
    parser.addOption({ QStringLiteral("company"),
                       QStringLiteral("Session company (default: the line's company)."),
                       QStringLiteral("N") });
    if (set == OptionSet::Connection)
        return;
    parser.addOption({ QStringLiteral("line"),
                       QStringLiteral("Production line key (default: the first line of the list)."),
                       QStringLiteral("ID") });
    parser.addOption({ QStringLiteral("date"),
                       QStringLiteral("Slaughter date dd/mm/yyyy, or 'busiest' for the line's busiest day."),
                       QStringLiteral("DATE") });
    parser.addOption({ QStringLiteral("locale"),
                       QStringLiteral("Number format locale, e.g. pt_BR (default: the system's)."),
                       QStringLiteral("NAME") });
}

HeadlessOptions headlessOptions(const QCommandLineParser &parser)
{
    if (parser.value(QStringLiteral("db")).isEmpty())
        throw UsageError("--db is required");
    std::optional<double> line;
    if (parser.isSet(QStringLiteral("line")))
        line = numberOption(parser, QStringLiteral("line"));
    const QString date = parser.value(QStringLiteral("date"));
    if (date.isEmpty())
        throw UsageError("--date is required (dd/mm/yyyy or busiest)");
    if (date != QLatin1String("busiest") && !parseReportDate(date).isValid())
        throw UsageError(QStringLiteral("malformed date '%1': expected dd/mm/yyyy").arg(date).toStdString());
    // Usage errors come before the password prompt.
    HeadlessOptions o = connectionOptions(parser);
    o.line = line;
    o.date = date;
    o.locale = parser.value(QStringLiteral("locale"));
    return o;
}

HeadlessOptions connectionOptions(const QCommandLineParser &parser)
{
    HeadlessOptions o;
    o.server = parser.value(QStringLiteral("db"));
    if (o.server.isEmpty())
        throw UsageError("--db is required");
    o.user = parser.isSet(QStringLiteral("user")) ? parser.value(QStringLiteral("user"))
                                                  : QStringLiteral("DEMO");
    if (parser.isSet(QStringLiteral("company")))
        o.company = numberOption(parser, QStringLiteral("company"));
    if (db::Connection::engineFor(o.server) == db::Engine::Oracle) {
        // A mistyped path to a demo file must not end at a password prompt for Oracle.
        // (An ODBC connection string given whole may name a .db file of its own driver.)
        if (o.server.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)
            && !o.server.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive))
            throw std::runtime_error(QStringLiteral("no database file %1").arg(o.server).toStdString());
        o.password = qEnvironmentVariable("R101_PASSWORD");
        if (o.password.isEmpty())
            o.password = promptPassword(QStringLiteral("Password for %1: ").arg(o.user));
    }
    return o;
}

QDate parseReportDate(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!shape.match(text).hasMatch())
        return {};
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

QDate busiestDay(db::Connection &connection, double line, int *animals)
{
    db::Query q(connection);
    prepare(q, Statement::DiaMaisAbates);
    q.bindFloat(kIdLinha, line);
    q.open();
    if (q.isEmpty())
        return {};
    if (animals)
        *animals = int(q.fieldByName(QStringLiteral("ANIMAIS")).asInteger());
    return q.fieldByName(QStringLiteral("DATA_ABATE")).asDateTime().date();
}

HeadlessReport::HeadlessReport(const HeadlessOptions &options)
    : m_connection(std::make_unique<db::Connection>(QStringLiteral("r101_headless")))
{
    db::Connection &c = *m_connection;
    c.setParam(QStringLiteral("Database"), options.server);
    c.setParam(QStringLiteral("User_Name"), options.user);
    c.setParam(QStringLiteral("Password"), options.password);
    if (options.company)
        c.setParam(QStringLiteral("DEFAULT COMPANY"), QString::number(*options.company, 'f', 0));
    c.afterConnect = [](db::Connection &opened) { session::runSessionSetup(opened); };
    c.open();

    m_run = std::make_unique<R101Run>(c);
    const double first = m_run->openLines();
    db::ClientDataSet &lines = m_run->cds_LinhaProducao;
    m_params.idLinhaProducao = options.line.value_or(first);
    if (lines.isEmpty() || !lines.locate(kIdLinha, m_params.idLinhaProducao))
        throw std::runtime_error(QStringLiteral("unknown production line %1 (not among the lines user %2 may use)")
                                     .arg(m_params.idLinhaProducao).arg(options.user).toStdString());
    m_params.codigoEmpresa = lines.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    m_lineDescription = lines.fieldByName(QStringLiteral("DESCRICAO")).asString();
    if (!options.company)
        session::setCompany(c, m_params.codigoEmpresa);   // the line's company logo

    if (options.date == QLatin1String("busiest")) {
        int animals = 0;
        m_params.dataAbate = busiestDay(c, m_params.idLinhaProducao, &animals);
        if (!m_params.dataAbate.isValid())
            throw std::runtime_error(QStringLiteral("production line %1 has no slaughter day")
                                         .arg(m_params.idLinhaProducao).toStdString());
        std::fprintf(stderr, "r101: busiest day of line %s: %s (%d animals)\n",
                     qPrintable(QString::number(m_params.idLinhaProducao)),
                     qPrintable(m_params.dataAbate.toString(QStringLiteral("dd/MM/yyyy"))), animals);
    } else {
        m_params.dataAbate = parseReportDate(options.date);
    }

    const RunParameters params = m_params;
    m_run->parameters = [params] { return params; };
    db::Connection *conn = &c;
    m_run->logo = [conn] { return LogotipoEmpresa(*conn); };
    if (!options.locale.isEmpty())
        m_run->ppRelatorio().setLocale(QLocale(options.locale));
}

HeadlessReport::~HeadlessReport()
{
    m_run.reset();   // before the connection its queries refer to
}

void HeadlessReport::compute()
{
    m_run->prepareReport();
}

void HeadlessReport::writePdf(const QString &fileName)
{
    compute();
    report::Report &r = m_run->ppRelatorio();
    r.setDeviceType(report::dtPDF);
    r.setPdfFileName(fileName);
    if (!r.Print())
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(fileName).toStdString());
    qCDebug(lcReport).noquote() << "PDF written to" << fileName;
}

int runHeadlessCommand(const QString &name, const QString &description, const QStringList &args,
                       const std::function<void(QCommandLineParser &)> &addOptions,
                       const std::function<void(QCommandLineParser &)> &body, OptionSet set)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    const QCommandLineOption help = parser.addHelpOption();
    addHeadlessOptions(parser, set);
    addOptions(parser);
    try {
        if (!parser.parse(QStringList{ QStringLiteral("r101 ") + name } + args))
            throw UsageError(parser.errorText().toStdString());
        if (parser.isSet(help)) {
            std::fputs(qPrintable(parser.helpText()), stdout);
            return 0;
        }
        if (!parser.positionalArguments().isEmpty())
            throw UsageError(QStringLiteral("unexpected argument '%1'")
                                 .arg(parser.positionalArguments().constFirst()).toStdString());
        body(parser);
        return 0;
    } catch (const UsageError &e) {
        std::fprintf(stderr, "r101 %s: %s\n", qPrintable(name), e.what());
        std::fprintf(stderr, "'r101 %s --help' shows the options.\n", qPrintable(name));
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "r101 %s: %s\n", qPrintable(name), e.what());
        return 1;
    }
}

} // namespace r101
