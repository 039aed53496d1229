// The long CSV form concatenates: over every line and day of the demo database, the appended
// texts sum, caption by caption, to what the day's spreadsheets total, although each day's
// spreadsheet has columns of its own. Over the same line-days, the run without pages (what
// r101 matrix runs) exports what the printed run exports, and the captions the exports give
// are the ones the printed report's labels hold.

#include "embedded/demodata.h"
#include "embedded/embeddedengine.h"
#include "reports/r101/r101columns.h"
#include "reports/r101/r101headless.h"
#include "reports/r101/r101matrixexport.h"
#include "session/modulesettings.h"
#include "platform/report/element.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <map>

namespace {

using Sums = std::map<QString, double>;   // by printed caption

double csvNumber(const QString &text)
{
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        qWarning("not a number: %s", qPrintable(text));
    return v;
}

QStringList csvLines(const QByteArray &bytes)
{
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray text = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    return QString::fromUtf8(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The day's spreadsheet: its header names the columns, its TOTAL line sums them.
void addDayTotals(const QByteArray &dayCsv, Sums &sums)
{
    const QStringList lines = csvLines(dayCsv);
    const QStringList head = lines.constFirst().split(QLatin1Char(';'));
    const QStringList total = lines.constLast().split(QLatin1Char(';'));
    QCOMPARE(total.at(2), QStringLiteral("TOTAL"));
    for (int i = 5; i < head.size(); ++i) {
        if (head.at(i) != QLatin1String("TOTAL"))   // the long form has no TOTAL column
            sums[head.at(i)] += csvNumber(total.at(i));
    }
}

} // namespace

class TestR101CsvLong : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

    // Every line and day of the demo database with lots, as options of a headless run.
    QVector<r101::HeadlessOptions> lineDays()
    {
        // The line-days, read from the file itself.
        std::map<double, QStringList> days;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("days"));
            db.setDatabaseName(m_db);
            if (!db.open())
                qFatal("cannot open %s", qPrintable(m_db));
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT DISTINCT OC.ID_LINHA_PRODUCAO, SUBSTR(L.DATA, 1, 10) "
                                       "FROM LOTE_ABATE L JOIN ORDEM_COMPRA_GADO OC "
                                       "ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO")))
                qFatal("the line-days: %s", qPrintable(q.lastError().text()));
            while (q.next())
                days[q.value(0).toDouble()] << q.value(1).toString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("days"));

        r101::HeadlessOptions options;
        options.server = QStringLiteral("sqlite:") + m_db;
        options.user = QStringLiteral("DEMO");
        // Every line of every company the user may use (the list is the session company's).
        QVector<r101::LineChoice> lines;
        for (const double company : { 1.0, 2.0, 3.0, 4.0 }) {
            r101::HeadlessOptions o = options;
            o.company = company;
            try {
                r101::HeadlessReport list(o);
                lines += list.lines();
            } catch (const r101::Refusal &) {
                // a company the demo user may not use
            }
        }
        QVector<r101::HeadlessOptions> out;
        for (const r101::LineChoice &line : std::as_const(lines)) {
            for (const QString &day : days[line.id]) {
                r101::HeadlessOptions o = options;
                o.line = line.id;
                o.date = day;
                out << o;
            }
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        embedded::install();
        m_db = m_dir.filePath(QStringLiteral("demo.db"));
        embedded::createDemoDatabase(m_db, session::rolePassword(), {});
    }

    void concatenatedDaysSumAsTheDailyReports()
    {
        QByteArray concatenated;
        Sums daily;
        const QVector<r101::HeadlessOptions> all = lineDays();
        for (const r101::HeadlessOptions &o : all) {
            r101::HeadlessReport report(o);
            report.compute();
            concatenated += r101::matrixCsvLong(report.run(), concatenated.isEmpty()
                                                                  ? r101::CsvHeader::WithBomAndHeader
                                                                  : r101::CsvHeader::None);
            addDayTotals(r101::matrixCsv(report.run()), daily);
        }
        const int lineDays = int(all.size());
        QVERIFY(lineDays > 50);

        QStringList rows = csvLines(concatenated);
        QCOMPARE(rows.takeFirst(), QStringLiteral("Linha;Data;Lote;Recebidos;Habilitação;Grupo;Coluna;SIGLA;Valor"));
        Sums fromLongForm;
        for (const QString &row : std::as_const(rows)) {
            const QStringList f = row.split(QLatin1Char(';'));
            QCOMPARE(f.size(), 9);
            fromLongForm[f.at(6)] += csvNumber(f.at(8));
        }
        // Every caption of the daily reports, with the same sum; none besides.
        for (const auto &[caption, sum] : daily) {
            QVERIFY2(fromLongForm.count(caption), qPrintable(caption));
            QVERIFY2(fromLongForm.at(caption) == sum,
                     qPrintable(QStringLiteral("%1: %2 against %3").arg(caption).arg(fromLongForm.at(caption)).arg(sum)));
        }
        QCOMPARE(fromLongForm.size(), daily.size());
        qInfo("%d line-days, %d lines of long form, %d captions", lineDays, int(rows.size()), int(daily.size()));
    }

    // The run without pages against the printed run of every line-day: the same exports; and
    // the captions they give (the header rows', "Sequestro" in column 4, the group titles,
    // "Animais") are the texts of the printed report's labels after the run laid it out.
    void runWithoutPagesExportsAsThePrintedRun()
    {
        const QVector<r101::HeadlessOptions> all = lineDays();
        QVERIFY(all.size() > 50);
        for (const r101::HeadlessOptions &o : all) {
            const QString where = QStringLiteral("line %1, %2").arg(*o.line).arg(o.date);
            r101::HeadlessRun data(o);
            r101::HeadlessReport printed(o);
            data.compute();
            printed.compute();
            const r101::MatrixContext context{ printed.lineDescription(), printed.sifCaption() };
            QVERIFY2(r101::matrixJson(data.run(), context) == r101::matrixJson(printed.run(), context), qPrintable(where));
            QVERIFY2(r101::matrixCsv(data.run()) == r101::matrixCsv(printed.run()), qPrintable(where));
            QVERIFY2(r101::matrixCsvLong(data.run(), r101::CsvHeader::WithBomAndHeader)
                         == r101::matrixCsvLong(printed.run(), r101::CsvHeader::WithBomAndHeader),
                     qPrintable(where));

            const r101::R101Layout &layout = printed.run().layout;
            const auto label = [&layout](const QString &name) {
                const auto *l = layout.find<report::Label>(name);
                return l ? l->caption() : QStringLiteral("(no label %1)").arg(name);
            };
            const QVector<r101::HeaderRow> &rows = printed.run().headerRows();
            const QVector<r101::PrintedColumn> columns = r101::printedColumns(data.run());
            QCOMPARE(columns.size(), qMin(int(rows.size()), r101::kStoredColumns));
            for (int n = 1; n <= columns.size(); ++n) {
                const QString caption = n == 4 ? label(QStringLiteral("ppLabel8"))
                    : n <= r101::kSlotCount    ? label(r101::captionLabelName(n))
                                               : rows.at(n - 1).cabecalho;
                const QString group = label(n < r101::kFirstHabilitationSlot ? QStringLiteral("ppLblDesclassificacoes")
                                                                             : QStringLiteral("ppLblProcedencia"));
                QVERIFY2(columns.at(n - 1).caption == caption, qPrintable(QStringLiteral("%1, column %2").arg(where).arg(n)));
                QVERIFY2(columns.at(n - 1).group == group, qPrintable(QStringLiteral("%1, column %2").arg(where).arg(n)));
            }
            QCOMPARE(r101::daySheet(data.run()).groups.value(3), label(QStringLiteral("ppLabel6")));
        }
    }
};

QTEST_MAIN(TestR101CsvLong)
#include "tst_r101csvlong.moc"
