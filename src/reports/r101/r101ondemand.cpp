#include "reports/r101/r101ondemand.h"

#include "platform/report/moduledir.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <dlfcn.h>
#endif

namespace r101 {

namespace {

// The library's entry, or null with the system's reason.
ondemand::Entry loadEntry(const QString &path, QString *reason)
{
#ifdef Q_OS_WIN
    // The library's own DLLs (Qt Charts) are looked for in its folder first.
    HMODULE module = LoadLibraryExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), nullptr,
                                    LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        *reason = QStringLiteral("erro %1").arg(GetLastError());
        return nullptr;
    }
    auto entry = reinterpret_cast<ondemand::Entry>(reinterpret_cast<void *>(GetProcAddress(module, ondemand::kEntryName)));
#else
    // Never unloaded: Qt keeps the types it registers from Qt Charts to the end.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        // dlerror() starts with the file's name, which the message gives already.
        QString error = QString::fromLocal8Bit(dlerror());
        const QString prefix = path + QStringLiteral(": ");
        if (error.startsWith(prefix))
            error.remove(0, prefix.size());
        *reason = error;
        return nullptr;
    }
    auto entry = reinterpret_cast<ondemand::Entry>(dlsym(handle, ondemand::kEntryName));
#endif
    if (!entry)
        *reason = QStringLiteral("não exporta %1").arg(QLatin1String(ondemand::kEntryName));
    return entry;
}

} // namespace

const ondemand::Api &onDemand()
{
    static const ondemand::Api *loaded = nullptr;
    if (loaded)
        return *loaded;
    const QString folder = platform::moduleDirectory();
    const QString path = QDir(folder).filePath(QStringLiteral(R101_ONDEMAND_LIBRARY));
    QString reason;
    const ondemand::Api *api = nullptr;
    if (folder.isEmpty())
        reason = QStringLiteral("a pasta do módulo é desconhecida");   // never a search by the bare name
    else if (const ondemand::Entry entry = loadEntry(path, &reason))
        api = entry();
    if (api && api->version != ondemand::kApiVersion)
        reason = QStringLiteral("é de outra versão do módulo");
    if (!reason.isEmpty())
        throw std::runtime_error(QStringLiteral("Não foi possível carregar a biblioteca %1: %2")
                                     .arg(QDir::toNativeSeparators(path), reason)
                                     .toStdString());
    loaded = api;
    return *loaded;
}

} // namespace r101
