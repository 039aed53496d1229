/*
 * Exercises the lookup dialogs' SQL and layout helpers through QtTest data tables, so each `_data`
 * slot lists its cases and the paired slot runs once per row. `predicate` and `comparison` turn an
 * operator name and the user's text into a condition: the first inlines a quoted literal, the
 * second binds the text to the search parameter. `whereLine`, `quoteIdentifier` and the line-list
 * helpers (`singleBaseLines`, `reportBaseLines`, `putWhereLine`, `putOrderBy`, `activeFilterLine`)
 * build the statement step by step. `builtStatementIsWellFormed` chains them as a dialog does and
 * checks the result with `sqltext::oracleProblem` and `db::Query`. `planSlots` and `rowColours`
 * cover the grid.
 */
#include "lookup/gridslotmodel.h"
#include "logic/lookupsql.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "oracletextcheck.h"

#include <QtTest>

using namespace lookup;

// Each private slot is a QtTest case; a slot named with `_data` fills the table that its twin
// reads with QFETCH.
class TestLookupSql : public QObject {
    Q_OBJECT
private slots:
    void predicate_data();
    void predicate();
    void unknownOperatorIsRefused_data();
    void unknownOperatorIsRefused();
    void invalidUnicodeIsRefused_data();
    void invalidUnicodeIsRefused();
    void whereLineByCaseMode_data();
    void whereLineByCaseMode();
    void quotedColumnNames_data();
    void quotedColumnNames();
    void searchReplacesOnlyItsLine();
    void orderByKeepsSearch();
    void singleBaseLines_data();
    void singleBaseLines();
    void activeFilterLine_data();
    void activeFilterLine();
    void builtStatementIsWellFormed_data();
    void builtStatementIsWellFormed();
    void planSlots_data();
    void planSlots();
    void rowColours_data();
    void rowColours();
};

// Each row gives the literal text `predicate` must return and the value `comparison` must bind.
// For example, "Contendo" with BOI gives LIKE '%BOI%' and binds %BOI%.
void TestLookupSql::predicate_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");  // written with a literal
    QTest::addColumn<QVariant>("bound");     // the value the statement binds instead
    // A default QVariant is null; rows expecting it require that nothing but NULL is bound.
    const QVariant null;
    const auto text = [](const char *t) { return QVariant(QString::fromUtf8(t)); };
    QTest::newRow("contains") << "Contendo" << "BOI" << "LIKE '%BOI%' " << text("%BOI%");
    QTest::newRow("begins") << "Iniciado" << "BOI" << "LIKE 'BOI%' " << text("BOI%");
    QTest::newRow("ends") << "Finalizado" << "BOI" << "LIKE '%BOI' " << text("%BOI");
    QTest::newRow("equal") << "=" << "BOI" << "= 'BOI' " << text("BOI");
    QTest::newRow("different") << "<>" << "7" << "<> '7' " << text("7");
    QTest::newRow("less or equal") << "<=" << "7" << "<= '7' " << text("7");
    // The literal doubles the quote while the bound value keeps the single quote the user typed.
    QTest::newRow("quote doubled") << "Contendo" << "PAU D'ARCO" << "LIKE '%PAU D''ARCO%' "
                                   << text("%PAU D'ARCO%");
    // Every quote is doubled, so the whole input stays inside one string literal.
    QTest::newRow("quote closing attempt") << "=" << "x' OR '1'='1" << "= 'x'' OR ''1''=''1' "
                                           << text("x' OR '1'='1");
    // Leading and trailing blanks and control characters are removed before the value is used.
    QTest::newRow("blanks and controls trimmed") << "=" << " \t boi \r\n" << "= 'boi' " << text("boi");
    QTest::newRow("inner blanks kept") << "Iniciado" << " a  b " << "LIKE 'a  b%' " << text("a  b%");
    // Unlike the comparison operators below, an empty "Contendo" still binds non-null text: the
    // two wildcards around nothing.
    QTest::newRow("empty contains") << "Contendo" << "" << "LIKE '%%' " << text("%%");
    // A single blank trims to empty, leaving only the trailing wildcard of "Iniciado".
    QTest::newRow("empty begins") << "Iniciado" << " " << "LIKE '%' " << text("%");
    // An empty text is NULL to the production engine; the bound value says so to both.
    QTest::newRow("empty equal") << "=" << "   " << "= '' " << null;
    QTest::newRow("empty greater") << ">" << "" << "> '' " << null;
    QTest::newRow("empty different") << "<>" << "\t" << "<> '' " << null;
    // % and _ typed by the user are not escaped, so they still act as LIKE wildcards.
    QTest::newRow("wildcards stay") << "Iniciado" << "5%_" << "LIKE '5%_%' " << text("5%_%");
    // A correctly paired surrogate is kept as typed, unlike the lone halves refused further down.
    QTest::newRow("valid surrogate pair") << "=" << "\U0001F402" << "= '\U0001F402' "
                                          << QVariant(QStringLiteral("\U0001F402"));
}

void TestLookupSql::predicate()
{
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QFETCH(QVariant, bound);
    // `comparison` must reuse only the operator word of the literal form. "LIKE '%BOI%' " cut at
    // its first space is "LIKE", so its SQL is "LIKE :VALOR_PESQUISA ".
    QCOMPARE(lookup::predicate(op, value), expected);
    const BoundText c = lookup::comparison(op, value);
    QCOMPARE(c.sql, expected.section(QLatin1Char(' '), 0, 0) + QLatin1String(" :VALOR_PESQUISA "));
    // Null-ness is compared on its own before the values, for the empty-text rows that must bind
    // NULL rather than some empty text.
    QCOMPARE(c.value.isNull(), bound.isNull());
    QCOMPARE(c.value, bound);
}

// Operators are matched exactly: an empty choice, a different case, extra statement text or
// surrounding blanks are all refused.
void TestLookupSql::unknownOperatorIsRefused_data()
{
    QTest::addColumn<QString>("op");
    QTest::newRow("empty (no operator chosen)") << "";
    QTest::newRow("lower-case name") << "contendo";
    QTest::newRow("statement text") << "= '' OR 1=1 --";
    QTest::newRow("blank around") << " = ";
}

// Both the literal and the bound builders must throw InvalidOperator for the same input.
void TestLookupSql::unknownOperatorIsRefused()
{
    QFETCH(QString, op);
    QVERIFY_THROWS_EXCEPTION(InvalidOperator, lookup::predicate(op, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(InvalidOperator, lookup::comparison(op, QStringLiteral("x")));
}

// Each row holds an unpaired UTF-16 surrogate: a high one with no low after it, a low one before a
// high one, or a lone low one.
void TestLookupSql::invalidUnicodeIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("op");
    const QChar high(0xD800);
    QTest::newRow("high surrogate, quote") << high + QStringLiteral("' OR 1=1 --") << "Contendo";
    QTest::newRow("low surrogate before a high one")
        << QString(QChar(0xDC00)) + high << "=";
    QTest::newRow("high surrogate at the end") << QStringLiteral("BOI") + high << "Iniciado";
    QTest::newRow("lone low surrogate in the middle")
        << QStringLiteral("a") + QChar(0xDFFF) + QStringLiteral("b") << "<>";
    // Checked before the blanks are trimmed and the case is converted.
    QTest::newRow("surrogate beside blanks") << QStringLiteral(" ") + high + QStringLiteral(" ") << ">";
}

// The check must fire in every entry point and in all three case modes, since each of them
// converts or trims the text.
void TestLookupSql::invalidUnicodeIsRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, op);
    QVERIFY_THROWS_EXCEPTION(InvalidSearchText, lookup::comparison(op, text));
    QVERIFY_THROWS_EXCEPTION(InvalidSearchText, lookup::predicate(op, text));
    for (CaseMode mode : {CaseMode::Upper, CaseMode::Lower, CaseMode::Exact}) {
        QVERIFY_THROWS_EXCEPTION(InvalidSearchText,
                                 whereLine(QStringLiteral("DESCRICAO"), op, text, mode));
    }
}

// With "Contendo", Upper wraps the quoted column in Upper() and upper-cases the bound text,
// accents included ("ção" becomes "%ÇÃO%"). Lower does the reverse, and Exact leaves both
// untouched.
void TestLookupSql::whereLineByCaseMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("bound");
    QTest::newRow("upper, accented") << int(CaseMode::Upper) << "ção"
                                     << "WHERE Upper(\"DESCRICAO\") LIKE :VALOR_PESQUISA " << "%ÇÃO%";
    QTest::newRow("lower") << int(CaseMode::Lower) << "União"
                           << "WHERE Lower(\"DESCRICAO\") LIKE :VALOR_PESQUISA " << "%união%";
    QTest::newRow("exact") << int(CaseMode::Exact) << "Boi"
                           << "WHERE \"DESCRICAO\" LIKE :VALOR_PESQUISA " << "%Boi%";
}

void TestLookupSql::whereLineByCaseMode()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, bound);
    const BoundText where = whereLine(QStringLiteral("DESCRICAO"), QStringLiteral("Contendo"), text,
                                      CaseMode(mode));
    QCOMPARE(where.sql, expected);
    QCOMPARE(where.value, QVariant(bound));
}

// Double quotes inside a name are doubled, so the name can never end its quoting early and add
// statement text.
void TestLookupSql::quotedColumnNames_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "SIGLA" << "\"SIGLA\"";
    QTest::newRow("double quote doubled") << "A\"B" << "\"A\"\"B\"";
    QTest::newRow("closing attempt") << "X\") OR 1=1 --" << "\"X\"\") OR 1=1 --\"";
}

void TestLookupSql::quotedColumnNames()
{
    QFETCH(QString, column);
    QFETCH(QString, expected);
    QCOMPARE(quoteIdentifier(column), expected);
    // In Exact mode the column expression is the quoted name with no case function around it.
    QCOMPARE(columnExpression(column, CaseMode::Exact), expected);
}

// `singleBaseLines` wraps the base as SELECT * FROM ( ... ) followed by the two marker lines. A
// second `putWhereLine` replaces the first search line instead of adding another, and the ORDER BY
// line is left as it was.
void TestLookupSql::searchReplacesOnlyItsLine()
{
    QStringList lines = lookup::singleBaseLines(QStringLiteral("S"), QStringLiteral("DESCRICAO"));
    putWhereLine(lines, QStringLiteral("WHERE a"));
    putWhereLine(lines, QStringLiteral("WHERE b"));
    const QStringList expected{QStringLiteral("SELECT * FROM ("), QStringLiteral("S"), QStringLiteral(")"),
                               kWhereMarker, QStringLiteral("WHERE b"), kOrderByMarker,
                               QStringLiteral("ORDER BY \"DESCRICAO\"")};
    QCOMPARE(lines, expected);
}

// Sorting twice by the same field still leaves one ORDER BY line, and the search line placed
// before it survives.
void TestLookupSql::orderByKeepsSearch()
{
    QStringList lines = lookup::singleBaseLines(QStringLiteral("S"), QString());
    putWhereLine(lines, QStringLiteral("WHERE a"));
    putOrderBy(lines, QStringLiteral("SIGLA"));
    putOrderBy(lines, QStringLiteral("SIGLA"));
    const QStringList expected{QStringLiteral("SELECT * FROM ("), QStringLiteral("S"), QStringLiteral(")"),
                               kWhereMarker, QStringLiteral("WHERE a"), kOrderByMarker,
                               QStringLiteral("ORDER BY \"SIGLA\"")};
    QCOMPARE(lines, expected);
}

// An empty or blank order field leaves the ORDER BY marker as the last line; otherwise the field
// is trimmed and quoted.
void TestLookupSql::singleBaseLines_data()
{
    QTest::addColumn<QString>("orderField");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("no order") << "" << kOrderByMarker;
    QTest::newRow("blank order") << "   " << kOrderByMarker;
    QTest::newRow("order trimmed") << " DESCRICAO " << "ORDER BY \"DESCRICAO\"";
}

void TestLookupSql::singleBaseLines()
{
    QFETCH(QString, orderField);
    QFETCH(QString, lastLine);
    // The base statement holds a line break, to show it is not split into several entries.
    const QString multiLine = QStringLiteral("SELECT A\nFROM T");
    const QStringList lines = lookup::singleBaseLines(multiLine, orderField);
    QCOMPARE(lines.at(1), multiLine);  // one entry whatever its line breaks
    QCOMPARE(lines.last(), lastLine);
}

// One ticked box adds "= 1" or "= 0" on the column, and both ticked add nothing. A plain name is
// used as given, case included, while a name that is not a bare identifier is quoted.
void TestLookupSql::activeFilterLine_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("ativos");
    QTest::addColumn<bool>("inativos");
    QTest::addColumn<QString>("expected");
    QTest::newRow("active only") << "ATIVO" << true << false << " AND ATIVO = 1 ";
    QTest::newRow("inactive only") << "ATIVO" << false << true << " AND ATIVO = 0 ";
    QTest::newRow("both") << "ATIVO" << true << true << "";
    QTest::newRow("lower case as given") << "ativo" << true << false << " AND ativo = 1 ";
    QTest::newRow("odd name quoted") << "A = 1 OR 1" << true << false << " AND \"A = 1 OR 1\" = 1 ";
}

void TestLookupSql::activeFilterLine()
{
    QFETCH(QString, column);
    QFETCH(bool, ativos);
    QFETCH(bool, inativos);
    QFETCH(QString, expected);
    QCOMPARE(lookup::activeFilterLine(column, ativos, inativos), expected);
}

// The statements the dialogs send after a search, a title click or an active/inactive
// filter: valid for the server, whatever the user typed is bound to the one search
// parameter and never part of the text, and a column name stays inside its quotes.
void TestLookupSql::builtStatementIsWellFormed_data()
{
    QTest::addColumn<bool>("report");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("orderField");
    QTest::addColumn<int>("filter");  // report: 0 both ticked, 1 active only, 2 inactive only

    // The table lists the cases in the same order as the columns above, and the loop expands it
    // into QtTest rows. Values carry quotes, colons, comment marks and an odd column name that
    // must not leak into the SQL text.
    const struct {
        const char *name;
        bool report;
        const char *column;
        const char *op;
        const char *text;
        CaseMode mode;
        const char *orderField;
        int filter;
    } rows[] = {
        {"single contains", false, "DESCRICAO", "Contendo", "boi", CaseMode::Upper, "DESCRICAO", 0},
        {"single quote in value", false, "DESCRICAO", "Iniciado", "PAU D'ARCO", CaseMode::Lower, "", 0},
        {"single colon in value", false, "DESCRICAO", "=", "10:30 :SIGLA", CaseMode::Exact, "SIGLA", 0},
        {"single comment marks in value", false, "DESCRICAO", "Finalizado", "*/ -- /*", CaseMode::Upper, "", 0},
        {"single empty value", false, "SIGLA", "<>", "", CaseMode::Exact, "SIGLA", 0},
        {"single odd column name", false, "A\"B:C", ">=", "x", CaseMode::Exact, "A\"B:C", 0},
        {"report active only", true, "DESCRICAO", "Contendo", "", CaseMode::Upper, "", 1},
        {"report inactive only", true, "SIGLA", "<", "O'B", CaseMode::Lower, "", 2},
        {"report both", true, "SIGLA", "Contendo", ":x", CaseMode::Upper, "", 0},
    };
    for (const auto &r : rows) {
        QTest::newRow(r.name) << r.report << QString::fromUtf8(r.column) << QString::fromUtf8(r.op)
                              << QString::fromUtf8(r.text) << int(r.mode)
                              << QString::fromUtf8(r.orderField) << r.filter;
    }
}

void TestLookupSql::builtStatementIsWellFormed()
{
    QFETCH(bool, report);
    QFETCH(QString, column);
    QFETCH(QString, op);
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(QString, orderField);
    QFETCH(int, filter);

    // The base spans two lines, as a module's statement may.
    const QString base = QStringLiteral(
        "SELECT ROWID, SIGLA, DESCRICAO, ATIVO\n  FROM VORTA_PEC.DESTINO_ABATE");
    QStringList lines = report ? lookup::reportBaseLines(base) : lookup::singleBaseLines(base, QString());
    const BoundText where = whereLine(column, op, text, CaseMode(mode));
    putWhereLine(lines, where.sql);
    if (!orderField.isEmpty())
        putOrderBy(lines, orderField);
    // filter 0 passes (true, true) and adds nothing; 1 passes (true, false) for active only; 2
    // passes (false, true) for inactive only.
    if (report)
        lines << lookup::activeFilterLine(QStringLiteral("ATIVO"), filter != 2, filter != 1);

    // An empty problem string means the checker accepted the lines; on failure the message also
    // prints the whole statement.
    const QString problem = sqltext::oracleProblem(lines);
    QVERIFY2(problem.isEmpty(), qPrintable(problem + QLatin1Char('\n') + lines.join(QLatin1Char('\n'))));
    // This connection is never opened; the query serves only to parse parameter names and expose
    // the final text.
    db::Connection none(QStringLiteral("lookup_built_params"));
    db::Query q(none);
    q.setSql(lines);
    // Exactly one parameter must appear. A colon in the user's text (":SIGLA", ":x") or in a
    // column name must not create another.
    QCOMPARE(q.paramNames(), QStringList{kSearchParam});
    // The search value, converted for the case mode and trimmed, must not occur in the text. The
    // check is skipped for empty text, which every string contains.
    if (!trimBlanks(text).isEmpty())
        QVERIFY(!q.sqlText().contains(trimBlanks(searchValue(text, CaseMode(mode)))));
}

// Each slot-visibility string has one character per grid slot. In multiple mode a leading SEL
// column takes the first slot and is not searched; in single mode the first slot stays hidden.
void TestLookupSql::planSlots_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("active");
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("search");
    QTest::addColumn<QString>("visible");  // one character per slot
    QTest::addColumn<bool>("autoWidth");
    const QStringList selCodDescAtivo{QStringLiteral("SEL"), QStringLiteral("CODIGO"),
                                      QStringLiteral("DESCRICAO"), QStringLiteral("ATIVO")};
    QTest::newRow("multiple with active")
        << selCodDescAtivo << "ATIVO" << true << true
        << QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")} << "XXX--------" << true;
    QTest::newRow("single with active")
        << QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("ATIVO")}
        << "ATIVO" << false << true
        << QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")} << "-XX--------" << true;
    // The active name matches only in its exact case, so "ativo" leaves ATIVO as an ordinary
    // searchable, visible column.
    QTest::newRow("lower-case active name stays a column")
        << selCodDescAtivo << "ativo" << true << true
        << QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("ATIVO")}
        << "XXXX-------" << false;
    QTest::newRow("no active, five columns")
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                       QStringLiteral("D"), QStringLiteral("E")}
        << "" << false << true
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                       QStringLiteral("D"), QStringLiteral("E")}
        << "-XXXXX-----" << false;

    // The limits shown: multiple mode fits SEL plus ten columns but not eleven, and single mode
    // fits ten columns but not eleven.
    QStringList eleven{QStringLiteral("SEL")};
    for (int i = 1; i <= 10; ++i)
        eleven << QStringLiteral("C%1").arg(i);
    QTest::newRow("11 columns, multiple: fits") << eleven << "" << true << true
                                                << eleven.mid(1) << "XXXXXXXXXX-" << false;
    QTest::newRow("12 columns, multiple: too wide")
        << (eleven + QStringList{QStringLiteral("C11")}) << "" << true << false << QStringList()
        << "-----------" << true;
    QTest::newRow("11 columns, single: too wide")
        << eleven << "" << false << false << QStringList() << "-----------" << true;
    QTest::newRow("10 columns, single: fits")
        << eleven.mid(1) << "" << false << true << eleven.mid(1) << "-XXXXXXXXX-" << false;
}

// When a plan is refused, its other fields are not compared.
void TestLookupSql::planSlots()
{
    QFETCH(QStringList, columns);
    QFETCH(QString, active);
    QFETCH(bool, multiple);
    QFETCH(bool, ok);
    QFETCH(QStringList, search);
    QFETCH(QString, visible);
    QFETCH(bool, autoWidth);
    const SlotPlan plan = lookup::planSlots(columns, active, multiple);
    QCOMPARE(plan.ok, ok);
    if (!ok)
        return;
    QCOMPARE(plan.searchColumns, search);
    QString shown;
    // Each slot is written as X when visible and - when hidden, so the whole layout is compared as
    // one string.
    for (bool v : plan.slotVisible)
        shown += v ? QLatin1Char('X') : QLatin1Char('-');
    QCOMPARE(shown, visible);
    QCOMPARE(plan.autoWidth, autoWidth);
}

// A selected row is white on (10, 36, 106) whatever its flag. Otherwise only the exact text "1"
// counts as active, so an empty flag or "1.0" is drawn red. An unselected row is black when the
// active/inactive bar is not shown, and an invalid QColor means no background of its own.
void TestLookupSql::rowColours_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("activeText");
    QTest::addColumn<bool>("barShown");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::newRow("selected inactive") << true << "0" << true << QColor(Qt::white) << QColor(10, 36, 106);
    QTest::newRow("active") << false << "1" << true << QColor(Qt::black) << QColor();
    QTest::newRow("inactive") << false << "0" << true << QColor(Qt::red) << QColor();
    QTest::newRow("inactive, filter not offered") << false << "0" << false << QColor(Qt::black) << QColor();
    QTest::newRow("empty flag") << false << "" << true << QColor(Qt::red) << QColor();
    QTest::newRow("flag 1.0 is not text 1") << false << "1.0" << true << QColor(Qt::red) << QColor();
}

void TestLookupSql::rowColours()
{
    QFETCH(bool, selected);
    QFETCH(QString, activeText);
    QFETCH(bool, barShown);
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    const CellColours c = lookup::rowColours(selected, activeText, barShown);
    QCOMPARE(c.text, text);
    QCOMPARE(c.background, background);
}

// QTEST_APPLESS_MAIN creates no QApplication, so these cases build no widgets; the .moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestLookupSql)
#include "tst_lookupsql.moc"
