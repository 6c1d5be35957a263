#pragma once
// CONPLA_ORBE.DT_INSERIR: the month an account of the plan is sent again.

#include "mapping/date_relations.h"

namespace mirax::db {
class Connection;
}

namespace mirax {
class Messenger;
}

namespace mirax::mapping {

class AccountDates : public DateRelations
{
public:
    explicit AccountDates(db::Connection &connection);
    void load();
    // The computed CONTA of a row.
    QString conta(int row) const;
    // "Filtrar Conta": rows whose CONTA begins with the text as typed; a blank text shows all.
    void filtrar(const QString &text);
    SaveResult writeChanges() override;
};

} // namespace mirax::mapping
