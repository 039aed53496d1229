/*
 * Shows, in a modal window, how a production line's disqualifications trend over a date range,
 * grouped by day, week or month, as a chart and a table of figures; it also prints or saves those
 * figures. Each change of line, dates or grouping goes through command to Atualiza, which checks
 * the range, computes r101::TrendFigures into m_figures and hands them to showFigures. Printing
 * and saving build a fresh TrendLayout from m_figures through layout(), and the optional decorate
 * hook can add the emission date and logo. command's busy flag drops any command started while
 * another is running.
 */
#include "reports/r101/f_rtendenciadesclassificacoes.h"

#include "reports/r101/r101ondemand.h"
#include "reports/r101/r101trendchart.h"
#include "reports/r101/r101trendexport.h"
#include "reports/r101/r101trendlayout.h"

#include "platform/report/filewriting.h"
#include "widgets/dateedit.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// With halves the figure gets one decimal, otherwise none: 2.5 shows as 2.5 with the locale's
// decimal sign, and a count of 12 as 12.
QString figureText(const QLocale &locale, double v, bool halves)
{
    return locale.toString(v, 'f', halves ? 1 : 0);
}

} // namespace

TF_RTendenciaDesclassificacoes::TF_RTendenciaDesclassificacoes(db::Connection &connection,
                                                               const QVector<Line> &lines, double line,
                                                               const QDate &day, QWidget *parent)
    : TCF_Global_Form7(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("F_RTendenciaDesclassificacoes"));
    setWindowTitle(QStringLiteral("R101 - Tendência Desclassificações Rastreabilidade"));
    setClientSize(960, 680);
    buildControls(lines, line);
    // The last 12 weeks up to the report window's day, by week.
    const QSignalBlocker a(DE_DataInicial), b(DE_DataFinal), c(CB_Agrupamento);
    // Signals are blocked, so nothing is computed here and the caller must call Atualiza. Twelve
    // weeks ending on day, inclusive, are 84 days, hence the start at day minus 83.
    DE_DataInicial->setDate(day.addDays(-7 * 12 + 1));
    DE_DataFinal->setDate(day);
    // The grouping combo lists its rows in TrendScale order, so the enum value is the index;
    // Atualiza converts back the same way.
    CB_Agrupamento->setCurrentIndex(int(r101::TrendScale::Week));
}

TF_RTendenciaDesclassificacoes::~TF_RTendenciaDesclassificacoes() = default;

void TF_RTendenciaDesclassificacoes::buildControls(const QVector<Line> &lines, double line)
{
    // Buttons go onto ToolBar1 in call order, each 65 by 26. The accessible name drops the
    // access-key ampersand, so "&Imprime" becomes "Imprime".
    const auto addButton = [this](const char *name, const QString &caption, const QString &hint) {
        auto *button = new forms::SpeedButton(ToolBar1);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setToolTip(hint);
        button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        button->applyCommandStyle();
        button->setFixedSize(65, 26);
        ToolBar1->addWidget(button);
        return button;
    };
    B_Imprime = addButton("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir a tendência"));
    B_Imprime->setOnClick([this](QObject *sender) { B_ImprimeClick(sender); });
    B_Salvar = addButton("B_Salvar", QStringLiteral("Sal&var…"), QStringLiteral("Salvar a tendência em PDF ou CSV"));
    B_Salvar->setOnClick([this](QObject *sender) { B_SalvarClick(sender); });
    B_Sair = addButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Sair->setOnClick([this](QObject *) { close(); });

    auto *choices = new QHBoxLayout;
    choices->setContentsMargins(6, 4, 6, 4);
    choices->setSpacing(4);
    const auto addLabeled = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        field->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        if (choices->count() > 0)
            choices->addSpacing(8);   // each caption apart from the field before it
        choices->addWidget(label);
        choices->addWidget(field);
    };
    CB_Linha = new QComboBox(this);
    CB_Linha->setObjectName(QStringLiteral("CB_Linha"));
    for (const Line &l : lines) {
        CB_Linha->addItem(l.description, l.id);
        // The last item whose id equals line becomes current. With no match, the combo keeps its
        // first item, which QComboBox selects when the first item is added.
        if (l.id == line)
            CB_Linha->setCurrentIndex(CB_Linha->count() - 1);
    }
    CB_Linha->setMinimumWidth(240);
    addLabeled(QStringLiteral("&Linha Produção"), CB_Linha);
    DE_DataInicial = new forms::DateEdit(this);
    DE_DataInicial->setObjectName(QStringLiteral("DE_DataInicial"));
    DE_DataInicial->setFixedWidth(119);
    addLabeled(QStringLiteral("&De"), DE_DataInicial);
    DE_DataFinal = new forms::DateEdit(this);
    DE_DataFinal->setObjectName(QStringLiteral("DE_DataFinal"));
    DE_DataFinal->setFixedWidth(119);
    addLabeled(QStringLiteral("&Até"), DE_DataFinal);
    CB_Agrupamento = new QComboBox(this);
    CB_Agrupamento->setObjectName(QStringLiteral("CB_Agrupamento"));
    CB_Agrupamento->addItems({ QStringLiteral("Dia"), QStringLiteral("Semana"), QStringLiteral("Mês") });
    addLabeled(QStringLiteral("&Por"), CB_Agrupamento);
    choices->addStretch();
    contentLayout()->addLayout(choices);

    L_Vazio = new QLabel(this);
    L_Vazio->setObjectName(QStringLiteral("L_Vazio"));
    L_Vazio->setAlignment(Qt::AlignCenter);
    L_Vazio->hide();
    contentLayout()->addWidget(L_Vazio);

    // The chart view comes from r101::onDemand(), which also draws into it in showFigures.
    ChartView = r101::onDemand().createTrendChartView(this);
    ChartView->setObjectName(QStringLiteral("ChartView"));
    ChartView->setAccessibleName(QStringLiteral("Gráfico das desclassificações"));
    ChartView->setMinimumHeight(330);
    contentLayout()->addWidget(ChartView, 3);

    m_model = new QStandardItemModel(this);
    GridFiguras = new QTableView(this);
    GridFiguras->setObjectName(QStringLiteral("GridFiguras"));
    GridFiguras->setAccessibleName(QStringLiteral("Tabela das figuras"));
    GridFiguras->setModel(m_model);
    GridFiguras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFiguras->verticalHeader()->setDefaultSectionSize(20);
    contentLayout()->addWidget(GridFiguras, 2);

    // Connected only after every control is filled, so building the controls triggers no
    // computation. Each later change goes through command, which ignores it while another command
    // runs.
    const auto recompute = [this] { command([this] { Atualiza(); }); };
    connect(CB_Linha, &QComboBox::currentIndexChanged, this, recompute);
    connect(CB_Agrupamento, &QComboBox::currentIndexChanged, this, recompute);
    connect(DE_DataInicial, &forms::DateEdit::dateChanged, this, recompute);
    connect(DE_DataFinal, &forms::DateEdit::dateChanged, this, recompute);
}

void TF_RTendenciaDesclassificacoes::command(const std::function<void()> &fn)
{
    // A change that arrives while a command is running, for example from a message box's event
    // loop inside Atualiza, is dropped, not queued.
    if (m_busy)
        return;
    m_busy = true;
    forms::callWithDefaultHandler(this, fn);
    m_busy = false;
}

void TF_RTendenciaDesclassificacoes::Atualiza()
{
    const QDate from = DE_DataInicial->date();
    const QDate to = DE_DataFinal->date();
    // An invalid range shows a warning and returns, leaving the previous figures on display.
    switch (r101::checkTrendRange(from, to)) {
    case r101::TrendRange::Valid:
        break;
    case r101::TrendRange::FromAfterTo:
        forms::messageBox(this, QMessageBox::Warning, QStringLiteral("A data inicial é posterior à data final."));
        return;
    case r101::TrendRange::TooLong:
        forms::messageBox(this, QMessageBox::Warning,
                          QStringLiteral("O período não pode passar de %1 anos.").arg(r101::kMaxTrendYears));
        return;
    case r101::TrendRange::Invalid:
        forms::messageBox(this, QMessageBox::Warning, QStringLiteral("Informe as datas inicial e final."));
        return;
    }
    // Line keys are numbers stored as the combo's item data.
    const double line = CB_Linha->currentData().toDouble();
    {
        const forms::WaitCursor wait;
        m_figures = r101::computeTrend(m_connection, line, from, to,
                                       r101::TrendScale(CB_Agrupamento->currentIndex()));
    }
    if (m_figures.lineCaption.isEmpty())
        m_figures.lineCaption = QStringLiteral("%1 - %2").arg(line).arg(CB_Linha->currentText());
    showFigures();
}

void TF_RTendenciaDesclassificacoes::showFigures()
{
    const r101::TrendFigures &f = m_figures;
    // An empty result hides the chart and table and shows the sentence instead; the chart is still
    // rebuilt below.
    L_Vazio->setVisible(f.empty());
    L_Vazio->setText(f.empty() ? r101::emptyTrendSentence(f) : QString());
    ChartView->setVisible(!f.empty());
    GridFiguras->setVisible(!f.empty());

    const QLocale locale;
    r101::ondemand::TrendChart chart = r101::trendChart(f, locale, 1.5);
    chart.title = QStringLiteral("%1 — %2").arg(f.lineCaption, windowTitle());
    // Hovering a bar shows its caption, bucket and value.
    for (const r101::ondemand::BarSet &set : chart.bars) {
        QStringList tips;
        for (int i = 0; i < set.values.size(); ++i)
            tips << QStringLiteral("%1 — %2: %3")
                        .arg(set.caption, chart.categories.at(i), figureText(locale, set.values.at(i), true));
        chart.tips << tips;
    }
    r101::onDemand().showTrendChart(ChartView, chart);

    QStringList head{ QStringLiteral("Período"), QStringLiteral("Dias"), QStringLiteral("Lotes"),
                      QStringLiteral("Recebidos") };
    for (const r101::TrendColumn &c : f.columns)
        head << c.caption;
    head << QStringLiteral("% Desclas.") << QStringLiteral("Maior variação");
    // clear() also drops the header labels, so they are set again after it.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(head);
    // One row per bucket: the label; slaughter days, lots and received as whole numbers; each
    // column's value with one decimal; then share and largest mover.
    for (int b = 0; b < f.buckets.size(); ++b) {
        const r101::TrendBucket &bucket = f.buckets.at(b);
        QList<QStandardItem *> row{ new QStandardItem(r101::bucketLabel(bucket, f.scale)),
                                    new QStandardItem(figureText(locale, bucket.slaughterDays, false)),
                                    new QStandardItem(figureText(locale, bucket.lots, false)),
                                    new QStandardItem(figureText(locale, bucket.received, false)) };
        for (double v : bucket.values)
            row << new QStandardItem(figureText(locale, v, true));
        const auto share = r101::trendShare(f, b);
        // Share is a fraction shown as a percentage with two decimals, so 0.0375 gives 3.75; no
        // share leaves the cell blank.
        row << new QStandardItem(share ? locale.toString(*share * 100, 'f', 2) : QString());
        const auto mover = r101::largestMover(f, b);
        // Positive deltas get a "+", while negative ones carry the minus from toString. A delta of
        // 0.012 on a column reads as its caption followed by "+1.20".
        row << new QStandardItem(mover ? QStringLiteral("%1 %2%3").arg(f.columns.at(mover->column).caption,
                                                                          mover->delta > 0 ? QStringLiteral("+") : QString(),
                                                                          locale.toString(mover->delta * 100, 'f', 2))
                                       : QString());
        // Right-aligns every cell but the first (the period label) and the last (the mover text).
        for (int i = 1; i < row.size() - 1; ++i)
            row.at(i)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow(row);
    }
    GridFiguras->resizeColumnsToContents();
}

std::unique_ptr<r101::TrendLayout> TF_RTendenciaDesclassificacoes::layout()
{
    // A new layout for every print or save, built from the figures on display, so it reflects the
    // last successful Atualiza.
    auto l = std::make_unique<r101::TrendLayout>(m_figures);
    // decorate is optional; without it the layout is used as built.
    if (decorate)
        decorate(*l, m_figures.line);
    return l;
}

void TF_RTendenciaDesclassificacoes::B_ImprimeClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    command([this] {
        auto l = layout();
        // Goes straight to the printer. raiseOnFailure turns a failed print into an exception
        // inside command.
        l->ppRelatorio.setDeviceType(report::dtPrinter);
        l->ppRelatorio.Print().raiseOnFailure();
    });
}

void TF_RTendenciaDesclassificacoes::B_SalvarClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    command([this] {
        QFileDialog dialog(this, QStringLiteral("Salvar a tendência"));
        dialog.setObjectName(QStringLiteral("SaveDialog1"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({ QStringLiteral("PDF (*.pdf)"), QStringLiteral("CSV (*.csv)") });
        // A name typed without a suffix gets .pdf.
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.selectFile(QStringLiteral("tendencia.pdf"));
        // Cancelling, or a dialog with no selected file, writes nothing.
        if (forms::execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        saveTo(dialog.selectedFiles().constFirst());
    });
}

void TF_RTendenciaDesclassificacoes::saveTo(const QString &fileName)
{
    QByteArray bytes;
    {
        const forms::WaitCursor wait;
        // The suffix alone picks the format: .csv, in any letter case, gives the CSV export, and
        // any other name gets the PDF of a fresh layout.
        bytes = fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? r101::trendCsv(m_figures)
                                                                               : layout()->pdf();
    }
    // Whole or absent, as the tool and the report's own PDF write their files.
    QString reason;
    // On failure, the reason from writeFileWhole is shown and the error goes no further.
    if (!report::writeFileWhole(fileName, bytes, &reason))
        forms::messageBox(this, QMessageBox::Critical,
                          QStringLiteral("Não foi possível salvar %1: %2").arg(fileName, reason));
}
