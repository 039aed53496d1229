// The report export: opens the window of report R101.

#include "host/r101exports.h"
#include "host/reportexport.h"

#include "host/exportboundary.h"
#include "host/moduleapplication.h"
#include "host/modulelifecycle.h"

#include "forms/cf_preview7.h"
#include "widgets/uihooks.h"
#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"
#include "session/serverhelpers.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

namespace module {

namespace {

using ReportWindow = TF_RResumoDesclassificacoesRastreabilidade;

constexpr double kClockTolerance = 0.125;   // day: 3 hours

std::function<QDateTime()> &localClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime localNow()
{
    return localClock() ? localClock()() : QDateTime::currentDateTime();
}

// Every report window the export created and that is still alive; LibExit releases them.
std::vector<QPointer<ReportWindow>> &windows()
{
    static std::vector<QPointer<ReportWindow>> list;
    return list;
}

// Windows whose export is still running (being built, or in their modal exec); the export
// frees them, or hands a non-modal one over, when it returns.
std::vector<ReportWindow *> &exportingWindows()
{
    static std::vector<ReportWindow *> list;
    return list;
}

void forgetDeadWindows()
{
    auto &list = windows();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const QPointer<ReportWindow> &w) { return w.isNull(); }),
               list.end());
}

void releaseWindow(ReportWindow *w)
{
    const auto &exporting = exportingWindows();
    const bool inExport = std::find(exporting.begin(), exporting.end(), w) != exporting.end();
    if (!w->commandRunning() && !inExport) {
        delete w;
        return;
    }
    // Code of the window is still on the stack (a nested modal loop): end the loops and
    // let that code unwind before the window goes.
    if (CF_Preview7 && CF_Preview7->parent() == w)
        CF_Preview7->close();
    // Out of the application window's children: LibExit frees that window at once, and this
    // one must outlive the code still running in it.
    w->hide();
    w->setParent(nullptr);
    if (inExport) {
        w->reject();   // ends its exec; the export that opened it frees it
        return;
    }
    w->deleteLater();
}

// A window of the module: the hidden application window or one it (indirectly) owns. Dialogs
// and message boxes are windows of their own, so the walk crosses window boundaries.
bool ownedByModule(const QWidget *w)
{
    const QWidget *root = applicationWindow();
    for (; w; w = w->parentWidget()) {
        if (w == root)
            return true;
    }
    return false;
}

// A preview or print command of some report window is running.
bool anyCommandRunning()
{
    forgetDeadWindows();
    const auto &list = windows();
    return std::any_of(list.begin(), list.end(),
                       [](const QPointer<ReportWindow> &w) { return w && w->commandRunning(); });
}

// Keeps a window on the list of windows in their export for the length of the export.
class ExportScope {
public:
    explicit ExportScope(ReportWindow *w) : m_window(w) { exportingWindows().push_back(w); }
    ~ExportScope()
    {
        auto &list = exportingWindows();
        list.erase(std::remove(list.begin(), list.end(), m_window), list.end());
    }
    ExportScope(const ExportScope &) = delete;
    ExportScope &operator=(const ExportScope &) = delete;

private:
    ReportWindow *m_window;
};

} // namespace

bool clocksAgree(double server, double local)
{
    return !(server - kClockTolerance > local || server + kClockTolerance < local);
}

void setLocalClock(std::function<QDateTime()> clock)
{
    localClock() = std::move(clock);
}

int openReportWindowCount()
{
    forgetDeadWindows();
    return int(windows().size());
}

bool reportCodeRunning()
{
    if (!exportingWindows().empty())
        return true;
    return anyCommandRunning();
}

bool moduleCodeBusy()
{
    if (anyCommandRunning())
        return true;
    if (!applicationWindow())
        return false;
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::any_of(tops.begin(), tops.end(), [](const QWidget *w) {
        return w->isVisible() && w->isModal() && !qobject_cast<const ReportWindow *>(w) && ownedByModule(w);
    });
}

void releaseReportWindows()
{
    forgetDeadWindows();
    std::vector<QPointer<ReportWindow>> list;
    list.swap(windows());
    for (const QPointer<ReportWindow> &w : list) {
        if (w)
            releaseWindow(w.data());
    }
}

void openReportWindow(bool modal)
{
    requireLoaded();
    ensureWindows();

    auto window = std::make_unique<ReportWindow>(applicationWindow());
    // Known to LibExit from here on: building the window runs the event loop, where a
    // host's handler may call LibExit.
    windows().push_back(window.get());
    const ExportScope scope(window.get());
    window->AfterConstruction();

    // Read on every call, modal or not; a failure ends the export with the window unshown.
    const double server = session::toDayCount(DataHoraServidor());
    const double local = session::toDayCount(localNow());
    requireLoaded();   // LibExit ran while the window was being built

    if (!modal) {
        // Closing only hides it; LibExit releases it.
        window.release()->show();
        return;
    }

    if (!clocksAgree(server, local)) {
        forms::messageBox(applicationWindow(), QMessageBox::Warning,
                          QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                          QString(), QMessageBox::Ok);
        return;
    }
    forms::execModal(window.get());
    window.reset();
    forgetDeadWindows();
}

} // namespace module

extern "C" R101_EXPORT void R101_REGISTER Ex_F_RResumoDesclassificacoesRastreabilidade(int32_t, int32_t modal)
{
    const bool modalShow = (modal & 0xFF) != 0;   // a Boolean in the low byte
    module::runExport("Ex_F_RResumoDesclassificacoesRastreabilidade", [modalShow] { module::openReportWindow(modalShow); });
}
