// The trend window on a real display with a window manager (run by xvfbwm.sh: Xvfb and
// openbox): opened from the report window's "&Tendência" command, shown decorated by the
// window manager, its range changed by typing, and closed; nothing of it is left behind.
// With R101_SCREENSHOT set, the screen is saved there while the trend window shows.

#include "r101fixture.h"

#include "embedded/demodata.h"
#include "embedded/embeddedengine.h"
#include "session/modulesettings.h"
#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"
#include "reports/r101/f_rtendenciadesclassificacoes.h"

#include "logic/numberlocale.h"
#include "widgets/dateedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "platform/db/connection.h"

#include <QComboBox>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QtTest>

using Window = TF_RResumoDesclassificacoesRastreabilidade;
using Trend = TF_RTendenciaDesclassificacoes;

class TestR101TrendWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conn;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display with a window manager (run through xvfbwm.sh)");
        QVERIFY(m_dir.isValid());
        // Numbers as the module's own application shows them on this machine.
        QLocale::setDefault(logic::systemNumberLocale());
        embedded::install();
        const QString path = m_dir.filePath(QStringLiteral("demo.db"));
        embedded::createDemoDatabase(path, session::rolePassword(), embedded::DemoOptions{});
        m_conn = fixture::connect(path, QStringLiteral("DEMO"));
    }

    void openChangeAndClose()
    {
        std::unique_ptr<Window> w(TCF_Global_Form7::Create<Window>(*m_conn, nullptr));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->cxDateEditDataAbate->setDate(QDate(2026, 12, 11));

        QPointer<Trend> seen;
        QStringList checks;   // failures found inside the modal loop
        int bucketsBefore = 0;
        QDate firstAfter;
        QTimer::singleShot(0, this, [&] {
            auto *trend = qobject_cast<Trend *>(QApplication::activeModalWidget());
            if (!trend) {
                checks << QStringLiteral("no modal trend window");
                return;
            }
            seen = trend;
            if (!QTest::qWaitForWindowExposed(trend))
                checks << QStringLiteral("trend window not exposed");
            QTest::qWait(300);   // the window manager's frame arrives after the map
            // The window manager's frame around it: a real window manager manages the window.
            if (trend->windowHandle()->frameMargins().top() <= 0)
                checks << QStringLiteral("no window manager frame");
            if (trend->CB_Linha->currentData().toDouble() != w->lineKey())
                checks << QStringLiteral("not on the report window's line");
            if (trend->DE_DataFinal->date() != QDate(2026, 12, 11)
                || trend->DE_DataInicial->date() != QDate(2026, 9, 19))
                checks << QStringLiteral("not the last 12 weeks up to the window's day");
            bucketsBefore = int(trend->figures().buckets.size());
            if (!trend->ChartView->isVisible() || trend->GridFiguras->model()->rowCount() != bucketsBefore)
                checks << QStringLiteral("chart or table missing");
            // A new first day, typed as people type it, committed by Tab.
            trend->DE_DataInicial->setFocus();
            QTest::keyClick(trend->DE_DataInicial, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(trend->DE_DataInicial, QStringLiteral("16112026"));
            QTest::keyClick(trend->DE_DataInicial, Qt::Key_Tab);
            QTest::qWait(200);
            firstAfter = trend->figures().from;
            if (!qEnvironmentVariableIsEmpty("R101_SCREENSHOT"))
                trend->screen()->grabWindow(0).save(qEnvironmentVariable("R101_SCREENSHOT"));
            QTest::mouseClick(trend->B_Sair, Qt::LeftButton);
        });
        QTest::mouseClick(w->B_Tendencia, Qt::LeftButton);
        QVERIFY2(checks.isEmpty(), qPrintable(checks.join(QStringLiteral("; "))));
        QVERIFY(bucketsBefore > 0);
        QCOMPARE(firstAfter, QDate(2026, 11, 16));
        // Closed and freed with its command; the report window's guard is free again.
        QVERIFY(seen.isNull());
        QVERIFY(!w->commandRunning());
        const QWidgetList tops = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(tops.begin(), tops.end(), [](QWidget *t) { return qobject_cast<Trend *>(t); }));
    }
};

QTEST_MAIN(TestR101TrendWindow)
#include "tst_r101trendwindow.moc"
