#pragma once
// Columns that identify a row (codes, account numbers, file names) show their whole value:
// the width a window gives such a column is its least, and it grows to the widest value.

class QAbstractItemView;
class QHeaderView;
class QTableView;

namespace mirax {

// The width that shows every value of the column whole (text in the cell's font, the cell's
// margins, its icon when it has one) and the column's title.
int wholeValueWidth(const QAbstractItemView *view, const QHeaderView *header, int column);

// Sets the column to wholeValueWidth, but never narrower than minimum.
void fitColumnToValues(QAbstractItemView *view, QHeaderView *header, int column, int minimum);

// Widens the grid's window so that every column of the grid is in sight, as far as the screen
// allows; never narrows it.
void growWindowToColumns(QTableView *grid);

} // namespace mirax
