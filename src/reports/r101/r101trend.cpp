/*
 * Reads R101's figures per slaughter day for one production line over a range of days and sums
 * them into buckets of a day, an ISO week or a month. readTrendDays first runs the Lotes statement
 * to learn the days with lots. It then runs the Dias statement, whose rows are either cells or
 * header rows that define columns. Columns are merged across days by their key and sorted into
 * R101's order, and a cell counts only when its day's report has its column. bucketTrend then adds
 * each day into the bucket holding it, and trendShare and largestMover derive shares from the
 * finished figures.
 */
#include "reports/r101/r101trend.h"

#include "reports/r101/r101statements.h"
#include "reports/r101/r101trendstatements.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <cmath>
#include <stdexcept>
#include <tuple>

namespace r101 {

namespace {

const QString kData = QStringLiteral("DATA");
const QString kParte = QStringLiteral("PARTE");
const QString kSequestro = QStringLiteral("Sequestro");
const QString kDesclassificacoes = QStringLiteral("Desclassificações");
const QString kHabilitacoes = QStringLiteral("Total por Habilitação");

using ColumnKey = std::tuple<QString, QString, double, double>;

// A column's identity across days is its code, group type and the two numeric flags. The caption
// is not part of it, so header rows equal in these four merge into one column that keeps the first
// caption seen.
ColumnKey keyOf(const HeaderRow &h)
{
    return { h.sigla, h.tipoGrupo, h.condenacao, h.naoApreendidas };
}

// The date part of the current row's DATA field; any time of day is dropped.
QDate dayOf(db::Query &q)
{
    return q.fieldByName(kData).asDateTime().date();
}

// Closes the previous statement first, so one query object serves every trend statement in turn;
// each takes the line and the range's first and last day.
void openForRange(db::Query &q, TrendStatement id, double line, const QDate &from, const QDate &to)
{
    q.close();
    q.setStatement(trendStatement(id));
    q.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), line);
    q.bindDate(QStringLiteral("DATA_INICIAL"), from);
    q.bindDate(QStringLiteral("DATA_FINAL"), to);
    q.open();
}

// R101's order of the columns: group, priority (none last), the "DIF" sub-columns.
bool columnBefore(const TrendColumn &a, const TrendColumn &b)
{
    if (a.header.tipoGrupo != b.header.tipoGrupo)
        return a.header.tipoGrupo < b.header.tipoGrupo;
    // A column with a priority sorts before any column without one, whatever the values.
    if (a.priority.has_value() != b.priority.has_value())
        return a.priority.has_value();
    if (a.priority && *a.priority != *b.priority)
        return *a.priority < *b.priority;
    if (a.header.condenacao != b.header.condenacao)
        return a.header.condenacao < b.header.condenacao;
    // Columns equal on every key compare false both ways, so the stable_sort in readTrendDays
    // keeps them in first-seen order.
    return a.header.sigla < b.header.sigla;
}

TrendColumn columnOf(const HeaderRow &h, const QVariant &priority)
{
    TrendColumn c;
    c.header = h;
    // Only the DIF row of group M with both flags zero is captioned Sequestro; any other DIF row
    // keeps its header caption.
    const bool sequestro = h.sigla == QLatin1String("DIF") && h.tipoGrupo == QLatin1String("M")
        && h.condenacao == 0 && h.naoApreendidas == 0;
    c.caption = sequestro ? kSequestro : h.cabecalho;
    // Group type M makes a disqualification column; every other type goes to the habilitation
    // group.
    c.group = c.disqualification() ? kDesclassificacoes : kHabilitacoes;
    // A null priority leaves the column without one, which columnBefore sorts last.
    if (!priority.isNull())
        c.priority = priority.toDouble();
    return c;
}

QDate bucketStart(const QDate &d, TrendScale scale)
{
    switch (scale) {
    case TrendScale::Day:
        return d;
    case TrendScale::Week:
        // Weeks start on Monday: dayOfWeek is 1 for Monday, so a Thursday (4) moves back 3 days.
        return d.addDays(1 - d.dayOfWeek());
    case TrendScale::Month:
        return QDate(d.year(), d.month(), 1);
    }
    return d;
}

QDate nextBucketStart(const QDate &start, TrendScale scale)
{
    switch (scale) {
    case TrendScale::Day:
        return start.addDays(1);
    case TrendScale::Week:
        return start.addDays(7);
    case TrendScale::Month:
        // Starting from day 1, addMonths lands on day 1 of the next month.
        return start.addMonths(1);
    }
    return start.addDays(1);
}

// Adds one day into its bucket. sum.values must hold at least as many entries as day.values;
// bucketTrend and readTrendDays both fill them to the column count.
void addInto(TrendBucket &sum, const TrendBucket &day)
{
    sum.slaughterDays += day.slaughterDays;
    sum.lots += day.lots;
    sum.received += day.received;
    for (int i = 0; i < day.values.size(); ++i)
        sum.values[i] += day.values.at(i);
}

QString brazilianDay(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Matching is case-sensitive: "Day" gives nullopt.
std::optional<TrendScale> trendScaleFromName(const QString &name)
{
    if (name == QLatin1String("day"))
        return TrendScale::Day;
    if (name == QLatin1String("week"))
        return TrendScale::Week;
    if (name == QLatin1String("month"))
        return TrendScale::Month;
    return std::nullopt;
}

QString trendScaleName(TrendScale scale)
{
    switch (scale) {
    case TrendScale::Day:
        return QStringLiteral("day");
    case TrendScale::Week:
        return QStringLiteral("week");
    case TrendScale::Month:
        return QStringLiteral("month");
    }
    return {};
}

TrendRange checkTrendRange(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return TrendRange::Invalid;
    if (from > to)
        return TrendRange::FromAfterTo;
    // The last day must fall before the same calendar day kMaxTrendYears later. From a first of
    // January, the thirty-first of December four years on is Valid, but the next day is TooLong.
    if (to >= from.addYears(kMaxTrendYears))
        return TrendRange::TooLong;
    return TrendRange::Valid;
}

// The total of lots over all buckets; empty() holds when this is zero.
int TrendFigures::lots() const
{
    int n = 0;
    for (const TrendBucket &b : buckets)
        n += b.lots;
    return n;
}

TrendDays readTrendDays(db::Connection &connection, double line, const QDate &from, const QDate &to)
{
    // One state of the database for every statement of the range.
    const db::ReadTransaction snapshot(connection);
    TrendDays out;
    db::Query q(connection);

    // Each row here makes a slaughter day. Only these days get figures, so rows of the later
    // statements for other days are dropped.
    openForRange(q, TrendStatement::Lotes, line, from, to);
    for (q.first(); !q.eof(); q.next()) {
        // operator[] creates the day; a second row for the same day overwrites it rather than
        // adding to it.
        TrendBucket &day = out.days[dayOf(q)];
        day.first = day.last = dayOf(q);
        day.slaughterDays = 1;
        day.lots = int(q.fieldByName(QStringLiteral("LOTES")).asInteger());
        day.received = q.fieldByName(QStringLiteral("TOTAL_RECEBIDO")).asFloat();   // null: 0
    }

    // The columns of the range, and which of them each day's report has; the cells follow
    // them once every column is known.
    struct Cell {
        QDate day;
        ColumnKey key;
        double qtde;
    };
    // Cells wait here because a cell's final position is known only after the columns are sorted
    // below.
    QVector<Cell> cells;
    openForRange(q, TrendStatement::Dias, line, from, to);
    // indexOf maps a column key to its index in out.columns before sorting; dayColumns maps each
    // day's keys to that same unsorted index.
    std::map<ColumnKey, int> indexOf;
    std::map<QDate, std::map<ColumnKey, int>> dayColumns;
    for (q.first(); !q.eof(); q.next()) {
        const QDate day = dayOf(q);
        if (!out.days.count(day))
            continue;
        // Rows with PARTE "V" are cells, each one quantity for a key on a day; any other PARTE is
        // a header row.
        if (q.fieldByName(kParte).asString() == QLatin1String("V")) {
            HeaderRow h;
            h.sigla = q.fieldByName(QStringLiteral("SIGLA")).asString();
            h.tipoGrupo = q.fieldByName(QStringLiteral("TIPO_GRUPO")).asString();
            h.condenacao = q.fieldByName(QStringLiteral("CONDENACAO")).asFloat();
            h.naoApreendidas = q.fieldByName(QStringLiteral("NAO_APREENDIDAS")).asFloat();
            // A cell row with a null SIGLA carries no cell and is dropped.
            if (!h.sigla.isNull())
                cells.append({ day, keyOf(h), q.fieldByName(QStringLiteral("QTDE")).asFloat() });
            continue;
        }
        const HeaderRow h = readHeaderRow(q);
        const QVariant priority = q.fieldByName(QStringLiteral("PRIORIDADE")).value();
        const ColumnKey key = keyOf(h);
        auto it = indexOf.find(key);
        // The first time a key is seen, it adds a column with this row's caption and priority.
        if (it == indexOf.end()) {
            it = indexOf.emplace(key, int(out.columns.size())).first;
            out.columns.append(columnOf(h, priority));
        } else if (!priority.isNull()) {
            std::optional<double> &p = out.columns[it->second].priority;
            p = p ? qMin(*p, priority.toDouble()) : priority.toDouble();
        }
        // A header row without a code counts nothing in R101.
        if (!h.sigla.isNull() && !h.tipoGrupo.isNull())
            dayColumns[day][key] = it->second;
    }

    // Columns in R101's order; values follow.
    QVector<int> order(out.columns.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting indices instead of columns keeps each column's unsorted index, which position then
    // translates for indexOf and dayColumns.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return columnBefore(out.columns.at(a), out.columns.at(b)); });
    QVector<int> position(order.size());
    QVector<TrendColumn> sorted;
    for (int i = 0; i < order.size(); ++i) {
        // position maps an unsorted index to its sorted one: if columns 0, 1 and 2 sort as 2, 0,
        // 1, position is {1, 2, 0}.
        position[order.at(i)] = i;
        sorted.append(out.columns.at(order.at(i)));
    }
    out.columns = sorted;
    // Every day starts with a zero for every column, so a column missing from a day's report adds
    // 0 there.
    for (auto &[day, bucket] : out.days)
        bucket.values.fill(0.0, out.columns.size());

    for (const Cell &cell : cells) {
        const auto day = dayColumns.find(cell.day);
        if (day == dayColumns.end())
            continue;
        const auto column = day->second.find(cell.key);
        if (column == day->second.end())
            continue;   // not a column of that day's report
        // Several cells with the same day and key add up.
        out.days[cell.day].values[position.at(column->second)] += cell.qtde;
    }

    // The page's line, SIF caption and user, as R101 prints them for the last day.
    if (!out.days.empty()) {
        // Caption, SIF and user come from the report statement for the latest day with lots (the
        // map's last key). They stay empty when it returns no row.
        q.close();
        q.setStatement(statement(Statement::Relatorio));
        q.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), line);
        q.bindDate(QStringLiteral("DATA_ABATE"), out.days.rbegin()->first);
        q.open();
        if (!q.isEmpty()) {
            out.lineCaption = q.fieldByName(QStringLiteral("LINHA_PRODUCAO")).asString();
            out.sif = q.fieldByName(QStringLiteral("SIF")).asString();
            out.user = q.fieldByName(QStringLiteral("USUARIO")).asString();
        }
    }
    return out;
}

TrendFigures bucketTrend(const TrendDays &days, double line, const QDate &from, const QDate &to,
                         TrendScale scale)
{
    TrendFigures f;
    f.line = line;
    f.from = from;
    f.to = to;
    f.scale = scale;
    f.columns = days.columns;
    f.lineCaption = days.lineCaption;
    f.sif = days.sif;
    f.user = days.user;
    // The first bucket starts at the bucket holding from, which may lie before it, and the loop
    // stops once a start passes to.
    for (QDate start = bucketStart(from, scale); start <= to; start = nextBucketStart(start, scale)) {
        TrendBucket b;
        // Buckets are clipped to the range. By week, from a Wednesday to the Friday of the next
        // week gives two buckets: Wednesday to Sunday, then Monday to Friday.
        b.first = qMax(start, from);
        b.last = qMin(nextBucketStart(start, scale).addDays(-1), to);
        b.values.fill(0.0, f.columns.size());
        // lower_bound finds the first slaughter day on or after the bucket's first day; days up to
        // its last are added.
        for (auto it = days.days.lower_bound(b.first); it != days.days.end() && it->first <= b.last; ++it)
            addInto(b, it->second);
        f.buckets.append(b);
    }
    return f;
}

TrendFigures computeTrend(db::Connection &connection, double line, const QDate &from,
                          const QDate &to, TrendScale scale)
{
    // The range is checked before any database access.
    if (checkTrendRange(from, to) != TrendRange::Valid)
        throw std::invalid_argument("invalid range of days");
    return bucketTrend(readTrendDays(connection, line, from, to), line, from, to, scale);
}

std::optional<double> trendShare(const TrendFigures &f, int bucket, int column)
{
    const TrendBucket &b = f.buckets.at(bucket);
    // A habilitation column has no share. A bucket with nothing received has none either, which
    // keeps the division below from dividing by zero.
    if (b.received <= 0 || (column >= 0 && !f.columns.at(column).disqualification()))
        return std::nullopt;
    double disqualified = 0;
    for (int i = 0; i < f.columns.size(); ++i) {
        // A negative column sums every disqualification column, otherwise only the given one;
        // values 2 and 3 with 50 received give 0.1.
        if ((column < 0 || column == i) && f.columns.at(i).disqualification())
            disqualified += b.values.at(i);
    }
    return disqualified / b.received;
}

std::optional<TrendMover> largestMover(const TrendFigures &f, int bucket)
{
    // The first bucket has no previous one, and an index out of range gives none instead of
    // failing.
    if (bucket <= 0 || bucket >= f.buckets.size())
        return std::nullopt;
    std::optional<TrendMover> best;
    for (int i = 0; i < f.columns.size(); ++i) {
        if (!f.columns.at(i).disqualification())
            continue;
        const auto now = trendShare(f, bucket, i);
        const auto before = trendShare(f, bucket - 1, i);
        // A column without a share in either bucket, or with equal shares in both, is skipped.
        if (!now || !before || *now == *before)
            continue;
        const double delta = *now - *before;
        // Only a strictly larger magnitude replaces the best, so the earliest column wins a tie,
        // and a fall counts as much as a rise.
        if (!best || std::abs(delta) > std::abs(best->delta))
            best = TrendMover{ i, delta };
    }
    return best;
}

QString bucketLabel(const TrendBucket &b, TrendScale scale)
{
    switch (scale) {
    case TrendScale::Day:
        return brazilianDay(b.first);
    case TrendScale::Week: {
        int year = 0;
        // weekNumber gives the ISO week and its ISO year, which near New Year can differ from the
        // calendar year of first.
        const int week = b.first.weekNumber(&year);
        return QStringLiteral("Sem %1/%2").arg(week, 2, 10, QLatin1Char('0')).arg(year);
    }
    case TrendScale::Month:
        return b.first.toString(QStringLiteral("MM/yyyy"));
    }
    return {};
}

QString bucketKey(const TrendBucket &b, TrendScale scale)
{
    switch (scale) {
    case TrendScale::Day:
        return b.first.toString(Qt::ISODate);
    case TrendScale::Week: {
        int year = 0;
        const int week = b.first.weekNumber(&year);
        return QStringLiteral("%1-W%2").arg(year).arg(week, 2, 10, QLatin1Char('0'));
    }
    case TrendScale::Month:
        return b.first.toString(QStringLiteral("yyyy-MM"));
    }
    return {};
}

QString emptyTrendSentence(const TrendFigures &f)
{
    // Falls back to the line number without decimals when no caption was read, as happens when the
    // range has no lots.
    return QStringLiteral("Nenhum lote na linha %1 de %2 a %3.")
        .arg(f.lineCaption.isEmpty() ? QString::number(f.line, 'f', 0) : f.lineCaption,
             brazilianDay(f.from), brazilianDay(f.to));
}

} // namespace r101
