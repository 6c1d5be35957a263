/*
 * Builds the entity box of the relationship windows from TABEMPRESA and reads the entity number
 * back from a chosen item. balcoEmpresa appends an entity number to an account.
 */
#include "mapping/relations.h"

#include "base/db/database.h"

#include <QRegularExpression>

namespace mirax::mapping {

QStringList entityItems(db::Connection &connection)
{
    QStringList items {QStringLiteral("00 - CONSOLIDADO")};
    db::Transaction tx = connection.begin();
    db::Cursor c = tx.query(QStringLiteral("select * from tabempresa order by empresa ascending"));
    while (c.next()) {
        // The number is padded to two digits, so entity 5 shows "05 - " and its NOME, while 123
        // keeps all three digits.
        items.append(
            QStringLiteral("%1").arg(c.integer(QStringLiteral("EMPRESA")), 2, 10, QLatin1Char('0'))
            + QStringLiteral(" - ") + c.text(QStringLiteral("NOME")));
    }
    c.close();
    tx.commit();
    return items;
}

std::optional<int> entityOfItem(const QString &item)
{
    // The number before " - " (an entity above 99 has three digits).
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = number.match(item);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

QString balcoEmpresa(const QString &balco, const QVariant &empresa)
{
    // A null or invalid EMPRESA returns BALCO unchanged.
    if (empresa.isNull() || !empresa.isValid())
        return balco;
    return balco + QStringLiteral("%1").arg(empresa.toLongLong(), 2, 10, QLatin1Char('0'));
}

} // namespace mirax::mapping
