#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

namespace session {

// A log file that could not be created, opened for appending, written or closed.
class LogIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Folder of the host application's executable (not the module's).
QString hostExecutableDir();

// The log folder below a base folder: base + "LogPDV" + the platform's separator.
QString logDirectory(const QString &baseDir);

// "<prefix><yymmdd>.txt"; an empty prefix is "Notificacoes_". No separator is added.
QString logFileName(const QString &Nome, const QDate &day);

// The bytes one entry adds: a start line (msg holds "INICIO"), an end line plus an empty
// line (msg holds "FIM"), or "dd/mm/yyyy hh:mm:ss - msg". Both words are searched with
// exact case, "INICIO" first. Lines end with CR LF; text in the system's 8-bit encoding.
// The time stamp uses "/" between date parts and ":" between time parts (the regional
// separators of the suite's installations).
QByteArray logEntryBytes(const QString &msg, const QDateTime &now);

using Clock = std::function<QDateTime()>;

// Appends one entry to the day's file for Nome in logDirectory(baseDir). A folder that cannot
// be created is skipped silently; a file that cannot be opened, written or closed throws
// LogIoError. The file name and the line each read the clock when they are formatted.
void appendLogEntry(const QString &baseDir, const QString &msg, const QString &Nome,
                    const Clock &clock = {});

} // namespace session
