#pragma once

#include "logic/lookupsql.h"

#include <QDialog>
#include <QStringList>
#include <QStyle>

#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QShowEvent;
class QTableView;
class QToolButton;
class QWidget;

namespace db {
class ClientDataSet;
class Connection;
class Query;
} // namespace db

// Style of a lookup dialog: list only, or list with the search bar.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

namespace lookup {

// What the two lookup dialogs share: the tool bar, the search controls, the two context
// menus, the query chain and the search over the statement lines. Each dialog arranges the
// search controls, owns its grid and decides what a search does.
class LookupDialogBase : public QDialog {
    Q_OBJECT
public:
    // Controls, named as in the form so callers and tests can reach them.
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QToolButton *B_Localiza = nullptr;
    QToolButton *B_Tabela = nullptr;
    QFrame *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *N1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;
    db::Query *query = nullptr;
    db::ClientDataSet *cdsMain = nullptr;

    // The statement lines as they stand, and every statement text sent to the database
    // since the current call of Open began (the last one is the latest).
    QStringList statementLines() const;
    QStringList executedStatements() const { return m_executed; }
    QString lastSqlText() const { return m_executed.isEmpty() ? QString() : m_executed.last(); }

    QString Predicado(const QString &operador, const QString &valor) const;

public slots:
    void B_OKClick();
    void B_CancelaClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    virtual void B_LocalizaClick() = 0;
    void Word_SearchChange();
    void Word_SearchKeyDown(int key);

protected:
    LookupDialogBase(db::Connection &connection, QWidget *parent);

    // The white tool bar with its bottom rule; the caller puts it at the top.
    QWidget *toolBar() const { return m_toolBar; }
    virtual QAbstractItemView *grid() const = 0;
    // Gives a grid the shared behaviour: read-only row selection, the form's context menu,
    // and double clicks anywhere in it (also on an empty grid) reaching gridDoubleClick.
    void attachGrid(QTableView *view);
    virtual void gridDoubleClick() = 0;
    // The column to show as current: the grid's own, or the first visible one.
    static int shownColumn(const QTableView *view);
    // Makes the grid's current row follow the dataset's current row.
    virtual void showCurrentRow() = 0;
    virtual void cdsMainAfterOpen() {}

    CaseMode caseMode() const;
    // Closes and reopens cdsMain on the statement lines; the grid follows.
    void reopen();
    void closeResult();
    // Puts the WHERE line of the current column, operator and case mode, and binds the
    // search text's value to its parameter. Throws InvalidSearchText before anything runs
    // when the text is not valid Unicode.
    void putSearchWhereLine();
    // After a search: one row confirms, several stop the command silently (EAbort) with the
    // first row current, none leaves the empty grid.
    void decideAfterSearch();
    void clearExecuted() { m_executed.clear(); }

    bool m_inShowStep = false;  // true while the show step runs

    // A show event of a showing by the program (exec), not the one Qt also sends when the
    // window is restored from minimised: the show step must not undo the user's choices.
    static bool isShowingByProgram(const QShowEvent *event);

    // Runs a command from an event under the windows' default exception handler: a silent
    // abort ends it quietly; any other failure is shown in the error box and the window
    // stays usable.
    void runCommand(const std::function<void()> &command);
    void showInformation(const QString &text);

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The dialogs are created when the module loads and may never be shown: their icons
    // (decoded images) and fonts (the font database) are made when the window is polished
    // for its first showing. decorate() runs then, once; a dialog adds its own fonts.
    void setIconWhenShown(QAbstractButton *button, QStyle::StandardPixmap glyph);
    virtual void decorate();
    bool event(QEvent *event) override;

private:
    void buildToolBar();
    void buildSearchControls();
    void buildMenus();

    QWidget *m_toolBar = nullptr;
    QStringList m_executed;
    std::vector<std::pair<QAbstractButton *, QStyle::StandardPixmap>> m_icons;
    bool m_decorated = false;
};

} // namespace lookup
