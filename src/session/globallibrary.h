#pragma once

#include <QObject>
#include <QString>

namespace db {
class Connection;
}

// The global data module: a never-shown container holding the main connection
// DBXConnection (every statement of the module runs on it) and the second connection
// SQLconectionThreads, which nothing opens. It is a plain QObject, so it can be created at
// module load before any application object exists.
class TGlobal_Library : public QObject {
    Q_OBJECT
public:
    explicit TGlobal_Library(QObject *owner = nullptr);
    ~TGlobal_Library() override;

    // Owned by the data module; closed after creation.
    db::Connection *SQLconectionThreads = nullptr;
    db::Connection *DBXConnection = nullptr;

    // Creation handler: closes SQLconectionThreads.
    void FormCreate();
    // Session set-up after every successful opening of DBXConnection.
    void DBXConnectionAfterConnect(db::Connection &Sender);
    // Gives SQLconectionThreads a copy of the main connection's parameters, "EnableBCD" off.
    void SQLconectionThreadsBeforeConnect(db::Connection &Sender);

    // Makes codigo_empresa the session's current company (on DBXConnection, opening it first
    // when closed). Errors reach the caller.
    void SetEmpresa(double codigo_empresa);

    // Appends one entry to the day's log file for the prefix Nome (empty: "Notificacoes_") in
    // "LogPDV" next to the host's executable. A folder that cannot be created is skipped;
    // a file that cannot be written raises session::LogIoError.
    void SaveLog(const QString &msg, const QString &Nome);
};

// The single instance; set at module load, cleared by LibExit before the object is freed.
extern TGlobal_Library *Global_Library;
