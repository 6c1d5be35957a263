#pragma once
// What the code-mapping tables behind the relationship windows share. The tables themselves,
// free of widgets (the windows and the tests drive them), each in a file of its own:
//
//   ExtraRelations       RECDIS / DESDIS: SAGRES code (BALCO_TCE) and export flag (EXP_TCE)
//   FundRelations        VINCODIGO.VINCODIGO_TCE, the SAGRES fund source of a fund link
//   AccountDates         CONPLA_ORBE.DT_INSERIR, the month an account is sent again
//   BankAccountDates     DESCON.DT_INSERIR, the same for bank accounts
//   EntityCodes          TABEMPRESA.CODAUDESP, the SAGRES managing-unit code of an entity
//
// Each keeps its rows in an EditTable; writeChanges() writes the changed columns in one
// transaction (see table_save.h) and salvar(), the "Salvar" button, also tells the user how
// it went.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace mirax::db {
class Connection;
}

namespace mirax::mapping {

inline const char *const kInformacoesSalvas = "Informações Salvas Com Sucesso!";
inline const char *const kAlteracaoSalva = "Alteração Salva Com Sucesso!";
inline const char *const kSelecioneEntidade = "Selecione uma Entidade ...";
inline const char *const kDataInvalida = "Data Inválida!";
// The title of the windows' "Selecione uma Entidade ..." box.
inline const char *const kAtencaoUpper = "ATENÇÃO";

// The entity box of the windows: "00 - CONSOLIDADO", then each entity of TABEMPRESA (in
// number order) as its number with at least two digits, " - " and its name.
QStringList entityItems(db::Connection &connection);
// The entity number of an item of that box; nothing when the item names none (empty text).
// 0 is the consolidated item.
std::optional<int> entityOfItem(const QString &item);

// BALCO followed by EMPRESA with at least two digits: the account identifier SAGRES knows
// ("211801" of entity 1 is "21180101").
QString balcoEmpresa(const QString &balco, const QVariant &empresa);

} // namespace mirax::mapping
