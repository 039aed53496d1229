#pragma once

#include "reports/r101/f_rresumodesclassificacoesrastreabilidade.h"
#include "widgets/dateedit.h"

#include <QComboBox>
#include <QDate>
#include <QtTest>

#include <memory>

// The R101 window in the tests that drive it.
namespace fixture {

using R101Window = TF_RResumoDesclassificacoesRastreabilidade;

// Created as the report export creates it, on connection, and shown.
inline std::unique_ptr<R101Window> openR101Window(db::Connection &connection)
{
    std::unique_ptr<R101Window> w(TCF_Global_Form7::Create<R101Window>(connection, nullptr));
    w->show();
    return w;
}

// Sets the line (by its key) and the day of a run.
inline void chooseLineAndDay(R101Window &w, double line, const QDate &day)
{
    const int index = w.DBLookupComboBoxLinha->findData(line);
    QVERIFY(index >= 0);
    w.DBLookupComboBoxLinha->setCurrentIndex(index);
    w.cxDateEditDataAbate->setDate(day);
}

} // namespace fixture
