// Every Oracle statement text the module can send, parsed by a real Oracle SQL grammar: ANTLR's
// PL/SQL grammar (npm package antlr4ts-sql, versions pinned in oraclegrammar/package-lock.json,
// installed into the build folder by the test set-up), run once by node for all texts.
// The texts come from the statement tables themselves, so a statement added to a table is
// parsed too. Broken copies of real texts show that the check refuses what Oracle would.

#include "logic/lookupsql.h"
#include "reports/r101/r101check.h"
#include "reports/r101/r101statements.h"
#include "reports/r101/r101trendstatements.h"
#include "session/sessionstatements.h"

#include "facility.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <tuple>

namespace {

// The name carries a group prefix and serves both as the key in the parser's answer and as the
// test row name. A duplicate across groups would collapse in m_problems and fail the count check
// in initTestCase.
struct Text {
    QString name;
    QString sql;
};

// A role password that needs its quotation marks (blank, lower case, '#').
const QString kRolePassword = QStringLiteral("r0le pass#1");

QList<Text> r101Texts()
{
    QList<Text> out;
    for (const db::Statement &s : r101::statements())
        out.append({QStringLiteral("r101 ") + s.name, s.oracle.join(QLatin1Char('\n'))});
    for (const db::Statement &s : r101::trendStatements())
        out.append({QStringLiteral("r101 ") + s.name, s.oracle.join(QLatin1Char('\n'))});
    return out;
}

// The health check's own statements: server version, server functions, a read per table.
QList<Text> checkTexts()
{
    QList<Text> out;
    // Joined the same way, with the check prefix.
    for (const db::Statement &s : r101::checkStatements())
        out.append({QStringLiteral("check ") + s.name, s.oracle.join(QLatin1Char('\n'))});
    return out;
}

// As sent: SET ROLE with the quoted password spliced in.
QList<Text> sessionTexts()
{
    QList<Text> out;
    for (const db::Statement &s : session::sessionStatements()) {
        QStringList lines = s.oracle;
        // Only a statement with a spliced parameter gets the quoted password appended to its last
        // line.
        if (!s.splicedParam.isEmpty())
            lines.last() += session::quotedRolePassword(kRolePassword);
        out.append({QStringLiteral("session ") + s.name, lines.join(QLatin1Char('\n'))});
    }
    return out;
}

// What the lookup dialogs wrap around a caller's statement: as opened, after a search with
// each operator of the list (the case modes taking turns), after a title click (single
// selection) and with the active/inactive filter (report).
QList<Text> lookupTexts()
{
    using lookup::CaseMode;
    const QString base = QStringLiteral(
        "SELECT ROWID, SIGLA, DESCRICAO, ATIVO\n  FROM VORTA_PEC.DESTINO_ABATE\n WHERE SIGLA <> 'X'");
    // Operator i uses mode i % 3, so the three case modes take turns along the operator list.
    const QList<QPair<QString, CaseMode>> modes = {{QStringLiteral("upper"), CaseMode::Upper},
                                                   {QStringLiteral("lower"), CaseMode::Lower},
                                                   {QStringLiteral("exact"), CaseMode::Exact}};
    // lines is taken by value, so single and report stay as opened for the next search. The
    // searched value holds a single quote, so quoting of literals is exercised.
    const auto searched = [](QStringList lines, const QString &column, const QString &op, CaseMode mode) {
        lookup::putWhereLine(lines, lookup::whereLine(column, op, QStringLiteral("PAU D'ARCO"), mode).sql);
        return lines;
    };
    const auto text = [](const QStringList &lines) { return lines.join(QLatin1Char('\n')); };

    QList<Text> out;
    const QStringList single = lookup::singleBaseLines(base, QStringLiteral("SIGLA"));
    const QStringList report = lookup::reportBaseLines(base);
    out.append({QStringLiteral("lookup single as opened"), text(single)});
    out.append({QStringLiteral("lookup report as opened"), text(report)});
    const QStringList ops = lookup::operatorItems();
    for (int i = 0; i < ops.size(); ++i) {
        const auto &[modeName, mode] = modes.at(i % modes.size());
        const QString what = ops.at(i) + QLatin1Char(' ') + modeName;
        out.append({QStringLiteral("lookup single ") + what, text(searched(single, QStringLiteral("DESCRICAO"), ops.at(i), mode))});
        out.append({QStringLiteral("lookup report ") + what, text(searched(report, QStringLiteral("DESCRICAO"), ops.at(i), mode))});
    }
    // A column name holding a double quote exercises identifier quoting in both the WHERE and the
    // ORDER BY line.
    QStringList ordered = searched(single, QStringLiteral("A\"B"), QStringLiteral("="), CaseMode::Exact);
    lookup::putOrderBy(ordered, QStringLiteral("A\"B"));
    out.append({QStringLiteral("lookup single ordered by a quoted name"), text(ordered)});
    // Each tuple gives the label and the two flags for activeFilterLine, which is appended after a
    // Contendo search.
    for (const auto &[filter, ativos, inativos] : {std::tuple{"active", true, false}, std::tuple{"inactive", false, true}}) {
        QStringList lines = searched(report, QStringLiteral("DESCRICAO"), QStringLiteral("Contendo"), CaseMode::Upper);
        lines << lookup::activeFilterLine(QStringLiteral("ATIVO"), ativos, inativos);
        out.append({QStringLiteral("lookup report ") + QLatin1String(filter) + QStringLiteral(" only"), text(lines)});
    }
    return out;
}

QString textOf(const QList<Text> &texts, const QString &name)
{
    for (const Text &t : texts) {
        if (t.name == name)
            return t.sql;
    }
    // qFatal ends the whole run, so a renamed statement stops the test at once instead of yielding
    // an empty text.
    qFatal("no statement text named %s", qPrintable(name));
}

// Real texts broken the ways a hand edit breaks them; each must be refused.
QList<Text> brokenTexts()
{
    const QList<Text> r101 = r101Texts();
    const QList<Text> session = sessionTexts();
    const QString lines = textOf(r101, QStringLiteral("r101 Q_LinhaProducao"));
    const QString role = textOf(session, QStringLiteral("session SetRole"));
    const QString block = textOf(session, QStringLiteral("session SetEmpresa"));
    const QRegularExpression from(QStringLiteral("\\bfrom\\b"), QRegularExpression::CaseInsensitiveOption);
    QString misspelt = lines;
    // Replaces the first whole-word from, in any case, with form.
    misspelt.replace(misspelt.indexOf(from), 4, QStringLiteral("form"));
    QString unclosed = lines;
    // Removing the last closing parenthesis leaves one unmatched.
    unclosed.remove(unclosed.lastIndexOf(QLatin1Char(')')), 1);
    // For SET ROLE without password, searching backwards from size - 2 skips the closing quote at
    // the end and finds the opening one, so left keeps the text up to BY and its blank. For the
    // block, left cuts from the last END onward.
    return {
        {QStringLiteral("broken: missing parenthesis"), unclosed},
        {QStringLiteral("broken: misspelt keyword"), misspelt},
        {QStringLiteral("broken: semicolon after plain SQL"), lines + QLatin1Char(';')},
        {QStringLiteral("broken: two statements"), lines + QStringLiteral("\nselect 1 from dual")},
        {QStringLiteral("broken: PL/SQL block without END;"), block.left(block.lastIndexOf(QStringLiteral("END")))},
        {QStringLiteral("broken: SET ROLE without BY"), QString(role).replace(QStringLiteral(" BY "), QStringLiteral(" "))},
        {QStringLiteral("broken: SET ROLE without password"), role.left(role.lastIndexOf(QLatin1Char('"'), role.size() - 2))},
        {QStringLiteral("broken: SET ROLE with text after"), role + QStringLiteral(" NOW")},
    };
}

} // namespace

class TestOracleGrammar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void statementParses_data();
    void statementParses();
    void brokenTextIsRefused_data();
    void brokenTextIsRefused();

private:
    QHash<QString, QString> m_problems;  // statement name -> the parser's problem, "" if none
};

void TestOracleGrammar::initTestCase()
{
    // findExecutable searches PATH.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        R101_SKIP_MISSING("node is not installed: the Oracle grammar runs on node");
    const QString modules = QStringLiteral(R101_GRAMMAR_DIR "/node_modules");
    // When the package is missing, install-status.txt, if present, is read to explain why.
    if (!QFileInfo::exists(modules + QStringLiteral("/antlr4ts-sql/package.json"))) {
        QFile status(QStringLiteral(R101_GRAMMAR_DIR "/install-status.txt"));
        const QString why = status.open(QIODevice::ReadOnly) ? QString::fromUtf8(status.readAll()).trimmed()
                                                             : QStringLiteral("the npm set-up did not run");
        R101_SKIP_MISSING(qPrintable(QStringLiteral("antlr4ts-sql is not installed in %1: %2").arg(modules, why)));
    }

    QJsonArray input;
    // All groups, broken texts included, go into one JSON array, so node starts once.
    for (const QList<Text> &group : {r101Texts(), checkTexts(), sessionTexts(), lookupTexts(), brokenTexts()}) {
        for (const Text &t : group)
            input.append(QJsonObject{{QStringLiteral("name"), t.name}, {QStringLiteral("text"), t.sql}});
    }
    QProcess parser;
    parser.start(node, {QStringLiteral(R101_GRAMMAR_SCRIPT), modules});
    QVERIFY2(parser.waitForStarted(), qPrintable(parser.errorString()));
    parser.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    // Closing the write channel ends the script's input so it can read to the end.
    parser.closeWriteChannel();
    // 240000 ms is four minutes for parsing every text.
    QVERIFY2(parser.waitForFinished(240000), "the parser did not finish");
    // A crash or a non-zero exit shows the script's standard error as the failure message.
    QVERIFY2(parser.exitStatus() == QProcess::NormalExit && parser.exitCode() == 0,
             parser.readAllStandardError().constData());
    // The script answers with one JSON object mapping each name to its problem text.
    const QJsonObject result = QJsonDocument::fromJson(parser.readAllStandardOutput()).object();
    for (auto it = result.begin(); it != result.end(); ++it)
        m_problems.insert(it.key(), it.value().toString());
    // Equal counts catch a text the script did not answer and names that collide.
    QCOMPARE(m_problems.size(), input.size());
}

void TestOracleGrammar::statementParses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sql");
    // The broken texts are left out here; brokenTextIsRefused checks them.
    for (const QList<Text> &group : {r101Texts(), checkTexts(), sessionTexts(), lookupTexts()}) {
        for (const Text &t : group)
            QTest::newRow(qPrintable(t.name)) << t.name << t.sql;
    }
}

void TestOracleGrammar::statementParses()
{
    QFETCH(QString, name);
    QFETCH(QString, sql);
    // A name absent from the answer reads as not parsed rather than as an empty, passing problem.
    const QString problem = m_problems.value(name, QStringLiteral("not parsed"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem + QStringLiteral("\n") + sql));
}

void TestOracleGrammar::brokenTextIsRefused_data()
{
    QTest::addColumn<QString>("name");
    for (const Text &t : brokenTexts())
        QTest::newRow(qPrintable(t.name)) << t.name;
}

void TestOracleGrammar::brokenTextIsRefused()
{
    QFETCH(QString, name);
    // Checked first because value() of a missing name is empty and would read as accepted.
    QVERIFY(m_problems.contains(name));
    QVERIFY2(!m_problems.value(name).isEmpty(), "accepted");
    // Prints the parser's reason so each refusal can be checked by eye.
    qInfo("%s", qPrintable(m_problems.value(name)));
}

QTEST_GUILESS_MAIN(TestOracleGrammar)
#include "tst_oraclegrammar.moc"
