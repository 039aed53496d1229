#pragma once

#include "widgets/notifyevent.h"

#include "platform/db/field.h"

#include <QDialog>
#include <QStringList>

#include <utility>

class QFrame;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace db {
class DataSet;
}

// Common ancestor of the working windows: a fixed-size window centred on the screen, with a
// white tool strip across the top (derived forms add their command buttons to ToolBar1),
// Enter-key navigation, and helpers for the provider flags of a dataset's fields.
//
// The creation event (OnCreate) runs once the whole object is built: create windows with
// Create<T>(...), or call AfterConstruction() after `new`; showing the window runs it too
// when neither happened.
class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    template <typename Form, typename... Args>
    static Form *Create(Args &&...args)
    {
        auto *form = new Form(std::forward<Args>(args)...);
        form->AfterConstruction();
        return form;
    }

    // Runs the creation event, once.
    void AfterConstruction();
    bool created() const { return m_created; }

    const TNotifyEvent &OnCreate() const { return m_onCreate; }
    void setOnCreate(TNotifyEvent handler) { m_onCreate = std::move(handler); }

    // Enter-key navigation; sees every character typed in the window before the focused
    // control. Key 13 is either consumed (set to 0, focus to the next tab stop) or, in a
    // data grid, moves the grid to its next column and is left for the grid.
    void FormKeyPress(QObject *Sender, QChar &Key);

    // Gives each named field exactly Flags and makes it not required. Field lookup ignores
    // letter case; an unknown name throws db::DbError after the names before it were set.
    void SetFlagField(db::DataSet *DataSet, const QStringList &Field, db::ProviderFlags Flags);
    // Fields named in Keys (exact letter case) become the key; every other field leaves the
    // row-finding condition.
    void SetFlagKey(db::DataSet *DataSet, const QStringList &Keys);

    // The window's pop-up menu: shown on a right click in the window, its shortcuts act
    // anywhere in it. None by default.
    QMenu *PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu *menu);

    // Client area in pixels; the window keeps this size (the user cannot resize it).
    void setClientSize(int width, int height);
    // Below the tool strip; derived forms add their content here or place children freely.
    QVBoxLayout *contentLayout() const { return m_contentLayout; }

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QFrame *Panel_Separator_1 = nullptr;
    QToolButton *Template_Separator1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolStrip();
    bool previewKeyPress(QWidget *receiver, QKeyEvent *event);

    TNotifyEvent m_onCreate;
    QMenu *m_popupMenu = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    bool m_created = false;
    bool m_placed = false;
};
