/*
 * Builds and searches a band's list of elements. Each typed helper goes through the template add,
 * which creates the element with its name and sets its geometry (rounded to the micrometre by
 * Element), then hands it to adopt. The helper then sets the one property its kind needs: caption,
 * data field or variable type. adopt makes the band the owner and sets the element's back pointer.
 * Elements keep the order they were added in, which is their painting order.
 */
#include "platform/report/band.h"

#include "platform/report/subreport.h"

namespace report {

Band::Band(CustomReport *report, BandType type, const QString &name, double heightMm)
    : m_report(report), m_type(type), m_name(name), m_height(heightMm)
{
}

Band::~Band() = default;

Element *Band::adopt(std::unique_ptr<Element> element)
{
    // Element declares Band a friend, so adopt is where an element learns its band; the pointer is
    // set before ownership moves into the vector.
    element->m_band = this;
    m_elements.push_back(std::move(element));
    // The vector holds unique_ptrs, so this raw pointer stays valid while the band lives, even
    // when the vector reallocates on later adds.
    return m_elements.back().get();
}

Element *Band::findElement(const QString &name) const
{
    // Linear search. Nothing prevents two elements from sharing a name; the first one added wins,
    // and null means no element has that exact name.
    for (const auto &e : m_elements) {
        if (e->name() == name)
            return e.get();
    }
    return nullptr;
}

Shape *Band::addShape(const QString &name, double left, double top, double width, double height)
{
    return add<Shape>(name, left, top, width, height);
}

Label *Band::addLabel(const QString &name, const QString &caption, double left, double top,
                      double width, double height)
{
    Label *l = add<Label>(name, left, top, width, height);
    l->setCaption(caption);
    return l;
}

DBText *Band::addDBText(const QString &name, const QString &field, double left, double top,
                        double width, double height)
{
    DBText *t = add<DBText>(name, left, top, width, height);
    t->setDataField(field);
    return t;
}

DBCalc *Band::addDBCalc(const QString &name, const QString &field, double left, double top,
                        double width, double height)
{
    DBCalc *c = add<DBCalc>(name, left, top, width, height);
    c->setDataField(field);
    return c;
}

SystemVariable *Band::addSystemVariable(const QString &name, SystemVarType type, double left,
                                        double top, double width, double height)
{
    SystemVariable *v = add<SystemVariable>(name, left, top, width, height);
    v->setVarType(type);
    return v;
}

Image *Band::addImage(const QString &name, double left, double top, double width, double height)
{
    return add<Image>(name, left, top, width, height);
}

Line *Band::addLine(const QString &name, double left, double top, double width, double height)
{
    return add<Line>(name, left, top, width, height);
}

SubReport *Band::addSubReport(const QString &name, double left, double top, double width,
                              double height)
{
    return add<SubReport>(name, left, top, width, height);
}

} // namespace report
