#include "annexes/fund_link_condition.h"

namespace mirax::annexes {

SqlCondition fundLinkPrefixCondition(const QString &alias, const AnnexSelection &s)
{
    SqlCondition w;
    const QString g = s.trimmedGroup() + QLatin1Char('%');
    w.append(QStringLiteral(" and %1.vingrupo like %2 ").arg(alias, likeParameter(g)), {g});
    if (!s.trimmedCode().isEmpty()) {
        const QString c = s.trimmedCode() + QLatin1Char('%');
        w.append(QStringLiteral(" and %1.vincodigo like %2 ").arg(alias, likeParameter(c)), {c});
    }
    return w;
}

SqlCondition entityCondition(const QString &column, const AnnexSelection &s)
{
    SqlCondition w;
    if (!s.consolidated())
        w.append(QStringLiteral(" and %1 = ?").arg(column), {qint64(s.entity.number)});
    return w;
}

} // namespace mirax::annexes
