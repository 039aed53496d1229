// Find in the pages of a generation: which elements a text hits across pages, with letter
// case and accents folded, and how the current hit moves.

#include "platform/report/pagefind.h"

#include <QtTest>

using namespace report;
using namespace Qt::StringLiterals;

namespace {

using PageTexts = QList<QStringList>;   // one list of element texts per page

// Pages whose elements are a box (never searched) followed by one text element per entry.
QVector<Page> makePages(const PageTexts &texts)
{
    // Each page is A4 landscape and numbered from 1. Op 0 is always the box, so the text at entry
    // i becomes op i + 1. For example, {{"a", "b"}} gives the ops box, text0 and text1, and a hit
    // on "b" reads "1:2".
    QVector<Page> pages;
    for (int p = 0; p < texts.size(); ++p) {
        Page page;
        page.number = p + 1;
        page.sizeMm = QSizeF(297, 210);
        DrawOp box;
        box.kind = DrawOp::Rect;
        box.name = QStringLiteral("box");
        box.rect = QRectF(0, 0, 297, 210);
        page.ops.append(box);
        for (int i = 0; i < texts.at(p).size(); ++i) {
            DrawOp op;
            op.kind = DrawOp::Text;
            op.name = QStringLiteral("text%1").arg(i);
            op.rect = QRectF(10, 10 + 5 * i, 40, 4);
            op.text = texts.at(p).at(i);
            page.ops.append(op);
        }
        pages.append(page);
    }
    return pages;
}

// "page:op" of every hit, op counted as makePages lays them (the box is op 0).
QStringList describe(const QVector<PageHit> &hits)
{
    QStringList out;
    for (const PageHit &h : hits)
        out << QStringLiteral("%1:%2").arg(h.page).arg(h.op);
    return out;
}

} // namespace

// PageTexts is used as a data-driven column type, so it must be registered with the meta-type
// system.
Q_DECLARE_METATYPE(PageTexts)

class TestPageFind : public QObject {
    Q_OBJECT
private slots:
    void hits_data();
    void hits();
    void currentStartsAtThePageOnShow_data();
    void currentStartsAtThePageOnShow();
    void nextAndPreviousWrap();
    void searchKeyFolds_data();
    void searchKeyFolds();
};

void TestPageFind::hits_data()
{
    QTest::addColumn<PageTexts>("pages");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const PageTexts lots{{QStringLiteral("Lote"), QStringLiteral("07"), QStringLiteral("1.207")},
                         {QStringLiteral("Lote"), QStringLiteral("17")},
                         {QStringLiteral("Lote"), QStringLiteral("07")}};
    // On page 1, "07" is found both alone (op 2) and inside "1.207" (op 3). The "17" on page 2
    // does not match. The hits come ordered by page, then by op.
    QTest::newRow("across pages") << lots << u"07"_s << QStringList{u"1:2"_s, u"1:3"_s, u"3:2"_s};
    QTest::newRow("on every page") << lots << u"lote"_s << QStringList{u"1:1"_s, u"2:1"_s, u"3:1"_s};
    QTest::newRow("none") << lots << u"99"_s << QStringList{};
    QTest::newRow("empty text finds nothing") << lots << u""_s << QStringList{};

    const PageTexts captions{{QStringLiteral("Condenações"), QStringLiteral("Não Apreendidas")},
                             {QStringLiteral("CONDENAÇÕES"), QStringLiteral("Habilitação")}};
    // The needle "NÃO apreendidas" matches "Não Apreendidas" once case and accents are folded on
    // both sides.
    QTest::newRow("case") << captions << u"NÃO apreendidas"_s << QStringList{u"1:2"_s};
    QTest::newRow("accents left out") << captions << u"condenacoes"_s << QStringList{u"1:1"_s, u"2:1"_s};
    QTest::newRow("accents typed") << captions << u"HABILITAÇÃO"_s << QStringList{u"2:2"_s};
    QTest::newRow("cedilla folded") << captions << u"habilitacao"_s << QStringList{u"2:2"_s};
    // The é in the needle folds to e, so the needle still matches "Condenações".
    QTest::newRow("accent on the wrong letter still a letter")
        << captions << u"condénacoes"_s << QStringList{u"1:1"_s, u"2:1"_s};

    const PageTexts numbers{{QStringLiteral("74,5"), QStringLiteral("1.234,5")},
                            {QStringLiteral("745")}};
    // "4,5" is found inside "74,5" and "1.234,5" but not inside "745", because the comma is
    // compared as a character.
    QTest::newRow("separators are part of the text") << numbers << u"4,5"_s
                                                       << QStringList{u"1:1"_s, u"1:2"_s};
    // "1234" does not match "1.234,5", because the dot is not skipped.
    QTest::newRow("no separators skipped") << numbers << u"1234"_s << QStringList{};
}

void TestPageFind::hits()
{
    QFETCH(PageTexts, pages);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    PageFinder finder;
    const QVector<Page> generated = makePages(pages);
    // The value search returns is the number of hits.
    QCOMPARE(finder.search(generated, text), expected.size());
    QCOMPARE(describe(finder.hits()), expected);
    // When there are no hits, no hit is current (index -1), and both next and previous report
    // failure.
    if (expected.isEmpty()) {
        QCOMPARE(finder.currentIndex(), -1);
        QVERIFY(!finder.next());
        QVERIFY(!finder.previous());
    } else {
        // A hit marks the element that printed the text.
        const PageHit &first = finder.hits().constFirst();
        // A hit's rect is the same as the rect of the op it came from, and its page number maps
        // back to index page - 1.
        QCOMPARE(first.rect, generated.at(first.page - 1).ops.at(first.op).rect);
    }
}

void TestPageFind::currentStartsAtThePageOnShow_data()
{
    QTest::addColumn<int>("fromPage");
    QTest::addColumn<QString>("current");
    QTest::newRow("first page") << 1 << u"1:1"_s;
    QTest::newRow("page without a hit: the next page's") << 2 << u"3:1"_s;
    QTest::newRow("last page") << 4 << u"4:1"_s;
    QTest::newRow("past the last hit: wraps to the first") << 5 << u"1:1"_s;
}

void TestPageFind::currentStartsAtThePageOnShow()
{
    QFETCH(int, fromPage);
    QFETCH(QString, current);
    // The hits are on pages 1, 3 and 4. Starting from page 2 moves on to page 3. Starting from
    // page 5, past the last hit, wraps around to page 1.
    const PageTexts pages{{QStringLiteral("07")}, {QStringLiteral("x")}, {QStringLiteral("07")},
                          {QStringLiteral("07")}, {QStringLiteral("x")}};
    PageFinder finder;
    // The third argument is the page on show, and it chooses which hit becomes current.
    finder.search(makePages(pages), QStringLiteral("07"), fromPage);
    QVERIFY(finder.current());
    QCOMPARE(describe({*finder.current()}), QStringList{current});
}

void TestPageFind::nextAndPreviousWrap()
{
    const PageTexts pages{{QStringLiteral("a07"), QStringLiteral("b07")}, {QStringLiteral("c")},
                          {QStringLiteral("d07")}};
    PageFinder finder;
    QCOMPARE(finder.search(makePages(pages), QStringLiteral("07")), 3);
    QStringList forward;
    // The current hit starts at 1:1, so four steps forward reach 1:2, then 3:1, then wrap around
    // to 1:1, then 1:2.
    for (int i = 0; i < 4; ++i)
        forward << describe({*finder.next()});
    QCOMPARE(forward, (QStringList{u"1:2"_s, u"3:1"_s, u"1:1"_s, u"1:2"_s}));
    QStringList backward;
    // Going back from 1:2 reaches 1:1, then wraps around to 3:1, then 1:2, then 1:1.
    for (int i = 0; i < 4; ++i)
        backward << describe({*finder.previous()});
    QCOMPARE(backward, (QStringList{u"1:1"_s, u"3:1"_s, u"1:2"_s, u"1:1"_s}));
    // hitsOnPage keeps the order in which the hits were found, and gives an empty list for a page
    // with no hits.
    QCOMPARE(describe(finder.hitsOnPage(1)), (QStringList{u"1:1"_s, u"1:2"_s}));
    QCOMPARE(describe(finder.hitsOnPage(2)), QStringList{});
    // Clearing drops both the hits and the current hit.
    finder.clear();
    QVERIFY(!finder.current());
    QVERIFY(finder.hits().isEmpty());
}

void TestPageFind::searchKeyFolds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << u"Lote 07"_s << u"lote 07"_s;
    // The key is lowercased and its accents and cedilla are removed, so "AÇÃO" becomes "acao".
    QTest::newRow("Portuguese accents") << u"AÇÃO é à ô ü"_s << u"acao e a o u"_s;
    QTest::newRow("precomposed and combining the same")
        << QString::fromUtf16(u"Na\u0303o") << u"nao"_s;
    // Digits, dots, commas, spaces and slashes pass through unchanged; only the letters are
    // lowercased.
    QTest::newRow("punctuation kept") << u"1.234,5 - UE/CN"_s << u"1.234,5 - ue/cn"_s;
}

void TestPageFind::searchKeyFolds()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(searchKey(text), key);
}

QTEST_GUILESS_MAIN(TestPageFind)
#include "tst_pagefind.moc"
