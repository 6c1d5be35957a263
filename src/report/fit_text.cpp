#include "report/fit_text.h"

#include "report/layout.h"

namespace mirax::report {

QString fitText(const Font &font, const QString &text, double widthMm)
{
    QString t = text;
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    if (t.isEmpty() || textWidth(font, t) <= widthMm)
        return t;
    // The widest beginning that fits: widths grow with the length, so halve the range.
    qsizetype lo = 0, hi = t.size() - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (textWidth(font, t.left(mid)) <= widthMm)
            lo = mid;
        else
            hi = mid - 1;
    }
    return t.left(lo);
}

Element fittedField(const QRectF &mm, const QString &column, const Font &font, Qt::Alignment align,
    Overflow overflow)
{
    if (overflow == Overflow::Wrap)
        return Element::field(mm, column, font, align).wrapped();
    return fittedText(
        mm, [column](const PrintContext &c) { return c.text(column); }, font, align);
}

Element fittedText(const QRectF &mm, std::function<QString(const PrintContext &)> text,
    const Font &font, Qt::Alignment align)
{
    const double width = mm.width();
    return Element::computed(
        mm,
        [text = std::move(text), font, width](
            const PrintContext &c) { return fitText(font, text(c), width); },
        font, align);
}

} // namespace mirax::report
