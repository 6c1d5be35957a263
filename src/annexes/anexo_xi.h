#pragma once
// Anexo XI, "Relação dos Contratos e Atos Jurídicos Análogos": part A, the contracts signed
// in the month that have a budgetary commitment; part B, the month's payments of budgetary
// commitments made under a contract. Both under the annex's own header (logo, municipality,
// address, tax number), part B on a page of its own, the three signature pairs after it.

#include "annexes/annex_kit.h"
#include "base/db/sql.h"

#include <QImage>

#include <memory>

namespace mirax::annexes {

// The appropriation filter of both parts (alias `alias`): the entity, the fund-link group
// and code as prefixes, each only when given; empty when none is.
db::Sql anexoXIFilter(const AnnexSelection &selection, const QString &alias);

struct AnexoXIData
{
    // Part A, by DTASSI, CODIGO, NOME: CODIGO, NPROLI, DTASSI, OBJETO, VALCON, CODIF, VIGENF,
    // NOME (the creditor of the commitment; blank without one).
    std::shared_ptr<report::DataSet> contracts;
    // Part B, by DTPAG, CONTRATO, NEMPG: CONTRATO, NEMPG, DTPAG, VAPAG (a cancelled payment is
    // negative), NOME, VINGRUPO, VINCODIGO (the payment's own fund link).
    std::shared_ptr<report::DataSet> payments;
    QImage logo;
    ClientRecord client; // the signatures' names and roles
    OwnHeader header; // the page's own header
};

AnexoXIData computeAnexoXI(
    db::Transaction &tx, const AnnexSelection &selection, const NoOptions & = {});
void layoutAnexoXI(report::Report &page, const AnexoXIData &data, const AnnexFrame &frame);
const AnnexDeclaration<AnexoXIData> &anexoXIDeclaration();

} // namespace mirax::annexes
