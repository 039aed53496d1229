#pragma once

#include "field.h"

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
};

FieldType mapFieldType(const SourceColumn &c);

// Reads an embedded-engine declared type ("NUMBER(10,2)", "VARCHAR2(40)", "DATE", ...)
// as the Oracle driver would describe the same column.
SourceColumn sourceFromDeclaredType(const QString &declType);

// Converts a raw value to the mapped type (QVariant of the matching C++ type).
QVariant convertToFieldType(const QVariant &raw, FieldType type);

// Dates on the embedded engine are stored and bound in one canonical text form.
inline constexpr const char *kEmbeddedDateFormat = "yyyy-MM-dd HH:mm:ss";

} // namespace db
