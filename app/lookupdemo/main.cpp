// Opens the two lookup dialogs on the embedded demo database.
//
//   lookupdemo [--db FILE] [--single] [--multiple]
//              [--screenshot-single PNG] [--screenshot-multiple PNG]
//
// Without a dialog option both dialogs open one after the other and the chosen values are
// printed. A missing database file is created as a small demo database first.

#include "embedded/demodata.h"
#include "embedded/embeddedengine.h"
#include "lookup/lookupdialogs.h"
#include "lookup/pesquisaglobal7.h"
#include "lookup/pesquisaglobal7report.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "session/modulesettings.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The ROWID alias exposes SQLite's rowid under the column name the dialog receives.
const QString kSingleSql = QStringLiteral(
    "SELECT rowid AS ROWID, SIGLA, DESCRICAO, PRIORIDADE FROM VORTA_PEC.DESTINO_ABATE");
// The constant first column SEL is the column whose check state the screenshot step sets. Ordering
// by PRIORIDADE fixes which rows are rows 1 and 2.
const QString kMultipleSql = QStringLiteral(
    "SELECT 0 AS SEL, SIGLA, DESCRICAO, PRIORIDADE, ATIVO FROM VORTA_PEC.DESTINO_ABATE "
    "ORDER BY PRIORIDADE");

// A single stream, created on first use and shared by every printer in this file. Qt::endl flushes
// it, so lines appear in order with other stdout output.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Runs prepare on the dialog once its modal loop shows it, saves a picture of it and
// closes it.
void screenshotWhenShown(QDialog *dialog, const QString &file, std::function<void()> prepare)
{
    // Open runs a modal loop and only returns when the dialog closes. The 10 ms poll is therefore
    // the way to act once the dialog is on screen. The timer is parented to the dialog, so it dies
    // with it.
    auto *poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, dialog, [=] {
        if (!dialog->isVisible())
            return;
        // Stopping and deleting the timer makes prepare run exactly once, even though the dialog
        // stays visible.
        poll->stop();
        poll->deleteLater();
        prepare();
        // The 300 ms pause lets the prepared state paint before grab. reject then ends the modal
        // loop, so Open returns and the program goes on.
        QTimer::singleShot(300, dialog, [=] {
            if (!dialog->grab().save(file))
                out() << "could not write " << file << Qt::endl;
            else
                out() << "wrote " << file << Qt::endl;
            dialog->reject();
        });
    });
    poll->start(10);
}

void runSingle(const QString &screenshot)
{
    // This relies on main having called lookup::createLookupDialogs before this function runs.
    TF_PesquisaGlobal7 *dialog = F_PesquisaGlobal7;
    if (!screenshot.isEmpty()) {
        // The hook must be installed before Open, because Open blocks until the dialog closes.
        screenshotWhenShown(dialog, screenshot, [dialog] {
            dialog->Word_Search->setText(QStringLiteral("a"));
            dialog->Pesquisar1->trigger();  // several rows: the dialog stays open
        });
    }
    const QVariant value = dialog->Open(kSingleSql, 2, 3, 3, pgWordSearch, QStringLiteral("SIGLA"));
    // An invalid QVariant, which is what comes back when no value is chosen, prints as "(Null)".
    out() << "single: " << (value.isValid() ? value.toString() : QStringLiteral("(Null)")) << Qt::endl;
}

void runMultiple(const QString &screenshot)
{
    TF_PesquisaGlobal7Report *dialog = F_PesquisaGlobal7Report;
    // Open takes no arguments here, so the statement and the multiple-selection flag are set on
    // the dialog beforehand.
    dialog->parametrosPesquisa.Sql = kMultipleSql;
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    if (!screenshot.isEmpty()) {
        screenshotWhenShown(dialog, screenshot, [dialog] {
            dialog->chkInativos->click();  // inactive rows too, in red
            QAbstractItemModel *model = dialog->cxGrid1->model();
            // Rows past the model's end are skipped, so a database with fewer than three
            // destinations still gets a picture.
            for (int row : {1, 2}) {
                if (row < model->rowCount())
                    model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            }
        });
    }
    // An empty optional prints "(nothing)". Two chosen values "A" and "B" print as "multiple: [A,
    // B]".
    const std::optional<QStringList> values = dialog->Open();
    out() << "multiple: "
          << (values ? QLatin1Char('[') + values->join(QStringLiteral(", ")) + QLatin1Char(']')
                     : QStringLiteral("(nothing)"))
          << Qt::endl;
}

// True when the command line asks only for help, which needs no display.
bool helpOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        // The three help spellings are checked by hand, because this runs before any parser
        // exists.
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0 || qstrcmp(argv[i], "--help-all") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Help is printed before any window system is reached.
    std::unique_ptr<QCoreApplication> app;
    // A plain QCoreApplication never connects to a window system, so help works without a display.
    // The dialogs need the QApplication branch.
    if (helpOnly(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lookupdemo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Opens the lookup dialogs on the demo database (a window system is needed; built beside "
        "r101 under build/<preset>/app/lookupdemo)."));
    parser.addHelpOption();
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Demo database file."),
                                      QStringLiteral("file"));
    const QCommandLineOption singleOption(QStringLiteral("single"), QStringLiteral("Open the single-selection dialog."));
    const QCommandLineOption multipleOption(QStringLiteral("multiple"),
                                            QStringLiteral("Open the multiple-selection dialog."));
    const QCommandLineOption shotSingle(QStringLiteral("screenshot-single"),
                                        QStringLiteral("Save a picture of the single-selection dialog."),
                                        QStringLiteral("png"));
    const QCommandLineOption shotMultiple(QStringLiteral("screenshot-multiple"),
                                          QStringLiteral("Save a picture of the multiple-selection dialog."),
                                          QStringLiteral("png"));
    parser.addOptions({dbOption, singleOption, multipleOption, shotSingle, shotMultiple});
    // parse, unlike process, does not exit on its own; a malformed line is reported here with
    // status 2.
    if (!parser.parse(app->arguments())) {
        std::fprintf(stderr, "lookupdemo: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // Qt's first line names the program by its full path.
        const QString help = parser.helpText();
        // Everything through Qt's first newline is dropped and replaced with a fixed usage line,
        // so the help no longer shows the executable's full path.
        std::fputs(qPrintable(QStringLiteral("Usage: lookupdemo [options]\n") + help.mid(help.indexOf(QLatin1Char('\n')) + 1)),
                   stdout);
        return 0;
    }

    // The scratch directory is removed when it goes out of scope at the end of main. The default
    // database therefore lasts exactly as long as the dialogs use it, and is unused when --db is
    // given.
    QTemporaryDir scratch;
    QString path = parser.value(dbOption);
    if (path.isEmpty())
        path = scratch.filePath(QStringLiteral("demo.db"));

    try {
        embedded::install();
        // An existing file is used as it stands; only a missing one is created, with two days of
        // demo data.
        if (!QFileInfo::exists(path)) {
            embedded::DemoOptions options;
            options.days = 2;
            embedded::createDemoDatabase(path, session::rolePassword(), options);
        }
        db::Connection connection(QStringLiteral("lookupdemo"));
        connection.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
        lookup::createLookupDialogs(connection);

        const bool screenshots = parser.isSet(shotSingle) || parser.isSet(shotMultiple);
        const bool any = parser.isSet(singleOption) || parser.isSet(multipleOption) || screenshots;
        // With no dialog or screenshot option, both dialogs run in turn. A screenshot option
        // selects its own dialog: --screenshot-multiple alone opens only the multiple-selection
        // dialog.
        if (parser.isSet(singleOption) || parser.isSet(shotSingle) || !any)
            runSingle(parser.value(shotSingle));
        if (parser.isSet(multipleOption) || parser.isSet(shotMultiple) || !any)
            runMultiple(parser.value(shotMultiple));

        lookup::releaseLookupDialogs();
    } catch (const db::DbError &e) {
        out() << "error: " << e.message() << Qt::endl;
        // The dialogs are released on the database-error path as well, before returning status 1.
        lookup::releaseLookupDialogs();
        return 1;
    }
    return 0;
}
