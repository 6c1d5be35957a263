#pragma once
// Anexo XVI, "DEMONSTRATIVO FINANCEIRO MENSAL DOS RECURSOS DO FUNDEB": the education fund's
// revenue (left) and expenditure (right) of one month and of the year up to it, with the
// balances of the fund's bank accounts brought forward and carried on.

#include "annexes/annex_kit.h"

#include <memory>
#include <vector>

namespace mirax::annexes {

struct AnexoXVIOptions
{
    int month = 0; // the dialog's own month box (mes), 1..12; 0: the selection's
    bool saldos = false; // "Empenhos a Pagar": RadioButton2 "Saldos"; false: "Inscrições"
};

struct AnexoXVIData
{
    // qrRec: GRUPO, SUB1, NOMES, ATEMES; qrDes: GRUPO, SUB1..SUB4, NOMES, ATEMES. Captions cut
    // to 30 characters, an empty caption stored as "_", values with four decimals.
    std::shared_ptr<report::DataSet> rec;
    std::shared_ptr<report::DataSet> des;
    int month = 0; // the month printed, 1..12
    QString dateLine; // anexoXVIDateLine() of the month printed
    std::vector<Signature> signatures; // mayor, accountant, treasurer
};

// Every value from aggregate readings in one snapshot (month-by-month rows read once, grouped by
// month); the lists start empty on every call.
AnexoXVIData computeAnexoXVI(
    db::Transaction &tx, const AnnexSelection &selection, const AnexoXVIOptions &options);

// The frame of Anexo XVI: no fund link, the month printed (the dialog's), the date line and
// the three signatures (mayor, accountant, treasurer) noted in the data.
void anexoXVIFrame(AnnexFrame &frame, AnexoXVIData &data, const ClientRecord &client,
    const AnnexSelection &selection, const AnexoXVIOptions &options);
void layoutAnexoXVI(report::Report &page, const AnexoXVIData &data, const AnnexFrame &frame);
const AnnexDeclaration<AnexoXVIData, AnexoXVIOptions> &anexoXVIDeclaration();

// "(Empresa: 01)" or "(Consolidado)".
QString anexoXVICaption(const Entity &entity);
// CID + ", " + "31 de março de 2008": the last day of the month (1..12), in Portuguese
// whatever the system's locale.
QString anexoXVIDateLine(const QString &cid, int month, const QString &year);
// The "rd" parameter's exclusion of RD commitments: true when PARAMEDU's first row holds
// anything but "T" (also NULL); false without a row.
bool anexoXVIExcludesRd(db::Transaction &tx);

} // namespace mirax::annexes
