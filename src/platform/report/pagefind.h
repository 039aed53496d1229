#pragma once

#include "platform/report/page.h"

#include <QRectF>
#include <QString>
#include <QVector>

namespace report {

// One element of a generated page whose text holds what was searched for.
struct PageHit {
    int page = 0;       // 1-based
    int op = 0;         // index of the drawing operation in Page::ops
    QRectF rect;        // the element's rectangle, millimetres
};

// The form of a text that a search compares: letter case and accents folded away
// ("Condenações" and "condenacoes" compare equal), everything else kept as it is.
QString searchKey(const QString &text);

// Find in the pages of a generation: the texts the elements printed are searched, not
// pixels, so what a hit marks is the element that printed the text. Hits come in page
// order and, within a page, in the order the elements were drawn.
class PageFinder {
public:
    // Searches every page for text; the current hit becomes the first one on fromPage or
    // after it (wrapping to the first hit). Returns the number of hits; an empty text finds
    // nothing.
    int search(const QVector<Page> &pages, const QString &text, int fromPage = 1);
    void clear();

    const QString &text() const { return m_text; }
    const QVector<PageHit> &hits() const { return m_hits; }
    // Index into hits() of the current hit; -1 when there is none.
    int currentIndex() const { return m_current; }
    const PageHit *current() const;

    // Moves to the next (previous) hit, from the last back to the first (and the other way);
    // the hit moved to, null when there are no hits.
    const PageHit *next();
    const PageHit *previous();

    // The hits on one page, in order.
    QVector<PageHit> hitsOnPage(int page) const;

private:
    QString m_text;
    QVector<PageHit> m_hits;
    int m_current = -1;
};

} // namespace report
