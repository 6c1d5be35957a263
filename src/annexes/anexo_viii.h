#pragma once
// Anexo VIII, "Relação de Empenhos Emitidos": the ordinary, estimated and global commitments
// of the month and those that refer to one of them, with what was paid of each in the month
// and what remains to be paid.

#include "annexes/annex_kit.h"

#include <memory>

namespace mirax::annexes {

struct AnexoVIIIData
{
    // PKEMP, NEMPG, DATAE, UND, FUNCAO, PROJATIV, CATEC, VADEM, NOME, VAPAG (the month's
    // payments; none: NULL), APAGAR, by commitment number.
    std::shared_ptr<report::DataSet> rows;
    // LINHA, VADEM, VAPAG, APAGAR: the «Total Geral» line.
    std::shared_ptr<report::DataSet> totals;
};

QStringList anexoVIIIColumns();

// hideCancellations: the answer Yes to the question, which leaves out every commitment whose
// value is not above zero.
AnexoVIIIData computeAnexoVIII(
    db::Transaction &tx, const AnnexSelection &selection, bool hideCancellations);
void layoutAnexoVIII(report::Report &page, const AnexoVIIIData &data, const AnnexFrame &frame);
// Asks anexoVIIIQuestion() ("Aviso") through the messenger at every print.
const AnnexDeclaration<AnexoVIIIData, bool> &anexoVIIIDeclaration();

QString anexoVIIIQuestion(); // "Deseja ocultar os Empenhos de Cancelamento (-) ?"

// What remains to be paid: VADEM less VAPAG, to the cent, when something was paid;
// otherwise VADEM.
Money anexoVIIIToPay(Money vadem, Money vapag);

} // namespace mirax::annexes
