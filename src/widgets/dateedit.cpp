/*
 * Implements the masked date field. handleEditingKey copies the text, caret and selection into a
 * dateentry::Entry and lets the dateentry rules change it. It then writes the entry back, and a
 * complete, valid, in-range date becomes m_date at once. commitText runs on Enter and on leaving
 * the field: it takes the remaining text, or refuses it and restores the last date. The calendar
 * is created on first use, bounded by the same range, and writes back through setDate.
 */
#include "widgets/dateedit.h"

#include "logic/dateentry.h"
#include "widgets/fieldfocus.h"
#include "widgets/uihooks.h"

#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace forms {
namespace {

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// The calendar button's glyph: a drop-down arrow drawn here, the same on every desktop and on
// Windows. The style's standard arrow is looked up in the desktop's icon theme (index files
// read, folders searched) while the report window is made, before its first paint.
QIcon dropDownGlyph()
{
    QIcon icon;
    // Two pixmaps, dark for Normal and grey for Disabled, so a disabled field shows a dimmed
    // arrow.
    for (const bool enabled : { true, false }) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(enabled ? QColor(0x40, 0x40, 0x40) : QColor(Qt::gray));
        p.drawPolygon(QPolygonF({ QPointF(4, 6), QPointF(12, 6), QPointF(8, 11) }));
        p.end();
        icon.addPixmap(pm, enabled ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}

} // namespace

DateEdit::DateEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_date(QDate::currentDate())
    , m_minimum(1900, 1, 1)
    , m_maximum(9999, 12, 31)
{
    // m_date starts at today, so the text always shows a date from the start.
    setText(dateentry::textOf(m_date));
    // Every change of the text goes through the typing rules.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    m_calendarAction = addAction(dropDownGlyph(), QLineEdit::TrailingPosition);
    m_calendarAction->setObjectName(QStringLiteral("calendarAction"));
    m_calendarAction->setToolTip(QStringLiteral("Calendário"));
    connect(m_calendarAction, &QAction::triggered, this, &DateEdit::showCalendar);
}

DateEdit::~DateEdit() = default;

void DateEdit::setDate(const QDate &date)
{
    // An invalid or out-of-range date leaves both date and text untouched. For an equal date the
    // text is still rewritten, which drops partial typing, but dateChanged fires only on a real
    // change.
    if (!date.isValid() || date < m_minimum || date > m_maximum)
        return;
    const bool changed = date != m_date;
    m_date = date;
    setText(dateentry::textOf(date));
    if (changed)
        emit dateChanged(date);
}

void DateEdit::setDateRange(const QDate &minimum, const QDate &maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // Clamps the current date into the new range. Example: with a range of 01/01/2020 to
    // 31/12/2020, a date of 15/03/2025 becomes 31/12/2020 and dateChanged fires.
    setDate(qBound(minimum, m_date, maximum));
}

QCalendarWidget *DateEdit::calendarWidget()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::calendarChosen);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::calendarChosen);
    }
    return m_calendar;
}

void DateEdit::showCalendar()
{
    QCalendarWidget *calendar = calendarWidget();
    calendar->setDateRange(m_minimum, m_maximum);
    // A complete date typed but not yet taken is where the calendar opens.
    const std::optional<QDate> typed = dateentry::dateOf(text());
    // Incomplete text, or a typed date outside the range, opens the calendar on m_date instead.
    calendar->setSelectedDate(typed && *typed >= m_minimum && *typed <= m_maximum ? *typed : m_date);
    calendar->adjustSize();
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::calendarChosen(const QDate &date)
{
    m_calendar->hide();
    setDate(date);
    // The text is reset even when setDate ignored the date, so partial typing is dropped either
    // way.
    setText(dateentry::textOf(m_date));
    if (hasFocus())
        selectAll();
}

bool DateEdit::commitText()
{
    const QString typed = text();
    // After refuse the text shows m_date again, so the next commit passes here without parsing.
    if (typed == dateentry::textOf(m_date))
        return true;
    const std::optional<QDate> date = dateentry::dateOf(typed);
    if (!date || *date < m_minimum || *date > m_maximum) {
        refuse(typed);
        return false;
    }
    setDate(*date);
    return true;
}

void DateEdit::refuse(const QString &typed)
{
    setText(dateentry::textOf(m_date));
    messageBox(this, QMessageBox::Warning, QStringLiteral("'%1' não é uma data válida.").arg(typed));
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

bool DateEdit::handleEditingKey(QKeyEvent *event)
{
    dateentry::Entry entry;
    entry.text = text();
    entry.cursor = cursorPosition();
    entry.selectionStart = hasSelectedText() ? selectionStart() : cursorPosition();
    entry.selectionLength = int(selectedText().size());
    bool typing = false;

    if (event->matches(QKeySequence::Paste)) {
        // A pasted date is typed into the cleared field.
        entry.selectionStart = 0;
        // The whole mask counts as selected, so the pasted characters fill the field from its
        // first position.
        entry.selectionLength = dateentry::kLength;
        for (const QChar c : QGuiApplication::clipboard()->text().trimmed())
            dateentry::type(entry, c);
    } else if (event->matches(QKeySequence::Cut)) {
        copy();
        dateentry::erase(entry, false);
    } else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        dateentry::erase(entry, event->key() == Qt::Key_Delete);
    } else {
        const QString typed = event->text();
        // Multi-character text and Ctrl or Alt combinations are left to keyPressEvent's other
        // branches.
        if (typed.size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        if (!typed[0].isPrint())
            return false;
        typing = true;
        // A selection, or a caret that is not where the last typed key left it, starts a new run
        // at the selection start. m_typedCursor is -1 after any edit that is not typing, so such
        // edits always restart the run.
        if (hasSelectedText() || cursorPosition() != m_typedCursor) {
            m_run.clear();
            m_runStart = entry.selectionStart;
        }
        if (!dateentry::typeInRun(entry, m_run, m_runStart, typed[0])) {
            // A refused key beeps and is consumed, leaving text and caret unchanged.
            beep();
            return true;
        }
    }
    setText(entry.text);
    setCursorPosition(entry.cursor);
    m_typedCursor = typing ? entry.cursor : -1;
    // A date typed in full is the field's date at once; a shorter form when it is left.
    if (!entry.text.contains(QChar(dateentry::kBlank))) {
        const std::optional<QDate> date = dateentry::dateOf(entry.text);
        // No dateChanged fires for an out-of-range or unchanged date; the typed form stays in the
        // text until it is committed.
        if (date && *date >= m_minimum && *date <= m_maximum && *date != m_date) {
            m_date = *date;
            emit dateChanged(m_date);
        }
    }
    return true;
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (handleEditingKey(event)) {
        event->accept();
        return;
    }
    const int key = event->key();
    // Only caret movement, select-all and copy reach QLineEdit; keys not matched below are ignored
    // and go to the parent.
    if (isNavigationKey(key) || event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_F4 || (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        event->accept();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (commitText())
            event->ignore();   // on to the window: a dialog's default button
        else
            event->accept();
        return;
    }
    // Escape only undoes pending typing; with nothing to undo it is ignored and goes on to the
    // window.
    if (key == Qt::Key_Escape && text() != dateentry::textOf(m_date)) {
        setText(dateentry::textOf(m_date));
        selectAll();
        event->accept();
        return;
    }
    event->ignore();
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // For reasons isTransientFocusChange accepts, the selection and m_focusFromMouse are left as
    // they were.
    if (isTransientFocusChange(event->reason()))
        return;
    selectAll();
    m_focusFromMouse = event->reason() == Qt::MouseFocusReason;
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    m_focusFromMouse = false;
    // A refused commit returns before QLineEdit::focusOutEvent, and refuse has already taken the
    // focus back; transient changes skip the commit.
    if (!isTransientFocusChange(event->reason()) && !commitText())
        return;
    QLineEdit::focusOutEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    pressSelectingOnEntry(this, event, m_focusFromMouse, [&] { QLineEdit::mousePressEvent(event); });
}

} // namespace forms
