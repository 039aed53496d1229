#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {

enum class Engine { None, Embedded, Oracle };

// A database connection with a FireDAC-like parameter list of NAME=value pairs
// ("Database", "User_Name", "Password", "DriverID" and any custom name such as
// "DEFAULT COMPANY"). Names are compared without regard to case.
//
// - No login prompt ever appears: missing credentials simply fail the open.
// - "Database" chooses the engine: "sqlite:PATH", or a path to an existing ".db" file,
//   opens the embedded SQLite engine; anything else is an Oracle connect identifier
//   (QOCI when the Qt build has it, otherwise QODBC with Oracle's ODBC driver, whose
//   name comes from the setting R101_ORACLE_ODBC_DRIVER).
// - Statements run on a closed connection open it first (which runs afterConnect).
// - Rewriting a parameter of an open connection closes it: a non-empty value of a custom
//   parameter always counts as a rewrite; "Database", "User_Name", "Password" and
//   "DriverID" only when their stored value changes.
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
    // attaches schemas and registers the server-object emulation. Process-wide default;
    // the embedded database library installs it.
    using EmbeddedInitializer = std::function<void(Connection &)>;
    static void setEmbeddedInitializer(EmbeddedInitializer init);

    // Number of successful opens since creation (tests and diagnostics).
    int openCount() const { return m_openCount; }

private:
    void openEmbedded(const QString &path);
    void openOracle(const QString &identifier);
    static bool isTypedParam(const QString &name);

    QString m_name;
    QList<QPair<QString, QString>> m_params;
    QString m_qtName;     // name under which the QSqlDatabase is registered
    Engine m_engine = Engine::None;
    bool m_open = false;
    bool m_createIfMissing = false;
    bool m_readOnly = true;
    int m_openCount = 0;
};

} // namespace db
