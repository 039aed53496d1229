/*
 * Runs a text search over the viewer's screen-device pages through a PageFinder and shows the
 * current hit in the viewer as marks, a page change and a scroll. Editing the field only clears
 * m_searched. The search itself runs lazily on the next step (Enter, F3 or a button) and starts
 * from the page on show. The first step after a new search stays on the first hit instead of
 * advancing. A new generation job drops the hits, and closing clears the marks before emitting
 * closed().
 */
#include "forms/previewfindbar.h"

#include "platform/report/device.h"
#include "platform/report/viewer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

PreviewFindBar::PreviewFindBar(report::Viewer *viewer, QWidget *parent)
    : QFrame(parent), m_viewer(viewer)
{
    // Object names let the bar and its children be found by name; the bar starts hidden until
    // open() or a step shows it.
    setObjectName(QStringLiteral("Panel_Localizar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);

    auto *caption = new QLabel(QStringLiteral("&Localizar:"), this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("E_Localizar"));
    m_field->setAccessibleName(QStringLiteral("Localizar"));
    m_field->setToolTip(QStringLiteral("Texto a localizar nas páginas (Enter ou F3: próximo)"));
    m_field->setMinimumWidth(220);
    // The filter lets eventFilter catch Esc in the field before the window's shortcuts see it.
    m_field->installEventFilter(this);
    // The buddy makes the caption's Alt+L mnemonic move the focus into the field.
    caption->setBuddy(m_field);

    auto button = [this](const QString &name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        // With NoFocus, clicking a button leaves the focus in the field, so Enter keeps working as
        // "next".
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_previous = button(QStringLiteral("B_Anterior"), QStringLiteral("Anterior"),
                        QStringLiteral("Ocorrência anterior (Shift+F3)"));
    m_next = button(QStringLiteral("B_Proximo"), QStringLiteral("Próximo"),
                    QStringLiteral("Próxima ocorrência (F3)"));
    m_close = button(QStringLiteral("B_FecharLocalizar"), QStringLiteral("×"),
                     QStringLiteral("Fechar a busca (Esc)"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("L_Localizar"));
    m_message->setMinimumWidth(120);

    layout->addWidget(caption);
    layout->addWidget(m_field);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_message);
    layout->addStretch(1);
    layout->addWidget(m_close);

    connect(m_field, &QLineEdit::returnPressed, this, &PreviewFindBar::findNext);
    // Typing only marks the hits stale, so there is no search per keystroke; the next step
    // searches again.
    connect(m_field, &QLineEdit::textEdited, this, [this] { m_searched = false; });
    connect(m_next, &QToolButton::clicked, this, &PreviewFindBar::findNext);
    connect(m_previous, &QToolButton::clicked, this, &PreviewFindBar::findPrevious);
    connect(m_close, &QToolButton::clicked, this, &PreviewFindBar::close);
    // A new generation replaces the pages the hits point into.
    connect(m_viewer->screenDevice(), &report::ScreenDevice::jobStarted, this, [this] {
        m_finder.clear();
        m_searched = false;
        m_message->clear();
    });
    hide();
}

void PreviewFindBar::open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void PreviewFindBar::close()
{
    m_viewer->setMarks({});
    hide();
    emit closed();
}

bool PreviewFindBar::searchIfChanged()
{
    if (!m_searched) {
        m_searched = true;
        // A page number below 1 is taken as 1, so the search still has a starting page.
        m_finder.search(m_viewer->screenDevice()->pages(), m_field->text(),
                        qMax(1, m_viewer->AbsolutePageNo()));
        showCurrent();
        return false;   // the current hit is the first one from the page on show
    }
    // An unchanged text with no hits gives false, so step() neither moves nor repaints.
    return !m_finder.hits().isEmpty();
}

void PreviewFindBar::findNext()
{
    step(+1);
}

void PreviewFindBar::findPrevious()
{
    step(-1);
}

void PreviewFindBar::step(int direction)
{
    // F3 or a button on a hidden bar first shows it.
    if (!isVisible())
        open();
    // This returns false right after a fresh search, which has already shown its first hit, and
    // also when there is nothing to step through.
    if (!searchIfChanged())
        return;
    if (direction > 0)
        m_finder.next();
    else
        m_finder.previous();
    showCurrent();
}

void PreviewFindBar::showCurrent()
{
    const report::PageHit *hit = m_finder.current();
    if (!hit) {
        m_viewer->setMarks({});
        m_message->setText(m_field->text().isEmpty() ? QString() : QStringLiteral("não encontrado"));
        return;
    }
    QVector<report::PageMark> marks;
    // Every hit becomes a mark, and only the current one is flagged. For example, with 3 hits and
    // current index 1 the flags are false, true, false.
    for (int i = 0; i < m_finder.hits().size(); ++i) {
        const report::PageHit &h = m_finder.hits().at(i);
        marks.append({h.page, h.rect, i == m_finder.currentIndex()});
    }
    // The viewer changes page only when the hit lies elsewhere, so stepping within one page just
    // moves the marks and scroll.
    if (m_viewer->AbsolutePageNo() != hit->page)
        m_viewer->GotoPage(hit->page);
    m_viewer->setMarks(marks);
    m_viewer->scrollIntoView(hit->rect);
    // currentIndex is zero-based: index 2 of 12 hits reads "3 de 12".
    m_message->setText(QStringLiteral("%1 de %2").arg(m_finder.currentIndex() + 1)
                           .arg(m_finder.hits().size()));
}

bool PreviewFindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Esc in the field closes the bar, not the window (whose menu has Esc as a shortcut).
    if (watched == m_field && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            key->accept();
            // Closing only on KeyPress keeps one Esc from closing the bar twice.
            if (event->type() == QEvent::KeyPress)
                close();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
