/*
 * Tests TCF_Global_Form7 as a fixed-size, centred window whose creation event runs once, and whose
 * Return and keypad Enter move focus to the next control. In a grid the same keys move the current
 * cell to the next visible column. Escape leaves the window open, and SetFlagKey and SetFlagField
 * rewrite field provider flags. Focus tests build an EditForm through showForm and wait for it to
 * become active, because key events need an active window. Flag tests build a fresh three-field
 * data set through dataSet for each data row.
 */
#include "forms/cf_global_form7.h"

#include "platform/db/dataset.h"
#include "platform/db/dberror.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// A grid of a class of its own, which also records the keys it receives.
class RecordingGrid : public QTableView {
public:
    using QTableView::QTableView;
    // Every key the grid receives, in order; enterInGrid checks it to prove the form passes Enter
    // on to the grid instead of swallowing it.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Recorded before the base handler runs, so a key is logged even when the view consumes
        // it.
        keys << event->key();
        QTableView::keyPressEvent(event);
    }
};

// A working window with two edits around a grid.
class EditForm : public TCF_Global_Form7 {
public:
    // The widgets are created in the order first, grid, last. Qt's default tab order follows
    // construction order, so Enter in last wraps to first and Enter in first reaches the grid.
    explicit EditForm(int columns)
    {
        first = new QLineEdit(this);
        grid = new RecordingGrid(this);
        last = new QLineEdit(this);
        // Three rows so the grid tests can work in the middle row 1; the column count comes from
        // the test row.
        model = new QStandardItemModel(3, columns, this);
        grid->setModel(model);
        contentLayout()->addWidget(first);
        contentLayout()->addWidget(grid);
        contentLayout()->addWidget(last);
    }
    QLineEdit *first;
    RecordingGrid *grid;
    QLineEdit *last;
    QStandardItemModel *model;
};

using FlagList = QList<int>;

// Turns the plain int kept in data tables into ProviderFlags; 0 gives an empty set.
db::ProviderFlags flagsOf(int bits)
{
    return db::ProviderFlags(QFlag(bits));
}

} // namespace

// Registers FlagList so QTest can add and fetch data columns of that type.
Q_DECLARE_METATYPE(FlagList)

class TestGlobalForm7 : public QObject {
    Q_OBJECT
private slots:
    void windowSettings();
    void creationEventRunsOnce();
    void enterMovesToNextControl();
    void otherCharactersReachTheControl();
    void enterInGrid_data();
    void enterInGrid();
    void enterInPlainTableView();
    void enterWhileEditingACell();
    void escapeDoesNotClose();
    void setFlagKey_data();
    void setFlagKey();
    void setFlagField_data();
    void setFlagField();

private:
    // Returns null when the window never becomes active; every caller QVERIFYs the result before
    // sending keys.
    std::unique_ptr<EditForm> showForm(int columns);
    static std::unique_ptr<db::DataSet> dataSet(const FlagList &initial);
};

std::unique_ptr<EditForm> TestGlobalForm7::showForm(int columns)
{
    auto form = std::make_unique<EditForm>(columns);
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        return nullptr;
    return form;
}

// Three String fields A, B and C, each marked required and given the flags at the same index of
// initial, plus one row "1","2","3".
std::unique_ptr<db::DataSet> TestGlobalForm7::dataSet(const FlagList &initial)
{
    QList<db::FieldDef> defs;
    const QStringList names{u"A"_qs, u"B"_qs, u"C"_qs};
    for (int i = 0; i < names.size(); ++i) {
        db::FieldDef d;
        d.name = names[i];
        d.type = db::FieldType::String;
        // QList::value returns 0 past the end, so a shorter initial list leaves the remaining
        // fields without flags.
        d.providerFlags = flagsOf(initial.value(i));
        // Starts every field as required; setFlagField expects required to become false exactly on
        // the fields whose flags were set.
        d.required = true;
        defs << d;
    }
    auto ds = std::make_unique<db::DataSet>();
    ds->setData(defs, {{u"1"_qs, u"2"_qs, u"3"_qs}});
    return ds;
}

void TestGlobalForm7::windowSettings()
{
    TCF_Global_Form7 form;
    QCOMPARE(form.windowTitle(), u"<Inserir um Título>"_qs);
    QCOMPARE(form.size(), QSize(615, 335));
    // Equal minimum and maximum sizes make the window non-resizable.
    QCOMPARE(form.minimumSize(), form.maximumSize());   // the user cannot resize it
    QCOMPARE(form.Panel_ToolBar->height(), 37);
    QCOMPARE(form.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(form.ToolBar1->parentWidget(), form.Panel_ToolBar);
    QCOMPARE(form.Template_Separator1->parentWidget(), form.ToolBar1);

    form.show();
    const QRect screen = form.screen()->availableGeometry();
    // Compares the frame's centre, which includes the window decoration, with the centre of the
    // available screen area.
    const QPoint offset = form.frameGeometry().center() - screen.center();
    // Manhattan length is |x|+|y|, so an offset of (1,1) or (2,0) passes while (2,1) fails.
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void TestGlobalForm7::creationEventRunsOnce()
{
    int created = 0;
    struct Counting : TCF_Global_Form7 {
        // The handler is installed in the constructor, before Create can fire the creation event,
        // so every run is counted.
        explicit Counting(int *count) { setOnCreate([count](QObject *) { ++*count; }); }
    };
    // Create fires the creation event during construction, and the later show must not fire it
    // again.
    std::unique_ptr<Counting> form(TCF_Global_Form7::Create<Counting>(&created));
    QCOMPARE(created, 1);
    form->show();
    QCOMPARE(created, 1);

    Counting plain(&created);   // made with new/on the stack: showing runs the event
    QCOMPARE(created, 1);
    plain.show();
    QCOMPARE(created, 2);
}

void TestGlobalForm7::enterMovesToNextControl()
{
    auto form = showForm(2);
    QVERIFY(form);
    int returns = 0;
    // Counts returnPressed so the test can prove the form consumed Return before the line edit
    // handled it.
    connect(form->last, &QLineEdit::returnPressed, this, [&] { ++returns; });
    form->last->setFocus();
    QTest::keyClicks(form->last, u"ab"_qs);
    QTest::keyClick(form->last, Qt::Key_Return);
    QVERIFY(!form->last->hasFocus());
    // last is the final widget in the tab order, so the next one is first.
    QVERIFY(form->first->hasFocus());   // the tab order wraps round
    QCOMPARE(returns, 0);
    QCOMPARE(form->last->text(), u"ab"_qs);

    // Keypad Enter arrives as Key_Enter with KeypadModifier and must move focus just like Return.
    QTest::keyClick(form->first, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(form->grid->hasFocus());
}

void TestGlobalForm7::otherCharactersReachTheControl()
{
    auto form = showForm(2);
    QVERIFY(form);
    form->first->setFocus();
    // Letters, digits, a blank, a comma and a minus sign must all reach the edit unchanged.
    QTest::keyClicks(form->first, u"x1 ,-"_qs);
    // Tab is not handled by the form, and Qt's own focus chain moves it on to the grid.
    QTest::keyClick(form->first, Qt::Key_Tab);
    QCOMPARE(form->first->text(), u"x1 ,-"_qs);
    QVERIFY(form->grid->hasFocus());
}

// Columns: grid width, starting column, a column to hide (-1 for none) and the column expected
// after Enter. For example, "hidden last column wraps" has 3 columns, starts at 1 and hides 2, so
// the next visible column wraps round to 0.
void TestGlobalForm7::enterInGrid_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<int>("hiddenColumn");
    QTest::addColumn<int>("expectedColumn");

    QTest::newRow("next column") << 3 << 0 << -1 << 1;
    QTest::newRow("last column wraps to first") << 3 << 2 << -1 << 0;
    QTest::newRow("one column stays") << 1 << 0 << -1 << 0;
    QTest::newRow("hidden column skipped") << 3 << 0 << 1 << 2;
    QTest::newRow("hidden last column wraps") << 3 << 1 << 2 << 0;
}

void TestGlobalForm7::enterInGrid()
{
    QFETCH(int, columns);
    QFETCH(int, startColumn);
    QFETCH(int, hiddenColumn);
    QFETCH(int, expectedColumn);

    auto form = showForm(columns);
    QVERIFY(form);
    if (hiddenColumn >= 0)
        form->grid->setColumnHidden(hiddenColumn, true);
    form->grid->setFocus();
    // Row 1 is fixed so the test can also check that Enter never changes the row.
    form->grid->setCurrentIndex(form->model->index(1, startColumn));
    QTest::keyClick(form->grid, Qt::Key_Return);

    // Enter moves within the grid, not to the next control, so the grid keeps focus.
    QVERIFY(form->grid->hasFocus());
    QCOMPARE(form->grid->currentIndex().row(), 1);
    QCOMPARE(form->grid->currentIndex().column(), expectedColumn);
    QCOMPARE(form->grid->keys, QList<int>{Qt::Key_Return});   // the grid also got the Enter
}

// A plain QTableView, not RecordingGrid, gets the same column move: in a 2x2 model Enter at (0,1)
// wraps to (0,0).
void TestGlobalForm7::enterInPlainTableView()
{
    TCF_Global_Form7 form;
    auto *grid = new QTableView(&form);
    QStandardItemModel model(2, 2);
    grid->setModel(&model);
    form.contentLayout()->addWidget(grid);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    grid->setFocus();
    grid->setCurrentIndex(model.index(0, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex(), model.index(0, 0));
    QVERIFY(grid->hasFocus());
}

void TestGlobalForm7::enterWhileEditingACell()
{
    // The cell editor belongs to the grid: Enter commits the cell and moves on in the row.
    auto form = showForm(3);
    QVERIFY(form);
    form->grid->setFocus();
    form->grid->setCurrentIndex(form->model->index(1, 0));
    // F2 opens the cell editor, and the editor takes focus.
    QTest::keyClick(form->grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    // Checks that focus is on a separate editor widget, so the typed text goes into the editor
    // rather than to the grid.
    QVERIFY(editor && editor != form->grid);
    QTest::keyClicks(editor, u"z"_qs);
    QTest::keyClick(editor, Qt::Key_Return);

    QCOMPARE(form->model->index(1, 0).data().toString(), u"z"_qs);
    QCOMPARE(form->grid->currentIndex(), form->model->index(1, 1));
    QVERIFY(form->grid->hasFocus());
}

void TestGlobalForm7::escapeDoesNotClose()
{
    auto form = showForm(1);
    QVERIFY(form);
    form->first->setFocus();
    // Escape must leave the window visible.
    QTest::keyClick(form->first, Qt::Key_Escape);
    QVERIFY(form->isVisible());
}

void TestGlobalForm7::setFlagKey_data()
{
    // One-letter names keep the data rows short; the expected values are bit combinations of these
    // flags.
    const int U = int(db::ProviderFlag::InUpdate);
    const int W = int(db::ProviderFlag::InWhere);
    const int K = int(db::ProviderFlag::InKey);
    const int H = int(db::ProviderFlag::Hidden);

    QTest::addColumn<FlagList>("initial");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<FlagList>("expected");

    // Listed names get InUpdate, InWhere and InKey. Other fields lose InWhere and keep their
    // remaining flags, so C goes from U|W|H to U|H.
    QTest::newRow("two keys") << FlagList{U | W, U | W, U | W | H} << QStringList{u"A"_qs, u"B"_qs}
                              << FlagList{U | W | K, U | W | K, U | H};
    QTest::newRow("key order does not matter") << FlagList{0, 0, 0} << QStringList{u"C"_qs, u"A"_qs}
                                               << FlagList{U | W | K, 0, U | W | K};
    // Names are matched with case, so "a" matches no field and all three fields only lose InWhere.
    QTest::newRow("other letter case is no key") << FlagList{U | W, U | W, U | W} << QStringList{u"a"_qs}
                                                 << FlagList{U, U, U};
    // With no names given, no field gains flags and each field only loses InWhere: A's W|K becomes
    // K.
    QTest::newRow("empty list") << FlagList{W | K, W, U} << QStringList{} << FlagList{K, 0, U};
    // "X" matches no field and is skipped without error, while B still becomes a key.
    QTest::newRow("unknown name ignored") << FlagList{U | W, U | W, U | W} << QStringList{u"X"_qs, u"B"_qs}
                                          << FlagList{U, U | W | K, U};
}

void TestGlobalForm7::setFlagKey()
{
    QFETCH(FlagList, initial);
    QFETCH(QStringList, keys);
    QFETCH(FlagList, expected);

    auto ds = dataSet(initial);
    TCF_Global_Form7 form;
    form.SetFlagKey(ds.get(), keys);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(int(ds->field(i).providerFlags()), expected[i]);
}

// Data rows for SetFlagField: the flags given replace a field's flags, names match regardless of
// case, and an unknown name raises DbError. The fields before the unknown name stay changed, and
// those after it stay untouched.
void TestGlobalForm7::setFlagField_data()
{
    const int U = int(db::ProviderFlag::InUpdate);
    const int W = int(db::ProviderFlag::InWhere);
    const int K = int(db::ProviderFlag::InKey);

    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("flags");
    QTest::addColumn<FlagList>("expected");   // flags after; -1 marks untouched
    QTest::addColumn<QString>("error");

    // "a" matches field A regardless of case, and B, which is not listed, keeps its initial flags.
    QTest::newRow("names ignore letter case") << QStringList{u"a"_qs, u"C"_qs} << K << FlagList{K, -1, K} << QString();
    QTest::newRow("flags replaced, not added") << QStringList{u"B"_qs} << U << FlagList{-1, U, -1} << QString();
    QTest::newRow("empty flags") << QStringList{u"A"_qs} << 0 << FlagList{0, -1, -1} << QString();
    QTest::newRow("empty list") << QStringList{} << W << FlagList{-1, -1, -1} << QString();
    // A is set before "Nope" throws, so C after it keeps its initial flags and required.
    QTest::newRow("unknown name stops after the names before it")
        << QStringList{u"A"_qs, u"Nope"_qs, u"C"_qs} << K << FlagList{K, -1, -1} << u"Field 'Nope' not found"_qs;
}

void TestGlobalForm7::setFlagField()
{
    QFETCH(QStringList, names);
    QFETCH(int, flags);
    QFETCH(FlagList, expected);
    QFETCH(QString, error);

    // Every field starts as InUpdate|InWhere, so "flags replaced, not added" can show that B ends
    // with InUpdate alone.
    const int initial = int(db::ProviderFlag::InUpdate | db::ProviderFlag::InWhere);
    auto ds = dataSet({initial, initial, initial});
    TCF_Global_Form7 form;
    QString raised;
    try {
        // Catching only DbError lets the error row compare its message; the other rows expect an
        // empty string, so an unexpected DbError fails the comparison.
        form.SetFlagField(ds.get(), names, flagsOf(flags));
    } catch (const db::DbError &e) {
        raised = e.message();
    }
    QCOMPARE(raised, error);
    for (int i = 0; i < expected.size(); ++i) {
        const bool touched = expected[i] >= 0;
        QCOMPARE(int(ds->field(i).providerFlags()), touched ? expected[i] : initial);
        // Setting flags clears required, so required is the second sign of which fields were
        // touched.
        QCOMPARE(ds->field(i).required(), !touched);
    }
}

// QTEST_MAIN builds a QApplication, which the widget tests need.
QTEST_MAIN(TestGlobalForm7)
#include "tst_globalform7.moc"
