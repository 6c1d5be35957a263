#pragma once
// Lays a report out into pages of positioned primitives (millimetres from the paper's top
// left corner). Two passes: the first finds where the pages break and so how many there are,
// keeping no primitives; the second lays each page out again, prints "Página N de M" with that
// count and hands the page to a sink (a writer, the printer, the preview) as soon as it is
// finished, so a long report is never held whole. The pages are painted on any device
// (painter.h) or written by our PDF writer (pdf_document.h).

#include "report/report.h"

#include <vector>

namespace mirax::report {

struct Primitive
{
    enum class Kind { Text, Line, Box, Image };

    Kind kind = Kind::Text;
    QRectF rect; // mm on the page; a Line runs from rect.topLeft() to rect.bottomRight()
    QString text;
    Font font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor fill;
    double penWidth = 0.2; // mm
    QImage image;
};

struct RenderedPage
{
    std::vector<Primitive> items;
};

struct RenderedReport
{
    QString title;
    PageSetup page;
    std::vector<RenderedPage> pages;
    bool noReport = false; // no data under NoDataMode::NoReport: show `message` instead
    QString message;

    int pageCount() const { return int(pages.size()); }
    // The texts of a page (or of all pages, -1) in the order they were placed, one a line.
    QString text(int page = -1) const;
};

// Takes the pages of a report one by one, in order, as the layout finishes them.
class PageSink
{
public:
    virtual ~PageSink() = default;
    // Before the first page: the report's title and paper, or its noReport message (then no
    // page follows), and the page count the first pass found. False stops the layout.
    virtual bool begin(const RenderedReport &outline, int pageCount) = 0;
    // The next page; the sink may keep it (moved) or drop it. False stops the layout.
    virtual bool page(RenderedPage &page) = 0;
};

// Lays the report out into the sink; false when the sink stopped it.
bool render(const Report &report, PageSink &sink);
// The whole report at once (the preview, and tests).
RenderedReport render(const Report &report);

// Word-wraps text for a width in millimetres with the report font; used by the layout and
// available to layouts that need to know how many lines a text takes.
QStringList wrapText(const Font &font, const QString &text, double widthMm);
double lineHeight(const Font &font); // mm
double textWidth(const Font &font, const QString &text); // mm

// Texts are measured with fonts each thread keeps for itself (Qt's font engines belong to the
// thread that made them). The program's main thread keeps them to the end; any other thread
// that lays out reports holds a LayoutThread for as long as it does, so its fonts are let go
// before the thread's own font cache is (a worker of the annex pack).
class LayoutThread
{
public:
    LayoutThread();
    ~LayoutThread();
    LayoutThread(const LayoutThread &) = delete;
    LayoutThread &operator=(const LayoutThread &) = delete;

private:
    void *m_previous; // the thread's measurer before this one
};

} // namespace mirax::report
