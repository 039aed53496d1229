#pragma once

#include "reports/r101/r101rundata.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace db {
class Connection;
}

namespace r101 {

// What the report window would be given, without a window: the headless report that
// scheduled jobs and tools run.
struct HeadlessOptions {
    QString server;                  // "SERVER NAME": sqlite:PATH or an Oracle connect identifier
    QString user;
    QString password;                // Oracle only; never printed
    std::optional<double> company;   // session company; default: see sessionCompany
    std::optional<double> line;      // default: the first line of the list
    QString date;                    // a day as parseDay reads it; empty: only the line list
    QString locale;                  // number format locale; default: the process's, pt_BR for C
};

// A headless run refused before it reads the report: the message says why. Usage: the
// command line has to say more (which company); otherwise the database refuses it.
class Refusal : public std::runtime_error {
public:
    enum Kind { Usage, Database };
    Refusal(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString()), m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A day given as text: "today", "yesterday" (local clock), "busiest" (the line's busiest
// day, known only once connected), yyyy-mm-dd, or what the report window's date field
// takes when the text is typed into it (26/11/2026, 26112026, 1/3/26, 1.3.26).
enum class DayText { Date, Busiest, Malformed, NotADate };
// date is set for DayText::Date. NotADate: the shape is right but the day does not exist
// (31/02/2026).
DayText parseDay(const QString &text, QDate *date, const QDate &today = QDate::currentDate());

// A company of the database, and whether the connected user may use it.
struct CompanyChoice {
    double code = 0;
    QString name;
    bool allowed = false;
};
QVector<CompanyChoice> companies(db::Connection &connection);

// The session company of a headless run: the one asked for, which must exist and be one
// the user may use; else the line's company when a line was asked for; else the user's
// only company. Throws Refusal: a company unknown or not allowed, a user without companies
// (Database), or several companies to choose from (Usage, listing them).
double sessionCompany(const QVector<CompanyChoice> &all, std::optional<double> requested,
                      std::optional<double> lineCompany, const QString &user);

// Said when the user's line list is empty: a run has no line to report.
QString noLinesText(const QString &user);

// The locale of the report's numbers: the one named, else the process's, except that the
// C/POSIX locale of a bare environment (cron, env -i) gives the report's own, pt_BR.
QLocale reportLocale(const QString &name);

// The day with the most slaughtered animals on a line (ties: the earliest); invalid when
// the line has none.
QDate busiestDay(db::Connection &connection, double line, int *animals = nullptr);

// One entry of the window's production-line list, in the list's order.
struct LineChoice {
    double id = 0;
    double company = 0;
    QString description;
};

// Connects as the module does (session set-up on open), opens the window's line list and,
// given a day, resolves the line and the day and carries the same run the window carries,
// without its pages (HeadlessReport prints them). Failures are std::exception (db::DbError
// for the database's own).
class HeadlessRun {
public:
    explicit HeadlessRun(const HeadlessOptions &options);
    virtual ~HeadlessRun();
    HeadlessRun(const HeadlessRun &) = delete;
    HeadlessRun &operator=(const HeadlessRun &) = delete;

    R101RunData &run() { return *m_run; }
    db::Connection &connection() { return *m_connection; }
    const RunParameters &parameters() const { return m_params; }
    QString lineDescription() const { return m_lineDescription; }
    // The lines the user may choose, as the window lists them.
    QVector<LineChoice> lines();
    // "N (description), ..." of lines(), for messages.
    QString linesText();
    // What the caller should tell the user about choices made for it (the busiest day),
    // one line each.
    QStringList notes() const { return m_notes; }

    // Lot rows, emission flag, header and every cell (what a click does before the preview).
    void compute();
    // Lot rows of the computed run; 0 means the report is one blank page.
    int lotCount();
    // The inspection-service caption of the day's lots (empty without lots).
    QString sifCaption();

protected:
    // The run is made by makeRun on the opened connection, before the line list is read.
    using RunMaker = std::function<std::unique_ptr<R101RunData>(db::Connection &)>;
    HeadlessRun(const HeadlessOptions &options, const RunMaker &makeRun);

private:
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<R101RunData> m_run;
    RunParameters m_params;
    QString m_lineDescription;
    QStringList m_notes;
};

} // namespace r101
