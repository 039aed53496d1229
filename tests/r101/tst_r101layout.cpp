// The printed report on the recording device: every element at its place, fonts and
// formats, header and footer on every page, the emission date, the legend, the logo.

#include "r101fixture.h"

#include "reports/r101/r101run.h"

#include "platform/db/connection.h"
#include "platform/report/device.h"

#include <QtTest>

using report::RecordingDevice;

namespace {

// Tolerance in millimetres for every position check. near() demands a difference strictly below
// it, so an error of exactly 0.01 mm fails; containment checks grow boxes by it on each side.
constexpr double kTol = 0.01;        // millimetres
// Left and top margin of the page. Each expected rect in elements_data is shifted right by it, and
// nothingPastThePage keeps every item inside it on the left and right.
constexpr double kMargin = 6.35;
constexpr double kHeader = 46.567;
constexpr double kRow = 4.763;
// Footer band top: 210 − 6.35 − 4.233 = 199.417 mm, measured from the top of the 210 mm high
// paper. severalPages checks the footer line sits there on every page.
constexpr double kFooterTop = 210.0 - 6.35 - 4.233;

// Band origins (paper millimetres) of the main day's single page: header, first detail
// row, summary after three lots, legend title and first legend row, footer.
double origin(const QString &band)
{
    // The summary follows three detail rows: 6.35 + 46.567 + 3 × 4.763 = 67.206 mm. This holds
    // only while the main day has exactly three lots.
    const double summary = kMargin + kHeader + 3 * kRow;
    // Band codes are the ones used in elements_data. Any other code, "F" included, falls through
    // to the footer top.
    if (band == QLatin1String("H"))
        return kMargin;
    if (band == QLatin1String("D1"))
        return kMargin + kHeader;
    if (band == QLatin1String("S"))
        return summary;
    // Legend title: 67.206 + 7.673 = 74.879 mm.
    if (band == QLatin1String("LT"))
        return summary + 7.673;
    // First legend row: 74.879 + 14.552 = 89.431 mm.
    if (band == QLatin1String("LD1"))
        return summary + 7.673 + 14.552;
    return kFooterTop;
}

// Absolute difference strictly under kTol.
bool near(double a, double b)
{
    return qAbs(a - b) < kTol;
}

// Formats left, top, width and height to three decimals for failure messages, so both rects can be
// compared by eye.
QString describe(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.left(), 0, 'f', 3).arg(r.top(), 0, 'f', 3)
        .arg(r.width(), 0, 'f', 3).arg(r.height(), 0, 'f', 3);
}

// Matrix slots (millimetres): the standard and the widened "TOTAL" width, the pitch of
// the slots from 10 on, and where a box starts against its left neighbour: at most this far
// inside it (their borders drawn on each other) or this far after it (no visible gap).
constexpr double kSlotWidth = 0.4479 * 25.4;
// In millimetres: a standard slot is 0.4479 × 25.4 = 11.377, "TOTAL" is 0.5429 × 25.4 = 13.790 and
// the pitch is 0.4375 × 25.4 = 11.1125. Two standard neighbours therefore overlap by 11.377 −
// 11.1125 ≈ 0.264, inside kBorderOverlap. The title width below works out to (11.115 + 34.131 +
// 13.790) × 0.985 ≈ 58.150.
constexpr double kTotalSlotWidth = 0.5429 * 25.4;
constexpr double kSlotPitch = 0.4375 * 25.4;
constexpr double kBorderOverlap = 0.3;
constexpr double kBorderGap = 0.02;

// Title width of the main day: UE in slot 9 (its design box), CN, LG, MI, "TOTAL" widened.
const double kTitleWidth = (11.115 + 3 * 11.377 + 13.790) * 0.985;

} // namespace

// initTestCase generates one report for the main day into m_rec, and most slots only read that
// recording. Slots that need another day, company or logo build their own run with makeRun and
// record into a local device.
class TestR101Layout : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<r101::R101Run> m_run;
    RecordingDevice m_rec;
    // Counts calls of the logo callback over every run made by makeRun, because each callback
    // captures this. secondGeneration and hiddenLogoNotRead compare it before and after.
    int m_logoCalls = 0;

    // Pins the locale to Brazilian Portuguese and the clock to a fixed instant. texts can then
    // expect decimal commas ("1,5"), day-first dates and the emission stamp "12/03/2026 09:30:15".
    std::unique_ptr<r101::R101Run> makeRun(const QDate &day, double company)
    {
        auto run = std::make_unique<r101::R101Run>(*m_conn);
        // Captures day and company by value, so the callback stays valid after makeRun returns.
        run->parameters = [=] { return r101::RunParameters{ fixture::kLine, day, company }; };
        run->logo = [this] {
            ++m_logoCalls;
            // A 60 × 20 picture, 3:1, whose proportions logoCentredInItsBox relies on.
            QImage img(60, 20, QImage::Format_RGB32);
            img.fill(Qt::darkBlue);
            return img;
        };
        run->ppRelatorio().setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        run->ppRelatorio().setClock([] { return QDateTime(QDate(2026, 3, 12), QTime(9, 30, 15)); });
        return run;
    }

    // Checks left, top, width and height each within kTol on the given page, with both rects in
    // the message. A failing QVERIFY2 records the failure and returns from this helper only.
    void checkRect(const QString &name, const QRectF &expected, int page = 1)
    {
        const RecordingDevice::Item *item = m_rec.find(name, page);
        QVERIFY2(item, qPrintable(name + QStringLiteral(" not drawn")));
        QVERIFY2(near(item->rect.left(), expected.left()) && near(item->rect.top(), expected.top())
                     && near(item->rect.width(), expected.width())
                     && near(item->rect.height(), expected.height()),
                 qPrintable(name + QLatin1Char(' ') + describe(item->rect) + QStringLiteral(" != ")
                            + describe(expected)));
    }

    QString textOf(const QString &name, int page = 1) const
    {
        const RecordingDevice::Item *item = m_rec.find(name, page);
        return item ? item->text : QStringLiteral("<not drawn>");
    }

private slots:
    // One generation shared by the slots that read m_rec: line fixture::kLine, fixture::kDay,
    // company 1.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = fixture::createDatabase(m_dir);
        m_conn = fixture::connect(m_path);
        m_run = makeRun(fixture::kDay, 1);
        m_run->prepareReport();
        m_run->ppRelatorio().generateTo(m_rec);
    }

    void onePage()
    {
        // The main day's three lots, summary and legend fit on a single page.
        QCOMPARE(m_rec.pageCount(), 1);
    }

    // Each row gives a position relative to its band's origin. It becomes page millimetres by
    // adding kMargin to the left and origin(band) to the top. For example, ppLabel1 in "H" becomes
    // left 6.35 + 162.719 = 169.069 and top 6.35 + 12.7 = 19.05. A pt of 0 marks shapes and lines
    // whose font is not checked.
    void elements_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("pt");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("family");
        const struct {
            const char *band, *name;
            double l, t, w, h, pt;
            bool bold;
            const char *family;
        } rows[] = {
            { "H", "ppLabel1", 162.719, 12.700, 119.592, 5.821, 14, true, "Arial" },
            { "H", "ppShape30", 0.000, 19.050, 284.300, 9.790, 0, false, "" },
            { "H", "ppLabel5", 9.525, 20.373, 24.871, 3.440, 8, true, "Arial" },
            { "H", "ppDBText6", 35.983, 20.373, 105.304, 3.440, 8, false, "Arial" },
            { "H", "ppLabel12", 12.700, 24.342, 21.696, 3.440, 8, true, "Arial" },
            { "H", "ppDBText10", 35.983, 24.342, 34.660, 3.440, 8, false, "Arial" },
            { "H", "ppShape31", 272.257, 22.225, 11.113, 6.350, 0, false, "" },
            { "H", "ppLabel25", 272.786, 23.283, 10.583, 4.763, 11, true, "Arial" },
            { "H", "ppShape1", 11.377, 31.750, 31.214, 5.556, 0, false, "" },
            { "H", "ppLabel6", 22.222, 33.073, 9.525, 2.910, 7, true, "Arial" },
            { "H", "ppTituloDesclass", 42.065, 31.750, 130.969, 5.556, 0, false, "" },
            { "H", "ppLblDesclassificacoes", 84.137, 33.073, 29.104, 2.910, 7, true, "Arial" },
            { "H", "ppTitProc", 173.038, 31.750, kTitleWidth, 5.556, 0, false, "" },
            { "H", "ppLblProcedencia", 173.038 + kTitleWidth / 2 - 25.658 / 2, 33.073, 25.658,
              2.910, 7, true, "Arial" },
            { "H", "ppShape4", 0.000, 37.041, 11.642, 4.763, 0, false, "" },
            { "H", "ppLabel10", 1.323, 37.835, 7.673, 2.921, 7, true, "Arial" },
            { "H", "ppShape5", 11.377, 37.041, 14.817, 4.763, 0, false, "" },
            { "H", "ppLabel11", 12.435, 37.835, 12.319, 2.921, 7, true, "Arial" },
            { "H", "ppShape6", 25.929, 37.041, 16.662, 4.763, 0, false, "" },
            { "H", "ppLabel13", 27.513, 37.835, 12.965, 2.910, 7, true, "Arial" },
            { "H", "ppShape9", 0.000, 41.539, 42.591, 5.026, 0, false, "" },
            { "H", "ppShape12", 42.330, 41.539, 42.613, 5.027, 0, false, "" },
            { "H", "ppShape8", 84.666, 41.539, 15.081, 5.028, 0, false, "" },
            { "H", "ppLabel8", 86.258, 42.332, 12.431, 3.175, 7, true, "Arial" },
            { "H", "ppShape10", 120.652, 41.540, 17.727, 5.027, 0, false, "" },
            { "H", "ppShape11", 138.377, 41.540, 34.675, 5.027, 0, false, "" },
            { "H", "ppTipoCondenacoes", 173.038, 41.540, kTitleWidth, 5.027, 0, false, "" },
            { "D1", "ppShape27", 0.000, 0.000, 11.642, 4.763, 0, false, "" },
            { "D1", "ppDBText1", 1.323, 0.794, 8.731, 2.910, 7, false, "Arial" },
            { "D1", "ppShape28", 11.377, 0.000, 14.817, 4.763, 0, false, "" },
            { "D1", "ppDBText2", 13.228, 0.794, 11.113, 2.910, 7, false, "Arial" },
            { "D1", "ppShape29", 25.929, 0.000, 16.662, 4.763, 0, false, "" },
            { "D1", "ppDBText3", 26.988, 0.794, 14.546, 2.910, 7, false, "Arial" },
            { "S", "ppShape2", 0.000, 0.000, 11.642, 4.763, 0, false, "" },
            { "S", "ppLabel7", 1.324, 1.050, 8.730, 2.910, 7, true, "Arial" },
            { "S", "ppShape3", 11.377, 0.000, 14.817, 4.763, 0, false, "" },
            { "S", "ppDBCalc1", 14.023, 1.050, 10.319, 2.910, 7, true, "Arial" },
            { "S", "ppShape7", 25.929, 0.000, 16.662, 4.763, 0, false, "" },
            { "LT", "ppLabel17", 0.529, 1.852, 13.123, 3.810, 9, true, "Arial" },
            { "LT", "ppShape13", 0.265, 7.144, 148.432, 7.408, 0, false, "" },
            { "LT", "ppShape15", 14.288, 7.144, 0.265, 7.408, 0, false, "" },
            { "LT", "ppLabel20", 1.323, 9.790, 11.113, 3.440, 8, false, "Arial" },
            { "LT", "ppLabel15", 16.669, 9.790, 12.615, 3.260, 8, false, "Arial" },
            { "LD1", "ppShape17", 0.265, 0.000, 14.552, 4.763, 0, false, "" },
            { "LD1", "ppShape19", 14.288, 0.000, 134.409, 4.763, 0, false, "" },
            { "LD1", "ppDBText9", 1.588, 0.529, 10.848, 3.440, 8, false, "Arial" },
            { "LD1", "ppDBText8", 16.669, 0.529, 128.852, 3.440, 8, false, "Arial" },
            { "F", "ppLine1", 0.000, 0.000, 284.300, 0.529, 0, false, "" },
            { "F", "ppLabel2", 0.000, 0.529, 48.154, 4.233, 9, false, "Verdana" },
            { "F", "ppLabel9", 107.950, 0.529, 13.081, 4.022, 10, false, "Arial" },
            { "F", "ppDBText7", 121.973, 0.529, 39.688, 3.969, 10, false, "Arial" },
            { "F", "ppLabel3", 213.255, 0.265, 14.552, 3.969, 10, false, "Arial" },
            { "F", "ppSystemVariable1", 229.659, 0.265, 33.867, 3.969, 10, false, "Arial" },
            { "F", "ppLabel4", 265.642, 0.265, 8.202, 4.233, 10, false, "Arial" },
            { "F", "ppSystemVariable3", 275.167, 0.265, 8.202, 4.233, 10, false, "Arial" },
        };
        // The element name doubles as the data row's name.
        for (const auto &r : rows) {
            const QString band = QLatin1String(r.band);
            QTest::newRow(r.name) << QString::fromLatin1(r.name) << band
                                  << QRectF(kMargin + r.l, origin(band) + r.t, r.w, r.h) << r.pt
                                  << r.bold << QString::fromLatin1(r.family);
        }
    }

    // Position is always checked on page 1. Font size, weight and family are checked only for rows
    // with a point size.
    void elements()
    {
        QFETCH(QString, name);
        QFETCH(QRectF, rect);
        QFETCH(double, pt);
        QFETCH(bool, bold);
        QFETCH(QString, family);
        checkRect(name, rect);
        if (pt > 0) {
            const RecordingDevice::Item *item = m_rec.find(name);
            QCOMPARE(item->font.pointSize, pt);
            QCOMPARE(item->font.bold, bold);
            QCOMPARE(item->font.family, family);
        }
    }

    // The matrix slots of the main day: slots 1 to 13 shown, "TOTAL" in slot 13. Each row of
    // boxes runs on from the fixed columns without a gap, every box meeting the next one at
    // its border, on one top and height.
    void slotBoxesAreAdjacent_data()
    {
        // Boxes in left-to-right order; each consecutive pair is checked.
        QTest::addColumn<QStringList>("boxes");   // left to right
        // Builds a fixed-column box followed by prefix+number for each listed slot.
        const auto boxesOf = [](const char *first, const char *prefix, const QList<int> &numbers) {
            QStringList out{ QLatin1String(first) };
            for (int n : numbers)
                out << QLatin1String(prefix) + QString::number(n);
            return out;
        };
        const QList<int> all{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 };
        // Caption box 4 spans slots 4 to 6; slot 5's box is on the second caption row.
        QTest::newRow("caption row")
            << boxesOf("ppShape6", "rtlbl", { 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13 });
        // Fixed-column shapes and the group titles share this row with rtlbl5, the only slot box
        // on it.
        QTest::newRow("second caption row")
            << QStringList{ QStringLiteral("ppShape9"), QStringLiteral("ppShape12"),
                            QStringLiteral("ppShape8"), QStringLiteral("rtlbl5"),
                            QStringLiteral("ppShape10"), QStringLiteral("ppShape11"),
                            QStringLiteral("ppTipoCondenacoes") };
        QTest::newRow("cells") << boxesOf("ppShape29", "rtTxt", all);
        QTest::newRow("totals") << boxesOf("ppShape7", "ppTot", all);
    }

    // step is the distance from a box's right edge to the next box's left edge. It must lie in
    // (−0.3, 0.02): between standard slots it is 11.1125 − 11.377 = −0.264 and passes, while a gap
    // of 0.02 mm or more, or an overlap of 0.3 mm or more, fails.
    void slotBoxesAreAdjacent()
    {
        QFETCH(QStringList, boxes);
        for (qsizetype i = 0; i + 1 < boxes.size(); ++i) {
            const RecordingDevice::Item *a = m_rec.find(boxes.at(i));
            const RecordingDevice::Item *b = m_rec.find(boxes.at(i + 1));
            QVERIFY2(a && b, qPrintable(boxes.at(i) + QStringLiteral(" or ") + boxes.at(i + 1)
                                        + QStringLiteral(" not drawn")));
            const QString pair = boxes.at(i) + QLatin1Char(' ') + describe(a->rect) + QStringLiteral(", ")
                + boxes.at(i + 1) + QLatin1Char(' ') + describe(b->rect);
            const double step = b->rect.left() - a->rect.right();
            QVERIFY2(step > -kBorderOverlap && step < kBorderGap, qPrintable(pair));
            // Boxes in one row must share top and height within kTol.
            QVERIFY2(near(a->rect.top(), b->rect.top()) && near(a->rect.height(), b->rect.height()),
                     qPrintable(pair));
        }
    }

    // Standard slots are 0.4479 in wide and repeat every 0.4375 in; the boxes of the "TOTAL"
    // slot are widened to 0.5429 in where they stand, its value and total keep their width.
    void slotWidths_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("width");
        // Slot 9 is left out, and so is slot 8's pitch: the pitch is checked only from slot 10 on,
        // in the slot loop below.
        for (int n : { 8, 10, 11, 12 })
            QTest::addRow("slot %d", n) << n << kSlotWidth;
        QTest::newRow("TOTAL, slot 13") << 13 << kTotalSlotWidth;
    }

    void slotWidths()
    {
        QFETCH(int, n);
        QFETCH(double, width);
        // Each of the three box rows of slot n gets the expected width. For n above 10 its left
        // edge must also sit one pitch after slot n−1's. For slot 13 that is still 11.1125, since
        // the wider box keeps its left edge.
        for (const char *prefix : { "rtlbl", "rtTxt", "ppTot" }) {
            const QString name = QLatin1String(prefix) + QString::number(n);
            const RecordingDevice::Item *box = m_rec.find(name);
            QVERIFY2(box, qPrintable(name));
            QVERIFY2(near(box->rect.width(), width), qPrintable(name + QLatin1Char(' ') + describe(box->rect)));
            if (n > 10) {
                const RecordingDevice::Item *before = m_rec.find(QLatin1String(prefix) + QString::number(n - 1));
                QVERIFY(before);
                QVERIFY2(near(box->rect.left() - before->rect.left(), kSlotPitch), qPrintable(name));
            }
        }
        // The value and total texts of any slot, "TOTAL" included, keep the width of slot 10's
        // texts.
        for (const char *prefix : { "txtSigla", "txtTot" }) {
            const RecordingDevice::Item *text = m_rec.find(QLatin1String(prefix) + QString::number(n));
            const RecordingDevice::Item *standard = m_rec.find(QLatin1String(prefix) + QStringLiteral("10"));
            QVERIFY(text && standard);
            QVERIFY2(near(text->rect.width(), standard->rect.width()), qPrintable(describe(text->rect)));
        }
    }

    // Each slot's value and total inside their boxes, the caption's centre inside the box it
    // names (slot 6 has none of its own: the second caption row's box under it).
    void slotTextsInsideTheirBoxes_data()
    {
        QTest::addColumn<int>("n");
        for (int n = 1; n <= 13; ++n)
            QTest::addRow("slot %d", n) << n;
    }

    // The value and total must lie wholly inside their boxes, grown by kTol on each side. For the
    // caption only its centre must fall inside the box.
    void slotTextsInsideTheirBoxes()
    {
        QFETCH(int, n);
        const auto inside = [this](const QString &textName, const QString &boxName) {
            const RecordingDevice::Item *text = m_rec.find(textName);
            const RecordingDevice::Item *box = m_rec.find(boxName);
            return text && box && box->rect.adjusted(-kTol, -kTol, kTol, kTol).contains(text->rect);
        };
        QVERIFY(inside(QStringLiteral("txtSigla%1").arg(n), QStringLiteral("rtTxt%1").arg(n)));
        QVERIFY(inside(QStringLiteral("txtTot%1").arg(n), QStringLiteral("ppTot%1").arg(n)));
        const RecordingDevice::Item *caption = m_rec.find(QStringLiteral("lblMtv%1").arg(n));
        const RecordingDevice::Item *captionBox =
            m_rec.find(n == 6 ? QStringLiteral("ppShape10") : QStringLiteral("rtlbl%1").arg(n));
        QVERIFY(caption && captionBox);
        QVERIFY2(captionBox->rect.contains(caption->rect.center()), qPrintable(describe(caption->rect)));
        const RecordingDevice::Item *value = m_rec.find(QStringLiteral("txtSigla%1").arg(n));
        // Cell values print at 7 pt, not bold, and right-aligned.
        QCOMPARE(value->font.pointSize, 7.0);
        QVERIFY(!value->font.bold);
        QVERIFY(value->alignment & Qt::AlignRight);
    }

    // Nothing is drawn beside the printable width or off the paper.
    void nothingPastThePage()
    {
        // Horizontally the margins bound every item. Vertically only the paper edges do, with kTol
        // of slack either way.
        const QSizeF paper(297, 210);   // A4 landscape
        for (const RecordingDevice::Item &item : m_rec.items()) {
            const QRectF &r = item.rect;
            QVERIFY2(r.left() > kMargin - kTol && r.right() < paper.width() - kMargin + kTol
                         && r.top() > -kTol && r.bottom() < paper.height() + kTol,
                     qPrintable(item.name + QLatin1Char(' ') + describe(r)));
        }
    }

    void hiddenSlotsNotDrawn()
    {
        // The main day has 13 header rows, so nothing of slots 14 to 18 may be drawn: caption,
        // boxes, value or total.
        for (int n = 14; n <= 18; ++n) {
            for (const char *prefix : { "lblMtv", "rtlbl", "rtTxt", "txtSigla", "ppTot", "txtTot" })
                QVERIFY(!m_rec.find(QLatin1String(prefix) + QString::number(n)));
        }
    }

    // The right edge is pinned at 6.35 + 270.934 = 277.284 mm while the width follows the text, so
    // a long caption grows leftwards past 50 mm. The text is italic.
    void sifWidthFollowsText()
    {
        const RecordingDevice::Item *sif = m_rec.find(QStringLiteral("ppDBText21"));
        QVERIFY(sif);
        QCOMPARE(sif->text, QStringLiteral("Serviço de Inspeção Federal - 1234 - Planta Norte"));
        QVERIFY(near(sif->rect.right(), kMargin + 270.934));
        QVERIFY(sif->rect.width() > 50);
        QVERIFY(sif->font.italic);
    }

    // The box is 48.948 mm wide at (6.35, 7.408). Scaled to that width the 60 × 20 picture is
    // 48.948 / 3 = 16.316 mm high, which fits in the 16.404 mm height. So the logo fills the width
    // and is centred horizontally.
    void logoCentredInItsBox()
    {
        const RecordingDevice::Item *logo = m_rec.find(QStringLiteral("ppImage1"));
        QVERIFY(logo);
        const QRectF box(kMargin, kMargin + 1.058, 48.948, 16.404);
        QVERIFY(box.adjusted(-kTol, -kTol, kTol, kTol).contains(logo->rect));
        QVERIFY(near(logo->rect.center().x(), box.center().x()));
        QVERIFY(near(logo->rect.width(), box.width()));   // 3:1 picture, a little wider than the box
    }

    // nth picks the nth item of that name on the recording. "received null" is the third lot,
    // whose received count is empty. The sum 18 = 15 + 3 skips that empty value. "column total"
    // 13,0 = 10 + 2 + 1, the TOTAL cells of the three lots. "column total halves" 1,0 = 0.5 + 0.5
    // + 0 from slot 8.
    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("nth");       // 0-based occurrence on the page
        QTest::addColumn<QString>("text");
        QTest::newRow("line") << QStringLiteral("ppDBText6") << 0 << QStringLiteral("10 - Abate Norte");
        QTest::newRow("date") << QStringLiteral("ppDBText10") << 0 << QStringLiteral("10/03/2026");
        QTest::newRow("lot") << QStringLiteral("ppDBText1") << 0 << QStringLiteral("01");
        QTest::newRow("received") << QStringLiteral("ppDBText2") << 0 << QStringLiteral("15");
        QTest::newRow("received null") << QStringLiteral("ppDBText2") << 2 << QStringLiteral("");
        QTest::newRow("half") << QStringLiteral("txtSigla1") << 0 << QStringLiteral("1,5");
        QTest::newRow("whole with decimal") << QStringLiteral("txtSigla2") << 0 << QStringLiteral("1,0");
        QTest::newRow("zero") << QStringLiteral("txtSigla1") << 1 << QStringLiteral("0,0");
        QTest::newRow("TOTAL cell") << QStringLiteral("txtSigla13") << 0 << QStringLiteral("10,0");
        QTest::newRow("sum received skips null") << QStringLiteral("ppDBCalc1") << 0 << QStringLiteral("18");
        QTest::newRow("column total") << QStringLiteral("txtTot13") << 0 << QStringLiteral("13,0");
        QTest::newRow("column total halves") << QStringLiteral("txtTot8") << 0 << QStringLiteral("1,0");
        QTest::newRow("caption") << QStringLiteral("lblMtv4") << 0 << QStringLiteral("Inspeção Final DIF");
        QTest::newRow("caption TOTAL") << QStringLiteral("lblMtv13") << 0 << QStringLiteral("TOTAL");
        QTest::newRow("user") << QStringLiteral("ppDBText7") << 0 << QStringLiteral("TESTE");
        QTest::newRow("page") << QStringLiteral("ppSystemVariable3") << 0 << QStringLiteral("1");
        QTest::newRow("emission") << QStringLiteral("ppSystemVariable1") << 0 << QStringLiteral("12/03/2026 09:30:15");
        QTest::newRow("legend first") << QStringLiteral("ppDBText9") << 0 << QStringLiteral("UE");
        QTest::newRow("legend last") << QStringLiteral("ppDBText8") << 3 << QStringLiteral("Mercado Interno");
    }

    // The index is checked against the size first, so a missing occurrence fails with the name
    // instead of indexing past the end.
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(int, nth);
        QFETCH(QString, text);
        const QVector<RecordingDevice::Item> items = m_rec.itemsNamed(name);
        QVERIFY2(nth < items.size(), qPrintable(name));
        QCOMPARE(items.at(nth).text, text);
    }

    // Company 2 drops only the emission label and its value; the user label, the page label
    // "Pag.:" and the page number still print.
    void emissionDateHidden()
    {
        auto run = makeRun(fixture::kDay, 2);   // company without the parameter
        run->prepareReport();
        RecordingDevice rec;
        run->ppRelatorio().generateTo(rec);
        QVERIFY(!rec.find(QStringLiteral("ppLabel3")));
        QVERIFY(!rec.find(QStringLiteral("ppSystemVariable1")));
        QVERIFY(rec.find(QStringLiteral("ppLabel9")));
        QCOMPARE(rec.find(QStringLiteral("ppLabel4"))->text, QStringLiteral("Pag.:"));
        QVERIFY(rec.find(QStringLiteral("ppSystemVariable3")));
    }

    // kManyLotsDay needs at least three pages. Each page must repeat header and footer items at
    // the same tops (6.35 + 12.7 = 19.05 mm and 199.417 mm) and number itself p.
    void severalPages()
    {
        auto run = makeRun(fixture::kManyLotsDay, 1);
        run->prepareReport();
        RecordingDevice rec;
        run->ppRelatorio().generateTo(rec);
        const int pages = rec.pageCount();
        QVERIFY(pages >= 3);
        const char *everyPage[] = { "ppImage1", "ppLabel1", "ppShape30", "ppTituloDesclass",
                                    "ppTitProc", "lblMtv1", "ppLabel10", "ppLine1", "ppLabel2",
                                    "ppSystemVariable3", "ppLabel3" };
        for (int p = 1; p <= pages; ++p) {
            for (const char *name : everyPage)
                QVERIFY2(rec.find(QLatin1String(name), p), qPrintable(QStringLiteral("%1 on page %2")
                                                                          .arg(QLatin1String(name)).arg(p)));
            QCOMPARE(rec.find(QStringLiteral("ppSystemVariable3"), p)->text, QString::number(p));
            QVERIFY(near(rec.find(QStringLiteral("ppLabel1"), p)->rect.top(), kMargin + 12.7));
            QVERIFY(near(rec.find(QStringLiteral("ppLine1"), p)->rect.top(), kFooterTop));
        }
        // Sixty lot rows in all, the last numbered "60".
        QCOMPARE(rec.itemsNamed(QStringLiteral("ppDBText1")).size(), 60);
        // Totals and legend once, after the last lot.
        QCOMPARE(rec.itemsNamed(QStringLiteral("ppLabel7")).size(), 1);
        QCOMPARE(rec.itemsNamed(QStringLiteral("ppLabel17")).size(), 1);
        const RecordingDevice::Item lastLot = rec.itemsNamed(QStringLiteral("ppDBText1")).constLast();
        const RecordingDevice::Item total = rec.itemsNamed(QStringLiteral("ppLabel7")).constFirst();
        const RecordingDevice::Item legend = rec.itemsNamed(QStringLiteral("ppLabel17")).constFirst();
        // "After" means on a later page, or lower on the same page. The totals follow the last
        // lot, and the legend follows the totals.
        QVERIFY(total.page > lastLot.page || total.rect.top() > lastLot.rect.top());
        QVERIFY(legend.page > total.page || legend.rect.top() > total.rect.top());
        // The legend ends the report: it is on the last page.
        QCOMPARE(legend.page, pages);
        QCOMPARE(lastLot.text, QStringLiteral("60"));
    }

    // The logo is read once per window; the legend is read again at every generation.
    void secondGeneration()
    {
        // Regenerating m_run after closing the legend dataset must not call the logo callback
        // again, yet the image is still drawn. The legend must be read anew and again give its
        // four rows.
        const int logoCalls = m_logoCalls;
        m_run->cdsLegendaHabilitacao.close();
        RecordingDevice rec;
        m_run->ppRelatorio().generateTo(rec);
        QCOMPARE(m_logoCalls, logoCalls);
        QVERIFY(rec.find(QStringLiteral("ppImage1")));
        QCOMPARE(rec.itemsNamed(QStringLiteral("ppDBText9")).size(), 4);
    }

    // Hiding the image before prepareReport keeps the logo callback from ever being called, and
    // the image is not drawn.
    void hiddenLogoNotRead()
    {
        auto run = makeRun(fixture::kDay, 1);
        const int before = m_logoCalls;
        run->layout.ppImage1->setVisible(false);
        run->prepareReport();
        RecordingDevice rec;
        run->ppRelatorio().generateTo(rec);
        QCOMPARE(m_logoCalls, before);
        QVERIFY(!rec.find(QStringLiteral("ppImage1")));
    }

    // A throwing logo callback becomes a warning matching this pattern. ignoreMessage has to come
    // before generateTo, or the warning fails the test. The report still prints without the image.
    void failingLogoLeavesImageEmpty()
    {
        auto run = makeRun(fixture::kDay, 1);
        run->logo = []() -> QImage { throw std::runtime_error("no logo"); };
        run->prepareReport();
        RecordingDevice rec;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^company logo not loaded.*: no logo$")));
        run->ppRelatorio().generateTo(rec);
        QVERIFY(!rec.find(QStringLiteral("ppImage1")));
        QVERIFY(rec.find(QStringLiteral("ppLabel1")));
    }

    // A day with no lots yields one empty page: no header, footer or legend.
    void noLotsOneBlankPage()
    {
        auto run = makeRun(QDate(2026, 1, 1), 1);
        run->prepareReport();
        RecordingDevice rec;
        run->ppRelatorio().generateTo(rec);
        QCOMPARE(rec.pageCount(), 1);
        QVERIFY(rec.items().isEmpty());
    }
};

QTEST_MAIN(TestR101Layout)
#include "tst_r101layout.moc"
