// The numbers of the module's windows on a machine without a language set (cron, env -i, a
// service): the application object the module creates formats them with the report's own
// Brazilian separators, as the r101 tool does for its files, and otherwise follows the
// system's locale; the host's default locale is back after the module lets go of it. Each
// case runs this program again with the environment to test.

#include "host/moduleapplication.h"
#include "reports/r101/r101headless.h"

#include "platform/report/format.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr char kChild[] = "--child";

// In the environment given: what a report made in the module's application formats, what the
// tool's report locale formats, and the default locale's decimal point once the module let go.
int child()
{
    const QString before = QLocale().name();
    if (!module::ensureModuleApplication())
        return 1;
    const report::Report report;
    const QString preview = report::displayText(QVariant(1234.5), QStringLiteral("#,0.0;-#,0.0"), report.locale());
    const QString tool = report::displayText(QVariant(1234.5), QStringLiteral("#,0.0;-#,0.0"),
                                             r101::reportLocale(QString()));
    module::releaseModuleApplication();
    std::printf("%s %s %s\n", qPrintable(preview), qPrintable(tool), QLocale().name() == before ? "restored" : "changed");
    return 0;
}

} // namespace

class TestModuleLocale : public QObject {
    Q_OBJECT
private slots:
    void numbersOfTheModulesWindows_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("expected");   // preview, tool, default locale afterwards
        QTest::newRow("LC_ALL=C") << QStringList{u"LC_ALL=C"_s} << u"1.234,5 1.234,5 restored"_s;
        QTest::newRow("LANG=POSIX") << QStringList{u"LC_ALL="_s, u"LANG=POSIX"_s} << u"1.234,5 1.234,5 restored"_s;
        QTest::newRow("no language set") << QStringList{u"LC_ALL="_s, u"LANG="_s, u"LC_NUMERIC="_s, u"LANGUAGE="_s}
                                         << u"1.234,5 1.234,5 restored"_s;
        QTest::newRow("pt_BR") << QStringList{u"LC_ALL=pt_BR.UTF-8"_s} << u"1.234,5 1.234,5 restored"_s;
        QTest::newRow("en_US") << QStringList{u"LC_ALL=en_US.UTF-8"_s} << u"1,234.5 1,234.5 restored"_s;
    }

    void numbersOfTheModulesWindows()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, expected);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &v : environment) {
            const QString name = v.section(u'=', 0, 0);
            const QString value = v.section(u'=', 1);
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChild)});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(), expected);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChild) == 0)
        return child();
    QCoreApplication app(argc, argv);
    TestModuleLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_modulelocale.moc"
