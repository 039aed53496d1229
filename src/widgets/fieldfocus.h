#pragma once

#include <QLineEdit>
#include <QMouseEvent>

#include <functional>

// Focus rules the framework's text fields share (the numeric edit and the date field).
namespace forms {

// Focus that leaves for another window or a pop-up comes back to the same control: it is
// neither leaving nor entering the control.
inline bool isTransientFocusChange(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// A click that brings the focus selects the whole text, as Tab does. The focus arrives
// before the press, which then places the caret: the field records in focusFromMouse that
// its focus came from the mouse, and its press handler calls this with the base handling.
inline void pressSelectingOnEntry(QLineEdit *field, const QMouseEvent *event, bool &focusFromMouse,
                                  const std::function<void()> &basePress)
{
    const bool entering = focusFromMouse;
    focusFromMouse = false;
    basePress();
    if (entering && event->button() == Qt::LeftButton)
        field->selectAll();
}

} // namespace forms
