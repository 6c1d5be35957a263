#pragma once
// Anexo IV, "Demonstrativo Financeiro": the month's financial statement, revenue ("RECEITA")
// at the left and expenditure ("DESPESA") at the right, each row with the value of the month
// ("Mes R$") and from the start of the year to the month's end ("Até o Mês R$"), both sides
// ending in a total. One page.

#include "annexes/annex_kit.h"

#include <memory>
#include <vector>

namespace mirax::annexes {

// One row of a side as the statement lists it. `filtro` is fixed text that goes into the
// row's statement as it stands (a LIKE pattern, or a list of alternatives written for the
// quotes around it, or further conditions), its columns named with their table.
struct AnexoIVLine
{
    QString titulo; // printed title, leading blanks included
    QString codigo; // row code: selects the kind of computation
    QString filtro;
    bool heading = false; // TITULO "S": counts in the side's total
    bool extra = false; // EXTRA "S": a row of the extra-budget block
};

// The 28 revenue rows and the 44 expenditure rows, in print order.
const std::vector<AnexoIVLine> &anexoIVRevenueLines();
const std::vector<AnexoIVLine> &anexoIVExpenditureLines();

struct AnexoIVData
{
    // The kept rows of each side, in print order: TITULO, EXTRA, balco, Nome_Conta, Valor1
    // (always NULL), Valor2 (month), Valor3 (year to the month's end); values in reais.
    std::shared_ptr<report::DataSet> receita;
    std::shared_ptr<report::DataSet> despesa;
    // Totals: the sums over the rows whose TITULO is "S".
    Money revenueMonth {};
    Money revenueYear {};
    Money expenditureMonth {};
    Money expenditureYear {};
    // The totals as a row list (LADO "RECEITA"/"DESPESA", Valor2, Valor3) for the spreadsheet.
    std::shared_ptr<report::DataSet> totals;
};

// The columns of the row lists.
QStringList anexoIVColumns();

// The statement of the selection's month, entity and fund link, read in one snapshot.
AnexoIVData computeAnexoIV(
    db::Transaction &tx, const AnnexSelection &selection, const NoOptions & = {});
void layoutAnexoIV(report::Report &page, const AnexoIVData &data, const AnnexFrame &frame);
const AnnexDeclaration<AnexoIVData> &anexoIVDeclaration();

// The totals' display format: "#,0.00;-#0,0.00" (-5 prints "-05,00").
QString anexoIVTotal(Money amount);

} // namespace mirax::annexes
