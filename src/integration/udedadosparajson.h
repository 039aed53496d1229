#pragma once

#include <QString>

// JSON type of one mapped value of the EcoTrace traceability service.
enum TJSONTipoCampo {
    tpString,    // text
    tpNumeric,   // number with decimals
    tpInteger,   // whole number
    tpBoolean,   // true / false
    tpDate,      // date
    tpDateTime,  // date and time
    tpMoney      // amount of money
};

// One entry of a field map: the value of the dataset column FNomeColunaDataSet goes under
// the JSON key FNomeColunaAPI with the JSON type FTipoDoCampoJSON. A single blank " " as the
// column name marks a key that has no source column.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon);
    ~TDeDadosParaJSON();
    TDeDadosParaJSON(const TDeDadosParaJSON &) = delete;
    TDeDadosParaJSON &operator=(const TDeDadosParaJSON &) = delete;

    QString NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void SetNomeColunaDataSet(const QString &value) { FNomeColunaDataSet = value; }
    QString NomeColunaAPI() const { return FNomeColunaAPI; }
    void SetNomeColunaAPI(const QString &value) { FNomeColunaAPI = value; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

    // Entries alive in the process; lets a check see that releasing a map freed them all.
    static int liveCount();

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};
