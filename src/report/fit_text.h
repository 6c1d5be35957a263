#pragma once
// Text fitted to a column. The annex layouts print one line per row: a text wider than its
// column is cut (measured with the element's own font, so it never runs into the next
// column); a column that must show all of its text opts into wrapping instead, and its row
// grows and stays whole on its page. Amounts are never cut: the layout draws them smaller
// (Element::amount), and a cut text beside an amount that needs more room gives it up and
// wraps (layout.cpp).
//
//   d.add(report::fittedField({1, 0, 48, 3.8}, "DISC1", Font::arial(7)));              // cut
//   d.add(report::fittedField({1, 0, 48, 3.8}, "OBJETO", Font::arial(7), left,
//       report::Overflow::Wrap));                                                        // wrap

#include "report/report.h"

namespace mirax::report {

enum class Overflow { Cut, Wrap };

// The longest beginning of `text` (right-trimmed) no wider than `widthMm` in `font`.
QString fitText(const Font &font, const QString &text, double widthMm);

// A row's column printed in `mm`: cut to the rectangle's width (Overflow::Cut) or word-wrapped
// with the row growing, never split across pages (Overflow::Wrap).
Element fittedField(const QRectF &mm, const QString &column, const Font &font,
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, Overflow overflow = Overflow::Cut);

// The same for any computed text (a caption made of several columns, for instance).
Element fittedText(const QRectF &mm, std::function<QString(const PrintContext &)> text,
    const Font &font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

} // namespace mirax::report
