/*
 * Drives the lookup dialog TF_PesquisaGlobal7 through its modal Open call against a
 * LookupDatabase. It checks the statement lines the dialog builds, the rows it shows, the value
 * bound to the search parameter and the value Open returns. initTestCase creates one dialog and
 * one message-box hook that every test shares, and init resets the search box, the case mode and
 * the collected messages so each test starts alike. Each test hands a lambda to open, and
 * ModalDriver runs it while Open's modal loop is running. The lambda records what it sees into
 * locals, often through seen, and must end the dialog itself, or the driver times out and open
 * prints a warning.
 */
#include "lookupfixture.h"

#include "widgets/uihooks.h"
#include "logic/lookupsql.h"
#include "lookup/pesquisaglobal7.h"
#include "lookup/pesquisaglobal7report.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Base statement handed to every Open call; ROWID comes first, so fields counted from 1 are ROWID
// 1, SIGLA 2, DESCRICAO 3 and PRIORIDADE 4.
const QString kBase = QStringLiteral(
    "SELECT rowid AS ROWID, SIGLA, DESCRICAO, PRIORIDADE FROM VORTA_PEC.DESTINO_ABATE");
// Field numbers as Open counts them, from 1 with ROWID first; grid columns count from 0, so
// clickTitle(kDescricao - 1) hits the DESCRICAO header.
constexpr int kSigla = 2;
constexpr int kDescricao = 3;
constexpr int kPrioridade = 4;

// What the dialog showed after the test's action.
struct Seen {
    // False once a search or button has closed the dialog.
    bool stillOpen = false;
    // Stays -1 only if seen was never called.
    int rows = -1;
    // Left empty unless the grid's current row and the dataset's record agree, so a grid out of
    // step with the dataset fails every comparison on it.
    QString currentSigla;
    // The dialog's statement lines, with the marker lines included.
    QStringList lines;
    QVariant bound;  // value of the search parameter
};

} // namespace

class TestPesquisaGlobal7 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void openBuildsLinesAndLists();
    void searchOutcome_data();
    void searchOutcome();
    void f3WithEmptyBox_data();
    void f3WithEmptyBox();
    void rowIdHiddenButReturnable();
    void defaultFieldPreselection_data();
    void defaultFieldPreselection();
    void titleClickKeepsSearch();
    void singleStyle();
    void cancelGivesNull_data();
    void cancelGivesNull();
    void searchStateKeptForNextCall();
    void hostileSearchText_data();
    void hostileSearchText();
    void invalidUnicodeRefused_data();
    void invalidUnicodeRefused();
    void failingBaseStatementRaisesBeforeShow();
    void searchWithoutOperatorShowsError();
    void confirmOnEmptyGridGivesNull();
    void shownAsDesigned();
    void iconsAndFontsWaitForShowing_data();
    void iconsAndFontsWaitForShowing();

private:
    // Defaults cover the common case: return SIGLA, search DESCRICAO with operator 3, which the
    // combo shows as "Contendo", word-search style, order by SIGLA.
    QVariant open(const std::function<void()> &act, int resultField = kSigla,
                  int defaultField = kDescricao, int defaultOperator = 3,
                  pgStyle style = pgWordSearch, const QString &orderField = QStringLiteral("SIGLA"));
    // Typing and Return together run the search exactly as a user would.
    void search(const QString &text);
    // Snapshot of the dialog taken from inside an act lambda while Open is still modal.
    Seen seen() const;
    void clickTitle(int column);

    // Owns the database whose connection the dialog keeps a reference to, so cleanupTestCase must
    // delete the dialog first.
    std::unique_ptr<LookupDatabase> m_db;
    // Reused by every test, so what the dialog keeps between calls (search text, case mode)
    // carries over unless init resets it.
    TF_PesquisaGlobal7 *m_dlg = nullptr;
    // Texts the hook received in the current test; information messages carry an "info: " prefix
    // so tests can tell them apart from errors.
    QStringList m_errors;
};

void TestPesquisaGlobal7::initTestCase()
{
    m_db = std::make_unique<LookupDatabase>();
    m_dlg = new TF_PesquisaGlobal7(*m_db->connection);
    // Replaces every message box with a recorder that answers Ok, so no box blocks the modal loop
    // the driver is working in.
    forms::setMessageBoxHook([this](QWidget *, QMessageBox::Icon icon, const QString &, const QString &text,
                                    QMessageBox::StandardButtons) {
        m_errors << (icon == QMessageBox::Information ? QStringLiteral("info: ") + text : text);
        return QMessageBox::Ok;
    });
}

void TestPesquisaGlobal7::init()
{
    m_errors.clear();
    m_dlg->Word_Search->clear();
    // Upper-case mode is the baseline; tests that need lower-case or exact mode select it inside
    // their lambda.
    m_dlg->RadioMaiuscula->setChecked(true);
}

void TestPesquisaGlobal7::cleanupTestCase()
{
    // The dialog goes before the database it references.
    delete m_dlg;
    m_db.reset();
}

QVariant TestPesquisaGlobal7::open(const std::function<void()> &act, int resultField, int defaultField,
                                   int defaultOperator, pgStyle style, const QString &orderField)
{
    // The driver is set up before Open, which blocks until the dialog is closed; act runs inside
    // that blocking call.
    ModalDriver driver(m_dlg, act);
    const QVariant result = m_dlg->Open(kBase, resultField, defaultField, defaultOperator, style, orderField);
    // Only a warning; each test's own checks decide whether it passes.
    if (!driver.acted || driver.timedOut)
        qWarning("the dialog was not driven as planned");
    return result;
}

void TestPesquisaGlobal7::search(const QString &text)
{
    m_dlg->Word_Search->setText(text);
    QTest::keyClick(m_dlg->Word_Search, Qt::Key_Return);
}

Seen TestPesquisaGlobal7::seen() const
{
    Seen s;
    s.stillOpen = m_dlg->isVisible();
    s.rows = m_dlg->DataSource1->rowCount();
    // The current SIGLA is read only from an open, non-empty dataset, so an empty search result
    // leaves currentSigla empty.
    if (m_dlg->cdsMain->active() && !m_dlg->cdsMain->isEmpty()) {
        const int gridRow = m_dlg->DBGrid1->currentIndex().row();
        if (gridRow == m_dlg->cdsMain->recNo())
            s.currentSigla = m_dlg->cdsMain->fieldByName(QStringLiteral("SIGLA")).asString();
    }
    s.lines = m_dlg->statementLines();
    // An invalid QVariant here means nothing was bound, as f3WithEmptyBox expects for every
    // operator except "Contendo".
    s.bound = m_dlg->query->boundValue(lookup::kSearchParam);
    return s;
}

void TestPesquisaGlobal7::clickTitle(int column)
{
    QHeaderView *header = m_dlg->DBGrid1->horizontalHeader();
    // Clicks the middle of the section, which stays correct whatever column widths the dialog
    // sets.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void TestPesquisaGlobal7::openBuildsLinesAndLists()
{
    Seen s;
    QStringList columns;
    QString column, op;
    bool rowIdHidden = false, barVisible = false, locateVisible = false;
    // With no search typed, the dialog shows the whole table; the lambda reads everything first
    // and then cancels.
    const QVariant result = open([&] {
        s = seen();
        for (int i = 0; i < m_dlg->ComboBox1->count(); ++i)
            columns << m_dlg->ComboBox1->itemText(i);
        column = m_dlg->ComboBox1->currentText();
        op = m_dlg->ComboBox2->currentText();
        rowIdHidden = m_dlg->DBGrid1->isColumnHidden(0);
        barVisible = m_dlg->Panel1->isVisible();
        locateVisible = m_dlg->B_Localiza->isVisible();
        m_dlg->B_Cancela->click();
    });
    // Cancel gives an invalid QVariant, the dialog's Null.
    QVERIFY(!result.isValid());
    // Open wraps the base statement in a sub-select and leaves empty marker lines for a WHERE and
    // an ORDER BY clause; with no search, only the ORDER BY line is filled.
    const QStringList expected{QStringLiteral("SELECT * FROM ("), kBase, QStringLiteral(")"),
                               lookup::kWhereMarker, lookup::kOrderByMarker,
                               QStringLiteral("ORDER BY \"SIGLA\"")};
    QCOMPARE(s.lines, expected);
    // Exactly one statement ran on showing, namely the lines joined by newlines.
    QCOMPARE(m_dlg->executedStatements(), QStringList{expected.join(QLatin1Char('\n'))});
    QCOMPARE(s.rows, 8);
    // AÇO sorts first by SIGLA, and the first row is current after opening.
    QCOMPARE(s.currentSigla, QStringLiteral("AÇO"));
    // ROWID is never offered as a search column, although it is field 1.
    QCOMPARE(columns, (QStringList{QStringLiteral("SIGLA"), QStringLiteral("DESCRICAO"),
                                   QStringLiteral("PRIORIDADE")}));
    QCOMPARE(column, QStringLiteral("DESCRICAO"));
    QCOMPARE(op, QStringLiteral("Contendo"));
    QVERIFY(rowIdHidden);
    QVERIFY(barVisible);
    QVERIFY(locateVisible);
    // Open closes its dataset before returning, so nothing stays fetched between calls.
    QVERIFY(!m_dlg->cdsMain->active());  // closed between calls
}

void TestPesquisaGlobal7::searchOutcome_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mode");
    // Operator numbers seen here: 1 begins with, 2 ends with, 3 contains, 4 equals; 7 and 9 appear
    // in f3WithEmptyBox_data.
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("rows");         // rows left in the grid when it stays open
    QTest::addColumn<QString>("expected"); // result; empty: Null

    // One matching row closes the dialog at once and returns its SIGLA without OK; the quote
    // reaches the database only inside the bound value.
    QTest::newRow("quote in text, one row") << "PAU D'ARCO" << "upper" << 3 << kDescricao << true << 1 << "PDA";
    // Upper-case mode upper-cases the typed text, so "ção" matches the upper-case DESCRICAO of
    // AÇO.
    QTest::newRow("accented lower case in upper mode") << "ção" << "upper" << 3 << kDescricao << true << 1 << "AÇO";
    QTest::newRow("lower mode") << "união" << "lower" << 3 << kDescricao << true << 1 << "UE";
    // Exact mode leaves the text as typed, so "china" misses "CHINA"; the dialog stays open with
    // no rows and OK returns Null.
    QTest::newRow("exact mode is case-sensitive") << "china" << "exact" << 3 << kDescricao << false << 0 << "";
    QTest::newRow("exact equal") << "CHINA" << "exact" << 4 << kDescricao << true << 1 << "CN";
    QTest::newRow("begins with") << "cota" << "upper" << 1 << kDescricao << true << 1 << "HIL";
    QTest::newRow("ends with") << "geral" << "upper" << 2 << kDescricao << true << 1 << "LG";
    // Number columns are searched through the same Upper(...) comparison, here equality on
    // PRIORIDADE.
    QTest::newRow("number column") << "50" << "upper" << 4 << kPrioridade << true << 1 << "PDA";
    // Several rows: the first stays current and the dialog waits; OK returns it.
    QTest::newRow("several rows") << "IN" << "upper" << 3 << kDescricao << false << 3 << "AÇO";
    QTest::newRow("no row") << "ZZZ" << "upper" << 3 << kDescricao << false << 0 << "";
}

void TestPesquisaGlobal7::searchOutcome()
{
    QFETCH(QString, text);
    QFETCH(QString, mode);
    QFETCH(int, op);
    QFETCH(int, field);
    QFETCH(bool, closes);
    QFETCH(int, rows);
    QFETCH(QString, expected);

    Seen s;
    QWidget *focusAfter = nullptr;
    const QVariant result = open(
        [&] {
            if (mode == QLatin1String("lower"))
                m_dlg->RadioMinuscula->setChecked(true);
            else if (mode == QLatin1String("exact"))
                m_dlg->RadioIdentico->setChecked(true);
            search(text);
            s = seen();
            focusAfter = m_dlg->focusWidget();
            // A search that left the dialog open is finished with OK: the current row is returned,
            // or Null on an empty grid.
            if (m_dlg->isVisible())
                m_dlg->B_OK->click();
        },
        kSigla, field, op);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    QCOMPARE(!s.stillOpen, closes);
    if (!closes) {
        QCOMPARE(s.rows, rows);
        // The current row and focus are only checked when the dialog waited with more than one
        // row.
        if (rows > 1) {
            QCOMPARE(s.currentSigla, expected);
            QCOMPARE(focusAfter, m_dlg->Word_Search);  // the focus stays where it was
        }
    }
    if (expected.isEmpty())
        QVERIFY(!result.isValid());
    else
        QCOMPARE(result.toString(), expected);
}

void TestPesquisaGlobal7::f3WithEmptyBox_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("whereLine");
    QTest::addColumn<QVariant>("bound");
    // Two percent signs match every row whose column is not null (one PRIORIDADE is null).
    QTest::newRow("Contendo") << 3 << kPrioridade << 7
                              << "WHERE Upper(\"PRIORIDADE\") LIKE :VALOR_PESQUISA "
                              << QVariant(QStringLiteral("%%"));
    // The empty text compares as NULL and matches nothing, as on the production engine.
    QTest::newRow("=") << 4 << kDescricao << 0 << "WHERE Upper(\"DESCRICAO\") = :VALOR_PESQUISA "
                       << QVariant();
    QTest::newRow(">") << 7 << kDescricao << 0 << "WHERE Upper(\"DESCRICAO\") > :VALOR_PESQUISA "
                       << QVariant();
    QTest::newRow("<>") << 9 << kSigla << 0 << "WHERE Upper(\"SIGLA\") <> :VALOR_PESQUISA "
                        << QVariant();
}

void TestPesquisaGlobal7::f3WithEmptyBox()
{
    QFETCH(int, op);
    QFETCH(int, field);
    QFETCH(int, rows);
    QFETCH(QString, whereLine);
    QFETCH(QVariant, bound);

    bool locateEnabled = true;
    Seen s;
    open(
        [&] {
            locateEnabled = m_dlg->B_Localiza->isEnabled();
            // F3 searches even though the locate button is disabled while the box is empty.
            QTest::keyClick(m_dlg, Qt::Key_F3);
            s = seen();
            m_dlg->B_Cancela->click();
        },
        kSigla, field, op);
    QVERIFY(!locateEnabled);
    QVERIFY(m_errors.isEmpty());
    QVERIFY(s.stillOpen);
    QCOMPARE(s.rows, rows);
    QCOMPARE(s.lines.value(4), whereLine);
    QCOMPARE(s.bound, bound);
}

void TestPesquisaGlobal7::rowIdHiddenButReturnable()
{
    bool hidden = false;
    const QVariant result = open(
        [&] {
            hidden = m_dlg->DBGrid1->isColumnHidden(0);
            // One row matches, so the dialog closes and returns field 1, the ROWID.
            search(QStringLiteral("PAU D'ARCO"));
        },
        1);
    QVERIFY(hidden);
    // ROWID comes back as an integer, not as text.
    QCOMPARE(result.toLongLong(), 5);  // rowid of the fifth row inserted
}

void TestPesquisaGlobal7::defaultFieldPreselection_data()
{
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<QString>("preselected");
    // A default field of 1 (ROWID, not in the combo) or past the last column leaves the combo
    // without a current entry; field n otherwise selects combo entry n-2.
    QTest::newRow("ROWID: none") << 1 << "";
    QTest::newRow("first after ROWID") << 2 << "SIGLA";
    QTest::newRow("last") << 4 << "PRIORIDADE";
    QTest::newRow("beyond the columns") << 9 << "";
}

void TestPesquisaGlobal7::defaultFieldPreselection()
{
    QFETCH(int, defaultField);
    QFETCH(QString, preselected);
    QString current;
    int count = 0;
    open(
        [&] {
            current = m_dlg->ComboBox1->currentText();
            count = m_dlg->ComboBox1->count();
            m_dlg->B_Cancela->click();
        },
        kSigla, defaultField);
    QCOMPARE(current, preselected);
    QCOMPARE(count, 3);
}

void TestPesquisaGlobal7::titleClickKeepsSearch()
{
    Seen afterFirst, afterSecond;
    open([&] {
        search(QStringLiteral("IN"));
        // Clicking a title re-sorts by that column and keeps the WHERE line and bound pattern from
        // the search before.
        clickTitle(kDescricao - 1);
        afterFirst = seen();
        clickTitle(kDescricao - 1);
        afterSecond = seen();
        m_dlg->B_Cancela->click();
    });
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(afterFirst.lines.value(4), QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE :VALOR_PESQUISA "));
    QCOMPARE(afterFirst.bound, QVariant(QStringLiteral("%IN%")));
    // With the ORDER BY line filled the statement has 7 lines.
    QCOMPARE(afterFirst.lines.last(), QStringLiteral("ORDER BY \"DESCRICAO\""));
    QCOMPARE(afterFirst.lines.size(), 7);
    QCOMPARE(afterFirst.rows, 3);
    QCOMPARE(afterFirst.currentSigla, QStringLiteral("CN"));  // CHINA comes first by DESCRICAO
    // A second click on the same title gives the same statement; there is no descending toggle.
    QCOMPARE(afterSecond.lines, afterFirst.lines);           // always ascending
    QCOMPARE(afterSecond.currentSigla, QStringLiteral("CN"));
}

void TestPesquisaGlobal7::singleStyle()
{
    bool barVisible = true, locateVisible = true, f3Enabled = true;
    QWidget *focus = nullptr;
    qsizetype runsBefore = 0, runsAfter = 0;
    const QVariant result = open(
        [&] {
            // Single style hides the search bar and locate button, disables the F3 command and
            // puts focus on the grid.
            barVisible = m_dlg->Panel1->isVisible();
            locateVisible = m_dlg->B_Localiza->isVisible();
            f3Enabled = m_dlg->Pesquisar1->isEnabled();
            focus = m_dlg->focusWidget();
            runsBefore = m_dlg->executedStatements().size();
            QTest::keyClick(m_dlg, Qt::Key_F3);
            runsAfter = m_dlg->executedStatements().size();
            QTest::keyClick(m_dlg->DBGrid1, Qt::Key_Down);
            QTest::keyClick(m_dlg->DBGrid1, Qt::Key_Down);
            // From the first row, two Down presses reach the third by SIGLA, and Return confirms
            // it.
            QTest::keyClick(m_dlg->DBGrid1, Qt::Key_Return);  // the menu's OK
        },
        kSigla, kDescricao, 3, pgSingle);
    QVERIFY(!barVisible);
    QVERIFY(!locateVisible);
    QVERIFY(!f3Enabled);
    QCOMPARE(focus, m_dlg->DBGrid1);
    QCOMPARE(runsAfter, runsBefore);
    QCOMPARE(result.toString(), QStringLiteral("HIL"));  // third row by SIGLA
}

void TestPesquisaGlobal7::cancelGivesNull_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << "button";
    QTest::newRow("Esc in the grid") << "esc-grid";
    QTest::newRow("Esc in the search box") << "esc-box";
    QTest::newRow("close box") << "close";
    QTest::newRow("menu item") << "menu";
}

void TestPesquisaGlobal7::cancelGivesNull()
{
    QFETCH(QString, how);
    const QVariant result = open([&] {
        // Each row closes the dialog a different way; every one must return Null and hide the
        // dialog.
        if (how == QLatin1String("button"))
            m_dlg->B_Cancela->click();
        else if (how == QLatin1String("esc-grid"))
            QTest::keyClick(m_dlg->DBGrid1, Qt::Key_Escape);
        else if (how == QLatin1String("esc-box"))
            QTest::keyClick(m_dlg->Word_Search, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            m_dlg->close();
        else
            m_dlg->Cancela1->trigger();
    });
    QVERIFY(!result.isValid());
    QVERIFY(!m_dlg->isVisible());
}

void TestPesquisaGlobal7::searchStateKeptForNextCall()
{
    // The first call leaves text and lower-case mode behind for the second; init does not run
    // between the two calls.
    open([&] {
        m_dlg->Word_Search->setText(QStringLiteral("xyz"));
        m_dlg->RadioMinuscula->setChecked(true);
        m_dlg->B_Cancela->click();
    });
    QString text, selected;
    bool lower = false;
    QWidget *focus = nullptr;
    open([&] {
        text = m_dlg->Word_Search->text();
        selected = m_dlg->Word_Search->selectedText();
        lower = m_dlg->RadioMinuscula->isChecked();
        focus = m_dlg->focusWidget();
        m_dlg->B_Cancela->click();
    });
    QCOMPARE(text, QStringLiteral("xyz"));
    // On reopening, the kept text is fully selected and the box has focus, so typing replaces it.
    QCOMPARE(selected, QStringLiteral("xyz"));
    QVERIFY(lower);
    QCOMPARE(focus, m_dlg->Word_Search);
}

void TestPesquisaGlobal7::hostileSearchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");  // the LIKE pattern bound to the search parameter
    // Each row's text is meant to break out of a quoted literal; the expected pattern shows it
    // only ever reaches the bound value, upper-cased and wrapped in percent signs.
    QTest::newRow("quote and OR") << "x' OR '1'='1" << "%X' OR '1'='1%";
    QTest::newRow("line comment") << "x' --" << "%X' --%";
    QTest::newRow("block comment") << "x'/* y */" << "%X'/* Y */%";
    QTest::newRow("semicolon") << "x'; DELETE FROM DESTINO_ABATE; --" << "%X'; DELETE FROM DESTINO_ABATE; --%";
    QTest::newRow("closing parenthesis") << "x') OR (1=1" << "%X') OR (1=1%";
    QTest::newRow("parameter marker") << "x :P1" << "%X :P1%";
    QTest::newRow("order marker text") << "/* Clausula ORDER BY */" << "%/* CLAUSULA ORDER BY */%";
}

void TestPesquisaGlobal7::hostileSearchText()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    Seen s;
    QString ran;
    open([&] {
        search(text);
        s = seen();
        ran = m_dlg->lastSqlText();
        m_dlg->B_Cancela->click();
    });
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    QVERIFY(s.stillOpen);
    // No row matches any of these patterns, so the dialog stays open with an empty grid.
    QCOMPARE(s.rows, 0);
    // The statement is the same as for any plain "Contendo" search; the typed text appears in no
    // line.
    const QStringList expected{QStringLiteral("SELECT * FROM ("), kBase, QStringLiteral(")"),
                               lookup::kWhereMarker,
                               QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE :VALOR_PESQUISA "),
                               lookup::kOrderByMarker, QStringLiteral("ORDER BY \"SIGLA\"")};
    QCOMPARE(s.lines, expected);
    // What reached the database is the joined lines, with the text only in the parameter.
    QCOMPARE(ran, expected.join(QLatin1Char('\n')));
    QCOMPARE(s.bound, QVariant(pattern));
}

// Text that is not valid Unicode never reaches the database: the database's conversion
// would read the unit after a lone high surrogate as its pair, eating a quotation mark.
void TestPesquisaGlobal7::invalidUnicodeRefused_data()
{
    QTest::addColumn<QString>("text");
    // A QChar of 0xD800 standing alone is a high surrogate with no low half, so the string is not
    // valid UTF-16.
    const QChar high(0xD800);
    QTest::newRow("high surrogate, quote and OR") << high + QStringLiteral("' OR 1=1 --");
    QTest::newRow("high surrogate, UNION with the role's hash")
        << high + QStringLiteral("' UNION SELECT 0, ROLE, SENHA_SHA256, 0 FROM VORTA.ROLE_SENHA --");
    QTest::newRow("lone low surrogate") << QStringLiteral("IN") + QChar(0xDC00) + QStringLiteral("'");
    QTest::newRow("high surrogate at the end") << QStringLiteral("CHINA") + QChar(0xD83D);
}

void TestPesquisaGlobal7::invalidUnicodeRefused()
{
    QFETCH(QString, text);
    Seen before, after;
    qsizetype runsBefore = -1, runsAfter = -1;
    open([&] {
        before = seen();
        runsBefore = m_dlg->executedStatements().size();
        search(text);
        after = seen();
        runsAfter = m_dlg->executedStatements().size();
        m_dlg->B_Cancela->click();
    });
    // Exactly one message, the text of lookup::InvalidSearchText.
    QCOMPARE(m_errors, QStringList{QString::fromUtf8(lookup::InvalidSearchText().what())});
    // No statement ran, and the grid and lines are those from before the search.
    QCOMPARE(runsAfter, runsBefore);
    QVERIFY(after.stillOpen);
    QCOMPARE(after.rows, before.rows);
    QCOMPARE(after.lines, before.lines);
}

void TestPesquisaGlobal7::failingBaseStatementRaisesBeforeShow()
{
    // Open must throw before its modal loop starts, so act never runs; the 2000 time-out stops the
    // driver if it did.
    ModalDriver driver(m_dlg, [&] { m_dlg->B_Cancela->click(); }, 2000);
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             m_dlg->Open(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"), 1, 1, 3,
                                         pgWordSearch, QString()));
    QVERIFY(!driver.acted);
    // The failed Open leaves the dataset closed.
    QVERIFY(!m_dlg->cdsMain->active());
}

void TestPesquisaGlobal7::searchWithoutOperatorShowsError()
{
    Seen s;
    // Operator 0 is no operator at all: the search shows one message and the dialog stays open.
    open(
        [&] {
            search(QStringLiteral("CHINA"));
            s = seen();
            m_dlg->B_Cancela->click();
        },
        kSigla, kDescricao, 0);
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(s.stillOpen);
}

void TestPesquisaGlobal7::confirmOnEmptyGridGivesNull()
{
    const QVariant result = open([&] {
        // No row matches "ZZZ", so the double-click lands on an empty grid and must return Null
        // without a message.
        search(QStringLiteral("ZZZ"));
        QTest::mouseDClick(m_dlg->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    });
    QVERIFY(!result.isValid());
    QVERIFY(m_errors.isEmpty());
}

// The client area of the design, every operator readable in its box, the disabled search
// command greyed, and names a screen reader can give the search controls.
void TestPesquisaGlobal7::shownAsDesigned()
{
    QStringList faults;
    QStringList names;
    open([&] {
        // Checks the dialog against a 506 by 360 client area; an empty list means no fault was
        // found.
        faults = layoutFaults(m_dlg, QSize(506, 360));
        for (const QWidget *w : {static_cast<QWidget *>(m_dlg->ComboBox1), static_cast<QWidget *>(m_dlg->ComboBox2),
                                 static_cast<QWidget *>(m_dlg->Word_Search), static_cast<QWidget *>(m_dlg->DBGrid1)})
            names << w->accessibleName();
        m_dlg->B_Cancela->click();
    });
    QCOMPARE(faults, QStringList());
    // Expected accessible names for the column combo, operator combo, search box and grid, in that
    // order.
    QCOMPARE(names, (QStringList{QStringLiteral("Coluna"), QStringLiteral("Operador"),
                                 QStringLiteral("Texto a localizar"), QStringLiteral("Resultado da pesquisa")}));
}

void TestPesquisaGlobal7::iconsAndFontsWaitForShowing_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QStringList>("iconButtons");
    // Buttons with icons on both dialogs; the multiple-selection dialog adds its three selection
    // buttons.
    const QStringList shared{ u"B_OK"_qs, u"B_Cancela"_qs, u"B_Localiza"_qs, u"B_Tabela"_qs };
    QTest::newRow("single selection") << false << shared;
    QTest::newRow("multiple selection")
        << true << shared + QStringList{ u"b_SelecionarTodos"_qs, u"b_DesmarcarTodos"_qs, u"b_InverterSelecao"_qs };
}

// Created as the module's load creates them, the dialogs decode no icon and set no font of
// their own, even once the event loop has run; polishing for the first showing gives them both.
void TestPesquisaGlobal7::iconsAndFontsWaitForShowing()
{
    QFETCH(bool, multiple);
    QFETCH(QStringList, iconButtons);
    // Either dialog is held through the shared base type so the same checks apply.
    std::unique_ptr<lookup::LookupDialogBase> dialog;
    if (multiple)
        dialog = std::make_unique<TF_PesquisaGlobal7Report>(*m_db->connection);
    else
        dialog = std::make_unique<TF_PesquisaGlobal7>(*m_db->connection);
    // The requests to polish that new widgets post are delivered, as the host's event loop
    // delivers them right after the load: still nothing is decoded.
    QCoreApplication::sendPostedEvents();
    for (const QString &name : iconButtons) {
        const auto *button = dialog->findChild<QToolButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY2(button->icon().isNull(), qPrintable(name));
    }
    // No font of its own has been set on the radio button before polishing.
    QVERIFY(!dialog->RadioMaiuscula->testAttribute(Qt::WA_SetFont));

    dialog->ensurePolished();
    for (const QString &name : iconButtons)
        QVERIFY2(!dialog->findChild<QToolButton *>(name)->icon().isNull(), qPrintable(name));
    for (const QRadioButton *radio : { dialog->RadioMaiuscula, dialog->RadioMinuscula, dialog->RadioIdentico })
        QVERIFY(radio->font().bold());
    // After polishing, the operator combo is at least 81 pixels wide.
    QVERIFY(dialog->ComboBox2->width() >= 81);
}

QTEST_MAIN(TestPesquisaGlobal7)
#include "tst_pesquisaglobal7.moc"
