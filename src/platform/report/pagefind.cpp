/*
 * Finds text across generated pages regardless of accents and case. searchKey turns a string into
 * a comparison key, and PageFinder::search collects every text operation whose key contains the
 * query's key, in page order and then painting order. The finder keeps one current hit: next and
 * previous step through the hits in a loop, and hitsOnPage picks out the hits of one page.
 */
#include "platform/report/pagefind.h"

namespace report {

QString searchKey(const QString &text)
{
    // Canonical decomposition puts each accent after its letter as a mark of its own.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // After decomposition an accent is its own non-spacing mark, so dropping it and case
        // folding turn both "Café" and "CAFE" into "cafe".
        if (c.category() != QChar::Mark_NonSpacing)
            key.append(c);
    }
    return key.toCaseFolded();
}

int PageFinder::search(const QVector<Page> &pages, const QString &text, int fromPage)
{
    clear();
    m_text = text;
    const QString key = searchKey(text);
    // An empty key would be contained in every text, so an empty query, or one made only of marks,
    // finds nothing instead.
    if (key.isEmpty())
        return 0;
    for (const Page &page : pages) {
        for (int i = 0; i < page.ops.size(); ++i) {
            const DrawOp &op = page.ops.at(i);
            if (op.kind == DrawOp::Text && searchKey(op.text).contains(key))
                m_hits.append({page.number, i, op.rect});
        }
    }
    if (m_hits.isEmpty())
        return 0;
    // The current hit is the first one on or after fromPage; when every hit lies before fromPage,
    // it is the first hit.
    m_current = 0;
    for (int i = 0; i < m_hits.size(); ++i) {
        if (m_hits.at(i).page >= fromPage) {
            m_current = i;
            break;
        }
    }
    return int(m_hits.size());
}

void PageFinder::clear()
{
    m_text.clear();
    m_hits.clear();
    m_current = -1;
}

const PageHit *PageFinder::current() const
{
    return m_current >= 0 ? &m_hits.at(m_current) : nullptr;
}

const PageHit *PageFinder::next()
{
    if (m_hits.isEmpty())
        return nullptr;
    // Wraps around, so from the last hit it goes back to the first.
    m_current = (m_current + 1) % int(m_hits.size());
    return current();
}

const PageHit *PageFinder::previous()
{
    if (m_hits.isEmpty())
        return nullptr;
    // Adding the size keeps the operand non-negative: with five hits, stepping back from hit 0
    // gives 4, not -1.
    m_current = (m_current - 1 + int(m_hits.size())) % int(m_hits.size());
    return current();
}

QVector<PageHit> PageFinder::hitsOnPage(int page) const
{
    QVector<PageHit> out;
    for (const PageHit &hit : m_hits) {
        if (hit.page == page)
            out.append(hit);
    }
    return out;
}

} // namespace report
