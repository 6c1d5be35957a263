/*
 * Maps bank accounts of the DESCON table to the DT_INSERIR date through the shared DateRelations
 * machinery. The constructor declares the columns with their kinds and widths, load fills the
 * table from a query joined with TABEMPRESA for the entity name, aplicar turns the entity box's
 * item into a reload, and writeChanges sends only the edited DT_INSERIR values back.
 */
#include "mapping/bank_account_dates.h"

#include "base/db/database.h"
#include "base/messages.h"

namespace mirax::mapping {

// The column list follows the order of the SELECT in load, from BANCO to NOME.
BankAccountDates::BankAccountDates(db::Connection &connection)
    : DateRelations(connection,
        {{QStringLiteral("BANCO"), FieldKind::Text, 3},
            {QStringLiteral("AGENCIA"), FieldKind::Text, 6},
            {QStringLiteral("CONTA"), FieldKind::Text, 12},
            {QStringLiteral("BALCO"), FieldKind::Text, 6},
            {QStringLiteral("RECUR"), FieldKind::Text, 16},
            {QStringLiteral("DT_INSERIR"), FieldKind::Date, 0},
            {QStringLiteral("EMPRESA"), FieldKind::Integer, 0},
            {QStringLiteral("NOME"), FieldKind::Text, 80}})
{
}

void BankAccountDates::load(int entity)
{
    std::vector<db::Param> params;
    QString sql;
    // Any entity above zero filters on C.EMPRESA through a bound parameter; zero or a negative
    // value loads every entity's accounts.
    if (entity > 0) {
        sql = QStringLiteral("SELECT C.BANCO, C.AGENCIA, C.CONTA, C.BALCO, C.RECUR, "
                             "C.DT_INSERIR, C.EMPRESA, E.NOME FROM DESCON C INNER JOIN "
                             "TABEMPRESA E ON E.EMPRESA = C.EMPRESA  WHERE C.EMPRESA=?  order "
                             "by C.CONTA");
        params.push_back(entity);
    } else {
        sql = QStringLiteral("SELECT C.BANCO, C.AGENCIA, C.CONTA, C.BALCO, C.RECUR, "
                             "C.DT_INSERIR, C.EMPRESA, E.NOME\r\nFROM DESCON C\r\nINNER JOIN "
                             "TABEMPRESA E ON E.EMPRESA = C.EMPRESA\r\norder by C.CONTA");
    }
    // The query runs inside a transaction that is committed only after the cursor is closed.
    db::Transaction tx = m_connection.begin();
    db::Cursor c = tx.query(sql, params);
    m_table.load(c);
    c.close();
    tx.commit();
}

void BankAccountDates::aplicar(const QString &entityItem, Messenger &messenger)
{
    const std::optional<int> entity = entityOfItem(entityItem);
    // An item that yields no entity leaves the table as it was and only shows the warning.
    if (!entity) {
        messenger.info(QString::fromUtf8(kAtencaoUpper), QString::fromUtf8(kSelecioneEntidade));
        return;
    }
    load(*entity);
}

SaveResult BankAccountDates::writeChanges()
{
    // Rows are found in DESCON by CONTA alone and only DT_INSERIR is written; the label "Conta "
    // plus the row's CONTA names a row in the save report.
    WriteBack wb;
    wb.table = QStringLiteral("DESCON");
    wb.keys = {{QStringLiteral("CONTA"), QStringLiteral("CONTA")}};
    wb.written = {{QStringLiteral("DT_INSERIR"), QStringLiteral("DT_INSERIR")}};
    return saveChanges(
        m_connection, m_table, wb,
        [this](
            int r) { return QStringLiteral("Conta ") + m_table.text(r, QStringLiteral("CONTA")); },
        saveLockTimeout());
}

} // namespace mirax::mapping
