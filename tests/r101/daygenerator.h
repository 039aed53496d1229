#pragma once

#include <QDate>
#include <QString>

#include <memory>

namespace db {
class Connection;
}

// Generated slaughter days on a schema without NOT NULL constraints, built to reach the
// corners of every matrix cell family: NULL sides, two and no parameter rows, ties in the
// header order, earlier control points, records of another day, 19 to 22 header rows, days
// without lots, a destination coded "TOTAL" and two destinations sharing a code. Lines 1 and
// 2; the same seed gives the same database.
namespace generated {

inline const QDate kFirstDay(2025, 1, 6);
inline const QDate kNullOrderDay(2024, 12, 1);   // lots with NULL and unordered sequences
inline constexpr int kGeneratedDays = 220;

// Creates the database at path (kGeneratedDays days from kFirstDay) and returns path.
QString createGeneratedDatabase(const QString &path);

// A read-only connection to it as user DEMO.
std::unique_ptr<db::Connection> openReader(const QString &path);

} // namespace generated
