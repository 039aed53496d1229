/*
 * Implements the global data module. The constructor creates both connections and hooks them up:
 * each successful opening of DBXConnection runs the session set-up, and SQLconectionThreads copies
 * the main connection's parameters just before it connects. SetEmpresa and SaveLog forward to the
 * session helpers, and the destructor closes both connections.
 */
#include "session/globallibrary.h"

#include "session/logfile.h"
#include "session/sessionsetup.h"

#include "platform/db/connection.h"

TGlobal_Library *Global_Library = nullptr;

TGlobal_Library::TGlobal_Library(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("Global_Library"));
    SQLconectionThreads = new db::Connection(QStringLiteral("SQLconectionThreads"), this);
    SQLconectionThreads->beforeConnect = [this](db::Connection &c) { SQLconectionThreadsBeforeConnect(c); };

    DBXConnection = new db::Connection(QStringLiteral("DBXConnection"), this);
    DBXConnection->afterConnect = [this](db::Connection &c) { DBXConnectionAfterConnect(c); };

    FormCreate();
}

TGlobal_Library::~TGlobal_Library()
{
    // Freeing the data module closes both connections (and drops their Qt connections).
    SQLconectionThreads->close();
    DBXConnection->close();
}

void TGlobal_Library::FormCreate()
{
    SQLconectionThreads->close();
}

void TGlobal_Library::DBXConnectionAfterConnect(db::Connection &Sender)
{
    session::runSessionSetup(Sender);
}

void TGlobal_Library::SQLconectionThreadsBeforeConnect(db::Connection &Sender)
{
    // The parameters are copied at every connect, so changes made to DBXConnection since the last
    // open are picked up; EnableBCD is set after the copy, so it overrides the copied value.
    Sender.setParams(DBXConnection->params());
    Sender.setParam(QStringLiteral("EnableBCD"), QStringLiteral("False"));
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    session::setCompany(*DBXConnection, codigo_empresa);
}

void TGlobal_Library::SaveLog(const QString &msg, const QString &Nome)
{
    session::appendLogEntry(session::hostExecutableDir(), msg, Nome);
}
