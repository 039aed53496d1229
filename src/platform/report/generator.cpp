/*
 * Lays a report out into pages of drawing operations. run resets the DBCalc sums, prints the title
 * band, one detail band per pipeline row and the summary band, with a header and footer on every
 * page, and afterwards fills in the texts that need the page count. Each band is first laid out as
 * a Block of ops relative to its own top, then placed at the current y; a band that would cross
 * the body's bottom finishes the page and starts another. Sub-reports print their child report's
 * bands as blocks after the band that holds them. m_y, m_page, m_bodyTop and m_deferred are shared
 * between these steps, so a page must be started before anything is placed and fixDeferred runs
 * after the last page.
 */
#include "platform/report/generator_p.h"

#include "platform/report/band.h"
#include "platform/report/format.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/report/subreport.h"

#include <algorithm>
#include <utility>

namespace report {

namespace {

// The bands whose DBCalc elements are reset and summed, in this order.
constexpr BandType kBandOrder[] = {BandType::Title, BandType::Header, BandType::Detail,
                                   BandType::Summary, BandType::Footer};

const QString kPrintDateFormat = QStringLiteral("dd/mm/yyyy");
const QString kPrintTimeFormat = QStringLiteral("hh:nn:ss");

// Only these two variables need the total page count, so only they are deferred.
bool needsPageCount(const Element &e)
{
    if (e.kind() != ElementKind::SystemVariable)
        return false;
    const auto t = static_cast<const SystemVariable &>(e).varType();
    return t == SystemVarType::PageNoDesc || t == SystemVarType::PageSetDesc;
}

// The element's own pipeline, else its band's report's; expects the element to sit in a band of a
// report.
DBPipeline *pipelineOf(const DataTextElement &e)
{
    return e.dataPipeline() ? e.dataPipeline() : e.band()->report()->dataPipeline();
}

// Box edges closer than this print as one rule. The layouts overlap neighbouring boxes by
// 0.01 in (0.265 mm) so that their borders coincide; measured sizes stray by a few microns.
constexpr double kJoinEdgesMm = 0.3;

// Fits a text to its element: an auto-sized element takes its text's width, anchored as its
// alignment says; a fixed-width one is cut at its edges only when its text is wider.
void fitText(DrawOp &op, const TextElement &e, TextMeasure &measure)
{
    // An auto-sized right-aligned element whose right edge is at 100 mm and whose text is 20 mm
    // wide gets its left edge at 80 mm.
    const double w = measure.widthMm(op.text, e.font());
    if (!e.autoSize()) {
        op.clip = w > op.rect.width();
        return;
    }
    op.clip = false;
    const Qt::Alignment h = e.alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight)
        op.rect.setLeft(op.rect.right() - w);
    else if (h & Qt::AlignHCenter)
        op.rect = QRectF(op.rect.center().x() - w / 2, op.rect.top(), w, op.rect.height());
    else
        op.rect.setWidth(w);
}

// Where a picture lands inside its element's rectangle.
QRectF fitImage(const Image &img, const QRectF &box)
{
    // A 200 by 100 picture stretched into a 50 by 50 box with the aspect kept scales by min(0.25,
    // 0.5) to 50 by 25. Unstretched, the picture keeps its size from its dots per metre, a fixed
    // value standing in when it has none: 378 pixels at 3780 give 100 mm.
    const QImage &pic = img.picture();
    QSizeF size;
    if (img.stretch()) {
        size = box.size();
        if (img.maintainAspectRatio()) {
            const double s = std::min(box.width() / pic.width(), box.height() / pic.height());
            size = QSizeF(pic.width() * s, pic.height() * s);
        }
    } else {
        const double dpmX = pic.dotsPerMeterX() > 0 ? pic.dotsPerMeterX() : 3780.0;
        const double dpmY = pic.dotsPerMeterY() > 0 ? pic.dotsPerMeterY() : 3780.0;
        size = QSizeF(pic.width() * 1000.0 / dpmX, pic.height() * 1000.0 / dpmY);
    }
    if (!img.center())
        return QRectF(box.topLeft(), size);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                  size.width(), size.height());
}

} // namespace

// The report's locale is copied once here and used for every text.
Generator::Generator(Report &report) : m_report(report), m_locale(report.locale()) {}

QVector<Page> Generator::run()
{
    // The print date and time are read once, so every page shows the same moment.
    m_printDateTime = m_report.printDateTime();
    if (m_report.BeforePrint)
        m_report.BeforePrint();
    resetSums(m_report);
    printMainReport();
    fixDeferred(int(m_pages.size()));
    return std::move(m_pages);
}

void Generator::printMainReport()
{
    // An empty pipeline yields a single page without header, footer or any band event; no pipeline
    // at all prints each band once.
    DBPipeline *pipeline = m_report.dataPipeline();
    if (pipeline && pipeline->isEmpty()) {
        // No rows: one blank page, none of the bands.
        Page blank;
        blank.number = 1;
        blank.sizeMm = m_report.printerSetup().paperSizeMm();
        m_pages << blank;
        return;
    }
    // The first page's header already shows the first row.
    if (pipeline)
        pipeline->first();
    startPage();
    printBand(m_report.titleBand());
    traverseRows(m_report, [this] { printBand(m_report.detailBand()); });
    printBand(m_report.summaryBand());
    finishPage();
}

// Walks the report's pipeline from its first row; without a pipeline the body runs once.
void Generator::traverseRows(CustomReport &rep, const std::function<void()> &perRow)
{
    // The sums are added before the body runs, so a DBCalc in the detail band shows the total up
    // to and including the current row.
    DBPipeline *pipeline = rep.dataPipeline();
    if (!pipeline) {
        perRow();
        return;
    }
    for (pipeline->first(); !pipeline->eof(); pipeline->next()) {
        accumulateSums(rep);
        perRow();
    }
}

// Only DBCalc elements reading the report's own pipeline add up; null and non-numeric values add
// nothing, since ok stays false.
void Generator::accumulateSums(CustomReport &rep)
{
    for (BandType t : kBandOrder) {
        Band *band = rep.band(t);
        if (!band)
            continue;
        for (const auto &e : band->elements()) {
            if (e->kind() != ElementKind::DBCalc)
                continue;
            auto *calc = static_cast<DBCalc *>(e.get());
            DBPipeline *p = pipelineOf(*calc);
            if (!p || p != rep.dataPipeline())
                continue;
            bool ok = false;
            const QVariant v = p->fieldValue(calc->dataField());
            const double d = v.isNull() ? 0.0 : v.toDouble(&ok);
            if (ok)
                calc->m_value += d;
        }
    }
}

void Generator::resetSums(CustomReport &rep)
{
    for (BandType t : kBandOrder) {
        if (Band *band = rep.band(t)) {
            for (const auto &e : band->elements()) {
                if (e->kind() == ElementKind::DBCalc)
                    static_cast<DBCalc *>(e.get())->m_value = 0.0;
            }
        }
    }
}

// With 297 mm paper, a 10 mm bottom margin and a visible 15 mm footer the body ends at 272 mm. The
// footer's event is not raised here.
double Generator::bodyBottom() const
{
    const PrinterSetup &setup = m_report.printerSetup();
    double bottom = setup.paperSizeMm().height() - setup.margins.bottom();
    if (Band *footer = m_report.footerBand(); footer && footer->visible())
        bottom -= footer->height();
    return bottom;
}

bool Generator::atBodyTop() const
{
    // A small tolerance so that a y equal to the body top within rounding still counts as the top.
    return m_y <= m_bodyTop + 1e-9;
}

// Pages are numbered by how many exist already; the header is placed first and the body starts
// below it.
void Generator::startPage()
{
    const PrinterSetup &setup = m_report.printerSetup();
    m_page = Page();
    m_page.number = int(m_pages.size()) + 1;
    m_page.sizeMm = setup.paperSizeMm();
    m_y = setup.margins.top();
    Band *header = m_report.headerBand();
    if (header && bandPrintable(header)) {
        Block b = layoutStatic(header, setup.margins.left());
        const double height = b.height;
        placeBlock(std::move(b), m_y);
        m_y += height;
    }
    // The count of header ops is handed to joinFrames when the page finishes.
    m_headerOps = int(m_page.ops.size());
    m_bodyTop = m_y;
}

void Generator::finishPage()
{
    const PrinterSetup &setup = m_report.printerSetup();
    Band *footer = m_report.footerBand();
    if (footer && bandPrintable(footer)) {
        // The footer sits at the bottom of the page, not below the last band.
        const double top = setup.paperSizeMm().height() - setup.margins.bottom() - footer->height();
        placeBlock(layoutStatic(footer, setup.margins.left()), top);
    }
    joinFrames(m_page, kJoinEdgesMm, m_headerOps);
    m_pages << std::move(m_page);
}

// Raises the band's event, which may hide it; false when it does not print.
bool Generator::bandPrintable(Band *band)
{
    if (!band->visible())
        return false;
    if (band->BeforePrint)
        band->BeforePrint();
    return band->visible();
}

void Generator::printBand(Band *band)
{
    if (!band || !bandPrintable(band))
        return;
    Block block = layoutStatic(band, m_report.printerSetup().margins.left());
    const double height = block.height;
    // A band at the body top prints on this page even when taller than the body, so it cannot
    // force one empty page after another.
    if (!atBodyTop() && m_y + height > bodyBottom()) {
        finishPage();
        startPage();
    }
    const double top = m_y;
    // The page is kept so that a sub-report which breaks the page can be noticed below.
    const int page = m_page.number;
    placeBlock(std::move(block), top);
    m_y = top + height;
    for (const auto &e : band->elements()) {
        if (e->kind() == ElementKind::SubReport && e->visible())
            printSubReport(static_cast<SubReport *>(e.get()), top, page);
    }
    // A band that does not grow keeps its height on its page; its sub-report output may
    // run past it.
    if (!band->stretch() && page == m_page.number)
        m_y = top + height;
}

// Ops are laid out with y measured from the band's top; deferred entries keep their index within
// this block and are rebased on placement.
Generator::Block Generator::layoutStatic(Band *band, double originX)
{
    Block b;
    b.height = band->height();
    for (const auto &e : band->elements()) {
        if (!e->visible() || e->kind() == ElementKind::SubReport)
            continue;
        const int before = int(b.ops.size());
        appendElement(b.ops, *e, originX, 0.0);
        // appendElement may add no op, so an entry is made only when one was added.
        if (needsPageCount(*e) && b.ops.size() > before)
            b.deferred << Deferred{0, before, static_cast<const TextElement *>(e.get())};
    }
    return b;
}

void Generator::placeBlock(Block &&block, double originY)
{
    // A deferred op at index 2 of a block placed on a page holding 10 ops becomes op 12 of that
    // page.
    const int base = int(m_page.ops.size());
    for (DrawOp &op : block.ops) {
        op.rect.translate(0.0, originY);
        m_page.ops << std::move(op);
    }
    for (Deferred d : block.deferred) {
        d.page = m_page.number;
        d.op += base;
        m_deferred << d;
    }
}

void Generator::printSubReport(SubReport *sub, double bandTop, int bandPage)
{
    QVector<Block> blocks = childBlocks(sub);
    if (blocks.isEmpty())
        return;
    double total = 0.0;
    for (const Block &b : blocks)
        total += b.height;
    // If an earlier sub-report already moved on to another page, this one continues from the
    // current y instead of from the band.
    double y = bandPage == m_page.number ? bandTop + sub->top() : m_y;
    const double freshRoom = bodyBottom() - m_bodyTop;
    // Keeping together starts a new page only when the whole output fits on a fresh one: with a
    // 250 mm body and 300 mm of output it is not moved.
    if (sub->keepTogether() && y + total > bodyBottom() && total <= freshRoom) {
        finishPage();
        startPage();
        y = m_y;
    }
    for (Block &b : blocks) {
        // Only output taller than a whole page is split.
        if (y + b.height > bodyBottom() && y > m_bodyTop + 1e-9) {
            finishPage();
            startPage();
            y = m_y;
        }
        const double height = b.height;
        placeBlock(std::move(b), y);
        y += height;
    }
    // Still on the band's page, y advances to whichever ends lower, the band or the sub-report; on
    // a later page, to the sub-report's end.
    m_y = std::max(bandPage == m_page.number ? m_y : m_bodyTop, y);
}

QVector<Generator::Block> Generator::childBlocks(SubReport *sub)
{
    // All blocks are laid out before any is placed, so a page number in the child reads the page
    // current when the sub-report starts.
    ChildReport &child = *sub->report();
    if (child.BeforePrint)
        child.BeforePrint();
    resetSums(child);
    QVector<Block> blocks;
    DBPipeline *pipeline = child.dataPipeline();
    // An empty child pipeline prints nothing, not even the child's title.
    if (pipeline && pipeline->isEmpty())
        return blocks;
    // Child elements are offset by the sub-report's left, inside the main report's left margin.
    const double x = m_report.printerSetup().margins.left() + sub->left();
    auto add = [&](Band *band) {
        if (band && bandPrintable(band))
            blocks << layoutStatic(band, x);
    };
    add(child.titleBand());
    traverseRows(child, [&] { add(child.detailBand()); });
    add(child.summaryBand());
    return blocks;
}

QString Generator::textOf(const Element &e)
{
    switch (e.kind()) {
    case ElementKind::Label:
        return static_cast<const Label &>(e).caption();
    case ElementKind::DBText: {
        const auto &t = static_cast<const DBText &>(e);
        DBPipeline *p = pipelineOf(t);
        return p ? displayText(p->fieldValue(t.dataField()), t.displayFormat(), m_locale)
                 : QString();
    }
    case ElementKind::DBCalc: {
        const auto &c = static_cast<const DBCalc &>(e);
        return displayText(QVariant(c.value()), c.displayFormat(), m_locale);
    }
    case ElementKind::SystemVariable: {
        const auto &v = static_cast<const SystemVariable &>(e);
        const QString fmt = v.displayFormat();
        switch (v.varType()) {
        case SystemVarType::PageNo:
            return QString::number(m_page.number);
        case SystemVarType::PageNoDesc:
        case SystemVarType::PageSetDesc:
            return QString();   // filled in once the page count is known
        case SystemVarType::PrintDate:
            return formatDateTime(fmt.isEmpty() ? kPrintDateFormat : fmt, m_printDateTime);
        case SystemVarType::PrintTime:
            return formatDateTime(fmt.isEmpty() ? kPrintTimeFormat : fmt, m_printDateTime);
        case SystemVarType::PrintDateTime:
            return formatDateTime(
                fmt.isEmpty() ? kPrintDateFormat + u' ' + kPrintTimeFormat : fmt, m_printDateTime);
        }
        return QString();
    }
    default:
        return QString();
    }
}

void Generator::appendElement(QVector<DrawOp> &ops, const Element &e, double originX,
                              double originY)
{
    DrawOp op;
    op.name = e.name();
    op.rect = e.rect().translated(originX, originY);
    switch (e.kind()) {
    case ElementKind::Shape: {
        const auto &s = static_cast<const Shape &>(e);
        op.kind = DrawOp::Rect;
        op.penColor = s.penColor();
        // An outline turned off draws with pen width zero.
        op.penWidthPt = s.outline() ? s.penWidthPt() : 0.0;
        op.fillColor = s.fillColor();
        break;
    }
    case ElementKind::Label:
    case ElementKind::DBText:
    case ElementKind::DBCalc:
    case ElementKind::SystemVariable: {
        const auto &t = static_cast<const TextElement &>(e);
        op.kind = DrawOp::Text;
        op.text = textOf(e);
        op.font = t.font();
        op.alignment = int(t.alignment());
        op.fillColor = t.background();
        fitText(op, t, m_measure);
        break;
    }
    case ElementKind::Image: {
        const auto &img = static_cast<const Image &>(e);
        // Elements with nothing to draw add no op, which layoutStatic checks before deferring.
        if (img.picture().isNull())
            return;
        op.kind = DrawOp::Image;
        op.rect = fitImage(img, op.rect);
        op.image = img.picture();
        break;
    }
    case ElementKind::Line: {
        const auto &l = static_cast<const Line &>(e);
        op.kind = DrawOp::Line;
        op.penColor = l.penColor();
        op.penWidthPt = l.penWidthPt();
        break;
    }
    case ElementKind::Drawing: {
        const auto &d = static_cast<const Drawing &>(e);
        if (!d.paint())
            return;
        op.kind = DrawOp::Drawing;
        op.draw = d.paint();
        break;
    }
    case ElementKind::SubReport:
        return;
    }
    ops << std::move(op);
}

void Generator::fixDeferred(int pageCount)
{
    for (const Deferred &d : m_deferred) {
        // Pages are numbered from 1, so page d.page is at index d.page - 1.
        DrawOp &op = m_pages[d.page - 1].ops[d.op];
        const auto &v = static_cast<const SystemVariable &>(*d.element);
        op.text = v.varType() == SystemVarType::PageNoDesc
            ? QStringLiteral("Página %1 de %2").arg(d.page).arg(pageCount)
            : QStringLiteral("%1 de %2").arg(d.page).arg(pageCount);
        // The text changed after layout, so it is fitted again; an auto-sized element takes the
        // new width.
        fitText(op, *d.element, m_measure);
    }
}

} // namespace report
