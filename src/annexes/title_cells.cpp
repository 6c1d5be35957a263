/*
 * Places title text of several lines as one centred label per line. addColumnTitles draws the
 * shaded box, gives each column a cell from its own x0 to the next column's x0, fills the cell
 * through addTitleCell, which centres the block vertically and hands it to addTitleLines, and then
 * draws the dividing rules.
 */
#include "annexes/title_cells.h"

#include "annexes/annex_style.h"

#include <QStringList>

namespace mirax::annexes {

void addTitleCell(report::Band &band, double x0, double x1, double y, double height,
    const QString &text, const report::Font &font, double lineHeight)
{
    // Worked example: "Nº do\nEmpenho" in a cell 8 mm high with lineHeight 3.2 has 2 lines, so the
    // block is 6.4 mm tall and starts 0.8 mm down, with labels at y+0.8 and y+4.0.
    const double lines = double(text.count(QLatin1Char('\n')) + 1);
    if (lineHeight <= 0)
        lineHeight = height / lines;
    addTitleLines(band, x0, x1, y + (height - lineHeight * lines) / 2, text, font, lineHeight);
}

void addTitleLines(report::Band &band, double x0, double x1, double y, const QString &text,
    const report::Font &font, double lineHeight)
{
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        band.add(report::Element::label({x0, y, x1 - x0, lineHeight}, line, font, centred));
        y += lineHeight;
    }
}

void addColumnTitles(report::Band &band, double width, double y, double height,
    const std::vector<ColumnTitle> &columns, const report::Font &font, double lineHeight)
{
    band.add(report::Element::box({0, y, width, height}, report::moneyGreen(), 0.2));
    for (size_t i = 0; i < columns.size(); ++i) {
        // The columns are taken to be in ascending x0 order, since each cell's right edge is the
        // next column's x0.
        const double x1 = i + 1 < columns.size() ? columns[i + 1].x0 : width;
        addTitleCell(band, columns[i].x0, x1, y, height, columns[i].text, font, lineHeight);
    }
    // This loop starts at 1, so no rule is drawn at the box's left edge; the box outline covers
    // that side.
    for (size_t i = 1; i < columns.size(); ++i)
        band.add(report::Element::vline(columns[i].x0, y, height));
}

} // namespace mirax::annexes
