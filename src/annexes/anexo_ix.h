#pragma once
// Anexo IX, "Relação de Pagamentos Realizados": the payments of the month as they were split
// among commitments (RATEIO_PAGAMENTO), each payment and each discount on a line of its own,
// budgetary, extra-budgetary or both.

#include "annexes/annex_kit.h"

#include <memory>

namespace mirax::annexes {

enum class PaymentKind { Budget, Extra, Both, Neither };

// "budget", "extra", "both" (the command line's --kind) and "none" (the dialog with neither
// box checked); anything else is Budget, the dialog's initial state.
PaymentKind paymentKind(const QString &option);
QString paymentKindOption(PaymentKind kind);
// The type line under the fund-link line: "ORÇAMENTÁRIA", "EXTRA ORÇAMENTÁRIA", or empty for
// both kinds and for neither.
QString anexoIXTypeLine(PaymentKind kind);

struct AnexoIXData
{
    // NEMPG, DATAE, VAPAG, DESCO, DTPAG, CONTA, NROCHEQUE, PROC, NOME, by commitment number and
    // payment date; on equal ones, payments before discounts, then in the split's order.
    std::shared_ptr<report::DataSet> rows;
    // LINHA, VAPAG, DESCO: the «Total Geral» line.
    std::shared_ptr<report::DataSet> totals;
};

QStringList anexoIXColumns();
AnexoIXData computeAnexoIX(db::Transaction &tx, const AnnexSelection &selection, PaymentKind kind);
void layoutAnexoIX(report::Report &page, const AnexoIXData &data, const AnnexFrame &frame);

// True when a parcel of a commitment was paid in the month without the payment being split
// among commitments (whatever the entity and the fund link).
bool anexoIXHasUnsplitPayments(db::Connection &connection, const AnnexSelection &selection);
QString anexoIXUnsplitTitle(); // "Informação"
QString anexoIXUnsplitText(); // the two lines of the message

// The report alone, without the check (the dialog checks first, then shows its wait window).
const AnnexDeclaration<AnexoIXData, PaymentKind> &anexoIXDeclaration();
// The check with its information message, then the report (option "kind").
AnnexOutput anexoIX(db::Connection &connection, const AnnexSelection &selection,
    const AnnexOptions &options, Messenger &messenger);

// The dialog's caption for an entity.
QString anexoIXCaption(const Entity &entity);

} // namespace mirax::annexes
