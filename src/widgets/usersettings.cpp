#include "widgets/usersettings.h"

#include <QSettings>

namespace forms {

std::unique_ptr<QSettings> userSettings()
{
    // Named here, not by the application object: a host's names are the host's.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("MORVALDO"), QStringLiteral("R101"));
}

} // namespace forms
