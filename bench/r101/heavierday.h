#pragma once

#include "reports/r101/r101headless.h"

#include <QString>
#include <QStringList>

class QDir;

// Days for the benchmarks: the heaviest line-day of a database and copies of it made heavier.
namespace r101bench {

// Sets options' line and date to the line-day with the most lots x header rows.
void heaviestLineDay(const QString &path, r101::HeadlessOptions &options);

// A copy of the database in dir in which the line-day of o has its lots times times (copies
// with new ids for lots, orders, animals, pens and history rows); returns its path.
QString heavier(const QString &path, const QDir &dir, const r101::HeadlessOptions &o, int times);

} // namespace r101bench
