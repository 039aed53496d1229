// The long CSV form concatenates: over every line and day of the demo database, the appended
// texts sum, caption by caption, to what the day's spreadsheets total, although each day's
// spreadsheet has columns of its own.

#include "embedded/demodata.h"
#include "embedded/embeddedengine.h"
#include "reports/r101/r101headless.h"
#include "session/modulesettings.h"
#include "reports/r101/r101matrixexport.h"

#include <QSqlDatabase>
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
        // The line-days, read from the file itself.
        std::map<double, QStringList> days;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("days"));
            db.setDatabaseName(m_db);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT DISTINCT OC.ID_LINHA_PRODUCAO, SUBSTR(L.DATA, 1, 10) "
                                          "FROM LOTE_ABATE L JOIN ORDEM_COMPRA_GADO OC "
                                          "ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO")));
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
        QVERIFY(lines.size() >= 2);

        QByteArray concatenated;
        Sums daily;
        int lineDays = 0;
        for (const r101::LineChoice &line : std::as_const(lines)) {
            for (const QString &day : days[line.id]) {
                r101::HeadlessOptions o = options;
                o.line = line.id;
                o.date = day;
                r101::HeadlessReport report(o);
                report.compute();
                concatenated += r101::matrixCsvLong(report.run(), concatenated.isEmpty()
                                                                      ? r101::CsvHeader::WithBomAndHeader
                                                                      : r101::CsvHeader::None);
                addDayTotals(r101::matrixCsv(report.run()), daily);
                ++lineDays;
            }
        }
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
};

QTEST_MAIN(TestR101CsvLong)
#include "tst_r101csvlong.moc"
