/*
 * Edits DT_INSERIR in the shared EditTable, one row at a time or for every row in view; salvar
 * writes the edits through the subclass's writeChanges and then reports the outcome.
 */
#include "mapping/date_relations.h"

#include "base/messages.h"

namespace mirax::mapping {

bool DateRelations::setDate(int row, const QDate &date)
{
    // An invalid date is stored as a null value, which clears the field.
    return m_table.setValue(
        row, QStringLiteral("DT_INSERIR"), date.isValid() ? QVariant(date) : QVariant());
}

bool DateRelations::alterarTodas(const QDate &date, Messenger &messenger)
{
    if (!date.isValid()) {
        messenger.warning(QStringLiteral("Atenção"), QString::fromUtf8(kDataInvalida));
        return false;
    }
    const int f = m_table.need(QStringLiteral("DT_INSERIR"));
    for (const int r : m_table.view())
        m_table.setValue(r, f, date);
    return true;
}

bool DateRelations::salvar(Messenger &messenger)
{
    return reportSave(writeChanges(), QString::fromUtf8(kInformacoesSalvas), messenger);
}

} // namespace mirax::mapping
