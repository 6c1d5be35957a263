#pragma once
// Whether a list shows the values of a column whole: each value's text in the list's font,
// the room the item delegate keeps on either side of it (and of the row's icon), within the
// column's width.

#include <QStringList>

class QAbstractItemView;

namespace mirax::test {

// The values of the column that its width cuts; empty when every value shows whole.
QStringList cutValues(const QAbstractItemView *view, int column, int width);

} // namespace mirax::test
