#pragma once
// DESCON.DT_INSERIR: the month a bank account is sent again.

#include "mapping/date_relations.h"

namespace mirax::db {
class Connection;
}

namespace mirax {
class Messenger;
}

namespace mirax::mapping {

class BankAccountDates : public DateRelations
{
public:
    explicit BankAccountDates(db::Connection &connection);
    // Rows of every entity (entity 0) or of one.
    void load(int entity = 0);
    // BitAplicar with the selected item of the entity box.
    void aplicar(const QString &entityItem, Messenger &messenger);
    SaveResult writeChanges() override;
};

} // namespace mirax::mapping
