#pragma once
// Anexo I, "Conciliação Bancária": for the last day of the chosen month, the reconciliation
// of every bank account of the chosen entity, as the database's procedure CONCILIACAO works
// it out, one page per account.

#include "annexes/annex_kit.h"

#include <memory>

namespace mirax::annexes {

struct AnexoIOptions
{
    QString conta; // edConta: one account; blank means all
};

struct AnexoIData
{
    // In print order (account, kind of line, date, document): BANCO, NOME, CONTA, GRUPO, DATA,
    // CHEQUE, CREDIT, DEBIT, SALDO as the procedure gives them, then DESCRICAO (the text of the
    // description column), VALOR (the amount the value column shows) and MOSTRA_CREDITO (1
    // when the line shows its credit).
    std::shared_ptr<report::DataSet> rows;
    std::shared_ptr<report::DataSet> totals; // anexoITotals(rows): what the report totals
};

// "Depósitos Contabilizados e não Creditados em Banco" for kind 2, "Cheques Emitidos e ainda
// não debitados pelo Banco" for kind 3, the number for any other kind.
QString anexoIDescription(int grupo);

// The columns of AnexoIData::rows.
QStringList anexoIColumns();
// Fills DESCRICAO, VALOR and MOSTRA_CREDITO of rows in print order from GRUPO, CREDIT and DEBIT.
void applyAnexoIRules(report::DataSet &rows);

// The lines the report totals, per account in print order: "SALDO INICIAL", "TOTAL - " +
// the kind's description for every printed kind (the sum of VALOR), "SALDO FINAL"; columns
// CONTA, NOME, LINHA, VALOR.
std::shared_ptr<report::DataSet> anexoITotals(const report::DataSet &rows);

AnexoIData computeAnexoI(
    db::Transaction &tx, const AnnexSelection &selection, const AnexoIOptions &options);
void layoutAnexoI(report::Report &page, const AnexoIData &data, const AnnexFrame &frame);
const AnnexDeclaration<AnexoIData, AnexoIOptions> &anexoIDeclaration();

// edContaExit: true when DESCON has the account.
bool bankAccountExists(db::Connection &connection, const QString &conta);

// Caption of the dialog's title bar for an entity.
QString anexoICaption(const Entity &entity);

} // namespace mirax::annexes
