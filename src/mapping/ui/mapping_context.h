#pragma once
// What a relationship window is given by the main window: the shared connection, the
// messages, the folders, and the code picker opened by F1.

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace mirax::db {
class Connection;
}

namespace mirax {
class Messenger;
}

namespace mirax::mapping {

struct PickRequest
{
    QString lista; // "01", "03", "08", "11"
    QString title; // the picker's pNome, e.g. "08 - Código da Receita Extra"
    QString status; // the related row: code " - " name
};

// Shows a code list and gives the picked CODIGO; nothing when cancelled or the list is empty.
using CodePicker = std::function<std::optional<QString>(QWidget *parent, const PickRequest &)>;

struct MappingContext
{
    db::Connection *connection = nullptr; // the main window's Conexao, kept open
    Messenger *messenger = nullptr;
    QString dataFolder; // folder of MIRAXPARAM.ini; empty: the installation's ("D")
    QString tabdefFolder; // code lists; both empty: the installation's "TD" and "D"
    QString listDataFolder;
    CodePicker picker; // empty: the picker TFLista
};

// The picker TFLista, shown modally with the caller's protocol.
std::optional<QString> pickCode(
    const MappingContext &context, QWidget *parent, const PickRequest &request);

} // namespace mirax::mapping
