#pragma once

#include "widgets/notifyevent.h"

#include <QToolButton>

namespace forms {

// A flat command button that never takes the keyboard focus, with a replaceable click
// handler. Click() runs the handler and lets its exceptions through to the caller; a click
// of the person at the machine runs it under the default exception handler.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget *parent = nullptr);

    const TNotifyEvent &onClick() const { return m_onClick; }
    void setOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }

    // Raises the click event in code, with this button as Sender.
    void Click();

    // Caption style of the framework's command buttons (see forms::applyCommandStyle).
    void applyCommandStyle();

private:
    TNotifyEvent m_onClick;
};

// Caption of the framework's command buttons: bold, navy while enabled and the style's
// grey while disabled, under the glyph; the caption without its mnemonic is the name a
// screen reader gives the button. Call after the caption is set.
void applyCommandStyle(QToolButton *button);

} // namespace forms
