#pragma once

#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>

class QDialog;
class QWidget;

// The dialog support every window of the module shares (the report forms, the preview and
// the lookup dialogs): the few places where a window talks to the person at the machine
// (message boxes, the default beep, modal dialogs), the default exception handler with its
// silent abort (eabort.h), and the wait cursor. Each of the first three goes through a
// replaceable hook so that tests (and a host without a screen) can see what would have been
// shown without blocking.
namespace forms {

using MessageBoxHook = std::function<QMessageBox::StandardButton(
    QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons)>;
using BeepHook = std::function<void()>;
using ExecHook = std::function<int(QDialog *dialog)>;

// Each setter returns the hook it replaces; an empty function restores the default
// (a real QMessageBox, QApplication::beep, QDialog::exec).
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);
BeepHook setBeepHook(BeepHook hook);
ExecHook setExecHook(ExecHook hook);

QMessageBox::StandardButton messageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                       const QString &title = QString(),
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok);
void beep();
int execModal(QDialog *dialog);

// The default exception handler of the windows: shows the message of the exception in an
// error box; EAbort is silent. Must be called from inside a catch block.
void handleCurrentException(QWidget *parent);

// Runs fn and hands any exception to handleCurrentException. Every entry point from Qt's
// event loop into code that may throw goes through here, because exceptions must not
// unwind through Qt. Returns false when fn threw.
bool callWithDefaultHandler(QWidget *parent, const std::function<void()> &fn);

// Text of an exception for a message box (UTF-8 what() of a std::exception).
QString exceptionMessage(const std::exception &e);

// Hourglass for the lifetime of the guard; the previous cursor comes back also when the
// work inside fails.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace forms
