#pragma once

#include <QChar>
#include <QString>

// The arithmetic of the numeric edit, free of widgets: number formatting, parsing, the
// range check, the steps a typed character goes through, and where the unfocused number is
// drawn. The widget TNumEdit only calls these.

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

namespace numedit {

using Number = long double;   // the edit's values carry 80-bit extended precision

constexpr int MaxDecimals = 18;
constexpr int SignificantDigits = 18;

// Character codes a key press can carry besides printable text.
constexpr char16_t KeyCopy = 3;
constexpr char16_t KeyBackspace = 8;
constexpr char16_t KeyEnter = 13;
constexpr char16_t KeyPaste = 22;
constexpr char16_t KeyCut = 24;

struct Separators {
    QChar decimal = u',';
    QChar thousands = u'.';
};

// The separators of the process's default locale (QLocale()).
Separators localeSeparators();

// Fixed format: no thousands separators, exactly `decimals` digits after the separator
// (none when 0, at most 18), at least one digit before it, "-" for negatives, at most 18
// significant digits (the rest are zeros). A value that rounds to zero has no sign.
QString formatFixed(Number value, int decimals, const Separators &sep);
// Number format: the same with the thousands separator between groups of three digits.
QString formatNumber(Number value, int decimals, const Separators &sep);

// Reads the number a text holds: digits and the first decimal separator count, everything
// else is skipped; a leading "-" makes a non-zero reading negative. A text equal to the
// component's name reads 0.
Number textToNumber(const QString &text, const QString &componentName, QChar decimalSeparator);

// Both bounds 0: no range. Otherwise minValue <= value <= maxValue.
bool inRange(Number value, Number minValue, Number maxValue);

// The text and selection of the edit at the moment a character is typed. Positions count
// from 0; the caret is the selection start.
struct EditState {
    QString text;
    int selStart = 0;
    int selLength = 0;

    bool wholeTextSelected() const { return selStart == 0 && selLength >= text.size(); }
    void setCaret(int pos);
};

struct KeyContext {
    int decimals = 2;
    Separators separators;
    QString componentName;
};

// The steps of one typed character. `key` is the pending character: a step that drops it
// sets it to 0; a step that refuses it also sets `refused` (the caller sounds the beep).
void FilterKey(QChar &key, const EditState &state, const KeyContext &ctx, bool &refused);
void ToggleSign(QChar &key, EditState &state, const KeyContext &ctx);
void JumpToDecimals(QChar &key, EditState &state, const KeyContext &ctx);
void LimitDecimals(QChar &key, EditState &state, const KeyContext &ctx, bool &refused);

// The whole pipeline in its order. Returns the character the edit then inserts (0: none);
// `state` holds the text and caret the steps left.
QChar processKey(QChar key, EditState &state, const KeyContext &ctx, bool &refused);

// What the edit itself does with a character that got through: Backspace deletes the
// selection or the character before the caret, a printable character replaces the
// selection. Clipboard codes leave the state alone.
void insertKey(QChar key, EditState &state);

// Margins of the text inside the client rectangle when the edit draws its own number:
// i is 0 without border, 1 with a three-dimensional border, 2 with a flat one; the left
// margin adds the edit's own left margin. Pixels.
struct TextMargins {
    int left = 0;
    int top = 0;
};
TextMargins CalcTextMargins(bool bordered, bool ctl3d, int editLeftMargin);

// Horizontal position of a text `textWidth` wide in a rectangle from `left` to `right`
// (right exclusive), pixels.
int textX(TAlignment alignment, int left, int right, int textWidth, int leftMargin);

} // namespace numedit
