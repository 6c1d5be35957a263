/*
 * Shapes a line of report text once with QTextLayout, caches it by report font number, resolution,
 * direction and text, and works out where a shaped or measured line sits in a cell rectangle from
 * its alignment flags. plainText decides whether a text may take this path at all. placeLine gives
 * the origin, and sideClip gives a clip for a line wider than its cell that cuts only the cell's
 * sides.
 */
#include "report/text_line.h"

#include <QTextOption>
#include <QtMath>

namespace mirax::report {

const ShapedLine &ShapeCache::shape(
    const QFont &deviceFont, int font, int dpi, Qt::LayoutDirection direction, const QString &text)
{
    Key key {font, dpi, direction, text};
    if (const ShapedLine *known = m_lines.find(key))
        return *known;
    auto line = std::make_shared<ShapedLine>();
    line->layout.setText(text);
    line->layout.setFont(deviceFont);
    line->layout.setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    line->layout.setTextOption(option);
    line->layout.beginLayout();
    QTextLine l = line->layout.createLine();
    // A width far beyond any page keeps the whole text on this one line, so the advance measured
    // is that of the entire text.
    l.setLineWidth(0x01000000);
    l.setPosition(QPointF(0., 0.));
    line->height = l.ascent() + l.descent();
    line->advance = l.horizontalAdvance();
    line->layout.endLayout();
    // Rounded half up: an advance of 99.5 gives 100. placeLine compares this whole number with the
    // cell width, not the raw advance.
    line->roundedWidth = qFloor(line->advance + 0.5);
    return m_lines.insert(key, std::move(line));
}

bool plainText(const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    if (font.underline() || font.strikeOut() || font.overline() || direction == Qt::RightToLeft)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters, '&', the two listed codes and any space other than a plain space
        // each send the text to QPainter instead.
        if (u < 0x20 || u == u'&' || u == 0x9c || u == 0x7f || (c.isSpace() && u != u' '))
            return false;
    }
    return !text.back().isSpace();
}

QRectF sideClip(const QRectF &r)
{
    // The clip reaches 1000 units plus one cell height above and below the cell, so only its left
    // and right edges can cut glyphs.
    return QRectF(r.left(), r.top() - r.height() - 1000, r.width(), 3 * r.height() + 2000);
}

LinePlacement placeLine(const ShapedLine &line, const QRectF &r, Qt::Alignment align)
{
    return placeLine(line.advance, line.height, line.roundedWidth, r, align);
}

LinePlacement placeLine(
    qreal advance, qreal height, int roundedWidth, const QRectF &r, Qt::Alignment align)
{
    LinePlacement p;
    // A line whose rounded width equals the cell width is not clipped; 101 in a 100-wide cell is.
    p.clipped = roundedWidth > r.width();
    if (p.clipped)
        p.clip = sideClip(r);
    qreal yoff = 0;
    if (align & Qt::AlignBottom)
        yoff = r.height() - height;
    else if (align & Qt::AlignVCenter)
        yoff = (r.height() - height) / 2;
    qreal xoff = 0;
    if (align & Qt::AlignRight)
        xoff = r.width() - advance;
    else if (align & Qt::AlignHCenter)
        xoff = (r.width() - advance) / 2;
    p.origin = QPointF(r.x() + xoff, r.y() + yoff);
    return p;
}

} // namespace mirax::report
