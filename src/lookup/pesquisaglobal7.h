#pragma once

#include "lookup/lookupdialogbase.h"

#include <QVariant>

class QTableView;

namespace db {
class DataSetModel;
}

// Generic single-selection lookup: shows the result of any SELECT statement, lets the user
// narrow it with a search on one column and re-order it by a column title, and returns one
// column of the row the user confirms.
class TF_PesquisaGlobal7 : public lookup::LookupDialogBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(db::Connection &connection, QWidget *parent = nullptr);

    QTableView *DBGrid1 = nullptr;
    db::DataSetModel *DataSource1 = nullptr;

    // ResultField and DefaultField are 1-based over all result columns (ROWID included);
    // DefaultOperator is the operator's number (1 = "Iniciado"). Returns an invalid QVariant
    // when the user cancels. A failing base statement raises db::DbError before the window
    // shows.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString &OrderField);

public slots:
    void B_LocalizaClick() override;
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void FormShow();

protected:
    QAbstractItemView *grid() const override;
    void showCurrentRow() override;
    void cdsMainAfterOpen() override;
    void showEvent(QShowEvent *event) override;
    void decorate() override;
    void gridDoubleClick() override { DBGrid1DblClick(); }

private:
    void prepareWordSearch(int defaultField, int defaultOperator);
    void prepareSingle();
    QVariant currentValue(int resultField);

    bool m_wordSearch = false;
};
