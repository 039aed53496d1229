#include "host/moduleapplication.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <stdexcept>

namespace module {
namespace {

QApplication *g_ownApplication = nullptr;

QPointer<QWidget> &applicationWindowRef()
{
    static QPointer<QWidget> window;
    return window;
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Qt's own texts (the print dialog, the standard buttons) in the user's language, from the
// catalogues installed with Qt. A missing catalogue leaves them in English.
void loadQtTranslations(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

QApplication *createOwnApplication()
{
    // QApplication keeps references to argc and argv for its whole life.
    static char name[] = "r101";
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    static char *argv[] = {name, platformOption, offscreen, nullptr};
    static int argc = 0;
#ifdef Q_OS_WIN
    argc = 1;
#else
    argc = hasDisplay() ? 1 : 3;
#endif
    g_ownApplication = new QApplication(argc, argv);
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
}

} // namespace module
