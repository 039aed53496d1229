#include "platform/report/element.h"

#include <cmath>

namespace report {

namespace {
// Lengths are kept to the micrometre, so inch values set at run time land on the same
// millimetre figures the layout states (0.4479 in -> 11.377 mm).
double roundToMicrons(double mm)
{
    return std::round(mm * 1000.0) / 1000.0;
}
} // namespace

Element::Element(ElementKind kind, const QString &name) : m_kind(kind), m_name(name) {}

Element::~Element() = default;

void Element::setLeft(double mm)
{
    m_rect.moveLeft(roundToMicrons(mm));
}

void Element::setWidth(double mm)
{
    m_rect.setWidth(roundToMicrons(mm));
}

void Element::setHeight(double mm)
{
    m_rect.setHeight(roundToMicrons(mm));
}

void Element::setGeometry(double left, double top, double width, double height)
{
    m_rect = QRectF(roundToMicrons(left), roundToMicrons(top), roundToMicrons(width),
                    roundToMicrons(height));
}

} // namespace report
