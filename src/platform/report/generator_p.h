#pragma once

#include "platform/report/fonts.h"
#include "platform/report/page.h"

#include <QDateTime>
#include <QLocale>
#include <QVector>

#include <functional>

namespace report {

class Band;
class CustomReport;
class DBPipeline;
class Element;
class Report;
class SubReport;
class TextElement;

// Sets the frame of every outlined rectangle of the page (joinFrames of page.h): box edges
// that form one boundary (within joinMm of each other, side by side for longer than that)
// are stroked as one rule, in clusters no wider than joinMm, so every edge stays within
// joinMm / 2 of its place. The first fixedOps operations (the page header) are joined among
// themselves first and keep their rules, so they print alike on every page.
void joinFrames(Page &page, double joinMm, int fixedOps);

// Lays out one generation of a report into pages. Positions are millimetres on the paper.
class Generator {
public:
    explicit Generator(Report &report);
    QVector<Page> run();

private:
    // A printed band instance before it is placed: operations relative to the band's top.
    struct Deferred {   // texts that need the page count
        int page;       // 1-based; 0 while in a block
        int op;         // index in the page's (or block's) operations
        const TextElement *element;
    };
    struct Block {
        QVector<DrawOp> ops;
        QVector<Deferred> deferred;
        double height = 0.0;
    };

    void printMainReport();
    void startPage();
    void finishPage();
    void printBand(Band *band);
    bool bandPrintable(Band *band);
    Block layoutStatic(Band *band, double originX);
    void placeBlock(Block &&block, double originY);   // moves the block's operations
    void printSubReport(SubReport *sub, double bandTop, int bandPage);
    QVector<Block> childBlocks(SubReport *sub);
    void traverseRows(CustomReport &rep, const std::function<void()> &perRow);
    void accumulateSums(CustomReport &rep);
    void resetSums(CustomReport &rep);

    void appendElement(QVector<DrawOp> &ops, const Element &e, double originX, double originY);
    QString textOf(const Element &e);
    void fixDeferred(int pageCount);

    double bodyBottom() const;
    bool atBodyTop() const;

    Report &m_report;
    QLocale m_locale;
    QDateTime m_printDateTime;
    QVector<Page> m_pages;
    Page m_page;
    double m_y = 0.0;          // next free position on the page
    double m_bodyTop = 0.0;    // first position below the header on the current page
    int m_headerOps = 0;       // operations of the current page's header, first on the page
    QVector<Deferred> m_deferred;
    TextMeasure m_measure;
};

} // namespace report
