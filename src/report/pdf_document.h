#pragma once
// The PDF files of the reports. Two writers, on purpose:
//  - PdfDocument, our own: the pages written one by one as the layout hands them on, each
//    glyph run written straight from the shaped line; what needs every page (the fonts,
//    embedded as TrueType subsets, the page tree, the cross-reference table) comes last. It
//    is what makes a 350-page annex print in well under a second and in little memory.
//  - writePdfWithQt, Qt's PDF engine driven through QPainter (paintPage, as for the printer):
//    the documents our writer does not reproduce exactly — a text QPainter::drawText lays out
//    itself (tabs, justified), a font without TrueType outlines, an image with transparency —
//    go this way, so a PDF always looks like the preview.
// Our writer's pages rasterise exactly as Qt's because it copies Qt's engine in a few places,
// all of them in qt_pdf_imitations.h.

#include "report/layout.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace mirax {
class CheckedFileWriter;
}

namespace mirax::report {

class PdfDocument
{
public:
    // A document with the title and paper of `outline` (its pages are not read), written to
    // `file` (opened) as it goes, or kept in memory without one (bytes()). A write that fails
    // shows in the file's result; the document goes on without writing.
    explicit PdfDocument(const RenderedReport &outline, CheckedFileWriter *file = nullptr);
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // Writes the next page. False when it holds something this writer does not reproduce
    // exactly: the document is then Qt's to write, whole (writePdfWithQt).
    bool addPage(const RenderedPage &page);
    // The fonts, the page tree and the cross-reference table; false as addPage.
    bool finish();
    // The document, when it is kept in memory.
    const QByteArray &bytes() const;

    // The report's PDF bytes; nothing when the report holds something this writer does not
    // reproduce exactly (then writePdfWithQt writes it).
    static std::optional<QByteArray> build(const RenderedReport &report);

private:
    std::unique_ptr<class PdfWriterState> m;
};

// Writes the report with Qt's PDF engine; same contract as writePdf.
bool writePdfWithQt(const RenderedReport &report, const QString &path, QString *error = nullptr);
// The same laying the report out page by page as they are written.
bool writePdfWithQt(const Report &report, const QString &path, QString *error = nullptr);

} // namespace mirax::report
