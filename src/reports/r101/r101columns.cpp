#include "reports/r101/r101columns.h"

#include "platform/db/dataset.h"
#include "platform/report/report.h"

namespace r101 {

namespace {

QString slotName(const char *prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// The six elements of a slot that exist (slot 6 has no caption box).
QVector<report::Element *> slotElements(report::CustomReport &report, int n)
{
    QVector<report::Element *> out;
    for (const QString &name : { captionLabelName(n), captionBoxName(n), cellBoxName(n),
                                 cellTextName(n), totalBoxName(n), totalTextName(n) }) {
        if (report::Element *e = report.findElement(name))
            out << e;
    }
    return out;
}

void setSlotVisible(report::CustomReport &report, int n, bool on)
{
    for (report::Element *e : slotElements(report, n))
        e->setVisible(on);
}

void setCaption(report::CustomReport &report, int n, const QString &caption)
{
    if (auto *l = report.find<report::Label>(captionLabelName(n)))
        l->setCaption(caption);
}

// The three boxes of a slot whose width follows the slot's (cell, caption, total).
void setBoxWidths(report::CustomReport &report, int n, double inches)
{
    for (const QString &name : { cellBoxName(n), captionBoxName(n), totalBoxName(n) }) {
        if (report::Element *e = report.findElement(name))
            e->setWidthInches(inches);
    }
}

double captionBoxWidthIn(report::CustomReport &report, int n)
{
    report::Element *e = report.findElement(captionBoxName(n));
    return e ? e->widthInches() : 0.0;
}

} // namespace

QString captionLabelName(int n) { return slotName("lblMtv", n); }
QString captionBoxName(int n) { return slotName("rtlbl", n); }
QString cellBoxName(int n) { return slotName("rtTxt", n); }
QString cellTextName(int n) { return slotName("txtSigla", n); }
QString totalBoxName(int n) { return slotName("ppTot", n); }
QString totalTextName(int n) { return slotName("txtTot", n); }

HeaderRow readHeaderRow(db::DataSet &siglas)
{
    HeaderRow r;
    r.cabecalho = siglas.fieldByName(QStringLiteral("CABECALHO")).asString();
    r.sigla = siglas.fieldByName(QStringLiteral("SIGLA")).asString();
    r.tipoGrupo = siglas.fieldByName(QStringLiteral("TIPO_GRUPO")).asString();
    r.condenacao = siglas.fieldByName(QStringLiteral("CONDENACAO")).asFloat();
    r.naoApreendidas = siglas.fieldByName(QStringLiteral("NAO_APREENDIDAS")).asFloat();
    return r;
}

QVector<HeaderRow> readHeaderRows(db::DataSet &siglas)
{
    QVector<HeaderRow> rows;
    siglas.first();
    while (!siglas.eof()) {
        rows << readHeaderRow(siglas);
        siglas.next();
    }
    return rows;
}

double layoutColumns(report::CustomReport &report, const QVector<HeaderRow> &rows)
{
    for (int n = 10; n <= kSlotCount; ++n)
        setBoxWidths(report, n, kStandardSlotWidthIn);

    double s = 0.0;   // inches
    for (int n = 1; n <= kSlotCount; ++n)
        setSlotVisible(report, n, n <= kFirstHabilitationSlot);

    const QString total = QStringLiteral("TOTAL");
    const QString motivo = QStringLiteral("M");
    int n = 0;
    for (const HeaderRow &row : rows) {
        ++n;
        if (n <= 7) {
            setCaption(report, n, row.cabecalho);
        } else if (n <= kFirstHabilitationSlot) {
            setCaption(report, n, row.cabecalho);
            // A habilitation in slot 8 or 9 starts the sum over (replaced, not increased).
            if (row.tipoGrupo != motivo)
                s = captionBoxWidthIn(report, n);
        } else if (n <= kSlotCount) {
            setSlotVisible(report, n, true);
            setCaption(report, n, row.cabecalho);
            if (row.tipoGrupo != motivo)
                s += captionBoxWidthIn(report, n);
        }
        if (row.cabecalho == total && n <= kSlotCount) {
            const double old = captionBoxWidthIn(report, n);
            setBoxWidths(report, n, kTotalSlotWidthIn);
            s = s - old + captionBoxWidthIn(report, n);
        }
    }

    const double w = s - s * 1.5 / 100;
    auto *titProc = report.find<report::Shape>(QStringLiteral("ppTitProc"));
    auto *tipoCondenacoes = report.find<report::Shape>(QStringLiteral("ppTipoCondenacoes"));
    auto *lblProcedencia = report.find<report::Label>(QStringLiteral("ppLblProcedencia"));
    if (titProc && tipoCondenacoes && lblProcedencia) {
        titProc->setWidthInches(w);
        tipoCondenacoes->setWidthInches(w);
        lblProcedencia->setLeftInches(titProc->leftInches() + titProc->widthInches() / 2
                                      - lblProcedencia->widthInches() / 2);
    }
    return s;
}

} // namespace r101
