#pragma once

#include "forms/previewsave.h"
#include "widgets/notifyevent.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class PreviewFindBar;
class TNumEdit;

namespace forms {
class SpeedButton;
}
namespace report {
class Report;
class Viewer;
}

// The on-screen preview of a report: a maximised window with the page viewer, commands to
// print and close, page buttons, a page-number field and a zoom list.
//
// The caller sets the report's device to the screen, calls Execute (modal; returns when the
// window closes) and releases the window afterwards. The report is generated when the page
// field first receives the focus after each showing, which happens as the window opens.
class TCF_Preview7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Preview7(QWidget *parent = nullptr);
    ~TCF_Preview7() override;

    // Makes Report the viewer's report and shows the window modally.
    void Execute(report::Report *Report);

    void FormShow(QObject *Sender);
    void NumEdit1Enter(QObject *Sender);
    void NumEdit1Exit(QObject *Sender);
    void NumEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange(QObject *Sender);
    void ppViewer1StatusChange(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void SpeedButton4Click(QObject *Sender);
    void SpeedButton5Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void AdrockComboBox1Change(QObject *Sender);
    void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void Imprime1Click(QObject *Sender);
    void Irparapgina1Click(QObject *Sender);
    void Zoom1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);

    // "Salvar" (also Ctrl+S): the report to a file, in the formats its window offers
    // (previewsave.cpp); without an offer, the PDF.
    void B_SalvarClick(QObject *Sender);
    void setSaveOffer(const forms::SaveOffer &offer);

    report::Viewer *ppViewer1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *L_Status = nullptr;
    QFrame *ToolBar1 = nullptr;
    forms::SpeedButton *B_Imprime = nullptr;
    QFrame *ToolButton7 = nullptr;
    forms::SpeedButton *B_Sair = nullptr;
    QFrame *Panel4 = nullptr;
    QFrame *Panel2 = nullptr;
    forms::SpeedButton *SpeedButton3 = nullptr;
    forms::SpeedButton *SpeedButton4 = nullptr;
    forms::SpeedButton *SpeedButton5 = nullptr;
    forms::SpeedButton *SpeedButton6 = nullptr;
    TNumEdit *NumEdit1 = nullptr;
    QLabel *Label2 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label3 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Irparapgina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *N3 = nullptr;
    QAction *Sair1 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;
    forms::SpeedButton *B_Salvar = nullptr;
    QAction *Salvar1 = nullptr;

    // True once the report has been generated since the window was last shown.
    bool executed() const { return Executed; }

    // After the window's own buttons: find in the pages (Ctrl+F; F3 and Shift+F3 move
    // between the hits).
    forms::SpeedButton *B_Localizar = nullptr;
    PreviewFindBar *findBar() const { return m_findBar; }
    void B_LocalizarClick(QObject *Sender);

    // The window that opened the preview: the window manager keeps the preview above it,
    // minimising either minimises both, and restoring either brings the preview back.
    void setOpener(QWidget *opener);

    // A remark shown in the status line after the viewer's status (what the pages do not
    // say themselves, such as a day without lots).
    void setStatusNote(const QString &note);

    // One step through the zoom list's percentages, larger (direction > 0) or smaller.
    void stepZoom(int direction);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildPagingGroup();
    void buildZoomGroup();
    void buildStatusLine();
    void buildPopupMenu();
    void buildFindCommands();
    forms::SpeedButton *addCommandButton(const QString &name, const QString &caption,
                                         const QString &hint, int glyph, int left);
    void applyZoomItem(const QString &text);
    void restoreZoom();
    void restoreWindowSize();
    void saveWindowSize();
    bool pageFieldShowsPage() const;
    void followOpenerState();
    void buildSaveButton();
    forms::SpeedButton *addPageButton(const QString &name, const QString &hint, int glyph, int left,
                                      void (TCF_Preview7::*handler)(QObject *));
    QAction *addMenuItem(const QString &name, const QString &caption, const QKeySequence &shortcut,
                         void (TCF_Preview7::*handler)(QObject *));
    bool isMenuShortcut(QKeyEvent *event) const;

    bool Executed = false;
    bool m_firstFocusPending = false;   // the page field has not had the focus since FormShow
    PreviewFindBar *m_findBar = nullptr;
    QList<QAction *> m_windowCommands;   // shortcuts of the window beyond PopupMenu1's
    QPointer<QWidget> m_opener;
    QString m_statusNote;
    bool m_minimisingTogether = false;
    forms::SaveOffer m_saveOffer;
};

// The preview window last created (by TCF_Print_Form7::Preview or a report's run); cleared
// when that window is destroyed.
extern QPointer<TCF_Preview7> CF_Preview7;
