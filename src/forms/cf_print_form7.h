#pragma once

#include "forms/cf_global_form7.h"
#include "widgets/notifyevent.h"

#include <QString>

#include <memory>

class QAction;
class QMenu;
class QPrintDialog;
class QPrinter;
class QToolButton;

namespace forms {
class SpeedButton;
struct SaveOffer;
}
namespace report {
class Report;
}

// Base of the report windows: the commands "&Visualiza", "&Imprime" and "&Sair" on the tool
// strip and in Print_PopupMenu, and the command guard in front of the preview and print
// handlers.
//
// A report overrides B_VisualizaClick / B_ImprimeClick (or binds its own handlers to the
// buttons before the creation event runs). When a handler runs, the control that was being
// edited has already been left (its value committed), no other command of the window is
// running, and Sender is the button, whether clicked or chosen from the menu. Exceptions
// from a handler reach the default handler (a message box; EAbort is silent).
class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Print_Form7(QWidget *parent = nullptr);
    ~TCF_Print_Form7() override;

    // Creation event: captures the handlers bound to B_Visualiza and B_Imprime and puts the
    // guard in front of them. A derived form that binds its own creation handler calls this
    // first.
    void FormCreate(QObject *Sender);

    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void Visualiza1Click(QObject *Sender);
    void Imprime1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);
    void B_ConfiguraClick(QObject *Sender);
    void ToolButton6Click(QObject *Sender);

    // Opens the preview window for Report (its device set to the screen by the caller) and
    // returns when the preview is closed.
    void Preview(QObject *Sender, report::Report *Report);
    // A remark the next previews show in their status line beside the viewer's status; an
    // empty text shows none.
    void setPreviewNote(const QString &note) { m_previewNote = note; }
    // What the preview's "Salvar" offers for Report; the default offer (the PDF) when empty.
    virtual forms::SaveOffer PreviewSaveOffer(report::Report *Report);

    // The printer set-up dialog (page range choice enabled), created on first use.
    QPrintDialog *PrintDialog1();

    // True while a preview or print command of this window runs.
    bool commandRunning() const { return BotaoClicado; }

    forms::SpeedButton *B_Imprime = nullptr;
    forms::SpeedButton *B_Visualiza = nullptr;
    forms::SpeedButton *B_Sair = nullptr;
    QToolButton *Template_Separator2 = nullptr;
    QMenu *Print_PopupMenu = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Sair1 = nullptr;
    QAction *Visualiza1 = nullptr;

protected:
    // A command button on the tool strip, after the ones already there.
    forms::SpeedButton *addCommandButton(const QString &name, const QString &caption, const QString &hint);
    // Runs handler behind the command guard: the edited control commits its value first, and
    // a second command while one runs is dropped without a message.
    void runGuarded(const TNotifyEvent &handler, QObject *Sender);

private:
    QAction *addMenuCommand(const QString &name, const QString &caption, const QKeySequence &shortcut,
                            void (TCF_Print_Form7::*handler)(QObject *));
    void ChamaVisualizaFilho(QObject *Sender);
    void ChamaImprimeFilho(QObject *Sender);

    bool BotaoClicado = false;
    TNotifyEvent EventoVisualizaFilho;
    TNotifyEvent EventoImprimeFilho;
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog *m_printDialog = nullptr;
    QString m_previewNote;
};
