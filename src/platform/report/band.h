#pragma once

#include "platform/report/element.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace report {

class CustomReport;
class SubReport;

enum class BandType {
    Title,    // once, before the first row (child reports)
    Header,   // top of every page
    Detail,   // once per row of the pipeline
    Summary,  // once, after the last row
    Footer,   // bottom of every page
};

// A band: a horizontal strip with its elements. Height in millimetres; a stretching band
// ("grows as needed") becomes as tall as its lowest visible element, sub-report output
// included, but never shorter than its height.
class Band {
public:
    Band(CustomReport *report, BandType type, const QString &name, double heightMm);
    ~Band();
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    CustomReport *report() const { return m_report; }
    BandType type() const { return m_type; }
    const QString &name() const { return m_name; }

    double height() const { return m_height; }
    void setHeight(double mm) { m_height = mm; }
    bool stretch() const { return m_stretch; }
    void setStretch(bool on) { m_stretch = on; }
    bool visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }

    // Raised before each printing of the band (every page for header and footer, every row
    // for detail), before its elements are measured, so it may change them.
    std::function<void()> BeforePrint;

    // Elements in painting order. The band owns them.
    template<class T>
    T *add(const QString &name, double left, double top, double width, double height)
    {
        auto e = std::make_unique<T>(name);
        e->setGeometry(left, top, width, height);
        return static_cast<T *>(adopt(std::move(e)));
    }
    Shape *addShape(const QString &name, double left, double top, double width, double height);
    Label *addLabel(const QString &name, const QString &caption, double left, double top,
                    double width, double height);
    DBText *addDBText(const QString &name, const QString &field, double left, double top,
                      double width, double height);
    DBCalc *addDBCalc(const QString &name, const QString &field, double left, double top,
                      double width, double height);
    SystemVariable *addSystemVariable(const QString &name, SystemVarType type, double left,
                                      double top, double width, double height);
    Image *addImage(const QString &name, double left, double top, double width, double height);
    Line *addLine(const QString &name, double left, double top, double width, double height);
    SubReport *addSubReport(const QString &name, double left, double top, double width,
                            double height);

    Element *adopt(std::unique_ptr<Element> element);
    const std::vector<std::unique_ptr<Element>> &elements() const { return m_elements; }
    Element *findElement(const QString &name) const;   // this band only, exact name

private:
    CustomReport *m_report;
    BandType m_type;
    QString m_name;
    double m_height;
    bool m_stretch = false;
    bool m_visible = true;
    std::vector<std::unique_ptr<Element>> m_elements;
};

} // namespace report
