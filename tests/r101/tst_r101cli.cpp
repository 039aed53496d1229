// The r101 tool run as a separate program, as a scheduled job runs it: output formats, a
// clear message and a distinct exit status for every failure a user meets, and outputs that
// are whole or absent.

#include "r101fixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <unistd.h>

namespace {

struct Result {
    int exitCode = -1;   // -1: crashed or did not finish
    QByteArray out;
    QString err;
};

// "NAME=value" sets a variable of the child, "-NAME" removes it.
Result runProgram(const QString &program, const QStringList &args, const QStringList &env = {},
                  const QString &stdoutFile = QString())
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString &v : env) {
        if (v.startsWith(QLatin1Char('-')))
            e.remove(v.mid(1));
        else
            e.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    }
    QProcess p;
    p.setProcessEnvironment(e);
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(program, args);
    p.closeWriteChannel();   // a password prompt would read end-of-file, never wait
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
             QString::fromUtf8(p.readAllStandardError()) };
}

// Files of a folder, recursively, relative to it.
QStringList filesIn(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

QStringList splitArgs(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class TestR101Cli : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

    Result r101(const QStringList &args, const QStringList &env = {}, const QString &stdoutFile = QString())
    {
        return runProgram(QStringLiteral(R101_TOOL_PATH), args, env, stdoutFile);
    }

    // %DB% the fixture database, %DIR% the row's own empty folder.
    QStringList expand(const QStringList &args, const QString &dir) const
    {
        QStringList out;
        for (QString a : args)
            out << a.replace(QLatin1String("%DB%"), m_db).replace(QLatin1String("%DIR%"), dir);
        return out;
    }

    QJsonObject matrixJson(const QString &date)
    {
        const Result r = r101(splitArgs("matrix --user TESTE --line 10 --db") << m_db << QStringLiteral("--date") << date);
        if (r.exitCode != 0)
            qWarning("%s", qPrintable(r.err));
        return QJsonDocument::fromJson(r.out).object();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = fixture::createDatabase(m_dir);
    }

    void matrixJson()
    {
        const QJsonObject doc = matrixJson(QStringLiteral("10/03/2026"));
        QCOMPARE(doc.value(QStringLiteral("date")).toString(), QStringLiteral("2026-03-10"));
        QCOMPARE(doc.value(QStringLiteral("lineDescription")).toString(), QStringLiteral("Abate Norte"));
        QCOMPARE(doc.value(QStringLiteral("sif")).toString(),
                 QStringLiteral("Serviço de Inspeção Federal - 1234 - Planta Norte"));
        const QJsonArray header = doc.value(QStringLiteral("header")).toArray();
        QCOMPARE(header.size(), 13);
        QCOMPARE(header.at(5).toObject().value(QStringLiteral("CABECALHO")).toString(),
                 QStringLiteral("Condenações"));
        QCOMPARE(header.at(5).toObject().value(QStringLiteral("CONDENACAO")).toDouble(), 1.0);
        const QJsonArray lots = doc.value(QStringLiteral("lots")).toArray();
        QCOMPARE(lots.size(), 3);
        const QJsonObject first = lots.at(0).toObject();
        QCOMPARE(first.value(QStringLiteral("LOTE")).toString(), QStringLiteral("01"));
        QCOMPARE(first.value(QStringLiteral("ID_LOTE_ABATE")).toDouble(), 1000.0);
        QVERIFY(first.value(QStringLiteral("COLUNA1")).isDouble());
        QCOMPARE(first.value(QStringLiteral("COLUNA1")).toDouble(), 1.5);
        QCOMPARE(first.value(QStringLiteral("COLUNA13")).toDouble(), 10.0);
        QCOMPARE(first.value(QStringLiteral("COLUNA19")).toDouble(), 0.0);
        QCOMPARE(first.value(QStringLiteral("TOTAL_RECEBIDO")).toDouble(), 15.0);
        QVERIFY(lots.at(2).toObject().value(QStringLiteral("TOTAL_RECEBIDO")).isNull());
    }

    // Each computed cell carries its header, as printed: a reader needs no join.
    void matrixJsonCells_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("group");
        QTest::addColumn<double>("value");
        const QString desclass = QStringLiteral("Desclassificações");
        const QString habilitacao = QStringLiteral("Total por Habilitação");
        QTest::newRow("control point") << 1 << "Brinco" << "BRI" << desclass << 1.5;
        QTest::newRow("DIF sub-column under its caption") << 4 << "Sequestro" << "DIF" << desclass << 1.5;
        QTest::newRow("condemnations") << 6 << "Condenações" << "DIF" << desclass << 1.5;
        QTest::newRow("habilitation") << 9 << "UE" << "UE" << habilitacao << 2.5;
        QTest::newRow("total") << 13 << "TOTAL" << "TOTAL" << habilitacao << 10.0;
    }

    void matrixJsonCells()
    {
        QFETCH(int, column);
        QFETCH(QString, caption);
        QFETCH(QString, sigla);
        QFETCH(QString, group);
        QFETCH(double, value);
        const QJsonObject doc = matrixJson(QStringLiteral("2026-03-10"));
        const QJsonArray cells = doc.value(QStringLiteral("lots")).toArray().at(0).toObject()
                                     .value(QStringLiteral("cells")).toArray();
        QCOMPARE(cells.size(), 13);
        const QJsonObject cell = cells.at(column - 1).toObject();
        QCOMPARE(cell.value(QStringLiteral("column")).toInt(), column);
        QCOMPARE(cell.value(QStringLiteral("caption")).toString(), caption);
        QCOMPARE(cell.value(QStringLiteral("SIGLA")).toString(), sigla);
        QCOMPARE(cell.value(QStringLiteral("group")).toString(), group);
        QCOMPARE(cell.value(QStringLiteral("value")).toDouble(), value);
    }

    void matrixCsv()
    {
        const Result r = r101(splitArgs("matrix --format csv --user TESTE --line 10 --date 10/03/2026 --db") << m_db);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(r.out.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("Linha;Data;Lote;Recebidos;Habilitação;Brinco;Dentição;Toalete;"
                                             "Sequestro;Não Apreendidas;Condenações;Curral;"
                                             "Tipificação;UE;CN;LG;MI;TOTAL"));
        QCOMPARE(lines.at(1), QStringLiteral("10;2026-03-10;01;15;UE;1,5;1;1;1,5;1,5;1,5;0,5;0,5;2,5;2;2;3,5;10"));
        QCOMPARE(lines.at(3), QStringLiteral("10;2026-03-10;03;;UE;0;0;0;0;0;0;0;0;1;0;0;0;1"));
        QCOMPARE(lines.at(4), QStringLiteral("10;2026-03-10;TOTAL;18;;1,5;1;1;1,5;1,5;1,5;0,5;1;3,5;3,5;2,5;3,5;13"));
    }

    // The trend's day is the matrix's TOTAL line, and its columns are the same.
    void trendCsvDayIsMatrixTotal()
    {
        const Result r = r101(splitArgs("trend --format csv --user TESTE --line 10 --from 09/03/2026 --to 10/03/2026 -o - --db")
                              << m_db);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(r.out.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("Linha;Período;Início;Fim;Dias;Lotes;Recebidos;Brinco;Dentição;"
                                                       "Toalete;Sequestro;Não Apreendidas;Condenações;Curral;"
                                                       "Tipificação;UE;CN;LG;MI;TOTAL;% Brinco;")),
                 qPrintable(lines.at(0)));
        // A day inside the range without lots is a bucket of zeros.
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("10;09/03/2026;2026-03-09;2026-03-09;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;")),
                 qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("10;10/03/2026;2026-03-10;2026-03-10;1;3;18;"
                                                       "1,5;1;1;1,5;1,5;1,5;0,5;1;3,5;3,5;2,5;3,5;13;")),
                 qPrintable(lines.at(2)));
    }

    void pdf()
    {
        const QString file = m_dir.filePath(QStringLiteral("r101.pdf"));
        const Result r = r101(splitArgs("pdf --user TESTE --line 10 --date busiest --db") << m_db << QStringLiteral("-o") << file);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("busiest day of line 10: 24/03/2026")), qPrintable(r.err));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QVERIFY(f.size() > 5000);
    }

    // Days in every accepted form give the day's matrix.
    void days_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("dd/mm/yyyy") << "24/03/2026" << fixture::kManyLotsDay;
        QTest::newRow("ISO, as summary prints it") << "2026-03-24" << fixture::kManyLotsDay;
        QTest::newRow("busiest") << "busiest" << fixture::kManyLotsDay;
        QTest::newRow("today") << "today" << QDate::currentDate();
        QTest::newRow("yesterday") << "yesterday" << QDate::currentDate().addDays(-1);
    }

    void days()
    {
        QFETCH(QString, day);
        QFETCH(QDate, expected);
        const QJsonObject doc = matrixJson(day);
        QCOMPARE(doc.value(QStringLiteral("date")).toString(), expected.toString(Qt::ISODate));
    }

    // Standard output as the target, and the lines a user may choose.
    void standardOutput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("matrix -o -") << splitArgs("matrix -o - --user TESTE --date 10/03/2026 --line 10 --db %DB%")
                                     << QByteArray("{");
        QTest::newRow("pdf -o -") << splitArgs("pdf -o - --user TESTE --date 10/03/2026 --line 10 --db %DB%")
                                  << QByteArray("%PDF-");
        QTest::newRow("lines, in the window's order")
            << splitArgs("lines --user TESTE --db %DB%")
            << QByteArray("20\t2\tAbate Leste\n10\t1\tAbate Norte\n11\t1\tAbate Sul\n");
        QTest::newRow("lines, the session company's first")
            << splitArgs("lines --user TESTE --company 1 --db %DB%")
            << QByteArray("10\t1\tAbate Norte\n11\t1\tAbate Sul\n20\t2\tAbate Leste\n");
        QTest::newRow("lines of a user without companies") << splitArgs("lines --user NINGUEM --db %DB%") << QByteArray();
    }

    void standardOutput()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, start);
        const Result r = r101(expand(args, m_dir.path()));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.startsWith(start), r.out.left(200).constData());
        if (start.endsWith('\n') || start.isEmpty())
            QCOMPARE(r.out, start);
    }

    // Every run in a folder of its own: exit status, message, and the files left there.
    // %DIR%/out is the output; "existing" is written there first (null: no file).
    void runs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("files");   // left in the folder afterwards
        QTest::addColumn<QString>("setup");       // what the folder holds besides "existing"
        const QString day = QStringLiteral(" --user TESTE --line 10 --date 10/03/2026 --db %DB%");
        const auto args = [&](const char *text, bool withDay = true) {
            return splitArgs(text) + (withDay ? splitArgs(day.toUtf8().constData()) : QStringList());
        };
        const QByteArray old("old content");
        const QStringList none;
        const QStringList out{ QStringLiteral("out") };
        const QStringList headless{ QStringLiteral("-QT_QPA_PLATFORM"), QStringLiteral("DISPLAY=:99") };

        // Outputs.
        QTest::newRow("pdf on a full disk") << args("pdf -o /dev/full") << none << QByteArray() << 1
                                            << "cannot write /dev/full: No space left on device" << none << QString();
        QTest::newRow("csv on a full disk") << args("matrix --format csv -o /dev/full") << none << QByteArray() << 1
                                            << "cannot write /dev/full: No space left on device" << none << QString();
        QTest::newRow("json on a full disk") << args("matrix -o /dev/full") << none << QByteArray() << 1
                                             << "No space left on device" << none << QString();
        QTest::newRow("missing folder") << args("pdf -o %DIR%/missing/r.pdf") << none << QByteArray() << 1
                                        << "No such file or directory" << none << QString();
        QTest::newRow("folder that is a file") << args("pdf -o %DIR%/out/r.pdf") << none << old << 1
                                               << "cannot write" << out << QString();
        QTest::newRow("output is a folder") << args("matrix -o %DIR%") << none << QByteArray() << 1
                                            << "it is a folder" << none << QString();
        QTest::newRow("read-only folder") << args("pdf -o %DIR%/ro/r.pdf") << none << QByteArray() << 1
                                          << "Permission denied" << none << "ro: read-only folder";
        QTest::newRow("failed run keeps an existing file")
            << args("pdf -o %DIR%/out --user TESTE --line 10 --date 21/03/2026 --db %DB%", false) << none << old << 1
            << "Field 'COLUNA20' not found" << out << QString();
        QTest::newRow("20 columns, per cell")
            << args("matrix -o %DIR%/out --cells per-cell --user TESTE --line 10 --date 21/03/2026 --db %DB%", false)
            << none << old << 1 << "Field 'COLUNA20' not found" << out << QString();
        QTest::newRow("replaces an existing file") << args("matrix -o %DIR%/out") << none << old << 0 << "" << out << QString();
        QTest::newRow("stale DISPLAY") << args("pdf -o %DIR%/out") << headless << QByteArray() << 0 << "3 lots" << out << QString();

        // The database.
        QTest::newRow("mistyped file name") << args("lines --db %DIR%/demo.dbx", false) << none << QByteArray() << 1
                                            << "no database file" << none << QString();
        QTest::newRow("extension, no folder") << args("lines --db demo.dbx", false) << none << QByteArray() << 1
                                              << "no database file demo.dbx" << none << QString();
        QTest::newRow("bare name without an Oracle client")
            << args("lines --db demo", false) << QStringList{ QStringLiteral("R101_ORACLE_ODBC_DRIVER=No Such Driver") }
            << QByteArray() << 1 << "no database file demo, and as an Oracle connect identifier it cannot be reached"
            << none << QString();
        QTest::newRow("a folder") << args("lines --db %DIR%", false) << none << QByteArray() << 1 << "is a folder"
                                  << none << QString();
        QTest::newRow("not SQLite") << args("lines --db %DIR%/out", false) << none << QByteArray("%PDF-1.4\n") << 1
                                    << "is not a database file (not SQLite)" << out << QString();
        QTest::newRow("SQLite without the R101 tables") << args("lines --db %DIR%/other.db", false) << none
                                                        << QByteArray() << 1 << "without the R101 tables" << QStringList{ QStringLiteral("other.db") } << "other.db: SQLite without tables";
        QTest::newRow("sqlite: prefix, missing") << args("lines --db sqlite:%DIR%/none.db", false) << none
                                                 << QByteArray() << 1 << "no database file" << none << QString();
        QTest::newRow("no --db") << args("lines", false) << none << QByteArray() << 2 << "--db is required" << none << QString();

        // Days, lines, options.
        QTest::newRow("impossible date") << args("matrix --user TESTE --date 31/02/2026 --db %DB%", false) << none
                                         << QByteArray() << 2 << "'31/02/2026' is not a date" << none << QString();
        QTest::newRow("impossible ISO date") << args("matrix --user TESTE --date 2026-02-30 --db %DB%", false) << none
                                             << QByteArray() << 2 << "is not a date" << none << QString();
        QTest::newRow("short year") << args("matrix --user TESTE --date 10/03/26 --db %DB%", false) << none
                                    << QByteArray() << 2 << "malformed date '10/03/26'" << none << QString();
        QTest::newRow("no date") << args("matrix --user TESTE --db %DB%", false) << none << QByteArray() << 2
                                 << "--date is required" << none << QString();
        QTest::newRow("unknown line lists the lines")
            << args("matrix --user TESTE --line 99 --date 10/03/2026 --db %DB%", false) << none << QByteArray() << 1
            << "unknown production line 99; user TESTE may choose: 20 (Abate Leste), 10 (Abate Norte), 11 (Abate Sul)"
            << none << QString();
        QTest::newRow("user without lines") << args("matrix --user NINGUEM --line 10 --date 10/03/2026 --db %DB%", false)
                                            << none << QByteArray() << 1 << "user NINGUEM may choose no production line"
                                            << none << QString();
        QTest::newRow("unknown locale") << args("pdf -o %DIR%/out --locale brazil") << none << QByteArray() << 2
                                        << "unknown locale 'brazil'" << none << QString();
        QTest::newRow("option the command does not use") << args("matrix --locale pt_BR") << none << QByteArray() << 2
                                                         << "Unknown option 'locale'" << none << QString();
        QTest::newRow("no output file") << args("pdf") << none << QByteArray() << 2 << "-o FILE is required" << none << QString();
        QTest::newRow("unknown cell mode") << args("matrix --cells bulk") << none << QByteArray() << 2
                                           << "--cells is set or per-cell" << none << QString();
        QTest::newRow("bad format") << args("matrix --format xml") << none << QByteArray() << 2
                                    << "--format is json or csv" << none << QString();

        // The trend: the range, its buckets and its outputs.
        const auto trend = [&](const char *range, const char *rest) {
            return splitArgs("trend --user TESTE --line 10 --db %DB%") + splitArgs(range) + splitArgs(rest);
        };
        const char *month = "--from 01/03/2026 --to 31/03/2026";
        QTest::newRow("trend on a full disk") << trend(month, "-o /dev/full") << none << QByteArray() << 1
                                              << "cannot write /dev/full: No space left on device" << none << QString();
        QTest::newRow("trend pdf") << trend(month, "--by week --format pdf -o %DIR%/out") << none << old << 0
                                   << "line 10 (Abate Norte), 01/03/2026 to 31/03/2026 by week" << out << QString();
        QTest::newRow("trend from after to") << trend("--from 31/03/2026 --to 01/03/2026", "-o %DIR%/out") << none
                                             << QByteArray() << 2 << "--from 31/03/2026 is after --to 01/03/2026"
                                             << none << QString();
        QTest::newRow("trend over five years") << trend("--from 01/03/2021 --to 2026-03-01", "-o %DIR%/out") << none
                                               << QByteArray() << 2 << "longer than 5 years" << none << QString();
        QTest::newRow("trend of five years") << trend("--from 01/03/2021 --to 2026-02-28", "-o %DIR%/out") << none
                                             << QByteArray() << 0 << "by day" << out << QString();
        QTest::newRow("trend from the busiest day") << trend("--from busiest --to 31/03/2026", "-o %DIR%/out") << none
                                                    << QByteArray() << 2 << "malformed date 'busiest'" << none << QString();
        QTest::newRow("trend without to") << trend("--from 01/03/2026", "-o %DIR%/out") << none << QByteArray() << 2
                                          << "--to is required" << none << QString();
        QTest::newRow("trend by year") << trend(month, "--by year -o %DIR%/out") << none << QByteArray() << 2
                                       << "--by is day, week or month" << none << QString();
        QTest::newRow("trend on a line the user may not choose")
            << splitArgs("trend --user TESTE --line 12 --db %DB% --from 01/03/2026 --to 31/03/2026 -o %DIR%/out") << none
            << QByteArray() << 1 << "unknown production line 12; user TESTE may choose" << none << QString();
        QTest::newRow("trend of a range without lots") << trend("--from 01/01/2026 --to 31/01/2026", "-o %DIR%/out")
                                                       << none << QByteArray() << 0
                                                       << "no lots on line 10 from 01/01/2026 to 31/01/2026" << out << QString();

        // A day without lots.
        const char *empty = "pdf -o %DIR%/out --user TESTE --line 10 --date 01/01/2026 --db %DB%";
        QTest::newRow("empty day") << args(empty, false) << none << QByteArray() << 0
                                   << "no lots on line 10 on 01/01/2026: the report is one blank page" << out << QString();
        QTest::newRow("empty day, --fail-on-empty") << args(empty, false) + QStringList{ QStringLiteral("--fail-on-empty") }
                                                    << none << QByteArray() << 3 << "no lots on line 10 on 01/01/2026" << out << QString();
    }

    void runs()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(QByteArray, existing);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(QStringList, files);
        QFETCH(QString, setup);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString outFile = dir.filePath(QStringLiteral("out"));
        if (!existing.isNull()) {
            QFile f(outFile);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(existing) == existing.size());
        }
        if (setup.startsWith(QLatin1String("other.db"))) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(dir.filePath(QStringLiteral("other.db")));
            QVERIFY(db.open());
            QVERIFY(!db.exec(QStringLiteral("CREATE TABLE T (X)")).lastError().isValid());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        if (setup.startsWith(QLatin1String("ro"))) {
            if (geteuid() == 0)
                QSKIP("permissions do not bind root: a read-only folder cannot fail a write as root");
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ro")));
            QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
        }

        const Result r = r101(expand(args, dir.path()), env);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(filesIn(dir.path()), files);
        if (!existing.isNull() && exitCode != 0) {
            QFile f(outFile);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), existing);   // kept whole
        }
        if (exitCode == 0 && files.contains(QStringLiteral("out"))) {
            QFile f(outFile);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray written = f.readAll();
            QVERIFY(written.startsWith("%PDF-") || written.startsWith("{"));
        }
    }

    // A full standard output is a failure too.
    void standardOutputFull()
    {
        const Result r = r101(splitArgs("matrix -o - --user TESTE --line 10 --date 10/03/2026 --db") << m_db, {},
                              QStringLiteral("/dev/full"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("cannot write to standard output: No space left on device")),
                 qPrintable(r.err));
    }

    // Help names the command and the environment, and needs no display.
    void help_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected");
        const QString r101 = QStringLiteral(R101_TOOL_PATH);
        QTest::newRow("r101") << r101 << QStringList{ QStringLiteral("help") }
                              << QStringList{ QStringLiteral("lines"), QStringLiteral("R101_PASSWORD"),
                                              QStringLiteral("R101_ROLE_PASSWORD"), QStringLiteral("R101_ORACLE_ODBC_DRIVER"),
                                              QStringLiteral("lookupdemo"), QStringLiteral("formsdemo") };
        QTest::newRow("r101 pdf") << r101 << splitArgs("pdf --help")
                                  << QStringList{ QStringLiteral("Usage: r101 pdf "), QStringLiteral("R101_PASSWORD"),
                                                  QStringLiteral("--fail-on-empty"), QStringLiteral("Exit status") };
        QTest::newRow("r101 matrix") << r101 << splitArgs("matrix --help")
                                     << QStringList{ QStringLiteral("Usage: r101 matrix "), QStringLiteral("--format") };
        QTest::newRow("r101 demo-db") << r101 << splitArgs("demo-db --help")
                                      << QStringList{ QStringLiteral("Usage: r101 demo-db PATH") };
        QTest::newRow("r101host") << QStringLiteral(R101HOST_PATH) << QStringList{ QStringLiteral("--help") }
                                  << QStringList{ QStringLiteral("usage: r101host"), QStringLiteral("--report") };
        QTest::newRow("lookupdemo") << QStringLiteral(LOOKUPDEMO_PATH) << QStringList{ QStringLiteral("--help") }
                                    << QStringList{ QStringLiteral("--screenshot-single") };
        QTest::newRow("formsdemo") << QStringLiteral(FORMSDEMO_PATH) << QStringList{ QStringLiteral("--help") }
                                   << QStringList{ QStringLiteral("Usage: formsdemo") };
    }

    void help()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QStringList, expected);
        if (!QFileInfo::exists(program))
            QSKIP("the program is not built");
        const Result r = runProgram(program, args, { QStringLiteral("-QT_QPA_PLATFORM"), QStringLiteral("DISPLAY=:99"),
                                                     QStringLiteral("-WAYLAND_DISPLAY") });
        QCOMPARE(r.exitCode, 0);
        const QString text = QString::fromUtf8(r.out);
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
        QVERIFY2(!text.contains(program), "the help names the program, not its path");
    }
};

QTEST_GUILESS_MAIN(TestR101Cli)
#include "tst_r101cli.moc"
