#pragma once
// The entities (TABEMPRESA) as the pages list them: the entity box's items and the lookup of
// the SAGRES page.

#include "base/db/database.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mirax {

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

} // namespace mirax
