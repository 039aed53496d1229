#pragma once

#include "notifyevent.h"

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

    // Caption font of the framework's command buttons: bold, navy.
    void applyCommandStyle();

private:
    TNotifyEvent m_onClick;
};

} // namespace forms
