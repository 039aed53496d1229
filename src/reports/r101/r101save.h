#pragma once

#include "forms/previewsave.h"

#include <QString>

namespace r101 {

class R101Run;
struct RunParameters;

// What the files of a run are offered as: "R101 Linha 1 2026-11-26".
QString fileBaseName(const RunParameters &p);

// The preview's "Salvar" for a computed run (its lot rows and cells as the preview shows
// them): the PDF as `r101 pdf` writes it, the day's spreadsheet as `r101 matrix --format csv`
// writes it, and (where the module is built with libxlsxwriter) as an Excel workbook.
// lineDescription: DESCRICAO of the run's line, for the workbook's page header.
forms::SaveOffer saveOffer(R101Run &run, const QString &lineDescription);

} // namespace r101
