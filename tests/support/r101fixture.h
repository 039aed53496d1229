#pragma once

#include <QDate>
#include <QString>

#include <memory>

class QTemporaryDir;

namespace db {
class Connection;
}

// A small embedded database whose every R101 count can be checked by hand.
//
// Company 1 (two PARAMETROS rows, emission date on), company 2 (no PARAMETROS row).
// Lines: 10 "Abate Norte" and 11 "Abate Sul" of company 1, 20 "Abate Leste" of company 2,
// plus an inactive line and a deboning line that are never listed.
// Control points by ORDEM: BRI 0, DEN 1, TOA 2, DIF 3, CUR 5, TIP 6, PH 7.
// Habilitations: 1 UE (priority 1), 2 CN (2), 3 LG (5), 4 MI (9), 5..16 "H05".."H16".
//
// kDay, line 10: lot 1000 "01" (UE, pens 10 + 5), lot 1001 "02" (CN, pen 3), lot 1002 "03"
// (UE, no pens); line 11: lot 1100 "01". Other days exercise sequences and header counts.
namespace fixture {

inline const QDate kDay(2026, 3, 10);
inline const QDate kSequenceDay(2026, 3, 11);   // sequences 2, 9, 10 and 123
inline const QDate kNineteenRowsDay(2026, 3, 20);
inline const QDate kTwentyRowsDay(2026, 3, 21);
inline const QDate kTwentyTwoRowsDay(2026, 3, 22);
inline const QDate kCutRowsDay(2026, 3, 23);     // 24 header rows before the cut
inline const QDate kManyLotsDay(2026, 3, 24);    // 60 lots, several pages

inline constexpr double kLine = 10;
inline constexpr double kLineSul = 11;
inline constexpr double kLineLeste = 20;

// Creates the database file in dir and returns its path.
QString createDatabase(const QTemporaryDir &dir);

// A read-only connection to it for user (default "TESTE", who may use both companies;
// "UNICA" may use company 2 only, "NINGUEM" none).
std::unique_ptr<db::Connection> connect(const QString &path,
                                        const QString &user = QStringLiteral("TESTE"));

} // namespace fixture
