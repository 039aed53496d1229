#pragma once

#include "platform/db/dataset.h"
#include "platform/report/device.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

#include <QImage>
#include <QList>
#include <QVariant>

#include <memory>
#include <utility>

// A dataset filled in memory: one FieldDef per name, typed by the first row's values.
inline std::unique_ptr<db::DataSet> makeDataSet(const QStringList &fields,
                                                const QVector<db::DataSet::Row> &rows)
{
    QList<db::FieldDef> defs;
    for (int i = 0; i < fields.size(); ++i) {
        db::FieldDef d;
        d.name = fields.at(i);
        const QVariant sample = rows.isEmpty() ? QVariant() : rows.first().value(i);
        d.type = sample.typeId() == QMetaType::QString ? db::FieldType::String
            : sample.typeId() == QMetaType::QDate || sample.typeId() == QMetaType::QDateTime
            ? db::FieldType::DateTimeStamp
            : db::FieldType::Double;
        defs << d;
    }
    auto ds = std::make_unique<db::DataSet>();
    ds->setData(defs, rows);
    return ds;
}

// Rows LOTE = "L<n>", VAL = n / 2 for n = 1..count.
inline QVector<db::DataSet::Row> numberedRows(int count)
{
    QVector<db::DataSet::Row> rows;
    for (int n = 1; n <= count; ++n)
        rows << db::DataSet::Row{QStringLiteral("L%1").arg(n), n / 2.0};
    return rows;
}

// A4 portrait, margins 6.35 mm: header 20 mm, detail 10 mm, summary 15 mm, footer 10 mm,
// so the body holds 25 detail rows (297 - 12.7 - 20 - 10 = 254.3 mm).
struct SimpleReport {
    db::DataSet *data = nullptr;
    report::DBPipeline pipeline{QStringLiteral("pipe")};
    report::Report report;

    explicit SimpleReport(db::DataSet *ds) : data(ds)
    {
        using namespace report;
        pipeline.setDataSet(ds);
        report.setDataPipeline(&pipeline);
        report.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        Band *header = report.addBand(BandType::Header, QStringLiteral("hdr"), 20.0);
        header->addShape(QStringLiteral("hdrBox"), 0, 1, 197.3, 18);
        header->addLabel(QStringLiteral("hdrTitle"), QStringLiteral("Título"), 10, 2, 60, 5);
        Band *detail = report.addBand(BandType::Detail, QStringLiteral("det"), 10.0);
        detail->addDBText(QStringLiteral("txtLote"), QStringLiteral("LOTE"), 0, 1, 20, 4);
        DBText *val = detail->addDBText(QStringLiteral("txtVal"), QStringLiteral("VAL"), 30, 1, 20, 4);
        val->setDisplayFormat(QStringLiteral("#,0.0;-#,0.0"));
        val->setAlignment(Qt::AlignRight);
        Band *summary = report.addBand(BandType::Summary, QStringLiteral("sum"), 15.0);
        DBCalc *total = summary->addDBCalc(QStringLiteral("txtTot"), QStringLiteral("VAL"), 30, 2, 20, 4);
        total->setDisplayFormat(QStringLiteral("#,0.0;-#,0.0"));
        Band *footer = report.addBand(BandType::Footer, QStringLiteral("ftr"), 10.0);
        footer->addSystemVariable(QStringLiteral("pageNo"), SystemVarType::PageNo, 180, 1, 10, 4);
    }

    report::RecordingDevice generate()
    {
        report::RecordingDevice rec;
        report.generateTo(rec);
        return rec;
    }
};

// A grid as banded reports draw one: columns every 11.11 mm with boxes 11.377 mm wide, so
// neighbouring boxes overlap by 0.267 mm; a caption row whose boxes overlap the grey row
// below by 0.265 mm; detail rows of boxes 4.763 mm high that meet exactly. A4 portrait,
// margins 6.35 mm; no text.
struct GridReport {
    static constexpr int kColumns = 6;
    static constexpr int kRows = 5;
    static constexpr double kLeft = 10.0;      // band millimetres
    static constexpr double kStep = 11.11;
    static constexpr double kWidth = 11.377;
    static constexpr double kRowHeight = 4.763;
    static constexpr double kHeaderHeight = 2.0 + 2 * 4.763 - 0.265;

    std::unique_ptr<db::DataSet> data;
    report::DBPipeline pipeline{QStringLiteral("grid")};
    report::Report report;

    GridReport()
    {
        using namespace report;
        data = makeDataSet({QStringLiteral("LOTE"), QStringLiteral("VAL")}, numberedRows(kRows));
        pipeline.setDataSet(data.get());
        report.setDataPipeline(&pipeline);
        Band *header = report.addBand(BandType::Header, QStringLiteral("hdr"), kHeaderHeight);
        Band *detail = report.addBand(BandType::Detail, QStringLiteral("det"), kRowHeight);
        for (int c = 0; c < kColumns; ++c) {
            const double left = kLeft + c * kStep;
            header->addShape(QStringLiteral("caption%1").arg(c), left, 2.0, kWidth, kRowHeight);
            detail->addShape(QStringLiteral("cell%1").arg(c), left, 0, kWidth, kRowHeight);
        }
        Shape *second = header->addShape(QStringLiteral("second"), kLeft, 2.0 + kRowHeight - 0.265,
                                         (kColumns - 1) * kStep + kWidth, kRowHeight);
        second->setFillColor(QColor(238, 238, 238));
    }

    // Paper millimetres of the grid's left and top edges.
    static double gridLeftMm() { return 6.35 + kLeft; }
    static double gridTopMm() { return 6.35 + 2.0; }
    static double gridWidthMm() { return (kColumns - 1) * kStep + kWidth; }
    static double gridHeightMm() { return kHeaderHeight - 2.0 + kRows * kRowHeight; }
    // Rules a scan line crosses: across a detail row, one per column boundary; down a column,
    // the caption row's top, the caption / grey row boundary, the grey row / first row
    // boundary and the bottom of every row.
    static int verticalRules() { return kColumns + 1; }
    static int horizontalRules() { return 3 + kRows; }
};

// Runs of dark pixels (grey below 128) along a line of an image, horizontal or vertical:
// their lengths, in order.
inline QVector<int> darkRuns(const QImage &image, Qt::Orientation along, int at)
{
    QVector<int> runs;
    int length = 0;
    const int count = along == Qt::Horizontal ? image.width() : image.height();
    for (int i = 0; i <= count; ++i) {
        const bool dark = i < count
            && qGray(along == Qt::Horizontal ? image.pixel(i, at) : image.pixel(at, i)) < 128;
        if (dark) {
            ++length;
        } else if (length > 0) {
            runs << length;
            length = 0;
        }
    }
    return runs;
}

// The grid's rules seen on an image of it (origin: paper millimetres of the image's top-left
// pixel): across the middle of the third detail row, and down the middle of the second column.
inline std::pair<QVector<int>, QVector<int>> gridRuns(const QImage &image, const QPointF &origin,
                                                      double pixelsPerMm)
{
    const double rowMiddle = GridReport::gridTopMm() + GridReport::kHeaderHeight - 2.0
        + 2.5 * GridReport::kRowHeight;
    const double columnMiddle = GridReport::gridLeftMm() + 1.5 * GridReport::kStep;
    return {darkRuns(image, Qt::Horizontal, int((rowMiddle - origin.y()) * pixelsPerMm)),
            darkRuns(image, Qt::Vertical, int((columnMiddle - origin.x()) * pixelsPerMm))};
}
