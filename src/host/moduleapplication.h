#pragma once

class QApplication;
class QWidget;

namespace module {

// The module's application object: the host's QApplication when it has one, otherwise one
// the module creates (once) and deletes at finalisation. Widgets exist only after it. An
// application the module creates shows Qt's own texts in the language of the default
// locale, and under the C/POSIX locale of a bare environment formats numbers with Brazilian
// separators, as the report tool does (the default locale is restored at finalisation); a
// host's application is left as the host set it up.
// Throws std::runtime_error when the host runs a non-GUI application object, under which no
// window can be created, and (Linux) when the module would have to create the application
// object on a thread other than the process's main thread.
//
// Without a display (no DISPLAY or WAYLAND_DISPLAY and no QT_QPA_PLATFORM) a module-created
// application uses the offscreen platform, so a console host is not aborted by Qt.
QApplication *ensureModuleApplication();

// True when the module created the application object (and so must delete it).
bool ownsApplication();

// The module's hidden top-level window, owner of the module's windows; created by
// ensureApplicationWindow(), nullptr before and after finalisation.
QWidget *applicationWindow();
QWidget *ensureApplicationWindow();

// Deletes the hidden window and, when the module created it, the application object.
void releaseModuleApplication();

} // namespace module
