#pragma once

#include "reports/r101/r101run.h"

#include "forms/cf_print_form7.h"

#include <memory>

class QComboBox;
class QLabel;

namespace forms {
class DateEdit;
class SpeedButton;
}

namespace db {
class Connection;
}

// The window of report R101: a production line and a slaughter date, then "&Visualiza"
// (preview on screen) or "&Imprime" (printer). Both commands run B_VisualizaClick, which
// tells them apart by Sender. The data work is R101Run's; the window supplies the
// parameters, the wait cursor and the progress line, and hands the report on.
class TF_RResumoDesclassificacoesRastreabilidade : public TCF_Print_Form7 {
    Q_OBJECT
public:
    // Statements run on connection; the default is Global_Library->DBXConnection.
    explicit TF_RResumoDesclassificacoesRastreabilidade(QWidget *parent = nullptr);
    TF_RResumoDesclassificacoesRastreabilidade(db::Connection &connection, QWidget *parent);
    ~TF_RResumoDesclassificacoesRastreabilidade() override;

    QLabel *Label1 = nullptr;
    QComboBox *DBLookupComboBoxLinha = nullptr;
    QLabel *Label2 = nullptr;
    forms::DateEdit *cxDateEditDataAbate = nullptr;
    // After the three commands of the report form: the trend of the chosen line.
    forms::SpeedButton *B_Tendencia = nullptr;

    // Show step, once per showing by the program (not when restored from minimised): today's
    // date, the line list, its first line chosen.
    void FormShow(QObject *Sender);
    // Handler of both B_Visualiza and B_Imprime.
    void B_VisualizaClick(QObject *Sender) override;
    // The preview saves the report as PDF, the day's spreadsheet as CSV and as a workbook.
    forms::SaveOffer PreviewSaveOffer(report::Report *Report) override;
    void MontaColunas();
    void PreencheColunas();
    // Opens the trend window (modal) on the chosen line, the last 12 weeks up to the date.
    void B_TendenciaClick(QObject *Sender);

    // Key value of the line combo box as a number: 0 when it shows no line.
    double lineKey() const;

    r101::R101Run &run() { return *m_run; }
    bool ImprimiDataEmissao() const { return m_run->ImprimiDataEmissao; }
    report::Report &ppRelatorio() { return m_run->ppRelatorio(); }

    // The progress line shown while a run computes ("Lote k de n"); hidden otherwise.
    QLabel *progressLabel() const { return m_progress; }
    // What the last run found worth saying (a day without lots); hidden otherwise.
    QLabel *noticeLabel() const { return m_notice; }

    // "Nenhum lote abatido na linha … em dd/mm/yyyy", with the last earlier day with lots.
    QString emptyDayMessage();

protected:
    void showEvent(QShowEvent *event) override;
    // Esc leaves the window as "&Sair" (Alt+S) does, as it leaves the preview; a control
    // that uses Esc itself (a date being typed, an open list) keeps it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void fillLineCombo(double key);
    void lineChosen(int index);
    r101::RunParameters parameters() const;
    void showProgress(int lot, int lots);
    void rememberLine();
    void chooseRememberedLine();

    db::Connection &m_connection;
    std::unique_ptr<r101::R101Run> m_run;
    QLabel *m_progress = nullptr;
    QLabel *m_notice = nullptr;
};
