#pragma once
// What the main window shows and keeps that does not need a widget: its caption (the
// resolution titles of the exercise are annexes/annex_selection.h), the client record, the entity
// list and the external duplicate-supplier tool.

#include "app/client_record.h"
#include "app/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mirax {

// The version CMake gives the project: four numbers joined by ".".
QString VersaoPrograma();

// The main window's caption. The running executable stands for "mirax8.exe": when it exists,
// "ORBE 8.0 - MODULO TCE-PI - Atualizado dia " + its last-write date and time + "   " +
// "Versão : " + version; otherwise "Tribunal de Contas do Estado do Piauí".
QString mainWindowCaption(const QString &executablePath);
QString defaultMainWindowCaption();

// The client record (CADCLI): app/client_record.h.

// Items of the annex page's entity box: "00 - CONSOLIDADO", then "%02d - NOME" per entity in
// ascending code.
QStringList entityBoxItems(db::Connection &connection);
// "05 - NAME" for an entity code and name; codes shorter than two characters get zeros.
QString entityBoxItem(const QString &empresa, const QString &nome);

// One row of the entity lookup.
struct EntityRow
{
    QString empresa;
    QString nome;
    QString codaudesp; // the entity's SAGRES UG code
};
// "select EMPRESA, NOME, CODAUDESP from TABEMPRESA order by NOME".
std::vector<EntityRow> entitiesByName(db::Connection &connection);
// The entity of one code, the same row as the lookup's; nullopt when no entity has it.
std::optional<EntityRow> findEntity(db::Transaction &tx, int empresa);

// The duplicate-supplier tool beside the program: "VezAroviruvuz" (".exe" on Windows); its
// path with the system's separators.
QString duplicateSupplierToolName();
QString duplicateSupplierToolPath(const QString &programFolder);
// The tool was not found at toolPath: the message names the program and the folder where it
// was looked for (the host product's installation brings the tool; no address is made up).
QString duplicateSupplierToolMissingText(const QString &toolPath);
QString duplicateSupplierToolFailedText();

// ExecutaPrograma: starts the program as a new process and does not wait for it. True when
// the process was started.
bool ExecutaPrograma(const QString &program, const QStringList &arguments = {});

// Messages shown before the extra-budget relationship windows open (and by the export run)
// when their transfer code is missing.
QString missingDespesaExtraText();
QString missingReceitaExtraText();
// Shown when the entity chosen for the SAGRES files has no UG code (CODAUDESP).
QString missingManagingUnitText();

} // namespace mirax

namespace mirax {
// A folder chosen for the SAGRES files, written with the system's separators and ending with
// one of them once.
QString withTrailingSeparator(const QString &folder);
} // namespace mirax
