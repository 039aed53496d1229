// Outputs that are whole or absent.

#include "cli.h"

#include "platform/report/filewriting.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

namespace {

// Every write failure ends as a cli::Failure whose text names the target and the reason, e.g.
// "cannot write out.pdf: it is a folder".
[[noreturn]] void cannotWrite(const QString &target, const QString &reason)
{
    throw Failure(QStringLiteral("cannot write %1: %2").arg(target, reason));
}

} // namespace

void writeOutput(const QString &target, const QByteArray &bytes)
{
    if (target == QLatin1String("-")) {
        // errno is cleared first, so strerror reports what this fwrite or fflush set rather than a
        // leftover value.
        errno = 0;
        const size_t written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        // A short write and a failed flush are both failures, so bytes still sitting in the stdout
        // buffer are not reported as written.
        if (written != size_t(bytes.size()) || std::fflush(stdout) != 0)
            cannotWrite(QStringLiteral("to standard output"), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const QFileInfo info(target);
    if (info.isDir())
        cannotWrite(target, QStringLiteral("it is a folder"));
    if (info.exists() && !info.isFile()) {
        // A device or a pipe cannot be replaced by a renamed file: written directly.
        QFile device(target);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !report::writeAll(device, bytes))
            cannotWrite(target, device.errorString());
        return;
    }
    // Regular files and paths that do not exist yet go through report::writeFileWhole, whose
    // reason becomes the message.
    QString reason;
    if (!report::writeFileWhole(target, bytes, &reason))
        cannotWrite(target, reason);
}

} // namespace cli
