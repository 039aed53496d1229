/*
 * Builds the report preview window: a tool bar with command buttons and paging and zoom groups, a
 * report::Viewer filling the middle, a find bar and a one-line status panel. Execute gives the
 * report to the viewer, restores the saved window size and state, runs the window modally, then
 * saves the size again. The zoom choice is kept in the user's settings too. Keys typed in the page
 * field drive the viewer through NumEdit1KeyDown. eventFilter adds Ctrl+wheel zoom, priority for
 * menu shortcuts over the controls' own keys, and the first-focus entry that calls the report's
 * PrintToDevices. The window minimises together with the window that opened it and returns when
 * that window is restored.
 */
#include "forms/cf_preview7.h"

#include "forms/previewfindbar.h"
#include "logic/cf_preview7_logic.h"
#include "widgets/numedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "widgets/usersettings.h"

#include "platform/report/fonts.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

// A QPointer becomes null by itself when the window it points to is destroyed.
QPointer<TCF_Preview7> CF_Preview7;

namespace {

const QColor kNavy(0, 0, 128);

enum Glyph { GlyphFirst, GlyphPrior, GlyphNext, GlyphLast, GlyphPrinter, GlyphDoor, GlyphFind };

// The zoom list: each item's text and what it sets on the viewer.
struct ZoomItem {
    const char16_t *text;
    report::TZoomSetting setting;
    int percent;
};
// Items are added to the zoom list in this order, so list indexes and stepZoom's percent list line
// up with this table. Only zsPercentage items use percent; the others carry 0.
const ZoomItem kZoomItems[] = {
    {u"Largura da Página", report::zsPageWidth, 0}, {u"Página Inteira", report::zsWholePage, 0},
    {u"Tamanho Normal", report::zsPercentage, 100}, {u"10%", report::zsPercentage, 10},
    {u"25%", report::zsPercentage, 25},             {u"50%", report::zsPercentage, 50},
    {u"75%", report::zsPercentage, 75},             {u"100%", report::zsPercentage, 100},
    {u"150%", report::zsPercentage, 150},
};

// Settings of the person's own (forms::userSettings).
const QString kZoomKey = QStringLiteral("Preview/Zoom");
const QString kMaximizedKey = QStringLiteral("Preview/Maximized");
const QString kSizeKey = QStringLiteral("Preview/Size");

// Window fonts as the suite states them: family and height in pixels.
QFont windowFont(int pixelHeight, bool bold = false)
{
    // The family goes through report::resolveFamily rather than being used directly.
    QFont f(report::resolveFamily(QStringLiteral("MS Sans Serif")));
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

void drawArrowGlyph(QPainter &p, Glyph glyph, int size)
{
    // A triangle centred on m with half-height h. For a 16-pixel glyph, m = 8 and h = 4.8, so a
    // left arrow's tip sits at x 5.6 and its base at 10.4. First and Last add a 2-pixel bar just
    // beyond the tip.
    const double m = size / 2.0;
    const double h = size * 0.3;
    const bool left = glyph == GlyphFirst || glyph == GlyphPrior;
    QPainterPath head;
    if (left) {
        head.moveTo(m - h / 2, m);
        head.lineTo(m + h / 2, m - h);
        head.lineTo(m + h / 2, m + h);
    } else {
        head.moveTo(m + h / 2, m);
        head.lineTo(m - h / 2, m - h);
        head.lineTo(m - h / 2, m + h);
    }
    head.closeSubpath();
    p.fillPath(head, Qt::black);
    if (glyph == GlyphFirst)
        p.fillRect(QRectF(m - h / 2 - 3, m - h, 2, 2 * h), Qt::black);
    if (glyph == GlyphLast)
        p.fillRect(QRectF(m + h / 2 + 1, m - h, 2, 2 * h), Qt::black);
}

void drawPrinterGlyph(QPainter &p, int size, const QColor &c)
{
    // Shapes are laid out on a 16-unit grid scaled by u, so the same drawing serves both the 16-
    // and 24-pixel icons.
    const double u = size / 16.0;
    p.setPen(QPen(c, u));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4 * u, 2 * u, 8 * u, 5 * u));        // paper in
    p.setBrush(c.lighter(170));
    p.drawRect(QRectF(1.5 * u, 7 * u, 13 * u, 5 * u));     // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4 * u, 10 * u, 8 * u, 4.5 * u));     // paper out
}

void drawFindGlyph(QPainter &p, int size, const QColor &c)
{
    const double u = size / 16.0;
    p.setPen(QPen(c, 1.5 * u));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(6.5 * u, 6.5 * u), 4.5 * u, 4.5 * u);   // lens
    p.setPen(QPen(c, 2.5 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10 * u, 10 * u), QPointF(14.5 * u, 14.5 * u));   // handle
}

void drawDoorGlyph(QPainter &p, int size, const QColor &c)
{
    const double u = size / 16.0;
    p.setPen(QPen(c, u));
    p.setBrush(c.lighter(160));
    p.drawRect(QRectF(7 * u, 1.5 * u, 7 * u, 13 * u));     // door frame
    p.setBrush(c);
    p.drawEllipse(QPointF(4 * u, 4 * u), 1.3 * u, 1.3 * u); // figure leaving
    p.drawLine(QPointF(4 * u, 5.5 * u), QPointF(3.5 * u, 10 * u));
    p.drawLine(QPointF(3.5 * u, 10 * u), QPointF(1.5 * u, 14 * u));
    p.drawLine(QPointF(3.5 * u, 10 * u), QPointF(5.5 * u, 14 * u));
    p.drawLine(QPointF(1.5 * u, 7 * u), QPointF(6.5 * u, 7 * u));
}

// Two-state glyph: normal and greyed (disabled).
QIcon makeGlyph(Glyph glyph, int size)
{
    QIcon icon;
    // Each glyph is painted twice: in black for QIcon::Normal and in grey for QIcon::Disabled.
    for (const bool enabled : {true, false}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = enabled ? QColor(Qt::black) : QColor(Qt::gray);
        if (glyph == GlyphPrinter)
            drawPrinterGlyph(p, size, c);
        else if (glyph == GlyphDoor)
            drawDoorGlyph(p, size, c);
        else if (glyph == GlyphFind)
            drawFindGlyph(p, size, c);
        else
            drawArrowGlyph(p, glyph, size);
        if (!enabled) {
            // SourceIn repaints every painted pixel grey and keeps its alpha. The arrows, drawn
            // black whatever the colour, and the printer's white paper therefore turn grey too.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(pm.rect(), Qt::gray);
        }
        p.end();
        icon.addPixmap(pm, enabled ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}

QFrame *makeGroupPanel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);   // lowered inner bevel
    panel->setGeometry(geometry);
    return panel;
}

QLabel *makeCaption(QWidget *parent, const QString &name, const QString &text, QPoint pos)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kNavy);
    label->setPalette(pal);
    label->move(pos);
    label->adjustSize();
    return label;
}

} // namespace

TCF_Preview7::TCF_Preview7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    setFont(windowFont(11));
    resize(941, 658);
    setSizeGripEnabled(false);
    // Adds minimise and maximise buttons to the title bar; Execute then restores the maximised
    // state from the settings.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // buildSaveButton runs before buildFindCommands, which measures the tool bar's children to
    // place the find button after all of them.
    buildToolBar();
    buildSaveButton();
    layout->addWidget(ToolBar1);

    ppViewer1 = new report::Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setDeadSpace(30);
    ppViewer1->setZoomSetting(report::zsPageWidth);
    // The viewer's signals are forwarded to the handler methods with the viewer as sender.
    connect(ppViewer1, &report::Viewer::PageChange, this,
            [this] { ppViewer1PageChange(ppViewer1); });
    connect(ppViewer1, &report::Viewer::StatusChange, this,
            [this] { ppViewer1StatusChange(ppViewer1); });
    layout->addWidget(ppViewer1, 1);

    m_findBar = new PreviewFindBar(ppViewer1, this);
    // When the find bar closes, the focus goes back to the page field, the control that carries
    // keyboard paging.
    connect(m_findBar, &PreviewFindBar::closed, this,
            [this] { NumEdit1->setFocus(Qt::OtherFocusReason); });
    layout->addWidget(m_findBar);

    buildStatusLine();
    layout->addWidget(Panel1);

    // buildFindCommands needs both ToolBar1 and m_findBar to exist already.
    buildPopupMenu();
    buildFindCommands();
    // The viewport is filtered so that Ctrl+wheel over the page can step the zoom.
    ppViewer1->ScrollBox()->viewport()->installEventFilter(this);
    // The page field comes first of the window's tab stops, then the zoom list.
    setTabOrder(NumEdit1, AdrockComboBox1);
}

TCF_Preview7::~TCF_Preview7() = default;

void TCF_Preview7::buildToolBar()
{
    // Children are placed at fixed positions: Sair at 0 and Imprime at 65, each 65 wide, the
    // separator line at 130 and the group panel at 138.
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);   // border line under it

    B_Sair = addCommandButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                              QStringLiteral("Fechar a janela"), GlyphDoor, 0);
    B_Sair->setOnClick([this](QObject *s) { B_SairClick(s); });
    B_Imprime = addCommandButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir o relatório"), GlyphPrinter, 65);
    B_Imprime->setOnClick([this](QObject *s) { B_ImprimeClick(s); });

    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    ToolButton7->setGeometry(130, 2, 8, 46);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(138, 0, 543, 50);
    buildPagingGroup();
    buildZoomGroup();
}

forms::SpeedButton *TCF_Preview7::addCommandButton(const QString &name, const QString &caption,
                                                   const QString &hint, int glyph, int left)
{
    auto *b = new forms::SpeedButton(ToolBar1);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(makeGlyph(Glyph(glyph), 24));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->applyCommandStyle();
    b->setFont(windowFont(11, true));
    b->setGeometry(left, 0, 65, 50);
    return b;
}

forms::SpeedButton *TCF_Preview7::addPageButton(const QString &name, const QString &hint, int glyph,
                                                int left, void (TCF_Preview7::*handler)(QObject *))
{
    auto *b = new forms::SpeedButton(Panel2);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setIcon(makeGlyph(Glyph(glyph), 16));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    b->setGeometry(left, 20, 25, 25);
    // handler is a member pointer, so all four paging buttons share this builder and each calls
    // its own Click method.
    b->setOnClick([this, handler](QObject *s) { (this->*handler)(s); });
    return b;
}

void TCF_Preview7::buildPagingGroup()
{
    // The paging group is 155 wide: 25-pixel buttons at 7 and 34, the 34-pixel page field at 61,
    // then buttons at 98 and 125 ending at 150.
    Panel2 = makeGroupPanel(Panel4, QStringLiteral("Panel2"), QRect(0, 0, 155, 49));
    Label2 = makeCaption(Panel2, QStringLiteral("Label2"), QStringLiteral("Paginação"), QPoint(53, 2));
    SpeedButton3 = addPageButton(QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                                 GlyphFirst, 7, &TCF_Preview7::SpeedButton3Click);
    SpeedButton4 = addPageButton(QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                                 GlyphPrior, 34, &TCF_Preview7::SpeedButton4Click);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(61, 19, 34, 24);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setAccessibleName(QStringLiteral("Página"));
    NumEdit1->setAlignment(taCenter);
    // Whole numbers only, since the field holds a page number.
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    NumEdit1->setFont(windowFont(13, true));
    NumEdit1->setOnEnter([this](QObject *s) { NumEdit1Enter(s); });
    NumEdit1->setOnExit([this](QObject *s) { NumEdit1Exit(s); });
    NumEdit1->setOnKeyDown([this](QObject *s, int &key, Qt::KeyboardModifiers shift) {
        NumEdit1KeyDown(s, key, shift);
    });
    // Filtered for Ctrl+A, click-to-select and the first focus after the window opens (see
    // eventFilter).
    NumEdit1->installEventFilter(this);
    SpeedButton5 = addPageButton(QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                                 GlyphNext, 98, &TCF_Preview7::SpeedButton5Click);
    SpeedButton6 = addPageButton(QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                                 GlyphLast, 125, &TCF_Preview7::SpeedButton6Click);
}

void TCF_Preview7::buildZoomGroup()
{
    // Starts at 158, just after the paging group's 155 pixels.
    Panel3 = makeGroupPanel(Panel4, QStringLiteral("Panel3"), QRect(158, 0, 138, 49));
    Label3 = makeCaption(Panel3, QStringLiteral("Label3"), QStringLiteral("Zoom"), QPoint(51, 3));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setAccessibleName(QStringLiteral("Zoom"));
    for (const ZoomItem &item : kZoomItems)
        AdrockComboBox1->addItem(QString::fromUtf16(item.text));
    // Every zoom item shows in the drop-down without a scroll bar.
    AdrockComboBox1->setMaxVisibleItems(AdrockComboBox1->count());
    AdrockComboBox1->setGeometry(7, 21, 124, AdrockComboBox1->sizeHint().height());
    // Both the list and its drop-down view go through eventFilter. Esc in the open view stays with
    // the list; elsewhere the menu's shortcuts win over the list's own keys.
    AdrockComboBox1->installEventFilter(this);
    AdrockComboBox1->view()->installEventFilter(this);
    // activated fires only on the user's choice, not on setCurrentIndex, so restoring the zoom
    // does not come through here. stepZoom calls the change handler itself.
    connect(AdrockComboBox1, &QComboBox::activated, this, [this] {
        forms::callWithDefaultHandler(this, [this] { AdrockComboBox1Change(AdrockComboBox1); });
    });
}

void TCF_Preview7::buildStatusLine()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont f = font();
    f.setBold(true);
    L_Status->setFont(f);
    QPalette pal = L_Status->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(pal);
    L_Status->move(11, 2);
    L_Status->resize(1600, 13);   // the panel cuts what does not fit
}

QAction *TCF_Preview7::addMenuItem(const QString &name, const QString &caption,
                                   const QKeySequence &shortcut,
                                   void (TCF_Preview7::*handler)(QObject *))
{
    // A separator carries no text: styles draw a separator's text as a section caption.
    QAction *a = caption == u"-" ? PopupMenu1->addSeparator() : PopupMenu1->addAction(caption);
    a->setObjectName(name);
    // Separators get no shortcut, no handler and no window action.
    if (a->isSeparator())
        return a;
    a->setShortcut(shortcut);
    // The shortcut acts while the focus is anywhere in this window, not only inside the open menu.
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [this, a, handler] {
        forms::callWithDefaultHandler(this, [&] { (this->*handler)(a); });
    });
    addAction(a);   // shortcuts act anywhere in the window
    return a;
}

void TCF_Preview7::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = addMenuItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                           QKeySequence(Qt::CTRL | Qt::Key_P), &TCF_Preview7::Imprime1Click);
    // The "-" caption makes a separator, so the null handler is never connected.
    N1 = addMenuItem(QStringLiteral("N1"), QStringLiteral("-"), {}, nullptr);
    Irparapgina1 = addMenuItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                               QKeySequence(Qt::CTRL | Qt::Key_G), &TCF_Preview7::Irparapgina1Click);
    Zoom1 = addMenuItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"),
                        QKeySequence(Qt::CTRL | Qt::Key_Z), &TCF_Preview7::Zoom1Click);
    N3 = addMenuItem(QStringLiteral("N3"), QStringLiteral("-"), {}, nullptr);
    // Escape is a menu shortcut here, so it reaches Sair1Click and closes the window through
    // B_Sair. eventFilter lets an open zoom list keep its own Esc.
    Sair1 = addMenuItem(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
                        &TCF_Preview7::Sair1Click);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });
}

void TCF_Preview7::buildFindCommands()
{
    // After everything already on the tool bar, the save button included.
    int right = 0;
    // right() is inclusive, so adding 1 gives the first free x. With Panel4 spanning 138 to 680,
    // the find button starts at 681, or further right if the save button ends later.
    for (const QWidget *child : ToolBar1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        right = qMax(right, child->geometry().right() + 1);
    B_Localizar = addCommandButton(QStringLiteral("B_Localizar"), QStringLiteral("&Localizar"),
                                   QStringLiteral("Localizar um texto nas páginas (Ctrl+F)"),
                                   GlyphFind, right);
    B_Localizar->setOnClick([this](QObject *s) { B_LocalizarClick(s); });

    // Builds window-wide shortcut actions with no menu entry. Keeping them in m_windowCommands
    // lets isMenuShortcut give them priority over the controls' keys as well.
    const auto command = [this](const QString &name, const QKeySequence &keys,
                                const std::function<void()> &fn) {
        auto *a = new QAction(this);
        a->setObjectName(name);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, fn] { forms::callWithDefaultHandler(this, fn); });
        addAction(a);
        m_windowCommands << a;
    };
    command(QStringLiteral("Localizar1"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { m_findBar->open(); });
    command(QStringLiteral("LocalizarProximo1"), QKeySequence(Qt::Key_F3), [this] { m_findBar->findNext(); });
    command(QStringLiteral("LocalizarAnterior1"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
            [this] { m_findBar->findPrevious(); });
    // Ctrl with the main keyboard's plus (shifted or not) or the keypad's.
    for (const QKeySequence &in : {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                                   QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))})
        command(QStringLiteral("ZoomMais1"), in, [this] { stepZoom(+1); });
    // Ctrl with minus from the main keyboard or the keypad. Each combination gets its own action,
    // since each action here is given a single sequence.
    for (const QKeySequence &out : {QKeySequence(Qt::CTRL | Qt::Key_Minus),
                                    QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))})
        command(QStringLiteral("ZoomMenos1"), out, [this] { stepZoom(-1); });
}

void TCF_Preview7::Execute(report::Report *Report)
{
    // The report is set before the window is shown, so it is in place when FormShow and the page
    // field's entry run.
    ppViewer1->setReport(Report);
    restoreWindowSize();
    if (m_opener) {
        // Transient for the window that opened it, not for a hidden window of the program.
        winId();
        if (QWindow *own = m_opener->window()->windowHandle())
            windowHandle()->setTransientParent(own);
    }
    // Returns once the window closes, so the size saved afterwards is the one the user left.
    forms::execModal(this);
    saveWindowSize();
}

void TCF_Preview7::setOpener(QWidget *opener)
{
    // The filter moves from the old opener's top-level window to the new one, so only the current
    // opener's state changes reach followOpenerState.
    if (m_opener)
        m_opener->window()->removeEventFilter(this);
    m_opener = opener;
    if (m_opener)
        m_opener->window()->installEventFilter(this);
}

void TCF_Preview7::setStatusNote(const QString &note)
{
    // The note is stored, and the status handler is run at once so the label shows it.
    m_statusNote = note;
    ppViewer1StatusChange(ppViewer1);
}

void TCF_Preview7::restoreWindowSize()
{
    const auto settings = forms::userSettings();
    // A missing or invalid stored size leaves the constructor's 941 by 658.
    const QSize size = settings->value(kSizeKey).toSize();
    if (size.isValid())
        resize(size);
    // Maximised unless the settings say otherwise; the default is true.
    if (settings->value(kMaximizedKey, true).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void TCF_Preview7::saveWindowSize()
{
    const bool maximized = windowState() & Qt::WindowMaximized;
    const auto settings = forms::userSettings();
    settings->setValue(kMaximizedKey, maximized);
    // When maximised, the normal geometry's size is stored, so a later unmaximised start gets that
    // size rather than the screen's.
    settings->setValue(kSizeKey, maximized ? normalGeometry().size() : size());
}

// ---- events -------------------------------------------------------------------------------

void TCF_Preview7::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // m_minimisingTogether is set around the state changes this class makes itself, so those
    // changes do not start another round here.
    if (event->type() != QEvent::WindowStateChange || !m_opener || m_minimisingTogether)
        return;
    // The preview is modal: left alone on screen, the window that opened it would take
    // no click. It goes down with the preview, and brought back it brings the preview back
    // (followOpenerState).
    //
    // The preview coming back does not bring the opener back from here. On X, minimising a
    // maximised window, Qt has the window manager take the maximised state off and put it
    // back around the iconify, and reports the window as neither maximised nor minimised in
    // between: restoring the opener on that report would undo the minimising. The window
    // manager brings a transient window's opener back with it anyway.
    const bool wasMinimized = static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized;
    QWidget *opener = m_opener->window();
    // Only the step into minimised, with the opener visible and not already minimised, takes the
    // opener down too.
    if (isMinimized() && !wasMinimized && opener->isVisible() && !opener->isMinimized()) {
        m_minimisingTogether = true;
        opener->setWindowState(opener->windowState() | Qt::WindowMinimized);
        m_minimisingTogether = false;
    }
}

// The opener restored (from the task bar, say) while the preview is minimised: the preview
// comes back on top of it, where the input goes.
void TCF_Preview7::followOpenerState()
{
    // Does nothing while this window is hidden, or when the opener's change left it minimised.
    if (m_minimisingTogether || !isVisible() || m_opener->window()->isMinimized())
        return;
    if (isMinimized()) {
        m_minimisingTogether = true;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        m_minimisingTogether = false;
    }
    // Brought to the front and activated so the keyboard goes to the modal preview, not to the
    // opener.
    raise();
    activateWindow();
}

bool TCF_Preview7::pageFieldShowsPage() const
{
    // True while the field's text equals the viewer's current page number, that is, while nothing
    // else has been typed over it.
    return NumEdit1->text() == QString::number(ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the system, for example restoring from minimised. FormShow
    // runs only when the program itself shows the window.
    if (event->spontaneous())
        return;
    FormShow(this);
    // The page field is the window's first tab stop: it takes the focus as the window opens.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

bool TCF_Preview7::isMenuShortcut(QKeyEvent *event) const
{
    const QKeySequence pressed(event->keyCombination());
    // Both the pop-up menu's actions and the window commands count; separators are skipped.
    for (const QAction *a : PopupMenu1->actions() + m_windowCommands) {
        if (!a->isSeparator() && a->shortcut() == pressed)
            return true;
    }
    return false;
}

bool TCF_Preview7::eventFilter(QObject *watched, QEvent *event)
{
    // The opener's state changes arrive here through the filter that setOpener installs on its
    // window.
    if (m_opener && watched == m_opener->window() && event->type() == QEvent::WindowStateChange)
        followOpenerState();
    // Ctrl with the wheel over the page steps the zoom instead of scrolling.
    if (event->type() == QEvent::Wheel && ppViewer1 && watched == ppViewer1->ScrollBox()->viewport()) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() == Qt::ControlModifier) {
            // A wheel event with no vertical step (a horizontal wheel) is taken without zooming.
            if (const int dy = wheel->angleDelta().y())
                forms::callWithDefaultHandler(this, [&] { stepZoom(dy > 0 ? +1 : -1); });
            // Ctrl+wheel is consumed even without a step, so it never scrolls the page.
            return true;
        }
    }
    if (watched == NumEdit1) {
        // Ctrl+A selects the whole number, as in every text field.
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll)) {
            NumEdit1->selectAll();
            return true;
        }
        // A click on the number of the page on show selects it, so what is typed next
        // replaces it; a click into a number being typed places the caret.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && NumEdit1->hasFocus()
            && pageFieldShowsPage()) {
            NumEdit1->selectAll();
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Esc with the zoom list dropped down closes just the list (the list's own handling
        // of the key), not the window.
        const bool inZoomList = watched == AdrockComboBox1->view();
        if (inZoomList && key->key() == Qt::Key_Escape) {
            key->accept();
            return true;
        }
        // The menu's shortcuts win over the controls' own use of those keys (the edit's undo
        // on Ctrl+Z).
        if (!inZoomList && isMenuShortcut(key))
            return true;
    }
    // The page field's first focus after the window opens arrives with the window's
    // activation, which the edit itself does not count as entering. Later activations (after
    // a message box, say) are not entries either.
    if (watched == NumEdit1 && event->type() == QEvent::FocusIn && m_firstFocusPending) {
        // Cleared on the first focus-in whatever its reason, so only that first focus can trigger
        // the entry.
        m_firstFocusPending = false;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            forms::callWithDefaultHandler(this, [this] { NumEdit1Enter(NumEdit1); });
    }
    return QDialog::eventFilter(watched, event);
}

void TCF_Preview7::FormShow(QObject *)
{
    // Clearing Executed lets the page field's entry call PrintToDevices again for this showing.
    Executed = false;
    m_firstFocusPending = true;
    // No change signals go out while the list is reset and the zoom restored.
    const QSignalBlocker blocker(AdrockComboBox1);
    // Page width, item 0, matches the zoom the constructor sets on the viewer, and is what shows
    // when nothing was saved.
    AdrockComboBox1->setCurrentIndex(0);
    restoreZoom();
}

// The zoom the person chose last time, shown in the list and set on the viewer.
void TCF_Preview7::restoreZoom()
{
    const QString remembered = forms::userSettings()->value(kZoomKey).toString();
    const int index = AdrockComboBox1->findText(remembered);
    // index <= 0 covers a saved text not in the list (-1) and the first item, which the list
    // already shows.
    if (index <= 0)
        return;
    const QSignalBlocker blocker(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(index);
    applyZoomItem(remembered);
}

void TCF_Preview7::stepZoom(int direction)
{
    QList<int> percents;
    // Kept parallel to the list items: the percent for percentage items, and -1 for page width and
    // whole page, which zoomStep receives as -1.
    for (const ZoomItem &item : kZoomItems)
        percents << (item.setting == report::zsPercentage ? item.percent : -1);
    // Each percentage once: "Tamanho Normal" and "100%" are the same step, shown as "100%".
    percents[AdrockComboBox1->findText(QStringLiteral("Tamanho Normal"))] = -1;
    // The current zoom as a percentage: pixels per mm times 25.4 mm per inch, over the screen's
    // dpi. Example: 3.78 px/mm on a 96-dpi screen gives 3.78 × 25.4 / 96 × 100 ≈ 100.
    const double current = ppViewer1->pixelsPerMm() * 25.4 / ppViewer1->logicalDpiX() * 100.0;
    const int index = preview::zoomStep(percents, current, direction);
    // A negative index gives no step, and the zoom stays as it is.
    if (index < 0)
        return;
    // The change handler then applies the item, saves it and returns the focus to the page field.
    AdrockComboBox1->setCurrentIndex(index);
    AdrockComboBox1Change(AdrockComboBox1);
}

void TCF_Preview7::applyZoomItem(const QString &text)
{
    for (const ZoomItem &item : kZoomItems) {
        if (text != QStringView(item.text))
            continue;
        if (item.setting == report::zsPercentage)
            ppViewer1->setZoomPercentage(item.percent);
        else
            ppViewer1->setZoomSetting(item.setting);
        return;
    }
}

void TCF_Preview7::NumEdit1Enter(QObject *)
{
    // Executed lets this run once per showing, however often the page field takes the focus.
    if (Executed)
        return;
    if (report::Report *r = ppViewer1->Report())
        r->PrintToDevices();
    Executed = true;
}

void TCF_Preview7::NumEdit1Exit(QObject *)
{
    // pageNumberOf turns the field's value into a page number, using the locale's decimal
    // separator.
    const int page = preview::pageNumberOf(NumEdit1->Value(), numedit::localeSeparators().decimal);
    ppViewer1->GotoPage(page);
}

void TCF_Preview7::NumEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)
{
    report::ViewerScrollBox *box = ppViewer1->ScrollBox();
    report::ControlScrollBar &vert = box->VertScrollBar();
    report::ControlScrollBar &horz = box->HorzScrollBar();
    // Only the four modifier bits count, so flags such as the keypad's do not stop Ctrl from
    // counting as alone.
    const Qt::KeyboardModifiers held =
        Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl+Home and Ctrl+End jump to the first or last page only with Ctrl alone and no mouse
    // button held.
    const bool ctrlAlone = held == Qt::ControlModifier && QApplication::mouseButtons() == Qt::NoButton;
    // The last scroll position that still fills the client area. Example: a range of 2000 and a
    // client height of 600 give 1400.
    const int bottom = vert.Range() - box->ClientHeight();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes to the page typed in the field.
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        // PageUp scrolls ten increments. Already at the top, it turns to the previous page and
        // shows that page's bottom.
        if (vert.Position() != 0) {
            vert.setPosition(vert.Position() - 10 * vert.Increment());
        } else {
            ppViewer1->PriorPage();
            vert.setPosition(vert.Range() - box->ClientHeight());
        }
        break;
    case Qt::Key_PageDown:
        // PageDown at the bottom turns to the next page and shows its top; otherwise it scrolls
        // ten increments.
        if (bottom == vert.Position()) {
            ppViewer1->NextPage();
            vert.setPosition(0);
        } else {
            vert.setPosition(vert.Position() + 10 * vert.Increment());
        }
        break;
    case Qt::Key_End:
        if (ctrlAlone)
            ppViewer1->LastPage();
        else
            vert.setPosition(bottom);
        break;
    case Qt::Key_Home:
        if (ctrlAlone)
            ppViewer1->FirstPage();
        else
            vert.setPosition(0);
        break;
    case Qt::Key_Left:
        horz.setPosition(horz.Position() - horz.Increment());
        break;
    case Qt::Key_Up:
        // At the top of a page the line before is the previous page's last.
        if (vert.Position() == 0 && ppViewer1->AbsolutePageNo() > 1) {
            ppViewer1->PriorPage();
            vert.setPosition(vert.Range() - box->ClientHeight());
        } else {
            vert.setPosition(vert.Position() - vert.Increment());
        }
        break;
    case Qt::Key_Right:
        horz.setPosition(horz.Position() + horz.Increment());
        break;
    case Qt::Key_Down:
        // At the bottom of a page the next line is the next page's first.
        if (bottom == vert.Position() && ppViewer1->AbsolutePageNo() < ppViewer1->PageCount()) {
            ppViewer1->NextPage();
            vert.setPosition(0);
        } else {
            vert.setPosition(vert.Position() + vert.Increment());
        }
        break;
    default:
        break;
    }
}

void TCF_Preview7::ppViewer1PageChange(QObject *)
{
    // Keeps the page field in step with the viewer's page, whatever changed it.
    NumEdit1->setValue(ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange(QObject *)
{
    const QString status = ppViewer1->Status();
    // A note, when set, follows the viewer's status after a dash. With an empty viewer status,
    // only the note shows.
    if (m_statusNote.isEmpty())
        L_Status->setText(status);
    else
        L_Status->setText(status.isEmpty() ? m_statusNote : status + QStringLiteral(" — ") + m_statusNote);
}

void TCF_Preview7::SpeedButton3Click(QObject *)
{
    ppViewer1->FirstPage();
}

void TCF_Preview7::SpeedButton4Click(QObject *)
{
    ppViewer1->PriorPage();
}

void TCF_Preview7::SpeedButton5Click(QObject *)
{
    ppViewer1->NextPage();
}

void TCF_Preview7::SpeedButton6Click(QObject *)
{
    ppViewer1->LastPage();
}

void TCF_Preview7::AdrockComboBox1Change(QObject *)
{
    const QString chosen = AdrockComboBox1->currentText();
    for (const ZoomItem &item : kZoomItems) {
        // Only a text found in kZoomItems is applied and saved as the person's choice.
        if (chosen == QStringView(item.text)) {
            applyZoomItem(chosen);
            forms::userSettings()->setValue(kZoomKey, chosen);
            break;
        }
    }
    // The focus goes back to the page field, so the paging keys work again at once.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::B_ImprimeClick(QObject *)
{
    ppViewer1->Print();
}

void TCF_Preview7::B_SairClick(QObject *)
{
    close();
}

void TCF_Preview7::Imprime1Click(QObject *)
{
    // The menu item clicks the button, so the menu and the tool bar go through B_ImprimeClick
    // alike.
    B_Imprime->Click();
}

void TCF_Preview7::Irparapgina1Click(QObject *)
{
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::Zoom1Click(QObject *)
{
    AdrockComboBox1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::Sair1Click(QObject *)
{
    B_Sair->Click();
}

void TCF_Preview7::B_LocalizarClick(QObject *)
{
    m_findBar->open();
}

void TCF_Preview7::SpeedButton1Click(QObject *)
{
    // Prints through the viewer, as B_ImprimeClick does.
    ppViewer1->Print();
}

void TCF_Preview7::SpeedButton2Click(QObject *)
{
    close();
}
