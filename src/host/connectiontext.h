#pragma once

#include <QByteArray>
#include <QString>

namespace module {

// The four values of a connection parameter text. An empty value stands for an absent line.
struct ConnectionText {
    QString serverName;      // "SERVER NAME"
    QString userName;        // "USER NAME"
    QString password;        // "PASSWORD"
    QString defaultCompany;  // "DEFAULT COMPANY"
};

// Value of the first line whose name (everything before the first "=") equals name without
// regard to case; lines end with CR LF, LF or CR; nothing is trimmed. Empty when absent.
QString connectionTextValue(const QString &text, const QString &name);

// Reads single-byte text in the system's 8-bit encoding.
ConnectionText parseConnectionText(const QByteArray &bytes);

} // namespace module
