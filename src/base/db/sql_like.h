#pragma once
// LIKE patterns as bound parameters. The pattern is data: a quote or anything else in it never
// becomes part of the statement. "%" and "_" keep their LIKE meaning (the lookups put "_"
// for a blank on purpose); a prefix match is prefix + "%".

#include <QString>

namespace mirax::db {

// "CAST(? AS VARCHAR(n))" for a pattern bound beside it: n is the pattern's length, at least
// minWidth (and at least 1), so a long pattern never fails with "string right truncation"
// against a shorter column. Characters, not bytes: the connection speaks WIN1252, one byte a
// character.
QString likeParameter(const QString &pattern, qsizetype minWidth = 1);

// The pattern of "begins with prefix".
inline QString prefixPattern(const QString &prefix)
{
    return prefix + QLatin1Char('%');
}

} // namespace mirax::db
