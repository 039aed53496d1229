#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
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

// Raised for a search text that is not valid Unicode (a lone UTF-16 surrogate): such a
// text has no faithful form in the database's character set, so it never reaches it.
class InvalidSearchText : public std::invalid_argument {
public:
    InvalidSearchText();
};

// The three case modes of the search: which function wraps the column and how the typed
// text is converted before it is compared.
enum class CaseMode { Upper, Lower, Exact };

// The parameter the search comparison binds the typed value to (without the colon).
inline const QString kSearchParam = QStringLiteral("VALOR_PESQUISA");

// A piece of statement text with the value of its one parameter kSearchParam. The value
// is the text the comparison reads; it is null where an empty text is compared with =, <,
// <=, >, >= or <>: the production engine reads an empty string as NULL, so such a
// comparison finds no row, and binding NULL makes the embedded engine agree.
struct BoundText {
    QString sql;
    QVariant value;
};

// Items of the operator list, in the order of their numbers (1 = "Iniciado").
QStringList operatorItems();

// Removes leading and trailing blanks and control characters (code points up to U+0020).
QString trimBlanks(const QString &text);

// A string literal in single quotation marks, each quotation mark inside doubled.
QString quoteLiteral(const QString &value);

// Throws InvalidSearchText when text holds a lone surrogate.
void checkSearchText(const QString &text);

// A column name in double quotation marks, each double quotation mark inside doubled.
QString quoteIdentifier(const QString &name);

// The comparison part of a WHERE line for the statement: "LIKE :VALOR_PESQUISA " with the
// value "%v%" for "Contendo", "= :VALOR_PESQUISA " with "v" for "=", ... (v: value without
// leading and trailing blanks and control characters; a percent sign or an underscore in
// it stays a wildcard of LIKE).
// Throws InvalidOperator for an operator that is not in operatorItems() and
// InvalidSearchText for a value that is not valid Unicode.
BoundText comparison(const QString &op, const QString &value);

// The same comparison written with a literal, for reading: "LIKE '%v%' ", "= 'v' ", ...
// Same refusals as comparison().
QString predicate(const QString &op, const QString &value);

// Upper("COL"), Lower("COL") or "COL".
QString columnExpression(const QString &column, CaseMode mode);

// The search text converted for the case mode (all letters, accented ones included).
QString searchValue(const QString &text, CaseMode mode);

// "WHERE <column expression> <comparison>" with the comparison's value. The search text is
// checked before the case conversion.
BoundText whereLine(const QString &column, const QString &op, const QString &text, CaseMode mode);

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
