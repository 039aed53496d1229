#pragma once

#include "reports/r101/r101columns.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <map>
#include <optional>

namespace db {
class Connection;
}

namespace r101 {

// The figures of R101 over weeks and months: for one production line and a range of days,
// per bucket (a day, an ISO week or a month, cut to the range) the slaughter days, lots and
// animals received, and for every column R101 prints on some day of the range the sum over
// the bucket's lots of R101's cell. A column counts on a day only when that day's report
// has it; elsewhere it adds 0. So a day's bucket is R101's TOTAL row of that day, and a
// bucket is the sum of its days.
enum class TrendScale { Day, Week, Month };

// "day", "week", "month"; nullopt for anything else.
std::optional<TrendScale> trendScaleFromName(const QString &name);
QString trendScaleName(TrendScale scale);

// The longest range: five years from the first day.
inline constexpr int kMaxTrendYears = 5;

enum class TrendRange { Valid, FromAfterTo, TooLong, Invalid };
TrendRange checkTrendRange(const QDate &from, const QDate &to);

struct TrendColumn {
    HeaderRow header;          // as R101's header statement gives it
    QString caption;           // as R101 prints it: the "DIF" control point reads "Sequestro"
    QString group;             // "Desclassificações" or "Total por Habilitação"
    std::optional<double> priority;   // the least over the range's days
    bool disqualification() const { return header.tipoGrupo == QLatin1String("M"); }
};

struct TrendBucket {
    QDate first;               // first and last day of the bucket inside the range
    QDate last;
    int slaughterDays = 0;     // days with lots
    int lots = 0;
    double received = 0;       // animals received (the pens of the lots)
    QVector<double> values;    // per column of the figures
};

struct TrendFigures {
    double line = 0;
    QDate from;
    QDate to;
    TrendScale scale = TrendScale::Day;
    QVector<TrendColumn> columns;
    QVector<TrendBucket> buckets;
    // From R101's lot rows of the range's last slaughter day (empty without lots).
    QString lineCaption;       // "ID - description"
    QString sif;
    QString user;

    int lots() const;
    bool empty() const { return lots() == 0; }
};

// The slaughter days of a range with their figures, as read from the database.
struct TrendDays {
    QVector<TrendColumn> columns;
    std::map<QDate, TrendBucket> days;   // only days with lots
    QString lineCaption;
    QString sif;
    QString user;
};

// Reads the range's days with the trend statements, inside one read transaction. Throws
// db::DbError.
TrendDays readTrendDays(db::Connection &connection, double line, const QDate &from,
                        const QDate &to);

// Buckets of scale covering [from, to]; a bucket without lots has zeros.
TrendFigures bucketTrend(const TrendDays &days, double line, const QDate &from, const QDate &to,
                         TrendScale scale);

// readTrendDays and bucketTrend. Throws std::invalid_argument for a range that is not Valid.
TrendFigures computeTrend(db::Connection &connection, double line, const QDate &from,
                          const QDate &to, TrendScale scale);

// Share of disqualified halves of a disqualification column (or of all of them, column
// -1): halves disqualified / halves received. None when nothing was received, and for a
// habilitation column.
std::optional<double> trendShare(const TrendFigures &f, int bucket, int column = -1);

// The disqualification column whose share moved most against the previous bucket (the
// first of equal ones); none for the first bucket, without shares, or when nothing moved.
struct TrendMover {
    int column = -1;
    double delta = 0;          // share now minus share before
};
std::optional<TrendMover> largestMover(const TrendFigures &f, int bucket);

// The bucket as people read it: 10/03/2026, "Sem 11/2026" (ISO week), "03/2026"; and as an
// ISO key: 2026-03-10, 2026-W11, 2026-03.
QString bucketLabel(const TrendBucket &b, TrendScale scale);
QString bucketKey(const TrendBucket &b, TrendScale scale);

// "Nenhum lote na linha ... de dd/mm/yyyy a dd/mm/yyyy." for an empty range.
QString emptyTrendSentence(const TrendFigures &f);

} // namespace r101
