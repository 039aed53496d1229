#include "forms/cf_print_form7.h"

#include "forms/cf_preview7.h"
#include "widgets/eabort.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

namespace {

// Resets the running-command flag when the command ends, normally or by exception.
class CommandFlag {
public:
    explicit CommandFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~CommandFlag() { m_flag = false; }
    CommandFlag(const CommandFlag &) = delete;
    CommandFlag &operator=(const CommandFlag &) = delete;

private:
    bool &m_flag;
};

} // namespace

TCF_Print_Form7::TCF_Print_Form7(QWidget *parent)
    : TCF_Global_Form7(parent)
{
    setObjectName(QStringLiteral("CF_Print_Form7"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Relatorio"));
    setClientSize(481, 199);
    Template_Separator1->setText(QString());

    B_Visualiza = addCommandButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                   QStringLiteral("Exibir o relatório em vídeo"));
    B_Visualiza->setOnClick([this](QObject *sender) { B_VisualizaClick(sender); });
    B_Imprime = addCommandButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir o relatório"));
    B_Imprime->setOnClick([this](QObject *sender) { B_ImprimeClick(sender); });

    Template_Separator2 = new QToolButton(ToolBar1);
    Template_Separator2->setObjectName(QStringLiteral("Template_Separator2"));
    Template_Separator2->setFixedWidth(8);
    Template_Separator2->setEnabled(false);
    Template_Separator2->setAutoRaise(true);
    Template_Separator2->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(Template_Separator2);

    B_Sair = addCommandButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Sair->setOnClick([this](QObject *sender) { B_SairClick(sender); });

    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    Visualiza1 = addMenuCommand(QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"),
                                QKeySequence(Qt::CTRL | Qt::Key_I), &TCF_Print_Form7::Visualiza1Click);
    Imprime1 = addMenuCommand(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                              QKeySequence(Qt::CTRL | Qt::Key_P), &TCF_Print_Form7::Imprime1Click);
    N2 = Print_PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = addMenuCommand(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_F4),
                           &TCF_Print_Form7::Sair1Click);

    setOnCreate([this](QObject *sender) { FormCreate(sender); });
}

TCF_Print_Form7::~TCF_Print_Form7()
{
    delete m_printDialog;   // before the printer it refers to
}

forms::SpeedButton *TCF_Print_Form7::addCommandButton(const QString &name, const QString &caption,
                                                      const QString &hint)
{
    auto *button = new forms::SpeedButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->applyCommandStyle();
    button->setFixedSize(65, 26);
    ToolBar1->addWidget(button);
    return button;
}

QAction *TCF_Print_Form7::addMenuCommand(const QString &name, const QString &caption, const QKeySequence &shortcut,
                                         void (TCF_Print_Form7::*handler)(QObject *))
{
    QAction *action = Print_PopupMenu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, action, handler] {
        forms::callWithDefaultHandler(this, [&] { (this->*handler)(action); });
    });
    return action;
}

void TCF_Print_Form7::FormCreate(QObject *Sender)
{
    Q_UNUSED(Sender);
    // Brings the screen up to date (pending paints and layout of the windows already open)
    // before a derived report's creation goes on with queries that may take a while. This
    // window is not shown yet, so no click can reach its commands here.
    QCoreApplication::processEvents();
    EventoVisualizaFilho = B_Visualiza->onClick();
    EventoImprimeFilho = B_Imprime->onClick();
    B_Visualiza->setOnClick([this](QObject *sender) { ChamaVisualizaFilho(sender); });
    B_Imprime->setOnClick([this](QObject *sender) { ChamaImprimeFilho(sender); });
    BotaoClicado = false;
}

void TCF_Print_Form7::ChamaVisualizaFilho(QObject *Sender)
{
    runGuarded(EventoVisualizaFilho, Sender);
}

void TCF_Print_Form7::ChamaImprimeFilho(QObject *Sender)
{
    runGuarded(EventoImprimeFilho, Sender);
}

void TCF_Print_Form7::runGuarded(const TNotifyEvent &handler, QObject *Sender)
{
    // The command buttons never take the focus, so the control being edited still holds
    // it: taking the focus to the window makes that control commit its value first.
    QWidget *edited = focusWidget();
    if (edited && edited != this) {
        setFocus(Qt::OtherFocusReason);
        // A control that refuses to be left (an impossible date) has told the user and kept
        // the focus: the command must not run on the value it went back to.
        if (focusWidget() == edited)
            Abort();
    }
    if (BotaoClicado)
        Abort();   // a second command while one runs: dropped without a message
    const CommandFlag running(BotaoClicado);
    if (handler)
        handler(Sender);
}

void TCF_Print_Form7::B_VisualizaClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TCF_Print_Form7::B_ImprimeClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TCF_Print_Form7::B_SairClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    close();
}

void TCF_Print_Form7::Visualiza1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    B_Visualiza->Click();
}

void TCF_Print_Form7::Imprime1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    B_Imprime->Click();
}

void TCF_Print_Form7::Sair1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    B_Sair->Click();
}

QPrintDialog *TCF_Print_Form7::PrintDialog1()
{
    if (!m_printDialog) {
        m_printer = std::make_unique<QPrinter>();
        m_printDialog = new QPrintDialog(m_printer.get(), this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
        m_printDialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return m_printDialog;
}

void TCF_Print_Form7::B_ConfiguraClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    forms::execModal(PrintDialog1());   // the choice made there is not read
}

void TCF_Print_Form7::ToolButton6Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    close();
}

void TCF_Print_Form7::Preview(QObject *Sender, report::Report *Report)
{
    Q_UNUSED(Sender);
    // Owned by the application, not this window; released (destroyed once its pending
    // events are handled) also when Execute fails.
    CF_Preview7 = new TCF_Preview7(nullptr);
    const QPointer<TCF_Preview7> window = CF_Preview7;
    const auto release = qScopeGuard([window] {
        if (window)
            window->deleteLater();
    });
    window->setOpener(this);
    window->setStatusNote(m_previewNote);
    window->setSaveOffer(PreviewSaveOffer(Report));
    window->Execute(Report);
}

forms::SaveOffer TCF_Print_Form7::PreviewSaveOffer(report::Report *)
{
    return {};
}
