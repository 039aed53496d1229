/*
 * Opens a SQLite file read-only and gathers counts, ranges and ratios of the slaughter data into a
 * DemoSummary, which toText renders as an aligned plain-text report. summarize must run
 * readVolumes before readLineDays, because the ratios in the second divide by the lot and animal
 * counts the first stores. Each figure comes from its own query through scalarInt or Statement.
 * The Statement reads fill their fields only when a row comes back.
 */
#include "embedded/demodata.h"

#include "embedded/sqlitehelpers.h"

#include "logic/counttext.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

namespace embedded {

namespace {

using detail::ReadOnlyDatabase;
using detail::scalarInt;
using detail::Statement;

void readVolumes(sqlite3 *db, DemoSummary &s)
{
    s.companies = int(scalarInt(db, "SELECT COUNT(*) FROM EMPRESA"));
    s.lines = int(scalarInt(db, "SELECT COUNT(*) FROM LINHA_PRODUCAO"));
    s.activeSlaughterLines = int(scalarInt(
        db, "SELECT COUNT(*) FROM LINHA_PRODUCAO WHERE ATIVA = 1 AND TIPO_PROCESSO = 'M'"));
    s.habilitations = int(scalarInt(db, "SELECT COUNT(*) FROM DESTINO_ABATE WHERE ATIVO = 1"));
    s.controlPoints = int(scalarInt(db, "SELECT COUNT(*) FROM V_DESCRICAO_PONTO_CONTROLE"));
    s.lots = scalarInt(db, "SELECT COUNT(*) FROM LOTE_ABATE");
    s.animals = scalarInt(db, "SELECT COUNT(*) FROM REGISTRO_ABATE");
    s.anomalies = scalarInt(db, "SELECT COUNT(*) FROM HISTORICO_ANOMALIA");
    s.slaughterDays = int(scalarInt(db, "SELECT COUNT(DISTINCT DATA) FROM LOTE_ABATE"));
    s.maxLotSequence = int(scalarInt(db, "SELECT MAX(SEQUENCIA) FROM LOTE_ABATE"));
    // Counts lots that have no row in LOTE_ABATE_CURRAL; the report prints this figure as lots
    // without pens.
    s.lotsWithoutPens = scalarInt(db, "SELECT COUNT(*) FROM LOTE_ABATE L WHERE NOT EXISTS"
                                      " (SELECT 1 FROM LOTE_ABATE_CURRAL C"
                                      "   WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE)");
    Statement range(db, "SELECT MIN(DATA), MAX(DATA) FROM LOTE_ABATE");
    if (range.next()) {
        s.firstDay = range.text(0).left(10);
        s.lastDay = range.text(1).left(10);
    }
}

void readLineDays(sqlite3 *db, DemoSummary &s)
{
    // A line-day is a distinct pair of a production line, reached through the lot's purchase
    // order, and a lot date. For example, 120 lots over 40 such pairs give 3.0 lots per line and
    // day. A zero count leaves the ratio at 0 instead of dividing by zero.
    const qint64 lineDays = scalarInt(
        db, "SELECT COUNT(*) FROM (SELECT DISTINCT OC.ID_LINHA_PRODUCAO, L.DATA"
            " FROM LOTE_ABATE L JOIN ORDEM_COMPRA_GADO OC"
            "   ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO)");
    s.lotsPerLineDay = lineDays ? double(s.lots) / double(lineDays) : 0;
    s.headPerLot = s.lots ? double(s.animals) / double(s.lots) : 0;

    // Ties on head count go to the later day and then to the lower line id, so the same data
    // always picks the same line-day.
    Statement busiest(db, "SELECT OC.ID_LINHA_PRODUCAO, R.DATA_ABATE, COUNT(*) N"
                          "  FROM REGISTRO_ABATE R"
                          "  JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
                          "  JOIN ORDEM_COMPRA_GADO OC"
                          "    ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                          " GROUP BY OC.ID_LINHA_PRODUCAO, R.DATA_ABATE"
                          " ORDER BY N DESC, R.DATA_ABATE DESC, OC.ID_LINHA_PRODUCAO LIMIT 1");
    if (busiest.next()) {
        s.busiestLine = busiest.int64(0);
        s.busiestDay = busiest.text(1).left(10);
        s.maxHeadLineDay = int(busiest.int64(2));
    }

    // A half is disqualified when its final habilitation (chamber procedence, or the
    // lot's when it has none) differs from the lot's.
    Statement halves(db, "SELECT SUM((COALESCE(R.PROCEDENCIA_CAMARA, L.ID_DESTINO_ABATE)"
                         "             <> L.ID_DESTINO_ABATE)"
                         "          + (COALESCE(R.PROCEDENCIA_CAMARA_B, L.ID_DESTINO_ABATE)"
                         "             <> L.ID_DESTINO_ABATE))"
                         "  FROM REGISTRO_ABATE R"
                         "  JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE");
    // Each animal has two halves, and each comparison in the sum adds 0 or 1. For example, 30
    // disqualified halves among 100 animals give 30 / 200 = 0.15, printed as 15.00 %. With no
    // animals the share is left as it is.
    if (halves.next() && s.animals > 0)
        s.disqualifiedHalvesShare = double(halves.int64(0)) / double(2 * s.animals);
}

} // namespace

DemoSummary summarize(const QString &path)
{
    ReadOnlyDatabase d(path);
    DemoSummary s;
    s.path = path;
    // QFileInfo reports a size of 0 for a path that does not exist.
    s.fileBytes = QFileInfo(path).size();
    readVolumes(d.db, s);
    readLineDays(d.db, s);
    return s;
}

QString DemoSummary::toText() const
{
    // The C locale omits group separators by default; resetting it to DefaultNumberOptions turns
    // them on. Only values passed through num are grouped; the other counts print without
    // separators.
    QLocale grouped = QLocale::c();   // 1,234,567
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    auto num = [&](qint64 v) { return grouped.toString(v); };
    QString t;
    t += QStringLiteral("Database:            %1 (%2 bytes)\n").arg(path, num(fileBytes));
    t += QStringLiteral("Period:              %1 to %2, %3\n")
             .arg(firstDay, lastDay, logic::countText(slaughterDays, "slaughter day", "slaughter days"));
    t += QStringLiteral("Companies:           %1\n").arg(companies);
    t += QStringLiteral("Production lines:    %1 (%2 active slaughter lines)\n")
             .arg(lines).arg(activeSlaughterLines);
    t += QStringLiteral("Habilitations:       %1 active\n").arg(habilitations);
    t += QStringLiteral("Control points:      %1 in use\n").arg(controlPoints);
    t += QStringLiteral("Lots:                %1 (%2 per line and day, %3 without pens, "
                        "highest day sequence %4)\n")
             .arg(num(lots)).arg(lotsPerLineDay, 0, 'f', 1).arg(lotsWithoutPens).arg(maxLotSequence);
    t += QStringLiteral("Animals:             %1 (%2 head per lot)\n")
             .arg(num(animals)).arg(headPerLot, 0, 'f', 1);
    t += QStringLiteral("Busiest line-day:    line %1 on %2, %3 head\n")
             .arg(busiestLine).arg(busiestDay).arg(maxHeadLineDay);
    t += QStringLiteral("Anomaly events:      %1\n").arg(num(anomalies));
    t += QStringLiteral("Disqualified halves: %1 %\n").arg(disqualifiedHalvesShare * 100, 0, 'f', 2);
    return t;
}

} // namespace embedded
