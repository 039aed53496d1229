#include "r101matrixexport.h"

#include "r101run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace r101 {

namespace {

const QString kLote = QStringLiteral("LOTE");
const QString kDestino = QStringLiteral("DESTINO");
const QString kRecebido = QStringLiteral("TOTAL_RECEBIDO");
const QString kIdLote = QStringLiteral("ID_LOTE_ABATE");

QString column(int n)
{
    return QStringLiteral("COLUNA%1").arg(n);
}

// Walks the lot rows and puts the dataset back on its first row.
template<class Fn>
void forEachLot(db::DataSet &lots, Fn fn)
{
    for (lots.first(); !lots.eof(); lots.next())
        fn();
    lots.first();
}

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Decimal comma, no grouping; whole counts without decimals, halves with one.
QString csvNumber(double v)
{
    QString text = QString::number(v, 'f', v == qRound64(v) ? 0 : 1);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace

QByteArray matrixJson(R101Run &run)
{
    const RunParameters p = run.parameters ? run.parameters() : RunParameters{};
    QJsonArray header;
    for (const HeaderRow &h : run.headerRows()) {
        header.append(QJsonObject{ { QStringLiteral("CABECALHO"), h.cabecalho },
                                   { QStringLiteral("SIGLA"), h.sigla },
                                   { QStringLiteral("TIPO_GRUPO"), h.tipoGrupo },
                                   { QStringLiteral("CONDENACAO"), h.condenacao },
                                   { QStringLiteral("NAO_APREENDIDAS"), h.naoApreendidas } });
    }
    QJsonArray lots;
    db::ClientDataSet &cds = run.cds_Relatorio;
    forEachLot(cds, [&] {
        QJsonObject lot{ { kIdLote, cds.fieldByName(kIdLote).asFloat() },
                         { kLote, cds.fieldByName(kLote).asString() },
                         { kDestino, cds.fieldByName(kDestino).asString() } };
        const db::Field received = cds.fieldByName(kRecebido);
        lot.insert(kRecebido, received.isNull() ? QJsonValue() : QJsonValue(received.asFloat()));
        for (int n = 1; n <= kStoredColumns; ++n)
            lot.insert(column(n), cds.fieldByName(column(n)).asFloat());
        lots.append(lot);
    });
    const QJsonObject doc{ { QStringLiteral("line"), p.idLinhaProducao },
                           { QStringLiteral("date"), p.dataAbate.toString(QStringLiteral("dd/MM/yyyy")) },
                           { QStringLiteral("header"), header },
                           { QStringLiteral("lots"), lots } };
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

QByteArray matrixCsv(R101Run &run)
{
    const int columns = qMin(int(run.headerRows().size()), kStoredColumns);
    QStringList lines;
    QStringList head{ QStringLiteral("Lote"), QStringLiteral("Recebidos"), QStringLiteral("Habilitação") };
    for (int n = 0; n < columns; ++n)
        head << csvField(run.headerRows().at(n).cabecalho);
    lines << head.join(QLatin1Char(';'));

    double receivedSum = 0;
    QVector<double> sums(columns, 0.0);
    db::ClientDataSet &cds = run.cds_Relatorio;
    forEachLot(cds, [&] {
        const db::Field received = cds.fieldByName(kRecebido);
        QStringList row{ csvField(cds.fieldByName(kLote).asString()),
                         received.isNull() ? QString() : csvNumber(received.asFloat()),
                         csvField(cds.fieldByName(kDestino).asString()) };
        receivedSum += received.asFloat();
        for (int n = 1; n <= columns; ++n) {
            const double v = cds.fieldByName(column(n)).asFloat();
            sums[n - 1] += v;
            row << csvNumber(v);
        }
        lines << row.join(QLatin1Char(';'));
    });
    QStringList total{ QStringLiteral("TOTAL"), csvNumber(receivedSum), QString() };
    for (double s : sums)
        total << csvNumber(s);
    lines << total.join(QLatin1Char(';'));

    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

} // namespace r101
