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
    Element e = Element::field(mm, column, font, align);
    if (overflow == Overflow::Wrap) {
        // A row's column: the row grows and stays whole on its page.
        e.wrap = true;
        e.splits = false;
    } else {
        e.cut = true;
    }
    return e;
}

Element fittedText(const QRectF &mm, std::function<QString(const PrintContext &)> text,
    const Font &font, Qt::Alignment align)
{
    Element e = Element::computed(mm, std::move(text), font, align);
    e.cut = true;
    return e;
}

} // namespace mirax::report
