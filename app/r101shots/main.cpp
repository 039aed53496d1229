// r101shots: the documentation's pictures of the R101 window on a demo database: the window
// on the busiest day of line 1, its preview, and the preview's save dialog. Run by
// scripts/screenshots.sh, which sets the locale the pictures show. With a third folder, the
// preview's "Salvar" also writes that day's Excel workbook there, as a person would.
//
//   r101shots DEMO.db OUTPUT-FOLDER [WORKBOOK-FOLDER]

#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"
#include "reports/r101/r101headless.h"
#include "reports/r101/r101save.h"
#include "session/sessionsetup.h"
#include "embedded/embeddedengine.h"

#include "forms/cf_preview7.h"
#include "widgets/dateedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "logic/numberlocale.h"
#include "platform/db/connection.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace {

// Lets the window paint, then saves its picture.
bool shoot(QWidget *window, const QString &file)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool saved = window->grab().save(file);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "cannot write", qPrintable(file));
    return saved;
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

    embedded::install();
    // Connected as the module connects, so the company's logo shows.
    db::Connection conn(QStringLiteral("r101_shots"));
    conn.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + args.at(1));
    conn.setParam(QStringLiteral("User_Name"), QStringLiteral("DEMO"));
    conn.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    conn.afterConnect = [](db::Connection &c) { session::runSessionSetup(c); };
    conn.open();
    const QDate day = r101::busiestDay(conn, 1);

    using Window = TF_RResumoDesclassificacoesRastreabilidade;
    std::unique_ptr<Window> w(TCF_Global_Form7::Create<Window>(conn, nullptr));
    w->show();
    w->DBLookupComboBoxLinha->setCurrentIndex(w->DBLookupComboBoxLinha->findData(1.0));
    w->cxDateEditDataAbate->setDate(day);
    bool ok = shoot(w.get(), out.filePath(QStringLiteral("r101-window.png")));

    QString saveAs;   // the workbook the save dialog is answered with; empty: the picture
    forms::setExecHook([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (files && !saveAs.isEmpty()) {
            files->selectNameFilter(QStringLiteral("Excel (*.xlsx)"));
            files->selectFile(saveAs);
            std::printf("saving %s\n", qPrintable(saveAs));
            return int(QDialog::Accepted);
        }
        if (files) {
            files->resize(900, 560);
            files->show();
            ok = shoot(files, out.filePath(QStringLiteral("r101-save.png"))) && ok;
            files->hide();
            return int(QDialog::Rejected);
        }
        dialog->setWindowState(Qt::WindowNoState);
        dialog->resize(1400, 900);
        dialog->show();
        ok = shoot(dialog, out.filePath(QStringLiteral("r101-preview.png"))) && ok;
        if (auto *preview = qobject_cast<TCF_Preview7 *>(dialog)) {
            preview->Salvar1->trigger();
            if (args.size() == 4) {
                saveAs = QDir(args.at(3)).filePath(r101::fileBaseName(w->run().parameters()) + QStringLiteral(".xlsx"));
                preview->Salvar1->trigger();
            }
        }
        dialog->close();
        return 0;
    });
    w->B_Visualiza->Click();
    return ok ? 0 : 1;
}
