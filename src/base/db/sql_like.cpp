/*
 * Sizes the VARCHAR cast for a bound LIKE pattern as the largest of the pattern's length, minWidth
 * and 1. For example, a 25-character pattern with minWidth 20 gives VARCHAR(25), and an empty
 * pattern with minWidth 0 gives VARCHAR(1).
 */
#include "base/db/sql_like.h"

#include <algorithm>

namespace mirax::db {

QString likeParameter(const QString &pattern, qsizetype minWidth)
{
    const qsizetype width = std::max({pattern.size(), minWidth, qsizetype(1)});
    return QStringLiteral("CAST(? AS VARCHAR(%1))").arg(width);
}

} // namespace mirax::db
