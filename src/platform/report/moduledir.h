#pragma once

#include <QtGlobal>

#include <QDir>
#include <QString>

#ifdef Q_OS_WIN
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
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return QString();
    const QString file = QDir::fromNativeSeparators(QString::fromWCharArray(path, int(length)));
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

} // namespace platform
