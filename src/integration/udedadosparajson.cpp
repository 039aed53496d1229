/*
 * The constructor and destructor adjust one counter, so liveCount gives how many entries currently
 * exist.
 */
#include "integration/udedadosparajson.h"

namespace {
int g_liveEntries = 0;  // touched on the loading thread only
}

TDeDadosParaJSON::TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(ANomeColunaDataSet)
    , FNomeColunaAPI(ANomeColunaAPI)
    , FTipoDoCampoJSON(ATipoDoCampoJSon)
{
    ++g_liveEntries;
}

TDeDadosParaJSON::~TDeDadosParaJSON()
{
    // Paired with the constructor's increment; a count of zero means every entry built was
    // destroyed.
    --g_liveEntries;
}

int TDeDadosParaJSON::liveCount()
{
    return g_liveEntries;
}
