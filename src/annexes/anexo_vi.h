#pragma once
// Anexo VI, "Demonstrativo da Execução da Despesa Orçamentária": every expense appropriation
// by budget unit with its available credit, the credit changes, the commitments, annulments
// and payments of the month and up to the month, and what is still to be paid.

#include "annexes/annex_kit.h"
#include "base/db/sql.h"

#include <QDate>

#include <memory>

namespace mirax::annexes {

// The twelve sums looked up per appropriation (FICHA), in the order they are read.
QStringList anexoVILookups();
// The six amounts worked out from DOTAC and the sums.
QStringList anexoVICalculated();
// The ten amounts printed per appropriation and totalled per unit and over the report.
QStringList anexoVIPrinted();

struct AnexoVIData
{
    // One row per appropriation in print order (unit, functional programme, element): CODLO,
    // PODER, NOMEPODER, ORGAO (power and organ joined), NOMEORGAO, NOMEUNIDADE, FUNCAO,
    // SUBFUNCAO, PROGRAMA, PROJATIV, FICHA, CFPRO, CATEC, DOTAC, the twelve sums and the six
    // calculated amounts (a missing sum is 0).
    std::shared_ptr<report::DataSet> rows;
    // "TOTAL DA UNIDADE" per unit in print order: CODLO, NOMEUNIDADE, LINHA, the ten amounts.
    std::shared_ptr<report::DataSet> unitTotals;
    // "TOTAL GERAL": LINHA and the ten amounts; no row when there is no appropriation.
    std::shared_ptr<report::DataSet> grandTotal;
    // The reference line every unit's header prints ("Referência : MARÇO DE 2008").
    QString unitReference;
};

// The appropriation condition (alias x): the group and the code as prefixes (a blank group
// still asks for a group that is not null; a code applies also without a group), then the
// entity. Values bound.
db::Sql anexoVIFilter(const AnnexSelection &selection);

// The date ranges of the month's sums, within the exercise: the month from its first to its
// last day, "up to" and "before" from 1 January.
struct AnexoVIDates
{
    QDate yearStart, monthStart, monthEnd;
};
AnexoVIDates anexoVIDates(const AnnexSelection &selection);

// Fills the six calculated amounts of row `r` from DOTAC and the twelve sums.
void applyAnexoVIFormulas(report::DataSet &rows, int r);

AnexoVIData computeAnexoVI(
    db::Transaction &tx, const AnnexSelection &selection, const NoOptions & = {});
void layoutAnexoVI(report::Report &page, const AnexoVIData &data, const AnnexFrame &frame);
const AnnexDeclaration<AnexoVIData> &anexoVIDeclaration();

} // namespace mirax::annexes
