/*
 * Writes the trend figures as JSON or as semicolon-separated CSV. Both walk the columns in the
 * figures' order and the buckets in range order, numbering columns from 1. Each share and largest
 * mover is computed again from the figures with trendShare and largestMover. A missing share
 * becomes JSON null or an empty CSV field, so a bucket without animals received still has every
 * field.
 */
#include "reports/r101/r101trendexport.h"

#include "reports/r101/r101matrixexport.h"
#include "reports/r101/r101trend.h"

#include "logic/jsontext.h"

#include <QJsonArray>
#include <QJsonObject>

namespace r101 {

namespace {

// An absent value becomes JSON null rather than a missing key.
QJsonValue optionalNumber(const std::optional<double> &v)
{
    return v ? QJsonValue(*v) : QJsonValue();
}

// Scales the share to per cent with two decimals, so 0.0123 becomes 1.23; no share gives an empty
// field.
QString csvShare(const std::optional<double> &share)
{
    return share ? csvDecimal(*share * 100, 2) : QString();
}

} // namespace

QByteArray trendJson(const TrendFigures &f)
{
    QJsonArray columns;
    for (int c = 0; c < f.columns.size(); ++c) {
        const TrendColumn &col = f.columns.at(c);
        // Column numbers start at 1, so a cell's or mover's column refers to this array's entry at
        // index column - 1.
        columns.append(QJsonObject{ { QStringLiteral("column"), c + 1 },
                                    { QStringLiteral("CABECALHO"), col.header.cabecalho },
                                    { QStringLiteral("SIGLA"), col.header.sigla },
                                    { QStringLiteral("TIPO_GRUPO"), col.header.tipoGrupo },
                                    { QStringLiteral("CONDENACAO"), col.header.condenacao },
                                    { QStringLiteral("NAO_APREENDIDAS"), col.header.naoApreendidas },
                                    { QStringLiteral("caption"), col.caption },
                                    { QStringLiteral("group"), col.group } });
    }
    QJsonArray buckets;
    for (int b = 0; b < f.buckets.size(); ++b) {
        const TrendBucket &bucket = f.buckets.at(b);
        QJsonArray cells;
        for (int c = 0; c < f.columns.size(); ++c) {
            const TrendColumn &col = f.columns.at(c);
            QJsonObject cell{ { QStringLiteral("column"), c + 1 },
                              { QStringLiteral("caption"), col.caption },
                              { QStringLiteral("SIGLA"), col.header.sigla },
                              { QStringLiteral("TIPO_GRUPO"), col.header.tipoGrupo },
                              { QStringLiteral("group"), col.group },
                              { QStringLiteral("value"), bucket.values.at(c) } };
            // Only disqualification cells carry a share key; habilitation cells leave it out.
            if (col.disqualification())
                cell.insert(QStringLiteral("share"), optionalNumber(trendShare(f, b, c)));
            cells.append(cell);
        }
        QJsonValue mover;
        // mover stays JSON null for the first bucket and when no share moved.
        if (const auto m = largestMover(f, b)) {
            mover = QJsonObject{ { QStringLiteral("column"), m->column + 1 },
                                 { QStringLiteral("caption"), f.columns.at(m->column).caption },
                                 { QStringLiteral("delta"), m->delta } };
        }
        buckets.append(QJsonObject{ { QStringLiteral("bucket"), bucketKey(bucket, f.scale) },
                                    { QStringLiteral("label"), bucketLabel(bucket, f.scale) },
                                    { QStringLiteral("first"), bucket.first.toString(Qt::ISODate) },
                                    { QStringLiteral("last"), bucket.last.toString(Qt::ISODate) },
                                    { QStringLiteral("slaughterDays"), bucket.slaughterDays },
                                    { QStringLiteral("lots"), bucket.lots },
                                    { QStringLiteral("received"), bucket.received },
                                    { QStringLiteral("share"), optionalNumber(trendShare(f, b)) },
                                    { QStringLiteral("mover"), mover },
                                    { QStringLiteral("cells"), cells } });
    }
    // The top-level lots is the total over all buckets.
    const QJsonObject doc{ { QStringLiteral("line"), f.line },
                           { QStringLiteral("lineDescription"), f.lineCaption },
                           { QStringLiteral("sif"), f.sif },
                           { QStringLiteral("from"), f.from.toString(Qt::ISODate) },
                           { QStringLiteral("to"), f.to.toString(Qt::ISODate) },
                           { QStringLiteral("by"), trendScaleName(f.scale) },
                           { QStringLiteral("lots"), f.lots() },
                           { QStringLiteral("columns"), columns },
                           { QStringLiteral("buckets"), buckets } };
    return logic::jsonText(doc);
}

QByteArray trendCsv(const TrendFigures &f)
{
    // The header has seven fixed fields, then one caption per column, then a "% caption" per
    // disqualification column, then the total share and the mover's caption and change.
    QStringList head{ QStringLiteral("Linha"), QStringLiteral("Período"), QStringLiteral("Início"),
                      QStringLiteral("Fim"), QStringLiteral("Dias"), QStringLiteral("Lotes"),
                      QStringLiteral("Recebidos") };
    for (const TrendColumn &c : f.columns)
        head << csvField(c.caption);
    for (const TrendColumn &c : f.columns) {
        if (c.disqualification())
            head << csvField(QStringLiteral("% ") + c.caption);
    }
    head << QStringLiteral("% Desclassificado") << QStringLiteral("Maior variação")
         << QStringLiteral("Variação (p.p.)");
    QStringList lines{ head.join(QLatin1Char(';')) };
    // The line number without decimals repeats on every row; the line caption is not written.
    const QString line = QString::number(f.line, 'f', 0);
    for (int b = 0; b < f.buckets.size(); ++b) {
        const TrendBucket &bucket = f.buckets.at(b);
        QStringList row{ line, csvField(bucketLabel(bucket, f.scale)), bucket.first.toString(Qt::ISODate),
                         bucket.last.toString(Qt::ISODate), csvNumber(bucket.slaughterDays),
                         csvNumber(bucket.lots), csvNumber(bucket.received) };
        // The values follow the same column order as the header, so every row has the same fields.
        for (double v : bucket.values)
            row << csvNumber(v);
        for (int c = 0; c < f.columns.size(); ++c) {
            if (f.columns.at(c).disqualification())
                row << csvShare(trendShare(f, b, c));
        }
        row << csvShare(trendShare(f, b));
        const auto mover = largestMover(f, b);
        // Without a mover both fields stay empty. The change is in percentage points, so a delta
        // of 0.005 prints 0.50.
        row << (mover ? csvField(f.columns.at(mover->column).caption) : QString())
            << (mover ? csvDecimal(mover->delta * 100, 2) : QString());
        lines << row.join(QLatin1Char(';'));
    }
    return csvDocument(lines);
}

} // namespace r101
