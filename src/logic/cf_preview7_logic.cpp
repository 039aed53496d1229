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

} // namespace preview
