/*
 * Turns a table's pending edits into parameterized UPDATE statements run in one transaction, and
 * renders the outcome for the user. saveChanges builds one UPDATE per changed row. It commits and
 * accepts the edits only when no row failed. saveFailureMessage and reportSave read the SaveResult
 * it returns.
 */
#include "mapping/table_save.h"

#include "base/db/database.h"
#include "base/messages.h"

#include <exception>

namespace mirax::mapping {

namespace {

db::Param toParam(const QVariant &value)
{
    // Null and invalid values bind as SQL NULL. Dates and integers keep their type, and every
    // other type binds as its string form.
    if (value.isNull() || !value.isValid())
        return db::Null {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::LongLong:
    case QMetaType::Int:
        return qint64(value.toLongLong());
    default:
        return value.toString();
    }
}

QString errorText(const std::exception &e)
{
    if (const auto *dbError = dynamic_cast<const db::DbError *>(&e))
        return dbError->message().trimmed();
    return exceptionText(e).trimmed();
}

} // namespace

SaveResult saveChanges(db::Connection &connection, EditTable &table, const WriteBack &writeBack,
    const std::function<QString(int)> &label, int lockTimeoutSeconds)
{
    SaveResult result;
    // Declared outside the try so that a failed begin returns with error set and ok false, before
    // any row is touched.
    db::Transaction tx;
    try {
        db::TxOptions options;
        options.isolation = db::Isolation::ReadCommitted;
        options.lockTimeoutSeconds = lockTimeoutSeconds;
        tx = connection.begin(options);
    } catch (const std::exception &e) {
        result.error = errorText(e);
        return result;
    }

    for (const int row : table.changedRows()) {
        QString sets;
        std::vector<db::Param> params;
        for (const WriteBack::Column &c : writeBack.written) {
            const int f = table.need(c.field);
            // Only written columns that changed go into SET. With BALCO_TCE and EXP_TCE writable
            // and only EXP_TCE edited, the statement is "UPDATE RECDIS SET EXP_TCE = ? WHERE FICHA
            // IS NOT DISTINCT FROM ?".
            if (!table.isChanged(row, f))
                continue;
            if (!sets.isEmpty())
                sets += QStringLiteral(", ");
            sets += c.column + QStringLiteral(" = ?");
            params.push_back(toParam(table.value(row, f)));
        }
        if (sets.isEmpty())
            continue; // only fields that are never written back changed
        QString where;
        for (const WriteBack::Column &k : writeBack.keys) {
            where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
            where += k.column + QStringLiteral(" IS NOT DISTINCT FROM ?");
            // SET parameters come first and key parameters after, matching the placeholder order.
            // Keys use loadedValue, so a row is found as it was read even when a key column is
            // also being written.
            params.push_back(toParam(table.loadedValue(row, table.need(k.field))));
        }
        const QString sql
            = QStringLiteral("UPDATE ") + writeBack.table + QStringLiteral(" SET ") + sets + where;
        try {
            const qint64 affected = tx.execute(sql, params);
            if (affected == 0) {
                result.failures.push_back({row, label(row),
                    QStringLiteral("registro não encontrado (alterado ou excluído por outro "
                                   "usuário)")});
            } else {
                ++result.rowsWritten;
            }
        } catch (const std::exception &e) {
            // The loop continues after a failed statement so the message can list every failed
            // row; the transaction is rolled back afterwards.
            result.failures.push_back({row, label(row), errorText(e)});
        }
    }

    try {
        if (result.failures.empty()) {
            tx.commit();
            table.acceptChanges();
            result.ok = true;
        } else {
            tx.rollback();
            // The rollback undoes any rows already written, so the count goes back to zero.
            result.rowsWritten = 0;
        }
    } catch (const std::exception &e) {
        // If commit or rollback throws, ok stays false. acceptChanges has then not run, so the
        // edits stay pending.
        result.error = errorText(e);
        result.ok = false;
        result.rowsWritten = 0;
    }
    return result;
}

QString saveFailureMessage(const SaveResult &result)
{
    QString text
        = QStringLiteral("As Alterações Não Foram Salvas! Nenhuma Informação foi Gravada.");
    if (!result.failures.empty()) {
        text += QStringLiteral("\r\rRegistros com problema:");
        // At most ten rows are listed. With 13 failures, ten are shown followed by "... e mais 3
        // registro(s)".
        const int shown = std::min<int>(int(result.failures.size()), 10);
        for (int i = 0; i < shown; ++i) {
            const FailedRow &f = result.failures[i];
            text += QStringLiteral("\r   ") + f.label + QStringLiteral(": ") + f.reason;
        }
        if (int(result.failures.size()) > shown)
            text += QStringLiteral("\r   ... e mais %1 registro(s)")
                        .arg(int(result.failures.size()) - shown);
    }
    if (!result.error.isEmpty())
        text += QStringLiteral("\r\rMotivo: ") + result.error;
    text += QStringLiteral("\r\rAs alterações continuam na tela. Salve novamente mais tarde.");
    return text;
}

bool reportSave(const SaveResult &result, const QString &successText, Messenger &messenger)
{
    if (result.ok)
        messenger.info(QStringLiteral("Atenção"), successText);
    else
        messenger.warning(QStringLiteral("Atenção"), saveFailureMessage(result));
    return result.ok;
}

} // namespace mirax::mapping
