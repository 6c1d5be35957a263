/*
 * Loads TABEMPRESA into an EditTable, accepts edits to CODAUDESP, and writes them back through
 * saveChanges. load must run before any edit, because saveChanges finds each row by the EMPRESA
 * and CODAUDESP it was loaded with. salvar writes the edits and then reports the outcome.
 */
#include "mapping/entity_codes.h"

#include "base/db/database.h"
#include "base/messages.h"

#include <QRegularExpression>

namespace mirax::mapping {

EntityCodes::EntityCodes(db::Connection &connection)
    : m_connection(connection)
    , m_table({{QStringLiteral("EMPRESA"), FieldKind::Integer, 0},
          {QStringLiteral("NOME"), FieldKind::Text, 80},
          {QStringLiteral("CODAUDESP"), FieldKind::Integer, 0}})
{
}

void EntityCodes::load()
{
    db::Transaction tx = m_connection.begin();
    db::Cursor c = tx.query(QStringLiteral("select * from TABEMPRESA"));
    m_table.load(c);
    c.close();
    tx.commit();
}

bool EntityCodes::setCode(int row, const QString &code)
{
    // Accepts one to nine digits after trimming. "0042" is stored as typed, and an empty text
    // skips the check. "12a" or a ten-digit code returns false and changes nothing.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString t = code.trimmed();
    if (!t.isEmpty() && !digits.match(t).hasMatch())
        return false;
    return m_table.setValue(row, QStringLiteral("CODAUDESP"), t);
}

SaveResult EntityCodes::writeChanges()
{
    // Found by the entity and the code it had when loaded: a code changed meanwhile by
    // someone else is not overwritten.
    WriteBack wb;
    wb.table = QStringLiteral("TABEMPRESA");
    wb.keys = {{QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")},
        {QStringLiteral("CODAUDESP"), QStringLiteral("CODAUDESP")}};
    wb.written = {{QStringLiteral("CODAUDESP"), QStringLiteral("CODAUDESP")}};
    return saveChanges(
        m_connection, m_table, wb,
        [this](int r) {
            // Names the row in the failure list: "Entidade " followed by its EMPRESA, " - " and
            // its NOME.
            return QStringLiteral("Entidade ") + m_table.text(r, QStringLiteral("EMPRESA"))
                + QStringLiteral(" - ") + m_table.text(r, QStringLiteral("NOME"));
        },
        saveLockTimeout());
}

bool EntityCodes::salvar(Messenger &messenger)
{
    return reportSave(writeChanges(), QString::fromUtf8(kAlteracaoSalva), messenger);
}

} // namespace mirax::mapping
