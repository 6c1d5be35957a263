#pragma once
// A cursor's columns by name, looked up once before its rows are read: a lookup by name for
// every value of every row upper-cases the name and hashes it again, thousands of times.

#include "base/db/database.h"

#include <QString>

namespace mirax::annexes {

// The position of column `name` in the cursor's rows; DbError when the statement has none.
int cursorColumn(const db::Cursor &cursor, const QString &name);

} // namespace mirax::annexes
