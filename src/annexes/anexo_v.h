#pragma once
// Anexo V, "Demonstrativo da Execução da Receita Orçamentária": the budgeted revenue of the
// year by level of the revenue classification (the database's procedure RECEITA_NIVEL), with
// the forecast, what was collected in the month and up to the month, and the difference to
// the forecast; closed by the totals of the chosen items.

#include "annexes/annex_kit.h"
#include "base/db/sql.h"

#include <memory>

namespace mirax::annexes {

struct AnexoVData
{
    // One row per code of each of the seven levels, ordered by the code: NIVEL, NOME,
    // PREVISTO, MES, ATUAL, DIF_MAIS, DIF_MENOS.
    std::shared_ptr<report::DataSet> rows;
    // The "Totais" line: LINHA, PREVISTO, MES, ATUAL, DIF_MAIS, DIF_MENOS; no row when no
    // revenue item is chosen.
    std::shared_ptr<report::DataSet> totals;
};

// The condition on the revenue item (RECDIS) for the selection: the fund-link group by
// equality and, with a group, the code by equality (a code without a group is ignored); the
// entity. Values bound.
db::Sql anexoVItemFilter(const AnnexSelection &selection);

AnexoVData computeAnexoV(
    db::Transaction &tx, const AnnexSelection &selection, const NoOptions & = {});
void layoutAnexoV(report::Report &page, const AnexoVData &data, const AnnexFrame &frame);
const AnnexDeclaration<AnexoVData> &anexoVDeclaration();

} // namespace mirax::annexes
