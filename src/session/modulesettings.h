#pragma once

#include <QString>

namespace session {

// The password of the role VORTA_USER that the session set-up enables: the installation
// setting R101_ROLE_PASSWORD (environment), or the shipped default. Read at every use so
// a changed setting applies to the next connect. Never log, print or show it.
QString rolePassword();

// The module's own short date format ("dd/mm/yyyy": d day, m month, y year), set at load.
// It governs the dates shown and parsed inside the module's windows; the host's own
// settings are not touched.
QString shortDateFormat();
void setShortDateFormat(const QString &format);
// The same format in Qt's notation ("dd/MM/yyyy"), for QDateEdit and QDate::toString.
QString qtShortDateFormat();

} // namespace session
