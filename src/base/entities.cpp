/*
 * Reads TABEMPRESA in short transactions and formats an entity's code and box text.
 * entityBoxEntities puts the default, consolidated entity first and then one Entity per row.
 * entitiesByName and findEntity build the same EntityRow from the columns by position; findEntity
 * runs inside the caller's transaction.
 */
#include "base/entities.h"

namespace mirax {

QString Entity::code() const
{
    // The number is padded with zeros to at least two digits: 5 gives "05", 0 gives "00", and 123
    // stays "123".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString Entity::boxText() const
{
    return code() + QStringLiteral(" - ") + name;
}

std::vector<Entity> entityBoxEntities(db::Connection &connection)
{
    // A default Entity is number 0 named "CONSOLIDADO", so the box always begins with it, even
    // when the table is empty.
    std::vector<Entity> entities {Entity {}};
    auto tx = connection.begin();
    const auto rows
        = tx.queryAll(QStringLiteral("select * from tabempresa order by empresa ascending"));
    // queryAll has already fetched every row, so the transaction is committed before the rows are
    // converted.
    tx.commit();
    for (const auto &row : rows)
        entities.push_back({int(row.integer("EMPRESA")), row.text(QStringLiteral("NOME"))});
    return entities;
}

std::vector<EntityRow> entitiesByName(db::Connection &connection)
{
    auto tx = connection.begin();
    const auto rows = tx.queryAll(QStringLiteral("select EMPRESA, NOME, CODAUDESP \n"
                                                 "from TABEMPRESA \n"
                                                 "order by NOME"));
    tx.commit();
    std::vector<EntityRow> out;
    out.reserve(rows.size());
    // EMPRESA and CODAUDESP are converted with toString and trimmed, so the row carries them as
    // text without surrounding blanks.
    for (const auto &row : rows)
        out.push_back(
            {row.value(0).toString().trimmed(), row.text(1), row.value(2).toString().trimmed()});
    return out;
}

std::optional<EntityRow> findEntity(db::Transaction &tx, int empresa)
{
    // Uses the caller's transaction and does not commit it.
    const auto row = tx.queryOne(
        QStringLiteral("select EMPRESA, NOME, CODAUDESP from TABEMPRESA where EMPRESA = ?"),
        {empresa});
    if (!row)
        return std::nullopt;
    return EntityRow {
        row->value(0).toString().trimmed(), row->text(1), row->value(2).toString().trimmed()};
}

} // namespace mirax
