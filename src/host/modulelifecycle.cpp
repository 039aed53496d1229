#include "host/modulelifecycle.h"

#include "host/connectiontext.h"
#include "host/exportboundary.h"
#include "host/moduleapplication.h"
#include "host/moduledialogs.h"
#include "host/uipack.h"

#include "embedded/embeddedengine.h"
#include "integration/umapeamentodadosparajson.h"
#include "platform/db/connection.h"
#include "session/globallibrary.h"
#include "session/modulesettings.h"

#include <QApplication>

#include <cstdio>
#include <string>

namespace module {
namespace {

ModuleState g_state = ModuleState::Unloaded;
bool g_dialogsCreated = false;

// Why the start-up failed, for the exports that follow. Function-local: the start-up runs
// during the module's static initialisation, before other objects of the module exist.
std::string &loadFailure()
{
    static std::string why;
    return why;
}

void createDialogsOnce()
{
    if (g_dialogsCreated)
        return;
    createLookupDialogs();
    g_dialogsCreated = true;
}

void releaseDialogs()
{
    if (!g_dialogsCreated)
        return;
    g_dialogsCreated = false;
    releaseLookupDialogs();
}

void releaseGlobalLibrary()
{
    TGlobal_Library *library = Global_Library;
    Global_Library = nullptr;
    delete library;
}

void setConnectionParam(db::Connection &connection, const char *name, const QString &value)
{
    connection.setParam(QString::fromLatin1(name), value);   // an empty value removes it
}

} // namespace

ModuleState state()
{
    return g_state;
}

void load()
{
    loadFailure().clear();
    recordModuleThread();
    integration::buildFieldMaps();
    embedded::install();
    uiPackInitialize();
    Global_Library = new TGlobal_Library(nullptr);
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        createDialogsOnce();
    session::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    g_state = ModuleState::Loaded;
}

void recordLoadFailure(const std::string &why)
{
    loadFailure() = why;
}

void requireLoaded()
{
    if (g_state == ModuleState::Released)
        throw ModuleUnavailable("The module was released by LibExit; it must be unloaded and loaded again");
    if (g_state != ModuleState::Loaded || !Global_Library)
        throw ModuleUnavailable("The module did not start up; it cannot be used: " + loadFailure());
}

void ensureWindows()
{
    requireLoaded();
    ensureApplicationWindow();
    createDialogsOnce();
}

void dbSyncXE(const QByteArray &text)
{
    ensureWindows();
    const ConnectionText values = parseConnectionText(text);
    db::Connection &connection = *Global_Library->DBXConnection;
    setConnectionParam(connection, "Database", values.serverName);
    setConnectionParam(connection, "User_Name", values.userName);
    setConnectionParam(connection, "Password", values.password);
    setConnectionParam(connection, "DEFAULT COMPANY", values.defaultCompany);
    if (!connection.isOpen())
        connection.open();
}

void setEmpresa(double codigo_empresa)
{
    requireLoaded();
    Global_Library->SetEmpresa(codigo_empresa);
}

void libExit()
{
    requireLoaded();
    g_state = ModuleState::Released;
    releaseDialogs();
    releaseGlobalLibrary();
    uiPackFinalize();
}

void unload(UnloadKind kind) noexcept
{
    if (g_state == ModuleState::Unloaded && !MapaLoteAbate)
        return;   // already unloaded (the exit path runs after the unload path)
    if (uiPackInitialized() && !uiPackFinalized()) {
        std::fputs("Need call dxFinalize before free library!\n", stderr);
        std::fflush(stderr);
        // Widgets may only be touched while their application object lives, and nothing of
        // Qt at process exit. The data module and its connections must go before the code is
        // unmapped: SQLite keeps callbacks into it.
        if (kind == UnloadKind::Unload) {
            try {
                const bool application = QCoreApplication::instance() != nullptr;
                if (application)
                    releaseDialogs();
                releaseGlobalLibrary();
                if (application)
                    uiPackFinalize();
            } catch (...) {
            }
        }
    }
    g_state = ModuleState::Unloaded;
    integration::releaseFieldMaps();
}

} // namespace module
