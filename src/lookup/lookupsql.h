#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <stdexcept>

// Statement building shared by the two lookup dialogs. Plain functions without widgets so
// that the text that reaches the database can be checked directly.
namespace lookup {

// SQL comments that mark where the dialogs put their WHERE and ORDER BY lines.
inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// Raised for a comparison operator outside the fixed operator list.
class InvalidOperator : public std::invalid_argument {
public:
    explicit InvalidOperator(const QString &op);
};

// The three case modes of the search: which function wraps the column and how the typed
// text is converted before it becomes a literal.
enum class CaseMode { Upper, Lower, Exact };

// Items of the operator list, in the order of their numbers (1 = "Iniciado").
QStringList operatorItems();

// Removes leading and trailing blanks and control characters (code points up to U+0020).
QString trimBlanks(const QString &text);

// A string literal in single quotation marks, each quotation mark inside doubled.
QString quoteLiteral(const QString &value);

// A column name in double quotation marks, each double quotation mark inside doubled.
QString quoteIdentifier(const QString &name);

// The comparison part of a WHERE line: "LIKE '%v%' " for "Contendo", "= 'v' " for "=", ...
// Throws InvalidOperator for an operator that is not in operatorItems().
QString predicate(const QString &op, const QString &value);

// Upper("COL"), Lower("COL") or "COL".
QString columnExpression(const QString &column, CaseMode mode);

// The search text converted for the case mode (all letters, accented ones included).
QString searchValue(const QString &text, CaseMode mode);

// "WHERE <column expression> <predicate>".
QString whereLine(const QString &column, const QString &op, const QString &text, CaseMode mode);

// Index of the last line containing marker; 0 when no line does.
int lastLineContaining(const QStringList &lines, const QString &marker);

// The lines of a wrapped statement; entry 2 is the caller's statement as one entry.
QStringList singleBaseLines(const QString &sql, const QString &orderField);
QStringList reportBaseLines(const QString &sql);

// Drops the WHERE marker and an earlier WHERE line and puts the marker and the new line in
// their place, before the ORDER BY marker.
void putWhereLine(QStringList &lines, const QString &where);

// Replaces everything from the ORDER BY marker to the end by the marker and
// "ORDER BY "<field>"".
void putOrderBy(QStringList &lines, const QString &field);

// The extra line of the active/inactive filter: " AND <col> = 1 ", " AND <col> = 0 " or ""
// (both ticked). An ordinary identifier is written as given so that the database folds its
// case as usual; any other name is quoted.
QString activeFilterLine(const QString &column, bool ativos, bool inativos);

// Grid slots of the multiple-selection dialog and how one call lays them out.
inline constexpr int kSlotCount = 11;
inline constexpr int kSelectionSlot = 0;
inline constexpr int kActiveSlot = 10;

struct SlotPlan {
    QVector<QString> slotField = QVector<QString>(kSlotCount); // bound column per slot; empty: none
    QVector<bool> slotVisible = QVector<bool>(kSlotCount);
    QStringList searchColumns;  // the column list offered for searching
    int shownColumns = 0;       // columns left once the active column is taken out
    bool autoWidth = true;      // columns share the grid's width
    bool ok = false;            // false: the result is wider than the slots
};

// columns: result column names in order; activeColumn: the active/inactive flag column
// (empty: none); multiple: the first column is the selection column SEL.
SlotPlan planSlots(const QStringList &columns, const QString &activeColumn, bool multiple);

} // namespace lookup
