// The slot decisions of a run: captions, visibility, the widened "TOTAL" slot and the
// habilitation title, on the report's own elements, across consecutive runs.

#include "reports/r101/r101columns.h"
#include "reports/r101/r101layout.h"

#include <QtTest>

using r101::HeaderRow;

namespace {

constexpr double kTol = 0.01;   // millimetres
constexpr double kStd = 11.377;
constexpr double kTotal = 13.790;

// m disqualification rows, then p habilitation rows, then "TOTAL" when asked.
QVector<HeaderRow> headers(int m, int p, bool total = true)
{
    QVector<HeaderRow> rows;
    for (int i = 1; i <= m; ++i)
        rows.append({ QStringLiteral("M%1").arg(i), QStringLiteral("C%1").arg(i),
                      QStringLiteral("M"), 0, 0 });
    for (int i = 1; i <= p; ++i)
        rows.append({ QStringLiteral("H%1").arg(i), QStringLiteral("H%1").arg(i),
                      QStringLiteral("P"), 0, 0 });
    if (total)
        rows.append({ QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), QStringLiteral("P"), 0, 0 });
    return rows;
}

} // namespace

class TestR101Columns : public QObject {
    Q_OBJECT

private:
    static double width(r101::R101Layout &l, const QString &name)
    {
        report::Element *e = l.ppRelatorio.findElement(name);
        return e ? e->width() : -1;
    }
    static bool visible(r101::R101Layout &l, const QString &name)
    {
        return l.ppRelatorio.findElement(name)->visible();
    }
    static QString caption(r101::R101Layout &l, int n)
    {
        return l.find<report::Label>(r101::captionLabelName(n))->caption();
    }
    static void checkBoxes(r101::R101Layout &l, int n, double mm)
    {
        QVERIFY2(qAbs(width(l, r101::cellBoxName(n)) - mm) < kTol, qPrintable(QString::number(n)));
        QVERIFY2(qAbs(width(l, r101::totalBoxName(n)) - mm) < kTol, qPrintable(QString::number(n)));
        if (n != 6)
            QVERIFY2(qAbs(width(l, r101::captionBoxName(n)) - mm) < kTol,
                     qPrintable(QString::number(n)));
    }

private slots:
    // Title width and centring for a given header; the worked example is the first row.
    void titleSizing_data()
    {
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("p");
        QTest::addColumn<double>("titleWidth");      // mm
        QTest::addColumn<double>("labelLeft");       // mm
        // S = 11.115 + 2 x 11.377 + 13.790 mm; W = 0.985 S.
        QTest::newRow("worked example") << 8 << 3 << 46.943 << 183.681;
        // Rows 8 and 9 both "P": the sum starts over at row 9 (row 8's box is left out).
        QTest::newRow("rows 8 and 9 P") << 7 << 3 << (11.115 + 11.377 + 13.790) * 0.985
                                        << 173.038 + (11.115 + 11.377 + 13.790) * 0.985 / 2 - 25.658 / 2;
        // More than eight "M" rows: only the "P" slots count, from their own boxes.
        QTest::newRow("ten M rows") << 10 << 2 << (2 * 11.377 + 13.790) * 0.985
                                    << 173.038 + (2 * 11.377 + 13.790) * 0.985 / 2 - 25.658 / 2;
        // No habilitation at all besides "TOTAL" in slot 9.
        QTest::newRow("only TOTAL") << 8 << 0 << 13.790 * 0.985
                                    << 173.038 + 13.790 * 0.985 / 2 - 25.658 / 2;
    }

    void titleSizing()
    {
        QFETCH(int, m);
        QFETCH(int, p);
        QFETCH(double, titleWidth);
        QFETCH(double, labelLeft);
        r101::R101Layout l;
        r101::layoutColumns(l.ppRelatorio, headers(m, p));
        QVERIFY(qAbs(width(l, QStringLiteral("ppTitProc")) - titleWidth) < kTol);
        QVERIFY(qAbs(width(l, QStringLiteral("ppTipoCondenacoes")) - titleWidth) < kTol);
        auto *title = l.find<report::Shape>(QStringLiteral("ppTitProc"));
        QVERIFY(qAbs(title->left() - 173.038) < kTol);
        QVERIFY(qAbs(l.find<report::Label>(QStringLiteral("ppLblProcedencia"))->left() - labelLeft)
                < kTol);
    }

    void workedExampleSlots()
    {
        r101::R101Layout l;
        r101::layoutColumns(l.ppRelatorio, headers(8, 3));
        for (int n = 1; n <= 12; ++n) {
            for (const QString &e : { r101::captionLabelName(n), r101::cellBoxName(n),
                                      r101::cellTextName(n), r101::totalBoxName(n),
                                      r101::totalTextName(n) })
                QVERIFY2(visible(l, e), qPrintable(e));
        }
        for (int n = 13; n <= 18; ++n)
            QVERIFY(!visible(l, r101::cellTextName(n)));
        QCOMPARE(caption(l, 12), QStringLiteral("TOTAL"));
        QCOMPARE(caption(l, 9), QStringLiteral("H1"));
        // "TOTAL" in row 12: its boxes widen and overlap the hidden slot 13; the value text
        // keeps its place and width.
        checkBoxes(l, 12, kTotal);
        QVERIFY(qAbs(l.ppRelatorio.findElement(r101::cellTextName(12))->width() - 8.202) < kTol);
        QVERIFY(qAbs(l.ppRelatorio.findElement(r101::cellBoxName(12))->left() - 206.129) < kTol);
        QVERIFY(qAbs(l.ppRelatorio.findElement(r101::cellBoxName(13))->left() - 217.241) < kTol);
        checkBoxes(l, 11, kStd);
        // Slot 17's design width gives way to the standard width.
        checkBoxes(l, 17, kStd);
    }

    // A later run resets slots 10 to 18 but keeps captions of slots without a row.
    void secondRunKeepsStaleCaptions()
    {
        r101::R101Layout l;
        r101::layoutColumns(l.ppRelatorio, headers(8, 3));
        r101::layoutColumns(l.ppRelatorio, headers(4, 0, false));
        for (int n = 1; n <= 9; ++n)
            QVERIFY(visible(l, r101::cellTextName(n)));
        for (int n = 10; n <= 18; ++n)
            QVERIFY(!visible(l, r101::captionLabelName(n)));
        QCOMPARE(caption(l, 4), QStringLiteral("M4"));
        QCOMPARE(caption(l, 5), QStringLiteral("M5"));   // from the first run
        QCOMPARE(caption(l, 9), QStringLiteral("H1"));
        checkBoxes(l, 12, kStd);                          // widened slot 12 reset
        QCOMPARE(width(l, QStringLiteral("ppTitProc")), 0.0);
    }

    void firstRunDesignCaptions()
    {
        r101::R101Layout l;
        r101::layoutColumns(l.ppRelatorio, headers(3, 0, false));
        QCOMPARE(caption(l, 4), QStringLiteral("lblMtv1"));
        QCOMPARE(caption(l, 5), QStringLiteral("Não Apreendidas"));
        QCOMPARE(caption(l, 6), QStringLiteral("Condenações"));
    }

    // "TOTAL" in a slot up to 9 widens boxes that no later run resets.
    void totalInSlotNineStays()
    {
        r101::R101Layout l;
        r101::layoutColumns(l.ppRelatorio, headers(8, 0));
        checkBoxes(l, 9, kTotal);
        r101::layoutColumns(l.ppRelatorio, headers(8, 3));
        checkBoxes(l, 9, kTotal);
        // The stale width enters the title: S = 13.790 + 2 x 11.377 + 13.790.
        QVERIFY(qAbs(width(l, QStringLiteral("ppTitProc")) - (2 * 13.790 + 2 * 11.377) * 0.985)
                < kTol);
    }

    // Rows past slot 18 have no slot; 18 rows fill every slot.
    void rowCounts_data()
    {
        QTest::addColumn<int>("p");
        QTest::addColumn<int>("lastVisible");
        QTest::newRow("18 rows") << 9 << 18;
        QTest::newRow("19 rows") << 10 << 18;
        QTest::newRow("22 rows") << 13 << 18;
        QTest::newRow("9 rows") << 0 << 9;
        QTest::newRow("13 rows") << 4 << 13;
    }

    void rowCounts()
    {
        QFETCH(int, p);
        QFETCH(int, lastVisible);
        r101::R101Layout l;
        r101::layoutColumns(l.ppRelatorio, headers(8, p));
        for (int n = 1; n <= 18; ++n)
            QCOMPARE(visible(l, r101::totalTextName(n)), n <= lastVisible);
    }
};

QTEST_GUILESS_MAIN(TestR101Columns)
#include "tst_r101columns.moc"
