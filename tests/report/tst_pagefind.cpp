// Find in the pages of a generation: which elements a text hits across pages, with letter
// case and accents folded, and how the current hit moves.

#include "platform/report/pagefind.h"

#include <QtTest>

using namespace report;

namespace {

using PageTexts = QList<QStringList>;   // one list of element texts per page

// Pages whose elements are a box (never searched) followed by one text element per entry.
QVector<Page> makePages(const PageTexts &texts)
{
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
    QTest::newRow("across pages") << lots << "07" << QStringList{"1:2", "1:3", "3:2"};
    QTest::newRow("on every page") << lots << "lote" << QStringList{"1:1", "2:1", "3:1"};
    QTest::newRow("none") << lots << "99" << QStringList{};
    QTest::newRow("empty text finds nothing") << lots << "" << QStringList{};

    const PageTexts captions{{QStringLiteral("Condenações"), QStringLiteral("Não Apreendidas")},
                             {QStringLiteral("CONDENAÇÕES"), QStringLiteral("Habilitação")}};
    QTest::newRow("case") << captions << "NÃO apreendidas" << QStringList{"1:2"};
    QTest::newRow("accents left out") << captions << "condenacoes" << QStringList{"1:1", "2:1"};
    QTest::newRow("accents typed") << captions << "HABILITAÇÃO" << QStringList{"2:2"};
    QTest::newRow("cedilla folded") << captions << "habilitacao" << QStringList{"2:2"};
    QTest::newRow("accent on the wrong letter still a letter")
        << captions << "condénacoes" << QStringList{"1:1", "2:1"};

    const PageTexts numbers{{QStringLiteral("74,5"), QStringLiteral("1.234,5")},
                            {QStringLiteral("745")}};
    QTest::newRow("separators are part of the text") << numbers << "4,5"
                                                       << QStringList{"1:1", "1:2"};
    QTest::newRow("no separators skipped") << numbers << "1234" << QStringList{};
}

void TestPageFind::hits()
{
    QFETCH(PageTexts, pages);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    PageFinder finder;
    const QVector<Page> generated = makePages(pages);
    QCOMPARE(finder.search(generated, text), expected.size());
    QCOMPARE(describe(finder.hits()), expected);
    if (expected.isEmpty()) {
        QCOMPARE(finder.currentIndex(), -1);
        QVERIFY(!finder.next());
        QVERIFY(!finder.previous());
    } else {
        // A hit marks the element that printed the text.
        const PageHit &first = finder.hits().constFirst();
        QCOMPARE(first.rect, generated.at(first.page - 1).ops.at(first.op).rect);
    }
}

void TestPageFind::currentStartsAtThePageOnShow_data()
{
    QTest::addColumn<int>("fromPage");
    QTest::addColumn<QString>("current");
    QTest::newRow("first page") << 1 << "1:1";
    QTest::newRow("page without a hit: the next page's") << 2 << "3:1";
    QTest::newRow("last page") << 4 << "4:1";
    QTest::newRow("past the last hit: wraps to the first") << 5 << "1:1";
}

void TestPageFind::currentStartsAtThePageOnShow()
{
    QFETCH(int, fromPage);
    QFETCH(QString, current);
    const PageTexts pages{{QStringLiteral("07")}, {QStringLiteral("x")}, {QStringLiteral("07")},
                          {QStringLiteral("07")}, {QStringLiteral("x")}};
    PageFinder finder;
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
    for (int i = 0; i < 4; ++i)
        forward << describe({*finder.next()});
    QCOMPARE(forward, (QStringList{"1:2", "3:1", "1:1", "1:2"}));
    QStringList backward;
    for (int i = 0; i < 4; ++i)
        backward << describe({*finder.previous()});
    QCOMPARE(backward, (QStringList{"1:1", "3:1", "1:2", "1:1"}));
    QCOMPARE(describe(finder.hitsOnPage(1)), (QStringList{"1:1", "1:2"}));
    QCOMPARE(describe(finder.hitsOnPage(2)), QStringList{});
    finder.clear();
    QVERIFY(!finder.current());
    QVERIFY(finder.hits().isEmpty());
}

void TestPageFind::searchKeyFolds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << "Lote 07" << "lote 07";
    QTest::newRow("Portuguese accents") << "AÇÃO é à ô ü" << "acao e a o u";
    QTest::newRow("precomposed and combining the same")
        << QString::fromUtf16(u"Na\u0303o") << "nao";
    QTest::newRow("punctuation kept") << "1.234,5 - UE/CN" << "1.234,5 - ue/cn";
}

void TestPageFind::searchKeyFolds()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(searchKey(text), key);
}

QTEST_GUILESS_MAIN(TestPageFind)
#include "tst_pagefind.moc"
