/*
 * Wraps QToolButton clicks: a user click calls Click() under callWithDefaultHandler for the
 * button's window. Click() runs the handler given to setOnClick, passing the button as sender.
 */
#include "speedbutton.h"

#include "uihooks.h"

namespace forms {

SpeedButton::SpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] {
        callWithDefaultHandler(window(), [this] { Click(); });
    });
}

void SpeedButton::Click()
{
    // With no handler set, a click does nothing.
    if (m_onClick)
        m_onClick(this);
}

void SpeedButton::applyCommandStyle()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    setPalette(p);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

} // namespace forms
