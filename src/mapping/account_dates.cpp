/*
 * Edits the reference date (DT_INSERIR) of the accounts in CONPLA_ORBE. The constructor declares
 * five columns, and load fills the table with the distinct rows of CONPLA_ORBE in one transaction.
 * filtrar keeps the rows whose account text, built by conta from BALCO and EMPRESA, starts with
 * the typed text. writeChanges writes back only DT_INSERIR, matched by EMPRESA and BALCO.
 */
#include "mapping/account_dates.h"

#include "base/db/database.h"

namespace mirax::mapping {

AccountDates::AccountDates(db::Connection &connection)
    : DateRelations(connection,
        {{QStringLiteral("EMPRESA"), FieldKind::Integer, 0},
            {QStringLiteral("BALCO"), FieldKind::Text, 6},
            {QStringLiteral("TITCO"), FieldKind::Text, 50},
            {QStringLiteral("D_C"), FieldKind::Text, 1},
            {QStringLiteral("DT_INSERIR"), FieldKind::Date, 0}})
{
}

void AccountDates::load()
{
    db::Transaction tx = m_connection.begin();
    db::Cursor c = tx.query(QStringLiteral(
        "SELECT\r\n      DISTINCT CONPLA_ORBE.EMPRESA, CONPLA_ORBE.BALCO, CONPLA_ORBE.TITCO, "
        "CONPLA_ORBE.D_C, CONPLA_ORBE.DT_INSERIR\r\n             FROM CONPLA_ORBE"));
    m_table.load(c);
    // The cursor is closed before the transaction commits.
    c.close();
    tx.commit();
}

QString AccountDates::conta(int row) const
{
    return balcoEmpresa(
        m_table.text(row, QStringLiteral("BALCO")), m_table.value(row, QStringLiteral("EMPRESA")));
}

void AccountDates::filtrar(const QString &text)
{
    // Blank or whitespace-only text shows all rows. Other text is matched as typed, without
    // trimming.
    if (text.trimmed().isEmpty()) {
        m_table.clearFilter();
        return;
    }
    m_table.setFilter([this, text](int r) { return conta(r).startsWith(text); });
}

SaveResult AccountDates::writeChanges()
{
    // The window is there for the reference date: the account's title and nature belong to
    // the accounting plan and are shown, never written.
    WriteBack wb;
    wb.table = QStringLiteral("CONPLA_ORBE");
    wb.keys = {{QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")},
        {QStringLiteral("BALCO"), QStringLiteral("BALCO")}};
    wb.written = {{QStringLiteral("DT_INSERIR"), QStringLiteral("DT_INSERIR")}};
    // Each row is named "Conta " plus its account in the save's messages; saveLockTimeout bounds
    // the wait for locked rows.
    return saveChanges(
        m_connection, m_table, wb, [this](int r) { return QStringLiteral("Conta ") + conta(r); },
        saveLockTimeout());
}

} // namespace mirax::mapping
