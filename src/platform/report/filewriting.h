#pragma once

#include <QString>

class QByteArray;
class QIODevice;

namespace report {

// Writes all of bytes to device. A short write is followed by another for the rest, so that
// a full disk ends in the system's own error ("No space left on device") rather than in a
// count. False on failure; the device's errorString() then says why.
bool writeAll(QIODevice &device, const QByteArray &bytes);

// Writes bytes to fileName as a whole: into a new file beside it, synced to the disk, then
// renamed over the name. On failure no new file is left, an existing file keeps its bytes and
// *errorString holds the system's reason.
bool writeFileWhole(const QString &fileName, const QByteArray &bytes, QString *errorString);

// The user's documents folder, where files are offered by default; created when missing, so
// that a file dialog opened there does not start in a folder that does not exist.
QString documentsFolder();

} // namespace report
