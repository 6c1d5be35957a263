#pragma once
// The entities (TABEMPRESA) as the pages list them: the entity box's items and the lookup of
// the SAGRES page.

#include "base/db/database.h"

#include <QMetaType>
#include <QString>

#include <optional>
#include <vector>

namespace mirax {

// The entity a report is asked for: one entity of TABEMPRESA, or every entity together (the
// consolidated one, number 0). The entity box keeps it as its item's data; its text is only
// shown.
struct Entity
{
    int number = 0; // TABEMPRESA.EMPRESA; 0 is consolidated
    QString name = QStringLiteral("CONSOLIDADO"); // NOME

    bool consolidated() const { return number == 0; }
    // CodEmp, the two characters the box's text begins with: "05"; "00" when consolidated. A
    // number of three digits keeps all three.
    QString code() const;
    // The box's text: "00 - CONSOLIDADO", "05 - NOME".
    QString boxText() const;

    bool operator==(const Entity &) const = default;
};

// Items of the annex page's entity box: the consolidated entity, then every entity in
// ascending code.
std::vector<Entity> entityBoxEntities(db::Connection &connection);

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

Q_DECLARE_METATYPE(mirax::Entity)
