/*
 * Dialog support shared by the windows. Message boxes, beeps and modal dialogs each go through a
 * function-local hook that can be swapped. The default exception handler is built on a rethrow
 * inside a catch block.
 */
#include "widgets/uihooks.h"

#include "widgets/eabort.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>

namespace forms {
namespace {

MessageBoxHook &messageBoxHook()
{
    static MessageBoxHook hook;
    return hook;
}

BeepHook &beepHook()
{
    static BeepHook hook;
    return hook;
}

ExecHook &execHook()
{
    static ExecHook hook;
    return hook;
}

template <typename Hook>
Hook replaceHook(Hook &slot, Hook hook)
{
    // The old hook is moved out and returned, so a caller such as a test can put it back when
    // done.
    Hook previous = std::move(slot);
    slot = std::move(hook);
    return previous;
}

} // namespace

MessageBoxHook setMessageBoxHook(MessageBoxHook hook)
{
    return replaceHook(messageBoxHook(), std::move(hook));
}

BeepHook setBeepHook(BeepHook hook)
{
    return replaceHook(beepHook(), std::move(hook));
}

ExecHook setExecHook(ExecHook hook)
{
    return replaceHook(execHook(), std::move(hook));
}

QMessageBox::StandardButton messageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                       const QString &title, QMessageBox::StandardButtons buttons)
{
    // An empty title means the application's display name is used as the caption.
    const QString caption = title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
    if (messageBoxHook())
        return messageBoxHook()(parent, icon, caption, text, buttons);
    QMessageBox box(icon, caption, text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

void beep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

int execModal(QDialog *dialog)
{
    if (execHook())
        return execHook()(dialog);
    return dialog->exec();
}

WaitCursor::WaitCursor()
{
    // Override cursors stack, so nested WaitCursor guards restore each level in turn.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

QString exceptionMessage(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Must run inside an active catch block: the bare throw rethrows the exception being handled.
void handleCurrentException(QWidget *parent)
{
    try {
        throw;
    } catch (const EAbort &) {
        // silent by definition
    } catch (const std::exception &e) {
        messageBox(parent, QMessageBox::Critical, exceptionMessage(e));
    } catch (...) {
        messageBox(parent, QMessageBox::Critical, QStringLiteral("Erro desconhecido."));
    }
}

bool callWithDefaultHandler(QWidget *parent, const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        handleCurrentException(parent);
        return false;
    }
}

} // namespace forms
