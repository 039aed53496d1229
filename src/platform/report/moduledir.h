#pragma once

#include <QtGlobal>

#include <QDir>
#include <QString>

#ifdef Q_OS_WIN
#include <QFile>

#include <string>

#include <qt_windows.h>
#else
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/auxv.h>
#endif

namespace platform {

#ifdef Q_OS_WIN
// The folder of the executable module (r101.dll or r101.exe) that holds this code. On Windows
// everything the module ships with (Qt's DLLs and plugins, translations/, fonts/) lies beside
// it, and the suite's host is no Qt program: neither Qt's own folders nor the host's folder
// lead there when the host keeps the module elsewhere. Empty when the system does not say.
inline QString moduleDirectory()
{
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&moduleDirectory), &self))
        return QString();
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {   // a long path does not fit the first buffer
        const DWORD length = GetModuleFileNameW(self, path.data(), DWORD(path.size()));
        if (length == 0)
            return QString();
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const QString file = QDir::fromNativeSeparators(QString::fromStdWString(path));
    return file.left(file.lastIndexOf(QLatin1Char('/')));
}
#else
// The folder of the shared object (libr101.so, a library loaded by a program) or of the
// program that holds this code, absolute. Empty when the system does not say.
inline QString moduleDirectory()
{
    Dl_info self{};
    if (!dladdr(reinterpret_cast<const void *>(&moduleDirectory), &self) || !self.dli_fname)
        return QString();
    // The dynamic loader names a program as it was started (perhaps a bare name found on the
    // search path); the kernel knows its file.
    Dl_info program{};
    if (dladdr(reinterpret_cast<const void *>(getauxval(AT_PHDR)), &program) && program.dli_fbase == self.dli_fbase) {
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
    }
    return QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath();
}
#endif

// The symbol name of the library fileName in moduleDirectory(): loaded from there and from
// nowhere else (on Windows its own DLLs are looked for beside it first), and kept to the end
// of the process. Null when it cannot be had: *reason then holds the system's reason, or is
// empty when the library loaded without the symbol. *path: the file tried, empty when the
// folder is unknown (never a search by the bare name).
inline void *symbolBeside(const QString &fileName, const char *name, QString *path, QString *reason)
{
    path->clear();
    reason->clear();
    const QString folder = moduleDirectory();
    if (folder.isEmpty())
        return nullptr;
    *path = QDir::toNativeSeparators(QDir(folder).filePath(fileName));
#ifdef Q_OS_WIN
    HMODULE module = LoadLibraryExW(reinterpret_cast<LPCWSTR>(path->utf16()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        *reason = QStringLiteral("error %1").arg(GetLastError());
        return nullptr;
    }
    return reinterpret_cast<void *>(GetProcAddress(module, name));
#else
    // Never unloaded: Qt keeps the types a library registers to the end.
    void *handle = dlopen(QFile::encodeName(*path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        // dlerror() starts with the file's name, which *path gives already.
        *reason = QString::fromLocal8Bit(dlerror());
        const QString prefix = *path + QStringLiteral(": ");
        if (reason->startsWith(prefix))
            reason->remove(0, prefix.size());
        return nullptr;
    }
    return dlsym(handle, name);
#endif
}

} // namespace platform
