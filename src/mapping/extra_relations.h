#pragma once
// RECDIS / DESDIS: the SAGRES code (BALCO_TCE) and the export flag (EXP_TCE) of the extra
// revenues (mode 09), the extra expenditures (10) and the budget revenues (11).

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

class ExtraRelations : public SaveLockTimeout
{
public:
    // The three modes of the window, after their menu items.
    enum class Mode { ReceitaExtra, DespesaExtra, ReceitaOrcamentaria };

    // dataFolder: folder of MIRAXPARAM.ini (empty: the installation's).
    ExtraRelations(db::Connection &connection, Mode mode, const QString &dataFolder = {});

    Mode mode() const { return m_mode; }
    EditTable &table() { return m_table; }
    const EditTable &table() const { return m_table; }

    // What the mode shows and which list it picks from.
    QString title() const; // pNome, e.g. "   09 - Relacionamento da Receita Extra"
    QString lista() const; // "08", "03", "11"
    QString pickerTitle() const; // "08 - Código da Receita Extra"
    // The picker's status line for a row: CODRE - NOMRE, or CODLO - NOME.
    QString statusText(int row) const;

    // The chamber-transfer prefixes from the settings (as read, untrimmed); an empty prefix
    // (after trimming) filters nothing.
    void buildFilters();
    QString recFilterPrefix() const { return m_recPrefix; }
    QString depFilterPrefix() const { return m_depPrefix; }

    // Loads the rows of the mode, restricted to one entity when entity is above 0.
    void load(int entity = 0);
    // Modes 09 and 10: extra appropriations (past the filter, of every entity) still without
    // a SAGRES code.
    int countUnrelated();
    // Mode 11: every budget revenue without a SAGRES code gets its own revenue code. Returns
    // how many rows were given one.
    int relateDefaults();

    // FormShow: filters, rows, and the saves the window makes while opening.
    void formShow(Messenger &messenger);
    // BitAplicar with the selected item of the entity box.
    void aplicar(const QString &entityItem, Messenger &messenger);

    // F1: stores the picked code as the row's SAGRES code.
    bool setCode(int row, const QString &code);
    // Marcar / Desmarcar: EXP_TCE "S" or "N" on every listed row.
    void markAll(bool mark);

    // Writes the changed rows in one transaction.
    SaveResult writeChanges();
    // btnOK: saves and reports ("Informações Salvas Com Sucesso!" or the failure).
    bool salvar(Messenger &messenger);

private:
    QString entityCondition(int entity) const;
    void afterLoad(int entity, Messenger &messenger);

    db::Connection &m_connection;
    Mode m_mode;
    QString m_dataFolder;
    QString m_recPrefix;
    QString m_depPrefix;
    EditTable m_table;
};

} // namespace mirax::mapping
