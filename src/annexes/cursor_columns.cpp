/*
 * A missing column becomes a DbError naming it, instead of a negative index.
 */
#include "annexes/cursor_columns.h"

namespace mirax::annexes {

int cursorColumn(const db::Cursor &cursor, const QString &name)
{
    const int i = cursor.indexOf(name);
    if (i < 0)
        throw db::DbError(QStringLiteral("Coluna não encontrada: ") + name);
    return i;
}

} // namespace mirax::annexes
