/*
 * Formats and parses the numeric edit's long double values, and runs each typed character through
 * a fixed chain of steps. Formatting goes from the value to 18 significant digits from snprintf,
 * then to integer and fraction digit strings rounded half up on the first dropped digit, then to
 * optional thousands grouping. processKey calls FilterKey, ToggleSign, JumpToDecimals and
 * LimitDecimals in that order; each step sees the EditState the previous one left, and the later
 * steps are skipped once the pending key is 0. insertKey then applies whatever survives, and
 * textToNumber rebuilds a plain digit string so that any text reads as some number.
 */
#include "logic/numeditlogic.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace numedit {
namespace {

// Decimal digits of |value| split at the decimal point, already rounded to `decimals`.
struct DecimalDigits {
    // No sign and no separators; at least one digit, "0" for magnitudes below 1.
    QString integer;
    // Exactly `decimals` digits once toDecimalDigits returns, empty for 0 decimals.
    QString fraction;
    // Cleared when every digit rounds to zero, so -0.004 at 2 decimals gives "0,00" with no sign.
    bool negative = false;
};

// |value| to 18 significant digits: digits and the position of the decimal point in them.
void significantDigits(Number magnitude, QString &digits, int &pointPos)
{
    char buf[64];
    // A precision of 17 prints one digit before the point and 17 after, e.g. 1234.5 gives
    // "1.23450000000000000e+03".
    std::snprintf(buf, sizeof buf, "%.*Le", SignificantDigits - 1, magnitude);
    const QString s = QString::fromLatin1(buf);           // d.ddddddddddddddddde+XX
    const int e = s.indexOf(u'e');
    digits = s.left(e).remove(u'.');
    // Dropping the point leaves 18 digits, and the exponent plus one is how many of them stand
    // before the point: "e+03" gives 4, so "1234" and "5000…". For 0 the exponent is 0 and
    // pointPos is 1.
    pointPos = s.mid(e + 1).toInt() + 1;
}

// Adds one unit in the last place of a string of decimal digits; returns the carry out.
bool incrementDigits(QString &digits)
{
    // Walks from the last digit: each 9 becomes 0 and carries left, and the first other digit goes
    // up by one. "199" becomes "200" with no carry, "99" becomes "00" with a carry, and an empty
    // string returns true at once, which passes rounding at 0 decimals straight on to the integer.
    for (int i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
        digits[i] = u'0';
    }
    return true;
}

DecimalDigits toDecimalDigits(Number value, int decimals)
{
    DecimalDigits d;
    d.negative = std::signbit(value);
    QString digits;
    int pointPos = 0;
    significantDigits(std::fabs(value), digits, pointPos);

    // Three cases by where the point falls: 0.00123 has exponent -3 and pointPos -2, so the
    // fraction gets two leading zeros; 1e20 has pointPos 21, so the integer is padded with three
    // zeros and the fraction is empty; otherwise the 18 digits are split.
    if (pointPos <= 0) {
        d.integer = QStringLiteral("0");
        d.fraction = QString(-pointPos, u'0') + digits;
    } else if (pointPos >= digits.size()) {
        d.integer = digits + QString(pointPos - digits.size(), u'0');
    } else {
        d.integer = digits.left(pointPos);
        d.fraction = digits.mid(pointPos);
    }

    // Half up, judged only on the first dropped digit and decided before truncation. 9.996 at 2
    // decimals: digit '6', fraction "99" carries to "00", integer "9" carries to "0", and the
    // prepended '1' gives 10,00. 2.5 at 0 decimals: the empty fraction carries at once and the
    // integer becomes "3".
    const bool roundUp = d.fraction.size() > decimals && d.fraction[decimals] >= u'5';
    d.fraction = d.fraction.left(decimals).leftJustified(decimals, u'0');
    if (roundUp && incrementDigits(d.fraction) && incrementDigits(d.integer))
        d.integer.prepend(u'1');

    const auto isZero = [](const QString &s) { return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'0'; }); };
    if (isZero(d.integer) && isZero(d.fraction))
        d.negative = false;
    return d;
}

// Puts the separator before index i whenever the digits left from i are a multiple of three:
// "1234567" gets one before index 1 and index 4, giving 1.234.567 with the default separators.
QString groupThousands(const QString &integer, QChar thousands)
{
    QString out;
    const int n = integer.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += thousands;
        out += integer[i];
    }
    return out;
}

QString nonFiniteText(Number value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString format(Number value, int decimals, const Separators &sep, bool grouped)
{
    // "%Le" would print words with no 'e' to split at, so non-finite values never reach the digit
    // code.
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // Out-of-range counts are clamped, so -1 formats like 0 and 30 like 18.
    decimals = std::clamp(decimals, 0, MaxDecimals);
    const DecimalDigits d = toDecimalDigits(value, decimals);
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += grouped ? groupThousands(d.integer, sep.thousands) : d.integer;
    // With 0 decimals no separator is written at all.
    if (decimals > 0)
        out += sep.decimal + d.fraction;
    return out;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int separatorPosition(const EditState &state, const KeyContext &ctx)
{
    // The index plus one is also the caret position just after the separator, which JumpToDecimals
    // and LimitDecimals use; indexOf's -1 becomes 0.
    return int(state.text.indexOf(ctx.separators.decimal)) + 1;   // 1-based, 0 when none
}

Number currentValue(const EditState &state, const KeyContext &ctx)
{
    // The key steps judge the sign through the same parse the edit uses, not by looking at the
    // first character.
    return textToNumber(state.text, ctx.componentName, ctx.separators.decimal);
}

void refuse(QChar &key, bool &refused)
{
    // Refusing both drops the key and asks the caller to beep.
    key = QChar(0);
    refused = true;
}

} // namespace

Separators localeSeparators()
{
    const QLocale locale;
    Separators s;
    const QString dec = locale.decimalPoint();
    const QString grp = locale.groupSeparator();
    // Only the first character of each locale string is kept; an empty one falls back to '.' or
    // ','.
    s.decimal = dec.isEmpty() ? QChar(u'.') : dec.at(0);
    s.thousands = grp.isEmpty() ? QChar(u',') : grp.at(0);
    return s;
}

QString formatFixed(Number value, int decimals, const Separators &sep)
{
    return format(value, decimals, sep, false);
}

QString formatNumber(Number value, int decimals, const Separators &sep)
{
    return format(value, decimals, sep, true);
}

Number textToNumber(const QString &text, const QString &componentName, QChar decimalSeparator)
{
    if (text == componentName)
        return 0;
    // Starting from "0" makes ",5" read 0.5 and an empty or letters-only text read 0. A second
    // separator adds nothing, so "1,2,3" reads 1.23.
    std::string acc = "0";
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (c == decimalSeparator) {
            if (!hasSeparator)
                acc += '.';
            hasSeparator = true;
        } else if (isAsciiDigit(c)) {
            acc += char(c.unicode());
        }
    }
    std::istringstream in(acc);
    // The classic locale makes '.' the stream's decimal point whatever the program's global C++
    // locale is.
    in.imbue(std::locale::classic());
    Number result = 0;
    in >> result;
    // acc still "0" means no digit or separator was seen, so a lone "-" reads 0 rather than a
    // negative value.
    if (acc != "0" && !text.isEmpty() && text.front() == u'-')
        result = -result;
    return result;
}

bool inRange(Number value, Number minValue, Number maxValue)
{
    if (maxValue == 0 && minValue == 0)
        return true;
    return minValue <= value && value <= maxValue;
}

void EditState::setCaret(int pos)
{
    // Clamped to the text, and the selection always collapses to a caret.
    selStart = std::clamp(pos, 0, int(text.size()));
    selLength = 0;
}

void FilterKey(QChar &key, const EditState &state, const KeyContext &ctx, bool &refused)
{
    const QChar dec = ctx.separators.decimal;
    // Both '.' and ',' type the locale's decimal separator, so either key works on any keyboard.
    if (key == u',' || key == u'.')
        key = dec;

    const char16_t c = key.unicode();
    // Only clipboard codes, Backspace, '-', the separator and ASCII digits get through; Enter and
    // every other character are refused.
    const bool accepted = c == KeyCopy || c == KeyBackspace || c == KeyPaste || c == KeyCut
                          || c == u'-' || key == dec || isAsciiDigit(key);
    if (!accepted) {
        refuse(key, refused);
        return;
    }
    // Nothing may be typed in front of the minus sign.
    if (key != u'-' && state.selStart == 0 && state.selLength == 0 && currentValue(state, ctx) < 0) {
        refuse(key, refused);
        return;
    }
    // Checked last, after the key has already been mapped to the separator.
    if (key == dec && ctx.decimals == 0)
        refuse(key, refused);
}

void ToggleSign(QChar &key, EditState &state, const KeyContext &ctx)
{
    if (state.wholeTextSelected())
        return;   // the "-" replaces the selection like any character
    const int caret = state.selStart;
    const int oldLength = int(state.text.size());
    // Prepending '-' with the caret at 3 moves it to 4, and removing it moves it to 2. A zero
    // value leaves the text alone, yet the '-' is still dropped.
    const Number value = currentValue(state, ctx);
    if (value > 0)
        state.text.prepend(u'-');
    else if (value < 0)
        state.text.remove(0, 1);
    state.setCaret(caret + int(state.text.size()) - oldLength);
    key = QChar(0);
}

void JumpToDecimals(QChar &key, EditState &state, const KeyContext &ctx)
{
    if (state.wholeTextSelected())
        return;   // the separator replaces the whole text
    const int p = separatorPosition(state, ctx);
    if (p > 0) {
        // The separator already exists, so the caret jumps just after it and the typed separator
        // is dropped.
        state.setCaret(p);
        key = QChar(0);
        return;
    }
    const int caret = state.selStart;
    // Otherwise the separator will be inserted at the caret, so text beyond caret + decimals is
    // cut: "12345" with the caret at 2 and 2 decimals becomes "1234", and the insertion gives
    // "12,34".
    if (caret + ctx.decimals < state.text.size()) {
        state.text.truncate(caret + ctx.decimals);
        state.setCaret(caret);
    }
}

void LimitDecimals(QChar &key, EditState &state, const KeyContext &ctx, bool &refused)
{
    const int p = separatorPosition(state, ctx);
    if (p == 0)
        return;
    const int n = int(state.text.size());
    const int caret = state.selStart;
    // n - p counts the digits after the separator. The step acts only with the caret among full
    // decimals and no selection, because a selection is replaced rather than added to.
    if (caret < p || n - p < ctx.decimals || state.selLength != 0)
        return;
    // Backspace, copy and cut insert nothing, so they never push a decimal out.
    const char16_t c = key.unicode();
    if (c == KeyBackspace || c == KeyCopy || c == KeyCut)
        return;
    // Inside full decimals the last digit falls off so the new one fits: "1,23" with the caret at
    // 2 and '5' typed becomes "1,2", then "1,52". At the end there is no room, so the key is
    // refused.
    if (caret < n) {
        state.text.chop(1);
        state.setCaret(caret);
    } else {
        refuse(key, refused);
    }
}

QChar processKey(QChar key, EditState &state, const KeyContext &ctx, bool &refused)
{
    // Reset for each key; the steps only ever set it.
    refused = false;
    if (key.isNull())
        return key;
    FilterKey(key, state, ctx, refused);
    // Unless the whole text is selected, ToggleSign leaves the key at 0, so '-' is never inserted
    // beside existing text.
    if (key == u'-')
        ToggleSign(key, state, ctx);
    if (!key.isNull() && key == ctx.separators.decimal)
        JumpToDecimals(key, state, ctx);
    // Reached only while a key is still pending, so dropped keys never trigger the chop.
    if (!key.isNull())
        LimitDecimals(key, state, ctx, refused);
    return key;
}

void insertKey(QChar key, EditState &state)
{
    const char16_t c = key.unicode();
    if (c == KeyBackspace) {
        if (state.selLength > 0) {
            state.text.remove(state.selStart, state.selLength);
            state.setCaret(state.selStart);
        } else if (state.selStart > 0) {
            state.text.remove(state.selStart - 1, 1);
            state.setCaret(state.selStart - 1);
        }
        return;
    }
    // Copy, paste, cut and Enter change nothing here.
    if (c < 32)
        return;
    state.text.replace(state.selStart, state.selLength, key);
    // A printable character replaces the selection and the caret lands after it.
    state.setCaret(state.selStart + 1);
}

TextMargins CalcTextMargins(bool bordered, bool ctl3d, int editLeftMargin)
{
    const int i = !bordered ? 0 : (ctl3d ? 1 : 2);
    // Top is the border inset i alone; left adds the edit's own margin.
    return {i + editLeftMargin, i};
}

int textX(TAlignment alignment, int left, int right, int textWidth, int leftMargin)
{
    switch (alignment) {
    case taLeftJustify:
        return leftMargin;
    case taRightJustify:
        // Right-aligned text ends leftMargin + 1 pixels before `right`, which is exclusive.
        return right - textWidth - leftMargin - 1;
    case taCenter:
        // Left 0, right 101 and width 50 give 51 / 2 = 25; a sum of -3 gives -1, not -2.
        return (left + right - textWidth) / 2;   // C++ division truncates towards zero
    }
    // Reached only for a value outside the three enumerators, which then draws left-aligned.
    return leftMargin;
}

} // namespace numedit
