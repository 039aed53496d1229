/*
 * Holds module-wide settings: the role password, read again at each call, and one shared short
 * date format written with lower-case m, plus its conversion to Qt's notation.
 */
#include "session/modulesettings.h"

namespace session {
namespace {

QString &storedShortDateFormat()
{
    static QString format = QStringLiteral("dd/mm/yyyy");
    return format;
}

} // namespace

QString rolePassword()
{
    const QByteArray env = qgetenv("R101_ROLE_PASSWORD");
    // A variable that is set but empty counts as unset.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral("KTB930246057P3LNV8275DQ680734");
}

QString shortDateFormat()
{
    return storedShortDateFormat();
}

void setShortDateFormat(const QString &format)
{
    storedShortDateFormat() = format;
}

QString qtShortDateFormat()
{
    // A date format has no minutes: every "m" is the month.
    QString qt = storedShortDateFormat();
    qt.replace(QLatin1Char('m'), QLatin1Char('M'));
    return qt;
}

} // namespace session
