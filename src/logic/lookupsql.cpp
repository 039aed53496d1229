/*
 * Builds the text of a lookup search statement from the dialog's choices. operand turns an
 * operator word and a typed value into the SQL operator and the text to compare, and refuses
 * operators outside operatorItems. comparison binds that text as a parameter, while predicate
 * writes it as a quoted literal. whereLine adds the column expression. The line helpers wrap the
 * caller's statement between marker comments that putWhereLine and putOrderBy find again to
 * replace their lines. planSlots, separate from the rest, lays result columns onto the fixed grid
 * slots.
 */
#include "logic/lookupsql.h"

#include <QRegularExpression>

namespace lookup {

namespace {

const QString kContendo = QStringLiteral("Contendo");
const QString kIniciado = QStringLiteral("Iniciado");
const QString kFinalizado = QStringLiteral("Finalizado");

// Code points up to U+0020 count as blanks, so tabs and line breaks are trimmed as well.
bool isBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

} // namespace

InvalidOperator::InvalidOperator(const QString &op)
    : std::invalid_argument(QStringLiteral("Operador de pesquisa inválido: \"%1\"").arg(op).toStdString())
{
}

InvalidSearchText::InvalidSearchText()
    : std::invalid_argument(
          "O texto da pesquisa contém um caractere inválido (Unicode incompleto) e não foi pesquisado.")
{
}

QStringList operatorItems()
{
    return {kIniciado, kFinalizado, kContendo,
            QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
            QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString quoteLiteral(const QString &value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString quoteIdentifier(const QString &name)
{
    QString doubled = name;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

void checkSearchText(const QString &text)
{
    if (!QStringView(text).isValidUtf16())
        throw InvalidSearchText();
}

namespace {

// The operator word of the statement and the text the comparison reads.
struct Operand {
    QString op;
    QString text;
};

Operand operand(const QString &op, const QString &value)
{
    // Checked here as well as in whereLine, so comparison and predicate refuse such a text when
    // called directly.
    checkSearchText(value);
    const QString v = trimBlanks(value);
    const QString percent = QStringLiteral("%");
    const QString like = QStringLiteral("LIKE");
    // The word operators become LIKE, with a percent sign where the match may run on: "Iniciado"
    // with "ab" compares against "ab%".
    if (op == kContendo)
        return {like, percent + v + percent};
    if (op == kIniciado)
        return {like, v + percent};
    if (op == kFinalizado)
        return {like, percent + v};
    // Only the comparison operators of the list may reach the statement.
    if (!operatorItems().contains(op))
        throw InvalidOperator(op);
    return {op, v};
}

} // namespace

BoundText comparison(const QString &op, const QString &value)
{
    const Operand o = operand(op, value);
    const bool likeOp = o.op == QLatin1String("LIKE");
    // An empty value under a plain comparison binds null (see BoundText); a LIKE text always holds
    // at least one percent sign.
    return {o.op + QLatin1String(" :") + kSearchParam + QLatin1Char(' '),
            (o.text.isEmpty() && !likeOp) ? QVariant() : QVariant(o.text)};
}

QString predicate(const QString &op, const QString &value)
{
    const Operand o = operand(op, value);
    return o.op + QLatin1Char(' ') + quoteLiteral(o.text) + QLatin1Char(' ');
}

QString columnExpression(const QString &column, CaseMode mode)
{
    const QString quoted = quoteIdentifier(column);
    switch (mode) {
    case CaseMode::Upper:
        return QLatin1String("Upper(") + quoted + QLatin1Char(')');
    case CaseMode::Lower:
        return QLatin1String("Lower(") + quoted + QLatin1Char(')');
    case CaseMode::Exact:
        break;
    }
    return quoted;
}

QString searchValue(const QString &text, CaseMode mode)
{
    switch (mode) {
    case CaseMode::Upper:
        return text.toUpper();
    case CaseMode::Lower:
        return text.toLower();
    case CaseMode::Exact:
        break;
    }
    return text;
}

BoundText whereLine(const QString &column, const QString &op, const QString &text, CaseMode mode)
{
    checkSearchText(text);
    // The value is converted before comparison trims and wraps it, so it matches the Upper or
    // Lower applied to the column.
    BoundText c = comparison(op, searchValue(text, mode));
    c.sql = QLatin1String("WHERE ") + columnExpression(column, mode) + QLatin1Char(' ') + c.sql;
    return c;
}

int lastLineContaining(const QStringList &lines, const QString &marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).contains(marker))
            return int(i);
    }
    return 0;
}

QStringList singleBaseLines(const QString &sql, const QString &orderField)
{
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"),
                      kWhereMarker, kOrderByMarker};
    const QString field = trimBlanks(orderField);
    if (!field.isEmpty())
        lines << QLatin1String("ORDER BY ") + quoteIdentifier(field);
    return lines;
}

QStringList reportBaseLines(const QString &sql)
{
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "),
            kWhereMarker, kOrderByMarker};
}

void putWhereLine(QStringList &lines, const QString &where)
{
    const int w = lastLineContaining(lines, kWhereMarker);
    const int o = lastLineContaining(lines, kOrderByMarker);
    // Removes the lines from the WHERE marker up to the ORDER BY marker (the marker and any
    // earlier WHERE line), then puts back the marker and the new line at w. Example: [SELECT, sql,
    // ), W, O] has w=3 and o=4, so one line goes and the result is [SELECT, sql, ), W, where, O].
    if (o > w)
        lines.remove(w, o - w);
    lines.insert(w, kWhereMarker);
    lines.insert(w + 1, where);
}

void putOrderBy(QStringList &lines, const QString &field)
{
    const int o = lastLineContaining(lines, kOrderByMarker);
    // Everything from the marker on, including an earlier ORDER BY line, is dropped before the new
    // one is appended.
    lines.erase(lines.begin() + o, lines.end());
    lines << kOrderByMarker << QLatin1String("ORDER BY ") + quoteIdentifier(field);
}

QString activeFilterLine(const QString &column, bool ativos, bool inativos)
{
    if (ativos && inativos)
        return QString();
    // A letter followed by letters, digits, _, $ or # stays unquoted; a name such as "Ativo Flag"
    // is quoted.
    static const QRegularExpression ordinary(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    const QString ref = ordinary.match(column).hasMatch() ? column : quoteIdentifier(column);
    return QLatin1String(" AND ") + ref + (ativos ? QLatin1String(" = 1 ") : QLatin1String(" = 0 "));
}

SlotPlan planSlots(const QStringList &columns, const QString &activeColumn, bool multiple)
{
    SlotPlan plan;
    if (!activeColumn.isEmpty())
        plan.slotField[kActiveSlot] = activeColumn;

    int activeEntry = -1;
    int selectionEntry = -1;
    for (int i = 0; i < columns.size(); ++i) {
        const QString upper = columns.at(i).toUpper();
        // The upper-cased name is compared with activeColumn as given, so the active column is
        // found only when activeColumn is written in upper case.
        if (upper == activeColumn)
            activeEntry = i;
        if (multiple && upper == QLatin1String("SEL"))
            selectionEntry = i;
        // In single mode slot 0, the selection slot, is left unbound and the columns start at slot
        // 1.
        const int slot = multiple ? i : i + 1;
        // Returns with ok still false: 12 columns in multiple mode reach slot 11, and so do 11 in
        // single mode.
        if (slot >= kSlotCount)
            return plan;  // wider than the grid
        plan.slotField[slot] = columns.at(i);
    }

    QStringList entries = columns;
    if (activeEntry >= 0)
        entries.removeAt(activeEntry);
    plan.shownColumns = int(entries.size());

    plan.slotVisible[kSelectionSlot] = multiple;
    // Example: multiple mode with SEL, A, B shows 3 columns and makes slots 1 and 2 visible;
    // single mode with A, B also makes slots 1 and 2 visible.
    const int firstHidden = multiple ? plan.shownColumns : plan.shownColumns + 1;
    for (int slot = 1; slot < kActiveSlot; ++slot)
        plan.slotVisible[slot] = slot < firstHidden;
    plan.slotVisible[kActiveSlot] = false;
    plan.autoWidth = plan.shownColumns <= 3;

    if (selectionEntry >= 0 && selectionEntry != activeEntry) {
        // entries has already lost the active column, so when that column came before SEL, SEL's
        // index moved down by one.
        const int shift = (activeEntry >= 0 && activeEntry < selectionEntry) ? 1 : 0;
        entries.removeAt(selectionEntry - shift);
    }
    plan.searchColumns = entries;
    plan.ok = true;
    return plan;
}

} // namespace lookup
