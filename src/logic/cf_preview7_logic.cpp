/*
 * Converts a numeric field's value to text and back, and steps through zoom percentages.
 * floatToStrGeneral writes the value in a general format, and strToInt reads a decimal integer or
 * raises EConvertError. pageNumberOf chains the two, so a value with a fraction fails the integer
 * read instead of being rounded. zoomStep works on its own.
 */
#include "logic/cf_preview7_logic.h"

#include <QRegularExpression>

#include <cmath>

namespace preview {

QString floatToStrGeneral(numedit::Number value, QChar decimalSeparator)
{
    const double d = static_cast<double>(value);
    if (std::isnan(d))
        return QStringLiteral("NAN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = QString::number(d, 'g', 15);
    // "1e+20" -> "1E20", "1e-07" -> "1E-7"
    const int e = int(text.indexOf(u'e'));
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(u'-');
        // Removes the sign and any leading zeros, so exponent "-07" becomes "7"; the minus is put
        // back from negative.
        exponent.remove(QRegularExpression(QStringLiteral("^[+-]0*")));
        text = text.left(e) + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    text.replace(u'.', decimalSeparator);
    return text;
}

int strToInt(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

int pageNumberOf(numedit::Number value, QChar decimalSeparator)
{
    return strToInt(floatToStrGeneral(value, decimalSeparator));
}

int zoomStep(const QList<int> &percents, double current, int direction)
{
    // Within half a percent counts as the same zoom: a fitted zoom of 99.7 % steps to 150 %.
    constexpr double same = 0.5;
    int best = -1;
    for (int i = 0; i < percents.size(); ++i) {
        const double p = percents.at(i);
        if (p <= 0)
            continue;   // an item that is not a percentage
        const bool beyond = direction > 0 ? p > current + same : p < current - same;
        if (!beyond)
            continue;
        // Keeps the nearest candidate in the chosen direction: stepping up from 100 through 50,
        // 150 and 200 picks 150, and stepping down picks 50.
        if (best < 0 || (direction > 0 ? p < percents.at(best) : p > percents.at(best)))
            best = i;
    }
    return best;
}

} // namespace preview
