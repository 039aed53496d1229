#include "integration/jsonfieldmap.h"

TJSONFieldMap::~TJSONFieldMap()
{
    for (Line &line : m_lines) {
        TDeDadosParaJSON *entry = line.entry;
        line.entry = nullptr;
        delete entry;
    }
}

void TJSONFieldMap::Add(TDeDadosParaJSON *entry)
{
    m_lines.append({entry->NomeColunaDataSet(), entry});
}

QString TJSONFieldMap::Strings(int index) const
{
    return m_lines.at(index).text;
}

TDeDadosParaJSON *TJSONFieldMap::Objects(int index) const
{
    return m_lines.at(index).entry;
}

int TJSONFieldMap::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).text.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TDeDadosParaJSON *TJSONFieldMap::Find(const QString &name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : m_lines.at(i).entry;
}
