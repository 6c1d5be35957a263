/*
 * Loads every VINCODIGO row with a display code built from VINGRUPO and VINCODIGO, and lets
 * VINCODIGO_TCE be edited per row. The edits go back through saveChanges, which finds each row by
 * its loaded VINGRUPO and VINCODIGO. salvar writes and then reports the outcome to the user.
 */
#include "mapping/fund_relations.h"

#include "base/db/database.h"
#include "base/messages.h"

namespace mirax::mapping {

FundRelations::FundRelations(db::Connection &connection)
    : m_connection(connection)
    , m_table({{QStringLiteral("VINGRUPO"), FieldKind::Text, 3},
          {QStringLiteral("VINCODIGO"), FieldKind::Text, 3},
          {QStringLiteral("CODIGO"), FieldKind::Text, 7},
          {QStringLiteral("DESCRICAO"), FieldKind::Text, 40},
          {QStringLiteral("VINCODIGO_TCE"), FieldKind::Text, 4}})
{
}

void FundRelations::load()
{
    db::Transaction tx = m_connection.begin();
    // CODIGO joins group and code with a space, so VINGRUPO "1" and VINCODIGO "02" give "1 02". It
    // is used only for display and labels and is never written back.
    db::Cursor c = tx.query(
        QStringLiteral("SELECT V.VINGRUPO, V.VINCODIGO, (V.VINGRUPO||' '||V.VINCODIGO) AS CODIGO, "
                       "V.VINCODIGONOME AS DESCRICAO, V.VINCODIGO_TCE\r\nFROM VINCODIGO V\r\n"
                       "ORDER BY V.VINGRUPO, V.VINCODIGO"));
    m_table.load(c);
    c.close();
    tx.commit();
}

QString FundRelations::statusText(int row) const
{
    return m_table.text(row, QStringLiteral("CODIGO")) + QStringLiteral(" - ")
        + m_table.text(row, QStringLiteral("DESCRICAO"));
}

bool FundRelations::setCode(int row, const QString &code)
{
    // Stored as given, with no check of the code's form or width.
    return m_table.setValue(row, QStringLiteral("VINCODIGO_TCE"), code);
}

SaveResult FundRelations::writeChanges()
{
    WriteBack wb;
    wb.table = QStringLiteral("VINCODIGO");
    wb.keys = {{QStringLiteral("VINGRUPO"), QStringLiteral("VINGRUPO")},
        {QStringLiteral("VINCODIGO"), QStringLiteral("VINCODIGO")}};
    wb.written = {{QStringLiteral("VINCODIGO_TCE"), QStringLiteral("VINCODIGO_TCE")}};
    return saveChanges(
        m_connection, m_table, wb,
        [this](int r) {
            // For example, "Vínculo 1 02" in the list of failed rows.
            return QStringLiteral("Vínculo ") + m_table.text(r, QStringLiteral("CODIGO"));
        },
        saveLockTimeout());
}

bool FundRelations::salvar(Messenger &messenger)
{
    return reportSave(writeChanges(), QString::fromUtf8(kInformacoesSalvas), messenger);
}

} // namespace mirax::mapping
