#pragma once

#include <QString>

namespace logic {

// "1 page", "3 pages": a count and the noun that agrees with it, for messages.
inline QString countText(qint64 count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

} // namespace logic
