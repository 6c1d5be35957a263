#pragma once
// What the three lookup dialogs search, without their windows: the bank-account lookup
// (Anexo I), the unit/sector lookup (Anexo II) and the fund-link lookup (the annex page and the
// bank-account lookup). Typed texts reach the statements as bound parameters.

#include "annexes/search_filters.h"
#include "base/db/database.h"
#include "base/entities.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace mirax::annexes {

// ---- bank accounts (TFrmpesqconta)

// The columns the account list shows, in order.
QStringList bankAccountListColumns();

// The account types of the check list: "SELECT DISTINCT TIPO FROM DESCON" of the entity
// (every entity when consolidated); a NULL type is an empty entry.
QStringList bankAccountTypes(db::Connection &connection, const Entity &entity);

struct BankAccountSearch
{
    Entity entity;
    QString conta; // EDITCONTA
    QString recur; // editRECUR
    QString banco; // editbanco
    QString balco; // edbalco
    QString vingrupo; // edVingrupo
    QString vincodigo; // edVinCodigo
    QStringList checkedTypes; // checked entries of ENS, in list order
};

// At most this many checked types take part in a search; the others are left out.
constexpr int kMaxCheckedTypes = 15;

// The WHERE part of a search (empty when nothing restricts it). The entity is compared with
// "=": the column is a number.
db::Sql bankAccountConditions(const BankAccountSearch &search);
// "SELECT * FROM DESCON" + " WHERE " + the conditions joined by " AND ".
db::Sql bankAccountStatement(const BankAccountSearch &search);
// Runs the search; the rows come ordered by RECUR (then CONTA).
std::vector<db::Row> searchBankAccounts(
    db::Connection &connection, const BankAccountSearch &search);

// The fund-link edits of the account lookup: is there a group starting with `group`, a code
// starting with `code` in a group starting with `group`?
bool fundGroupExists(db::Connection &connection, const QString &group);
bool fundCodeExists(db::Connection &connection, const QString &group, const QString &code);
QString missingFundGroupText(const QString &group);
QString missingFundCodeText(const QString &group, const QString &code);

// ---- units/sectors (TFrmPesqDestino)

enum class DestinoOption { Code = 0, StartsWith = 1, Contains = 2 };

// The search condition of an option. For Code, `text` is padded on the left with "0" to nine
// characters (the edit shows it so) unless it is blank.
db::Sql destinoCondition(DestinoOption option, QString &text);
db::Sql destinoStatement(DestinoOption option, QString &text);

struct DestinoRow
{
    QString codigo;
    QString descricao;
    QString resp;
    QString empresa;
    QString nome; // the entity's name
};
std::vector<DestinoRow> searchDestinos(
    db::Connection &connection, DestinoOption option, QString &text);

// The option remembered in Ruvirur.ini (section "FrmPesqDestino", key "OPC") in the program
// folder, or in the user's configuration folder when the program folder cannot be written.
QString ruvirurIniPath();
// The remembered option; "&2- Começa com" when there is none or it is not valid.
DestinoOption readDestinoOption();
// Writes the option; false when it could not be written (nobody is told).
bool writeDestinoOption(DestinoOption option);

// ---- fund links (TFrmPesquisaVinculo)

struct FundLinkRow
{
    QString vingrupo;
    QString vincodigo;
    QString vincodigonome;
    QString vingruponome; // empty for a group missing from VINGRUPO
};

// Only the codes used by a revenue or expense distribution or a bank account ("Só Vinculos
// com ficha ou conta"), or every code; ordered by group and code.
std::vector<FundLinkRow> loadFundLinks(db::Connection &connection, bool onlyUsed);

struct FundLinkGroup
{
    QString text; // VINGRUPO + "   " + VINGRUPONOME
    std::vector<int> rows; // indexes into the rows, in order
};
// One group node per run of rows with the same group text; a code node's text is
// fundLinkCodeText().
std::vector<FundLinkGroup> fundLinkTree(const std::vector<FundLinkRow> &rows);
QString fundLinkCodeText(const FundLinkRow &row); // VINGRUPO + " " + VINCODIGO + "   " + name

} // namespace mirax::annexes
