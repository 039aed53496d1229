/*
 * Reduces column descriptions to FieldType and converts raw driver values to those types. Declared
 * SQLite types and server driver fields are each turned into a SourceColumn, whose kind, precision
 * and scale let mapFieldType narrow exact numbers to small integers. When the rules leave a column
 * undecided, it falls back to driverType. Date text is read quickly when it has the canonical
 * shape, and otherwise against a list of formats; DateTextReader remembers the last text it read.
 * convertToFieldType turns every null into an invalid QVariant.
 */
#include "platform/db/typemapping.h"

#include <QDateTime>
#include <QSqlField>
#include <QStringList>

#include <cmath>

namespace db {

// NUMBER(6,0) arrives as Bcd with precision 6, which gives Int32. NUMBER(10,2) arrives as FmtBcd
// and gives Double. NUMBER(12,0) matches no integer range and falls through to driverType.
FieldType mapFieldType(const SourceColumn &c)
{
    switch (c.kind) {
    case SourceKind::FmtBcd:
        // A scale outside 1..38 or a precision above 38 breaks out to driverType instead.
        if (c.precision >= 0 && c.precision <= 38 && c.scale >= 1 && c.scale <= 38)
            return FieldType::Double;
        break;
    case SourceKind::Bcd:
        if (c.scale == 0) {
            if (c.precision >= 0 && c.precision <= 2)
                return FieldType::SByte;
            if (c.precision >= 3 && c.precision <= 4)
                return FieldType::Int16;
            if (c.precision >= 5 && c.precision <= 8)
                return FieldType::Int32;
        }
        break;
    case SourceKind::DateTime:
        return FieldType::DateTimeStamp;
    case SourceKind::Other:
        break;
    }
    return c.driverType;
}

namespace {

// "NAME", "NAME(a)" or "NAME(a,b)" with optional words after the name ("CHAR(10 BYTE)",
// "TIMESTAMP(6) WITH TIME ZONE").
struct ParsedDecl {
    QString name;
    QStringList args;
};

// "timestamp(6) with time zone" gives name TIMESTAMP and args ["6"], since text after ')' is
// dropped. Without ')' the rest of the text is taken as arguments, and simplified() collapses the
// inner spaces of names like LONG RAW.
ParsedDecl parseDecl(const QString &declType)
{
    ParsedDecl p;
    const QString t = declType.trimmed().toUpper();
    const qsizetype open = t.indexOf(QLatin1Char('('));
    if (open < 0) {
        p.name = t.simplified();
        return p;
    }
    p.name = t.left(open).simplified();
    const qsizetype close = t.indexOf(QLatin1Char(')'), open);
    const QString inner = t.mid(open + 1, close < 0 ? -1 : close - open - 1);
    // "NUMBER()" yields one empty argument, which argInt replaces with its fallback.
    for (const QString &a : inner.split(QLatin1Char(','))) {
        // "10 BYTE" -> "10"
        p.args << a.trimmed().section(QLatin1Char(' '), 0, 0);
    }
    return p;
}

// "*" counts as 38, so NUMBER(*,0) is Bcd with precision 38; mapFieldType has no integer range for
// that and leaves it Double.
int argInt(const ParsedDecl &p, int i, int fallback)
{
    if (i >= p.args.size())
        return fallback;
    if (p.args.at(i) == QLatin1String("*"))
        return 38;
    bool ok = false;
    const int v = p.args.at(i).toInt(&ok);
    return ok ? v : fallback;
}

bool nameIsOneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

} // namespace

SourceColumn sourceFromDeclaredType(const QString &declType)
{
    SourceColumn c;
    const ParsedDecl p = parseDecl(declType);
    const QString &n = p.name;

    if (nameIsOneOf(n, {"NUMBER", "NUMERIC", "DECIMAL", "DEC"})) {
        c.driverType = FieldType::Double;
        if (p.args.isEmpty())
            return c;   // NUMBER without precision: a floating number for the driver
        // NUMBER(5) takes scale 0 and so Bcd, which maps to Int32. A negative scale also makes
        // Bcd, and mapFieldType leaves it Double because the scale is not 0.
        c.precision = argInt(p, 0, 0);
        c.scale = argInt(p, 1, 0);
        c.kind = c.scale > 0 ? SourceKind::FmtBcd : SourceKind::Bcd;
        return c;
    }
    // The startsWith test also catches TIMESTAMP WITH TIME ZONE, whose name keeps the trailing
    // words when no parenthesis follows.
    if (n == QLatin1String("DATE") || n.startsWith(QLatin1String("TIMESTAMP"))
        || n == QLatin1String("DATETIME")) {
        c.kind = SourceKind::DateTime;
        c.driverType = FieldType::DateTimeStamp;
        return c;
    }
    if (nameIsOneOf(n, {"BLOB", "RAW", "LONG RAW", "BFILE"})) {
        c.driverType = FieldType::Blob;
        return c;
    }
    // The size is the first argument, so VARCHAR2(30 CHAR) gives 30; without an argument the size
    // is 0.
    if (n.contains(QLatin1String("CHAR")) || n.contains(QLatin1String("CLOB"))
        || n.contains(QLatin1String("TEXT")) || n == QLatin1String("LONG")) {
        c.driverType = FieldType::String;
        c.size = argInt(p, 0, 0);
        return c;
    }
    // Whole-number types without precision (the embedded engine's INTEGER): kept 64-bit.
    if (n.contains(QLatin1String("INT"))) {
        // The kind stays Other, so mapFieldType returns this Int64 unchanged for INTEGER, BIGINT,
        // SMALLINT and the like.
        c.driverType = FieldType::Int64;
        return c;
    }
    // REAL, FLOAT, DOUBLE, BINARY_DOUBLE and any other numeric declaration.
    c.driverType = FieldType::Double;
    return c;
}

// Bool counts as numeric, so a bool binds as a double and an expression of bools maps to Double.
bool isNumericMetaType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long:
    case QMetaType::ULong: case QMetaType::Bool: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Server drivers (QOCI, QODBC): precision in length(), scale in precision().
SourceColumn sourceFromServerField(const QSqlField &f, bool odbc)
{
    // Dates, byte arrays and non-numeric types are settled first; only numeric fields go on to the
    // precision checks.
    SourceColumn c;
    const int id = f.metaType().id();
    if (id == QMetaType::QDateTime || id == QMetaType::QDate) {
        c.kind = SourceKind::DateTime;
        c.driverType = FieldType::DateTimeStamp;
        return c;
    }
    if (id == QMetaType::QByteArray) {
        c.driverType = FieldType::Blob;
        return c;
    }
    if (!isNumericMetaType(id)) {
        c.driverType = FieldType::String;
        // A zero or negative length means the size is unknown, so it is stored as 0.
        c.size = f.length() > 0 ? f.length() : 0;
        return c;
    }
    c.driverType = FieldType::Double;
    // Only exact numbers (NUMBER/NUMERIC/DECIMAL) take part in the rules; ODBC says so by
    // SQL type 2 (NUMERIC) or 3 (DECIMAL), as OCI reports NUMBER as its type 2.
    const int sqlType = f.typeID();
    const bool exact = sqlType == 2 || (odbc && sqlType == 3);
    // A non-exact number, or one with no length, stays Double with kind Other and no precision.
    if (!exact || f.length() <= 0)
        return c;
    int scale = f.precision();
    if (odbc && scale < 0)
        scale = 0;   // QODBC reports scale 0 as -1
    if (scale < 0)
        return c;    // NUMBER without precision (OCI scale -127)
    c.precision = f.length();
    c.scale = scale;
    // A field with length 4 and precision 0 becomes Bcd 4,0, which maps to Int16.
    c.kind = scale > 0 ? SourceKind::FmtBcd : SourceKind::Bcd;
    return c;
}

QString toEmbeddedDateText(const QDateTime &dt)
{
    // An invalid value gives an empty string instead of formatted text.
    return dt.isValid() ? dt.toString(QLatin1String(kEmbeddedDateFormat)) : QString();
}

QString toEmbeddedDateText(const QDate &d)
{
    return d.isValid() ? toEmbeddedDateText(QDateTime(d, QTime(0, 0))) : QString();
}

namespace {

// Reads "yyyy-MM-dd HH:mm:ss" digit by digit; false for any other shape. Date and time are
// not checked.
bool splitCanonical(QStringView t, int parts[6])
{
    // Exactly 19 characters are required, so a fraction such as ".123" fails here and is left to
    // the format list.
    if (t.size() != 19)
        return false;
    // Each 'd' must be an ASCII digit; every other character must match literally.
    static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd";
    for (int i = 0; i < 19; ++i) {
        const char16_t c = t[i].unicode();
        if (kShape[i] == 'd' ? (c < u'0' || c > u'9') : c != char16_t(kShape[i]))
            return false;
    }
    const auto number = [&](int from, int digits) {
        int v = 0;
        for (int i = from; i < from + digits; ++i)
            v = v * 10 + (t[i].unicode() - u'0');
        return v;
    };
    parts[0] = number(0, 4);
    parts[1] = number(5, 2);
    parts[2] = number(8, 2);
    parts[3] = number(11, 2);
    parts[4] = number(14, 2);
    parts[5] = number(17, 2);
    return true;
}

// The canonical text as the general parser reads it, without that parser; invalid when the
// text is not canonical or names no real date and time.
QDateTime fromCanonical(QStringView t)
{
    int p[6];
    if (!splitCanonical(t, p))
        return {};
    // Out-of-range parts, such as month 13 or day 30 in February, make the QDate or QTime invalid,
    // and so the whole result is invalid.
    const QDate date(p[0], p[1], p[2]);
    const QTime time(p[3], p[4], p[5]);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace

QDateTime fromEmbeddedDateText(const QString &text)
{
    // Surrounding whitespace is accepted because the text is trimmed before both the fast path and
    // the format list.
    const QString t = text.trimmed();
    // The canonical form is nearly every date the engine returns.
    QDateTime dt = fromCanonical(t);
    if (dt.isValid())
        return dt;
    // Formats are tried in order and the first valid parse wins; date-only text becomes midnight.
    static const char *const formats[] = {
        kEmbeddedDateFormat, "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
        "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
    };
    for (const char *f : formats) {
        dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

bool isCanonicalDateText(const QString &text)
{
    int parts[6];
    // Both the canonical shape and a real date and time are needed, so "yyyy-MM-dd" alone is not
    // canonical.
    return splitCanonical(text, parts) && fromEmbeddedDateText(text).isValid();
}

// Only the most recent text is cached, so runs of equal text in a column parse once; non-string
// values are converted on every call.
QVariant DateTextReader::operator()(const QVariant &raw)
{
    if (raw.typeId() != QMetaType::QString)
        return convertToFieldType(raw, FieldType::DateTimeStamp);
    const QString text = raw.toString();
    if (!m_valid || text != m_text) {
        m_text = text;
        m_value = convertToFieldType(raw, FieldType::DateTimeStamp);
        m_valid = true;
    }
    return m_value;
}

bool DateTextReader::isCanonical(const QString &text)
{
    int parts[6];
    if (!splitCanonical(text, parts))
        return false;
    // This goes through operator(), so when the same text is converted next, the cached result is
    // reused.
    return (*this)(QVariant(text)).isValid();
}

bool isNullValue(const QVariant &v)
{
    // Both an invalid QVariant and a typed null count as null.
    return !v.isValid() || v.isNull();
}

namespace {

double toDouble(const QVariant &raw, bool *ok)
{
    if (raw.typeId() == QMetaType::QString)
        return raw.toString().trimmed().toDouble(ok);   // C notation, as the engine stores it
    return raw.toDouble(ok);
}

QVariant toWhole(const QVariant &raw, bool wide)
{
    bool ok = false;
    const double d = toDouble(raw, &ok);
    // Unparsable text, infinity and NaN all become null rather than 0.
    if (!ok || !std::isfinite(d))
        return {};
    // The value is rounded, not truncated, so 2.6 becomes 3.
    const qint64 v = qRound64(d);
    // SByte, Int16 and Int32 all hold an int; only Int64 keeps a qint64.
    return wide ? QVariant(v) : QVariant(int(v));
}

} // namespace

QVariant convertToFieldType(const QVariant &raw, FieldType type)
{
    if (isNullValue(raw))
        return {};
    switch (type) {
    case FieldType::String:
        // Byte arrays are decoded as UTF-8 before being used as text.
        if (raw.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(raw.toByteArray());
        return raw.toString();
    case FieldType::SByte:
    case FieldType::Int16:
    case FieldType::Int32:
        return toWhole(raw, false);
    case FieldType::Int64:
        return toWhole(raw, true);
    case FieldType::Double: {
        bool ok = false;
        const double d = toDouble(raw, &ok);
        return ok ? QVariant(d) : QVariant();
    }
    case FieldType::DateTimeStamp:
        // A QDate becomes midnight of that day. Any other type is read as date text, so a value
        // that is not a date becomes null.
        switch (raw.typeId()) {
        case QMetaType::QDateTime:
            return raw.toDateTime();
        case QMetaType::QDate:
            return QDateTime(raw.toDate(), QTime(0, 0));
        default: {
            const QDateTime dt = fromEmbeddedDateText(raw.toString());
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        }
    case FieldType::Blob:
        return raw.toByteArray();
    case FieldType::Unknown:
        break;
    }
    // Unknown returns the raw value unchanged.
    return raw;
}

} // namespace db
