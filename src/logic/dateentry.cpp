/*
 * Edits a fixed "dd/mm/yyyy" text as keys arrive and reads dates from it. Each edit works on an
 * Entry (text, caret, selection). type sends a key to typeDigit or typeSeparator, typeInRun wraps
 * type so that a run that overran is typed again, and erase blanks positions. blank never touches
 * positions 2 and 5, so the slashes stay. dateOf and dateOfTyped both use partsOf to split the
 * text into numbers, then let QDate decide whether that day exists.
 */
#include "logic/dateentry.h"

namespace dateentry {
namespace {

struct Part {
    int start;
    int length;
};

constexpr Part kDay{0, 2};
constexpr Part kMonth{3, 2};
constexpr Part kYear{6, 4};

bool isSeparatorPosition(int pos) { return pos == 2 || pos == 5; }

// A separator position falls to the part before it: 2 gives the day and 5 gives the month.
Part partAt(int pos)
{
    if (pos < kMonth.start)
        return kDay;
    if (pos < kYear.start)
        return kMonth;
    return kYear;
}

void blank(QString &text, int from, int length)
{
    // Stops at kLength, so a selection reaching past the end is clipped, and skips both
    // separators.
    for (int i = from; i < from + length && i < kLength; ++i) {
        if (!isSeparatorPosition(i))
            text[i] = QChar(kBlank);
    }
}

void blankSelection(Entry &entry)
{
    blank(entry.text, entry.selectionStart, entry.selectionLength);
    entry.cursor = entry.selectionStart;
    entry.selectionLength = 0;
}

void stepOverSeparator(Entry &entry)
{
    if (isSeparatorPosition(entry.cursor))
        ++entry.cursor;
}

bool typeDigit(Entry &entry, QChar digit)
{
    // Works on a copy so that a refused digit (caret at the end) leaves the entry, selection
    // included, unchanged.
    Entry typed = entry;
    if (typed.selectionLength > 0)
        blankSelection(typed);
    stepOverSeparator(typed);
    const int pos = typed.cursor;
    if (pos >= kLength)
        return false;
    const Part part = partAt(pos);
    // A digit at a part's first position clears the whole part: typing 2 over a day of 15 gives
    // "2_".
    if (pos == part.start)
        blank(typed.text, part.start, part.length);
    typed.text[pos] = digit;
    typed.cursor = pos + 1;
    stepOverSeparator(typed);
    entry = typed;
    return true;
}

// A separator ends the part being typed: one digit is padded with a zero, and the caret
// goes to the next part. Right after a separator (also one stepped over) it does nothing.
void typeSeparator(Entry &entry)
{
    if (entry.selectionLength > 0)
        blankSelection(entry);
    const int pos = entry.cursor;
    // At position 0, at the end, or just after a separator there is no part being typed to end.
    if (pos == 0 || pos >= kLength || isSeparatorPosition(pos - 1))
        return;
    const Part part = partAt(pos);
    if (part.start == kYear.start)
        return;
    // Pads a lone digit: day "1_" with the caret at 1 becomes "01", then the caret moves to 3, the
    // month's start.
    if (pos == part.start + 1 && entry.text[pos] == QChar(kBlank)) {
        entry.text[part.start + 1] = entry.text[part.start];
        entry.text[part.start] = u'0';
    }
    entry.cursor = part.start + part.length + 1;
}

// The number a part holds: digits followed by blanks only, at least minDigits of them.
std::optional<int> partValue(const QString &text, Part part, int minDigits)
{
    const QString s = text.mid(part.start, part.length);
    int digits = 0;
    // Counts only ASCII digits; any other character that is not a blank then makes the part
    // unreadable.
    while (digits < s.size() && s[digits].isDigit() && s[digits].unicode() < 128)
        ++digits;
    for (int i = digits; i < s.size(); ++i) {
        if (s[i] != QChar(kBlank))
            return std::nullopt;
    }
    if (digits < minDigits)
        return std::nullopt;
    return s.left(digits).toInt();
}

} // namespace

QString textOf(const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("__/__/____");
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

bool isSeparatorKey(QChar key)
{
    return key == u'/' || key == u'.' || key == u'-';
}

bool type(Entry &entry, QChar key)
{
    if (key.unicode() >= u'0' && key.unicode() <= u'9')
        return typeDigit(entry, key);
    if (isSeparatorKey(key)) {
        typeSeparator(entry);
        return true;
    }
    return false;
}

bool typeInRun(Entry &entry, QString &run, int runStart, QChar key)
{
    // The key lands at the selection start if there is a selection, else at the caret; a digit
    // also steps over a separator.
    int pos = entry.selectionLength > 0 ? entry.selectionStart : entry.cursor;
    const bool separator = isSeparatorKey(key);
    if (!separator && isSeparatorPosition(pos))
        ++pos;
    const bool overruns = separator ? pos > kYear.start : pos >= kLength;
    // Only a run begun after position 0 is typed again, and never one that starts with a
    // separator. Example: from the caret at 3, "261120" fills the month and year, the next "2"
    // overruns, and "2611202" is typed into a cleared field, so a final "6" gives 26/11/2026.
    if (overruns && runStart > 0 && !(separator && run.isEmpty())) {
        Entry cleared;
        cleared.text = textOf(QDate());
        for (const QChar c : run + key)
            type(cleared, c);
        entry = cleared;
        run += key;
        return true;
    }
    if (!type(entry, key))
        return false;
    run += key;
    return true;
}

void erase(Entry &entry, bool forward)
{
    if (entry.selectionLength > 0) {
        blankSelection(entry);
        return;
    }
    if (forward) {
        stepOverSeparator(entry);
        if (entry.cursor < kLength)
            blank(entry.text, entry.cursor, 1);
        return;
    }
    if (entry.cursor == 0)
        return;
    --entry.cursor;
    if (isSeparatorPosition(entry.cursor))
        --entry.cursor;
    blank(entry.text, entry.cursor, 1);
}

namespace {

struct DayMonthYear {
    int day;
    int month;
    int year;
};

// The three numbers of a complete text, whether or not they make a day.
std::optional<DayMonthYear> partsOf(const QString &text)
{
    if (text.size() != kLength || text[2] != u'/' || text[5] != u'/')
        return std::nullopt;
    const std::optional<int> day = partValue(text, kDay, 1);
    const std::optional<int> month = partValue(text, kMonth, 1);
    std::optional<int> year = partValue(text, kYear, 2);
    if (!day || !month || !year)
        return std::nullopt;
    // The number of digits before the first blank of the year; -1 (no blank) means all four.
    const int yearDigits = int(text.mid(kYear.start, kYear.length).indexOf(QChar(kBlank)));
    if (yearDigits == 3)
        return std::nullopt;
    // Two digits mean 20yy, so "26" is 2026; a one-digit year was already refused by partValue's
    // minimum of two.
    if (yearDigits == 2)
        *year += 2000;
    return DayMonthYear{*day, *month, *year};
}

} // namespace

std::optional<QDate> dateOf(const QString &text)
{
    const std::optional<DayMonthYear> parts = partsOf(text);
    if (!parts)
        return std::nullopt;
    const QDate date(parts->year, parts->month, parts->day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> dateOfTyped(const QString &text, bool *impossible)
{
    if (impossible)
        *impossible = false;
    Entry entry;
    entry.text = textOf(QDate());
    for (const QChar key : text) {
        if (!type(entry, key))
            return std::nullopt;
    }
    const std::optional<DayMonthYear> parts = partsOf(entry.text);
    if (!parts)
        return std::nullopt;
    const QDate date(parts->year, parts->month, parts->day);
    // Every part was read, so only the calendar refuses the date: this is the impossible case.
    if (!date.isValid()) {
        if (impossible)
            *impossible = true;
        return std::nullopt;
    }
    return date;
}

} // namespace dateentry
