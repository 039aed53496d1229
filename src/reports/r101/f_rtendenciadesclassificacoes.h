#pragma once

#include "reports/r101/r101trend.h"

#include "forms/cf_global_form7.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QStandardItemModel;
class QTableView;

namespace db {
class Connection;
}
namespace forms {
class DateEdit;
class SpeedButton;
}

namespace r101 {
class TrendLayout;
}

// The trend of report R101: the line, a range of days and the buckets (day, ISO week,
// month), the chart of disqualified halves per control point with the share disqualified,
// and the table of figures below it. "&Imprime" prints the trend as "r101 trend --format
// pdf" writes it; "Sal&var…" writes it as PDF or CSV. Changing the line, a date or the
// buckets computes the figures again.
class TF_RTendenciaDesclassificacoes : public TCF_Global_Form7 {
    Q_OBJECT
public:
    struct Line {
        double id = 0;
        QString description;
    };

    TF_RTendenciaDesclassificacoes(db::Connection &connection, const QVector<Line> &lines, double line,
                                   const QDate &day, QWidget *parent = nullptr);
    ~TF_RTendenciaDesclassificacoes() override;

    // Sets the logo and the emission stamp of a printed or saved trend (the line's company).
    std::function<void(r101::TrendLayout &layout, double line)> decorate;

    forms::SpeedButton *B_Imprime = nullptr;
    forms::SpeedButton *B_Salvar = nullptr;
    forms::SpeedButton *B_Sair = nullptr;
    QComboBox *CB_Linha = nullptr;
    forms::DateEdit *DE_DataInicial = nullptr;
    forms::DateEdit *DE_DataFinal = nullptr;
    QComboBox *CB_Agrupamento = nullptr;
    QLabel *L_Vazio = nullptr;           // the sentence of an empty range
    QWidget *ChartView = nullptr;      // a chart view of the on-demand library
    QTableView *GridFiguras = nullptr;

    // Computes the figures for the window's choices and shows them. A range the trend does
    // not take is refused with a message and leaves the figures as they were.
    void Atualiza();
    const r101::TrendFigures &figures() const { return m_figures; }

    void B_ImprimeClick(QObject *Sender);
    void B_SalvarClick(QObject *Sender);
    // Writes the shown trend to fileName: PDF, or CSV when the name ends in ".csv".
    void saveTo(const QString &fileName);

private:
    void buildControls(const QVector<Line> &lines, double line);
    void showFigures();
    std::unique_ptr<r101::TrendLayout> layout();
    // Runs fn unless a command of the window already runs (a message box of it is open).
    void command(const std::function<void()> &fn);

    db::Connection &m_connection;
    r101::TrendFigures m_figures;
    QStandardItemModel *m_model = nullptr;
    bool m_busy = false;
};
