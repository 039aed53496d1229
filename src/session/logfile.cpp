/*
 * Writes the module's text log: one file per prefix and day in a LogPDV folder below a base
 * folder, with one entry appended per call. appendLogEntry builds the path with logDirectory and
 * logFileName and formats the entry with logEntryBytes. It turns each failed open, write, flush or
 * close into LogIoError. hostExecutableDir gives the usual base folder even before a
 * QCoreApplication exists.
 */
#include "session/logfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace session {
namespace {

QDateTime readClock(const Clock &clock)
{
    // An empty Clock falls back to the local wall clock.
    return clock ? clock() : QDateTime::currentDateTime();
}

[[noreturn]] void failLog(const QString &what, const QFile &file)
{
    throw LogIoError(QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(file.fileName()),
                                                      file.errorString()).toStdString());
}

} // namespace

QString hostExecutableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // No application object yet (a host without Qt): ask the system for the executable.
#ifdef Q_OS_WIN
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // Zero means failure, and a length of MAX_PATH means the path was cut short; both give an
    // empty folder, which QDir treats as the working directory.
    if (length == 0 || length >= MAX_PATH)
        return QString();
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
#else
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
#endif
}

QString logDirectory(const QString &baseDir)
{
    return QDir::toNativeSeparators(QDir(baseDir).filePath(QStringLiteral("LogPDV")) + QLatin1Char('/'));
}

QString logFileName(const QString &Nome, const QDate &day)
{
    const QString prefix = Nome.isEmpty() ? QStringLiteral("Notificacoes_") : Nome;
    return prefix + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".txt");
}

QByteArray logEntryBytes(const QString &msg, const QDateTime &now)
{
    static const QByteArray crlf("\r\n");
    // INICIO is checked first, so a message holding both words is a start line: "INICIO FIM" gives
    // the text plus a single CR LF.
    if (msg.contains(QLatin1String("INICIO")))
        return msg.toLocal8Bit() + crlf;
    if (msg.contains(QLatin1String("FIM")))
        return msg.toLocal8Bit() + crlf + crlf;
    const QString stamp = now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return (stamp + QStringLiteral(" - ") + msg).toLocal8Bit() + crlf;
}

void appendLogEntry(const QString &baseDir, const QString &msg, const QString &Nome, const Clock &clock)
{
    const QString dir = logDirectory(baseDir);
    if (!QDir().mkpath(dir))
        return;
    QFile file(QDir(dir).filePath(logFileName(Nome, readClock(clock).date())));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        failLog(QStringLiteral("Cannot open log file"), file);
    // The clock is read a second time here, so an entry written across midnight can carry the next
    // day's stamp in the previous day's file.
    const QByteArray bytes = logEntryBytes(msg, readClock(clock));
    if (file.write(bytes) != bytes.size())
        failLog(QStringLiteral("Cannot write log file"), file);
    if (!file.flush())
        failLog(QStringLiteral("Cannot write log file"), file);
    file.close();
    if (file.error() != QFileDevice::NoError)
        failLog(QStringLiteral("Cannot close log file"), file);
}

} // namespace session
