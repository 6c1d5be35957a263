#pragma once
// VINCODIGO.VINCODIGO_TCE: the SAGRES fund source of each fund link.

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

class FundRelations : public SaveLockTimeout
{
public:
    explicit FundRelations(db::Connection &connection);
    EditTable &table() { return m_table; }
    const EditTable &table() const { return m_table; }

    void load();
    QString statusText(int row) const; // CODIGO - DESCRICAO
    bool setCode(int row, const QString &code);
    // Writes the changed rows in one transaction.
    SaveResult writeChanges();
    // btnOK: saves and reports.
    bool salvar(Messenger &messenger);

private:
    db::Connection &m_connection;
    EditTable m_table;
};

} // namespace mirax::mapping
