// The connection parameter text of DBSyncXE: any bytes give four values, each the rest of
// one line; the password read from it is then masked whole in an error text.
#include "fuzztarget.h"

#include "host/connectiontext.h"
#include "platform/db/connection.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

void checkValue(const QString &text, const char *name, const QString &value)
{
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        fuzz::fail("a value holds a line break", value);
    if (!value.isEmpty() && !text.contains(QLatin1String(name) + QLatin1Char('=') + value, Qt::CaseInsensitive))
        fuzz::fail("a value that no line of the text holds", value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const module::ConnectionText parsed = module::parseConnectionText(bytes);
    const QString text = QString::fromLocal8Bit(bytes);
    checkValue(text, "SERVER NAME", parsed.serverName);
    checkValue(text, "USER NAME", parsed.userName);
    checkValue(text, "PASSWORD", parsed.password);
    checkValue(text, "DEFAULT COMPANY", parsed.defaultCompany);

    // The connection stores the password trimmed; '*' is the mask's own character. The
    // masking leaves a password inside a longer word of letters and digits alone, so the
    // message puts it only between delimiters; the attribute name PWD= left in the masked
    // text may itself hold a password such as "D=".
    const QString password = parsed.password.trimmed();
    if (!password.isEmpty() && !password.contains(QLatin1Char('*'))) {
        const QString shown = db::Connection::scrubSecrets(
            QStringLiteral("'%1' (PWD=%1) [%1]").arg(password), {password});
        if (QString(shown).remove(QLatin1String("PWD=")).contains(password))
            fuzz::fail("the password survives the masking", shown);
    }
    return 0;
}
