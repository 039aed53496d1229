#pragma once

#include "integration/udedadosparajson.h"

#include <QString>

#include <memory>
#include <vector>

// An ordered list of lines, each a dataset column name with its TDeDadosParaJSON entry.
// Not sorted, duplicates kept, names compared without regard to case; a lookup finds the
// first matching line. The map owns its entries and frees them when it is destroyed.
class TJSONFieldMap {
public:
    TJSONFieldMap() = default;
    ~TJSONFieldMap();
    TJSONFieldMap(const TJSONFieldMap &) = delete;
    TJSONFieldMap &operator=(const TJSONFieldMap &) = delete;

    // Appends a line whose text is the entry's dataset column name.
    void Add(std::unique_ptr<TDeDadosParaJSON> entry);

    int Count() const { return int(m_lines.size()); }
    QString Strings(int index) const;
    TDeDadosParaJSON *Objects(int index) const;

    // Index of the first line equal to name ignoring case, -1 when none.
    int IndexOf(const QString &name) const;
    // Entry of the first line equal to name ignoring case, nullptr when none.
    TDeDadosParaJSON *Find(const QString &name) const;

private:
    struct Line {
        QString text;
        std::unique_ptr<TDeDadosParaJSON> entry;
    };
    std::vector<Line> m_lines;
};
