#pragma once
// One line of report text shaped once and placed where QPainter::drawText(rect, align |
// Qt::TextDontClip | Qt::TextSingleLine, text) puts it. Shared by the painter (preview,
// printer) and the PDF writer, so both place every glyph at the very same point.

#include "report/bounded_cache.h"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>

namespace mirax::report {

struct ShapedLine
{
    QTextLayout layout;
    qreal height = 0; // ascent + descent
    qreal advance = 0;
    int roundedWidth = 0; // the whole text's advance in whole device units
};

// Texts come back on every page (captions, headers, repeated values): they are shaped once
// per font and resolution. Bounded: when full, the lines used longest ago go.
class ShapeCache
{
public:
    // `text` in `deviceFont` (a font resolved for the device, report font number `font`).
    const ShapedLine &shape(const QFont &deviceFont, int font, int dpi,
        Qt::LayoutDirection direction, const QString &text);

private:
    struct Key
    {
        int font;
        int dpi;
        Qt::LayoutDirection direction;
        QString text;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.font, k.dpi, int(k.direction), k.text);
    }
    BoundedCache<Key, ShapedLine> m_lines {4096};
};

// Only plain one-line text takes the shaped path; anything QPainter::drawText would rewrite
// first (tabs, line breaks, mnemonics, length variants) or decorate is drawn by it.
bool plainText(const QString &text, const QFont &font, Qt::LayoutDirection direction);

// Where a shaped line goes in the rectangle `r` (device units).
struct LinePlacement
{
    QPointF origin; // where QTextLine::draw puts the line's top left corner
    bool clipped = false; // wider than the rectangle: clipped at its sides
    QRectF clip; // the side clip when `clipped` (the height of a cell never cuts glyphs)
};
LinePlacement placeLine(const ShapedLine &line, const QRectF &r, Qt::Alignment align);
// The same for a line known by its advance, height (ascent + descent) and rounded width.
LinePlacement placeLine(
    qreal advance, qreal height, int roundedWidth, const QRectF &r, Qt::Alignment align);

// The side clip of a text too wide for its rectangle.
QRectF sideClip(const QRectF &r);

} // namespace mirax::report
