#pragma once
// Lays a report out into pages of positioned primitives (millimetres from the paper's top
// left corner). Two passes: the first finds how many pages there are, the second prints
// "Página N de M" with that count. The pages are then painted on any device (painter.h).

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
