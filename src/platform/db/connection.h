#pragma once

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {

class Query;

enum class Engine { None, Embedded, Oracle };

// Name of Oracle's ODBC driver in unixODBC: the setting R101_ORACLE_ODBC_DRIVER, default
// "Oracle 21 ODBC driver".
QString oracleOdbcDriverName();

// A database connection with a FireDAC-like parameter list of NAME=value pairs
// ("Database", "User_Name", "Password", "DriverID" and any custom name such as
// "DEFAULT COMPANY"). Names are compared without regard to case.
//
// - No login prompt ever appears: missing credentials simply fail the open.
// - "Database" chooses the engine (engineFor):
//     "sqlite:PATH" (also "sqlite::memory:"), a path to an existing ".db" file, or a
//       Windows drive path ending ".db"      -> embedded SQLite engine; the file must exist
//       (unless setCreateIfMissing) and be a SQLite database; it is never created otherwise;
//     "odbc:CONNECTION-STRING"               -> ODBC with that connection string as given
//       (plus UID/PWD from the parameters): any ODBC driver, used to exercise that route;
//     "WORD:REST" where REST does not start with a port number ("host:1521/svc" is
//       EZConnect) and WORD is not tcp/tcps followed by "//"
//                                            -> error "Unknown database engine prefix ...";
//     anything else                          -> an Oracle connect identifier (TNS alias,
//       EZConnect, descriptor): QOCI when the Qt build has it, otherwise QODBC with
//       "DRIVER={<driver>};DBQ=<identifier>", <driver> from the setting
//       R101_ORACLE_ODBC_DRIVER (default "Oracle 21 ODBC driver").
//   ODBC attribute values holding ';', braces and the like are braced, so no parameter
//   can add attributes of its own. Error texts never hold the password.
// - Statements run on a closed connection open it first (which runs afterConnect).
// - Rewriting a parameter of an open connection closes it: a non-empty value of a custom
//   parameter always counts as a rewrite; "Database", "User_Name", "Password" and
//   "DriverID" only when their stored value changes. Removing a parameter that is present
//   closes; removing an absent one does nothing.
// - "Database", "User_Name" and "Password" are stored without leading and trailing blanks
//   and control characters; other values are stored as given. An empty value removes
//   the parameter.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(const QString &name, QObject *parent = nullptr);
    ~Connection() override;

    QString name() const { return m_name; }

    // Parameter list.
    QString param(const QString &name) const;
    bool hasParam(const QString &name) const;
    void setParam(const QString &name, const QString &value);
    void removeParam(const QString &name);
    QStringList params() const;                  // "NAME=value" lines, in insertion order
    void setParams(const QStringList &lines);    // replaces the whole list (closes when open)

    // Hooks. beforeConnect runs before every open (it may rewrite the parameters);
    // afterConnect runs after every successful open, on this connection. An exception
    // from afterConnect propagates to whoever opened, and the connection stays open.
    std::function<void(Connection &)> beforeConnect;
    std::function<void(Connection &)> afterConnect;

    void open();     // throws DbError with a clear message
    void close();
    bool isOpen() const;
    bool loginPrompt() const { return false; }

    Engine engine() const;                         // engine of the open connection
    static Engine engineFor(const QString &database); // engine that "Database" selects

    // The Qt connection; valid while open. Used by Query and by engine initialisers.
    QSqlDatabase database() const;

    // Opening the embedded engine: the file must exist and be a SQLite database.
    // When set, an embedded open may create a missing file (the demo generator only).
    void setCreateIfMissing(bool on) { m_createIfMissing = on; }
    // Opens the embedded engine read-only (the module only reads). Default true.
    void setReadOnly(bool on) { m_readOnly = on; }

    // Called after the embedded engine's file is opened and before afterConnect:
    // registers the server-object emulation. Process-wide default;
    // the embedded database library installs it.
    using EmbeddedInitializer = std::function<void(Connection &)>;
    static void setEmbeddedInitializer(EmbeddedInitializer init);
    // The text the embedded engine runs for a statement's text, when the two differ (the
    // server's schema names: see embedded::install). Process-wide, like the initializer;
    // none: the text as written.
    using EmbeddedText = QString (*)(const QString &text);
    static void setEmbeddedText(EmbeddedText text);
    // text as this connection's engine runs it.
    QString engineText(const QString &text) const;

    // Number of successful opens since creation (tests and diagnostics).
    int openCount() const { return m_openCount; }

    // Replaces by "***" each occurrence of a secret (as given and in its braced ODBC form)
    // that stands as a token of its own (quoted or delimited, not inside a longer word of
    // letters and digits), then ODBC PWD=/PASSWORD= values, then each piece of a secret
    // between the connection-string characters ; { } = (a cut-off part of it).
    static QString scrubSecrets(const QString &text, const QStringList &secrets);
    static QString scrubSecret(const QString &text, const QString &password);
    // The same with every secret of this connection: the "Password" parameter and the
    // PWD/PASSWORD values of a connection string in "Database". Used on every error text
    // the connection and its queries raise.
    QString scrub(const QString &text) const;
    // The PWD and PASSWORD values of an ODBC connection string as a driver reads them: a
    // braced value up to its closing brace ("}}" stands for "}"), an unbraced one up to the
    // ";" that begins the next NAME=value piece.
    static QStringList connectionStringPasswords(const QString &text);

private:
    friend class Query;
    friend class ReadTransaction;
    void beginRead();                 // throws DbError
    void endRead(int session) noexcept;

    // Queries holding a prepared statement on the open session; closing releases them first.
    void keepStatement(Query *query);
    void forgetKeptStatement(Query *query);
    void releaseKeptStatements();

    void openEmbedded(const QString &path);
    void openOracle(const QString &identifier);
    void openOdbc(QString connectionString, const QString &driver, const QString &shownName);
    [[noreturn]] void failOpen(const QString &message);
    void dropQtDatabase();
    qsizetype indexOfParam(const QString &name) const;
    static bool isTypedParam(const QString &name);

    QString m_name;
    QList<QPair<QString, QString>> m_params;
    QString m_qtName;     // name under which the QSqlDatabase is registered
    Engine m_engine = Engine::None;
    bool m_open = false;
    bool m_createIfMissing = false;
    bool m_readOnly = true;
    int m_openCount = 0;
    int m_readDepth = 0;   // nested ReadTransaction guards on the open session
    QList<Query *> m_keptStatements;
};

// The reads made while it lives see one snapshot of the database. On the embedded engine
// it holds one read transaction (one consistent view, one shared lock taken at the first
// read instead of one per statement); Oracle already gives each statement a consistent
// view and needs nothing. Opens a closed connection (as the first statement would).
// Guards nest: the outermost one begins and ends the transaction. It ends when the guard
// goes, also on an exception; closing the connection (or destroying it) ends it earlier,
// and the guard then does nothing.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection &connection);   // throws DbError
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    QPointer<Connection> m_connection;
    int m_session = 0;
};

} // namespace db
