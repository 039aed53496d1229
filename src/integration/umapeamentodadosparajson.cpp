/*
 * Builds and frees the eight global field maps from constant tables of rows. kMaps pairs each
 * global pointer with its table in a fixed order. buildFieldMaps fills only pointers that are
 * still null. releaseFieldMaps nulls each pointer before deleting its map. Both may therefore run
 * more than once; module::load builds the maps and module::unload releases them.
 */
#include "integration/umapeamentodadosparajson.h"

// Null until buildFieldMaps runs and again after releaseFieldMaps; module::unload treats a
// non-null MapaLoteAbate as a sign that something is still loaded even when the state says
// unloaded.
TJSONFieldMap *MapaLoteAbate = nullptr;
TJSONFieldMap *MapaNotaFiscal = nullptr;
TJSONFieldMap *MapaCarcaca = nullptr;
TJSONFieldMap *MapaPesagemLote = nullptr;
TJSONFieldMap *MapaPesagem = nullptr;
TJSONFieldMap *MapaCarcacaLote = nullptr;
TJSONFieldMap *MapaLoteSequencias = nullptr;
TJSONFieldMap *MapaLado = nullptr;

namespace integration {
namespace {

// One table row; fillMap turns it into a TDeDadosParaJSON with the same column, key and type.
struct Row {
    const char *column;  // dataset column; " " = no source column
    const char *key;     // JSON key of the service
    TJSONTipoCampo type;
};

// Plain constant tables: usable from the module's start-up whatever the order of
// static initialisation.
constexpr Row kLoteAbate[] = {
    {"NUMERO_ORDEM_PRODUCAO", "nr_op", tpString},
    {"DATA_ABATE", "dt_abate", tpDate},
    {"CNPJ_FRIGORIFICO", "cnpj_emp_destino", tpString},
    {"PROPRIEDADE_RURAL", "faz_nome", tpString},
    {"NUMERO_CAR", "faz_num_car", tpString},
    {"INCRA", "faz_num_incra", tpString},
    {" ", "faz_num_lar_lau", tpString},
    {" ", "faz_num_licenca_ambiental", tpString},
    {" ", "faz_num_licenca_operacao", tpString},
    {"NIRF", "faz_num_nirf", tpString},
    {" ", "faz_num_sisbov", tpString},
    {"PROPRIEDADE_ENDERECO", "faz_endereco", tpString},
    {"PROPRIEDADE_CIDADE", "faz_cidade", tpString},
    {"PROPRIEDADE_ESTADO", "faz_estado", tpString},
    {"PROPRIEDADE_CEP", "faz_cep", tpString},
    {"ID_LOTE_ECOTRACE", "nr_lote_abate", tpString},
    {"SEQUENCIA", "nr_escala_abate", tpString},
    {"SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", tpString},
    {"CURRAIS", "nr_currais", tpString},
    {"SIGLA", "mercado", tpString},
    {"QUANTIDADE", "qtde", tpInteger},
    {"ESPECIE", "tipo_animal", tpString},
    {"GTAS", "gtas", tpString},
    {"NOME_PRODUTOR", "prod_nome_razaosocial", tpString},
    {"CNPJ_PROPRIEDADE", "prod_cpf_cnpj", tpString},
    {"INSCRICAO_PRODUTOR", "prod_num_ie", tpString},
    {"NUMERO_RG", "prod_rg", tpString},
    {"RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", tpString},
    {"DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", tpDate},
    {"ENDERECO", "prod_endereco", tpString},
    {"CIDADE", "prod_cidade", tpString},
    {"UF", "prod_estado", tpString},
    {"CEP", "prod_cep", tpString},
    {"E_MAIL", "prod_email", tpString},
    {" ", "dt_alteracao_escala", tpDate},
    {"NUMERO_MONITORAMENTO_TAC", "id_monitoramento", tpString},
};

constexpr Row kNotaFiscal[] = {
    {"CHAVE_ACESSO", "chave", tpString},
    {"NUMERO_NOTA_FISCAL_PRODUTOR", "numero", tpString},
    {"SERIE", "serie", tpString},
};

// Column names here are lower case; TJSONFieldMap lookups ignore case, so a search for
// "DATA_ABATE" still finds the row data_abate.
constexpr Row kCarcaca[] = {
    {"id_acabamento", "in_id_acabamento", tpInteger},
    {"id_conformacao", "in_id_conformacao", tpInteger},
    {"id_contusao", "in_flag_contusao", tpInteger},
    {"data_abate", "in_dt_abate", tpDate},
    {"id_destino_abate", "in_id_destino_abate", tpInteger},
    {"id_destino_mercado", "in_id_destino_mercado", tpNumeric},
    {"st_genero_animal", "in_st_genero_animal", tpString},
    {"st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", tpString},
    {"id_escala_abate", "in_nr_escala_abate", tpInteger},
    {"id_empresa_abate", "in_id_empresa_abate", tpString},
    {"st_forn_ie", "in_st_forn_ie", tpString},
    {"id_status_integracao", "in_id_status_integracao", tpInteger},
    {"nr_banda", "in_nr_banda", tpInteger},
    {"id_maturidade", "in_id_maturidade", tpInteger},
    {"nr_lote_abate", "in_nr_lote_abate", tpString},
    {"id_raca", "in_id_raca", tpInteger},
    {"nr_sequencial", "in_nr_sequencial", tpInteger},
    {"nr_sequencial_final", "in_nr_sequencial_final", tpInteger},
    {"st_sisbov", "in_st_sisbov", tpString},
    {"st_chip", "in_st_chip", tpString},
    {"peso", "in_peso", tpNumeric},
    {"in_dif", "in_dif", tpString},
    {"cod_barra_ind", "in_cod_barra_ind", tpString},
};

constexpr Row kPesagemLote[] = {
    {"DATA_ABATE", "in_dt_abate", tpDate},
    {"SEQUENCIA", "in_nr_sequencial", tpInteger},
    {"CARCACA", "in_nr_banda", tpInteger},
    {"PESO", "in_peso", tpNumeric},
    {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
};

// Same four rows as kPesagemLote, without the ID_LOTE_ECOTRACE row.
constexpr Row kPesagem[] = {
    {"DATA_ABATE", "in_dt_abate", tpDate},
    {"SEQUENCIA", "in_nr_sequencial", tpInteger},
    {"CARCACA", "in_nr_banda", tpInteger},
    {"PESO", "in_peso", tpNumeric},
};

constexpr Row kCarcacaLote[] = {
    {"DATA_ABATE", "in_dt_abate", tpDate},
    {"SEQUENCIA", "in_nr_sequencial", tpInteger},
    {"CARCACA", "in_nr_banda", tpInteger},
    {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
};

constexpr Row kLoteSequencias[] = {
    {"data_abate", "v_dt_abate", tpDate},
    {"st_forn_cpf_cnpj", "v_forn_cpf_cnpj", tpString},
    {"st_forn_ie", "v_forn_ie", tpString},
    {"forn_nfs", "v_forn_nfes", tpString},
    {"nr_lote_abate", "v_nr_lote_abate", tpString},
    {"nr_sequencial", "v_nr_sequencial", tpInteger},
    {"nr_sequencial_final", "v_nr_sequencial_final", tpInteger},
    {"id_escala_abate", "v_nr_escala_abate", tpInteger},
};

constexpr Row kLado[] = {
    {"dt_abate", "in_dt_abate", tpDate},
    {"nr_sequencial", "in_nr_sequencial", tpInteger},
    {"nr_lote_abate", "in_nr_lote_abate", tpString},
    {"nr_lado", "in_nr_lado", tpInteger},
};

// Where a map's pointer lives and which table fills it.
struct MapDef {
    TJSONFieldMap **reference;
    const Row *rows;
    int count;
};

// N is deduced from the array, so count always equals the table's length: mapDef(&MapaNotaFiscal,
// kNotaFiscal) yields count 3.
template<int N>
constexpr MapDef mapDef(TJSONFieldMap **reference, const Row (&rows)[N])
{
    return {reference, rows, N};
}

// Building order; releasing walks the same list.
const MapDef kMaps[] = {
    mapDef(&MapaLoteAbate, kLoteAbate),
    mapDef(&MapaNotaFiscal, kNotaFiscal),
    mapDef(&MapaCarcaca, kCarcaca),
    mapDef(&MapaPesagemLote, kPesagemLote),
    mapDef(&MapaPesagem, kPesagem),
    mapDef(&MapaCarcacaLote, kCarcacaLote),
    mapDef(&MapaLoteSequencias, kLoteSequencias),
    mapDef(&MapaLado, kLado),
};

// Appends one entry per row in table order, so MapaLoteAbate->Strings(0) is
// "NUMERO_ORDEM_PRODUCAO". Its five blank-column rows are kept as duplicates, and Find(" ")
// returns the first of them, keyed faz_num_lar_lau.
void fillMap(TJSONFieldMap &map, const Row *rows, int count)
{
    for (int i = 0; i < count; ++i) {
        map.Add(std::make_unique<TDeDadosParaJSON>(QString::fromLatin1(rows[i].column),
                                                   QString::fromLatin1(rows[i].key), rows[i].type));
    }
}

} // namespace

// Building every map from nothing creates 87 entries (36+3+23+5+4+4+8+4), which
// TDeDadosParaJSON::liveCount reflects; a second call finds every pointer set and creates none.
void buildFieldMaps()
{
    for (const MapDef &def : kMaps) {
        if (*def.reference)
            continue;
        // The pointer is published before filling, so if an Add throws, the partial map is still
        // reachable and releaseFieldMaps frees it.
        auto *map = new TJSONFieldMap;
        *def.reference = map;
        fillMap(*map, def.rows, def.count);
    }
}

// Walks kMaps in building order; maps already null are skipped, so a repeated call does nothing.
void releaseFieldMaps()
{
    for (const MapDef &def : kMaps) {
        // The global is cleared before delete, so nothing reaches the map through it during its
        // destruction.
        TJSONFieldMap *map = *def.reference;
        if (!map)
            continue;
        *def.reference = nullptr;
        delete map;  // frees its entries
    }
}

} // namespace integration
