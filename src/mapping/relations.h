#pragma once
// The code-mapping tables behind the relationship windows, free of widgets: the windows and
// the tests drive these classes.
//
//   ExtraRelations       RECDIS / DESDIS: SAGRES code (BALCO_TCE) and export flag (EXP_TCE)
//   FundRelations        VINCODIGO.VINCODIGO_TCE, the SAGRES fund source of a fund link
//   AccountDates         CONPLA_ORBE.DT_INSERIR, the month an account is sent again
//   BankAccountDates     DESCON.DT_INSERIR, the same for bank accounts
//   EntityCodes          TABEMPRESA.CODAUDESP, the SAGRES managing-unit code of an entity
//
// Each keeps its rows in an EditTable; save() writes the changed columns in one transaction
// (see table_save.h) and salvar() also tells the user how it went.

#include "mapping/edit_table.h"
#include "mapping/table_save.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace mirax::db {
class Connection;
}

namespace mirax {

class Messenger;

inline const char *const kInformacoesSalvas = "Informações Salvas Com Sucesso!";
inline const char *const kAlteracaoSalva = "Alteração Salva Com Sucesso!";
inline const char *const kSelecioneEntidade = "Selecione uma Entidade ...";
inline const char *const kDataInvalida = "Data Inválida!";

// The entity box of the windows: "00 - CONSOLIDADO", then each entity of TABEMPRESA (in
// number order) as its number with at least two digits, " - " and its name.
QStringList entityItems(db::Connection &connection);
// The entity number of an item of that box; nothing when the item names none (empty text).
// 0 is the consolidated item.
std::optional<int> entityOfItem(const QString &item);

// BALCO followed by EMPRESA with at least two digits: the account identifier SAGRES knows
// ("211801" of entity 1 is "21180101").
QString balcoEmpresa(const QString &balco, const QVariant &empresa);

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
    QString title() const;       // pNome, e.g. "   09 - Relacionamento da Receita Extra"
    QString lista() const;       // "08", "03", "11"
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

    SaveResult save();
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

class FundRelations : public SaveLockTimeout
{
public:
    explicit FundRelations(db::Connection &connection);
    EditTable &table() { return m_table; }
    const EditTable &table() const { return m_table; }

    void load();
    QString statusText(int row) const; // CODIGO - DESCRICAO
    bool setCode(int row, const QString &code);
    SaveResult save();
    bool salvar(Messenger &messenger);

private:
    db::Connection &m_connection;
    EditTable m_table;
};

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

    virtual SaveResult save() = 0;
    bool salvar(Messenger &messenger);

protected:
    explicit DateRelations(db::Connection &connection, std::vector<FieldDef> fields)
        : m_connection(connection), m_table(std::move(fields))
    {}
    db::Connection &m_connection;
    EditTable m_table;
};

class AccountDates : public DateRelations
{
public:
    explicit AccountDates(db::Connection &connection);
    void load();
    // The computed CONTA of a row.
    QString conta(int row) const;
    // "Filtrar Conta": rows whose CONTA begins with the text as typed; a blank text shows all.
    void filtrar(const QString &text);
    SaveResult save() override;
};

class BankAccountDates : public DateRelations
{
public:
    explicit BankAccountDates(db::Connection &connection);
    // Rows of every entity (entity 0) or of one.
    void load(int entity = 0);
    // BitAplicar with the selected item of the entity box.
    void aplicar(const QString &entityItem, Messenger &messenger);
    SaveResult save() override;
};

class EntityCodes : public SaveLockTimeout
{
public:
    explicit EntityCodes(db::Connection &connection);
    EditTable &table() { return m_table; }
    const EditTable &table() const { return m_table; }

    void load();
    // A typed code: digits only (or nothing, which clears it).
    bool setCode(int row, const QString &code);
    SaveResult save();
    // btnOK: "Alteração Salva Com Sucesso!" or the failure.
    bool salvar(Messenger &messenger);

private:
    db::Connection &m_connection;
    EditTable m_table;
};

} // namespace mirax
