/*
 * Single-line number edit built on QLineEdit. Each key goes through typedCharacter into the
 * numedit key pipeline (processKey over an EditState snapshot), and the result is written back
 * before any pending clipboard or insert action runs. Focus-in rewrites the text in fixed format
 * and selects it. Focus-out checks the range and can refuse to let the focus go. While unfocused,
 * paintNumber draws the formatted number in place of Qt's text and reports what it drew to one
 * observer shared by all edits. Handlers bound by forms run under forms::callWithDefaultHandler,
 * so their exceptions stop inside the edit.
 */
#include "widgets/numedit.h"

#include "widgets/fieldfocus.h"
#include "widgets/uihooks.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

using namespace numedit;

namespace {

// Qt's edit keeps this many pixels between its contents rectangle and the text.
constexpr int EditOwnMargin = 2;

// One observer serves every TNumEdit; setPaintObserver replaces it for all instances at once, and
// an empty function turns reporting off.
TNumEdit::PaintObserver &paintObserver()
{
    static TNumEdit::PaintObserver observer;
    return observer;
}

// The character a key press types, as the edit's key pipeline sees it: printable text,
// Backspace, Enter, Escape, and Ctrl+letter as its control code (Ctrl+C is 3). 0 for keys
// that type nothing (arrows, Delete, function keys), which go to the edit unfiltered.
QChar typedCharacter(const QKeyEvent *event)
{
    // Platform shortcut sequences are checked first, so every binding the platform gives Copy,
    // Paste or Cut reaches the pipeline as the same code.
    if (event->matches(QKeySequence::Copy))
        return QChar(KeyCopy);
    if (event->matches(QKeySequence::Paste))
        return QChar(KeyPaste);
    if (event->matches(QKeySequence::Cut))
        return QChar(KeyCut);
    switch (event->key()) {
    case Qt::Key_Backspace:
        return QChar(KeyBackspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(KeyEnter);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    // Shift and Keypad are ignored, so Ctrl+Shift+C still counts as Ctrl+C. Key_A..Key_Z are
    // consecutive, so Ctrl+A gives 1 and Ctrl+C gives 0x43-0x41+1 = 3.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(char16_t(event->key() - Qt::Key_A + 1));
    if (mods != Qt::NoModifier)
        return QChar();
    const QString text = event->text();
    // Only one printable character passes; control characters below 32 and DEL (127) type nothing
    // here.
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() != 127)
        return text[0];
    return QChar();
}


Qt::Alignment qtAlignment(TAlignment alignment)
{
    // taRightJustify and any value not listed fall through to right alignment.
    switch (alignment) {
    case taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // QLineEdit starts left-aligned, so the field's default (right) has to be pushed to Qt
    // explicitly.
    QLineEdit::setAlignment(qtAlignment(FAlignment));
}

TNumEdit::~TNumEdit() = default;

void TNumEdit::setPaintObserver(PaintObserver observer)
{
    paintObserver() = std::move(observer);
}

void TNumEdit::setAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    QLineEdit::setAlignment(qtAlignment(value));
    selectAllIfFocused();
    update();
}

void TNumEdit::setDecimals(quint8 value)
{
    // The number is parsed from the current text before FDecimals changes, then written back with
    // the new number of decimals.
    const Number current = Value();
    FDecimals = value;
    writeFixedText(current);
    selectAllIfFocused();
    update();
}

void TNumEdit::setShowSeparator(bool value)
{
    if (value == FShowSeparator)
        return;
    FShowSeparator = value;
    update();
}

Number TNumEdit::Value() const
{
    // No value is cached: every call parses the text, so the value follows whatever the user has
    // typed.
    return textToNumber(text(), objectName(), localeSeparators().decimal);
}

void TNumEdit::setValue(Number value)
{
    writeFixedText(value);
    selectAllIfFocused();
    update();
}

QString TNumEdit::displayText() const
{
    const Separators sep = localeSeparators();
    return FShowSeparator ? formatNumber(Value(), FDecimals, sep) : formatFixed(Value(), FDecimals, sep);
}

bool TNumEdit::ValidateRange()
{
    // On failure the handler is called, or the edit beeps when none is bound. The focus is then
    // taken back, which is how focusOutEvent keeps the user in the field.
    if (inRange(Value(), FMinValue, FMaxValue))
        return true;
    if (FOnOutOfRange)
        fireEvent(FOnOutOfRange);
    else
        forms::beep();
    selectAll();
    setFocus();
    return false;
}

KeyContext TNumEdit::keyContext() const
{
    KeyContext ctx;
    ctx.decimals = FDecimals;
    ctx.separators = localeSeparators();
    ctx.componentName = objectName();
    return ctx;
}

EditState TNumEdit::editState() const
{
    EditState st;
    st.text = text();
    // With no selection, the caret position becomes a zero-length selection, which is the form the
    // pipeline works on.
    st.selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    st.selLength = hasSelectedText() ? selectionLength() : 0;
    return st;
}

void TNumEdit::applyEditState(const EditState &state)
{
    // setText clears QLineEdit's undo history and moves the caret, so it runs only when the
    // pipeline changed the text.
    if (state.text != text())
        setText(state.text);
    if (state.selLength > 0)
        setSelection(state.selStart, state.selLength);
    else
        setCursorPosition(state.selStart);
}

void TNumEdit::writeFixedText(Number value)
{
    const QString t = formatFixed(value, FDecimals, localeSeparators());
    if (t != text())
        setText(t);
}

void TNumEdit::selectAllIfFocused()
{
    if (hasFocus())
        selectAll();
}

void TNumEdit::fireEvent(const TNotifyEvent &handler)
{
    if (handler)
        forms::callWithDefaultHandler(window(), [&] { handler(this); });
}

// The edit does not scroll sideways: a character that would not fit is not typed.
bool TNumEdit::fitsVisibleWidth(const QString &candidate) const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    // Example: a contents rectangle 100 px wide leaves 100 - 4 - 1 = 95 px for the text.
    const int room = contents.width() - 2 * EditOwnMargin - 1;   // 1: the caret
    return fontMetrics().horizontalAdvance(candidate) <= room;
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    // Runs for every key, before filtering. key is passed by reference, so a handler that sets it
    // to 0 swallows a key that types nothing.
    if (m_onKeyDown)
        forms::callWithDefaultHandler(window(), [&] { m_onKeyDown(this, key, event->modifiers()); });
    const QChar typed = typedCharacter(event);
    if (typed.isNull()) {
        if (key != 0)
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
        return;
    }
    handleCharacter(event, typed);
}

void TNumEdit::handleCharacter(QKeyEvent *event, QChar key)
{
    // The event is accepted at once, so a character that is refused or rewritten never reaches
    // Qt's own handling.
    event->accept();
    if (isReadOnly()) {
        // A read-only edit keeps its text: no sign toggling or cutting of decimals.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (m_onKeyPress)
        forms::callWithDefaultHandler(window(), [&] { m_onKeyPress(this, key); });

    EditState st = editState();
    bool refused = false;
    const QChar pending = processKey(key, st, keyContext(), refused);
    if (refused)
        forms::beep();
    // The pipeline's result is written back even when refused, because processKey may have changed
    // the text or selection anyway.
    applyEditState(st);

    // A nonzero pending character is an action left to Qt: clipboard codes and Backspace map to
    // QLineEdit's own operations, and anything else is inserted.
    switch (pending.unicode()) {
    case 0:
        return;
    case KeyBackspace:
        backspace();
        return;
    case KeyCopy:
        copy();
        return;
    case KeyPaste:
        paste();
        return;
    case KeyCut:
        cut();
        return;
    default:
        break;
    }
    // The insertion is tried on a copy first, and the character is typed only if the resulting
    // text fits without scrolling.
    EditState probe = st;
    insertKey(pending, probe);
    if (fitsVisibleWidth(probe.text))
        insert(QString(pending));
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    // Returning from another window or a pop-up keeps the caret and selection. The text is not
    // reformatted and OnEnter does not fire.
    if (forms::isTransientFocusChange(event->reason())) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // Switching from the formatted display to the plain number happens before Qt's focus handling,
    // so the editing starts on the fixed text.
    writeFixedText(Value());
    QLineEdit::focusInEvent(event);
    fireEvent(m_onEnter);
    selectAll();
    // Set after selectAll. The mouse press that follows this focus would otherwise move the caret
    // and undo the selection (see mousePressEvent).
    m_focusFromMouse = event->reason() == Qt::MouseFocusReason;
    update();
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    m_focusFromMouse = false;
    if (forms::isTransientFocusChange(event->reason())) {
        QLineEdit::focusOutEvent(event);
        update();
        return;
    }
    // When out of range, Qt's focus-out handling and OnExit are skipped: ValidateRange has already
    // taken the focus back.
    if (!ValidateRange())
        return;
    // Triggers paintEvent, which now draws the formatted number because the edit no longer has
    // focus.
    update();
    QLineEdit::focusOutEvent(event);
    fireEvent(m_onExit);
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    forms::pressSelectingOnEntry(this, event, m_focusFromMouse, [&] { QLineEdit::mousePressEvent(event); });
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    paintNumber();
}

void TNumEdit::paintNumber()
{
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);

    // Client rectangle: inside the frame.
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    // The number's left margin follows Qt's own inner margin plus any margin set on the edit, so
    // it lines up with where the typed text stood.
    const TextMargins margins = CalcTextMargins(hasFrame(), true, EditOwnMargin + textMargins().left());

    PaintRecord rec;
    rec.text = displayText();
    rec.clientRect = r;
    rec.textWidth = fontMetrics().horizontalAdvance(rec.text);
    rec.color = isEnabled() ? palette().color(QPalette::Active, QPalette::Text)
                            : palette().color(QPalette::Disabled, QPalette::Text);
    // Horizontal start within r, chosen by FAlignment from the client width and the text width.
    const int x = textX(FAlignment, 0, r.width(), rec.textWidth, margins.left);
    // Qt's edit centres its line vertically; the number stands where the typed text stood.
    const int lineTop = margins.top + (r.height() - 2 * margins.top - fontMetrics().height() + 1) / 2;
    rec.origin = r.topLeft() + QPoint(x, lineTop);

    // Clipped to the client rectangle so that a number wider than the field cannot paint over the
    // frame. The fill covers whatever Qt drew there before.
    p.setClipRect(r);
    p.fillRect(r, palette().color(QPalette::Base));
    p.setPen(rec.color);
    // The rectangle is one pixel wider than the measured text so that the last glyph is not cut
    // off.
    p.drawText(QRect(rec.origin, QSize(rec.textWidth + 1, fontMetrics().height())),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, rec.text);

    // The observer is called after drawing, with the same values that were used to draw.
    if (paintObserver())
        paintObserver()(this, rec);
}
