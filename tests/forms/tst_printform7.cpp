/*
 * Tests TCF_Print_Form7's fixed layout of buttons and popup menu and the guard around its
 * Visualiza and Imprime commands. While one command runs, commandRunning() is true, and any
 * further click is dropped without a message. The focused control's edit is committed before a
 * command runs. An exception from a command shows a critical message, except for Abort, which
 * shows none. The hooks set in initTestCase record message boxes and beeps instead of showing
 * them, and showReport creates a TestReport through Create so the form's creation handler runs.
 * Each command of TestReport calls the base handler, then records its Sender and the guard state
 * and runs the body set by the test.
 */
#include "forms/cf_print_form7.h"
#include "widgets/eabort.h"
#include "widgets/numedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"

#include "platform/db/dberror.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// A report window whose two commands run a replaceable body and record what they saw.
class TestReport : public TCF_Print_Form7 {
public:
    TestReport()
    {
        edit = new QLineEdit(this);
        numEdit = new TNumEdit(this);
        contentLayout()->addWidget(edit);
        contentLayout()->addWidget(numEdit);
        // Stores the line edit's text only when editing finishes, so committed shows whether the
        // value was committed before the command body ran.
        connect(edit, &QLineEdit::editingFinished, this, [this] { committed = edit->text(); });
    }

    void B_VisualizaClick(QObject *Sender) override
    {
        // The base handler runs first, so the recording below also happens inside the guarded
        // command.
        TCF_Print_Form7::B_VisualizaClick(Sender);
        record(Sender);
    }
    void B_ImprimeClick(QObject *Sender) override
    {
        TCF_Print_Form7::B_ImprimeClick(Sender);
        record(Sender);
    }

    QLineEdit *edit;
    TNumEdit *numEdit;
    QString committed;
    // One entry per command run, holding its Sender; tests count runs by the size of this list.
    QList<QObject *> senders;
    // The value of commandRunning() seen by each run; true shows the guard is held while the
    // handler body runs.
    QList<bool> guardedDuringRun;
    // An optional action run inside each command; tests use it to click again, throw or read
    // values.
    std::function<void()> body;

private:
    void record(QObject *sender)
    {
        senders << sender;
        guardedDuringRun << commandRunning();
        if (body)
            body();
    }
};

// One message box reported by the message-box hook, with its icon and text.
struct Shown {
    QMessageBox::Icon icon;
    QString text;
};

} // namespace

class TestPrintForm7 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowSettings();
    void commandButtons_data();
    void commandButtons();
    void menuItems_data();
    void menuItems();
    void secondCommandRefusedWhileFirstRuns();
    void queuedClickAfterTheCommandRuns();
    void editedValueCommittedFirst_data();
    void editedValueCommittedFirst();
    void handlerExceptions_data();
    void handlerExceptions();
    void menuReachesHandlerWithButton_data();
    void menuReachesHandlerWithButton();
    void menuDoesNothingUnattached();
    void windowWithoutHandlers();
    void handlersBoundBeforeCreation();
    void ownCreationHandlerCallsBase();
    void printSetUpDialog();

private:
    std::unique_ptr<TestReport> showReport();

    QList<Shown> m_shown;
    int m_beeps = 0;
};

void TestPrintForm7::initTestCase()
{
    // Set once, before any form is built, so every form and TNumEdit in this run uses this default
    // locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The hook returns Ok without showing anything, so error paths do not block, and every call is
    // kept in m_shown for the tests to check.
    forms::setMessageBoxHook([this](QWidget *, QMessageBox::Icon icon, const QString &, const QString &text,
                                    QMessageBox::StandardButtons) {
        m_shown << Shown{icon, text};
        return QMessageBox::Ok;
    });
    forms::setBeepHook([this] { ++m_beeps; });
}

// Clears the records between tests, because the hooks from initTestCase stay installed for the
// whole run.
void TestPrintForm7::init()
{
    m_shown.clear();
    m_beeps = 0;
}

void TestPrintForm7::cleanup()
{
    // printSetUpDialog installs an exec hook that captures one of its local variables by
    // reference, and clearing it keeps later tests from calling that hook.
    forms::setExecHook({});
}

std::unique_ptr<TestReport> TestPrintForm7::showReport()
{
    // Create rather than new, so the creation event runs as it does for a real form.
    std::unique_ptr<TestReport> form(TCF_Global_Form7::Create<TestReport>());
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        return nullptr;
    return form;
}

void TestPrintForm7::windowSettings()
{
    TCF_Print_Form7 form;
    QCOMPARE(form.windowTitle(), u"Relatorio"_qs);
    QCOMPARE(form.size(), QSize(481, 199));
    QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.Template_Separator1->text().isEmpty());
}

void TestPrintForm7::commandButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    // Positions 2, 3 and 5 leave other toolbar items at 0, 1 and 4.
    QTest::addColumn<int>("position");   // among the widgets of ToolBar1

    QTest::newRow("B_Visualiza") << u"B_Visualiza"_qs << u"&Visualiza"_qs << u"Exibir o relatório em vídeo"_qs << 2;
    QTest::newRow("B_Imprime") << u"B_Imprime"_qs << u"&Imprime"_qs << u"Imprimir o relatório"_qs << 3;
    QTest::newRow("B_Sair") << u"B_Sair"_qs << u"&Sair"_qs << u"Fechar a janela"_qs << 5;
}

void TestPrintForm7::commandButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(int, position);

    TCF_Print_Form7 form;
    auto *button = form.findChild<forms::SpeedButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), hint);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QCOMPARE(button->size(), QSize(65, 26));
    QVERIFY(button->font().bold());

    const QList<QAction *> actions = form.ToolBar1->actions();
    QVERIFY(position < actions.size());
    // widgetForAction maps the toolbar action back to the button widget placed there.
    QCOMPARE(form.ToolBar1->widgetForAction(actions[position]), button);
}

void TestPrintForm7::menuItems_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");

    QTest::newRow("Visualiza1") << 0 << u"Visualiza1"_qs << u"&Visualiza"_qs << QKeySequence(Qt::CTRL | Qt::Key_I);
    QTest::newRow("Imprime1") << 1 << u"Imprime1"_qs << u"&Imprime"_qs << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("N2") << 2 << u"N2"_qs << QString() << QKeySequence();
    QTest::newRow("Sair1") << 3 << u"Sair1"_qs << u"&Sair"_qs << QKeySequence(Qt::CTRL | Qt::Key_F4);
}

void TestPrintForm7::menuItems()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);

    TCF_Print_Form7 form;
    const QList<QAction *> items = form.Print_PopupMenu->actions();
    // Exactly four entries, and only N2 is a separator, with no text and no shortcut.
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[index]->objectName(), name);
    QCOMPARE(items[index]->text(), caption);
    QCOMPARE(items[index]->shortcut(), shortcut);
    QCOMPARE(items[index]->isSeparator(), name == u"N2"_qs);
    QVERIFY(!form.PopupMenu());   // the base window attaches no menu
}

void TestPrintForm7::secondCommandRefusedWhileFirstRuns()
{
    auto form = showReport();
    QVERIFY(form);
    bool editHadFocusBeforeNestedClick = false;
    form->body = [&] {
        // Only the first run clicks again, so a run that slipped past the guard would not repeat
        // the nested clicks.
        if (form->senders.size() > 1)
            return;
        // A click that arrives while the command runs: the guard first takes the focus off
        // the edited control, then drops the click without a message.
        form->edit->setFocus();
        editHadFocusBeforeNestedClick = form->edit->hasFocus();
        // Both buttons are clicked during the run, and neither may add a run or show a message.
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
        QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
        QVERIFY(!form->edit->hasFocus());
    };
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QVERIFY(editHadFocusBeforeNestedClick);
    QCOMPARE(form->senders.size(), 1);
    QVERIFY(m_shown.isEmpty());
    QVERIFY(!form->commandRunning());

    // The guard is released when the first command ends, so this click must run.
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);   // after the first ended: runs again
    QCOMPARE(form->senders.size(), 2);
    QCOMPARE(form->guardedDuringRun, (QList<bool>{true, true}));
}

void TestPrintForm7::queuedClickAfterTheCommandRuns()
{
    auto form = showReport();
    QVERIFY(form);
    form->body = [&] {
        if (form->senders.size() == 1) {
            // Queued while running and dispatched inside the command: refused.
            QMetaObject::invokeMethod(form->B_Visualiza, "click", Qt::QueuedConnection);
            QCoreApplication::processEvents();
        }
    };
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(form->senders.size(), 1);

    // The same queued click sent after the command ended must run.
    QMetaObject::invokeMethod(form->B_Visualiza, "click", Qt::QueuedConnection);
    QCoreApplication::processEvents();
    QCOMPARE(form->senders.size(), 2);
    QVERIFY(m_shown.isEmpty());
}

void TestPrintForm7::editedValueCommittedFirst_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::newRow("line edit") << false;
    QTest::newRow("numeric edit") << true;
}

void TestPrintForm7::editedValueCommittedFirst()
{
    QFETCH(bool, numeric);
    auto form = showReport();
    QVERIFY(form);
    QString seen;
    bool exitRan = false;
    // OnExit of the numeric edit runs only when it loses focus with a value, so it must fire only
    // in the numeric row.
    form->numEdit->setOnExit([&](QObject *) { exitRan = true; });
    // The body reads the value inside the command: the number from Value(), or the text stored on
    // editingFinished.
    form->body = [&] { seen = numeric ? QString::number(double(form->numEdit->Value())) : form->committed; };

    QWidget *target = numeric ? static_cast<QWidget *>(form->numEdit) : form->edit;
    target->setFocus();
    QTest::keyClicks(target, u"42"_qs);
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);

    QCOMPARE(seen, u"42"_qs);
    // The command takes focus off the edited control, which is how the value gets committed before
    // the body runs.
    QVERIFY(!target->hasFocus());
    QCOMPARE(exitRan, numeric);
    QCOMPARE(form->senders, QList<QObject *>{form->B_Imprime});
}

void TestPrintForm7::handlerExceptions_data()
{
    // kind 0 throws std::runtime_error, kind 1 throws db::DbError, and kind 2 calls Abort(); the
    // message is the text expected in the box, or empty when no box is expected.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("error") << 0 << u"Não foi possível gerar o relatório."_qs;
    QTest::newRow("database error") << 1 << u"ORA-00942: tabela ou visão não existe"_qs;
    QTest::newRow("silent abort") << 2 << QString();
}

void TestPrintForm7::handlerExceptions()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    auto form = showReport();
    QVERIFY(form);
    form->body = [&] {
        // Only the first run throws, so the second click can prove the guard was released.
        if (form->senders.size() > 1)
            return;
        if (kind == 0)
            throw std::runtime_error(message.toStdString());
        if (kind == 1)
            throw db::DbError(message);
        // Abort must end the command without any message box.
        Abort();
    };
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    // The exception must not leave the guard held.
    QVERIFY(!form->commandRunning());
    if (message.isEmpty()) {
        QVERIFY(m_shown.isEmpty());
    } else {
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].text, message);
        QCOMPARE(m_shown[0].icon, QMessageBox::Critical);
    }
    QVERIFY(form->isVisible());

    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);   // the next click works
    QCOMPARE(form->senders.size(), 2);
}

void TestPrintForm7::menuReachesHandlerWithButton_data()
{
    QTest::addColumn<bool>("byShortcut");
    QTest::addColumn<bool>("print");
    QTest::newRow("Imprime1 chosen") << false << true;
    QTest::newRow("Visualiza1 chosen") << false << false;
    QTest::newRow("Ctrl+P") << true << true;
    QTest::newRow("Ctrl+I") << true << false;
}

void TestPrintForm7::menuReachesHandlerWithButton()
{
    QFETCH(bool, byShortcut);
    QFETCH(bool, print);
    auto form = showReport();
    QVERIFY(form);
    // The menu's actions and shortcuts reach the handlers only once the menu is attached to the
    // form.
    form->setPopupMenu(form->Print_PopupMenu);
    form->edit->setFocus();
    if (byShortcut)
        QTest::keyClick(form->edit, print ? Qt::Key_P : Qt::Key_I, Qt::ControlModifier);
    else
        (print ? form->Imprime1 : form->Visualiza1)->trigger();
    QObject *button = print ? form->B_Imprime : form->B_Visualiza;
    // The handler receives the matching button as its Sender, not the menu action.
    QCOMPARE(form->senders, QList<QObject *>{button});
    QCOMPARE(form->guardedDuringRun, QList<bool>{true});
}

void TestPrintForm7::menuDoesNothingUnattached()
{
    auto form = showReport();
    QVERIFY(form);
    form->edit->setFocus();
    // Without an attached menu, Ctrl+P reaches no command.
    QTest::keyClick(form->edit, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(form->senders.isEmpty());
}

void TestPrintForm7::windowWithoutHandlers()
{
    // A bare form with no command bodies: Visualiza and Imprime do nothing visible, while Sair
    // closes the window.
    std::unique_ptr<TCF_Print_Form7> form(TCF_Global_Form7::Create<TCF_Print_Form7>());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QVERIFY(form->isVisible());
    QVERIFY(m_shown.isEmpty());
    QTest::mouseClick(form->B_Sair, Qt::LeftButton);
    QVERIFY(!form->isVisible());
}

void TestPrintForm7::handlersBoundBeforeCreation()
{
    // One handler bound to both buttons, telling the commands apart by Sender.
    struct Bound : TCF_Print_Form7 {
        Bound()
        {
            // Handlers installed in the constructor must survive Create and run inside the guard.
            const TNotifyEvent handler = [this](QObject *sender) {
                senders << sender;
                running << commandRunning();
            };
            B_Visualiza->setOnClick(handler);
            B_Imprime->setOnClick(handler);
        }
        QList<QObject *> senders;
        QList<bool> running;
    };
    std::unique_ptr<Bound> form(TCF_Global_Form7::Create<Bound>());
    // Click() runs the bound handler directly, in the order shown, and the Sender records that
    // order.
    form->B_Imprime->Click();
    form->B_Visualiza->Click();
    QCOMPARE(form->senders, (QList<QObject *>{form->B_Imprime, form->B_Visualiza}));
    QCOMPARE(form->running, (QList<bool>{true, true}));
}

void TestPrintForm7::ownCreationHandlerCallsBase()
{
    struct OwnCreate : TestReport {
        OwnCreate()
        {
            // A subclass that replaces the creation handler calls FormCreate itself; the test then
            // checks that its own code ran and that a later click still runs with the guard on.
            setOnCreate([this](QObject *sender) {
                FormCreate(sender);
                ownCreateRan = true;
            });
        }
        bool ownCreateRan = false;
    };
    std::unique_ptr<OwnCreate> form(TCF_Global_Form7::Create<OwnCreate>());
    QVERIFY(form->ownCreateRan);
    form->B_Visualiza->Click();
    QCOMPARE(form->guardedDuringRun, QList<bool>{true});
}

void TestPrintForm7::printSetUpDialog()
{
    TCF_Print_Form7 form;
    QDialog *shown = nullptr;
    // The hook returns Rejected at once, so no dialog blocks, and records which dialog was shown.
    forms::setExecHook([&](QDialog *d) {
        shown = d;
        return int(QDialog::Rejected);
    });
    // Called directly with the form as Sender; the dialog it shows must be PrintDialog1, with the
    // page-range option on.
    form.B_ConfiguraClick(&form);
    QVERIFY(shown);
    QCOMPARE(shown, form.PrintDialog1());
    QVERIFY(form.PrintDialog1()->testOption(QAbstractPrintDialog::PrintPageRange));
}

// QTEST_MAIN builds the QApplication that the forms need.
QTEST_MAIN(TestPrintForm7)
#include "tst_printform7.moc"
