#pragma once
// Column titles of several lines, each line a label of its own, centred in the column's cell:
// the title blocks of Anexos VII to XIII.

#include "report/report.h"

namespace mirax::annexes {

// Adds `text` ("Nº do\nEmpenho") to `band`, its lines stacked and centred in the cell from x0
// to x1 and from y over height; lines are `lineHeight` mm apart, or share the cell's height
// equally when `lineHeight` is 0.
void addTitleCell(report::Band &band, double x0, double x1, double y, double height,
    const QString &text, const report::Font &font, double lineHeight = 3.2);

} // namespace mirax::annexes
