/*
 * Drives TF_PesquisaGlobal7Report, whose settings go in parametrosPesquisa and ResultField before
 * an argument-less Open. Open returns std::optional<QStringList>: nothing on cancel, refusal or
 * failure, otherwise the chosen values. In multiple mode the statement's first column SEL holds
 * the ticks, set through the grid model's selection slot. An ATIVO column adds a filter line
 * driven by the chkAtivos and chkInativos boxes, and inactive rows are drawn in red. initTestCase
 * builds one dialog and one message hook shared by all tests. init clears the search box and the
 * messages, and cleanup puts ResultField back to 0. Each test sets the parameters, then runs an
 * act lambda through ModalDriver that must close the dialog. The dialog clears parametrosPesquisa
 * itself when Open returns.
 */
#include "lookupfixture.h"

#include "widgets/uihooks.h"
#include "lookup/gridslotmodel.h"
#include "lookup/lookupdialogs.h"
#include "logic/lookupsql.h"
#include "lookup/pesquisaglobal7.h"
#include "lookup/pesquisaglobal7report.h"
#include "platform/db/clientdataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// SEL starts at 0 on every row, so nothing is ticked after a fetch.
const QString kMulti = QStringLiteral(
    "SELECT 0 AS SEL, SIGLA, DESCRICAO, ATIVO FROM VORTA_PEC.DESTINO_ABATE ORDER BY SIGLA");
// The same columns without SEL, for single-selection runs.
const QString kSingle = QStringLiteral(
    "SELECT SIGLA, DESCRICAO, ATIVO FROM VORTA_PEC.DESTINO_ABATE ORDER BY SIGLA");
// The six rows with ATIVO = 1 in SIGLA order; of the eight rows, AÇO and RU are the inactive ones.
const QStringList kActiveSiglas{QStringLiteral("CN"), QStringLiteral("HIL"), QStringLiteral("LG"),
                                QStringLiteral("MI"), QStringLiteral("PDA"), QStringLiteral("UE")};

using Result = std::optional<QStringList>;

} // namespace

class TestPesquisaGlobal7Report : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void workedExample();
    void oneRowIsReturnedUnticked_data();
    void oneRowIsReturnedUnticked();
    void severalRowsNoneTickedGiveEmptyList();
    void doubleClickTicksAndConfirms_data();
    void doubleClickTicksAndConfirms();
    void newSearchClearsTicks_data();
    void newSearchClearsTicks();
    void bothCheckBoxesClearedShowsInformation();
    void inactiveRowsInRed();
    void ativoInsideAnotherWord();
    void lowerCaseActiveColumnStaysSearchable();
    void tooWideGivesNothing_data();
    void tooWideGivesNothing();
    void failureInsideOpenGivesNothing_data();
    void failureInsideOpenGivesNothing();
    void resultFieldCounting_data();
    void resultFieldCounting();
    void cancelGivesNothingAndResets_data();
    void cancelGivesNothingAndResets();
    void hostileSearchText_data();
    void hostileSearchText();
    void invalidUnicodeRefused_data();
    void invalidUnicodeRefused();
    void slotsShownAgainForWiderResult();
    void selectionButtonsFollowDisplayOrder();
    void moduleReferences();
    void shownAsDesigned();
    void restoreKeepsChoices();

private:
    // shown receives whether act ran, that is whether the dialog reached its modal loop.
    Result open(const std::function<void()> &act, bool *shown = nullptr);
    void useMultiple(const QString &sql = kMulti);
    QStringList ticked() const;
    void tickDisplayRow(int row);
    // The statement as built, for comparing with what was run.
    QString statementText() const { return m_dlg->statementLines().join(QLatin1Char('\n')); }

    std::unique_ptr<LookupDatabase> m_db;
    TF_PesquisaGlobal7Report *m_dlg = nullptr;
    QStringList m_errors;
    // Information messages go here and every other icon into m_errors, so tests can expect one
    // without the other.
    QStringList m_information;
};

void TestPesquisaGlobal7Report::initTestCase()
{
    m_db = std::make_unique<LookupDatabase>();
    m_dlg = new TF_PesquisaGlobal7Report(*m_db->connection);
    forms::setMessageBoxHook([this](QWidget *, QMessageBox::Icon icon, const QString &, const QString &text,
                                    QMessageBox::StandardButtons) {
        (icon == QMessageBox::Information ? m_information : m_errors) << text;
        return QMessageBox::Ok;
    });
}

void TestPesquisaGlobal7Report::init()
{
    m_errors.clear();
    m_information.clear();
    m_dlg->Word_Search->clear();
}

// Tests that set ResultField would otherwise leave it for the next test; Open leaves it untouched.
void TestPesquisaGlobal7Report::cleanup() { m_dlg->ResultField = 0; }

void TestPesquisaGlobal7Report::cleanupTestCase()
{
    delete m_dlg;
    m_db.reset();
}

Result TestPesquisaGlobal7Report::open(const std::function<void()> &act, bool *shown)
{
    ModalDriver driver(m_dlg, act);
    const Result result = m_dlg->Open();
    if (shown)
        *shown = driver.acted;
    if (driver.timedOut)
        qWarning("the dialog had to be closed by the time-out");
    return result;
}

void TestPesquisaGlobal7Report::useMultiple(const QString &sql)
{
    // Only Sql and the multiple flag are set; the other parametrosPesquisa fields are whatever the
    // last Open left, which the dialog resets.
    m_dlg->parametrosPesquisa.Sql = sql;
    m_dlg->parametrosPesquisa.utilizaMultiplasSelecao = true;
}

QStringList TestPesquisaGlobal7Report::ticked() const
{
    QStringList siglas;
    const int sel = m_dlg->cdsMain->findField(QStringLiteral("SEL"));
    const int sigla = m_dlg->cdsMain->findField(QStringLiteral("SIGLA"));
    // Walks the dataset's rows in fetch order, not the grid's display order, and keeps the SIGLA
    // of each row whose SEL value lookup::isTicked accepts.
    for (const auto &row : m_dlg->cdsMain->rows()) {
        if (lookup::isTicked(row.value(sel)))
            siglas << row.value(sigla).toString();
    }
    return siglas;
}

void TestPesquisaGlobal7Report::tickDisplayRow(int row)
{
    QAbstractItemModel *model = m_dlg->cxGrid1->model();
    // Ticks through the grid's model by display row, so a sort in the view changes which record is
    // ticked.
    model->setData(model->index(row, lookup::kSelectionSlot), Qt::Checked, Qt::CheckStateRole);
}

void TestPesquisaGlobal7Report::workedExample()
{
    useMultiple();
    QStringList executed, lines, columns;
    QString column, op, caption10, selCaption;
    QString visible;
    bool barShown = false, selectionBar = false;
    // Example: the active filter leaves CN, HIL, LG, MI, PDA, UE in display order, so ticking
    // display rows 1 and 3 marks HIL and MI, and OK returns them.
    const Result result = open([&] {
        executed = m_dlg->executedStatements();
        lines = m_dlg->statementLines();
        for (int i = 0; i < m_dlg->ComboBox1->count(); ++i)
            columns << m_dlg->ComboBox1->itemText(i);
        column = m_dlg->ComboBox1->currentText();
        op = m_dlg->ComboBox2->currentText();
        for (int slot = 0; slot < lookup::kSlotCount; ++slot)
            visible += m_dlg->cxGrid1->isColumnHidden(slot) ? QLatin1Char('-') : QLatin1Char('X');
        caption10 = m_dlg->cxGrid1DBTableView1->slotField(lookup::kActiveSlot);
        selCaption = m_dlg->cxGrid1DBTableView1->headerData(0, Qt::Horizontal).toString();
        barShown = m_dlg->pnlAtivo->isVisible();
        selectionBar = m_dlg->pnlMultiplasSelecao->isVisible();
        tickDisplayRow(1);
        tickDisplayRow(3);
        m_dlg->B_OK->click();
    });
    // The report dialog aliases the sub-select as T, and with no search both clause lines stay
    // empty.
    const QStringList base{QStringLiteral("SELECT T.*  FROM ("), kMulti, QStringLiteral(") T "),
                           lookup::kWhereMarker, lookup::kOrderByMarker};
    // The active filter is the last line, after the ORDER BY marker.
    const QStringList searched{base.at(0), base.at(1), base.at(2), lookup::kWhereMarker,
                               QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE :VALOR_PESQUISA "),
                               lookup::kOrderByMarker, QStringLiteral(" AND ATIVO = 1 ")};
    QCOMPARE(lines, searched);
    // The base statement, its run again by the search, then the filtered one.
    QCOMPARE(executed, (QStringList{base.join(QLatin1Char('\n')), base.join(QLatin1Char('\n')),
                                    searched.join(QLatin1Char('\n'))}));
    QCOMPARE(columns, (QStringList{QStringLiteral("SIGLA"), QStringLiteral("DESCRICAO")}));
    QCOMPARE(column, QStringLiteral("DESCRICAO"));
    QCOMPARE(op, QStringLiteral("Contendo"));
    // One character per slot, kSlotCount of them: the selection slot, SIGLA and DESCRICAO are
    // shown; the active slot and every unused slot are hidden.
    QCOMPARE(visible, QStringLiteral("XXX--------"));
    QCOMPARE(caption10, QStringLiteral("ATIVO"));
    // The selection column has no caption.
    QCOMPARE(selCaption, QString());
    QVERIFY(barShown);
    QVERIFY(selectionBar);
    QVERIFY(m_errors.isEmpty());
    QVERIFY(result.has_value());
    QCOMPARE(*result, (QStringList{QStringLiteral("HIL"), QStringLiteral("MI")}));
    // Open clears Sql, the multiple flag and the active column name, and closes the dataset,
    // before it returns.
    QVERIFY(m_dlg->parametrosPesquisa.Sql.isEmpty());
    QVERIFY(!m_dlg->parametrosPesquisa.utilizaMultiplasSelecao);
    QVERIFY(m_dlg->parametrosPesquisa.nomeCampoAtivo.isEmpty());
    QVERIFY(!m_dlg->cdsMain->active());
}

void TestPesquisaGlobal7Report::oneRowIsReturnedUnticked_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::newRow("multiple") << true;
    QTest::newRow("single") << false;
}

void TestPesquisaGlobal7Report::oneRowIsReturnedUnticked()
{
    QFETCH(bool, multiple);
    m_dlg->parametrosPesquisa.Sql = multiple ? kMulti : kSingle;
    m_dlg->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
    // Text left in the box from an earlier call is searched when the dialog shows.
    m_dlg->Word_Search->setText(QStringLiteral("PAU D'ARCO"));  // kept from an earlier call
    int rows = -1;
    QStringList tickedRows;
    const Result result = open([&] {
        // The search of the show step found one row, yet the dialog waits.
        rows = m_dlg->cxGrid1->model()->rowCount();
        // One row found on showing neither closes the dialog nor ticks the row.
        if (multiple)
            tickedRows = ticked();
        m_dlg->B_OK->click();
    });
    QCOMPARE(rows, 1);
    QVERIFY(tickedRows.isEmpty());
    QVERIFY(result.has_value());
    // OK with a single unticked row still returns that row.
    QCOMPARE(*result, QStringList{QStringLiteral("PDA")});
}

void TestPesquisaGlobal7Report::severalRowsNoneTickedGiveEmptyList()
{
    useMultiple();
    // OK with several rows and no tick gives an empty list, not nothing.
    const Result result = open([&] { m_dlg->B_OK->click(); });
    QVERIFY(result.has_value());
    QVERIFY(result->isEmpty());
}

void TestPesquisaGlobal7Report::doubleClickTicksAndConfirms_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("multiple: ticked rows and the clicked one")
        << true << QStringList{QStringLiteral("CN"), QStringLiteral("LG")};
    QTest::newRow("single: the clicked row") << false << QStringList{QStringLiteral("LG")};
}

void TestPesquisaGlobal7Report::doubleClickTicksAndConfirms()
{
    QFETCH(bool, multiple);
    QFETCH(QStringList, expected);
    m_dlg->parametrosPesquisa.Sql = multiple ? kMulti : kSingle;
    m_dlg->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
    const Result result = open([&] {
        if (multiple)
            tickDisplayRow(0);
        // Display row 2 is LG; the click makes it current before the double-click.
        const QRect cell = m_dlg->cxGrid1->visualRect(m_dlg->cxGrid1->model()->index(2, 1));
        QTest::mouseClick(m_dlg->cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        // The double-click ticks the clicked row and confirms; in multiple mode the earlier tick
        // on CN is kept, and the result lists both in fetch order.
        QTest::mouseDClick(m_dlg->cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    QVERIFY(result.has_value());
    QCOMPARE(*result, expected);
}

void TestPesquisaGlobal7Report::newSearchClearsTicks_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    // F3 with an empty box lists the six active rows; ticking Inativos adds the two inactive ones,
    // giving eight.
    QTest::newRow("F3") << "F3" << "" << 6;
    QTest::newRow("check box Inativos") << "Inativos" << "" << 8;
    // A search from a check box never confirms, even on one row.
    QTest::newRow("check box, one row") << "Inativos" << "PAU D'ARCO" << 1;
}

void TestPesquisaGlobal7Report::newSearchClearsTicks()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(int, rows);
    useMultiple();
    m_dlg->Word_Search->setText(text);
    QStringList before, after;
    int rowsAfter = -1, currentAfter = -2;
    bool stillOpen = false;
    const Result result = open([&] {
        // Ticks every row first so the check can show that the new search drops the ticks.
        m_dlg->b_SelecionarTodos->click();
        before = ticked();
        if (how == QLatin1String("F3"))
            QTest::keyClick(m_dlg, Qt::Key_F3);
        else
            QTest::mouseClick(m_dlg->chkInativos, Qt::LeftButton);
        after = ticked();
        rowsAfter = m_dlg->cxGrid1->model()->rowCount();
        // The new search makes the first fetched record current.
        currentAfter = m_dlg->cdsMain->recNo();
        stillOpen = m_dlg->isVisible();
        m_dlg->B_Cancela->click();
    });
    QVERIFY(m_errors.isEmpty());
    QVERIFY(!before.isEmpty());
    QVERIFY(after.isEmpty());
    QCOMPARE(rowsAfter, rows);
    QCOMPARE(currentAfter, 0);
    QVERIFY(stillOpen);
    // The act ends with cancel, so nothing is returned.
    QVERIFY(!result.has_value());
}

void TestPesquisaGlobal7Report::bothCheckBoxesClearedShowsInformation()
{
    useMultiple();
    qsizetype runsBefore = 0, runsAfter = 0;
    int rows = -1;
    bool inativos = true;
    open([&] {
        runsBefore = m_dlg->executedStatements().size();
        // Unticking Ativos while Inativos is already clear leaves no state to filter on.
        QTest::mouseClick(m_dlg->chkAtivos, Qt::LeftButton);  // Inativos is clear already
        runsAfter = m_dlg->executedStatements().size();
        rows = m_dlg->cxGrid1->model()->rowCount();
        inativos = m_dlg->chkInativos->isChecked();
        m_dlg->B_Cancela->click();
    });
    // The information message comes instead of a search: no statement runs, the grid keeps its six
    // rows and the boxes stay unticked.
    QCOMPARE(m_information,
             QStringList{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
    QCOMPARE(runsAfter, runsBefore);
    QCOMPARE(rows, 6);  // the grid keeps its rows
    QVERIFY(!inativos);
    QVERIFY(!m_dlg->chkAtivos->isChecked());
}

void TestPesquisaGlobal7Report::inactiveRowsInRed()
{
    useMultiple();
    QStringList colours;  // one letter per display row: S selected, K black, R red
    QString bothLine, inactiveLine;
    int inactiveRows = -1;
    open([&] {
        // With both boxes ticked the filter line is empty and all eight rows show.
        QTest::mouseClick(m_dlg->chkInativos, Qt::LeftButton);
        bothLine = m_dlg->statementLines().last();
        QAbstractItemModel *model = m_dlg->cxGrid1->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const lookup::CellColours c = m_dlg->cxGrid1DBTableView1CustomDrawCell(model->index(r, 1));
            const QString sigla = model->index(r, 1).data().toString();
            // The current row's background takes precedence, so AÇO, the current first row, reads
            // S although it is inactive; RU is the other inactive row and reads R.
            colours << sigla + QLatin1Char(':')
                    + (c.background.isValid() ? QLatin1Char('S')
                                              : c.text == QColor(Qt::red) ? QLatin1Char('R') : QLatin1Char('K'));
        }
        // With only Inativos ticked, the filter keeps ATIVO = 0, which leaves two rows.
        QTest::mouseClick(m_dlg->chkAtivos, Qt::LeftButton);  // inactive only
        inactiveLine = m_dlg->statementLines().last();
        inactiveRows = model->rowCount();
        m_dlg->B_Cancela->click();
    });
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(bothLine, QString());
    QCOMPARE(colours, (QStringList{QStringLiteral("AÇO:S"), QStringLiteral("CN:K"), QStringLiteral("HIL:K"),
                                   QStringLiteral("LG:K"), QStringLiteral("MI:K"), QStringLiteral("PDA:K"),
                                   QStringLiteral("RU:R"), QStringLiteral("UE:K")}));
    QCOMPARE(inactiveLine, QStringLiteral(" AND ATIVO = 0 "));
    QCOMPARE(inactiveRows, 2);
}

void TestPesquisaGlobal7Report::ativoInsideAnotherWord()
{
    // ATIVO appears in this statement only inside the literal 'INATIVOS'; there is no such column.
    useMultiple(QStringLiteral("SELECT 0 AS SEL, SIGLA, DESCRICAO FROM VORTA_PEC.DESTINO_ABATE "
                               "WHERE DESCRICAO <> 'INATIVOS'"));
    bool barShown = false, stillOpen = false;
    int rows = -1;
    const Result result = open([&] {
        barShown = m_dlg->pnlAtivo->isVisible();
        stillOpen = m_dlg->isVisible();
        rows = m_dlg->cxGrid1->model()->rowCount();
        m_dlg->B_Cancela->click();
    });
    QVERIFY(barShown);
    QVERIFY(stillOpen);
    QCOMPARE(rows, 0);
    // The active bar is still shown and the filtered run fails with one database message naming
    // ATIVO; the dialog stays open with an empty grid.
    QCOMPARE(m_errors.size(), 1);  // the database's message: there is no ATIVO column
    QVERIFY(m_errors.first().contains(QLatin1String("ATIVO"), Qt::CaseInsensitive));
    QVERIFY(!result.has_value());
}

void TestPesquisaGlobal7Report::lowerCaseActiveColumnStaysSearchable()
{
    useMultiple();
    // The active column named in lower case must not be taken as the flag column.
    m_dlg->parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ativo");
    QStringList columns;
    bool activeSlotShown = false;
    QString lastLine;
    QColor inactiveColour;
    open([&] {
        for (int i = 0; i < m_dlg->ComboBox1->count(); ++i)
            columns << m_dlg->ComboBox1->itemText(i);
        activeSlotShown = !m_dlg->cxGrid1->isColumnHidden(3);
        lastLine = m_dlg->statementLines().last();
        QTest::mouseClick(m_dlg->chkInativos, Qt::LeftButton);
        QAbstractItemModel *model = m_dlg->cxGrid1->model();
        // With both boxes ticked, display row 6 is RU, which is still drawn red.
        inactiveColour = m_dlg->cxGrid1DBTableView1CustomDrawCell(model->index(6, 1)).text;  // RU
        m_dlg->B_Cancela->click();
    });
    QVERIFY(m_errors.isEmpty());
    // Because "ativo" did not match the upper-case column name, ATIVO is offered as a search
    // column and shown in slot 3.
    QCOMPARE(columns, (QStringList{QStringLiteral("SIGLA"), QStringLiteral("DESCRICAO"), QStringLiteral("ATIVO")}));
    QVERIFY(activeSlotShown);
    // The filter line uses the configured name as written.
    QCOMPARE(lastLine, QStringLiteral(" AND ativo = 1 "));
    QCOMPARE(inactiveColour, QColor(Qt::red));
}

void TestPesquisaGlobal7Report::tooWideGivesNothing_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<bool>("shown");
    // Multiple mode accepts up to 11 columns counting SEL and single mode up to 10; anything wider
    // is never shown.
    QTest::newRow("12 columns, multiple") << 12 << true << false;
    QTest::newRow("11 columns, single") << 11 << false << false;
    QTest::newRow("11 columns, multiple") << 11 << true << true;
    QTest::newRow("10 columns, single") << 10 << false << true;
}

void TestPesquisaGlobal7Report::tooWideGivesNothing()
{
    QFETCH(int, columns);
    QFETCH(bool, multiple);
    QFETCH(bool, shown);
    QStringList select;
    if (multiple)
        select << QStringLiteral("0 AS SEL");
    // The extra columns repeat SIGLA under new aliases, C1 onwards in multiple mode and C0 onwards
    // in single mode.
    while (select.size() < columns)
        select << QStringLiteral("SIGLA AS C%1").arg(select.size());
    m_dlg->parametrosPesquisa.Sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", "))
        + QStringLiteral(" FROM VORTA_PEC.DESTINO_ABATE");
    m_dlg->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
    m_dlg->parametrosPesquisa.DefaultField = 1;
    bool wasShown = false;
    const Result result = open([&] { m_dlg->B_OK->click(); }, &wasShown);
    QCOMPARE(wasShown, shown);
    // A refused statement gives nothing, shows no message and still clears the parameters.
    QCOMPARE(result.has_value(), shown);
    QVERIFY(m_errors.isEmpty());
    QVERIFY(m_information.isEmpty());
    QVERIFY(m_dlg->parametrosPesquisa.Sql.isEmpty());
}

void TestPesquisaGlobal7Report::failureInsideOpenGivesNothing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("defaultField");
    QTest::addColumn<QVariant>("defaultOperator");
    // Each row makes Open fail before showing: a failing statement, a non-numeric default column,
    // a null default operator. Open returns nothing rather than throwing, and shows no message.
    QTest::newRow("failing statement") << "SELECT * FROM NO_SUCH_TABLE" << QVariant(2) << QVariant(3);
    QTest::newRow("column default not a number") << kMulti << QVariant(QStringLiteral("abc")) << QVariant(3);
    QTest::newRow("operator default null") << kMulti << QVariant(2) << QVariant();
}

void TestPesquisaGlobal7Report::failureInsideOpenGivesNothing()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, defaultField);
    QFETCH(QVariant, defaultOperator);
    useMultiple(sql);
    m_dlg->parametrosPesquisa.DefaultField = defaultField;
    m_dlg->parametrosPesquisa.DefaultOperator = defaultOperator;
    bool shown = true;
    const Result result = open([&] { m_dlg->B_OK->click(); }, &shown);
    QVERIFY(!shown);
    QVERIFY(!result.has_value());
    QVERIFY(m_errors.isEmpty());
    QVERIFY(m_dlg->parametrosPesquisa.Sql.isEmpty());
    QVERIFY(!m_dlg->cdsMain->active());
}

void TestPesquisaGlobal7Report::resultFieldCounting_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<int>("resultField");
    QTest::addColumn<QVariant>("expected");  // invalid: nothing
    // In multiple mode ResultField counts from after SEL: 0 is SIGLA, 1 DESCRICAO, 2 ATIVO,
    // returned as the text "1"; 3 is past the end and gives nothing.
    QTest::newRow("multiple 0: after SEL") << true << 0 << QVariant(QStringLiteral("PDA"));
    QTest::newRow("multiple 1") << true << 1 << QVariant(QStringLiteral("PAU D'ARCO"));
    QTest::newRow("multiple 2: the flag as text") << true << 2 << QVariant(QStringLiteral("1"));
    QTest::newRow("multiple 3: beyond") << true << 3 << QVariant();
    QTest::newRow("single 0") << false << 0 << QVariant(QStringLiteral("PDA"));
    QTest::newRow("single 1") << false << 1 << QVariant(QStringLiteral("PAU D'ARCO"));
    // A negative field gives nothing, like one past the end.
    QTest::newRow("single -1") << false << -1 << QVariant();
}

void TestPesquisaGlobal7Report::resultFieldCounting()
{
    QFETCH(bool, multiple);
    QFETCH(int, resultField);
    QFETCH(QVariant, expected);
    m_dlg->parametrosPesquisa.Sql = multiple ? kMulti : kSingle;
    m_dlg->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
    m_dlg->ResultField = resultField;
    // The search finds only PDA, whose DESCRICAO is PAU D'ARCO.
    m_dlg->Word_Search->setText(QStringLiteral("PAU D'ARCO"));
    const Result result = open([&] { m_dlg->B_OK->click(); });
    QCOMPARE(result.has_value(), expected.isValid());
    if (result)
        QCOMPARE(*result, QStringList{expected.toString()});
    QCOMPARE(m_dlg->ResultField, resultField);  // the dialog never changes it
}

void TestPesquisaGlobal7Report::cancelGivesNothingAndResets_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << "button";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void TestPesquisaGlobal7Report::cancelGivesNothingAndResets()
{
    QFETCH(QString, how);
    useMultiple();
    // A non-default operator is set so the check can show that cancel restores it.
    m_dlg->parametrosPesquisa.DefaultOperator = 1;
    const Result result = open([&] {
        if (how == QLatin1String("button"))
            m_dlg->B_Cancela->click();
        else if (how == QLatin1String("esc"))
            QTest::keyClick(m_dlg->cxGrid1, Qt::Key_Escape);
        else
            m_dlg->close();
    });
    QVERIFY(!result.has_value());
    QVERIFY(m_dlg->parametrosPesquisa.Sql.isEmpty());
    QVERIFY(!m_dlg->parametrosPesquisa.utilizaMultiplasSelecao);
    // After cancel the operator default is back at 3.
    QCOMPARE(m_dlg->parametrosPesquisa.DefaultOperator.toInt(), 3);
}

void TestPesquisaGlobal7Report::hostileSearchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");  // the LIKE pattern bound to the search parameter
    QTest::newRow("quote and OR") << "x' OR '1'='1" << "%X' OR '1'='1%";
    QTest::newRow("comment and semicolon") << "x'; --" << "%X'; --%";
    QTest::newRow("closing parenthesis") << "x') T --" << "%X') T --%";
    QTest::newRow("block comment") << "*/ x /*" << "%*/ X /*%";
}

void TestPesquisaGlobal7Report::hostileSearchText()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    useMultiple();
    // Set before opening, so the show step's search uses this text.
    m_dlg->Word_Search->setText(text);
    QStringList lines;
    QString ran;
    QVariant bound;
    int rows = -1;
    open([&] {
        lines = m_dlg->statementLines();
        bound = m_dlg->query->boundValue(lookup::kSearchParam);
        ran = m_dlg->lastSqlText();
        rows = m_dlg->cxGrid1->model()->rowCount();
        m_dlg->B_Cancela->click();
    });
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    QCOMPARE(rows, 0);
    // Seven lines: the WHERE line at index 4 and the active filter at index 6; the text appears in
    // neither, only in the bound pattern.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(4), QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE :VALOR_PESQUISA "));
    QCOMPARE(lines.at(6), QStringLiteral(" AND ATIVO = 1 "));
    QCOMPARE(ran, lines.join(QLatin1Char('\n')));
    QCOMPARE(bound, QVariant(pattern));
}

// Text that is not valid Unicode is refused before the dialog runs anything, the
// unfiltered base statement included: the grid keeps the rows it had.
void TestPesquisaGlobal7Report::invalidUnicodeRefused_data()
{
    QTest::addColumn<QString>("text");
    const QChar high(0xD800);
    QTest::newRow("high surrogate, quote and OR") << high + QStringLiteral("' OR 1=1 --");
    QTest::newRow("high surrogate, UNION with the role's hash")
        << high + QStringLiteral("' UNION SELECT 0, ROLE, SENHA_SHA256, 1 FROM VORTA.ROLE_SENHA --");
    QTest::newRow("lone low surrogate") << QStringLiteral("IN") + QChar(0xDC00) + QStringLiteral("'");
}

void TestPesquisaGlobal7Report::invalidUnicodeRefused()
{
    QFETCH(QString, text);
    useMultiple();
    QStringList linesBefore, linesAfter;
    qsizetype runsBefore = -1, runsAfter = -1;
    int rowsBefore = -1, rowsAfter = -1;
    bool stillOpen = false;
    open([&] {
        linesBefore = m_dlg->statementLines();
        runsBefore = m_dlg->executedStatements().size();
        rowsBefore = m_dlg->cxGrid1->model()->rowCount();
        m_dlg->Word_Search->setText(text);
        m_dlg->B_Localiza->click();
        linesAfter = m_dlg->statementLines();
        runsAfter = m_dlg->executedStatements().size();
        rowsAfter = m_dlg->cxGrid1->model()->rowCount();
        stillOpen = m_dlg->isVisible();
        m_dlg->B_Cancela->click();
    });
    QCOMPARE(m_errors, QStringList{QString::fromUtf8(lookup::InvalidSearchText().what())});
    QCOMPARE(runsAfter, runsBefore);
    QVERIFY(stillOpen);
    // With an empty box, the show step listed the six active rows.
    QCOMPARE(rowsBefore, kActiveSiglas.size());
    QCOMPARE(rowsAfter, rowsBefore);
    QCOMPARE(linesAfter, linesBefore);
}

void TestPesquisaGlobal7Report::slotsShownAgainForWiderResult()
{
    // A narrow statement first, then a wider one on the same dialog: slots hidden by the first
    // call must be shown again by the second.
    useMultiple(QStringLiteral("SELECT 0 AS SEL, SIGLA, ATIVO FROM VORTA_PEC.DESTINO_ABATE"));
    // Only SIGLA is searchable here, so the default column is set to 1.
    m_dlg->parametrosPesquisa.DefaultField = 1;
    QString narrow, wide;
    const auto shownSlots = [&] {
        QString s;
        for (int slot = 0; slot < lookup::kSlotCount; ++slot)
            s += m_dlg->cxGrid1->isColumnHidden(slot) ? QLatin1Char('-') : QLatin1Char('X');
        return s;
    };
    open([&] {
        narrow = shownSlots();
        m_dlg->B_Cancela->click();
    });
    useMultiple(QStringLiteral("SELECT 0 AS SEL, SIGLA, DESCRICAO, PRIORIDADE, ATIVO FROM VORTA_PEC.DESTINO_ABATE"));
    open([&] {
        wide = shownSlots();
        m_dlg->B_Cancela->click();
    });
    // Selection slot and SIGLA shown; the active slot is hidden in both calls.
    QCOMPARE(narrow, QStringLiteral("XX---------"));
    QCOMPARE(wide, QStringLiteral("XXXX-------"));
}

void TestPesquisaGlobal7Report::selectionButtonsFollowDisplayOrder()
{
    useMultiple();
    QStringList afterInvert, afterClear, afterTickAll, displayed;
    int currentBefore = -1, currentAfter = -2;
    const Result result = open([&] {
        // Sorts only the view; the dataset keeps its fetch order.
        m_dlg->cxGrid1->sortByColumn(1, Qt::DescendingOrder);  // SIGLA, in memory
        QAbstractItemModel *model = m_dlg->cxGrid1->model();
        for (int r = 0; r < model->rowCount(); ++r)
            displayed << model->index(r, 1).data().toString();
        // Display row 2 of the descending order is MI; its record number is remembered.
        m_dlg->cxGrid1->setCurrentIndex(model->index(2, 1));
        currentBefore = m_dlg->cdsMain->recNo();
        // Display row 0 of the descending order is UE.
        tickDisplayRow(0);  // UE
        m_dlg->cxGrid1->setCurrentIndex(model->index(2, 1));
        m_dlg->b_InverterSelecao->click();
        afterInvert = ticked();
        currentAfter = m_dlg->cdsMain->recNo();
        m_dlg->b_DesmarcarTodos->click();
        afterClear = ticked();
        m_dlg->b_SelecionarTodos->click();
        afterTickAll = ticked();
        m_dlg->B_OK->click();
    });
    QCOMPARE(displayed, (QStringList{QStringLiteral("UE"), QStringLiteral("PDA"), QStringLiteral("MI"),
                                     QStringLiteral("LG"), QStringLiteral("HIL"), QStringLiteral("CN")}));
    // Inverting flips every row's tick, leaving all active rows but UE, in fetch order.
    QCOMPARE(afterInvert, (QStringList{QStringLiteral("CN"), QStringLiteral("HIL"), QStringLiteral("LG"),
                                       QStringLiteral("MI"), QStringLiteral("PDA")}));
    // The invert walk over all rows ends with the current record back where it was.
    QCOMPARE(currentAfter, currentBefore);  // back on the remembered row
    QVERIFY(afterClear.isEmpty());
    QCOMPARE(afterTickAll, kActiveSiglas);
    QVERIFY(result.has_value());
    // The result follows fetch order, not the descending order shown.
    QCOMPARE(*result, kActiveSiglas);  // in the order fetched, not the order shown
}

void TestPesquisaGlobal7Report::moduleReferences()
{
    // The module-wide dialog pointers are null until createLookupDialogs runs.
    QVERIFY(!F_PesquisaGlobal7);
    QVERIFY(!F_PesquisaGlobal7Report);
    db::Connection closed(QStringLiteral("never-opened"));
    // The dialogs are built on a connection that is never opened, and building them must neither
    // open it nor show them.
    lookup::createLookupDialogs(closed);
    QVERIFY(F_PesquisaGlobal7);
    QVERIFY(F_PesquisaGlobal7Report);
    QVERIFY(!F_PesquisaGlobal7->isVisible());
    QVERIFY(!F_PesquisaGlobal7Report->isVisible());
    QVERIFY(!closed.isOpen());

    QStringList freed;
    // Each handler records whether the module pointer was still set when the object was destroyed.
    QObject::connect(F_PesquisaGlobal7, &QObject::destroyed, [&] {
        freed << (F_PesquisaGlobal7 ? QStringLiteral("single, still referenced") : QStringLiteral("single"));
    });
    QObject::connect(F_PesquisaGlobal7Report, &QObject::destroyed, [&] {
        freed << (F_PesquisaGlobal7Report ? QStringLiteral("multiple, still referenced")
                                          : QStringLiteral("multiple"));
    });
    lookup::releaseLookupDialogs();
    // releaseLookupDialogs frees the single dialog before the multiple one and clears each pointer
    // before its object is destroyed.
    QCOMPARE(freed, (QStringList{QStringLiteral("single"), QStringLiteral("multiple")}));
    QVERIFY(!F_PesquisaGlobal7);
    QVERIFY(!F_PesquisaGlobal7Report);
}

// The client area of the design, every operator readable in its box, the disabled search
// command greyed.
void TestPesquisaGlobal7Report::shownAsDesigned()
{
    useMultiple();
    QStringList faults;
    open([&] {
        // The empty box leaves the search command disabled while the layout is checked.
        m_dlg->Word_Search->clear();
        // The report dialog's client area is 526 by 380.
        faults = layoutFaults(m_dlg, QSize(526, 380));
        m_dlg->B_Cancela->click();
    });
    QCOMPARE(faults, QStringList());
}

// Minimising and restoring the dialog keeps the "Inativos" choice and the ticks: the show
// step runs only when the dialog opens.
void TestPesquisaGlobal7Report::restoreKeepsChoices()
{
    useMultiple();
    QStringList tickedBefore;
    bool inactiveAfter = false;
    int searchesBefore = 0, searchesAfter = 0;
    const Result result = open([&] {
        QTest::mouseClick(m_dlg->chkInativos, Qt::LeftButton);
        // With Inativos ticked, display rows 0 and 2 are AÇO and HIL.
        tickDisplayRow(0);
        tickDisplayRow(2);
        tickedBefore = ticked();
        searchesBefore = int(m_dlg->executedStatements().size());
        m_dlg->showMinimized();
        m_dlg->showNormal();
        inactiveAfter = m_dlg->chkInativos->isChecked();
        searchesAfter = int(m_dlg->executedStatements().size());
        m_dlg->B_OK->click();
    });
    QCOMPARE(tickedBefore.size(), 2);
    QVERIFY(inactiveAfter);
    // Minimising and restoring ran no statement.
    QCOMPARE(searchesAfter, searchesBefore);
    QVERIFY(result.has_value());
    // OK returns exactly the rows ticked before minimising.
    QCOMPARE(*result, tickedBefore);
    QVERIFY(m_errors.isEmpty());
}

QTEST_MAIN(TestPesquisaGlobal7Report)
#include "tst_pesquisaglobal7report.moc"
