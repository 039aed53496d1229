#pragma once

#include "platform/db/dataset.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

class QSqlQuery;

namespace db {

class Connection;

// A statement with named parameters (":NAME") on a connection. open() runs a SELECT and
// holds its whole result in memory (it is a DataSet); execute() runs anything else.
// Both open the connection first when it is closed.
//
// Parameters are bound by name, ignoring case; a name used several times in one
// statement takes one value. Numbers are bound as floating point, dates as dates, codes
// as strings. A parameter left unbound is bound as NULL.
//
// Result columns follow the connection's data-type mapping rules (see typemapping.h). On
// the embedded engine a column's declared type feeds the rules; an expression column
// (no declared type) takes its type from its values: numbers Double, text String, and
// text that is all canonical date text DateTimeStamp. Dates are bound to the embedded
// engine as canonical text (kEmbeddedDateFormat).
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(Connection &connection, QObject *parent = nullptr);
    ~Query() override;

    Connection &connection() const { return m_connection; }

    // The statement's name in diagnostics (its id in a statement table, "Q_Totais"); empty
    // for an unnamed statement. It changes nothing in what runs.
    void setStatementName(const QString &name) { m_statementName = name; }
    QString statementName() const { return m_statementName; }
    // A value that diagnostics must never show (a password bound or spliced into the text):
    // it is masked in the logged text and parameters. Kept until the query is destroyed.
    void addSecret(const QString &value);

    // SQL text as lines (joined with "\n"). The joined text is kept between runs and
    // built again only after a change (setSql with other lines, or any use of sql(),
    // whose lines the caller may edit).
    QStringList &sql()
    {
        m_textStale = true;
        return m_sql;
    }
    void setSql(const QString &text);
    void setSql(const QStringList &lines);
    // The statement's text in the dialect of the connection (dialectOf), under the
    // statement's name.
    void setStatement(const Statement &statement);
    QString sqlText() const;

    // Parameter names found in the text, upper-cased, each once, in order of first use.
    QStringList paramNames() const;

    void bindFloat(const QString &name, double v);
    void bindString(const QString &name, const QString &v);
    void bindDate(const QString &name, const QDate &v);
    void bindNull(const QString &name);
    void bindValue(const QString &name, const QVariant &v);
    QVariant boundValue(const QString &name) const;
    void clearBindings();

    // Runs the statement again also when already open (a fresh result each time).
    void open() override;   // throws DbError (message of the database)
    void execute();         // throws DbError; rows affected in rowsAffected()
    int rowsAffected() const { return m_rowsAffected; }

    // Statements executed through any Query since start (tests count round trips).
    static qint64 executedCount();

    // Fault injection for tests: called with the statement's text just before each run; a
    // non-empty answer makes that run fail with it as the database's message. One hook for
    // the process, set and read on one thread; an empty function removes it.
    using FaultHook = std::function<QString(const QString &sql)>;
    static void setFaultHook(FaultHook hook);

private:
    friend class Connection;
    struct Prepared;

    const QString &currentText();   // joins the lines again after a change
    QSqlQuery &prepareAndRun();   // opens the connection when closed; throws DbError
    void prepare(const QString &text);   // throws DbError
    [[noreturn]] void failRun(const QString &why);
    void releaseStatement();
    // Diagnostics of the r101.db.sql category (querylog.cpp); cheap when it is off.
    void logPrepared() const;
    void logRun(qsizetype rows, const QString &failure = QString()) const;

    Connection &m_connection;
    QStringList m_sql;
    QString m_text;            // m_sql joined, unless m_textStale
    bool m_textStale = false;
    QMap<QString, QVariant> m_bindings;  // upper-cased name -> value
    int m_rowsAffected = 0;
    std::unique_ptr<Prepared> m_prepared;   // kept statement, or none
    QString m_statementName;
    QStringList m_secrets;
    QElapsedTimer m_runTimer;   // started by each run, for the logged duration
};

} // namespace db
