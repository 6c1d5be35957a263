#pragma once
// Paints laid-out pages on any device: the printer and the preview in the windows, and Qt's
// PDF engine for the documents our own PDF writer (pdf_document.h) leaves to it.
// Coordinates are millimetres from the paper's top left corner.

#include "report/layout.h"

#include <QImage>

class QPainter;

namespace mirax::report {

// Paints one page; `dotsPerMm` is the device's resolution, `origin` (device units) where the
// paper's corner lies on the device.
void paintPage(QPainter &painter, const RenderedPage &page, double dotsPerMm,
    const QPointF &origin = QPointF());

// One page as an image at the given resolution (white paper).
QImage pageImage(const RenderedReport &report, int page, double dpi);

// Writes the pages as a PDF file (PdfDocument, or Qt's engine for what it does not draw, see
// pdf_document.h), published whole or not at all. False with a message in *error when the
// file cannot be written or when the report has nothing to show (NoDataMode::NoReport: its
// message).
bool writePdf(const RenderedReport &report, const QString &path, QString *error = nullptr);
// The same laying the report out as it goes: each page is written and dropped, so a long
// report is never held whole. *pages: how many pages were written.
bool writePdf(
    const Report &report, const QString &path, QString *error = nullptr, int *pages = nullptr);

} // namespace mirax::report
