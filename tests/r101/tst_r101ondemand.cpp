// The module's code without its on-demand library beside it: this program is built into a
// folder of its own that has no copy of the library, as a module installed without it. What
// needs the library (the trend window, the printed trend, the preview's Excel workbook) says
// which file it could not load; the report window stays usable and nothing is written.

#include "messagerecord.h"
#include "r101fixture.h"

#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"
#ifdef R101_WITH_TRENDS
#include "reports/r101/r101trend.h"
#include "reports/r101/r101trendlayout.h"
#endif

#include "forms/cf_preview7.h"
#include "widgets/dateedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "platform/db/connection.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QtTest>

#include <stdexcept>

using Window = TF_RResumoDesclassificacoesRastreabilidade;

class TestR101OnDemand : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
    QStringList m_messages;
    QString m_saveAs;   // the workbook the preview's save dialog is answered with

    // The window on the fixture's day, as the report export opens it.
    std::unique_ptr<Window> openWindow()
    {
        std::unique_ptr<Window> w(TCF_Global_Form7::Create<Window>(*m_conn, nullptr));
        w->show();
        w->DBLookupComboBoxLinha->setCurrentIndex(w->DBLookupComboBoxLinha->findData(fixture::kLine));
        w->cxDateEditDataAbate->setDate(fixture::kDay);
        return w;
    }

    // What the module says when it cannot load the library it looks for beside this program.
    static QString notLoaded()
    {
        return QStringLiteral("Não foi possível carregar a biblioteca %1: ")
            .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/" R101_ONDEMAND_FILE_NAME)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/" R101_ONDEMAND_FILE_NAME)),
                 "the on-demand library lies beside this test");
        m_conn = fixture::connect(fixture::createDatabase(m_dir));
        fixture::recordMessages(m_messages);
        // The preview saves at once; its save dialog is answered with m_saveAs as a workbook.
        forms::setExecHook([this](QDialog *dialog) {
            if (auto *preview = qobject_cast<TCF_Preview7 *>(dialog)) {
                preview->Salvar1->trigger();
                return 0;
            }
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return 0;
            files->selectNameFilter(QStringLiteral("Excel (*.xlsx)"));
            files->selectFile(m_saveAs);
            return int(QDialog::Accepted);
        });
    }

    void init() { m_messages.clear(); }

    // "&Tendência": an error box instead of the trend window, and the window's guard is free.
    void trendWindow()
    {
#ifndef R101_WITH_TRENDS
        QSKIP("the module is built without the trend");
#else
        const std::unique_ptr<Window> w = openWindow();
        QTest::mouseClick(w->B_Tendencia, Qt::LeftButton);   // as the user clicks it
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.constFirst().startsWith(notLoaded()), qPrintable(m_messages.constFirst()));
        const QWidgetList tops = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(tops.begin(), tops.end(), [&](QWidget *t) { return t != w.get() && t->isVisible(); }));
        QVERIFY(!w->commandRunning());
#endif
    }

    // The printed trend (the trend window's print and save, r101 trend --format pdf) is
    // refused before any page is made.
    void printedTrend()
    {
#ifndef R101_WITH_TRENDS
        QSKIP("the module is built without the trend");
#else
        const r101::TrendFigures f =
            r101::computeTrend(*m_conn, fixture::kLine, fixture::kDay.addDays(-6), fixture::kDay, r101::TrendScale::Week);
        QVERIFY(!f.empty());
        try {
            r101::TrendLayout layout(f);
            QFAIL("a trend layout without the library that draws its chart");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(notLoaded()), e.what());
        }
#endif
    }

    // The preview's Excel workbook: the save's error box says why, and no file is left.
    void workbook()
    {
#ifndef R101_WITH_XLSX
        QSKIP("the module is built without Excel workbooks");
#endif
        m_saveAs = m_dir.filePath(QStringLiteral("saved/R101.xlsx"));
        QVERIFY(QDir().mkpath(QFileInfo(m_saveAs).absolutePath()));
        const std::unique_ptr<Window> w = openWindow();
        w->B_Visualiza->Click();
        QCOMPARE(m_messages.size(), 1);
        const QString expected = QStringLiteral("Não foi possível salvar %1: ").arg(QDir::toNativeSeparators(m_saveAs)) + notLoaded();
        QVERIFY2(m_messages.constFirst().startsWith(expected), qPrintable(m_messages.constFirst()));
        QCOMPARE(QDir(QFileInfo(m_saveAs).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!w->commandRunning());
    }
};

QTEST_MAIN(TestR101OnDemand)
#include "tst_r101ondemand.moc"
