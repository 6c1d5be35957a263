#include "base/entities.h"

namespace mirax {

QString entityBoxItem(const QString &empresa, const QString &nome)
{
    return empresa.trimmed().rightJustified(2, QLatin1Char('0')) + QStringLiteral(" - ") + nome;
}

QStringList entityBoxItems(db::Connection &connection)
{
    QStringList items {QStringLiteral("00 - CONSOLIDADO")};
    auto tx = connection.begin();
    const auto rows
        = tx.queryAll(QStringLiteral("select * from tabempresa order by empresa ascending"));
    tx.commit();
    for (const auto &row : rows)
        items << entityBoxItem(
            row.value(QStringLiteral("EMPRESA")).toString(), row.text(QStringLiteral("NOME")));
    return items;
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
    for (const auto &row : rows)
        out.push_back(
            {row.value(0).toString().trimmed(), row.text(1), row.value(2).toString().trimmed()});
    return out;
}

std::optional<EntityRow> findEntity(db::Transaction &tx, int empresa)
{
    const auto row = tx.queryOne(
        QStringLiteral("select EMPRESA, NOME, CODAUDESP from TABEMPRESA where EMPRESA = ?"),
        {empresa});
    if (!row)
        return std::nullopt;
    return EntityRow {
        row->value(0).toString().trimmed(), row->text(1), row->value(2).toString().trimmed()};
}

} // namespace mirax
