#include "host/moduleapplication.h"

#include "platform/report/fonts.h"
#include "platform/report/moduledir.h"
#include "logic/numberlocale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <QWidget>

#include <optional>
#include <stdexcept>
#include <utility>


#ifdef Q_OS_LINUX
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace module {
namespace {

QApplication *g_ownApplication = nullptr;
// The default locale before the module's application object changed it; restored with it.
std::optional<QLocale> g_previousLocale;

QPointer<QWidget> &applicationWindowRef()
{
    static QPointer<QWidget> window;
    return window;
}

#ifndef Q_OS_WIN
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
#endif

// Qt's own texts (the print dialog, the standard buttons) in the user's language, from the
// catalogues installed with Qt (on Windows, the module's translations/ folder first). A
// missing catalogue leaves them in English.
void loadQtTranslations(QApplication &app)
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
#ifdef Q_OS_WIN
    if (const QString dir = platform::moduleDirectory(); !dir.isEmpty())
        folders.prepend(dir + QStringLiteral("/translations"));
#endif
    auto *translator = new QTranslator(&app);
    for (const QString &folder : std::as_const(folders)) {
        if (translator->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"), folder)) {
            app.installTranslator(translator);
            return;
        }
    }
    delete translator;
}

#ifdef Q_OS_LINUX
bool onProcessMainThread()
{
    return ::getpid() == pid_t(::syscall(SYS_gettid));
}
#endif

QApplication *createOwnApplication()
{
#ifdef Q_OS_LINUX
    // The application object, and with it Qt's plugins (platform, SQL drivers) and their
    // global objects, would belong to the calling thread; they are destroyed at process exit,
    // after that thread has ended, and then free memory twice (a heap corrupted at exit).
    if (!onProcessMainThread()) {
        throw std::runtime_error("The module must be used from the process's main thread when the host has "
                                 "no QApplication of its own: it creates its application object on the "
                                 "calling thread, and Qt's objects must not outlive that thread. Load the "
                                 "module and call its exports on the main thread, or create the host's "
                                 "QApplication there first");
    }
#endif
    // QApplication keeps references to argc and argv for its whole life.
    static char name[] = "r101";
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    static char *argv[] = {name, platformOption, offscreen, nullptr};
    static int argc = 0;
#ifdef Q_OS_WIN
    // Always a real display: the windows platform plugin, found beside the module.
    argc = 1;
    if (const QString dir = platform::moduleDirectory(); !dir.isEmpty())
        QCoreApplication::addLibraryPath(dir);
#else
    argc = hasDisplay() ? 1 : 3;
#endif
    g_ownApplication = new QApplication(argc, argv);
    report::useShippedFonts();
    // Numbers in the module's windows then read as in the report tool's files on this machine.
    if (const QLocale numbers = logic::systemNumberLocale(); numbers != QLocale::system()) {
        g_previousLocale = QLocale();
        QLocale::setDefault(numbers);
    }
    loadQtTranslations(*g_ownApplication);
    return g_ownApplication;
}

} // namespace

QApplication *ensureModuleApplication()
{
    QCoreApplication *existing = QCoreApplication::instance();
    if (auto *app = qobject_cast<QApplication *>(existing))
        return app;
    if (existing) {
        throw std::runtime_error("The host's application object is not a widgets application "
                                 "(QApplication): the module cannot create its windows");
    }
    return createOwnApplication();
}

bool ownsApplication()
{
    return g_ownApplication != nullptr;
}

QWidget *applicationWindow()
{
    return applicationWindowRef().data();
}

QWidget *ensureApplicationWindow()
{
    ensureModuleApplication();
    if (!applicationWindowRef()) {
        auto *window = new QWidget(nullptr, Qt::Window);
        window->setObjectName(QStringLiteral("Application"));
        applicationWindowRef() = window;
    }
    return applicationWindowRef().data();
}

void releaseModuleApplication()
{
    QWidget *window = applicationWindowRef().data();
    applicationWindowRef().clear();
    delete window;

    QApplication *app = g_ownApplication;
    g_ownApplication = nullptr;
    delete app;
    if (g_previousLocale) {
        QLocale::setDefault(*g_previousLocale);
        g_previousLocale.reset();
    }
}

} // namespace module
