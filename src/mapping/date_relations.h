#pragma once
// What the two date windows share: DT_INSERIR per row, the month a row is sent to SAGRES
// again, and "Alterar Todas".

#include "base/edit_table.h"
#include "mapping/relations.h"
#include "mapping/table_save.h"

#include <QDate>
#include <QString>

namespace mirax::db {
class Connection;
}

namespace mirax {
class Messenger;
}

namespace mirax::mapping {

// What the two date windows share: DT_INSERIR per row and "Alterar Todas".
class DateRelations : public SaveLockTimeout
{
public:
    virtual ~DateRelations() = default;
    EditTable &table() { return m_table; }
    const EditTable &table() const { return m_table; }

    // "Alterar Todas": the date of every row in view. An invalid (or empty) date changes
    // nothing and says "Data Inválida!"; returns whether the rows changed.
    bool alterarTodas(const QDate &date, Messenger &messenger);
    bool setDate(int row, const QDate &date);

    // Writes the changed rows in one transaction.
    virtual SaveResult writeChanges() = 0;
    // btnOK: saves and reports.
    bool salvar(Messenger &messenger);

protected:
    explicit DateRelations(db::Connection &connection, std::vector<FieldDef> fields)
        : m_connection(connection)
        , m_table(std::move(fields))
    {
    }
    db::Connection &m_connection;
    EditTable m_table;
};

} // namespace mirax::mapping
