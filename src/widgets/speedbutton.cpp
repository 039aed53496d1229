/*
 * Flat tool button that never takes the keyboard focus and holds a replaceable click handler.
 * Clicks made by the user are wrapped in the default exception handler, while Click() called from
 * code passes exceptions on to its caller.
 */
#include "widgets/speedbutton.h"

#include "widgets/uihooks.h"

namespace forms {

SpeedButton::SpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    // Exceptions from the handler must not unwind through Qt's signal delivery, so the user's
    // click goes through callWithDefaultHandler.
    connect(this, &QToolButton::clicked, this, [this] {
        callWithDefaultHandler(window(), [this] { Click(); });
    });
}

void SpeedButton::Click()
{
    if (m_onClick)
        m_onClick(this);
}

void SpeedButton::applyCommandStyle()
{
    forms::applyCommandStyle(this);
}

void applyCommandStyle(QToolButton *button)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    f.setBold(true);
    button->setFont(f);
    QPalette p = button->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    button->setPalette(p);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The mnemonic marker is dropped for screen readers: "&Print" becomes "Print".
    button->setAccessibleName(QString(button->text()).remove(u'&'));
}

} // namespace forms
