#pragma once
// Anexo II, "Demonstrativo do Fluxo de Almoxarifado": the movement of the stores in one
// month, per item and destination cost centre, with the running stock of each item.

#include "annexes/annex_catalogue.h"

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
    db::Connection &connection, const AnnexSelection &selection, const AnexoIIOptions &options);
report::Report layoutAnexoII(const AnexoIIData &data, const AnnexFrame &frame);
// The frame of Anexo II: no signature captions, the month of its own month box, the unit line.
AnnexFrame anexoIIFrame(
    const AnnexSelection &selection, const ClientRecord &client, const AnexoIIOptions &options);
AnnexOutput anexoII(db::Connection &connection, const AnnexSelection &selection,
    const AnnexOptions &options, Messenger &messenger);

// "Almoxarifado (Empresa: 01)" or "Almoxarifado (Consolidado)".
QString anexoIICaption(const QString &codEmp);
// EditCodDestinoExit: the unit/sector's name, or nothing when the code does not exist.
std::optional<QString> unitName(db::Connection &connection, const QString &code);

} // namespace mirax::annexes
