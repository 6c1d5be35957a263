#pragma once
// Messages that send the user to a setting or a relationship first: shown by the main
// window's menus and by the SAGRES run alike.

#include <QString>

namespace mirax::sagres {

// Messages shown before the extra-budget relationship windows open (and by the export run)
// when their transfer code is missing.
QString missingDespesaExtraText();
QString missingReceitaExtraText();
// Shown when the entity chosen for the SAGRES files has no UG code (CODAUDESP).
QString missingManagingUnitText();

} // namespace mirax::sagres
