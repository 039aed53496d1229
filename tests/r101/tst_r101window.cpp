// The R101 window: defaults on show, the line list, preview and print through the command
// guard, the wait cursor and progress line, and the run's failures.

#include "r101fixture.h"
#include "r101window.h"

#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"

#include "forms/cf_preview7.h"
#include "widgets/dateedit.h"
#include "widgets/eabort.h"
#include "widgets/numedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "platform/db/connection.h"
#include "platform/report/viewer.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QtTest>

using Window = TF_RResumoDesclassificacoesRastreabilidade;

class TestR101Window : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<db::Connection> m_conn;
    QStringList m_messages;
    int m_previews = 0;
    int m_previewPages = 0;



private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = fixture::createDatabase(m_dir);
        m_conn = fixture::connect(m_path);
        forms::setMessageBoxHook([this](QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &text, QMessageBox::StandardButtons) {
            m_messages << text;
            return QMessageBox::Ok;
        });
        // The preview generates its pages as it opens; count them and close it.
        forms::setExecHook([this](QDialog *dialog) {
            if (auto *preview = qobject_cast<TCF_Preview7 *>(dialog)) {
                ++m_previews;
                preview->NumEdit1Enter(preview);
                m_previewPages = preview->ppViewer1->PageCount();
                return 0;
            }
            return 0;
        });
        report::Report::setDefaultPrintDialogHook([this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_dir.filePath(QStringLiteral("printed.pdf")));
            return true;
        });
    }

    void init()
    {
        m_messages.clear();
        m_previews = 0;
        m_previewPages = 0;
    }

    void showSetsDefaults()
    {
        auto w = fixture::openR101Window(*m_conn);
        QCOMPARE(w->windowTitle(), QStringLiteral("R101 - Resumo Desclassificações Rastreabilidade"));
        QCOMPARE(w->cxDateEditDataAbate->date(), QDate::currentDate());
        QStringList lines;
        for (int i = 0; i < w->DBLookupComboBoxLinha->count(); ++i)
            lines << w->DBLookupComboBoxLinha->itemText(i);
        QCOMPARE(lines, (QStringList{ QStringLiteral("Abate Leste"), QStringLiteral("Abate Norte"),
                                      QStringLiteral("Abate Sul") }));
        QCOMPARE(w->lineKey(), fixture::kLineLeste);
        // The list's current row follows the choice: the run reads the company there.
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kDay);
        QCOMPARE(w->run().cds_LinhaProducao.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat(),
                 fixture::kLine);
        QVERIFY(m_messages.isEmpty());
    }

    void previewShowsTheDay()
    {
        auto w = fixture::openR101Window(*m_conn);
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kDay);
        w->B_Visualiza->Click();
        QCOMPARE(m_previews, 1);
        QCOMPARE(m_previewPages, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(CF_Preview7.isNull());                 // released after Execute
        QCOMPARE(w->ppRelatorio().DeviceType(), report::dtScreen);
        QVERIFY(w->ImprimiDataEmissao());
        QVERIFY(!w->commandRunning());
        db::ClientDataSet &lots = w->run().cds_Relatorio;
        QCOMPARE(lots.recordCount(), 3);
        lots.first();
        QCOMPARE(lots.fieldByName(QStringLiteral("COLUNA13")).asFloat(), 10.0);
        QVERIFY(!w->progressLabel()->isVisible());
        QVERIFY(!QApplication::overrideCursor());
    }

    void printGoesToPrinter()
    {
        auto w = fixture::openR101Window(*m_conn);
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kDay);
        w->B_Imprime->Click();
        QCOMPARE(m_previews, 0);
        QCOMPARE(w->ppRelatorio().DeviceType(), report::dtPrinter);
        QFileInfo printed(m_dir.filePath(QStringLiteral("printed.pdf")));
        QVERIFY(printed.exists());
        QVERIFY(printed.size() > 1000);
    }

    // While the cells are computed: wait cursor, "Lote k de n", and a second command refused.
    void whileRunning()
    {
        auto w = fixture::openR101Window(*m_conn);
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kDay);
        QStringList progress;
        bool waitCursor = true;
        bool secondRefused = false;
        auto original = w->run().progress;
        w->run().progress = [&](int k, int n) {
            original(k, n);
            progress << w->progressLabel()->text();
            waitCursor = waitCursor && QApplication::overrideCursor()
                && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            if (k == 1) {
                try {
                    w->B_Imprime->Click();
                } catch (const EAbort &) {
                    secondRefused = true;
                }
            }
        };
        w->B_Visualiza->Click();
        QCOMPARE(progress, (QStringList{ QStringLiteral("Lote 1 de 3"), QStringLiteral("Lote 2 de 3"),
                                         QStringLiteral("Lote 3 de 3") }));
        QVERIFY(waitCursor);
        QVERIFY(secondRefused);
        QCOMPARE(m_previews, 1);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!w->progressLabel()->isVisible());
    }

    // 20 or more header rows: the run fails on the missing field, no preview, the guard is
    // released and the next command runs.
    void tooManyColumns()
    {
        auto w = fixture::openR101Window(*m_conn);
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kTwentyRowsDay);
        const auto click = [&] {
            forms::callWithDefaultHandler(w.get(), [&] { w->B_Visualiza->Click(); });
        };
        click();
        QCOMPARE(m_messages, QStringList{ QStringLiteral("Field 'COLUNA20' not found") });
        QCOMPARE(m_previews, 0);
        QVERIFY(!w->commandRunning());
        QVERIFY(!QApplication::overrideCursor());
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kDay);
        click();
        QCOMPARE(m_previews, 1);
    }

    // No line to choose: the run binds key 0 and the preview shows one blank page.
    void emptyLineList()
    {
        auto conn = fixture::connect(m_path, QStringLiteral("NINGUEM"));
        auto w = fixture::openR101Window(*conn);
        QCOMPARE(w->DBLookupComboBoxLinha->count(), 0);
        QCOMPARE(w->DBLookupComboBoxLinha->currentIndex(), -1);
        QCOMPARE(w->lineKey(), 0.0);
        w->B_Visualiza->Click();
        QCOMPARE(m_previews, 1);
        QCOMPARE(m_previewPages, 1);
        QVERIFY(w->ppRelatorio().pages().at(0).ops.isEmpty());
        QVERIFY(!w->ImprimiDataEmissao());
    }

    // The date typed into "Data do Abate" is the date of the run, however it was typed; an
    // impossible date is refused before the run, and the field keeps its date.
    void typedDateIsUsed_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");   // invalid: refused, today's date kept
        QTest::newRow("with slashes") << QStringLiteral("26/11/2026") << QDate(2026, 11, 26);
        QTest::newRow("digits only") << QStringLiteral("26112026") << QDate(2026, 11, 26);
        QTest::newRow("impossible") << QStringLiteral("31/02/2026") << QDate();
    }

    void typedDateIsUsed()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        auto w = fixture::openR101Window(*m_conn);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->DBLookupComboBoxLinha->setFocus();
        QTest::keyClick(w->DBLookupComboBoxLinha, Qt::Key_Tab);
        QVERIFY(w->cxDateEditDataAbate->hasFocus());
        QTest::keyClicks(w->cxDateEditDataAbate, keys);
        forms::callWithDefaultHandler(w.get(), [&] { w->B_Visualiza->Click(); });
        if (expected.isValid()) {
            QCOMPARE(m_previews, 1);
            QCOMPARE(w->cxDateEditDataAbate->date(), expected);
            QCOMPARE(w->run().parameters().dataAbate, expected);
            QVERIFY(m_messages.isEmpty());
        } else {
            QCOMPARE(m_previews, 0);
            QCOMPARE(w->cxDateEditDataAbate->date(), QDate::currentDate());
            QCOMPARE(m_messages, QStringList{QStringLiteral("'%1' não é uma data válida.").arg(keys)});
            QVERIFY(w->cxDateEditDataAbate->hasFocus());
        }
        QVERIFY(!w->commandRunning());
    }

    // Restoring the window from minimised keeps the line and the date the user chose.
    void restoreKeepsChoices()
    {
        auto w = fixture::openR101Window(*m_conn);
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kDay);
        w->showMinimized();
        w->showNormal();
        QVERIFY(!w->isMinimized());
        QCOMPARE(w->lineKey(), fixture::kLine);
        QCOMPARE(w->cxDateEditDataAbate->date(), fixture::kDay);
        // A new showing by the program starts again from the defaults.
        w->hide();
        w->show();
        QCOMPARE(w->cxDateEditDataAbate->date(), QDate::currentDate());
    }

    // A screen reader can name the parameter controls and the commands.
    void accessibleNames()
    {
        auto w = fixture::openR101Window(*m_conn);
        QCOMPARE(w->DBLookupComboBoxLinha->accessibleName(), QStringLiteral("Linha Produção"));
        QCOMPARE(w->cxDateEditDataAbate->accessibleName(), QStringLiteral("Data do Abate"));
        QCOMPARE(w->B_Visualiza->accessibleName(), QStringLiteral("Visualiza"));
        QCOMPARE(w->B_Imprime->accessibleName(), QStringLiteral("Imprime"));
        QCOMPARE(w->B_Sair->accessibleName(), QStringLiteral("Sair"));
        TCF_Preview7 preview(nullptr);
        QCOMPARE(preview.NumEdit1->accessibleName(), QStringLiteral("Página"));
        QCOMPARE(preview.AdrockComboBox1->accessibleName(), QStringLiteral("Zoom"));
        QCOMPARE(preview.SpeedButton5->accessibleName(), QStringLiteral("Próxima página"));
        QCOMPARE(preview.B_Imprime->accessibleName(), QStringLiteral("Imprime"));
    }

    // The menu command reaches the same handler with the print button as Sender.
    void menuPrint()
    {
        auto w = fixture::openR101Window(*m_conn);
        fixture::chooseLineAndDay(*w, fixture::kLine, fixture::kDay);
        w->Imprime1->trigger();
        QCOMPARE(m_previews, 0);
        QCOMPARE(w->ppRelatorio().DeviceType(), report::dtPrinter);
        w->Visualiza1->trigger();
        QCOMPARE(m_previews, 1);
    }
};

QTEST_MAIN(TestR101Window)
#include "tst_r101window.moc"
