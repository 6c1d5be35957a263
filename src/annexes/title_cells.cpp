#include "annexes/title_cells.h"

#include <QStringList>

namespace mirax::annexes {

void addTitleCell(report::Band &band, double x0, double x1, double y, double height,
    const QString &text, const report::Font &font, double lineHeight)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lineHeight <= 0)
        lineHeight = height / double(lines.size());
    double top = y + (height - lineHeight * double(lines.size())) / 2;
    for (const QString &line : lines) {
        band.add(report::Element::label(
            {x0, top, x1 - x0, lineHeight}, line, font, Qt::AlignHCenter | Qt::AlignVCenter));
        top += lineHeight;
    }
}

} // namespace mirax::annexes
