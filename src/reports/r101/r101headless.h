#pragma once

#include "r101run.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

#include <functional>

class QCommandLineParser;

namespace db {
class Connection;
}

namespace r101 {

// A malformed command line (exit code 2); every other failure is a std::exception
// (exit code 1).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the report window would be given, from a command line.
struct HeadlessOptions {
    QString server;                  // "SERVER NAME": sqlite:PATH, a .db file, or Oracle
    QString user;
    QString password;                // Oracle only; never printed
    std::optional<double> company;   // session company; default: the line's company
    std::optional<double> line;      // default: the first line of the list
    QString date;                    // dd/mm/yyyy, or "busiest"
    QString locale;                  // number format locale; default: the system's
};

// Which options a command takes: the connection's (--db, --user, --company) alone, or those
// and the report's (--line, --date, --locale).
enum class OptionSet { Connection, Report };

void addHeadlessOptions(QCommandLineParser &parser, OptionSet set = OptionSet::Report);
// Reads them back; the password comes from R101_PASSWORD or, for Oracle, a prompt.
HeadlessOptions headlessOptions(const QCommandLineParser &parser);
// The connection's options alone (server, user, company, password).
HeadlessOptions connectionOptions(const QCommandLineParser &parser);

// Strict dd/mm/yyyy; an invalid QDate otherwise.
QDate parseReportDate(const QString &text);

// The day with the most slaughtered animals on a line (ties: the earliest); invalid when
// the line has none.
QDate busiestDay(db::Connection &connection, double line, int *animals = nullptr);

// Connects as the module does (session set-up on open), resolves the line and the date,
// and carries the same run the window carries.
class HeadlessReport {
public:
    explicit HeadlessReport(const HeadlessOptions &options);
    ~HeadlessReport();
    HeadlessReport(const HeadlessReport &) = delete;
    HeadlessReport &operator=(const HeadlessReport &) = delete;

    R101Run &run() { return *m_run; }
    const RunParameters &parameters() const { return m_params; }
    QString lineDescription() const { return m_lineDescription; }

    // Lot rows, emission flag, header and every cell (what a click does before the preview).
    void compute();
    // compute(), then the report generated into a PDF file.
    void writePdf(const QString &fileName);

private:
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<R101Run> m_run;
    RunParameters m_params;
    QString m_lineDescription;
};

// Runs a subcommand: parses args (adding the common options and help), calls body, and
// turns failures into "r101 <name>: message" on stderr with exit code 2 (usage) or 1.
int runHeadlessCommand(const QString &name, const QString &description, const QStringList &args,
                       const std::function<void(QCommandLineParser &)> &addOptions,
                       const std::function<void(QCommandLineParser &)> &body,
                       OptionSet set = OptionSet::Report);

} // namespace r101
