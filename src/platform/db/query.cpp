#include "platform/db/query.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/typemapping.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace db {

namespace {

QAtomicInteger<qint64> g_executed;

Query::FaultHook &faultHook()
{
    static Query::FaultHook hook;
    return hook;
}

bool isNameChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

// The placeholders exactly as spelled in the text, in order, each spelling once. Follows
// the rules of Qt's own placeholder scanner (quoted text skipped, "::" is no placeholder)
// so that every placeholder Qt sees gets a value.
QStringList placeholderSpellings(const QString &sql)
{
    QStringList out;
    QChar closing;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = sql.at(i);
        if (!closing.isNull()) {
            if (ch == closing) {
                if (closing == QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == closing)
                    ++i;
                else
                    closing = QChar();
            }
            continue;
        }
        if (ch == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))
            && i + 1 < n && isNameChar(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            const QString holder = sql.mid(i, end - i);
            if (!out.contains(holder))
                out << holder;
            i = end - 1;
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`')) {
            closing = ch;
        } else if (ch == QLatin1Char('[')) {
            closing = QLatin1Char(']');
        }
    }
    return out;
}

// A value ready for the engine: numbers as double, dates as the engine takes them.
QVariant bindable(const QVariant &v, Engine engine)
{
    if (isNullValue(v)) {
        if (v.typeId() == QMetaType::Double)
            return QVariant(QMetaType::fromType<double>());
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return engine == Engine::Embedded ? QVariant(QMetaType::fromType<QString>())
                                              : QVariant(QMetaType::fromType<QDateTime>());
        return QVariant(QMetaType::fromType<QString>());
    }
    if (isNumericMetaType(v.typeId()))
        return v.toDouble();
    if (v.typeId() == QMetaType::QDate) {
        if (engine == Engine::Embedded)
            return toEmbeddedDateText(v.toDate());
        return QDateTime(v.toDate(), QTime(0, 0));
    }
    if (v.typeId() == QMetaType::QDateTime)
        return engine == Engine::Embedded ? QVariant(toEmbeddedDateText(v.toDateTime())) : v;
    if (engine == Engine::Embedded && v.typeId() == QMetaType::QString) {
        // The embedded engine takes a leading U+FEFF or U+FFFE of bound UTF-16 text for a
        // byte-order mark (dropped, or every later character byte-swapped). A mark of our
        // own in front is the one it drops, so the text arrives as given.
        const QString text = v.toString();
        if (text.startsWith(QChar(0xFEFF)) || text.startsWith(QChar(0xFFFE)))
            return QString(QChar(0xFEFF) + text);
    }
    return v;
}

QString errorText(const QSqlError &e)
{
    const QString db = e.databaseText().trimmed();
    const QString drv = e.driverText().trimmed();
    if (db.isEmpty())
        return drv;
    if (drv.isEmpty())
        return db;
    return db + QStringLiteral(" (") + drv + QLatin1Char(')');
}

// Declared types of the result columns of a SQLite statement (empty for expressions).
QStringList sqliteDeclaredTypes(const QSqlQuery &q, int columns)
{
    QStringList out;
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return QStringList(columns, QString());
    sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
    for (int i = 0; i < columns; ++i) {
        const char *d = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
        out << (d ? QString::fromUtf8(d) : QString());
    }
    return out;
}

// A value the driver already gave as the field's type holds what converting it gives: text
// as text, a number as a double. Null values still become the field's null.
bool isFieldTypeValue(const QVariant &v, FieldType type)
{
    const int id = v.typeId();
    return ((type == FieldType::String && id == QMetaType::QString)
            || (type == FieldType::Double && id == QMetaType::Double))
        && !isNullValue(v);
}

FieldType typeOfValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return FieldType::String;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::QDateTime: case QMetaType::QDate:
        return FieldType::DateTimeStamp;
    default:
        return isNumericMetaType(v.typeId()) ? FieldType::Double : FieldType::String;
    }
}

// An expression column on the embedded engine has no declared type: its type follows its
// values. Numbers are Double, as a number expression is on the server; text that is all
// canonical dates is a date-time (a bound date, NVL of dates, ...).
FieldType expressionType(const QVector<DataSet::Row> &rows, int col, const QSqlField &f,
                         DateTextReader &dates)
{
    FieldType t = FieldType::Unknown;
    bool allDates = true;
    bool anyValue = false;
    for (const DataSet::Row &r : rows) {
        const QVariant &v = r.at(col);
        if (isNullValue(v))
            continue;
        anyValue = true;
        const FieldType vt = typeOfValue(v);
        if (vt != FieldType::String || (allDates && !dates.isCanonical(v.toString())))
            allDates = false;
        if (t == FieldType::Unknown || t == vt)
            t = vt;
        else if (t == FieldType::Blob || vt == FieldType::Blob)
            t = FieldType::Blob;
        else
            t = FieldType::String;   // mixed numbers and text
    }
    if (!anyValue)
        return isNumericMetaType(f.metaType().id()) ? FieldType::Double : FieldType::String;
    if (t == FieldType::String && allDates)
        return FieldType::DateTimeStamp;
    return t;
}

} // namespace

// A statement prepared on one session of the connection, with the placeholders of its text.
struct Query::Prepared {
    explicit Prepared(const QSqlDatabase &db) : query(db) {}
    QSqlQuery query;
    QStringList holders;
    int session = 0;   // the connection's open count when prepared
};

Query::Query(Connection &connection, QObject *parent)
    : DataSet(parent), m_connection(connection)
{
}

Query::~Query()
{
    releaseStatement();
}

void Query::setSql(const QString &text)
{
    setSql(text.split(QLatin1Char('\n')));
}

void Query::setSql(const QStringList &lines)
{
    // Setting the same list again (shared data compares at once) keeps the joined text.
    if (!m_textStale && lines == m_sql)
        return;
    m_sql = lines;
    m_textStale = true;
}

void Query::setStatement(const Statement &statement)
{
    setSql(statement.lines(dialectOf(m_connection)));
    setStatementName(statement.name);
}

QString Query::sqlText() const
{
    return m_textStale ? m_sql.join(QLatin1Char('\n')) : m_text;
}

const QString &Query::currentText()
{
    if (m_textStale) {
        QString text = m_sql.join(QLatin1Char('\n'));
        m_textStale = false;
        if (text != m_text) {
            m_text = std::move(text);
            releaseStatement();   // prepared for the old text
        }
    }
    return m_text;
}

QStringList Query::paramNames() const
{
    QStringList out;
    for (const QString &h : placeholderSpellings(sqlText())) {
        const QString n = h.mid(1).toUpper();
        if (!out.contains(n))
            out << n;
    }
    return out;
}

void Query::addSecret(const QString &value)
{
    if (!value.isEmpty() && !m_secrets.contains(value))
        m_secrets << value;
}

void Query::bindFloat(const QString &name, double v) { bindValue(name, v); }
void Query::bindString(const QString &name, const QString &v) { bindValue(name, v); }
void Query::bindDate(const QString &name, const QDate &v) { bindValue(name, v); }
void Query::bindNull(const QString &name) { bindValue(name, QVariant()); }

static QString bindingKey(const QString &name)
{
    return (name.startsWith(QLatin1Char(':')) ? name.mid(1) : name).toUpper();
}

void Query::bindValue(const QString &name, const QVariant &v)
{
    m_bindings.insert(bindingKey(name), v);
}

QVariant Query::boundValue(const QString &name) const
{
    return m_bindings.value(bindingKey(name));
}

void Query::clearBindings()
{
    m_bindings.clear();
}

qint64 Query::executedCount()
{
    return g_executed.loadRelaxed();
}

void Query::setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

void Query::releaseStatement()
{
    if (!m_prepared)
        return;
    m_prepared.reset();   // finalizes the statement while the connection still exists
    m_connection.forgetKeptStatement(this);
}

void Query::prepare(const QString &text)
{
    releaseStatement();
    // Always on our own connection: a QSqlQuery made without one would use the process's
    // default connection, which belongs to the host.
    auto p = std::make_unique<Prepared>(m_connection.database());
    p->query.setForwardOnly(true);
    if (!p->query.prepare(m_connection.engineText(text))) {
        const QString why = m_connection.scrub(errorText(p->query.lastError()));
        logRun(-1, why);
        throw DbError(why);
    }
    p->holders = placeholderSpellings(text);
    p->session = m_connection.openCount();
    m_prepared = std::move(p);
    m_connection.keepStatement(this);
    logPrepared();
}

void Query::failRun(const QString &why)
{
    logRun(-1, why);
    releaseStatement();   // the next run prepares afresh
    throw DbError(m_connection.scrub(why));
}

QSqlQuery &Query::prepareAndRun()
{
    if (!m_connection.isOpen())
        m_connection.open();   // runs the connection's set-up before this statement
    m_runTimer.start();
    const QString &text = currentText();
    if (!m_prepared || m_prepared->session != m_connection.openCount())
        prepare(text);
    const Engine engine = m_connection.engine();
    QSqlQuery &q = m_prepared->query;
    for (const QString &holder : std::as_const(m_prepared->holders))
        q.bindValue(holder, bindable(m_bindings.value(holder.mid(1).toUpper()), engine));
    g_executed.fetchAndAddRelaxed(1);
    if (faultHook()) {
        const QString injected = faultHook()(text);
        if (!injected.isEmpty())
            failRun(injected);
    }
    if (!q.exec())
        failRun(errorText(q.lastError()));
    return q;
}

void Query::open()
{
    close();
    QSqlQuery &q = prepareAndRun();
    if (!q.isSelect())
        failRun(QStringLiteral("The statement returned no result set"));
    const QSqlRecord rec = q.record();
    const int columns = rec.count();
    const Engine engine = m_connection.engine();
    const bool odbc = m_connection.database().driverName() == QLatin1String("QODBC");
    // Declared types come from the prepared statement: read them before the last step.
    const QStringList declared = engine == Engine::Embedded ? sqliteDeclaredTypes(q, columns)
                                                            : QStringList(columns, QString());
    QVector<Row> rows;
    while (q.next()) {
        Row r(columns);
        for (int i = 0; i < columns; ++i)
            r[i] = q.value(i);
        rows.append(std::move(r));
    }
    if (q.lastError().isValid())
        failRun(errorText(q.lastError()));
    q.finish();   // the kept statement holds no lock between runs

    QList<FieldDef> defs;
    defs.reserve(columns);
    std::vector<DateTextReader> dates(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        const QSqlField f = rec.field(i);
        FieldDef d;
        d.name = f.name();
        SourceColumn src;
        if (engine == Engine::Embedded) {
            if (!declared.at(i).isEmpty())
                src = sourceFromDeclaredType(declared.at(i));
            else
                src.driverType = expressionType(rows, i, f, dates[size_t(i)]);
        } else {
            src = sourceFromServerField(f, odbc);
        }
        d.type = mapFieldType(src);
        d.precision = src.precision;
        d.scale = src.kind == SourceKind::Other ? -1 : src.scale;
        d.size = src.size;
        defs.append(d);
    }
    for (Row &r : rows) {
        for (int i = 0; i < columns; ++i) {
            const FieldType type = defs.at(i).type;
            QVariant &v = r[i];
            if (type == FieldType::DateTimeStamp)
                v = dates[size_t(i)](v);
            else if (!isFieldTypeValue(v, type))
                v = convertToFieldType(v, type);
        }
    }
    logRun(rows.size());
    setData(defs, std::move(rows));
}

void Query::execute()
{
    QSqlQuery &q = prepareAndRun();
    m_rowsAffected = q.numRowsAffected();
    q.finish();
    logRun(m_rowsAffected);
}

} // namespace db
