#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QDir>
#include <QString>

#include <qt_windows.h>

namespace platform {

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

} // namespace platform
#endif
