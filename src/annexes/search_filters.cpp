#include "annexes/search_filters.h"

namespace mirax::annexes {

void SqlCondition::append(const QString &text, const std::vector<db::Param> &values)
{
    sql += text;
    params.insert(params.end(), values.begin(), values.end());
}

QStringList wordFilterPatterns(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(';'));
    QStringList patterns;
    for (int i = 0; i < pieces.size(); ++i) {
        const bool last = i == pieces.size() - 1;
        const QString piece = (last ? pieces[i] : pieces[i].trimmed()).toUpper();
        patterns << (i == 0 ? piece + QLatin1Char('%')
                            : QLatin1Char('%') + piece + QLatin1Char('%'));
    }
    return patterns;
}

SqlCondition wordFilter(const QString &column, const QString &text)
{
    SqlCondition c;
    const QStringList patterns = wordFilterPatterns(text);
    for (int i = 0; i < patterns.size(); ++i) {
        if (i > 0)
            c.sql += QStringLiteral(" AND ");
        c.append(QStringLiteral(" (Upper(%1) like %2)").arg(column, likeParameter(patterns[i])),
            {patterns[i]});
    }
    return c;
}

SqlCondition checkedItemsFilter(const QString &column, const QStringList &checkedEntries)
{
    SqlCondition c;
    if (checkedEntries.isEmpty())
        return c;
    QStringList terms;
    for (const QString &entry : checkedEntries) {
        if (entry.isEmpty()) {
            terms << QStringLiteral(" %1 IS NULL").arg(column);
        } else {
            terms << QStringLiteral(" %1 = ?").arg(column);
            c.params.push_back(entry);
        }
    }
    c.sql = QStringLiteral("(") + terms.join(QStringLiteral(" or ")) + QStringLiteral(")");
    return c;
}

} // namespace mirax::annexes
