#pragma once

#include "integration/jsonfieldmap.h"

// The eight fixed field maps of the EcoTrace exchange. Each reference holds its map from the
// module's start-up until unload and is empty (nullptr) before and after.
extern TJSONFieldMap *MapaLoteAbate;
extern TJSONFieldMap *MapaNotaFiscal;
extern TJSONFieldMap *MapaCarcaca;
extern TJSONFieldMap *MapaPesagemLote;
extern TJSONFieldMap *MapaPesagem;
extern TJSONFieldMap *MapaCarcacaLote;
extern TJSONFieldMap *MapaLoteSequencias;
extern TJSONFieldMap *MapaLado;

namespace integration {

// Builds the eight maps in their fixed order (a map already built is left as it is).
void buildFieldMaps();
// Frees every map's entries, then the map, clearing each reference; empty ones are skipped.
void releaseFieldMaps();

} // namespace integration
