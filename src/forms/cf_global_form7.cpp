/*
 * Builds the common base window: a fixed-size dialog with a white tool strip across the top and a
 * content layout below it, centred on the screen at its first show. Enter-key navigation works
 * through an application-wide event filter. eventFilter picks out key presses sent to the focused
 * control of this window, and previewKeyPress turns Return or Enter into a FormKeyPress call.
 * FormKeyPress either moves a grid to its next visible column or moves the focus to the next tab
 * stop. AfterConstruction runs the creation handler once, whether Create<T> or the first show
 * calls it.
 */
#include "forms/cf_global_form7.h"

#include "widgets/uihooks.h"

#include "platform/db/dataset.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Frameless panel painted white. autoFillBackground is needed, or the Window colour set in the
// palette is never painted.
QFrame *whitePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    return panel;
}

// The grid the focused widget belongs to: the grid itself or a cell editor inside it.
QTableView *gridOf(QWidget *focused, const QWidget *window)
{
    // Walks up the parents and stops at the window, so no grid outside this window is returned. A
    // cell editor lives inside the grid, so the walk from the editor reaches the grid.
    for (QWidget *w = focused; w && w != window; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<QTableView *>(w))
            return grid;
    }
    return nullptr;
}

// The grid's columns as the user sees them: visual order, hidden ones left out.
QList<int> visibleColumns(const QTableView *grid)
{
    QList<int> columns;
    const QHeaderView *header = grid->horizontalHeader();
    // Walks visual positions and maps each one to its logical index, so a column the user dragged
    // to the front comes first.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!grid->isColumnHidden(logical))
            columns << logical;
    }
    return columns;
}

// Selects the next column of the current row; after the last column, the first.
void selectNextColumn(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    // With no model or no rows there is no cell to move to.
    if (!model || model->rowCount(grid->rootIndex()) == 0)
        return;
    const QList<int> columns = visibleColumns(grid);
    if (columns.isEmpty())
        return;
    const QModelIndex current = grid->currentIndex();
    // With no current cell, row 0 and position 0 are used, so the move lands on the second visible
    // column (the first when only one is visible). A current column that is hidden gives indexOf
    // -1, which also moves to the first visible column.
    const int row = current.isValid() ? current.row() : 0;
    const int i = current.isValid() ? int(columns.indexOf(current.column())) : 0;
    const int n = int(columns.size());
    // Example: visible columns {2, 0, 3} and current column 0 give i = 1 and next 3. From column 3
    // (i = 2 = n - 1) it wraps to column 2.
    const int next = i < n - 1 ? columns.at(i + 1) : columns.at(0);
    grid->setCurrentIndex(model->index(row, next, grid->rootIndex()));
}

} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CF_Global_Form7"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Creates Panel_ToolBar, so it must run before the panel is added to the layout.
    buildToolStrip();
    layout->addWidget(Panel_ToolBar);
    m_contentLayout = new QVBoxLayout;
    layout->addLayout(m_contentLayout, 1);

    setClientSize(615, 335);
    // Reads m_popupMenu at each right click, so a menu set later with setPopupMenu is the one
    // shown. The signal only comes under the custom policy that setPopupMenu sets.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_popupMenu)
            m_popupMenu->popup(mapToGlobal(pos));
    });
    // Key preview: the window sees every key typed in it before the focused control.
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7()
{
    qApp->removeEventFilter(this);
}

void TCF_Global_Form7::buildToolStrip()
{
    // The strip's 37 pixels are the 5-pixel top panel, the 30-pixel tool bar and the 2-pixel
    // bevel, stacked with no margins or spacing.
    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    auto *strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);

    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(30);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    // The widget's margins, its layout's margins and the style sheet's spacing are all zeroed, so
    // the buttons added by derived forms sit flush.
    ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setSpacing(0);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; spacing: 0px; }"));

    // A disabled, unfocusable 4-pixel button gives the left padding. The 1-pixel white panel after
    // it acts as a separator.
    Template_Separator1 = new QToolButton(ToolBar1);
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    Template_Separator1->setFixedWidth(4);
    Template_Separator1->setEnabled(false);
    Template_Separator1->setAutoRaise(true);
    Template_Separator1->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(Template_Separator1);

    Panel_Separator_1 = whitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedSize(1, 26);
    ToolBar1->addWidget(Panel_Separator_1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(2);

    strip->addWidget(Panel_TopToolBar);
    strip->addWidget(ToolBar1);
    strip->addWidget(Bevel_Panel);
}

void TCF_Global_Form7::AfterConstruction()
{
    // Create<T> and showEvent can both reach here; m_created lets only the first call run the
    // handler.
    if (m_created)
        return;
    m_created = true;
    if (m_onCreate)
        forms::callWithDefaultHandler(this, [this] { m_onCreate(this); });
}

void TCF_Global_Form7::setClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void TCF_Global_Form7::setPopupMenu(QMenu *menu)
{
    // The old menu's actions are detached first, so their shortcuts stop acting in this window.
    // The new menu's actions are then added, so their shortcuts act anywhere in it.
    if (m_popupMenu) {
        for (QAction *a : m_popupMenu->actions())
            removeAction(a);
    }
    m_popupMenu = menu;
    if (menu)
        addActions(menu->actions());
    // The custom policy makes a right click emit customContextMenuRequested, which the
    // constructor's handler answers. Without a menu the default policy applies.
    setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void TCF_Global_Form7::FormKeyPress(QObject *Sender, QChar &Key)
{
    Q_UNUSED(Sender);
    // Only the Enter character (13) is handled; every other key is left unchanged.
    if (Key != QChar(13))
        return;
    // In a grid the key is left at 13. previewKeyPress then lets the grid have it, unless it came
    // from a cell editor.
    if (QTableView *grid = gridOf(focusWidget(), this)) {
        selectNextColumn(grid);
        return;   // the grid also gets the Enter
    }
    // A zeroed key tells previewKeyPress to swallow the key event.
    Key = QChar(0);
    focusNextChild();
}

void TCF_Global_Form7::SetFlagField(db::DataSet *DataSet, const QStringList &Field,
                                    db::ProviderFlags Flags)
{
    for (const QString &name : Field) {
        const db::Field f = DataSet->fieldByName(name);
        f.setProviderFlags(Flags);
        f.setRequired(false);
    }
}

void TCF_Global_Form7::SetFlagKey(db::DataSet *DataSet, const QStringList &Keys)
{
    // Key fields take part in the update, in the row-finding condition and in the key.
    const db::ProviderFlags keyFlags = db::ProviderFlags(db::pfInUpdate) | db::pfInWhere | db::pfInKey;
    for (int i = 0; i < DataSet->fieldCount(); ++i) {
        const db::Field f = DataSet->field(i);
        // Example: with Keys {"ID"} and fields ID and NAME, ID gets exactly the key flags. NAME
        // keeps its other flags with pfInWhere cleared. A field named "id" matches no key.
        if (Keys.contains(f.fieldName(), Qt::CaseSensitive))
            f.setProviderFlags(keyFlags);
        else
            f.setProviderFlags(f.providerFlags() & ~db::ProviderFlags(db::pfInWhere));
    }
}

bool TCF_Global_Form7::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses sent to widgets are previewed; all other events continue normally.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);
    // Only the first delivery, to the focused control; not its propagation to parents.
    if (receiver != QApplication::focusWidget() || receiver->window() != this)
        return false;
    // Returning true stops the event before the focused control sees it.
    return previewKeyPress(receiver, static_cast<QKeyEvent *>(event));
}

bool TCF_Global_Form7::previewKeyPress(QWidget *receiver, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with Ctrl, Alt or Meta is left to the control; Shift alone still counts as a plain
    // Enter.
    if (!enter || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Moving to the next column closes an open cell editor, which hands the focus back to
    // the grid; the Enter must not then reach the grid as a second one.
    const QTableView *grid = gridOf(receiver, this);
    const bool inCellEditor = grid && receiver != grid;
    QChar key(13);
    FormKeyPress(this, key);
    // The event is swallowed when FormKeyPress zeroed the key, or when the Enter came from a cell
    // editor. In the grid itself the Enter passes on to the grid.
    return key.isNull() || inCellEditor;
}

void TCF_Global_Form7::showEvent(QShowEvent *event)
{
    AfterConstruction();
    // Centred on the screen's available area only at the first show, so a window moved by the user
    // keeps its place when shown again.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    QDialog::showEvent(event);
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *event)
{
    // A plain window: Escape does not close it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting the key and skipping the base class keeps QDialog from rejecting the window on
        // Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
