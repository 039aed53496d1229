/*
 * Checks the eight global field maps that integration::buildFieldMaps creates, each a list whose
 * line text is a dataset column name and whose line object is a TDeDadosParaJSON entry holding
 * that column's API key and JSON type. init builds the maps before each test and cleanup releases
 * them after, so every test starts from a freshly built set. The TDeDadosParaJSON live count shows
 * whether entries were created twice or freed. The tests cover map sizes, lookup by column name,
 * line order and text, rebuilding, and release.
 */
#include "integration/umapeamentodadosparajson.h"

#include <QtTest>

// QTest data columns and QFETCH need the enum registered as a metatype, or the type column of
// lookup_data would not compile.
Q_DECLARE_METATYPE(TJSONTipoCampo)

namespace {

// The list is rebuilt on each call, so it reads the global pointers as they are now; after
// releaseFieldMaps it therefore yields the null pointers they hold, and an unknown name also gives
// nullptr.
TJSONFieldMap *mapNamed(const QString &name)
{
    const QList<QPair<QString, TJSONFieldMap *>> maps = {
        {QStringLiteral("MapaLoteAbate"), MapaLoteAbate},
        {QStringLiteral("MapaNotaFiscal"), MapaNotaFiscal},
        {QStringLiteral("MapaCarcaca"), MapaCarcaca},
        {QStringLiteral("MapaPesagemLote"), MapaPesagemLote},
        {QStringLiteral("MapaPesagem"), MapaPesagem},
        {QStringLiteral("MapaCarcacaLote"), MapaCarcacaLote},
        {QStringLiteral("MapaLoteSequencias"), MapaLoteSequencias},
        {QStringLiteral("MapaLado"), MapaLado},
    };
    for (const auto &m : maps) {
        if (m.first == name)
            return m.second;
    }
    return nullptr;
}

} // namespace

class TestFieldMaps : public QObject {
    Q_OBJECT
private slots:
    void init() { integration::buildFieldMaps(); }
    void cleanup() { integration::releaseFieldMaps(); }

    void sizes_data();
    void sizes();
    void lookup_data();
    void lookup();
    void linesKeepTheirOrderAndText();
    void blankColumnFindsFirstBlankLine();
    void buildingTwiceKeepsOneSetOfEntries();
    void releaseClearsReferencesAndFreesEntries();
    void entryPropertiesStoreNewValues();
};

// blankLines counts lines whose text is exactly one space; only MapaLoteAbate has any, 5 of its
// 36.
void TestFieldMaps::sizes_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("blankLines");
    QTest::newRow("MapaLoteAbate") << "MapaLoteAbate" << 36 << 5;
    QTest::newRow("MapaNotaFiscal") << "MapaNotaFiscal" << 3 << 0;
    QTest::newRow("MapaCarcaca") << "MapaCarcaca" << 23 << 0;
    QTest::newRow("MapaPesagemLote") << "MapaPesagemLote" << 5 << 0;
    QTest::newRow("MapaPesagem") << "MapaPesagem" << 4 << 0;
    QTest::newRow("MapaCarcacaLote") << "MapaCarcacaLote" << 4 << 0;
    QTest::newRow("MapaLoteSequencias") << "MapaLoteSequencias" << 8 << 0;
    QTest::newRow("MapaLado") << "MapaLado" << 4 << 0;
}

void TestFieldMaps::sizes()
{
    QFETCH(QString, map);
    QFETCH(int, lines);
    QFETCH(int, blankLines);
    TJSONFieldMap *m = mapNamed(map);
    QVERIFY(m);
    QCOMPARE(m->Count(), lines);
    int blanks = 0;
    for (int i = 0; i < m->Count(); ++i) {
        // Only an exact single space counts; an empty line text would not be counted.
        if (m->Strings(i) == QLatin1String(" "))
            ++blanks;
    }
    QCOMPARE(blanks, blankLines);
}

// A row with an empty key expects no match, and its type column is then ignored.
void TestFieldMaps::lookup_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("key");   // empty: not found
    QTest::addColumn<TJSONTipoCampo>("type");

    // Lookup ignores case both in the name asked for and in the case a map stores its column
    // names.
    QTest::newRow("lower name, lower-case map") << "MapaCarcaca" << "data_abate" << "in_dt_abate" << tpDate;
    QTest::newRow("upper name, lower-case map") << "MapaCarcaca" << "DATA_ABATE" << "in_dt_abate" << tpDate;
    QTest::newRow("upper name, upper-case map") << "MapaPesagemLote" << "DATA_ABATE" << "in_dt_abate" << tpDate;
    QTest::newRow("lower name, upper-case map") << "MapaPesagemLote" << "data_abate" << "in_dt_abate" << tpDate;
    QTest::newRow("mixed case") << "MapaLoteAbate" << "Data_Abate" << "dt_abate" << tpDate;
    // The same column can carry a different key or type in different maps, e.g. SEQUENCIA is a
    // string in MapaLoteAbate but an integer in the weighing maps.
    QTest::newRow("same column, other key") << "MapaLoteAbate" << "DATA_ABATE" << "dt_abate" << tpDate;
    QTest::newRow("SEQUENCIA text in lot map") << "MapaLoteAbate" << "SEQUENCIA" << "nr_escala_abate" << tpString;
    QTest::newRow("SEQUENCIA integer in weighing with lot") << "MapaPesagemLote" << "SEQUENCIA" << "in_nr_sequencial" << tpInteger;
    QTest::newRow("SEQUENCIA integer in weighing") << "MapaPesagem" << "SEQUENCIA" << "in_nr_sequencial" << tpInteger;
    QTest::newRow("SEQUENCIA integer in carcass with lot") << "MapaCarcacaLote" << "SEQUENCIA" << "in_nr_sequencial" << tpInteger;
    QTest::newRow("numeric") << "MapaCarcaca" << "id_destino_mercado" << "in_id_destino_mercado" << tpNumeric;
    QTest::newRow("contusao key differs") << "MapaCarcaca" << "id_contusao" << "in_flag_contusao" << tpInteger;
    QTest::newRow("quantity integer") << "MapaLoteAbate" << "quantidade" << "qtde" << tpInteger;
    QTest::newRow("invoice list key") << "MapaLoteSequencias" << "FORN_NFS" << "v_forn_nfes" << tpString;
    QTest::newRow("side") << "MapaLado" << "NR_LADO" << "in_nr_lado" << tpInteger;
    QTest::newRow("invoice series") << "MapaNotaFiscal" << "serie" << "serie" << tpString;
    // Matching is on the whole name: a column from another map, a prefix, added blanks or an empty
    // name all miss.
    QTest::newRow("column of another map") << "MapaPesagem" << "ID_LOTE_ECOTRACE" << "" << tpString;
    QTest::newRow("prefix is no match") << "MapaPesagem" << "PES" << "" << tpString;
    QTest::newRow("surrounding blanks are no match") << "MapaPesagem" << " PESO " << "" << tpString;
    QTest::newRow("empty name") << "MapaLoteAbate" << "" << "" << tpString;
}

void TestFieldMaps::lookup()
{
    QFETCH(QString, map);
    QFETCH(QString, column);
    QFETCH(QString, key);
    QFETCH(TJSONTipoCampo, type);
    TJSONFieldMap *m = mapNamed(map);
    QVERIFY(m);
    TDeDadosParaJSON *entry = m->Find(column);
    // A miss must show in both calls: Find returns null and IndexOf returns -1.
    if (key.isEmpty()) {
        QVERIFY(!entry);
        QCOMPARE(m->IndexOf(column), -1);
        return;
    }
    QVERIFY(entry);
    QCOMPARE(entry->NomeColunaAPI(), key);
    QCOMPARE(entry->TipoDoCampoJSON(), type);
    // This checks that the entry found belongs to the column asked for, comparing without regard
    // to case.
    QCOMPARE(entry->NomeColunaDataSet().compare(column, Qt::CaseInsensitive), 0);
}

// Strings(i) must equal the entry's own NomeColunaDataSet on every line of every map; MapaCarcaca
// keys all begin with in_ and MapaLoteSequencias keys with v_.
void TestFieldMaps::linesKeepTheirOrderAndText()
{
    // The line text is the entry's own column name, and the order is the building order.
    QCOMPARE(MapaLoteAbate->Strings(0), QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    // Index 35 is the last of MapaLoteAbate's 36 lines.
    QCOMPARE(MapaLoteAbate->Strings(35), QStringLiteral("NUMERO_MONITORAMENTO_TAC"));
    QCOMPARE(MapaLoteAbate->Objects(34)->NomeColunaAPI(), QStringLiteral("dt_alteracao_escala"));
    QCOMPARE(MapaLoteAbate->Objects(34)->TipoDoCampoJSON(), tpDate);
    QCOMPARE(MapaCarcaca->Strings(22), QStringLiteral("cod_barra_ind"));
    for (TJSONFieldMap *m : {MapaLoteAbate, MapaNotaFiscal, MapaCarcaca, MapaPesagemLote, MapaPesagem,
                             MapaCarcacaLote, MapaLoteSequencias, MapaLado}) {
        for (int i = 0; i < m->Count(); ++i)
            QCOMPARE(m->Strings(i), m->Objects(i)->NomeColunaDataSet());
    }
    for (int i = 0; i < MapaCarcaca->Count(); ++i)
        QVERIFY(MapaCarcaca->Objects(i)->NomeColunaAPI().startsWith(QLatin1String("in_")));
    for (int i = 0; i < MapaLoteSequencias->Count(); ++i)
        QVERIFY(MapaLoteSequencias->Objects(i)->NomeColunaAPI().startsWith(QLatin1String("v_")));
}

void TestFieldMaps::blankColumnFindsFirstBlankLine()
{
    // Five lines share the text " "; lookup returns the first of them, index 6.
    QCOMPARE(MapaLoteAbate->IndexOf(QStringLiteral(" ")), 6);
    QCOMPARE(MapaLoteAbate->Find(QStringLiteral(" "))->NomeColunaAPI(), QStringLiteral("faz_num_lar_lau"));
    // The later blank lines are kept, not merged.
    QCOMPARE(MapaLoteAbate->Objects(7)->NomeColunaAPI(), QStringLiteral("faz_num_licenca_ambiental"));
    QCOMPARE(MapaLoteAbate->Objects(10)->NomeColunaAPI(), QStringLiteral("faz_num_sisbov"));
}

void TestFieldMaps::buildingTwiceKeepsOneSetOfEntries()
{
    // init has already built the maps, so this second build must change neither the MapaLado
    // pointer nor the number of live entries.
    const int live = TDeDadosParaJSON::liveCount();
    TJSONFieldMap *first = MapaLado;
    integration::buildFieldMaps();
    QCOMPARE(MapaLado, first);
    QCOMPARE(TDeDadosParaJSON::liveCount(), live);
}

void TestFieldMaps::releaseClearsReferencesAndFreesEntries()
{
    // 36 + 3 + 23 + 5 + 4 + 4 + 8 + 4 = 87, the sum of the line counts in sizes_data, so every
    // live entry belongs to some map.
    QCOMPARE(TDeDadosParaJSON::liveCount(), 36 + 3 + 23 + 5 + 4 + 4 + 8 + 4);
    integration::releaseFieldMaps();
    for (const char *name : {"MapaLoteAbate", "MapaNotaFiscal", "MapaCarcaca", "MapaPesagemLote",
                             "MapaPesagem", "MapaCarcacaLote", "MapaLoteSequencias", "MapaLado"})
        QVERIFY2(!mapNamed(QLatin1String(name)), name);
    QCOMPARE(TDeDadosParaJSON::liveCount(), 0);
    // Releasing again skips the empty references.
    integration::releaseFieldMaps();
    QCOMPARE(TDeDadosParaJSON::liveCount(), 0);
}

void TestFieldMaps::entryPropertiesStoreNewValues()
{
    // A stand-alone entry owned by this test, not by any map, so releaseFieldMaps does not touch
    // it.
    TDeDadosParaJSON e(QStringLiteral("A"), QStringLiteral("b"), tpMoney);
    QCOMPARE(e.TipoDoCampoJSON(), tpMoney);
    e.SetNomeColunaDataSet(QStringLiteral("C"));
    e.SetNomeColunaAPI(QStringLiteral("d"));
    e.SetTipoDoCampoJSON(tpBoolean);
    QCOMPARE(e.NomeColunaDataSet(), QStringLiteral("C"));
    QCOMPARE(e.NomeColunaAPI(), QStringLiteral("d"));
    QCOMPARE(e.TipoDoCampoJSON(), tpBoolean);
    // Pins the enum's ordinal values: tpString is 0 and tpMoney is 6.
    QCOMPARE(int(tpString), 0);
    QCOMPARE(int(tpMoney), 6);
}

// No QApplication is created; these tests need no event loop.
QTEST_APPLESS_MAIN(TestFieldMaps)
#include "tst_fieldmaps.moc"
