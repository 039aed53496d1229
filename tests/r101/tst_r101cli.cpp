// The r101 tool run as a separate program, as a scheduled job runs it: output formats, a
// clear message and a distinct exit status for every failure a user meets, and outputs that
// are whole or absent.

#include "r101fixture.h"

#include "facility.h"
#include "processrun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

namespace {

using Result = fixture::ProcessResult;
using fixture::runProgram;

// Files of a folder, recursively, relative to it.
QStringList filesIn(const QString &folder)
{
    // Collects every file under the folder, hidden and system ones and those in subfolders, as
    // paths relative to it. Folders themselves are never listed, so the empty "ro" folder of the
    // read-only row does not appear. The list is sorted so that rows can compare it with a literal
    // list no matter what order the iterator takes.
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Splits only on single spaces and drops empty parts, so a leading space or a double space adds no
// empty argument. There is no quoting, so an argument that holds spaces, such as the odbc: string
// with a driver name, has to be built as a QStringList by hand.
QStringList splitArgs(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Runs the built r101 tool, and in help its companion programs, as child processes. The fixture
// database is created once in m_dir and shared by every test. Rows that must see which files a run
// leaves behind get a QTemporaryDir of their own.
class TestR101Cli : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path returned by fixture::createDatabase. It stays empty until initTestCase has run, so
    // every test relies on QtTest calling initTestCase first.
    QString m_db;

    // The tool's path is fixed at build time by R101_TOOL_PATH. The env list is passed to
    // runProgram unchanged. A non-empty stdoutFile is handed on as well; standardOutputFull uses
    // it with /dev/full.
    Result r101(const QStringList &args, const QStringList &env = {}, const QString &stdoutFile = QString())
    {
        return runProgram(QStringLiteral(R101_TOOL_PATH), args, env, stdoutFile);
    }

    // %DB% the fixture database, %DIR% the row's own empty folder.
    QStringList expand(const QStringList &args, const QString &dir) const
    {
        // Replaces the placeholders in each argument. For example, "%DIR%/out" with dir "/tmp/x"
        // becomes "/tmp/x/out". messages also runs its env list and its expected texts through
        // this function, so the placeholders work there too.
        QStringList out;
        // The loop takes each argument by value because QString::replace changes the string in
        // place and args is const.
        for (QString a : args)
            out << a.replace(QLatin1String("%DB%"), m_db).replace(QLatin1String("%DIR%"), dir);
        return out;
    }

    // Runs matrix with no --format and no -o, so the JSON goes to standard output; the rows that
    // start with "{" show that JSON is the default format. On a non-zero exit the function only
    // logs standard error. An empty output then parses to an empty object, so the caller fails
    // later on a missing key.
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
        // createDatabase gets the shared temporary folder, whose validity is checked first. The
        // resulting path is used by every later test.
        m_db = fixture::createDatabase(m_dir);
    }

    void matrixJson()
    {
        // The date goes in as dd/mm/yyyy and has to come back in ISO form in the "date" field.
        const QJsonObject doc = matrixJson(QStringLiteral("10/03/2026"));
        QCOMPARE(doc.value(QStringLiteral("date")).toString(), QStringLiteral("2026-03-10"));
        QCOMPARE(doc.value(QStringLiteral("lineDescription")).toString(), QStringLiteral("Abate Norte"));
        QCOMPARE(doc.value(QStringLiteral("sif")).toString(),
                 QStringLiteral("Serviço de Inspeção Federal - 1234 - Planta Norte"));
        const QJsonArray header = doc.value(QStringLiteral("header")).toArray();
        // Thirteen header entries: twelve printed columns and TOTAL. This matches the thirteen
        // cells per lot in matrixJsonCells and the thirteen value columns of the CSV. Index 5 is
        // the sixth entry, Condenações.
        QCOMPARE(header.size(), 13);
        QCOMPARE(header.at(5).toObject().value(QStringLiteral("CABECALHO")).toString(),
                 QStringLiteral("Condenações"));
        QCOMPARE(header.at(5).toObject().value(QStringLiteral("CONDENACAO")).toDouble(), 1.0);
        const QJsonArray lots = doc.value(QStringLiteral("lots")).toArray();
        QCOMPARE(lots.size(), 3);
        const QJsonObject first = lots.at(0).toObject();
        QCOMPARE(first.value(QStringLiteral("LOTE")).toString(), QStringLiteral("01"));
        QCOMPARE(first.value(QStringLiteral("ID_LOTE_ABATE")).toDouble(), 1000.0);
        // The cell has to be a JSON number, not a numeric string, for a reader to use it without
        // conversion.
        QVERIFY(first.value(QStringLiteral("COLUNA1")).isDouble());
        QCOMPARE(first.value(QStringLiteral("COLUNA1")).toDouble(), 1.5);
        QCOMPARE(first.value(QStringLiteral("COLUNA13")).toDouble(), 10.0);
        QCOMPARE(first.value(QStringLiteral("COLUNA19")).toDouble(), 0.0);
        QCOMPARE(first.value(QStringLiteral("TOTAL_RECEBIDO")).toDouble(), 15.0);
        // Lot 03 has no received count. JSON gives null here, and the CSV leaves the Recebidos
        // field empty ("03;;UE").
        QVERIFY(lots.at(2).toObject().value(QStringLiteral("TOTAL_RECEBIDO")).isNull());
    }

    // Each computed cell carries its header, as printed: a reader needs no join.
    void matrixJsonCells_data()
    {
        // "column" is 1-based, as printed. Columns 4 and 6 share the SIGLA "DIF", so only their
        // caption tells them apart. The expected values match lot 01's line in matrixCsv
        // (Sequestro 1,5, UE 2,5, TOTAL 10).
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
        // The ISO form of the date is used here, so this test also exercises that input form.
        const QJsonObject doc = matrixJson(QStringLiteral("2026-03-10"));
        const QJsonArray cells = doc.value(QStringLiteral("lots")).toArray().at(0).toObject()
                                     .value(QStringLiteral("cells")).toArray();
        QCOMPARE(cells.size(), 13);
        // column - 1 turns the printed column into an index. The "column" field is checked next,
        // so the cells have to be stored in column order.
        const QJsonObject cell = cells.at(column - 1).toObject();
        QCOMPARE(cell.value(QStringLiteral("column")).toInt(), column);
        QCOMPARE(cell.value(QStringLiteral("caption")).toString(), caption);
        QCOMPARE(cell.value(QStringLiteral("SIGLA")).toString(), sigla);
        QCOMPARE(cell.value(QStringLiteral("group")).toString(), group);
        QCOMPARE(cell.value(QStringLiteral("value")).toDouble(), value);
    }

    void matrixCsv()
    {
        // No -o, so the CSV goes to standard output.
        const Result r = r101(splitArgs("matrix --format csv --user TESTE --line 10 --date 10/03/2026 --db") << m_db);
        QCOMPARE(r.exitCode, 0);
        // The spreadsheet starts with the BOM. mid(3) drops those three bytes before splitting,
        // and lines end in CRLF.
        QVERIFY(r.out.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(r.out.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Five lines: the header, three lots and the TOTAL line. Lot 02's line is not pinned.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("Linha;Data;Lote;Recebidos;Habilitação;Brinco;Dentição;Toalete;"
                                             "Sequestro;Não Apreendidas;Condenações;Curral;"
                                             "Tipificação;UE;CN;LG;MI;TOTAL"));
        QCOMPARE(lines.at(1), QStringLiteral("10;2026-03-10;01;15;UE;1,5;1;1;1,5;1,5;1,5;0,5;0,5;2,5;2;2;3,5;10"));
        QCOMPARE(lines.at(3), QStringLiteral("10;2026-03-10;03;;UE;0;0;0;0;0;0;0;0;1;0;0;0;1"));
        // In the TOTAL line, Recebidos 18 adds lot 01's 15 to lot 02's count, because lot 03's
        // count is empty. TOTAL 13 is lot 01's 10 plus lot 03's 1 plus lot 02's share. The
        // Habilitação field is left empty.
        QCOMPARE(lines.at(4), QStringLiteral("10;2026-03-10;TOTAL;18;;1,5;1;1;1,5;1,5;1,5;0,5;1;3,5;3,5;2,5;3,5;13"));
    }

    // The trend's day is the matrix's TOTAL line, and its columns are the same.
    void trendCsvDayIsMatrixTotal()
    {
        // "-o -" sends the trend to standard output. Two days give the header plus one line for
        // each day.
        const Result r = r101(splitArgs("trend --format csv --user TESTE --line 10 --from 09/03/2026 --to 10/03/2026 -o - --db")
                              << m_db);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(r.out.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // Only prefixes are compared. The percentage columns that follow "% Brinco;" are not
        // pinned.
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("Linha;Período;Início;Fim;Dias;Lotes;Recebidos;Brinco;Dentição;"
                                                       "Toalete;Sequestro;Não Apreendidas;Condenações;Curral;"
                                                       "Tipificação;UE;CN;LG;MI;TOTAL;% Brinco;")),
                 qPrintable(lines.at(0)));
        // A day inside the range without lots is a bucket of zeros.
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("10;09/03/2026;2026-03-09;2026-03-09;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;")),
                 qPrintable(lines.at(1)));
        // After Dias 1, Lotes 3 and Recebidos 18, the thirteen values must be exactly those of
        // matrixCsv's TOTAL line.
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("10;10/03/2026;2026-03-10;2026-03-10;1;3;18;"
                                                       "1,5;1;1;1,5;1,5;1,5;0,5;1;3,5;3,5;2,5;3,5;13;")),
                 qPrintable(lines.at(2)));
    }

    // The long form: one line per lot and printed column, no TOTAL column and no total line;
    // --no-header leaves out the BOM and the header line so that days append.
    void matrixCsvLong_data()
    {
        // The extra options are appended after the database path.
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("header");
        QTest::newRow("with BOM and header") << QStringList() << true;
        QTest::newRow("--no-header") << QStringList{ QStringLiteral("--no-header") } << false;
    }

    void matrixCsvLong()
    {
        QFETCH(QStringList, extra);
        QFETCH(bool, header);
        // csv-long with "-o -", so the result is read from standard output.
        const Result r = r101(splitArgs("matrix --format csv-long -o - --user TESTE --line 10 --date 10/03/2026 --db")
                              << m_db << extra);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out.startsWith("\xEF\xBB\xBF"), header);
        // Every line ends with CRLF, the last one too, so appending another day starts on a fresh
        // line.
        QVERIFY(r.out.endsWith("\r\n"));
        // The three BOM bytes are dropped only when they are present. Without a header the output
        // starts directly with the first data line.
        QStringList lines = QString::fromUtf8(header ? r.out.mid(3) : r.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (header)
            QCOMPARE(lines.takeFirst(), QStringLiteral("Linha;Data;Lote;Recebidos;Habilitação;Grupo;Coluna;SIGLA;Valor"));
        QCOMPARE(lines.size(), 3 * 12);   // three lots, twelve columns besides TOTAL
        QCOMPARE(lines.at(0), QStringLiteral("10;2026-03-10;01;15;UE;Desclassificações;Brinco;BRI;1,5"));
        QCOMPARE(lines.at(3), QStringLiteral("10;2026-03-10;01;15;UE;Desclassificações;Sequestro;DIF;1,5"));
        QCOMPARE(lines.at(5), QStringLiteral("10;2026-03-10;01;15;UE;Desclassificações;Condenações;DIF;1,5"));
        QCOMPARE(lines.at(11), QStringLiteral("10;2026-03-10;01;15;UE;Total por Habilitação;MI;MI;3,5"));
        QCOMPARE(lines.at(32), QStringLiteral("10;2026-03-10;03;;UE;Total por Habilitação;UE;UE;1"));
        // contains() is case-sensitive here, so the group "Total por Habilitação" passes. Only a
        // TOTAL column or a TOTAL line would fail.
        for (const QString &l : std::as_const(lines))
            QVERIFY2(!l.contains(QStringLiteral("TOTAL")), qPrintable(l));
    }

    void pdf()
    {
        const QString file = m_dir.filePath(QStringLiteral("r101.pdf"));
        // "busiest" lets the tool pick the day. It reports its choice on standard error, which is
        // checked next.
        const Result r = r101(splitArgs("pdf --user TESTE --line 10 --date busiest --db") << m_db << QStringLiteral("-o") << file);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("busiest day of line 10: 24/03/2026")), qPrintable(r.err));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file has to start with the PDF signature. The size floor rules out a file that is
        // nearly empty.
        QVERIFY(f.read(5) == "%PDF-");
        QVERIFY(f.size() > 5000);
    }

    // Days in every accepted form give the day's matrix.
    void days_data()
    {
        // For "today" and "yesterday" the expected day comes from the test's clock when the data
        // is built. The two-digit years are read as 2026. The "dd/mm/yy" row needs fixture::kDay
        // to be the day that matrixJson reaches with 10/03/2026.
        QTest::addColumn<QString>("day");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("dd/mm/yyyy") << "24/03/2026" << fixture::kManyLotsDay;
        QTest::newRow("ISO, as summary prints it") << "2026-03-24" << fixture::kManyLotsDay;
        QTest::newRow("busiest") << "busiest" << fixture::kManyLotsDay;
        QTest::newRow("today") << "today" << QDate::currentDate();
        QTest::newRow("yesterday") << "yesterday" << QDate::currentDate().addDays(-1);
        // As the report window's date field takes them.
        QTest::newRow("ddmmyyyy") << "24032026" << fixture::kManyLotsDay;
        QTest::newRow("d/m/yy") << "24/3/26" << fixture::kManyLotsDay;
        QTest::newRow("d.m.yy") << "24.3.26" << fixture::kManyLotsDay;
        QTest::newRow("dd/mm/yy") << "10/03/26" << fixture::kDay;
    }

    void days()
    {
        QFETCH(QString, day);
        QFETCH(QDate, expected);
        const QJsonObject doc = matrixJson(day);
        // Only the echoed date is compared. The day may hold no lots; matrixJson tolerates that
        // and only logs a non-zero exit.
        QCOMPARE(doc.value(QStringLiteral("date")).toString(), expected.toString(Qt::ISODate));
    }

    // Standard output as the target, and the lines a user may choose.
    void standardOutput_data()
    {
        // "%DB%" is expanded in standardOutput. The lines rows expect tab-separated id, company
        // and description, with the session company's lines first.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("matrix -o -") << splitArgs("matrix -o - --user TESTE --date 10/03/2026 --line 10 --db %DB%")
                                     << QByteArray("{");
        QTest::newRow("pdf -o -") << splitArgs("pdf -o - --user TESTE --date 10/03/2026 --line 10 --db %DB%")
                                  << QByteArray("%PDF-");
        QTest::newRow("lines, the session company's first")
            << splitArgs("lines --user TESTE --company 1 --db %DB%")
            << QByteArray("10\t1\tAbate Norte\n11\t1\tAbate Sul\n20\t2\tAbate Leste\n");
        QTest::newRow("lines, the other company's first")
            << splitArgs("lines --user TESTE --company 2 --db %DB%")
            << QByteArray("20\t2\tAbate Leste\n10\t1\tAbate Norte\n11\t1\tAbate Sul\n");
    }

    void standardOutput()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, start);
        // The shared m_dir stands in for %DIR%, which these rows do not use.
        const Result r = r101(expand(args, m_dir.path()));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.startsWith(start), r.out.left(200).constData());
        // An expected start that ends in a newline is the whole output and is compared exactly.
        // For the JSON and PDF rows only the leading bytes are checked. An empty start would
        // demand empty output.
        if (start.endsWith('\n') || start.isEmpty())
            QCOMPARE(r.out, start);
    }

    // Every run in a folder of its own: exit status, message, and the files left there.
    // %DIR%/out is the output; "existing" is written there first (null: no file).
    void runs_data()
    {
        // The exit statuses in these rows are 2 for usage errors (options, date forms, required
        // arguments), 1 for failures at run time (files, database, lines, companies), 3 for
        // --fail-on-empty on an empty day, and 0 otherwise.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("files");   // left in the folder afterwards
        QTest::addColumn<QString>("setup");       // what the folder holds besides "existing"
        // The leading space is harmless because splitArgs drops empty parts.
        const QString day = QStringLiteral(" --user TESTE --line 10 --date 10/03/2026 --db %DB%");
        // withDay is false for rows that carry their own user, line, date and database.
        const auto args = [&](const char *text, bool withDay = true) {
            return splitArgs(text) + (withDay ? splitArgs(day.toUtf8().constData()) : QStringList());
        };
        const QByteArray old("old content");
        const QStringList none;
        const QStringList out{ QStringLiteral("out") };
        // Removes QT_QPA_PLATFORM and points DISPLAY at :99. The "stale DISPLAY" row expects the
        // PDF to be written anyway.
        const QStringList headless{ QStringLiteral("-QT_QPA_PLATFORM"), QStringLiteral("DISPLAY=:99") };

        // Outputs.
        QTest::newRow("pdf on a full disk") << args("pdf -o /dev/full") << none << QByteArray() << 1
                                            << "cannot write /dev/full: No space left on device" << none << QString();
        QTest::newRow("csv on a full disk") << args("matrix --format csv -o /dev/full") << none << QByteArray() << 1
                                            << "cannot write /dev/full: No space left on device" << none << QString();
        QTest::newRow("json on a full disk") << args("matrix -o /dev/full") << none << QByteArray() << 1
                                             << "No space left on device" << none << QString();
        // The parent folder does not exist. The expected empty file list shows that the run
        // creates no folder.
        QTest::newRow("missing folder") << args("pdf -o %DIR%/missing/r.pdf") << none << QByteArray() << 1
                                        << "No such file or directory" << none << QString();
        // "out" is a file holding the old content, so out/r.pdf cannot be created. runs then
        // checks that "out" still holds that content.
        QTest::newRow("folder that is a file") << args("pdf -o %DIR%/out/r.pdf") << none << old << 1
                                               << "cannot write" << out << QString();
        QTest::newRow("output is a folder") << args("matrix -o %DIR%") << none << QByteArray() << 1
                                            << "it is a folder" << none << QString();
        // The setup creates "ro" with owner read and execute only. filesIn lists no folders, so
        // the expected list is none.
        QTest::newRow("read-only folder") << args("pdf -o %DIR%/ro/r.pdf") << none << QByteArray() << 1
                                          << "Permission denied" << none << "ro: read-only folder";
        // Per the expected message, the data of 21/03/2026 lacks the field COLUNA20. The run fails
        // after -o has named an existing file, which has to survive byte for byte with no
        // temporary file beside it.
        QTest::newRow("failed run keeps an existing file")
            << args("pdf -o %DIR%/out --user TESTE --line 10 --date 21/03/2026 --db %DB%", false) << none << old << 1
            << "Field 'COLUNA20' not found" << out << QString();
        QTest::newRow("20 columns, per cell")
            << args("matrix -o %DIR%/out --cells per-cell --user TESTE --line 10 --date 21/03/2026 --db %DB%", false)
            << none << old << 1 << "Field 'COLUNA20' not found" << out << QString();
        // A successful run overwrites the old content. runs then requires the new file to start
        // with "{".
        QTest::newRow("replaces an existing file") << args("matrix -o %DIR%/out") << none << old << 0 << "" << out << QString();
        QTest::newRow("stale DISPLAY") << args("pdf -o %DIR%/out") << headless << QByteArray() << 0 << "3 lots" << out << QString();

        // The database.
        QTest::newRow("mistyped file name") << args("lines --db %DIR%/demo.dbx", false) << none << QByteArray() << 1
                                            << "no database file" << none << QString();
        QTest::newRow("extension, no folder") << args("lines --db demo.dbx", false) << none << QByteArray() << 1
                                              << "no database file demo.dbx" << none << QString();
        // Naming a driver that does not exist makes the Oracle route fail too. The message has to
        // cover both readings of the bare name.
        QTest::newRow("bare name without an Oracle client")
            << args("lines --db demo", false) << QStringList{ QStringLiteral("R101_ORACLE_ODBC_DRIVER=No Such Driver") }
            << QByteArray() << 1 << "no database file demo, and as an Oracle connect identifier it cannot be reached"
            << none << QString();
        QTest::newRow("a folder") << args("lines --db %DIR%", false) << none << QByteArray() << 1 << "is a folder"
                                  << none << QString();
        // The file holds PDF bytes rather than SQLite. The run must leave it in place.
        QTest::newRow("not SQLite") << args("lines --db %DIR%/out", false) << none << QByteArray("%PDF-1.4\n") << 1
                                    << "is not a database file (not SQLite)" << out << QString();
        // The setup creates other.db with a single table T, which makes it valid SQLite without
        // the R101 tables.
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
        QTest::newRow("incomplete date") << args("matrix --user TESTE --date 10/03 --db %DB%", false) << none
                                         << QByteArray() << 2 << "malformed date '10/03'" << none << QString();
        QTest::newRow("no date") << args("matrix --user TESTE --db %DB%", false) << none << QByteArray() << 2
                                 << "--date is required" << none << QString();
        // The message lists every line the user may choose, with its description, in the order
        // shown.
        QTest::newRow("unknown line lists the lines")
            << args("matrix --user TESTE --line 99 --date 10/03/2026 --db %DB%", false) << none << QByteArray() << 1
            << "unknown production line 99; user TESTE may choose: 20 (Abate Leste), 10 (Abate Norte), 11 (Abate Sul)"
            << none << QString();
        QTest::newRow("user without lines") << args("matrix --user NINGUEM --line 10 --date 10/03/2026 --db %DB%", false)
                                            << none << QByteArray() << 1 << "user NINGUEM may choose no production line"
                                            << none << QString();
        QTest::newRow("unknown locale") << args("pdf -o %DIR%/out --locale brazil") << none << QByteArray() << 2
                                        << "unknown locale 'brazil'" << none << QString();
        // matrix rejects --locale, which the rows here only give to pdf.
        QTest::newRow("option the command does not use") << args("matrix --locale pt_BR") << none << QByteArray() << 2
                                                         << "Unknown option 'locale'" << none << QString();
        // pdf has no default target. Standard output takes an explicit "-o -".
        QTest::newRow("no output file") << args("pdf") << none << QByteArray() << 2 << "-o FILE is required" << none << QString();
        QTest::newRow("unknown cell mode") << args("matrix --cells bulk") << none << QByteArray() << 2
                                           << "--cells is set or per-cell" << none << QString();
        QTest::newRow("--no-header with the day's spreadsheet") << args("matrix --format csv --no-header") << none
                                                                << QByteArray() << 2
                                                                << "--no-header goes with --format csv-long" << none
                                                                << QString();
        QTest::newRow("bad format") << args("matrix --format xml") << none << QByteArray() << 2
                                    << "--format is json, csv or csv-long" << none << QString();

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
        // 01/03/2021 to 01/03/2026 spans five years to the day and is rejected. The next row,
        // ending one day earlier, is accepted and reports its default bucket "by day".
        QTest::newRow("trend over five years") << trend("--from 01/03/2021 --to 2026-03-01", "-o %DIR%/out") << none
                                               << QByteArray() << 2 << "longer than 5 years" << none << QString();
        QTest::newRow("trend of five years") << trend("--from 01/03/2021 --to 2026-02-28", "-o %DIR%/out") << none
                                             << QByteArray() << 0 << "by day" << out << QString();
        // trend does not take "busiest" as a date; it treats it as a malformed date.
        QTest::newRow("trend from the busiest day") << trend("--from busiest --to 31/03/2026", "-o %DIR%/out") << none
                                                    << QByteArray() << 2 << "malformed date 'busiest'" << none << QString();
        QTest::newRow("trend without to") << trend("--from 01/03/2026", "-o %DIR%/out") << none << QByteArray() << 2
                                          << "--to is required" << none << QString();
        QTest::newRow("trend by year") << trend(month, "--by year -o %DIR%/out") << none << QByteArray() << 2
                                       << "--by is day, week or month" << none << QString();
        QTest::newRow("trend on a line the user may not choose")
            << splitArgs("trend --user TESTE --line 12 --db %DB% --from 01/03/2026 --to 31/03/2026 -o %DIR%/out") << none
            << QByteArray() << 1 << "unknown production line 12; user TESTE may choose" << none << QString();
        // A range without lots still succeeds and still writes the output file.
        QTest::newRow("trend of a range without lots") << trend("--from 01/01/2026 --to 31/01/2026", "-o %DIR%/out")
                                                       << none << QByteArray() << 0
                                                       << "no lots on line 10 from 01/01/2026 to 31/01/2026" << out << QString();

        // A day without lots.
        const char *empty = "pdf -o %DIR%/out --user TESTE --line 10 --date 01/01/2026 --db %DB%";
        // An empty day succeeds with a warning about the blank page.
        QTest::newRow("empty day") << args(empty, false) << none << QByteArray() << 0
                                   << "no lots on line 10 on 01/01/2026: the report is one blank page" << out << QString();
        // --fail-on-empty changes only the exit status to 3. The file is still written, since
        // "out" is among the expected files.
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
        // Each row gets a new folder, which is removed when the function returns. The exact file
        // list therefore reflects only this run.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString outFile = dir.filePath(QStringLiteral("out"));
        // Rows pass QByteArray(), which is null, to mean "no file". An empty but non-null array
        // would still create an empty "out".
        if (!existing.isNull()) {
            QFile f(outFile);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(existing) == existing.size());
        }
        if (setup.startsWith(QLatin1String("other.db"))) {
            // A named connection keeps this setup away from the default connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(dir.filePath(QStringLiteral("other.db")));
            QVERIFY(db.open());
            // Creating the table gives the file real SQLite content, but none of the R101 tables.
            QVERIFY(!db.exec(QStringLiteral("CREATE TABLE T (X)")).lastError().isValid());
            db.close();
        }
        // This call sits after the block, where the db handle has already gone out of scope, so
        // the connection is no longer in use when it is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        if (setup.startsWith(QLatin1String("ro"))) {
            if (geteuid() == 0)
                QSKIP("permissions do not bind root: a read-only folder cannot fail a write as root");
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ro")));
            // With owner read and execute but no write permission, creating ro/r.pdf fails with
            // "Permission denied".
            QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
        }

        // Only the arguments are expanded. The env lists of these rows hold no placeholder.
        const Result r = r101(expand(args, dir.path()), env);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // An exact comparison, so a failed run may leave no partial or temporary file and a
        // successful one only "out".
        QCOMPARE(filesIn(dir.path()), files);
        if (!existing.isNull() && exitCode != 0) {
            QFile f(outFile);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), existing);   // kept whole
        }
        // Successful runs in this table write either a PDF or JSON. The signature check catches a
        // truncated or empty file.
        if (exitCode == 0 && files.contains(QStringLiteral("out"))) {
            QFile f(outFile);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray written = f.readAll();
            QVERIFY(written.startsWith("%PDF-") || written.startsWith("{"));
        }
    }

    // What a user meets, one wording per situation: the exit status, texts that the output
    // (standard error and output together) must hold and texts it must not. %DB% is the
    // fixture, %DIR% the row's own folder; it holds an odbcinst.ini that registers the
    // driver "R101 Test Driver", so that an Oracle identifier gets as far as the password.
    void messages_data()
    {
        // The expected texts are matched against standard error followed by standard output. The
        // "env -i" entry in env selects a bare environment, as the comment on the env -i rows
        // says.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QStringList none;
        // ODBCSYSINI points at the row's folder. There messages writes an odbcinst.ini that
        // registers "R101 Test Driver" with no library behind it.
        const QStringList oracle{ QStringLiteral("ODBCSYSINI=%DIR%"),
                                  QStringLiteral("R101_ORACLE_ODBC_DRIVER=R101 Test Driver") };
        // Texts of Qt's QStandardPaths warning about XDG_RUNTIME_DIR, which a bare environment
        // lacks. The env -i rows must not print them.
        const QStringList bare{ QStringLiteral("env -i") };
        const QStringList noise{ QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("QStandardPaths") };
        // Decodes each literal as UTF-8, so the accented and tab-holding texts compare correctly.
        const auto words = [](std::initializer_list<const char *> list) {
            QStringList out;
            for (const char *w : list)
                out << QString::fromUtf8(w);
            return out;
        };

        // An Oracle password under cron: never a prompt nobody answers.
        QTest::newRow("password without a terminal")
            << splitArgs("lines --db dbhost:1521/PDB1 --user SCOTT") << oracle + QStringList{ QStringLiteral("-R101_PASSWORD") }
            << 1 << words({ "r101 lines: no password for Oracle user SCOTT: set R101_PASSWORD" })
            << words({ "Password for" });
        // With a password set, the run gets past the password to the connection. That connection
        // fails because the registered driver is not installed.
        QTest::newRow("password from the environment")
            << splitArgs("lines --db dbhost:1521/PDB1 --user SCOTT") << oracle + QStringList{ QStringLiteral("R101_PASSWORD=x") }
            << 1 << words({ "Cannot connect" }) << words({ "Password for", "no password" });

        // The echoed connection string shows PWD as *** and never the literal password. The string
        // is built by hand because its driver name holds spaces.
        QTest::newRow("password last in an odbc: string")
            << QStringList{ QStringLiteral("lines"), QStringLiteral("--db"),
                            QStringLiteral("odbc:DRIVER={No Such Driver};DBQ=x;PWD=plainpw") }
            << QStringList{ QStringLiteral("R101_PASSWORD=y") } << 1
            << words({ "DBQ=x;PWD=***' through ODBC: ", "not installed or not registered" }) << words({ "plainpw" });

        // The session company: the one asked for, the line's, or the user's only one.
        const QString teste = QStringLiteral("user TESTE may use 1 (Frigorifico Teste), 2 (Outra Empresa)");
        // Without --line or --company, a user with two companies gets exit 2, the list of
        // companies and the usage line.
        QTest::newRow("several companies, none given")
            << splitArgs("pdf -o %DIR%/out --user TESTE --date 10/03/2026 --db %DB%") << none << 2
            << QStringList{ QStringLiteral("r101 pdf: --company is required: ") + teste, QStringLiteral("usage: r101 pdf") }
            << none;
        QTest::newRow("several companies, lines")
            << splitArgs("lines --user TESTE --db %DB%") << none << 2
            << QStringList{ QStringLiteral("r101 lines: --company is required: ") + teste } << none;
        QTest::newRow("the user's only company")
            << splitArgs("lines --user UNICA --db %DB%") << none << 0 << words({ "20\t2\tAbate Leste\n" })
            << words({ "Abate Norte" });
        QTest::newRow("the user's only company, pdf")
            << splitArgs("pdf -o %DIR%/out --user UNICA --date 10/03/2026 --db %DB%") << none << 0
            << words({ "line 20 (Abate Leste)" }) << none;
        QTest::newRow("the line's company")
            << splitArgs("matrix -o %DIR%/out --user TESTE --line 20 --date 10/03/2026 --db %DB%") << none << 0
            << none << words({ "--company" });
        QTest::newRow("company the user may not use")
            << splitArgs("lines --user UNICA --company 1 --db %DB%") << none << 1
            << words({ "r101 lines: user UNICA may not use company 1; they may use 2 (Outra Empresa)" }) << none;
        QTest::newRow("company the user may not use, with a line")
            << splitArgs("pdf -o %DIR%/out --user UNICA --company 1 --line 20 --date 10/03/2026 --db %DB%") << none
            << 1 << words({ "user UNICA may not use company 1" }) << none;
        QTest::newRow("company that does not exist")
            << splitArgs("lines --user TESTE --company 9 --db %DB%") << none << 1
            << QStringList{ QStringLiteral("r101 lines: company 9 does not exist; ") + teste } << none;
        QTest::newRow("user without companies")
            << splitArgs("pdf -o %DIR%/out --user NINGUEM --date 10/03/2026 --db %DB%") << none << 1
            << words({ "r101 pdf: user NINGUEM may use no company" }) << none;

        // One wording per situation.
        QTest::newRow("summary of a folder") << splitArgs("summary %DIR%") << none << 1
                                             << words({ "r101 summary: %DIR% is a folder, not a database file" })
                                             << none;
        QTest::newRow("--db a folder") << splitArgs("lines --db %DIR%") << none << 1
                                       << words({ "r101 lines: %DIR% is a folder, not a database file" }) << none;
        QTest::newRow("demo-db on a folder") << splitArgs("demo-db %DIR%") << none << 1
                                             << words({ "r101 demo-db: %DIR% is a folder, not a database file" })
                                             << words({ "already exists" });
        // odbcinst.ini is plain text. The SQLite driver's own text "file is not a database" must
        // not leak through.
        QTest::newRow("summary of a file that is not SQLite")
            << splitArgs("summary %DIR%/odbcinst.ini") << none << 1
            << words({ "r101 summary: %DIR%/odbcinst.ini is not a database file (not SQLite)" })
            << words({ "file is not a database", "Cannot" });
        QTest::newRow("--db a file that is not SQLite")
            << splitArgs("lines --db %DIR%/odbcinst.ini") << none << 1
            << words({ "r101 lines: %DIR%/odbcinst.ini is not a database file (not SQLite)" }) << none;
        // An unknown prefix must not be tried as an Oracle identifier, so nothing about an Oracle
        // client may appear.
        QTest::newRow("unknown engine prefix")
            << splitArgs("lines --db mysql:foo") << none << 1
            << words({ "r101 lines: Unknown database engine prefix 'mysql:' in \"mysql:foo\"" })
            << words({ "Oracle client" });
        QTest::newRow("sqlite: without a file") << splitArgs("lines --db sqlite:") << none << 2
                                                << words({ "r101 lines: --db sqlite: names no file (sqlite:PATH)" })
                                                << words({ "no database file \n" });
        // The page count agrees in number: "1 page", never "1 pages".
        QTest::newRow("one page") << splitArgs("pdf -o %DIR%/out --user TESTE --line 10 --date 01/01/2026 --db %DB%")
                                  << none << 0 << words({ "0 lots, 1 page\n", "the report is one blank page" })
                                  << words({ "1 pages" });
        // matrix draws nothing, so its message for an empty day leaves out the blank-page remark.
        QTest::newRow("matrix draws no page")
            << splitArgs("matrix -o %DIR%/out --user TESTE --line 10 --date 01/01/2026 --db %DB%") << none << 0
            << words({ "r101 matrix: no lots on line 10 on 01/01/2026\n" }) << words({ "blank page" });
        QTest::newRow("busiest day") << splitArgs("matrix -o %DIR%/out --user TESTE --line 10 --date busiest --db %DB%")
                                     << none << 0 << words({ "r101 matrix: busiest day of line 10: 24/03/2026 (" })
                                     << none;
        QTest::newRow("help of a command") << splitArgs("help pdf") << none << 0
                                           << words({ "Usage: r101 pdf --db SERVER", "--fail-on-empty" })
                                           << words({ "commands:" });
        QTest::newRow("help of an unknown command") << splitArgs("help nothing") << none << 2
                                                    << words({ "r101: unknown command 'nothing'" }) << none;
        QTest::newRow("usage error points to the help") << splitArgs("matrix --format xml") << none << 2
                                                        << words({ "'r101 help matrix' shows the options" }) << none;
        // The version text is R101_VERSION joined to the literal at build time.
        QTest::newRow("version") << splitArgs("--version") << none << 0
                                 << QStringList{ QStringLiteral("r101 " R101_VERSION "\n") } << none;
        QTest::newRow("exit statuses") << splitArgs("help") << none << 0
                                       << words({ "128+N ended by signal N" }) << none;
        // One exact line of the command list, spacing included, so the list and pdf's help cannot
        // drift apart.
        QTest::newRow("the list of commands and the help agree")
            << splitArgs("help") << none << 0
            << words({ "  pdf      --db SERVER [--line ID] --date DAY [--cells set|per-cell] -o FILE [options]" }) << none;
        QTest::newRow("check's company") << splitArgs("help check") << none << 0
                                         << words({ "the user's only" }) << words({ "the line's company" });

        // Under cron or env -i: no GUI application where nothing is drawn, no noise anywhere.
        QTest::newRow("env -i: lines") << splitArgs("lines --user TESTE --company 1 --db %DB%") << bare << 0
                                       << words({ "Abate Norte" }) << noise;
        QTest::newRow("env -i: matrix") << splitArgs("matrix --user TESTE --line 10 --date 10/03/2026 --db %DB%")
                                        << bare << 0 << words({ "\"lots\"" }) << noise;
        QTest::newRow("env -i: check") << splitArgs("check --user TESTE --company 1 --db %DB%") << bare << 0
                                       << words({ "checks passed" }) << noise;
        QTest::newRow("env -i: summary") << splitArgs("summary %DB%") << bare << 0 << words({ "Lots:" }) << noise;
        QTest::newRow("env -i: demo-db") << splitArgs("demo-db %DIR%/demo.db --days 2") << bare << 0
                                         << words({ "Generated in" }) << noise;
        QTest::newRow("env -i: help") << splitArgs("help") << bare << 0 << words({ "commands:" }) << noise;
        QTest::newRow("env -i: pdf") << splitArgs("pdf -o %DIR%/out --user TESTE --line 10 --date 10/03/2026 --db %DB%")
                                     << bare << 0 << words({ "3 lots, 1 page" }) << noise;
    }

    // Each row expands %DIR% in its args, env, present and absent lists before running and
    // matching.
    void messages()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(int, exitCode);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // The Oracle rows need Qt's ODBC plugin. Without it they are skipped instead of failing on
        // a route that cannot be reached.
        if (args.contains(QStringLiteral("dbhost:1521/PDB1")) && !QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            QSKIP("the Qt ODBC plugin is not installed (libqt6sql6-odbc): no Oracle route to reach");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Written for every row. It is both the driver registry of the Oracle rows and the
        // non-SQLite file of the summary and --db rows.
        QFile ini(dir.filePath(QStringLiteral("odbcinst.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[R101 Test Driver]\nDescription=registered, not installed\n");
        ini.close();
        const auto expanded = [&](const QStringList &list) { return expand(list, dir.path()); };
        const Result r = r101(expanded(args), expanded(env));
        const QString output = r.err + QString::fromUtf8(r.out);
        // On a wrong status, the full output is printed with the exit code it came with.
        QVERIFY2(r.exitCode == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(r.exitCode).arg(output)));
        for (const QString &text : expanded(present))
            QVERIFY2(output.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + output));
        for (const QString &text : expanded(absent))
            QVERIFY2(!output.contains(text), qPrintable(text + QStringLiteral(" in:\n") + output));
    }

    // The report's numbers follow --locale, else the process's locale; the C/POSIX locale of a
    // bare environment gives the report's own, pt_BR, beside its Brazilian dates.
    void reportLocale_data()
    {
        // "half" is lot 01's Brinco cell, 1.5. It prints "1,5" in pt_BR and "1.5" in en_US.
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("half");   // lot 01's first cell, 1.5
        QTest::newRow("env -i") << QStringList{ QStringLiteral("env -i") } << QString() << "1,5";
        QTest::newRow("LC_ALL=C") << QStringList{ QStringLiteral("LC_ALL=C") } << QString() << "1,5";
        // LC_ALL is removed so that LANG=POSIX decides, since LC_ALL would take precedence over
        // LANG.
        QTest::newRow("LANG=POSIX") << QStringList{ QStringLiteral("-LC_ALL"), QStringLiteral("LANG=POSIX") } << QString()
                                    << "1,5";
        QTest::newRow("LC_ALL=en_US.UTF-8") << QStringList{ QStringLiteral("LC_ALL=en_US.UTF-8") } << QString() << "1.5";
        // --locale overrides the bare environment, which on its own gives pt_BR.
        QTest::newRow("--locale en_US") << QStringList{ QStringLiteral("env -i") } << "en_US" << "1.5";
    }

    void reportLocale()
    {
        QFETCH(QStringList, env);
        QFETCH(QString, locale);
        QFETCH(QString, half);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils (pdftotext) is not installed");
        // Every row overwrites the same file in the shared folder.
        const QString file = m_dir.filePath(QStringLiteral("locale.pdf"));
        QStringList args = splitArgs("pdf --user TESTE --line 10 --date 10/03/2026 -o") << file << QStringLiteral("--db")
                                                                                        << m_db;
        if (!locale.isEmpty())
            args << QStringLiteral("--locale") << locale;
        const Result r = r101(args, env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // -layout keeps each table row on one text line, and "-" sends the text to standard
        // output.
        const Result text = runProgram(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                                       { QStringLiteral("-layout"), file, QStringLiteral("-") });
        const QString page = QString::fromUtf8(text.out);
        // The date stays Brazilian whatever the number locale.
        QVERIFY2(page.contains(QStringLiteral("10/03/2026")), qPrintable(page));
        // Matches the line that starts with lot 01, received count 15 and UE. It captures the next
        // token, the first computed cell.
        const QRegularExpression lot01(QStringLiteral("^\\s*01\\s+15\\s+UE\\s+(\\S+)"), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = lot01.match(page);
        QVERIFY2(m.hasMatch(), qPrintable(page));
        QCOMPARE(m.captured(1), half);
    }

    // A full standard output is a failure too.
    void standardOutputFull()
    {
        // stdoutFile points the child's standard output at /dev/full, so the JSON written through
        // "-o -" fails to write.
        const Result r = r101(splitArgs("matrix -o - --user TESTE --line 10 --date 10/03/2026 --db") << m_db, {},
                              QStringLiteral("/dev/full"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("cannot write to standard output: No space left on device")),
                 qPrintable(r.err));
    }

    // Help names the command and the environment, and needs no display.
    void help_data()
    {
        // r101's help has to name the other programs and the password and driver variables. Each
        // companion program has to answer --help.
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
        // A program that is not built goes to R101_SKIP_MISSING rather than failing on the run.
        if (!QFileInfo::exists(program))
            R101_SKIP_MISSING("the program is not built");
        // QT_QPA_PLATFORM and WAYLAND_DISPLAY are removed and DISPLAY points at :99, so help has
        // to print without a usable display.
        const Result r = runProgram(program, args, { QStringLiteral("-QT_QPA_PLATFORM"), QStringLiteral("DISPLAY=:99"),
                                                     QStringLiteral("-WAYLAND_DISPLAY") });
        QCOMPARE(r.exitCode, 0);
        const QString text = QString::fromUtf8(r.out);
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
        // The help has to use the program's name; printing the full path from the row fails.
        QVERIFY2(!text.contains(program), "the help names the program, not its path");
    }
};

// The test runner itself needs no GUI application, only a core application.
QTEST_GUILESS_MAIN(TestR101Cli)
#include "tst_r101cli.moc"
