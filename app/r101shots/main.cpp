// r101shots: the documentation's pictures of the R101 window on a demo database, in
// OUTPUT-FOLDER:
//   r101-window.png         the window on the busiest day of line 1
//   r101-preview.png        its preview
//   r101-save.png           the preview's save dialog
//   r101-preview-find.png   the find bar with the hits of a lot number on that day
//   r101-preview-empty.png  the first later day without lots, its status line saying so
//   r101-window-empty.png   the report window after that preview
// Run by scripts/screenshots.sh, which sets the locale the pictures show. With a third
// folder, the preview's "Salvar" also writes the busiest day's Excel workbook there, as a
// person would.
//
//   r101shots DEMO.db OUTPUT-FOLDER [WORKBOOK-FOLDER]

#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"
#include "reports/r101/r101headless.h"
#include "reports/r101/r101save.h"
#include "session/sessionsetup.h"
#include "embedded/embeddedengine.h"

#include "forms/cf_preview7.h"
#include "forms/previewfindbar.h"
#include "widgets/dateedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "logic/numberlocale.h"
#include "platform/db/connection.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTranslator>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Window = TF_RResumoDesclassificacoesRastreabilidade;

// Lets the widget paint, then saves its picture as name in dir.
bool shoot(QWidget *widget, const QDir &dir, const QString &name)
{
    QTest::qWait(400);
    const QString file = dir.filePath(name);
    const bool saved = widget->grab().save(file);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "cannot write", qPrintable(file));
    return saved;
}

// Runs "&Visualiza" and hands the preview, shown at size once its pages are made, to inside;
// the dialogs the preview opens meanwhile go to dialogs. False when the preview never showed
// its pages.
bool withPreview(Window &w, const QSize &size, const std::function<void(TCF_Preview7 *)> &inside,
                 const std::function<int(QDialog *)> &dialogs = {})
{
    bool shown = false;
    const forms::ExecHook previous = forms::setExecHook([&](QDialog *dialog) {
        auto *preview = qobject_cast<TCF_Preview7 *>(dialog);
        if (!preview)
            return dialogs ? dialogs(dialog) : int(QDialog::Rejected);
        preview->setWindowState(Qt::WindowNoState);
        preview->resize(size);
        preview->show();
        // The pages are made as the page field first gets the focus, when the window opens.
        shown = QTest::qWaitFor([preview] { return preview->executed(); }, 10000);
        if (shown)
            inside(preview);
        else
            std::fputs("r101shots: the preview did not make its pages\n", stderr);
        preview->close();
        return 0;
    });
    w.B_Visualiza->Click();
    forms::setExecHook(previous);
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fputs("usage: r101shots DEMO.db OUTPUT-FOLDER [WORKBOOK-FOLDER]\n", stderr);
        return 2;
    }
    // As the module's own application object sets them: numbers, and Qt's texts in the
    // user's language.
    QLocale::setDefault(logic::systemNumberLocale());
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    const QDir out(args.at(2));
    // The pointer away from the windows, so that no button shows raised under it.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());

    embedded::install();
    // Connected as the module connects, so the company's logo shows.
    db::Connection conn(QStringLiteral("r101_shots"));
    conn.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + args.at(1));
    conn.setParam(QStringLiteral("User_Name"), QStringLiteral("DEMO"));
    conn.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    conn.afterConnect = [](db::Connection &c) { session::runSessionSetup(c); };
    conn.open();
    const QDate busiest = r101::busiestDay(conn, 1);

    std::unique_ptr<Window> w(TCF_Global_Form7::Create<Window>(conn, nullptr));
    w->show();
    w->DBLookupComboBoxLinha->setCurrentIndex(w->DBLookupComboBoxLinha->findData(1.0));
    w->cxDateEditDataAbate->setDate(busiest);
    bool ok = shoot(w.get(), out, QStringLiteral("r101-window.png"));

    // The preview and its save dialog; the workbook saved through that dialog.
    QString saveAs;   // the workbook the save dialog is answered with; empty: the picture
    ok &= withPreview(*w, QSize(1400, 900), [&](TCF_Preview7 *preview) {
        ok &= shoot(preview, out, QStringLiteral("r101-preview.png"));
        preview->Salvar1->trigger();
        if (args.size() == 4) {
            saveAs = QDir(args.at(3)).filePath(r101::fileBaseName(w->run().parameters()) + QStringLiteral(".xlsx"));
            preview->Salvar1->trigger();
        }
    }, [&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return int(QDialog::Rejected);
        if (!saveAs.isEmpty()) {
            files->selectNameFilter(QStringLiteral("Excel (*.xlsx)"));
            files->selectFile(saveAs);
            std::printf("saving %s\n", qPrintable(saveAs));
            return int(QDialog::Accepted);
        }
        files->resize(900, 560);
        files->show();
        ok &= shoot(files, out, QStringLiteral("r101-save.png"));
        files->hide();
        return int(QDialog::Rejected);
    });

    // A lot number found on that day.
    ok &= withPreview(*w, QSize(1400, 860), [&](TCF_Preview7 *preview) {
        PreviewFindBar *bar = preview->findBar();
        bar->open();
        bar->field()->setText(QStringLiteral("12"));
        bar->findNext();
        bar->findNext();
        ok &= shoot(preview, out, QStringLiteral("r101-preview-find.png"));
    });

    // The first later day without lots on the line, and the report window after its preview.
    QDate empty = busiest.addDays(1);
    for (;; empty = empty.addDays(1)) {
        r101::RunParameters p = w->run().parameters();
        p.dataAbate = empty;
        w->run().openLotRows(p);
        if (w->run().cds_Relatorio.isEmpty())
            break;
    }
    w->cxDateEditDataAbate->setDate(empty);
    ok &= withPreview(*w, QSize(1400, 860), [&](TCF_Preview7 *preview) {
        ok &= shoot(preview, out, QStringLiteral("r101-preview-empty.png"));
    });
    ok &= shoot(w.get(), out, QStringLiteral("r101-window-empty.png"));
    return ok ? 0 : 1;
}
