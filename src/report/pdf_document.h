#pragma once
// The PDF files of the reports. Two writers, on purpose:
//  - PdfDocument, our own: one pass over the laid-out pages, each glyph run written straight
//    from the shaped line, fonts embedded as TrueType subsets. It is what makes a 350-page
//    annex print in well under a second.
//  - writePdfWithQt, Qt's PDF engine driven through QPainter (paintPage, as for the printer):
//    the documents our writer does not reproduce exactly — a text QPainter::drawText lays out
//    itself (tabs, justified), a font without TrueType outlines, an image with transparency —
//    go this way, so a PDF always looks like the preview.
// Our writer's pages rasterise exactly as Qt's because it copies Qt's engine in a few places,
// all of them in qt_pdf_imitations.h.

#include "report/layout.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace mirax::report {

class PdfDocument
{
public:
    // The report's PDF bytes; nothing when the report holds something this writer does not
    // reproduce exactly (then writePdfWithQt writes it).
    static std::optional<QByteArray> build(const RenderedReport &report);
};

// Writes the report with Qt's PDF engine; same contract as writePdf.
bool writePdfWithQt(const RenderedReport &report, const QString &path, QString *error = nullptr);

} // namespace mirax::report
