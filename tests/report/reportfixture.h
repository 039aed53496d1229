/*
 * Helpers for report tests that build an in-memory dataset and a small four-band report over it.
 * makeDataSet turns field names and rows into a db::DataSet, and numberedRows supplies rows with
 * the LOTE and VAL fields that SimpleReport's detail band reads. SimpleReport wires the dataset
 * through a DBPipeline into a Report, and generate records the pages on a RecordingDevice.
 * SimpleReport keeps only a pointer to the dataset, so the caller must keep the dataset alive for
 * as long as the report is used.
 */
#pragma once

#include "platform/db/dataset.h"
#include "platform/report/device.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

#include <QList>
#include <QVariant>

#include <memory>

// A dataset filled in memory: one FieldDef per name, typed by the first row's values.
inline std::unique_ptr<db::DataSet> makeDataSet(const QStringList &fields,
                                                const QVector<db::DataSet::Row> &rows)
{
    QList<db::FieldDef> defs;
    for (int i = 0; i < fields.size(); ++i) {
        db::FieldDef d;
        d.name = fields.at(i);
        // Types come from the first row only; with no rows the sample is an invalid QVariant, so
        // every field becomes Double.
        const QVariant sample = rows.isEmpty() ? QVariant() : rows.first().value(i);
        // A QString gives String, a QDate or QDateTime gives DateTimeStamp, and anything else
        // (int, double, bool) falls through to Double.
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

    // The dataset is borrowed, not owned; destroying it before the report generates leaves the
    // pipeline pointing at freed memory.
    explicit SimpleReport(db::DataSet *ds) : data(ds)
    {
        using namespace report;
        pipeline.setDataSet(ds);
        report.setDataPipeline(&pipeline);
        // The Brazilian locale is the one the display formats below are formatted with.
        report.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        Band *header = report.addBand(BandType::Header, QStringLiteral("hdr"), 20.0);
        header->addShape(QStringLiteral("hdrBox"), 0, 1, 197.3, 18);
        header->addLabel(QStringLiteral("hdrTitle"), QStringLiteral("Título"), 10, 2, 60, 5);
        Band *detail = report.addBand(BandType::Detail, QStringLiteral("det"), 10.0);
        detail->addDBText(QStringLiteral("txtLote"), QStringLiteral("LOTE"), 0, 1, 20, 4);
        DBText *val = detail->addDBText(QStringLiteral("txtVal"), QStringLiteral("VAL"), 30, 1, 20, 4);
        // The format has a positive section and a negative section, separated by the semicolon.
        val->setDisplayFormat(QStringLiteral("#,0.0;-#,0.0"));
        val->setAlignment(Qt::AlignRight);
        Band *summary = report.addBand(BandType::Summary, QStringLiteral("sum"), 15.0);
        DBCalc *total = summary->addDBCalc(QStringLiteral("txtTot"), QStringLiteral("VAL"), 30, 2, 20, 4);
        total->setDisplayFormat(QStringLiteral("#,0.0;-#,0.0"));
        Band *footer = report.addBand(BandType::Footer, QStringLiteral("ftr"), 10.0);
        footer->addSystemVariable(QStringLiteral("pageNo"), SystemVarType::PageNo, 180, 1, 10, 4);
    }

    // Each call generates the whole report again into a fresh device and returns that device by
    // value.
    report::RecordingDevice generate()
    {
        report::RecordingDevice rec;
        report.generateTo(rec);
        return rec;
    }
};
