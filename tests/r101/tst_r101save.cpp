// "Salvar" in the preview of report R101: the PDF and the day's spreadsheet the r101 tool
// writes, the same bytes, and the day's spreadsheet as an Excel workbook read back from its
// sheet's XML; the default file name in the user's documents folder; and every format on a
// real full file system, which leaves nothing behind and says why.

#include "messagerecord.h"
#include "r101fixture.h"
#include "fulldisk.h"
#include "facility.h"

#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"
#include "reports/r101/r101headless.h"
#include "reports/r101/r101matrixexport.h"
#include "reports/r101/r101save.h"
#include "session/sessionsetup.h"

#include "forms/cf_preview7.h"
#include "widgets/dateedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "logic/numberlocale.h"
#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <cerrno>
#include <cstring>

using Window = TF_RResumoDesclassificacoesRastreabilidade;

namespace {

const QDateTime kPrinted(QDate(2026, 3, 12), QTime(9, 30, 15));

// A PDF's bytes without the moment it was made, which every run writes anew.
QByteArray withoutCreationDate(QByteArray pdf)
{
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[^)]*\\)"));
    return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A part of a workbook (a zip file), as unzip prints it.
QString workbookPart(const QString &file, const QString &part)
{
    QProcess unzip;
    unzip.start(QStandardPaths::findExecutable(QStringLiteral("unzip")), {QStringLiteral("-p"), file, part});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return QString();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// The text of cell ref ("F3") in a sheet's XML, shared strings resolved; numbers as they are
// stored, with "number:" before them.
QString cellOf(const QString &sheet, const QStringList &shared, const QString &ref)
{
    const QRegularExpression cell(QStringLiteral("<c r=\"%1\"([^>]*?)(?:/>|>(?:<f>[^<]*</f>)?<v>([^<]*)</v></c>)").arg(ref));
    const QRegularExpressionMatch m = cell.match(sheet);
    if (!m.hasMatch())
        return QStringLiteral("<absent>");
    if (m.captured(2).isNull())
        return QString();
    if (m.captured(1).contains(QStringLiteral("t=\"s\"")))
        return shared.value(m.captured(2).toInt());
    return QStringLiteral("number:") + m.captured(2);
}

QStringList sharedStrings(const QString &xml)
{
    QStringList out;
    static const QRegularExpression item(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    auto it = item.globalMatch(xml);
    while (it.hasNext())
        out << it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

} // namespace

class TestR101Save : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;
    QString m_home;
    std::unique_ptr<db::Connection> m_conn;
    QStringList m_messages;
    // What the save dialog is answered with: the file and its type; empty: cancelled.
    QString m_saveAs;
    QString m_type;
    QString m_reportedType;   // a type the dialog reports as chosen once the name is typed
    QString m_offeredFolder;
    QString m_offeredName;
    QStringList m_offeredTypes;

    // A connection made as the module makes it: the session's company is the line's.
    std::unique_ptr<db::Connection> moduleConnection()
    {
        static int serial = 0;
        auto c = std::make_unique<db::Connection>(QStringLiteral("r101_save_%1").arg(++serial));
        c->setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + m_db);
        c->setParam(QStringLiteral("User_Name"), QStringLiteral("TESTE"));
        c->setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        c->afterConnect = [](db::Connection &opened) { session::runSessionSetup(opened); };
        c->open();
        return c;
    }

    // The window on a day, previewed; in the preview Ctrl+S saves what m_saveAs says.
    void saveFromPreview(const QDate &day)
    {
        std::unique_ptr<Window> w(TCF_Global_Form7::Create<Window>(*m_conn, nullptr));
        w->show();
        w->DBLookupComboBoxLinha->setCurrentIndex(w->DBLookupComboBoxLinha->findData(fixture::kLine));
        w->cxDateEditDataAbate->setDate(day);
        w->ppRelatorio().setClock([] { return kPrinted; });
        w->B_Visualiza->Click();
    }

    r101::HeadlessReport headless(const QDate &day)
    {
        r101::HeadlessOptions o;
        o.server = QStringLiteral("sqlite:") + m_db;
        o.user = QStringLiteral("TESTE");
        o.line = fixture::kLine;
        o.date = day.toString(Qt::ISODate);
        return r101::HeadlessReport(o);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = fixture::createDatabase(m_dir);
        m_conn = moduleConnection();
        // The user's home, without its documents folder yet.
        m_home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(m_home));
        qputenv("HOME", QFile::encodeName(m_home));
        qunsetenv("XDG_CONFIG_HOME");
        // The numbers of the module's windows, as its application object sets them.
        QLocale::setDefault(logic::systemNumberLocale());
        fixture::recordMessages(m_messages);
        forms::setExecHook([this](QDialog *dialog) {
            if (auto *preview = qobject_cast<TCF_Preview7 *>(dialog)) {
                preview->NumEdit1Enter(preview);
                preview->Salvar1->trigger();
                return 0;
            }
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return 0;
            m_offeredFolder = files->directory().absolutePath();
            m_offeredName = files->selectedFiles().value(0);
            m_offeredTypes = files->nameFilters();
            if (m_saveAs.isEmpty())
                return int(QDialog::Rejected);
            files->selectNameFilter(m_type);
            files->selectFile(m_saveAs);
            if (!m_reportedType.isEmpty())
                emit files->filterSelected(m_reportedType);
            return int(QDialog::Accepted);
        });
    }

    void init()
    {
        m_messages.clear();
        m_saveAs.clear();
        m_reportedType.clear();
    }

    // The dialog starts in the user's documents folder, made when missing, with a name that
    // says what the file is, and offers the three formats; the print dialog's print-to-file
    // default is a file in that folder too.
    void offeredNameAndFolder()
    {
        const QString documents = QDir(m_home).filePath(QStringLiteral("Documents"));
        QVERIFY(!QFileInfo::exists(documents));
        saveFromPreview(fixture::kDay);
        QCOMPARE(m_offeredFolder, documents);
        QVERIFY(QFileInfo(documents).isDir());
        QCOMPARE(QFileInfo(m_offeredName).fileName(), QStringLiteral("R101 Linha 10 2026-03-10.pdf"));
        QCOMPARE(m_offeredTypes, (QStringList{QStringLiteral("PDF (*.pdf)"), QStringLiteral("CSV (*.csv)"),
                                               QStringLiteral("Excel (*.xlsx)")}));
        QVERIFY(m_messages.isEmpty());

        QVERIFY(QDir(documents).removeRecursively());
        report::Report other;
        QCOMPARE(other.printerSetup().resolvedPrintFileName(), QDir(documents).filePath(QStringLiteral("Report.pdf")));
        QVERIFY(QFileInfo(documents).isDir());
    }

    // The preview's PDF and CSV are the r101 tool's for the same day, byte for byte (the PDF
    // but for the moment it was made); a name without a suffix takes the chosen type's.
    void sameBytesAsTheTool_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");   // the name typed into the dialog
        QTest::addColumn<QDate>("day");
        QTest::newRow("PDF") << QStringLiteral("PDF (*.pdf)") << QStringLiteral("r101.pdf") << fixture::kDay;
        QTest::newRow("PDF, several pages") << QStringLiteral("PDF (*.pdf)") << QStringLiteral("many.pdf") << fixture::kManyLotsDay;
        QTest::newRow("PDF, suffix added") << QStringLiteral("PDF (*.pdf)") << QStringLiteral("r101") << fixture::kDay;
        QTest::newRow("CSV") << QStringLiteral("CSV (*.csv)") << QStringLiteral("r101.csv") << fixture::kDay;
        QTest::newRow("CSV, suffix names the type") << QStringLiteral("PDF (*.pdf)") << QStringLiteral("r101.CSV") << fixture::kDay;
        QTest::newRow("CSV, a day without lots") << QStringLiteral("CSV (*.csv)") << QStringLiteral("empty.csv") << QDate(2026, 3, 1);
    }

    void sameBytesAsTheTool()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QDate, day);
        const QString folder = m_dir.filePath(QStringLiteral("same-%1").arg(QString::fromUtf8(QTest::currentDataTag())));
        QVERIFY(QDir().mkpath(folder));
        m_saveAs = QDir(folder).filePath(typed);
        m_type = type;
        saveFromPreview(day);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
        const QStringList written = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(written.size(), 1);
        const QByteArray saved = readFile(QDir(folder).filePath(written.first()));

        r101::HeadlessReport tool = headless(day);
        tool.run().ppRelatorio().setClock([] { return kPrinted; });
        if (written.first().endsWith(QLatin1String(".pdf"))) {
            QCOMPARE(written.first(), QFileInfo(typed).completeBaseName() + QStringLiteral(".pdf"));
            QVERIFY(saved.startsWith("%PDF"));
            QCOMPARE(withoutCreationDate(saved), withoutCreationDate(tool.pdf()));
        } else {
            tool.compute();
            QCOMPARE(saved, r101::matrixCsv(tool.run()));
        }
    }

    // The dialog reports the type chosen (Windows' dialog also the one it opens with): the
    // same type again leaves the typed name as it is; another type gives the offered name
    // that type's suffix.
    void typeReportedAfterTheName_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("saved");   // in the typed name's folder, else in Documents
        QTest::newRow("the same type") << QStringLiteral("PDF (*.pdf)") << QStringLiteral("typed.pdf");
        QTest::newRow("another type") << QStringLiteral("CSV (*.csv)") << QStringLiteral("R101 Linha 10 2026-03-10.csv");
    }

    void typeReportedAfterTheName()
    {
        QFETCH(QString, reported);
        QFETCH(QString, saved);
        const QString folder = m_dir.filePath(QStringLiteral("reported-%1").arg(QString::fromUtf8(QTest::currentDataTag())));
        QVERIFY(QDir().mkpath(folder));
        const QDir documents(QDir(m_home).filePath(QStringLiteral("Documents")));
        QFile::remove(documents.filePath(saved));
        m_saveAs = QDir(folder).filePath(QStringLiteral("typed.pdf"));
        m_type = QStringLiteral("PDF (*.pdf)");
        m_reportedType = reported;
        saveFromPreview(fixture::kDay);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(saved)) || QFileInfo::exists(documents.filePath(saved)));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size() + documents.entryList({saved}, QDir::Files).size(), 1);
    }

    // Cancelling the dialog writes nothing.
    void cancelled()
    {
        const int before = int(QDir(m_home).entryList(QDir::Files).size());
        saveFromPreview(fixture::kDay);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(int(QDir(m_home).entryList(QDir::Files).size()), before);
    }

    // The workbook's sheet as its XML says: numbers stored as numbers, texts as texts, the
    // group titles merged over their columns, the two title rows frozen, the line and the day
    // in the printed page's header, columns as wide as their titles.
    void workbookReadBack_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("cells");    // ref=value; numbers as "number:v"
        QTest::addColumn<QStringList>("merged");
        QTest::addColumn<int>("lastRow");
        QTest::newRow("three lots") << fixture::kDay
                                    << strings({"A1=<absent>", "D1=Animais", "F1=Desclassificações",
                                                   "N1=Total por Habilitação", "A2=Linha", "C2=Lote",
                                                   "F2=Brinco", "I2=Sequestro", "R2=TOTAL", "A3=number:10",
                                                   "C3=01", "D3=number:15", "E3=UE", "F3=number:1.5",
                                                   "G3=number:1", "R3=number:10", "D5=", "C6=TOTAL",
                                                   "D6=number:18", "R6=number:13"})
                                    << strings({"D1:E1", "F1:M1", "N1:R1"}) << 6;
        QTest::newRow("no lots") << QDate(2026, 3, 1)
                                 << strings({"A2=Linha", "E2=Habilitação", "C3=TOTAL", "D3=number:0"})
                                 << strings({"D1:E1", "F1:M1"}) << 3;
    }

    void workbookReadBack()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, merged);
        QFETCH(int, lastRow);
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            R101_SKIP_MISSING("unzip is not installed");
        const QString file = m_dir.filePath(QStringLiteral("%1.xlsx").arg(QString::fromUtf8(QTest::currentDataTag())));
        m_saveAs = file;
        m_type = QStringLiteral("Excel (*.xlsx)");
        saveFromPreview(day);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));

        const QString sheet = workbookPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY2(!sheet.isEmpty(), "no sheet in the workbook");
        const QStringList shared = sharedStrings(workbookPart(file, QStringLiteral("xl/sharedStrings.xml")));
        for (const QString &expected : std::as_const(cells)) {
            const QString ref = expected.section(u'=', 0, 0);
            QCOMPARE(ref + u'=' + cellOf(sheet, shared, ref), expected);
        }
        QCOMPARE(sheet.count(QStringLiteral("<row r=")), lastRow);
        QStringList mergedSeen;
        static const QRegularExpression mergeCell(QStringLiteral("<mergeCell ref=\"([A-Z0-9:]+)\"/>"));
        auto it = mergeCell.globalMatch(sheet);
        while (it.hasNext())
            mergedSeen << it.next().captured(1);
        QCOMPARE(mergedSeen, merged);
        QVERIFY2(sheet.contains(QStringLiteral("<pane ySplit=\"2\" topLeftCell=\"A3\" activePane=\"bottomLeft\" state=\"frozen\"/>")),
                 qPrintable(sheet.left(2000)));
        QVERIFY2(sheet.contains(QStringLiteral("<oddHeader>&amp;LLinha Produção: 10 - Abate Norte&amp;CR101 - Resumo "
                                               "Desclassificações Rastreabilidade&amp;RData do Abate: %1</oddHeader>")
                                    .arg(day.toString(QStringLiteral("dd/MM/yyyy")))),
                 qPrintable(sheet.right(1500)));
        // "Habilitação" (column E) is eleven characters: its column is wider than that.
        static const QRegularExpression colE(QStringLiteral("<col min=\"5\" max=\"5\" width=\"([0-9.]+)\""));
        const QRegularExpressionMatch width = colE.match(sheet);
        QVERIFY2(width.hasMatch(), qPrintable(sheet.left(2000)));
        QVERIFY(width.captured(1).toDouble() > 11);
    }

    // On a full file system every format fails with the system's reason and leaves nothing
    // of its own: no file where there was none, the old bytes where there was one.
    void fullDisk_data()
    {
        QTest::addColumn<int>("format");   // in the order offered
        QTest::addColumn<bool>("existing");
        for (const auto &[name, format] : {std::pair{"pdf", 0}, std::pair{"csv", 1}, std::pair{"xlsx", 2}}) {
            QTest::addRow("%s, new file", name) << format << false;
            QTest::addRow("%s, over a file", name) << format << true;
        }
    }

    void fullDisk()
    {
        QFETCH(int, format);
        QFETCH(bool, existing);
        const FullDisk disk;
        if (!disk.isMounted())
            R101_SKIP_MISSING(qPrintable(disk.skipReason()));
        r101::R101Run run(*m_conn);
        run.parameters = [] { return r101::RunParameters{fixture::kLine, fixture::kManyLotsDay, 1}; };
        run.logo = [] { return QImage(); };
        run.prepareReport();
        const forms::SaveOffer offer = r101::saveOffer(run, QStringLiteral("Abate Norte"));
        QVERIFY(format < offer.formats.size());
        const QString target = disk.filePath(QStringLiteral("R101.") + offer.formats.at(format).suffix);
        const QByteArray old("the previous file, whole\n");
        QStringList expected{QStringLiteral("fill")};
        if (existing) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), qint64(old.size()));
            expected << QFileInfo(target).fileName();
        }
        QVERIFY2(disk.fill(), "the disk did not run full");
        QString reason;
        QVERIFY(!offer.formats.at(format).write(target, &reason));
        QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        if (existing)
            QCOMPARE(readFile(target), old);
    }

    // The reason reaches the person at the machine.
    void failureIsTold()
    {
        m_saveAs = m_dir.filePath(QStringLiteral("no-such-folder/r101.csv"));
        m_type = QStringLiteral("CSV (*.csv)");
        saveFromPreview(fixture::kDay);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().startsWith(QStringLiteral("Não foi possível salvar ")), qPrintable(m_messages.first()));
        QVERIFY2(m_messages.first().contains(QStringLiteral("No such file or directory")), qPrintable(m_messages.first()));
    }

    // The save button comes after the window's own commands and groups, which stay in place.
    void buttonAfterTheWindowsControls()
    {
        TCF_Preview7 preview(nullptr);
        QCOMPARE(preview.B_Salvar->parentWidget(), preview.ToolBar1);
        QCOMPARE(preview.B_Salvar->geometry(), QRect(681, 0, 65, 50));
        QCOMPARE(preview.Panel4->geometry(), QRect(138, 0, 543, 50));
        QCOMPARE(preview.B_Imprime->geometry(), QRect(65, 0, 65, 50));
        QCOMPARE(preview.Salvar1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        // Alt+S stays the close button's.
        QCOMPARE(QKeySequence::mnemonic(preview.B_Salvar->text()), QKeySequence(Qt::ALT | Qt::Key_V));
    }

    void cleanupTestCase()
    {
        m_conn.reset();
    }
};

QTEST_MAIN(TestR101Save)
#include "tst_r101save.moc"
