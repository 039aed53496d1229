#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Typing into a date field that shows "dd/mm/yyyy". The text always holds its two
// separators; a position without a digit holds a blank ('_'). Digits overwrite from the
// caret and step over the separators; a digit typed at the start of a part clears that part
// first, so a date typed over an old one never keeps the old one's digits. A separator
// typed after a single digit pads that part with a zero ("1/3/2026" is 01/03/2026). These
// rules are kept apart from the widget so that the field and its tests share them.
namespace dateentry {

inline constexpr int kLength = 10;     // "dd/mm/yyyy"
inline constexpr char16_t kBlank = u'_';

struct Entry {
    QString text;              // kLength characters
    int cursor = 0;            // 0 .. kLength
    int selectionStart = 0;
    int selectionLength = 0;   // 0: no selection
};

// The text of a date, or all blanks for an invalid one.
QString textOf(const QDate &date);

// Whether key is typed as a separator ('/', '.' or '-').
bool isSeparatorKey(QChar key);

// Types one character. Returns false when the key is refused (a character that is neither
// a digit nor a separator, or a digit past the end); the entry is then unchanged.
bool type(Entry &entry, QChar key);

// Types key as one of a run of keys typed since the caret was last placed; run holds the
// earlier keys of the run and gains this one, runStart is where the run began. A run begun
// inside the date that runs over its end (a digit past the end, a separator in the year) is
// a whole date typed from the wrong place: it is typed again into the cleared field.
bool typeInRun(Entry &entry, QString &run, int runStart, QChar key);
// Backspace and Delete: blank the selection, or the digit before / after the caret.
void erase(Entry &entry, bool forward);

// The date the text stands for, or nothing when it is incomplete or impossible. A part may
// end in blanks ("1_" is 1); the year takes two digits (20yy) or four.
std::optional<QDate> dateOf(const QString &text);

// A whole text typed key by key into the cleared field, read as the field reads it:
// "26112026", "1/3/26", "1.3.26" and "01/03/2026" are all 01/03/2026 or 26/11/2026. Nothing
// when a key is refused or the date is incomplete or impossible; impossible (when given) is
// set when every part is there but no such day exists ("31/02/2026").
std::optional<QDate> dateOfTyped(const QString &text, bool *impossible = nullptr);

} // namespace dateentry
