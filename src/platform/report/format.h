#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace report {

// Number formats of the "#,0.0;-#,0.0" family: up to three sections (positive;negative;zero)
// separated by ';'. Within a section '0' is a required digit, '#' an optional one, ',' turns
// on thousands grouping, '.' marks the decimals (their count is the number of '0'/'#' after
// it); other characters are copied as they stand, text in quotes verbatim. The negative
// section prints the absolute value (its own '-' supplies the sign); with one section a
// negative value gets a leading minus. Separators are those of the locale.
QString formatFloat(const QString &format, double value, const QLocale &locale = QLocale());

// Date-time formats in the suite's notation: "d", "dd", "m", "mm", "yy", "yyyy", "h", "hh",
// "n", "nn" (minutes; "m"/"mm" right after an hour also mean minutes), "s", "ss", and
// '/' and ':' as the locale's date and time separators (here always "/" and ":").
QString formatDateTime(const QString &format, const QDateTime &value);

// The text a data element prints for a field value: empty for null; numbers through
// formatFloat when a format is given (else the shortest locale form); dates and date-times
// through formatDateTime (default "dd/mm/yyyy", plus " hh:nn:ss" when there is a time).
QString displayText(const QVariant &value, const QString &displayFormat,
                    const QLocale &locale = QLocale());

} // namespace report
