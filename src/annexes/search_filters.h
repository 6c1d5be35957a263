#pragma once
// The two small filters the lookups build their searches from: the word filter (a prefix
// match on the first piece of the typed text, "contains" on the others) and the
// checked-items filter (one term per checked entry of a check list). What the user typed
// reaches SQL only as bound parameters.

#include "base/db/sql.h"
#include "base/db/sql_like.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace mirax::annexes {

// The patterns of the word filter for a text: split at every ";"; a piece that ends at a ";"
// is trimmed, the last piece is taken as typed; the first becomes UPPER + "%", the others
// "%" + UPPER + "%".
QStringList wordFilterPatterns(const QString &text);

// The word filter on column expression `column`: " (Upper(C) like ?)" terms joined by " AND ".
db::Sql wordFilter(const QString &column, const QString &text);

// The checked-items filter: "( C IS NULL or  C = ?)" over the checked entries in list order;
// empty when none is checked.
db::Sql checkedItemsFilter(const QString &column, const QStringList &checkedEntries);

} // namespace mirax::annexes
