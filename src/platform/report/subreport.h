#pragma once

#include "platform/report/element.h"

#include <memory>

namespace report {

class ChildReport;

// A child report printed inside a band: its title band, one detail band per row of its own
// pipeline, then its summary band, stacked from the element's top. The element's height is
// its design height; the output grows with the rows. Kept together: when the whole output
// does not fit in the rest of the page it starts at the top of the next page (it is split
// only when it would not fit on an empty page either).
class SubReport : public Element {
public:
    explicit SubReport(const QString &name);
    ~SubReport() override;

    ChildReport *report() const { return m_child.get(); }
    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool on) { m_keepTogether = on; }

private:
    std::unique_ptr<ChildReport> m_child;
    bool m_keepTogether = true;
};

} // namespace report
