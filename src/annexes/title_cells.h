#pragma once
// Column titles of several lines, each line a label of its own, centred in the column's cell:
// the title blocks of Anexos VII to XIII, and the column-title band of the lists.

#include "report/report.h"

#include <vector>

namespace mirax::annexes {

// Adds `text` ("Nº do\nEmpenho") to `band`, its lines stacked and centred in the cell from x0
// to x1 and from y over height; lines are `lineHeight` mm apart, or share the cell's height
// equally when `lineHeight` is 0.
void addTitleCell(report::Band &band, double x0, double x1, double y, double height,
    const QString &text, const report::Font &font, double lineHeight = 3.2);

// Adds the lines of `text` to `band` from y downward, each `lineHeight` mm tall and centred
// between x0 and x1: a title whose first line is placed by hand.
void addTitleLines(report::Band &band, double x0, double x1, double y, const QString &text,
    const report::Font &font, double lineHeight);

// One column of a column-title band: where it starts and its title ("Nº do\nEmpenho").
struct ColumnTitle
{
    double x0;
    QString text;
};

// The column-title band of a list: a shaded box across `width` from y over height, each title
// centred in its column (addTitleCell with `lineHeight`), a rule between neighbouring columns.
// Each column ends where the next one starts, the last at `width`.
void addColumnTitles(report::Band &band, double width, double y, double height,
    const std::vector<ColumnTitle> &columns, const report::Font &font, double lineHeight = 0);

} // namespace mirax::annexes
