// The r101 tool's demo-db and summary commands, run as a user would.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *w : list)
        out << QString::fromUtf8(w);
    return out;
}

} // namespace

class TestDemoCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void commands_data();
    void commands();

private:
    QTemporaryDir m_dir;
    QString m_tool;
};

void TestDemoCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tool = qEnvironmentVariable("R101_BINARY_DIR") + QStringLiteral("/app/r101/r101");
    if (!QFileInfo::exists(m_tool))
        QSKIP("the r101 tool is not built");
}

void TestDemoCli::commands_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");   // expected in stdout, or in stderr on failure

    // Rows run in order against one folder: "x.db" is created by the first row.
    QTest::newRow("create") << words({"demo-db", "x.db", "--days", "2", "--seed", "3"}) << 0
                            << "Animals:";
    QTest::newRow("refuse existing") << words({"demo-db", "x.db", "--days", "2"}) << 1 << "already exists";
    QTest::newRow("force") << words({"demo-db", "x.db", "--days", "3", "--force"}) << 0 << "Generated in";
    QTest::newRow("summary option") << words({"demo-db", "--summary", "x.db"}) << 0 << "Busiest line-day";
    QTest::newRow("summary command") << words({"summary", "x.db"}) << 0 << "Lots:";
    QTest::newRow("summary of missing file") << words({"summary", "none.db"}) << 1 << "does not exist";
    QTest::newRow("bad scale") << words({"demo-db", "y.db", "--scale", "huge"}) << 2 << "--scale";
    QTest::newRow("bad days") << words({"demo-db", "y.db", "--days", "0"}) << 2 << "--days";
    QTest::newRow("no path") << words({"demo-db"}) << 2 << "usage";
    QTest::newRow("unknown command") << words({"frobnicate"}) << 2 << "unknown command";
    QTest::newRow("help lists commands") << words({"help"}) << 0 << "demo-db";
}

void TestDemoCli::commands()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(m_tool, args);
    QVERIFY(p.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY2((exitCode == 0 ? out : out + err).contains(output), qPrintable(out + err));
}

QTEST_GUILESS_MAIN(TestDemoCli)
#include "tst_democli.moc"
