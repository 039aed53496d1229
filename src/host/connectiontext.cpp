/*
 * Reads a connection parameter text made of NAME=value lines. The bytes are decoded in the local
 * 8-bit encoding, then each of the four names is looked up by scanning the lines.
 */
#include "host/connectiontext.h"

#include <QRegularExpression>

namespace module {

QString connectionTextValue(const QString &text, const QString &name)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineBreak);
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Only the part before the first '=' is compared. For the name "a", the line "a=b=c" gives
        // "b=c", and for "SERVER NAME", "server name= db1" gives " db1" with its space kept.
        if (QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

ConnectionText parseConnectionText(const QByteArray &bytes)
{
    const QString text = QString::fromLocal8Bit(bytes);
    ConnectionText out;
    out.serverName = connectionTextValue(text, QStringLiteral("SERVER NAME"));
    out.userName = connectionTextValue(text, QStringLiteral("USER NAME"));
    out.password = connectionTextValue(text, QStringLiteral("PASSWORD"));
    out.defaultCompany = connectionTextValue(text, QStringLiteral("DEFAULT COMPANY"));
    return out;
}

} // namespace module
