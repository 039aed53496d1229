#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The demo-data generator of the embedded engine (built from db/sqlite, library
// r101_demodata): a deterministic demo plant written to a new database file, and the
// figures of an existing one.
namespace embedded {

struct DemoOptions {
    quint32 seed = 1;
    int days = 0;             // calendar days ending on kDemoLastDay; 0: 30 (Demo), 730 (Year)
    enum Scale { Demo, Year } scale = Demo;
    bool overwrite = false;   // replace an existing file instead of refusing
    // Called after each calendar day (done of total); then once with done == total before
    // the file is compacted. May be empty.
    std::function<void(int done, int total)> progress;
    // Polled while generating (also inside long statements); true ends the work with a
    // db::DbError and no file is left behind. May be empty.
    std::function<bool()> cancelled;
};

// Last calendar day of every demo period (a Friday).
inline constexpr int kDemoLastYear = 2026, kDemoLastMonth = 12, kDemoLastDay = 11;

struct DemoSummary {
    QString path;
    qint64 fileBytes = 0;
    QString firstDay;          // yyyy-MM-dd of the first and last slaughter day
    QString lastDay;
    int companies = 0;
    int lines = 0;             // all production lines
    int activeSlaughterLines = 0;
    int habilitations = 0;
    int controlPoints = 0;
    int slaughterDays = 0;     // distinct days with lots
    qint64 lots = 0;
    qint64 animals = 0;        // slaughter records
    qint64 anomalies = 0;      // anomaly-history rows
    double lotsPerLineDay = 0;
    double headPerLot = 0;
    int maxHeadLineDay = 0;    // largest head count of one line on one day
    QString busiestDay;        // yyyy-MM-dd of that line-day
    qint64 busiestLine = 0;
    int maxLotSequence = 0;
    qint64 lotsWithoutPens = 0;
    double disqualifiedHalvesShare = 0;  // halves whose final habilitation differs from the lot's
    QString toText() const;
};

// Writes a new demo database at path (an existing file only with overwrite). It is built
// in a temporary file beside path and renamed at the end. The file accepts rolePassword
// for the role VORTA_USER (only its hash is stored): the caller hands in the installation's
// setting. Deterministic: the same options and password give a byte-identical file. Throws
// db::DbError.
DemoSummary createDemoDatabase(const QString &path, const QString &rolePassword,
                               const DemoOptions &opt);
// Figures of an existing database. Throws db::DbError.
DemoSummary summarize(const QString &path);

} // namespace embedded
