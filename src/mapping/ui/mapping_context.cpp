/*
 * Opens a code picker for a relationship window and returns the chosen code.
 */
#include "mapping/ui/mapping_context.h"

#include "mapping/ui/tflista.h"

#include <QLabel>

namespace mirax::mapping {

std::optional<QString> pickCode(
    const MappingContext &context, QWidget *parent, const PickRequest &request)
{
    // A picker set in the context takes over entirely, and TFLista is not built.
    if (context.picker)
        return context.picker(parent, request);
    TFLista picker(*context.messenger, parent);
    // Folders are passed only when at least one is given; with both empty, TFLista uses its own
    // resolution.
    if (!context.tabdefFolder.isEmpty() || !context.listDataFolder.isEmpty())
        picker.setFolders(context.tabdefFolder, context.listDataFolder);
    picker.pNome->setText(request.title);
    picker.LISTA = request.lista;
    picker.lblStatus->setText(request.status);
    // Cancelling, or accepting with no current row, gives nothing.
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    const std::optional<CodeListRow> row = picker.currentRow();
    if (!row)
        return std::nullopt;
    return row->codigo;
}

} // namespace mirax::mapping
