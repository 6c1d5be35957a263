#pragma once
// Anexo XIII, "Relação de Restos a Pagar": the commitments still to be paid at the end of the
// chosen month, by fund link, as the database's procedure CALCULA_APAGAR works them out.
// Before computing, the user is asked whether the commitments carried over from earlier
// years (extra-budgetary, balance-sheet accounts 3211) are listed too.

#include "annexes/annex_kit.h"

#include <memory>

namespace mirax::annexes {

// The question asked before computing (caption " Aviso", Yes/No).
QString anexoXIIIQuestion();

struct AnexoXIIIData
{
    // In print order (VINGRUPO, VINCODIGO, DATAE, NEMPG): VINGRUPO, VINCODIGO, NEMPG, DATAE,
    // CODLO, FUNCAO, PROJATIV, CATEC, VADEM, APAGAR, NOME (blank without a creditor).
    std::shared_ptr<report::DataSet> rows;
    // The "Sub Total Geral" lines per group and code: VINGRUPO, VINCODIGO, VADEM, APAGAR.
    std::shared_ptr<report::DataSet> subtotals;
    // "Total Geral": one line, VADEM and APAGAR.
    std::shared_ptr<report::DataSet> total;
};

// allYears: the answer to the question ("Sim": the carried-over commitments are listed).
AnexoXIIIData computeAnexoXIII(db::Transaction &tx, const AnnexSelection &selection, bool allYears);
void layoutAnexoXIII(report::Report &page, const AnexoXIIIData &data, const AnnexFrame &frame);
const AnnexDeclaration<AnexoXIIIData, bool> &anexoXIIIDeclaration();

} // namespace mirax::annexes
