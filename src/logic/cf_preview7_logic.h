#pragma once

#include "logic/numeditlogic.h"

#include <QList>
#include <QString>

#include <stdexcept>

// The platform's conversion error: a text that is not the number it was read as.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace preview {

// The value in the general floating-point format: up to 15 significant digits, no thousands
// separators, the locale's decimal separator, scientific ("1E20") for very large or small
// magnitudes.
QString floatToStrGeneral(numedit::Number value, QChar decimalSeparator);

// A 32-bit integer from text (optional sign, decimal digits, surrounding blanks); anything
// else, or a number outside the 32-bit range, raises EConvertError
// "'<text>' is not a valid integer value".
int strToInt(const QString &text);

// The page number the page field holds: its value through the general format, then to a
// 32-bit integer (so a fraction or a value above 2147483647 raises EConvertError).
int pageNumberOf(numedit::Number value, QChar decimalSeparator);

// One step through a zoom list's percentages (in any order; 0 or less for an item that is
// not a percentage) from the zoom in effect (percent, also the effective percent of a
// fit-to-page zoom): the index of the smallest percentage above it (direction > 0) or the
// largest below it (direction < 0); -1 when there is none that way.
int zoomStep(const QList<int> &percents, double current, int direction);

} // namespace preview
