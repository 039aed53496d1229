#include "platform/report/filewriting.h"

#include <QDir>
#include <QIODevice>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace report {

namespace {

// Puts the file's bytes on the disk before it is renamed into place; a file system that
// cannot sync a file (EINVAL, ENOTSUP) is taken as it is.
bool syncToDisk(int handle, QString *errorString)
{
#if defined(Q_OS_UNIX)
    if (::fsync(handle) == 0 || errno == EINVAL || errno == ENOTSUP)
        return true;
#elif defined(Q_OS_WIN)
    if (::_commit(handle) == 0)
        return true;
#else
    Q_UNUSED(handle);
    return true;
#endif
    *errorString = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

bool writeAll(QIODevice &device, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString documentsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    return folder;
}

bool writeFileWhole(const QString &fileName, const QByteArray &bytes, QString *errorString)
{
    QSaveFile file(fileName);
    // Unbuffered: every write reaches the file at once, so that its failure is seen here with
    // its reason, not later in a flush whose failure the commit would not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *errorString = file.errorString();
        return false;
    }
    if (!writeAll(file, bytes)) {
        *errorString = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!syncToDisk(file.handle(), errorString)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *errorString = file.errorString();
        return false;
    }
    return true;
}

} // namespace report
