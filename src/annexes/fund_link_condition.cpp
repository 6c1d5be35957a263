/*
 * Builds bound SQL fragments that narrow an annex query to the selection's fund link and entity.
 * Each fragment begins with " and ", so it can only be appended after a WHERE that already has a
 * condition.
 */
#include "annexes/fund_link_condition.h"

namespace mirax::annexes {

db::Sql fundLinkPrefixCondition(const QString &alias, const AnnexSelection &s)
{
    db::Sql w;
    const QString g = s.trimmedGroup() + QLatin1Char('%');
    w.like(QStringLiteral(" and %1.vingrupo like ").arg(alias), g, 1, QStringLiteral(" "));
    if (!s.trimmedCode().isEmpty()) {
        const QString c = s.trimmedCode() + QLatin1Char('%');
        w.like(QStringLiteral(" and %1.vincodigo like ").arg(alias), c, 1, QStringLiteral(" "));
    }
    return w;
}

db::Sql entityCondition(const QString &column, const AnnexSelection &s)
{
    db::Sql w;
    if (!s.consolidated())
        w.bind(QStringLiteral(" and %1 = ").arg(column), qint64(s.entity.number));
    return w;
}

} // namespace mirax::annexes
