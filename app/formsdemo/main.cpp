/*
 * Builds a hand-driven demo window on the print-form framework. The window shows numeric edits in
 * several decimal, alignment and separator settings, a 4x4 grid, a failure checkbox and a status
 * label. The preview and print overrides call the base handlers first, then run a 1.5-second busy
 * loop that keeps the event loop turning, so a second click lands while a command is still
 * running. With the checkbox ticked, print throws after its command finishes. main prints help
 * before any application object exists, can set a Brazilian default locale, and creates the window
 * through the framework's Create factory.
 */
#include "forms/cf_print_form7.h"
#include "widgets/numedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>
#include <stdexcept>

namespace {

// Keeps the window responsive for `ms` milliseconds, so that clicks made meanwhile are
// dispatched inside the running command, where the guard refuses them.
void busyFor(int ms)
{
    // Each pass handles pending events for at most 20 ms and then sleeps 10 ms. The loop only
    // checks the deadline between passes, so it can run somewhat longer than ms.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Every edit gets the same fixed width of 140, so the form's field column lines up whatever the
// decimals or alignment.
TNumEdit *numEdit(QWidget *parent, quint8 decimals, TAlignment alignment, bool separator)
{
    auto *e = new TNumEdit(parent);
    e->setDecimals(decimals);
    e->setAlignment(alignment);
    e->setShowSeparator(separator);
    e->setFixedWidth(140);
    return e;
}

class DemoReport : public TCF_Print_Form7 {
public:
    DemoReport()
    {
        setWindowTitle(QStringLiteral("Demonstração da moldura de janelas"));
        setClientSize(560, 470);
        setPopupMenu(Print_PopupMenu);

        auto *edits = new QGroupBox(QStringLiteral("Campos numéricos"), this);
        auto *form = new QFormLayout(edits);
        // Kept as a member because runCommand reads its value when a command starts.
        amount = numEdit(edits, 2, taRightJustify, true);
        amount->setValue(1234.5);
        form->addRow(QStringLiteral("Valor (2 decimais):"), amount);
        auto *pages = numEdit(edits, 0, taCenter, true);
        pages->setValue(1000);
        form->addRow(QStringLiteral("Página (0 decimais, centrado):"), pages);
        auto *weight = numEdit(edits, 3, taLeftJustify, false);
        form->addRow(QStringLiteral("Peso (3 decimais, sem milhar):"), weight);
        auto *ranged = numEdit(edits, 1, taRightJustify, true);
        ranged->setMinValue(1);
        ranged->setMaxValue(10);
        ranged->setValue(5);
        // The warning names the same bounds the edit was given (1 and 10). When the handler is
        // invoked is decided by TNumEdit.
        ranged->setOnOutOfRange([this](QObject *) {
            forms::messageBox(this, QMessageBox::Warning, QStringLiteral("Informe um valor entre 1 e 10."));
        });
        form->addRow(QStringLiteral("Nota (1 a 10):"), ranged);
        auto *disabled = numEdit(edits, 2, taRightJustify, true);
        disabled->setValue(-98765.43);
        disabled->setEnabled(false);
        form->addRow(QStringLiteral("Desabilitado:"), disabled);
        auto *text = new QLineEdit(edits);
        form->addRow(QStringLiteral("Texto:"), text);

        // The model is parented to the window, so it is freed with it. Each cell holds its 1-based
        // "row,column", for example "1,1" top left and "4,4" bottom right.
        auto *model = new QStandardItemModel(4, 4, this);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                model->setItem(r, c, new QStandardItem(QStringLiteral("%1,%2").arg(r + 1).arg(c + 1)));
        auto *grid = new QTableView(this);
        grid->setModel(model);

        failPrint = new QCheckBox(QStringLiteral("\"Imprime\" falha com uma mensagem"), this);
        status = new QLabel(QStringLiteral("Enter passa ao próximo campo; na grade, à próxima coluna."), this);

        contentLayout()->setContentsMargins(8, 8, 8, 8);
        contentLayout()->addWidget(edits);
        // The stretch factor 1 gives the grid all spare vertical space, so the edits, checkbox and
        // status keep their natural height.
        contentLayout()->addWidget(grid, 1);
        contentLayout()->addWidget(failPrint);
        contentLayout()->addWidget(status);
    }

    void B_VisualizaClick(QObject *Sender) override
    {
        TCF_Print_Form7::B_VisualizaClick(Sender);
        runCommand(QStringLiteral("Visualiza"));
    }

    void B_ImprimeClick(QObject *Sender) override
    {
        TCF_Print_Form7::B_ImprimeClick(Sender);
        runCommand(QStringLiteral("Imprime"));
        // The throw comes after runCommand, so by then the status already says the command
        // finished and runs has been incremented. The exception leaves the override to whoever
        // called it.
        if (failPrint->isChecked())
            throw std::runtime_error("Impressora indisponível (demonstração).");
    }

private:
    void runCommand(const QString &name)
    {
        ++runs;
        status->setText(QStringLiteral("%1 em execução (valor lido: %2); clique de novo: será recusado...")
                            .arg(name, QLocale().toString(double(amount->Value()), 'f', 2)));
        busyFor(1500);
        status->setText(QStringLiteral("%1 concluído. Comandos executados: %2.").arg(name).arg(runs));
    }

    TNumEdit *amount = nullptr;
    QCheckBox *failPrint = nullptr;
    QLabel *status = nullptr;
    int runs = 0;
};

} // namespace

const char kHelp[] =
    "Usage: formsdemo [--brazil]\n"
    "A window to try the form framework by hand: numeric edits, Enter navigation in a grid and\n"
    "the guarded report commands. Needs a window system (DISPLAY or WAYLAND_DISPLAY).\n"
    "  --brazil   Brazilian number formats\n"
    "  --help     this text\n";

int main(int argc, char **argv)
{
    // Help needs no window system: printed before the application object exists.
    for (int i = 1; i < argc; ++i) {
        // Only the exact spellings "--help" and "-h" count; any other argument goes on to
        // QApplication.
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("formsdemo"));
    // The default is set before the window is built, so every QLocale() made afterwards, including
    // the one in runCommand, formats with Brazilian separators.
    if (app.arguments().contains(QStringLiteral("--brazil")))
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    DemoReport *window = TCF_Global_Form7::Create<DemoReport>();
    // With WA_DeleteOnClose, closing the window destroys it; exec returns once the last window has
    // closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return app.exec();
}
