/*
 * Builds the shared frame of the lookup dialogs. It holds a white tool bar with OK, Cancel and
 * Locate, a column/operator/text search row with case options, and two popup menus, all over a
 * Query that feeds the client dataset cdsMain. Every button, menu action and routed key runs
 * through runCommand, which hands it to forms::callWithDefaultHandler. Style icons and the smaller
 * radio fonts wait: setIconWhenShown queues the icons, and decorate applies them at the first
 * Polish, which event() holds back until the dialog is shown. A search writes a WHERE line and a
 * bound parameter into the query, reopen() runs it and records its text, and decideAfterSearch()
 * confirms a result that has a single row.
 */
#include "lookup/lookupdialogbase.h"

#include "widgets/eabort.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "platform/db/clientdataset.h"
#include "platform/db/query.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace lookup {

namespace {

QToolButton *makeToolButton(QWidget *parent, const QString &objectName, const QString &caption)
{
    // Flat button 65×34 pixels, text under a 12-pixel icon; the icon itself comes later through
    // setIconWhenShown.
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setIconSize(QSize(12, 12));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);  // flat
    button->setFixedSize(65, 26 + 8);
    forms::applyCommandStyle(button);
    return button;
}

QAction *makeAction(QObject *parent, const QString &objectName, const QString &caption,
                    const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, parent);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

LookupDialogBase::LookupDialogBase(db::Connection &connection, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    query = new db::Query(connection, this);
    query->setObjectName(QStringLiteral("query"));
    cdsMain = new db::ClientDataSet(this);
    cdsMain->setObjectName(QStringLiteral("cdsMain"));
    // cdsMain reads its rows from query, so the query is made first.
    cdsMain->setProvider(query);

    buildToolBar();
    buildSearchControls();
    // buildMenus comes last because it sets up the context menu of Word_Search, which
    // buildSearchControls creates.
    buildMenus();
}

void LookupDialogBase::buildToolBar()
{
    m_toolBar = new QFrame(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setFixedHeight(37);
    m_toolBar->setAutoFillBackground(true);
    QPalette palette = m_toolBar->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_toolBar->setPalette(palette);
    m_toolBar->setStyleSheet(QStringLiteral("#ToolBar1 { border-bottom: 1px solid #a0a0a0; background: white; }"));

    B_OK = makeToolButton(m_toolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    setIconWhenShown(B_OK, QStyle::SP_DialogOkButton);
    B_Cancela = makeToolButton(m_toolBar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    setIconWhenShown(B_Cancela, QStyle::SP_DialogCancelButton);
    auto *divider = new QFrame(m_toolBar);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    B_Localiza = makeToolButton(m_toolBar, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    setIconWhenShown(B_Localiza, QStyle::SP_FileDialogContentsView);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // Disabled until the search box holds text; Word_SearchChange toggles it on every edit.
    B_Localiza->setEnabled(false);
    B_Tabela = makeToolButton(m_toolBar, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    setIconWhenShown(B_Tabela, QStyle::SP_FileDialogDetailedView);
    B_Tabela->setVisible(false);

    auto *layout = new QHBoxLayout(m_toolBar);
    layout->setContentsMargins(2, 1, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(B_OK);
    layout->addWidget(B_Cancela);
    layout->addWidget(divider);
    layout->addWidget(B_Localiza);
    layout->addWidget(B_Tabela);
    layout->addStretch();

    // Each click runs inside runCommand like every other command of the dialog.
    connect(B_OK, &QToolButton::clicked, this, [this] { runCommand([this] { B_OKClick(); }); });
    connect(B_Cancela, &QToolButton::clicked, this,
            [this] { runCommand([this] { B_CancelaClick(); }); });
    connect(B_Localiza, &QToolButton::clicked, this,
            [this] { runCommand([this] { B_LocalizaClick(); }); });
}

void LookupDialogBase::buildSearchControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(145);
    ComboBox1->setAccessibleName(QStringLiteral("Coluna"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operatorItems());
    ComboBox2->setFixedWidth(81);   // widened for the style's font by decorate()
    ComboBox2->setAccessibleName(QStringLiteral("Operador"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // 196 pixels where the window's width allows; narrower when the operator box had to
    // grow, so the window keeps its size.
    Word_Search->setMaximumWidth(196);
    Word_Search->setMinimumWidth(100);
    Word_Search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Word_Search->setAccessibleName(QStringLiteral("Texto a localizar"));
    // Lets eventFilter see each key before the line edit does, so Enter searches instead of
    // confirming.
    Word_Search->installEventFilter(this);
    connect(Word_Search, &QLineEdit::textChanged, this, &LookupDialogBase::Word_SearchChange);

    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    // The upper-case option is the default, and it is also what caseMode falls back to.
    RadioMaiuscula->setChecked(true);
}

void LookupDialogBase::setIconWhenShown(QAbstractButton *button, QStyle::StandardPixmap glyph)
{
    // Once decorate has run, the icon is set at once; before that, the button and glyph wait in
    // m_icons.
    if (m_decorated)
        button->setIcon(style()->standardIcon(glyph));
    else
        m_icons.emplace_back(button, glyph);
}

void LookupDialogBase::decorate()
{
    for (const auto &[button, glyph] : m_icons)
        button->setIcon(style()->standardIcon(glyph));
    // The queue is emptied after its single use; later setIconWhenShown calls set icons directly.
    m_icons.clear();
    // 81 pixels, or what this style needs to show the longest operator in full.
    ComboBox2->setFixedWidth(qMax(81, ComboBox2->sizeHint().width()));
    // The case options use a bold font at 85% of the dialog's point size.
    QFont small = font();
    small.setBold(true);
    small.setPointSizeF(small.pointSizeF() * 0.85);
    for (QRadioButton *radio : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        radio->setFont(small);
}

bool LookupDialogBase::event(QEvent *event)
{
    // The dialogs are made when the module loads and many sessions never show them: the
    // request to polish that every new widget posts is left for the showing, which polishes
    // the dialog before it lays it out, so the style's icons are not decoded at load.
    if (event->type() == QEvent::PolishRequest && !m_decorated && !isVisible())
        return true;
    if (event->type() == QEvent::Polish && !m_decorated) {
        // The flag is set before decorate, so only the first Polish decorates, and this happens
        // before the base class handles that Polish.
        m_decorated = true;
        decorate();
    }
    return QDialog::event(event);
}

void LookupDialogBase::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = makeAction(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"),
                            QKeySequence(Qt::Key_F3));
    Pesquisar1->setShortcutContext(Qt::WindowShortcut);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    OK1 = makeAction(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"),
                     QKeySequence(Qt::Key_Return));
    Cancela1 = makeAction(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                          QKeySequence(Qt::Key_Escape));
    // Enter and Esc are routed by keyPressEvent and the search box's filter; their shortcuts
    // are shown in the menu and act only while it is open.
    for (QAction *action : {OK1, Cancela1})
        action->setShortcutContext(Qt::WidgetShortcut);
    // Inserted before N1, which gives the order Localizar, separator, OK, Cancela.
    PopupMenu1->insertAction(N1, Pesquisar1);
    PopupMenu1->addAction(OK1);
    PopupMenu1->addAction(Cancela1);
    addAction(Pesquisar1);  // F3 anywhere in the window

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = makeAction(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                            QKeySequence(Qt::Key_Return));
    // Return runs Localizar1 only while PopupMenu2 has focus, not in the search box itself.
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    PopupMenu2->addAction(Localizar1);

    connect(Pesquisar1, &QAction::triggered, this,
            [this] { runCommand([this] { Pesquisar1Click(); }); });
    connect(OK1, &QAction::triggered, this, [this] { runCommand([this] { OK1Click(); }); });
    connect(Cancela1, &QAction::triggered, this,
            [this] { runCommand([this] { Cancela1Click(); }); });
    connect(Localizar1, &QAction::triggered, this,
            [this] { runCommand([this] { Localizar1Click(); }); });

    // A right-click on the dialog opens PopupMenu1, and one on the search box opens PopupMenu2
    // instead of the line edit's own menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(Word_Search->mapToGlobal(pos)); });
}

QStringList LookupDialogBase::statementLines() const { return query->sql(); }

QString LookupDialogBase::Predicado(const QString &operador, const QString &valor) const
{
    return predicate(operador, valor);
}

void LookupDialogBase::B_OKClick()
{
    // A confirmation while the window is still being shown has no effect: the modal loop
    // starts afterwards with no result.
    if (m_inShowStep)
        return;
    accept();
}
void LookupDialogBase::B_CancelaClick() { reject(); }
void LookupDialogBase::OK1Click() { B_OKClick(); }
void LookupDialogBase::Cancela1Click() { B_CancelaClick(); }
void LookupDialogBase::Pesquisar1Click() { B_LocalizaClick(); }

void LookupDialogBase::Localizar1Click()
{
    B_LocalizaClick();
    // After a search started from the box's menu, focus moves to the results grid.
    grid()->setFocus();
}

// Emptying the text disables Locate again.
void LookupDialogBase::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void LookupDialogBase::Word_SearchKeyDown(int key)
{
    // Only Return and Enter search; other keys have no effect here.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        B_LocalizaClick();
}

CaseMode LookupDialogBase::caseMode() const
{
    // Minúsculas wins over Idêntico; with neither checked, the mode is upper case.
    if (RadioMinuscula->isChecked())
        return CaseMode::Lower;
    if (RadioIdentico->isChecked())
        return CaseMode::Exact;
    return CaseMode::Upper;
}

void LookupDialogBase::closeResult() { cdsMain->close(); }

void LookupDialogBase::reopen()
{
    cdsMain->close();
    // The query's SQL text is appended to m_executed before the dataset opens; the after-open
    // hook, then showCurrentRow, follow in that order.
    m_executed << query->sqlText();
    cdsMain->open();
    cdsMainAfterOpen();
    showCurrentRow();
}

void LookupDialogBase::putSearchWhereLine()
{
    // The typed text reaches the database only as the value of the bound parameter.
    const BoundText where = whereLine(ComboBox1->currentText(), ComboBox2->currentText(),
                                      Word_Search->text(), caseMode());
    // putWhereLine edits the statement lines in place; the search value is bound under
    // kSearchParam.
    putWhereLine(query->sql(), where.sql);
    query->bindValue(kSearchParam, where.value);
}

void LookupDialogBase::decideAfterSearch()
{
    // An empty result neither moves the cursor nor closes the dialog.
    if (cdsMain->isEmpty())
        return;
    cdsMain->first();
    int count = 0;
    while (!cdsMain->eof()) {
        ++count;
        // On reaching a second row the cursor goes back to the first, that row is shown and
        // Abort() is called. Only when the loop ends after one row is the cursor rewound and the
        // choice confirmed through B_OKClick, which does nothing while the dialog is still being
        // shown.
        if (count == 2) {
            cdsMain->first();
            showCurrentRow();
            Abort();
        }
        cdsMain->next();
    }
    cdsMain->first();
    B_OKClick();
}

// Show events the program causes are not spontaneous; the window system's ones are.
bool LookupDialogBase::isShowingByProgram(const QShowEvent *event) { return !event->spontaneous(); }

void LookupDialogBase::runCommand(const std::function<void()> &command)
{
    // Every command of the dialog passes through here, so all of them share one handler.
    forms::callWithDefaultHandler(this, command);
}

void LookupDialogBase::showInformation(const QString &text)
{
    forms::messageBox(this, QMessageBox::Information, text);
}

void LookupDialogBase::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter confirms and Esc cancels wherever keys reach the dialog; the search box's filter
        // takes Enter before it gets here.
        runCommand([this] { OK1Click(); });
        return;
    case Qt::Key_Escape:
        runCommand([this] { Cancela1Click(); });
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void LookupDialogBase::attachGrid(QTableView *view)
{
    view->setAccessibleName(QStringLiteral("Resultado da pesquisa"));
    // Read-only, whole-row, single selection; the grid's right-click opens the same PopupMenu1 as
    // the dialog.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { PopupMenu1->popup(view->viewport()->mapToGlobal(pos)); });
    // The filter goes on the viewport because that is where the view's mouse events arrive.
    view->viewport()->installEventFilter(this);
}

int LookupDialogBase::shownColumn(const QTableView *view)
{
    int column = view->currentIndex().column();
    // The current column is used when it is visible. Otherwise the first visible column is used,
    // and with all hidden the result equals the column count: columns 0 and 1 hidden with no
    // current column gives 2.
    if (column >= 0 && !view->isColumnHidden(column))
        return column;
    const int count = view->model() ? view->model()->columnCount() : 0;
    column = 0;
    while (column < count && view->isColumnHidden(column))
        ++column;
    return column;
}

bool LookupDialogBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && grid() && watched == grid()->viewport()) {
        runCommand([this] { gridDoubleClick(); });
        // The double-click is consumed, so the view does nothing else with it.
        return true;
    }
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Every key on the search box goes through Word_SearchKeyDown, but only Enter is consumed;
        // the others still reach the line edit.
        runCommand([this, key] { Word_SearchKeyDown(key); });
        // Enter searches here; it must not reach the window, where it confirms.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lookup
