/*
 * Builds the sub-report element, which owns its child report and is that child's owner.
 */
#include "platform/report/subreport.h"

#include "platform/report/report.h"

namespace report {

SubReport::SubReport(const QString &name)
    : Element(ElementKind::SubReport, name), m_child(std::make_unique<ChildReport>(this))
{
}

SubReport::~SubReport() = default;

} // namespace report
