/*
 * Builds and drives the R101 report window: a production-line list and a slaughter date feed an
 * r101::R101Run, which reads the data and owns the report; the window then previews or prints that
 * report. The run calls back into the window through three hooks set in the constructor: the
 * parameters, the company logo and per-lot progress. On each program-driven show, the date resets
 * to today, the lines reload and the last chosen line is restored. Picking a line also moves the
 * run's line list to that row, which is where parameters() reads the company. An optional trend
 * window opens on the same lines and date.
 */
#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"

#include "reports/r101/r101save.h"
#ifdef R101_WITH_TRENDS
#include "reports/r101/f_rtendenciadesclassificacoes.h"
#include "reports/r101/r101trendlayout.h"
#endif

#include "widgets/dateedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"
#include "widgets/usersettings.h"
#include "session/companylogo.h"
#include "session/globallibrary.h"
#include "session/modulesettings.h"

#include "platform/db/connection.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

// User-settings key for the last line the person picked; rememberLine writes it and
// chooseRememberedLine reads it.
const QString kLineKey = QStringLiteral("R101/Linha");

// The parameterless constructor delegates to this connection. It throws std::runtime_error when
// the global library or its connection is absent, so no window is built without one.
db::Connection &mainConnection()
{
    if (!Global_Library || !Global_Library->DBXConnection)
        throw std::runtime_error("The global data module does not exist.");
    return *Global_Library->DBXConnection;
}

// Hides the progress line when the run ends, normally or not.
class ProgressLine {
public:
    // Holds the label without owning it, so the label must outlive the guard; here the guard is a
    // local scope inside B_VisualizaClick.
    explicit ProgressLine(QLabel *label) : m_label(label) {}
    // Runs on normal exit and during stack unwinding, so an exception from prepareReport still
    // leaves the progress line hidden.
    ~ProgressLine() { m_label->hide(); }
    // Non-copyable, so exactly one guard hides the label for each scope.
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

private:
    QLabel *m_label;
};

// A right-aligned caption keeps its right edge and grows to the left when this machine's
// font needs more room than the design width.
void placeRightAligned(QLabel *label, int left, int top, int width)
{
    // Example: Label1 gets left 40 and width 75, so its right edge is 115. If the font asks for 90
    // pixels, the label starts at 25 and is 90 wide, still ending at 115. A smaller hint never
    // shrinks it below the design width.
    const int right = left + width;
    const int needed = qMax(width, label->sizeHint().width());
    label->setGeometry(right - needed, top, needed, label->sizeHint().height());
}

} // namespace

// mainConnection runs before any base or member is built, so a missing connection throws before
// any widget exists.
TF_RResumoDesclassificacoesRastreabilidade::TF_RResumoDesclassificacoesRastreabilidade(QWidget *parent)
    : TF_RResumoDesclassificacoesRastreabilidade(mainConnection(), parent)
{
}

TF_RResumoDesclassificacoesRastreabilidade::TF_RResumoDesclassificacoesRastreabilidade(
    db::Connection &connection, QWidget *parent)
    : TCF_Print_Form7(parent)
    , m_connection(connection)
    , m_run(std::make_unique<r101::R101Run>(connection))
{
    setObjectName(QStringLiteral("F_RResumoDesclassificacoesRastreabilidade"));
    setWindowTitle(QStringLiteral("R101 - Resumo Desclassificações Rastreabilidade"));
    // The absolute geometries in buildControls assume this client size.
    setClientSize(513, 233);
    contentLayout()->addStretch();   // keeps the tool strip at the top; controls sit below it
    buildControls();

    // One handler for both commands; the guard installed at creation sits in front of it.
    B_Imprime->setOnClick([this](QObject *sender) { B_VisualizaClick(sender); });
#ifdef R101_WITH_TRENDS
    // This button is wrapped in runGuarded in place, whereas B_Imprime relies on the guard set up
    // at creation.
    B_Tendencia = addCommandButton(QStringLiteral("B_Tendencia"), QStringLiteral("&Tendência"),
                                   QStringLiteral("Tendência das desclassificações por dia, semana ou mês"));
    B_Tendencia->setAccessibleName(QStringLiteral("Tendência"));
    B_Tendencia->setOnClick([this](QObject *sender) {
        runGuarded([this](QObject *s) { B_TendenciaClick(s); }, sender);
    });
#endif

    // The run pulls the window's choices each time it needs them, so they come from the controls
    // as they are at run time.
    m_run->parameters = [this] { return parameters(); };
    db::Connection *conn = &connection;
    // Captures the connection's address, not this. The connection is a reference held by the
    // window and must outlive the run.
    m_run->logo = [conn] { return LogotipoEmpresa(*conn); };
    // Called for each lot during prepareReport; showProgress repaints the label between lots.
    m_run->progress = [this](int lot, int lots) { showProgress(lot, lots); };
}

TF_RResumoDesclassificacoesRastreabilidade::~TF_RResumoDesclassificacoesRastreabilidade() = default;

void TF_RResumoDesclassificacoesRastreabilidade::buildControls()
{
    Label1 = new QLabel(QStringLiteral("Linha Produção"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeRightAligned(Label1, 40, 108, 75);

    DBLookupComboBoxLinha = new QComboBox(this);
    DBLookupComboBoxLinha->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
    DBLookupComboBoxLinha->setGeometry(119, 105, 341, 22);
    DBLookupComboBoxLinha->setAccessibleName(QStringLiteral("Linha Produção"));
    // Fires on every change of current row, programmatic ones included, so the run's line list
    // follows any selection. fillLineCombo blocks it while refilling.
    connect(DBLookupComboBoxLinha, &QComboBox::currentIndexChanged, this,
            [this](int index) { lineChosen(index); });
    // activated fires only on the person's own pick, so a line restored from settings or set by
    // code is not written back.
    connect(DBLookupComboBoxLinha, &QComboBox::activated, this, [this] { rememberLine(); });
    Label1->setBuddy(DBLookupComboBoxLinha);

    Label2 = new QLabel(QStringLiteral("Data do Abate"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeRightAligned(Label2, 47, 135, 69);

    cxDateEditDataAbate = new forms::DateEdit(this);
    cxDateEditDataAbate->setObjectName(QStringLiteral("cxDateEditDataAbate"));
    cxDateEditDataAbate->setGeometry(119, 131, 119, 22);
    cxDateEditDataAbate->setAccessibleName(QStringLiteral("Data do Abate"));
    Label2->setBuddy(cxDateEditDataAbate);

    // Stays hidden until showProgress gives it text; ProgressLine hides it again when the run
    // ends.
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("L_Progresso"));
    m_progress->setGeometry(119, 180, 341, 16);
    m_progress->hide();

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("L_Aviso"));
    m_notice->setGeometry(40, 160, 460, 60);
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = m_notice->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    m_notice->setPalette(pal);
    m_notice->hide();
    // What it says belongs to the line and day it was said of.
    connect(DBLookupComboBoxLinha, &QComboBox::currentIndexChanged, m_notice, &QWidget::hide);
    connect(cxDateEditDataAbate, &forms::DateEdit::dateChanged, m_notice, &QWidget::hide);
}

void TF_RResumoDesclassificacoesRastreabilidade::showEvent(QShowEvent *event)
{
    TCF_Print_Form7::showEvent(event);
    // Qt also sends a (spontaneous) show event when the window is restored from minimised;
    // the user's line and date must survive that.
    if (event->spontaneous())
        return;
    // Program-driven shows re-run FormShow, so every opening reloads the line list and resets the
    // date to today.
    forms::callWithDefaultHandler(this, [this] { FormShow(this); });
}

void TF_RResumoDesclassificacoesRastreabilidade::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc is handled: Shift+Esc and other combinations go to the base form. Qt passes
    // the key up to here only when the focused control left it unaccepted.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // Routed through B_Sair's click, so Esc behaves exactly as the &Sair command.
        B_Sair->Click();
        return;
    }
    TCF_Print_Form7::keyPressEvent(event);
}

void TF_RResumoDesclassificacoesRastreabilidade::FormShow(QObject *Sender)
{
    Q_UNUSED(Sender);
    cxDateEditDataAbate->setDate(QDate::currentDate());
    // openLines yields a line key, which fillLineCombo selects if the list has it.
    // chooseRememberedLine then overrides that choice with the saved line when it is still listed.
    fillLineCombo(m_run->openLines());
    chooseRememberedLine();
}

// The line the person chose last time, when the list still has it; the date is always
// today's.
void TF_RResumoDesclassificacoesRastreabilidade::chooseRememberedLine()
{
    // An absent key leaves the selection that fillLineCombo made.
    const QVariant remembered = forms::userSettings()->value(kLineKey);
    if (!remembered.isValid())
        return;
    // Compared as a double, matching how fillLineCombo stores each item's data.
    const int index = DBLookupComboBoxLinha->findData(remembered.toDouble());
    // This change is not signal-blocked, so lineChosen moves the run's list and the notice hides.
    if (index >= 0)
        DBLookupComboBoxLinha->setCurrentIndex(index);
}

void TF_RResumoDesclassificacoesRastreabilidade::rememberLine()
{
    // With no row chosen nothing is stored, so an emptied list does not overwrite the saved line
    // with 0.
    if (DBLookupComboBoxLinha->currentIndex() >= 0)
        forms::userSettings()->setValue(kLineKey, lineKey());
}

void TF_RResumoDesclassificacoesRastreabilidade::fillLineCombo(double key)
{
    db::ClientDataSet &lines = m_run->cds_LinhaProducao;
    // Blocked so clearing and refilling neither call lineChosen nor hide the notice for each
    // intermediate row; lineChosen is called once at the end instead.
    const QSignalBlocker block(DBLookupComboBoxLinha);
    DBLookupComboBoxLinha->clear();
    int chosen = -1;
    // Walks the run's dataset and so moves its current row. When a line is chosen, the closing
    // call to lineChosen puts the row back on it.
    for (lines.first(); !lines.eof(); lines.next()) {
        const double id = lines.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
        DBLookupComboBoxLinha->addItem(lines.fieldByName(QStringLiteral("DESCRICAO")).asString(), id);
        // The first row with the key wins. With no match, chosen stays -1, the combo shows no line
        // and lineKey gives 0.
        if (chosen < 0 && id == key)
            chosen = DBLookupComboBoxLinha->count() - 1;
    }
    DBLookupComboBoxLinha->setCurrentIndex(chosen);
    lineChosen(chosen);
}

// The list's current row follows the chosen line: the run reads the line's company there.
void TF_RResumoDesclassificacoesRastreabilidade::lineChosen(int index)
{
    // -1 comes from a cleared or unmatched list; the dataset's row is then left where it is.
    if (index < 0)
        return;
    m_run->cds_LinhaProducao.locate(QStringLiteral("ID_LINHA_PRODUCAO"),
                                    DBLookupComboBoxLinha->itemData(index));
}

double TF_RResumoDesclassificacoesRastreabilidade::lineKey() const
{
    const int index = DBLookupComboBoxLinha->currentIndex();
    return index < 0 ? 0.0 : DBLookupComboBoxLinha->itemData(index).toDouble();
}

r101::RunParameters TF_RResumoDesclassificacoesRastreabilidade::parameters() const
{
    r101::RunParameters p;
    p.idLinhaProducao = lineKey();
    p.dataAbate = cxDateEditDataAbate->date();
    db::ClientDataSet &lines = m_run->cds_LinhaProducao;
    // Reads CODIGO_EMPRESA from whatever row is current, which lineChosen keeps on the chosen
    // line. An inactive or empty list leaves the field at RunParameters' default.
    if (lines.active() && !lines.isEmpty())
        p.codigoEmpresa = lines.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    return p;
}

void TF_RResumoDesclassificacoesRastreabilidade::showProgress(int lot, int lots)
{
    // Example: the third of eight lots reads "Lote 3 de 8".
    m_progress->setText(QStringLiteral("Lote %1 de %2").arg(lot).arg(lots));
    m_progress->show();
    // Repaint without taking input: a click now would start a command inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Forwards to the run, which owns the report's columns.
void TF_RResumoDesclassificacoesRastreabilidade::MontaColunas()
{
    m_run->MontaColunas();
}

void TF_RResumoDesclassificacoesRastreabilidade::PreencheColunas()
{
    m_run->PreencheColunas();
}

QString TF_RResumoDesclassificacoesRastreabilidade::emptyDayMessage()
{
    // Uses the same parameters the run used, so the line name and date in the sentence match the
    // empty result.
    const r101::RunParameters p = parameters();
    const QString format = session::qtShortDateFormat();
    QString text = QStringLiteral("Nenhum lote abatido na linha %1 em %2")
                       .arg(DBLookupComboBoxLinha->currentText(), p.dataAbate.toString(format));
    // An invalid date from the run means there is no earlier day with lots, and the sentence says
    // so instead of naming one.
    const QDate earlier = m_run->lastDayWithLotsBefore(p);
    if (earlier.isValid())
        text += QStringLiteral(" (último dia anterior com lotes: %1)").arg(earlier.toString(format));
    else
        text += QStringLiteral(" (nem em dia anterior)");
    return text;
}

forms::SaveOffer TF_RResumoDesclassificacoesRastreabilidade::PreviewSaveOffer(report::Report *Report)
{
    Q_UNUSED(Report);   // always ppRelatorio
    // The offer is built from the run's data and the line's description as the combo shows it.
    return r101::saveOffer(*m_run, DBLookupComboBoxLinha->currentText());
}

void TF_RResumoDesclassificacoesRastreabilidade::B_VisualizaClick(QObject *Sender)
{
    // The base handler runs first, before the run reads new data.
    TCF_Print_Form7::B_VisualizaClick(Sender);
    m_notice->hide();
    {
        // The scope ends the wait cursor and the progress line before any question, preview or
        // print begins.
        const forms::WaitCursor wait;
        const ProgressLine progress(m_progress);
        m_run->prepareReport();   // its reads share one read transaction
    }
    // A day without lots still gives its one blank page, but says so.
    QString note;
    if (m_run->cds_Relatorio.isEmpty()) {
        note = emptyDayMessage();
        m_notice->setText(note + u'.');
        m_notice->show();
    }
    // Called on every run, with an empty note when the day had lots.
    setPreviewNote(note);
    report::Report &report = ppRelatorio();
    // Sender tells the two commands apart; any other sender does nothing once the data is
    // prepared.
    if (Sender == B_Visualiza) {
        report.setDeviceType(report::dtScreen);
        Preview(Sender, &report);
    } else if (Sender == B_Imprime) {
        // Only an empty day asks before printing. Answering No leaves the notice up and prints
        // nothing.
        if (!note.isEmpty()
            && forms::messageBox(this, QMessageBox::Question,
                                 note + QStringLiteral(". Imprimir a página em branco?"), QString(),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        report.setDeviceType(report::dtPrinter);
        // A failed print raises, leaving the error to the guard in front of this handler.
        report.Print().raiseOnFailure();
    }
}

void TF_RResumoDesclassificacoesRastreabilidade::B_TendenciaClick(QObject *Sender)
{
    Q_UNUSED(Sender);
#ifdef R101_WITH_TRENDS
    // Passes every listed line in combo order, so the trend window offers the same choices.
    QVector<TF_RTendenciaDesclassificacoes::Line> lines;
    for (int i = 0; i < DBLookupComboBoxLinha->count(); ++i)
        lines.append({ DBLookupComboBoxLinha->itemData(i).toDouble(), DBLookupComboBoxLinha->itemText(i) });
    // Owned here and destroyed when this method returns, after the modal loop ends. The run and
    // connection that the decorate hook points to therefore outlive it.
    auto window = std::make_unique<TF_RTendenciaDesclassificacoes>(m_connection, lines, lineKey(),
                                                                    cxDateEditDataAbate->date(), this);
    window->AfterConstruction();
    db::Connection *conn = &m_connection;
    r101::R101Run *run = m_run.get();
    // Captures the connection and run, not this. The hook runs for the line the trend window is
    // laying out, which may differ from this window's choice.
    window->decorate = [conn, run](r101::TrendLayout &layout, double line) {
        db::ClientDataSet &list = run->cds_LinhaProducao;
        // The list's current row serves this window's parameters(), so it is saved and restored
        // around the lookup.
        const QVariant current = list.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).value();
        // When locate finds no row for the line, no emission date is set on the layout.
        if (list.locate(QStringLiteral("ID_LINHA_PRODUCAO"), line)) {
            run->readEmissionDateFlag(list.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
            layout.setEmissionDate(run->ImprimiDataEmissao);
            list.locate(QStringLiteral("ID_LINHA_PRODUCAO"), current);   // the window's own choice
        }
        try {
            layout.setLogo(LogotipoEmpresa(*conn));
        } catch (...) {
            // No logo is not an error of the report.
        }
    };
    // The constructor sets its dates with signals blocked, so the first computation is started
    // here before the window shows.
    window->Atualiza();
    forms::execModal(window.get());
#endif
}
