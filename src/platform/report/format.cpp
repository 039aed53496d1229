/*
 * Turns field values into the text a report prints. formatFloat splits a number format into
 * sections, parses each into a NumberPattern (literal prefix and suffix, digit counts, grouping),
 * rounds the absolute value to a digit string with that many decimals and lays it out with the
 * locale's separators. The section is chosen by the value's sign and by whether it rounds to zero
 * under the positive pattern. formatDateTime reads its format one run of a letter at a time,
 * keeping whether an hour came last so that "m" can mean minutes. displayText chooses between them
 * by the variant's type.
 */
#include "platform/report/format.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Splits a number format into its sections at ';' outside quotes.
QStringList splitSections(const QString &format)
{
    QStringList sections;
    QString current;
    QChar quote;
    // A ';' inside quotes stays in its section: "0'x;y';-0" gives "0'x;y'" and "-0". An unclosed
    // quote runs to the end, so no later ';' splits. The list always has at least one entry, empty
    // for an empty format.
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// prefix and suffix are the literal text before the first and after the last placeholder
// character; hasPlaceholder is false when the section has none of '0', '#', '.', ','.
struct NumberPattern {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int requiredDecimals = 0;
    int optionalDecimals = 0;
    bool grouping = false;
    bool hasPlaceholder = false;
};

// Literal text of a section: quoted parts verbatim, the rest as it stands.
QString literal(const QString &text)
{
    QString out;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// First finds the span from the first to the last placeholder outside quotes, then reads only that
// span as digits. "#,0.0#" gives grouping, one integer digit, one required and one optional
// decimal; "0.#0" gives two required decimals.
NumberPattern parsePattern(const QString &section)
{
    NumberPattern p;
    int first = -1;
    int last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // No placeholder: the whole section is literal text, printed whatever the value.
    if (first < 0) {
        p.prefix = literal(section);
        return p;
    }
    p.hasPlaceholder = true;
    p.prefix = literal(section.left(first));
    p.suffix = literal(section.mid(last + 1));
    bool afterPoint = false;
    // Only the four placeholder characters count here; any other character between first and last
    // prints nothing.
    for (int i = first; i <= last; ++i) {
        const QChar c = section.at(i);
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            if (!afterPoint)
                p.grouping = true;
        } else if (c == u'0') {
            if (afterPoint) {
                // A '0' after a '#' is still required in the suite's formats.
                p.requiredDecimals += 1 + p.optionalDecimals;
                p.optionalDecimals = 0;
            } else {
                ++p.minIntegerDigits;
            }
        } else if (c == u'#' && afterPoint) {
            ++p.optionalDecimals;
        }
    }
    return p;
}

// Digits of |value| rounded half away from zero to `decimals` places.
QString roundedDigits(double absValue, int decimals)
{
    // Returns the digits with no point; the last `decimals` of them are the fraction. 1.25 at one
    // place scales to 12.5, floors 13.0 to 13 and returns "13".
    const long double scale = std::pow(10.0L, decimals);
    const long double scaled = static_cast<long double>(absValue) * scale;
    // The small bias keeps binary near-halves (1.005 and the like) rounding up as decimals do.
    const long double rounded = std::floor(scaled + 0.5L + scaled * 1e-15L);
    QString digits;
    if (rounded < 18446744073709551616.0L) {   // 2^64: fits the integer conversion
        digits = QString::number(static_cast<qulonglong>(rounded));
    } else {
        // Far past a double's 17 significant digits (or a scale beyond long double, where
        // scaled is not a number): the value's own fixed notation, rounded by the conversion.
        digits = QString::number(absValue, 'f', decimals);
        digits.remove(u'.');
    }
    // Pads so at least one integer digit precedes the decimals: 0.05 at two places gives "5",
    // padded to "005", read as integer "0" and fraction "05".
    if (digits.size() <= decimals)
        digits = QString(decimals + 1 - digits.size(), u'0') + digits;
    return digits;
}

QString applyPattern(const NumberPattern &p, double absValue, const QLocale &locale)
{
    if (!p.hasPlaceholder)
        return p.prefix;
    // With "#,0.0#" and 12345.6: two decimals give "1234560", integer "12345", fraction "60"
    // trimmed to "6", grouped to "12,345", printed "12,345.6" in the locale's separators.
    const int decimals = p.requiredDecimals + p.optionalDecimals;
    const QString digits = roundedDigits(absValue, decimals);
    QString integer = digits.left(digits.size() - decimals);
    QString fraction = digits.right(decimals);
    while (fraction.size() > p.requiredDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Leading zeros go and minIntegerDigits puts back only the required ones: "#.00" prints 0.5 as
    // ".50" with an empty integer part.
    int leadingZeros = 0;
    while (leadingZeros < integer.size() && integer.at(leadingZeros) == u'0')
        ++leadingZeros;
    integer.remove(0, leadingZeros);
    if (integer.size() < p.minIntegerDigits)
        integer = QString(p.minIntegerDigits - integer.size(), u'0') + integer;
    if (p.grouping) {
        const QString sep = locale.groupSeparator();
        // Separators go in from the right every three digits, never before the first: "1234567"
        // becomes "1234,567", then "1,234,567".
        for (int i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, sep);
    }
    QString out = p.prefix + integer;
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    return out + p.suffix;
}

// Uses the same rounding as applyPattern, so 0.04 under "0.0" yields "00" and counts as zero.
bool roundsToZero(const NumberPattern &p, double absValue)
{
    const int decimals = p.requiredDecimals + p.optionalDecimals;
    const QString digits = roundedDigits(absValue, decimals);
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
}

} // namespace

QString formatFloat(const QString &format, double value, const QLocale &locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (format.isEmpty())
        return locale.toString(value, 'g', 15);
    // With "0.0;(0.0)", -3.14 takes the second section: prefix "(", suffix ")", digits "31",
    // printed "(3.1)". With just "0", -2 prints "-2". The zero test always uses the positive
    // section's decimals.
    const QStringList sections = splitSections(format);
    const NumberPattern positive = parsePattern(sections.at(0));
    const double absValue = std::fabs(value);
    // A value that prints as zero uses the zero section (or the positive one), never "-0,0".
    if (value == 0.0 || roundsToZero(positive, absValue)) {
        if (sections.size() >= 3 && !sections.at(2).isEmpty())
            return applyPattern(parsePattern(sections.at(2)), 0.0, locale);
        return applyPattern(positive, 0.0, locale);
    }
    if (value > 0)
        return applyPattern(positive, absValue, locale);
    if (sections.size() >= 2 && !sections.at(1).isEmpty())
        return applyPattern(parsePattern(sections.at(1)), absValue, locale);
    return u'-' + applyPattern(positive, absValue, locale);
}

// Letters are read in runs, case-insensitively, so "DD" and "dd" match; any other character, '/'
// and ':' included, is copied as it stands.
QString formatDateTime(const QString &format, const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool lastWasHour = false;
    int i = 0;
    const int n = int(format.size());
    auto runLength = [&](QChar c) {
        int len = 0;
        while (i + len < n && format.at(i + len).toLower() == c)
            ++len;
        return len;
    };
    auto pad2 = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    while (i < n) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        if (c == u'"' || c == u'\'') {
            // An unclosed quote copies the rest of the format and ends the loop.
            const int end = int(format.indexOf(c, i + 1));
            const int stop = end < 0 ? n : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Non-format characters advance one at a time.
        const int len = (lc == u'd' || lc == u'm' || lc == u'y' || lc == u'h' || lc == u'n'
                         || lc == u's' || lc == u'z') ? runLength(lc) : 1;
        if (lc == u'd') {
            out += len >= 2 ? pad2(date.day()) : QString::number(date.day());
        } else if (lc == u'm' && lastWasHour) {
            out += len >= 2 ? pad2(time.minute()) : QString::number(time.minute());
        } else if (lc == u'm') {
            out += len >= 2 ? pad2(date.month()) : QString::number(date.month());
        } else if (lc == u'y') {
            // "y" and "yy" print the year's last two digits; three or more letters print four
            // digits, zero-padded.
            out += len <= 2 ? pad2(date.year() % 100)
                            : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        } else if (lc == u'h') {
            out += len >= 2 ? pad2(time.hour()) : QString::number(time.hour());
        } else if (lc == u'n') {
            out += len >= 2 ? pad2(time.minute()) : QString::number(time.minute());
        } else if (lc == u's') {
            out += len >= 2 ? pad2(time.second()) : QString::number(time.second());
        } else if (lc == u'z') {
            // "zzz" pads milliseconds to three digits; "z" or "zz" print them unpadded.
            out += len >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                            : QString::number(time.msec());
        } else {
            out += c;
        }
        // Separators keep the hour context, so "hh:mm" reads minutes.
        if (lc == u'h')
            lastWasHour = true;
        else if (lc.isLetter())
            lastWasHour = false;
        i += len;
    }
    return out;
}

QString displayText(const QVariant &value, const QString &displayFormat, const QLocale &locale)
{
    // Invalid and null variants both print empty text, whatever the format.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return formatDateTime(displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : displayFormat,
                              QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        QString fmt = displayFormat;
        // A date-time at midnight is shown as a date only.
        if (fmt.isEmpty())
            fmt = dt.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                           : QStringLiteral("dd/mm/yyyy hh:nn:ss");
        return formatDateTime(fmt, dt);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Without a format an integer prints its plain digits, ungrouped; with one it goes through
        // formatFloat as a double.
        if (displayFormat.isEmpty())
            return QString::number(value.toLongLong());
        return formatFloat(displayFormat, value.toDouble(), locale);
    case QMetaType::Double:
    case QMetaType::Float: {
        if (!displayFormat.isEmpty())
            return formatFloat(displayFormat, value.toDouble(), locale);
        // Fifteen significant digits with the locale's decimal point but no group separators.
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value.toDouble(), 'g', 15);
    }
    default:
        // Other types, strings included, print the variant's own string form.
        return value.toString();
    }
}

} // namespace report
