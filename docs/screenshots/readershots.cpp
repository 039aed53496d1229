// Pictures of the preview for the documentation (scripts/reader-screenshots.sh runs this on
// a demo database): a day without lots with its status line, and the find bar with the hits
// of a lot number on the busiest day. Not a test.
//
// usage: readershots DATABASE OUTDIR

#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"
#include "reports/r101/r101headless.h"
#include "session/sessionsetup.h"

#include "embedded/embeddedengine.h"
#include "forms/cf_preview7.h"
#include "forms/previewfindbar.h"
#include "widgets/dateedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "platform/db/connection.h"
#include "platform/report/viewer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <functional>

using Window = TF_RResumoDesclassificacoesRastreabilidade;

namespace {

void wait(int ms)
{
    QTest::qWait(ms);
}

// Runs "&Visualiza" and hands the preview, shown at a fixed size, to shoot.
void withPreview(Window &w, const std::function<void(TCF_Preview7 *)> &shoot)
{
    const forms::ExecHook previous = forms::setExecHook([&](QDialog *dialog) {
        auto *preview = qobject_cast<TCF_Preview7 *>(dialog);
        if (!preview)
            return 0;
        preview->setWindowState(Qt::WindowNoState);
        preview->resize(1400, 860);
        preview->show();
        if (!QTest::qWaitForWindowActive(preview))
            qWarning("readershots: the preview did not become active; the picture may show it unfocused");
        if (!preview->executed())
            preview->NumEdit1Enter(preview);
        wait(300);
        shoot(preview);
        preview->close();
        return 0;
    });
    w.B_Visualiza->Click();
    forms::setExecHook(previous);
}

bool save(QWidget *widget, const QDir &dir, const QString &name)
{
    const bool ok = widget->grab().save(dir.filePath(name));
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(dir.filePath(name)));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: readershots DATABASE OUTDIR\n");
        return 2;
    }
    const QDir out(args.at(2));
    embedded::install();
    // Connected as the module connects, so the company's logo shows.
    db::Connection conn(QStringLiteral("r101_readershots"));
    conn.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + args.at(1));
    conn.setParam(QStringLiteral("User_Name"), QStringLiteral("DEMO"));
    conn.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    conn.afterConnect = [](db::Connection &c) { session::runSessionSetup(c); };
    conn.open();

    const QDate busiest = r101::busiestDay(conn, 1);
    std::unique_ptr<Window> w(TCF_Global_Form7::Create<Window>(conn, nullptr));
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("readershots: the report window was not exposed");
    w->DBLookupComboBoxLinha->setCurrentIndex(w->DBLookupComboBoxLinha->findData(1.0));
    bool ok = true;

    // The first day after the busiest one without lots on the line.
    QDate empty = busiest.addDays(1);
    for (;; empty = empty.addDays(1)) {
        r101::RunParameters p = w->run().parameters();
        p.dataAbate = empty;
        w->run().openLotRows(p);
        if (w->run().cds_Relatorio.isEmpty())
            break;
    }
    w->cxDateEditDataAbate->setDate(empty);
    withPreview(*w, [&](TCF_Preview7 *preview) { ok &= save(preview, out, QStringLiteral("r101-preview-empty.png")); });
    ok &= save(w.get(), out, QStringLiteral("r101-window-empty.png"));

    // The busiest day, a lot number found on it.
    w->cxDateEditDataAbate->setDate(busiest);
    withPreview(*w, [&](TCF_Preview7 *preview) {
        PreviewFindBar *bar = preview->findBar();
        bar->open();
        bar->field()->setText(QStringLiteral("12"));
        bar->findNext();
        bar->findNext();
        wait(200);
        ok &= save(preview, out, QStringLiteral("r101-preview-find.png"));
    });
    return ok ? 0 : 1;
}
