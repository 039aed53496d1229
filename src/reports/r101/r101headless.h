#pragma once

#include "reports/r101/r101run.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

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
    std::optional<double> company;   // session company; default: the line's company
    std::optional<double> line;      // default: the first line of the list
    QString date;                    // a day as parseDay reads it; empty: only the line list
    QString locale;                  // number format locale; default: the system's
};

// A day given as text: dd/mm/yyyy, yyyy-mm-dd, "today", "yesterday" (local clock), or
// "busiest" (the line's busiest day, known only once connected).
enum class DayText { Date, Busiest, Malformed, NotADate };
// date is set for DayText::Date. NotADate: the shape is right but the day does not exist
// (31/02/2026).
DayText parseDay(const QString &text, QDate *date, const QDate &today = QDate::currentDate());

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
// given a day, resolves the line and the day and carries the same run the window carries.
// Failures are std::exception (db::DbError for the database's own).
class HeadlessReport {
public:
    explicit HeadlessReport(const HeadlessOptions &options);
    ~HeadlessReport();
    HeadlessReport(const HeadlessReport &) = delete;
    HeadlessReport &operator=(const HeadlessReport &) = delete;

    R101Run &run() { return *m_run; }
    db::Connection &connection() { return *m_connection; }
    const RunParameters &parameters() const { return m_params; }
    QString lineDescription() const { return m_lineDescription; }
    // The lines the user may choose, as the window lists them.
    QVector<LineChoice> lines();
    // "N (description), ..." of lines(), for messages.
    QString linesText();

    // Lot rows, emission flag, header and every cell (what a click does before the preview).
    void compute();
    // Lot rows of the computed run; 0 means the report is one blank page.
    int lotCount();
    // The inspection-service caption of the day's lots (empty without lots).
    QString sifCaption();
    // compute(), then the report generated as a PDF document, whole.
    QByteArray pdf();

private:
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<R101Run> m_run;
    RunParameters m_params;
    QString m_lineDescription;
};

} // namespace r101
