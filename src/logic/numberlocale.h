#pragma once

#include <QLocale>

namespace logic {

// The locale of the module's numbers when nothing names one: the system's, except that the
// C/POSIX locale of a bare environment (cron, env -i, a service) gives the report's own,
// Brazilian Portuguese, beside the report's dd/mm/yyyy dates.
inline QLocale systemNumberLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::Portuguese, QLocale::Brazil) : system;
}

} // namespace logic
