// The trend against report R101: every day's bucket is R101's TOTAL row of that day,
// column by column (R101 run as the window runs it), on every line-day of a demo database
// and on generated days; every week and month bucket is the sum of its days. Then the
// range rules, the buckets at the range's edges, and the printed trend.

#include "daygenerator.h"
#include "embedded/demodata.h"
#include "embedded/embeddedengine.h"
#include "session/modulesettings.h"

#include "reports/r101/r101run.h"
#include "reports/r101/r101trend.h"
#include "reports/r101/r101trendlayout.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/report/device.h"

#include <QProcess>
#include <QtTest>

#include <map>

using r101::TrendScale;

Q_DECLARE_METATYPE(r101::TrendScale)
Q_DECLARE_METATYPE(r101::TrendRange)

namespace {

using Key = std::tuple<QString, QString, double, double>;

QString keyText(const Key &k)
{
    return QStringLiteral("%1/%2/%3/%4").arg(std::get<0>(k), std::get<1>(k)).arg(std::get<2>(k)).arg(std::get<3>(k));
}

// R101's TOTAL row of one line-day, as the window's run computes it: the lots, the sum of
// "Recebidos" and the sum of each computed column, under its header row's keys.
struct TotalRow {
    QString error;
    int lots = 0;
    double received = 0;
    std::map<Key, double> columns;
};

TotalRow r101Total(r101::R101Run &run)
{
    TotalRow t;
    try {
        run.prepareReport();
    } catch (const db::DbError &e) {
        t.error = e.message();
        return t;
    }
    db::ClientDataSet &lots = run.cds_Relatorio;
    const QVector<r101::HeaderRow> &header = run.headerRows();
    for (int n = 1; n <= header.size() && n <= r101::kStoredColumns; ++n) {
        const r101::HeaderRow &h = header.at(n - 1);
        double sum = 0;
        for (lots.first(); !lots.eof(); lots.next())
            sum += lots.fieldByName(QStringLiteral("COLUNA%1").arg(n)).asFloat();
        t.columns[{ h.sigla, h.tipoGrupo, h.condenacao, h.naoApreendidas }] = sum;
    }
    for (lots.first(); !lots.eof(); lots.next()) {
        ++t.lots;
        t.received += lots.fieldByName(QStringLiteral("TOTAL_RECEBIDO")).asFloat();
    }
    return t;
}

// Differences between the trend's day and R101's TOTAL row; empty when they agree.
QString dayDifference(const r101::TrendFigures &f, const r101::TrendBucket &day, const TotalRow &total)
{
    QStringList out;
    if (day.lots != total.lots)
        out << QStringLiteral("lots %1 instead of %2").arg(day.lots).arg(total.lots);
    if (day.slaughterDays != (total.lots > 0 ? 1 : 0))
        out << QStringLiteral("slaughter days %1").arg(day.slaughterDays);
    if (day.received != total.received)
        out << QStringLiteral("received %1 instead of %2").arg(day.received).arg(total.received);
    std::map<Key, double> trend;
    for (int c = 0; c < f.columns.size(); ++c) {
        const r101::HeaderRow &h = f.columns.at(c).header;
        trend[{ h.sigla, h.tipoGrupo, h.condenacao, h.naoApreendidas }] = day.values.at(c);
    }
    for (const auto &[key, value] : total.columns) {
        const auto it = trend.find(key);
        if (it == trend.end())
            out << QStringLiteral("no column %1").arg(keyText(key));
        else if (it->second != value)
            out << QStringLiteral("%1: %2 instead of %3").arg(keyText(key)).arg(it->second).arg(value);
    }
    // A column the day's report does not have adds nothing that day.
    for (const auto &[key, value] : trend) {
        if (!total.columns.count(key) && value != 0)
            out << QStringLiteral("%1: %2 on a day without that column").arg(keyText(key)).arg(value);
    }
    return out.join(QStringLiteral("; "));
}

struct Compared {
    int days = 0;        // line-days compared
    int lotDays = 0;     // of them with lots
    int failedDays = 0;  // days R101 itself cannot run (20 or more header rows)
};

// The trend by day of a line over [from, to] against R101 run for each of its days.
void compareDays(db::Connection &c, double line, const QDate &from, const QDate &to, Compared &compared)
{
    const r101::TrendFigures f = r101::computeTrend(c, line, from, to, TrendScale::Day);
    QCOMPARE(f.buckets.size(), int(from.daysTo(to) + 1));
    r101::R101Run run(c);
    r101::RunParameters p{ line, from, 1 };
    run.parameters = [&p] { return p; };
    for (const r101::TrendBucket &day : f.buckets) {
        QCOMPARE(day.first, day.last);
        p.dataAbate = day.first;
        const TotalRow total = r101Total(run);
        ++compared.days;
        if (!total.error.isEmpty()) {
            QCOMPARE(total.error, QStringLiteral("Field 'COLUNA20' not found"));
            ++compared.failedDays;
            continue;
        }
        compared.lotDays += total.lots > 0;
        const QString diff = dayDifference(f, day, total);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("line %1, %2: %3")
                                                 .arg(line).arg(day.first.toString(Qt::ISODate), diff)));
    }
}

// Every bucket of scale is the sum of the days from its first to its last.
void compareBuckets(db::Connection &c, double line, const QDate &from, const QDate &to, TrendScale scale)
{
    const r101::TrendFigures days = r101::computeTrend(c, line, from, to, TrendScale::Day);
    const r101::TrendFigures buckets = r101::computeTrend(c, line, from, to, scale);
    QCOMPARE(buckets.columns.size(), days.columns.size());
    QCOMPARE(buckets.buckets.constFirst().first, from);
    QCOMPARE(buckets.buckets.constLast().last, to);
    int d = 0;
    for (int b = 0; b < buckets.buckets.size(); ++b) {
        const r101::TrendBucket &bucket = buckets.buckets.at(b);
        if (b > 0)
            QCOMPARE(bucket.first, buckets.buckets.at(b - 1).last.addDays(1));
        r101::TrendBucket sum;
        sum.values.fill(0.0, days.columns.size());
        for (; d < days.buckets.size() && days.buckets.at(d).first <= bucket.last; ++d) {
            const r101::TrendBucket &day = days.buckets.at(d);
            sum.slaughterDays += day.slaughterDays;
            sum.lots += day.lots;
            sum.received += day.received;
            for (int i = 0; i < sum.values.size(); ++i)
                sum.values[i] += day.values.at(i);
        }
        const QString where = QStringLiteral("line %1, %2").arg(line).arg(r101::bucketKey(bucket, scale));
        QVERIFY2(bucket.slaughterDays == sum.slaughterDays && bucket.lots == sum.lots
                     && bucket.received == sum.received,
                 qPrintable(where));
        for (int i = 0; i < sum.values.size(); ++i)
            QVERIFY2(bucket.values.at(i) == sum.values.at(i),
                     qPrintable(where + QStringLiteral(", column %1").arg(days.columns.at(i).caption)));
    }
    QCOMPARE(d, int(days.buckets.size()));
}

// Lines with lots and their first and last day.
struct LineRange {
    double line;
    QDate from;
    QDate to;
};

QVector<LineRange> lineRanges(db::Connection &c)
{
    db::Query q(c);
    q.setSql(QStringLiteral("SELECT OC.ID_LINHA_PRODUCAO, MIN(L.DATA) DE, MAX(L.DATA) ATE"
                            "  FROM VORTA_PEC.LOTE_ABATE L"
                            "  JOIN VORTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                            " GROUP BY OC.ID_LINHA_PRODUCAO ORDER BY 1"));
    q.open();
    QVector<LineRange> out;
    for (q.first(); !q.eof(); q.next()) {
        out.append({ q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat(),
                     q.fieldByName(QStringLiteral("DE")).asDateTime().date(),
                     q.fieldByName(QStringLiteral("ATE")).asDateTime().date() });
    }
    return out;
}

QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

// Days of a range without any database: lot counts and one value per column.
r101::TrendDays someDays(const QVector<std::pair<QDate, double>> &days)
{
    r101::TrendDays out;
    r101::TrendColumn point;
    point.header = { QStringLiteral("Brinco"), QStringLiteral("BRI"), QStringLiteral("M"), 0, 0 };
    point.caption = point.header.cabecalho;
    r101::TrendColumn total;
    total.header = { QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), QStringLiteral("P"), 0, 0 };
    total.caption = total.header.cabecalho;
    out.columns = { point, total };
    for (const auto &[day, value] : days) {
        r101::TrendBucket b;
        b.first = b.last = day;
        b.slaughterDays = 1;
        b.lots = 2;
        b.received = 40;
        b.values = { value, 40 };
        out.days[day] = b;
    }
    return out;
}

// The demo plant's columns over two years by month, with the figures of its busiest line: the
// long captions and the widest numbers a printed trend has (a TOTAL of six digits).
r101::TrendFigures busyYears()
{
    r101::TrendFigures f;
    f.line = 1;
    f.from = QDate(2024, 12, 12);
    f.to = QDate(2026, 12, 11);
    f.scale = TrendScale::Month;
    f.lineCaption = QStringLiteral("1 - Abate Bovinos - Linha 1");
    const QStringList points = words("CUR SAN DEN DIF DIF DIF TOA TIP");
    const QStringList captions{ QStringLiteral("Curral"), QStringLiteral("Brinco"), QStringLiteral("Dentição"),
                                QStringLiteral("Sequestro"), QStringLiteral("Não Apreendidas"),
                                QStringLiteral("Condenações"), QStringLiteral("Contusão Toalete"),
                                QStringLiteral("Gordura") };
    for (int i = 0; i < points.size(); ++i) {
        r101::TrendColumn c;
        c.header = { captions.at(i), points.at(i), QStringLiteral("M"), double(i == 5), double(i == 4) };
        c.caption = captions.at(i);
        c.group = QStringLiteral("Desclassificações");
        f.columns << c;
    }
    for (const QString &code : words("HIL 481 UE CN CL RU HAL KOS LG MI TOTAL")) {
        r101::TrendColumn c;
        c.header = { code, code, QStringLiteral("P"), 0, 0 };
        c.caption = code;
        c.group = QStringLiteral("Total por Habilitação");
        f.columns << c;
    }
    for (QDate month(2024, 12, 1); month <= f.to; month = month.addMonths(1)) {
        r101::TrendBucket b;
        b.first = qMax(month, f.from);
        b.last = qMin(month.addMonths(1).addDays(-1), f.to);
        b.slaughterDays = 26;
        b.lots = 1163;
        b.received = 39237;
        for (int i = 0; i < f.columns.size(); ++i)
            b.values << (i < points.size() ? 1234.5 * (i + 1) : 3925.5 * (i - points.size() + 1));
        b.values.last() = 39237;
        f.buckets << b;
    }
    return f;
}

// Names of the printed trend's table: a column's caption lines, its caption box, value and
// total, each with the box it must stay inside.
bool isTableText(const QString &name)
{
    return name.startsWith(QLatin1String("lblMtv")) || name.startsWith(QLatin1String("txtSigla"))
        || name.startsWith(QLatin1String("txtTot")) || name.startsWith(QLatin1String("lblTitulo"))
        || name == QLatin1String("ppLabel7") || name == QLatin1String("txtTotPercentual");
}

} // namespace

class TestR101Trend : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_demo;
    QString m_generated;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        embedded::install();
        m_demo = m_dir.filePath(QStringLiteral("demo.db"));
        embedded::createDemoDatabase(m_demo, session::rolePassword(), embedded::DemoOptions{});
        m_generated = generated::createGeneratedDatabase(m_dir.filePath(QStringLiteral("generated.db")));
    }

    void demoDaysAreR101Totals()
    {
        auto c = generated::openReader(m_demo);
        Compared compared;
        for (const LineRange &r : lineRanges(*c))
            compareDays(*c, r.line, r.from, r.to, compared);
        QVERIFY2(compared.lotDays > 80, qPrintable(QString::number(compared.lotDays)));
    }

    void generatedDaysAreR101Totals()
    {
        auto c = generated::openReader(m_generated);
        Compared compared;
        for (double line : { 1.0, 2.0 })
            compareDays(*c, line, generated::kNullOrderDay,
                        generated::kFirstDay.addDays(generated::kGeneratedDays - 1), compared);
        // The corners the generator reaches: days R101 cannot print, days without lots.
        QVERIFY(compared.failedDays > 0);
        QVERIFY(compared.days - compared.lotDays - compared.failedDays > 0);
    }

    void bucketsAreSumsOfDays_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<TrendScale>("scale");
        QTest::newRow("demo by week") << true << TrendScale::Week;
        QTest::newRow("demo by month") << true << TrendScale::Month;
        QTest::newRow("generated by week") << false << TrendScale::Week;
        QTest::newRow("generated by month") << false << TrendScale::Month;
    }

    void bucketsAreSumsOfDays()
    {
        QFETCH(bool, demo);
        QFETCH(TrendScale, scale);
        auto c = generated::openReader(demo ? m_demo : m_generated);
        for (const LineRange &r : lineRanges(*c)) {
            // From a Wednesday in the middle of a month: the first and last buckets are cut.
            const QDate from = r.from.addDays(3 - r.from.dayOfWeek() + (r.from.day() < 10 ? 7 : 0));
            compareBuckets(*c, r.line, from, r.to, scale);
        }
    }

    void range_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<r101::TrendRange>("expected");
        QTest::newRow("one day") << QDate(2026, 3, 10) << QDate(2026, 3, 10) << r101::TrendRange::Valid;
        QTest::newRow("from after to") << QDate(2026, 3, 11) << QDate(2026, 3, 10) << r101::TrendRange::FromAfterTo;
        QTest::newRow("five years") << QDate(2021, 3, 1) << QDate(2026, 2, 28) << r101::TrendRange::Valid;
        QTest::newRow("five years and a day") << QDate(2021, 3, 1) << QDate(2026, 3, 1) << r101::TrendRange::TooLong;
        QTest::newRow("from a leap day") << QDate(2024, 2, 29) << QDate(2029, 2, 27) << r101::TrendRange::Valid;
        QTest::newRow("from a leap day, too long") << QDate(2024, 2, 29) << QDate(2029, 2, 28) << r101::TrendRange::TooLong;
        QTest::newRow("no date") << QDate() << QDate(2026, 3, 10) << r101::TrendRange::Invalid;
    }

    void range()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(r101::TrendRange, expected);
        QCOMPARE(r101::checkTrendRange(from, to), expected);
    }

    // Buckets cover exactly the range: cut at its ends, ISO weeks across a year's end, zeros
    // for buckets without lots inside the range and none outside it.
    void bucketEdges_data()
    {
        QTest::addColumn<TrendScale>("scale");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("lots");
        QTest::newRow("weeks cut at both ends") << TrendScale::Week << QDate(2025, 12, 31) << QDate(2026, 1, 13)
                                                << words("2026-W01 2026-W02 2026-W03") << QList<int>{ 2, 4, 2 };
        QTest::newRow("week 53") << TrendScale::Week << QDate(2026, 12, 28) << QDate(2027, 1, 3)
                                 << words("2026-W53") << QList<int>{ 0 };
        QTest::newRow("months cut at both ends") << TrendScale::Month << QDate(2025, 12, 31) << QDate(2026, 2, 1)
                                                 << words("2025-12 2026-01 2026-02") << QList<int>{ 2, 8, 0 };
        QTest::newRow("days without lots") << TrendScale::Day << QDate(2026, 1, 4) << QDate(2026, 1, 6)
                                           << words("2026-01-04 2026-01-05 2026-01-06") << QList<int>{ 0, 2, 0 };
    }

    void bucketEdges()
    {
        QFETCH(TrendScale, scale);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, lots);
        const r101::TrendDays days = someDays({ { QDate(2025, 12, 30), 1 }, { QDate(2025, 12, 31), 1 },
                                                { QDate(2026, 1, 5), 1 }, { QDate(2026, 1, 9), 1 },
                                                { QDate(2026, 1, 13), 1 }, { QDate(2026, 1, 14), 1 } });
        const r101::TrendFigures f = r101::bucketTrend(days, 1, from, to, scale);
        QStringList gotKeys;
        QList<int> gotLots;
        for (const r101::TrendBucket &b : f.buckets) {
            gotKeys << r101::bucketKey(b, scale);
            gotLots << b.lots;
            QCOMPARE(b.values.size(), 2);
        }
        QCOMPARE(gotKeys, keys);
        QCOMPARE(gotLots, lots);
        QCOMPARE(f.buckets.constFirst().first, from);
        QCOMPARE(f.buckets.constLast().last, to);
    }

    // Shares and the largest mover: none without animals received, none for the first bucket.
    void sharesAndMover()
    {
        const r101::TrendDays days = someDays({ { QDate(2026, 1, 5), 2 }, { QDate(2026, 1, 12), 6 } });
        const r101::TrendFigures f = r101::bucketTrend(days, 1, QDate(2026, 1, 5), QDate(2026, 1, 25), TrendScale::Week);
        QCOMPARE(r101::trendShare(f, 0), std::optional<double>(0.05));
        QCOMPARE(r101::trendShare(f, 1, 0), std::optional<double>(0.15));
        QVERIFY(!r101::trendShare(f, 1, 1));   // a habilitation column has no share
        QVERIFY(!r101::trendShare(f, 2));      // nothing received
        QVERIFY(!r101::largestMover(f, 0));
        const auto mover = r101::largestMover(f, 1);
        QVERIFY(mover);
        QCOMPARE(mover->column, 0);
        QCOMPARE(mover->delta, 0.15 - 0.05);
        QVERIFY(!r101::largestMover(f, 2));
    }

    // The printed trend: a vector chart (the only picture is the logo), and a sentence for an
    // empty range instead of a blank page.
    void printed_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("text");
        QTest::newRow("weeks") << QDate(2026, 11, 12) << "Tendência Desclassificações Rastreabilidade";
        QTest::newRow("empty range") << QDate(2026, 1, 1) << "Nenhum lote na linha";
    }

    void printed()
    {
        QFETCH(QDate, from);
        QFETCH(QString, text);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils (pdftotext, pdfimages) is not installed");
        auto c = generated::openReader(m_demo);
        const r101::TrendFigures f = r101::computeTrend(*c, 1, from, from.addDays(29), TrendScale::Week);
        r101::TrendLayout layout(f, QLocale(QStringLiteral("pt_BR")));
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        layout.setLogo(logo);
        const QString file = m_dir.filePath(QStringLiteral("trend.pdf"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(layout.pdf());
        out.close();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
        QVERIFY(p.waitForFinished());
        const QString words = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(words.contains(text), qPrintable(words));
        QVERIFY(words.contains(QStringLiteral("MORVALDO Software")));
        p.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), file });
        QVERIFY(p.waitForFinished());
        // Two heading lines, then one line per picture.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);
        if (!f.empty())
            QVERIFY2(words.contains(QStringLiteral("% desclassificado")), qPrintable(words));
    }

    // Every text of the printed trend's table fits its place: no caption, figure or total is
    // cut at the edges of its element, and each lies inside its box. Captions that
    // do not fit their column take two lines; the caption row is as tall for every column.
    void printedTextsFit_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<TrendScale>("scale");
        QTest::newRow("demo, 30 days by week") << true << TrendScale::Week;
        QTest::newRow("demo, 30 days by day") << true << TrendScale::Day;
        QTest::newRow("two busy years by month") << false << TrendScale::Month;
    }

    void printedTextsFit()
    {
        QFETCH(bool, demo);
        QFETCH(TrendScale, scale);
        r101::TrendFigures f;
        if (demo) {
            auto c = generated::openReader(m_demo);
            f = r101::computeTrend(*c, 1, QDate(2026, 11, 12), QDate(2026, 12, 11), scale);
        } else {
            f = busyYears();
        }
        QVERIFY(!f.empty());
        r101::TrendLayout layout(f, QLocale(QStringLiteral("pt_BR")));
        report::RecordingDevice rec;
        QVERIFY(layout.ppRelatorio.generateTo(rec));
        QStringList cut;
        QStringList outside;
        for (const report::RecordingDevice::Item &item : rec.items()) {
            if (item.kind != report::DrawOp::Text || !isTableText(item.name))
                continue;
            if (item.clip)
                cut << QStringLiteral("%1 \"%2\" on page %3").arg(item.name, item.text).arg(item.page);
            // The box of a text: the last box drawn before it on its page that holds its centre.
            const report::RecordingDevice::Item *box = nullptr;
            for (const report::RecordingDevice::Item &b : rec.items()) {
                if (&b == &item)
                    break;
                if (b.page == item.page && b.kind == report::DrawOp::Rect && b.rect.contains(item.rect.center()))
                    box = &b;
            }
            if (!box || !box->rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rect))
                outside << QStringLiteral("%1 \"%2\" on page %3").arg(item.name, item.text).arg(item.page);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
        // The caption boxes of one row share their top and bottom, so its rules line up.
        QMap<QPair<int, double>, double> bottoms;
        for (const report::RecordingDevice::Item &item : rec.items()) {
            if (item.kind != report::DrawOp::Rect || !item.name.startsWith(QLatin1String("rtlbl")))
                continue;
            const QPair<int, double> row(item.page, std::round(item.rect.top() * 100) / 100);
            if (bottoms.contains(row))
                QVERIFY2(qAbs(bottoms.value(row) - item.rect.bottom()) < 1e-6, qPrintable(item.name));
            bottoms.insert(row, item.rect.bottom());
        }
        QVERIFY(!bottoms.isEmpty());
    }
};

QTEST_MAIN(TestR101Trend)
#include "tst_r101trend.moc"
