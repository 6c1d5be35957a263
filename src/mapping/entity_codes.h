#pragma once
// TABEMPRESA.CODAUDESP: the SAGRES managing-unit code of each entity.

#include "base/edit_table.h"
#include "mapping/relations.h"
#include "mapping/table_save.h"

#include <QString>

namespace mirax::db {
class Connection;
}

namespace mirax {
class Messenger;
}

namespace mirax::mapping {

class EntityCodes : public SaveLockTimeout
{
public:
    explicit EntityCodes(db::Connection &connection);
    EditTable &table() { return m_table; }
    const EditTable &table() const { return m_table; }

    void load();
    // A typed code: digits only (or nothing, which clears it).
    bool setCode(int row, const QString &code);
    // Writes the changed rows in one transaction.
    SaveResult writeChanges();
    // btnOK: "Alteração Salva Com Sucesso!" or the failure.
    bool salvar(Messenger &messenger);

private:
    db::Connection &m_connection;
    EditTable m_table;
};

} // namespace mirax::mapping
