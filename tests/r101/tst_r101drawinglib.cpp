// The r101 executable and its drawing library. The executable links neither Qt Gui nor the
// libraries above it, and the commands that print nothing run without the library; a command
// line that draws loads it from the executable's own folder only, never from the current
// folder or the library search path, and without it says so, writes nothing and exits 1.
// The same holds one step further for the module's on-demand library (the trend's chart),
// which the drawing library loads from its own folder only for a trend on paper.

#include "processrun.h"
#include "r101fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

using Result = fixture::ProcessResult;

Result run(const QString &program, const QStringList &args, const QString &folder,
           const QStringList &env = {})
{
    return fixture::runProgram(program, args, env, QString(), folder);
}

} // namespace

class TestR101DrawingLibrary : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;
    QString m_alone;     // a copy of r101 in a folder of its own, without the library
    QString m_planted;   // the current folder of its runs: a real drawing library in it
    QString m_drawing;   // r101 with its drawing library and without the on-demand library

    QStringList withDb(const char *command) const
    {
        QStringList args = QString::fromLatin1(command).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString &a : args)
            a.replace(QLatin1String("%DB%"), m_db).replace(QLatin1String("%OUT%"), m_dir.filePath(QStringLiteral("out")));
        return args;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = fixture::createDatabase(m_dir);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("alone")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("planted")));
        m_alone = m_dir.filePath(QStringLiteral("alone/") + QFileInfo(QStringLiteral(R101_TOOL_PATH)).fileName());
        QVERIFY(QFile::copy(QStringLiteral(R101_TOOL_PATH), m_alone));
        m_planted = m_dir.filePath(QStringLiteral("planted"));
        QVERIFY(QFile::copy(QStringLiteral(R101_GUI_PATH),
                            m_planted + QLatin1Char('/') + QFileInfo(QStringLiteral(R101_GUI_PATH)).fileName()));
#ifdef R101_ONDEMAND_PATH
        QVERIFY(QFile::copy(QStringLiteral(R101_ONDEMAND_PATH),
                            m_planted + QLatin1Char('/') + QFileInfo(QStringLiteral(R101_ONDEMAND_PATH)).fileName()));
#endif
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("drawing")));
        m_drawing = m_dir.filePath(QStringLiteral("drawing/") + QFileInfo(QStringLiteral(R101_TOOL_PATH)).fileName());
        QVERIFY(QFile::copy(QStringLiteral(R101_TOOL_PATH), m_drawing));
        QVERIFY(QFile::copy(QStringLiteral(R101_GUI_PATH), QFileInfo(m_drawing).absolutePath() + QLatin1Char('/')
                                                                + QFileInfo(QStringLiteral(R101_GUI_PATH)).fileName()));
    }

    void printingNothingNeedsNoLibrary_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("help") << "help";
        QTest::newRow("version") << "--version";
        QTest::newRow("pdf's help") << "help pdf";
        QTest::newRow("pdf --help") << "pdf --help";
        QTest::newRow("lines") << "lines --user TESTE --company 1 --db %DB%";
        QTest::newRow("matrix") << "matrix --user TESTE --line 10 --date 10/03/2026 --db %DB%";
        QTest::newRow("matrix csv") << "matrix --format csv --user TESTE --line 10 --date 10/03/2026 --db %DB%";
        QTest::newRow("check") << "check --user TESTE --company 1 --db %DB%";
#ifdef R101_WITH_TRENDS
        QTest::newRow("trend csv") << "trend --format csv --user TESTE --line 10 --from 09/03/2026 --to 10/03/2026 -o - --db %DB%";
        QTest::newRow("trend json") << "trend --user TESTE --line 10 --from 09/03/2026 --to 10/03/2026 -o - --db %DB%";
#endif
    }

    void printingNothingNeedsNoLibrary()
    {
        QFETCH(QString, command);
        const Result r = run(m_alone, withDb(qPrintable(command)), m_planted);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("drawing library")), qPrintable(r.err));
    }

    // Without the library beside the tool, whatever lies in the current folder or on the
    // library search path: the command says it cannot load the library it looked for, beside
    // itself, and leaves no output.
    void drawingNeedsTheLibraryBesideTheTool_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("pdf") << "pdf --user TESTE --line 10 --date 10/03/2026 -o %OUT% --db %DB%" << "pdf";
        QTest::newRow("demo-db") << "demo-db %OUT% --days 1" << "demo-db";
#ifdef R101_WITH_TRENDS
        QTest::newRow("trend pdf") << "trend --format pdf --user TESTE --line 10 --from 09/03/2026 --to 10/03/2026 -o %OUT% --db %DB%"
                                   << "trend";
#endif
    }

    void drawingNeedsTheLibraryBesideTheTool()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        const Result r = run(m_alone, withDb(qPrintable(command)), m_planted,
                             { QStringLiteral("LD_LIBRARY_PATH=") + m_planted, QStringLiteral("PATH=") + m_planted });
        QCOMPARE(r.exitCode, 1);
        const QString beside = QFileInfo(m_alone).absolutePath() + QLatin1Char('/')
            + QFileInfo(QStringLiteral(R101_GUI_PATH)).fileName();
        QVERIFY2(r.err.startsWith(QStringLiteral("r101 %1: cannot load the drawing library %2: ").arg(name, beside)),
                 qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("out"))));
    }

    // With its drawing library but without the on-demand library beside it (a copy in the
    // current folder and on the search path): a trend on paper says which file it could not
    // load and leaves no output; what draws without charts still works.
    void trendChartNeedsTheOnDemandLibraryBesideIt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("pdf") << "pdf --user TESTE --line 10 --date 10/03/2026 -o %OUT% --db %DB%" << 0;
#ifdef R101_WITH_TRENDS
        QTest::newRow("trend pdf") << "trend --format pdf --user TESTE --line 10 --from 09/03/2026 --to 10/03/2026 -o %OUT% --db %DB%"
                                   << 1;
#endif
    }

    void trendChartNeedsTheOnDemandLibraryBesideIt()
    {
#ifndef R101_ONDEMAND_PATH
        QSKIP("the module is built without its on-demand library");
#else
        QFETCH(QString, command);
        QFETCH(int, exitCode);
        const QString out = m_dir.filePath(QStringLiteral("out"));
        QFile::remove(out);
        const Result r = run(m_drawing, withDb(qPrintable(command)), m_planted,
                             { QStringLiteral("LD_LIBRARY_PATH=") + m_planted, QStringLiteral("PATH=") + m_planted });
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.err));
        if (exitCode == 0) {
            QVERIFY(QFileInfo(out).size() > 0);
            return;
        }
        const QString beside = QFileInfo(m_drawing).absolutePath() + QLatin1Char('/')
            + QFileInfo(QStringLiteral(R101_ONDEMAND_PATH)).fileName();
        QVERIFY2(r.err.startsWith(QStringLiteral("r101 trend: Não foi possível carregar a biblioteca %1: ").arg(beside)),
                 qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(out));
#endif
    }

    // What the loader maps for the executable: Qt Core and Sql, none of Qt's drawing modules.
    void executableLinksNoDrawingModule()
    {
#ifndef Q_OS_LINUX
        QSKIP("the dynamic loader's trace is glibc's");
#endif
        const Result r = run(QStringLiteral(R101_TOOL_PATH), {}, m_dir.path(), { QStringLiteral("LD_TRACE_LOADED_OBJECTS=1") });
        QCOMPARE(r.exitCode, 0);
        const QString libraries = QString::fromLocal8Bit(r.out);
        QVERIFY2(libraries.contains(QLatin1String("libQt6Core")), qPrintable(libraries));
        const QRegularExpression drawing(QStringLiteral("libQt6(Gui|Widgets|PrintSupport|Charts|OpenGL)"));
        QVERIFY2(!libraries.contains(drawing), qPrintable(libraries));
    }
};

QTEST_MAIN(TestR101DrawingLibrary)
#include "tst_r101drawinglib.moc"
