#pragma once

#include "platform/db/field.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

class QSqlField;

namespace db {

// The main connection's data-type mapping rules, applied to every result column in order:
//   decimal  NUMBER(0..38, 1..38)  -> Double
//   whole    NUMBER(0..2, 0)       -> SByte
//   whole    NUMBER(3..4, 0)       -> Int16
//   whole    NUMBER(5..8, 0)       -> Int32
//   date-time (DATE, TIMESTAMP)    -> DateTimeStamp
// Everything else keeps the driver's own mapping (numbers as Double, text as String).
enum class SourceKind { FmtBcd, Bcd, DateTime, Other };

struct SourceColumn {
    SourceKind kind = SourceKind::Other;
    int precision = 0;
    int scale = 0;
    FieldType driverType = FieldType::Unknown;  // what the driver gives when no rule applies
    int size = 0;                               // characters of a text column, when declared
};

FieldType mapFieldType(const SourceColumn &c);

// Reads an embedded-engine declared type ("NUMBER(10,2)", "VARCHAR2(40)", "DATE", ...)
// as the Oracle driver would describe the same column. NUMBER/DECIMAL without precision
// and REAL/FLOAT give Double; INTEGER and other "INT" names without precision give Int64.
SourceColumn sourceFromDeclaredType(const QString &declType);

// Describes a result column of a server driver: QOCI gives precision in length() and scale
// in precision() with OCI type 2 for NUMBER; QODBC gives SQL type 2 (NUMERIC) or 3 (DECIMAL)
// for exact numbers and reports scale 0 as -1. Other numbers stay Double.
SourceColumn sourceFromServerField(const QSqlField &f, bool odbc);

// Converts a raw value to the mapped type: int for SByte/Int16/Int32 (rounded), qint64,
// double, QDateTime, QString, QByteArray. Null (or unconvertible) gives an invalid QVariant:
// a null value is always an invalid QVariant in a DataSet.
QVariant convertToFieldType(const QVariant &raw, FieldType type);

// True for the QMetaType ids of numbers (and bool), which are bound as double.
bool isNumericMetaType(int typeId);

// True for an invalid QVariant and for a null value of any type.
bool isNullValue(const QVariant &v);

// Dates on the embedded engine are stored and bound in one canonical text form.
inline constexpr const char *kEmbeddedDateFormat = "yyyy-MM-dd HH:mm:ss";

// Canonical text of a date (time 00:00:00) or date-time; empty for an invalid one.
QString toEmbeddedDateText(const QDateTime &dt);
QString toEmbeddedDateText(const QDate &d);
// Reads the canonical text (also accepts "yyyy-MM-dd", a 'T' separator and milliseconds);
// invalid QDateTime when the text is not a date.
QDateTime fromEmbeddedDateText(const QString &text);
// True when text is exactly in the canonical form and a real date.
bool isCanonicalDateText(const QString &text);

// Converts the values of one date column: a text equal to the one before is not read
// again (a column of a result often repeats one date, and every conversion to local time
// asks the system's time-zone rules).
class DateTextReader {
public:
    // convertToFieldType(raw, FieldType::DateTimeStamp)
    QVariant operator()(const QVariant &raw);
    // isCanonicalDateText(text)
    bool isCanonical(const QString &text);

private:
    QString m_text;
    QVariant m_value;
    bool m_valid = false;
};

} // namespace db
