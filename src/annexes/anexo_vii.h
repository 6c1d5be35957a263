#pragma once
// Anexo VII, "Demonstrativo da Conta Caixa": the cash book of the month. Every cash and bank
// movement of the period in date order with its running balance, between the balance before
// the period and the balance at its end; optionally the cash accounts only.

#include "annexes/annex_kit.h"

#include <memory>

namespace mirax::annexes {

struct AnexoVIIData
{
    // REG, DTLAN, ORDEM, BCO, CONTA, CHEQN, HISTORICO, DEBITO (money in, ORDCAI.CREDI),
    // CREDITO (money out, ORDCAI.DEBIT), NTRANSF, SALDO (the balance after the row), in the
    // statement's order: date, transfer number (none first), order number, DEBITO.
    std::shared_ptr<report::DataSet> rows;
    Money saldoAnterior; // before the period
    Money saldoAtual; // at the end of the period
    // LINHA, SALDO: "Saldo Anterior" and "Saldo Seguinte", what the report prints around rows.
    std::shared_ptr<report::DataSet> balances;
};

QStringList anexoVIIColumns();

// cashOnly: "Só caixas", the accounts whose balance-sheet code starts with 3111 or whose bank
// is 000. The period is the month box's (from 2 January in January).
AnexoVIIData computeAnexoVII(db::Transaction &tx, const AnnexSelection &selection, bool cashOnly);
void layoutAnexoVII(report::Report &page, const AnexoVIIData &data, const AnnexFrame &frame);
// Options: "cash-only" given: cash accounts only. No movement: the warning and no report.
const AnnexDeclaration<AnexoVIIData, bool> &anexoVIIDeclaration();

// The dialog's title bar for an entity.
QString anexoVIICaption(const Entity &entity);
// "Não existe movimentação no periodo especificado".
QString anexoVIINoMovementText();

} // namespace mirax::annexes
