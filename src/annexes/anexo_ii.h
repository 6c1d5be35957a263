#pragma once
// Anexo II, "Demonstrativo do Fluxo de Almoxarifado": the movement of the stores in one
// month, per item and destination cost centre, with the running stock of each item.

#include "annexes/annex_kit.h"

#include <memory>

namespace mirax::annexes {

struct AnexoIIOptions
{
    enum class Filter { Unit, Entity }; // RadioGroup1 items 0 and 1
    int month = 0; // the dialog's own month box (cbMes), 1..12; 0: the selection's
    Filter filter = Filter::Unit;
    QString unitCode; // EditCodDestino
    QString unitName; // EditDestino
};

struct AnexoIIData
{
    // The printed rows in order: GRUPO, CADPRO, DISC1, UNID1, SALDOANT, ENTRADAS, SAIDAS,
    // SALDO, CUSTOMEDIO, CUSTOTOTAL (NULL when nothing came in), DESTINO.
    std::shared_ptr<report::DataSet> rows;
    QDate first; // the month's first and last day
    QDate last;
};

AnexoIIData computeAnexoII(
    db::Transaction &tx, const AnnexSelection &selection, const AnexoIIOptions &options);
void layoutAnexoII(report::Report &page, const AnexoIIData &data, const AnnexFrame &frame);
// The frame of Anexo II: no fund link nor signature captions, the month of its own month box,
// the unit line.
void anexoIIFrame(AnnexFrame &frame, AnexoIIData &data, const ClientRecord &client,
    const AnnexSelection &selection, const AnexoIIOptions &options);
const AnnexDeclaration<AnexoIIData, AnexoIIOptions> &anexoIIDeclaration();

// "Almoxarifado (Empresa: 01)" or "Almoxarifado (Consolidado)".
QString anexoIICaption(const Entity &entity);
// EditCodDestinoExit: the unit/sector's name, or nothing when the code does not exist.
std::optional<QString> unitName(db::Connection &connection, const QString &code);

} // namespace mirax::annexes
