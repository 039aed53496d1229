/*
 * Keeps field-map lines in a vector in insertion order; lookups scan linearly, ignore case and
 * return the first match.
 */
#include "integration/jsonfieldmap.h"

TJSONFieldMap::~TJSONFieldMap()
{
    // In line order; reset() clears the line's pointer before it frees the entry.
    for (Line &line : m_lines)
        line.entry.reset();
}

void TJSONFieldMap::Add(std::unique_ptr<TDeDadosParaJSON> entry)
{
    // Read before entry is moved below; the line keeps this copy even if the column name changes
    // later.
    QString text = entry->NomeColunaDataSet();
    m_lines.push_back({std::move(text), std::move(entry)});
}

QString TJSONFieldMap::Strings(int index) const
{
    // at() also throws for a negative index, which wraps to a huge size_t.
    return m_lines.at(std::size_t(index)).text;
}

TDeDadosParaJSON *TJSONFieldMap::Objects(int index) const
{
    return m_lines.at(std::size_t(index)).entry.get();
}

int TJSONFieldMap::IndexOf(const QString &name) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].text.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

TDeDadosParaJSON *TJSONFieldMap::Find(const QString &name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : Objects(i);
}
