/*
 * Turns a computed run's lot rows (cds_Relatorio) and header rows into exports: a JSON matrix, a
 * wide table laid out like the page with its CSV, and a long CSV with one line per lot and column.
 * Every export walks the lots through forEachLot, which reads fields through LotFields and leaves
 * the dataset on its first row. Captions and groups come from printedColumns, so the exports agree
 * on which columns are computed, never more than kStoredColumns. csvField, csvNumber and
 * csvDocument shape text for a spreadsheet that uses ';' and decimal commas.
 */
#include "reports/r101/r101matrixexport.h"

#include "reports/r101/r101columns.h"
#include "reports/r101/r101rundata.h"

#include "logic/jsontext.h"

#include <QJsonArray>
#include <QJsonObject>

namespace r101 {

namespace {

const QString kLote = QStringLiteral("LOTE");
const QString kDestino = QStringLiteral("DESTINO");
const QString kRecebido = QStringLiteral("TOTAL_RECEBIDO");
const QString kIdLote = QStringLiteral("ID_LOTE_ABATE");
const QString kTotal = QStringLiteral("TOTAL");

QString column(int n)
{
    return QStringLiteral("COLUNA%1").arg(n);
}

// The lot rows' fields, looked up by name once: a field reads the current row.
struct LotFields {
    // fieldByName runs once per field here instead of once per row. The handles read whatever row
    // the dataset is on, so fn must use them within its own call, before next() moves on.
    explicit LotFields(db::DataSet &lots)
        : idLote(lots.fieldByName(kIdLote))
        , lote(lots.fieldByName(kLote))
        , destino(lots.fieldByName(kDestino))
        , recebido(lots.fieldByName(kRecebido))
    {
        for (int n = 1; n <= kStoredColumns; ++n)
            columns << lots.fieldByName(column(n));
    }
    db::Field idLote, lote, destino, recebido;
    QVector<db::Field> columns;   // COLUNA1 ... COLUNA19
};

// Walks the lot rows and puts the dataset back on its first row.
template<class Fn>
void forEachLot(db::DataSet &lots, Fn fn)
{
    // An empty dataset builds no LotFields and never calls fn, but is still put on its first row.
    if (lots.isEmpty()) {
        lots.first();
        return;
    }
    const LotFields fields(lots);
    for (lots.first(); !lots.eof(); lots.next())
        fn(fields);
    // Puts the cursor back so the next export or reader starts at the first lot.
    lots.first();
}

QString isoDay(const RunParameters &p)
{
    return p.dataAbate.toString(Qt::ISODate);
}

RunParameters runParameters(R101RunData &run)
{
    // Falls back to a default-constructed RunParameters when the run has no parameters callback.
    return run.parameters ? run.parameters() : RunParameters{};
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Lines of a spreadsheet file: ';' between fields, CRLF after each line, UTF-8.
QByteArray csvLines(const QStringList &lines)
{
    // Every line, the last included, ends in CRLF. Nothing is quoted here, so fields must arrive
    // already passed through csvField.
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

// Header rows that have a stored column (at most 19).
int computedColumns(R101RunData &run)
{
    // E.g. 22 header rows give 19 columns, and 5 rows give 5.
    return qMin(int(run.headerRows().size()), kStoredColumns);
}

} // namespace

QString csvField(const QString &text)
{
    // Quotes only when needed: a;b is written as "a;b", and say "hi" as "say ""hi""", with each
    // inner quote doubled.
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvDecimal(double v, int decimals)
{
    // The 'f' format never groups thousands, so 1234.5 with one decimal gives 1234.5, then 1234,5.
    QString text = QString::number(v, 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString csvNumber(double v)
{
    // Whole values print without decimals and others with one: 3.0 gives 3, 2.5 gives 2,5.
    return csvDecimal(v, v == qRound64(v) ? 0 : 1);
}

QByteArray csvDocument(const QStringList &lines)
{
    return kUtf8Bom + csvLines(lines);
}

// Columns below kFirstHabilitationSlot belong to Desclassificações, and the rest to the
// habilitation group.
QVector<PrintedColumn> printedColumns(R101RunData &run)
{
    QVector<PrintedColumn> out;
    for (int n = 1; n <= computedColumns(run); ++n) {
        // The run puts each header row's caption into its slot; column 19 has none.
        const QString caption = n == 4 ? sequestroCaption() : run.headerRows().at(n - 1).cabecalho;
        out.append({ caption, n < kFirstHabilitationSlot ? desclassificacoesCaption() : habilitacoesCaption() });
    }
    return out;
}

// Builds the header array once, then streams the lots through JsonWriter, so no JSON object is
// built for each lot.
QByteArray matrixJson(R101RunData &run, const MatrixContext &context)
{
    const RunParameters p = runParameters(run);
    const QVector<PrintedColumn> printed = printedColumns(run);
    const QString kValue = QStringLiteral("value");
    QJsonArray header;
    // Each computed column's cell as it is written for every lot: its fields in the order of
    // cellKeys, the lot's value going where cellKeys has "value".
    const QStringList cellKeys = logic::jsonKeyOrder({ QStringLiteral("column"), QStringLiteral("caption"),
                                                       QStringLiteral("SIGLA"), QStringLiteral("TIPO_GRUPO"),
                                                       QStringLiteral("group"), kValue });
    // cellHeads[n-1] holds column n's fixed cell fields already in cellKeys order, so the per-lot
    // loop only adds the lot's value.
    QVector<QVector<QJsonValue>> cellHeads;
    for (int n = 1; n <= int(run.headerRows().size()); ++n) {
        const HeaderRow &h = run.headerRows().at(n - 1);
        QJsonObject row{ { QStringLiteral("CABECALHO"), h.cabecalho },
                         { QStringLiteral("SIGLA"), h.sigla },
                         { QStringLiteral("TIPO_GRUPO"), h.tipoGrupo },
                         { QStringLiteral("CONDENACAO"), h.condenacao },
                         { QStringLiteral("NAO_APREENDIDAS"), h.naoApreendidas } };
        // Header rows past the computed columns still appear in header, but without caption and
        // group, and get no cell.
        if (n <= printed.size()) {
            row.insert(QStringLiteral("caption"), printed.at(n - 1).caption);
            row.insert(QStringLiteral("group"), printed.at(n - 1).group);
            const QJsonObject head{ { QStringLiteral("column"), n },
                                    { QStringLiteral("caption"), printed.at(n - 1).caption },
                                    { QStringLiteral("SIGLA"), h.sigla },
                                    { QStringLiteral("TIPO_GRUPO"), h.tipoGrupo },
                                    { QStringLiteral("group"), printed.at(n - 1).group } };
            QVector<QJsonValue> fields;
            for (const QString &k : cellKeys)
                fields.append(head.value(k));
            cellHeads.append(fields);
        }
        header.append(row);
    }

    // A lot's fields in the order of lotKeys: -1 the lot's id, -2 its name, -3 its destination,
    // -4 the animals received, -5 its cells, n its column n.
    QStringList lotKeyNames{ kIdLote, kLote, kDestino, kRecebido, QStringLiteral("cells") };
    for (int n = 1; n <= kStoredColumns; ++n)
        lotKeyNames << column(n);
    const QStringList lotKeys = logic::jsonKeyOrder(lotKeyNames);
    QVector<int> lotFields;
    for (const QString &k : lotKeys) {
        const int at = int(lotKeyNames.indexOf(k));
        // Positions 0 to 4 in lotKeyNames map to -1 to -5; later positions map to their column
        // number, e.g. COLUNA3 at position 7 gives 7 - 4 = 3.
        lotFields.append(at < 5 ? -1 - at : at - 4);
    }

    logic::JsonWriter w;
    const auto writeLots = [&] {
        w.beginArray();
        forEachLot(run.cds_Relatorio, [&](const LotFields &f) {
            w.beginObject();
            for (qsizetype i = 0; i < lotKeys.size(); ++i) {
                w.key(lotKeys.at(i));
                switch (const int field = lotFields.at(i)) {
                case -1: w.value(f.idLote.asFloat()); break;
                case -2: w.value(f.lote.asString()); break;
                case -3: w.value(f.destino.asString()); break;
                // A null TOTAL_RECEBIDO stays JSON null instead of becoming a number.
                case -4: w.value(f.recebido.isNull() ? QJsonValue() : QJsonValue(f.recebido.asFloat())); break;
                case -5:
                    w.beginArray();
                    // Only computed columns get a cell, while the COLUNAn keys cover every stored
                    // column.
                    for (int n = 1; n <= cellHeads.size(); ++n) {
                        const QVector<QJsonValue> &head = cellHeads.at(n - 1);
                        w.beginObject();
                        for (qsizetype k = 0; k < cellKeys.size(); ++k) {
                            w.key(cellKeys.at(k));
                            w.value(cellKeys.at(k) == kValue ? QJsonValue(f.columns.at(n - 1).asFloat()) : head.at(k));
                        }
                        w.endObject();
                    }
                    w.endArray();
                    break;
                default: w.value(f.columns.at(field - 1).asFloat()); break;
                }
            }
            w.endObject();
        });
        w.endArray();
    };
    const QString kLots = QStringLiteral("lots");
    // QJsonObject iterates its keys in sorted order, so the top level comes out as date, header,
    // line, lineDescription, lots, sif. The null under "lots" only marks where writeLots streams
    // the array.
    const QJsonObject doc{ { QStringLiteral("line"), p.idLinhaProducao },
                           { QStringLiteral("lineDescription"), context.lineDescription },
                           { QStringLiteral("date"), isoDay(p) },
                           { QStringLiteral("sif"), context.sif },
                           { QStringLiteral("header"), header },
                           { kLots, QJsonValue() } };   // written in place, lot by lot
    w.beginObject();
    for (auto it = doc.constBegin(); it != doc.constEnd(); ++it) {
        w.key(it.key());
        if (it.key() == kLots)
            writeLots();
        else
            w.value(it.value());
    }
    w.endObject();
    return w.take();
}

DaySheet daySheet(R101RunData &run)
{
    const RunParameters p = runParameters(run);
    // Titles, groups and every row get 5 + columns entries: the five fixed ones, then one per
    // computed column.
    const int columns = computedColumns(run);
    DaySheet sheet;
    sheet.titles = QStringList{ QStringLiteral("Linha"), QStringLiteral("Data"), QStringLiteral("Lote"),
                                QStringLiteral("Recebidos"), QStringLiteral("Habilitação") };
    const QString animais = animaisCaption();
    sheet.groups = QStringList{ QString(), QString(), QString(), animais, animais };
    for (const PrintedColumn &c : printedColumns(run)) {
        sheet.titles << c.caption;
        sheet.groups << c.group;
    }

    double receivedSum = 0;
    QVector<double> sums(columns, 0.0);
    db::ClientDataSet &cds = run.cds_Relatorio;
    forEachLot(cds, [&](const LotFields &f) {
        const db::Field &received = f.recebido;
        QVector<QVariant> row{ p.idLinhaProducao, p.dataAbate, f.lote.asString(),
                               received.isNull() ? QVariant() : QVariant(received.asFloat()),
                               f.destino.asString() };
        receivedSum += received.asFloat();
        for (int n = 1; n <= columns; ++n) {
            const double v = f.columns.at(n - 1).asFloat();
            sums[n - 1] += v;
            row << v;
        }
        sheet.rows << row;
    });
    // Total row: the lot column reads TOTAL, Habilitação is empty, and each column holds the sum
    // over all lots; lots with COLUNA2 values of 1.5 and 2 give 3.5.
    QVector<QVariant> total{ p.idLinhaProducao, p.dataAbate, kTotal, receivedSum, QString() };
    for (double s : sums)
        total << s;
    sheet.rows << total;
    return sheet;
}

QByteArray matrixCsv(R101RunData &run)
{
    const DaySheet sheet = daySheet(run);
    QStringList lines;
    QStringList head;
    for (const QString &title : sheet.titles)
        head << csvField(title);
    // The head line is built from the sheet's titles; each body cell is then formatted by its
    // type.
    lines << head.join(QLatin1Char(';'));
    for (const QVector<QVariant> &row : sheet.rows) {
        QStringList fields;
        for (const QVariant &cell : row) {
            // Doubles go through csvNumber (a line key of 12 gives 12), the day is written as
            // yyyy-mm-dd, and anything else becomes text, quoted when needed; a null cell gives an
            // empty field.
            if (cell.typeId() == QMetaType::Double)
                fields << csvNumber(cell.toDouble());
            else if (cell.typeId() == QMetaType::QDate)
                fields << cell.toDate().toString(Qt::ISODate);
            else
                fields << csvField(cell.toString());
        }
        lines << fields.join(QLatin1Char(';'));
    }
    return csvDocument(lines);
}

QByteArray matrixCsvLong(R101RunData &run, CsvHeader header)
{
    const RunParameters p = runParameters(run);
    // The line key without decimals, as csvNumber writes a whole number.
    const QString line = QString::number(p.idLinhaProducao, 'f', 0);
    const QString day = isoDay(p);
    const QVector<PrintedColumn> printed = printedColumns(run);
    QStringList lines;
    if (header == CsvHeader::WithBomAndHeader)
        lines << QStringLiteral("Linha;Data;Lote;Recebidos;Habilitação;Grupo;Coluna;SIGLA;Valor");
    db::ClientDataSet &cds = run.cds_Relatorio;
    forEachLot(cds, [&](const LotFields &f) {
        // The first five fields, built once per lot and shared by all of that lot's lines.
        const QString lot = line + QLatin1Char(';') + day + QLatin1Char(';')
            + csvField(f.lote.asString()) + QLatin1Char(';')
            + (f.recebido.isNull() ? QString() : csvNumber(f.recebido.asFloat())) + QLatin1Char(';')
            + csvField(f.destino.asString());
        // Lines follow printedColumns, so only computed columns produce them: with 10 computed
        // columns and no TOTAL SIGLA, each lot gives 10 lines.
        for (int n = 1; n <= printed.size(); ++n) {
            const QString &sigla = run.headerRows().at(n - 1).sigla;
            if (sigla == kTotal)
                continue;   // the lot's total over its habilitations: a sum, not a count of its own
            lines << QStringList{ lot, csvField(printed.at(n - 1).group), csvField(printed.at(n - 1).caption),
                                  csvField(sigla), csvNumber(f.columns.at(n - 1).asFloat()) }
                         .join(QLatin1Char(';'));
        }
    });
    const QByteArray body = csvLines(lines);
    // Without the header line there is no BOM either, so these bytes can follow an earlier
    // WithBomAndHeader output as one document.
    return header == CsvHeader::WithBomAndHeader ? kUtf8Bom + body : body;
}

} // namespace r101
