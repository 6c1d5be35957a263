#include "report/painter.h"

#include "base/checked_file.h"
#include "report/pdf_document.h"
#include "report/text_line.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <vector>

namespace mirax::report {

namespace {

QRectF scaled(const QRectF &mm, double k, const QPointF &origin)
{
    return QRectF(
        origin.x() + mm.x() * k, origin.y() + mm.y() * k, mm.width() * k, mm.height() * k);
}

// What painting the pages of one document keeps from page to page.
struct PaintCache
{
    std::vector<std::pair<Font, QFont>> fonts;
    ShapeCache shapes;

    // The QFont of each report font, made once, and its number.
    const QFont &font(const Font &font, int *number)
    {
        for (size_t i = 0; i < fonts.size(); ++i) {
            if (fonts[i].first == font) {
                *number = int(i);
                return fonts[i].second;
            }
        }
        *number = int(fonts.size());
        fonts.emplace_back(font, qfont(font));
        return fonts.back().second;
    }
};

// Where QPainter::drawText(r, align | Qt::TextDontClip | Qt::TextSingleLine, text) draws.
void drawLine(QPainter &painter, const ShapedLine &line, const QRectF &r, Qt::Alignment align)
{
    const LinePlacement place = placeLine(line, r, align);
    if (place.clipped) {
        painter.save();
        painter.setClipRect(place.clip, Qt::IntersectClip);
    }
    line.layout.lineAt(0).draw(&painter, place.origin);
    if (place.clipped)
        painter.restore();
}

void paintPage(
    QPainter &painter, const RenderedPage &page, double k, const QPointF &origin, PaintCache &cache)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Primitive &p : page.items) {
        switch (p.kind) {
        case Primitive::Kind::Line: {
            QPen pen(p.color);
            pen.setWidthF(std::max(p.penWidth * k, 0.5));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            const QRectF r = p.rect;
            painter.drawLine(QPointF(origin.x() + r.left() * k, origin.y() + r.top() * k),
                QPointF(origin.x() + r.right() * k, origin.y() + r.bottom() * k));
            break;
        }
        case Primitive::Kind::Box: {
            if (p.penWidth > 0) {
                QPen pen(p.color);
                pen.setWidthF(p.penWidth * k);
                painter.setPen(pen);
            } else {
                painter.setPen(Qt::NoPen);
            }
            painter.setBrush(p.fill.isValid() ? QBrush(p.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(scaled(p.rect, k, origin));
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case Primitive::Kind::Image:
            painter.drawImage(scaled(p.rect, k, origin), p.image);
            break;
        case Primitive::Kind::Text: {
            if (p.text.isEmpty())
                break;
            int font = 0;
            painter.setFont(cache.font(p.font, &font));
            painter.setPen(p.color);
            const QRectF r = scaled(p.rect, k, origin);
            if (plainText(p.text, painter.font(), painter.layoutDirection())
                && !(p.align & Qt::AlignJustify)) {
                const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
                drawLine(painter,
                    cache.shapes.shape(
                        painter.font(), font, dpi, painter.layoutDirection(), p.text),
                    r, p.align);
                break;
            }
            // Clipped at the sides only (a column's text never runs into the next one); the
            // height of a cell never cuts glyphs.
            const bool tooWide = painter.fontMetrics().horizontalAdvance(p.text) > r.width();
            if (tooWide) {
                painter.save();
                painter.setClipRect(sideClip(r), Qt::IntersectClip);
            }
            painter.drawText(r, int(p.align) | Qt::TextDontClip | Qt::TextSingleLine, p.text);
            if (tooWide)
                painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

} // namespace

void paintPage(QPainter &painter, const RenderedPage &page, double k, const QPointF &origin)
{
    PaintCache cache;
    paintPage(painter, page, k, origin, cache);
}

QImage pageImage(const RenderedReport &report, int page, double dpi)
{
    const QSizeF mm = report.page.paperSize();
    const double k = dpi / 25.4;
    QImage img(
        qMax(1, qRound(mm.width() * k)), qMax(1, qRound(mm.height() * k)), QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    if (page >= 0 && page < report.pageCount()) {
        QPainter painter(&img);
        paintPage(painter, report.pages[size_t(page)], k);
    }
    return img;
}

bool writePdfWithQt(const RenderedReport &report, const QString &path, QString *error)
{
    if (report.noReport) {
        if (error)
            *error = report.message;
        return false;
    }
    // The document is made in memory and written as a whole: the PDF engine reports no write
    // error of its own, so the bytes on disk are checked by the writer that puts them there.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("mirax8"));
    writer.setTitle(report.title);
    writer.setPageLayout(QPageLayout(QPageSize(report.page.paper), report.page.orientation,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    const QString target = QFileInfo(path).absoluteFilePath();
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: o documento PDF não "
                                    "pôde ser iniciado")
                         .arg(QDir::toNativeSeparators(target));
        return false;
    }
    const double k = writer.resolution() / 25.4;
    PaintCache cache;
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, report.pages[size_t(i)], k, QPointF(), cache);
    }
    if (!painter.end() || !buffer.data().trimmed().endsWith("%%EOF")) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: o documento PDF ficou "
                                    "incompleto")
                         .arg(QDir::toNativeSeparators(target));
        return false;
    }
    const FileWriteResult written = writeFileChecked(target, buffer.data());
    if (!written && error)
        *error = written.message();
    return written.ok();
}

bool writePdf(const RenderedReport &report, const QString &path, QString *error)
{
    if (report.noReport) {
        if (error)
            *error = report.message;
        return false;
    }
    std::optional<QByteArray> bytes = PdfDocument::build(report);
    if (!bytes)
        return writePdfWithQt(report, path, error);
    const FileWriteResult written = writeFileChecked(QFileInfo(path).absoluteFilePath(), *bytes);
    if (!written && error)
        *error = written.message();
    return written.ok();
}

bool writePdf(const Report &report, const QString &path, QString *error)
{
    return writePdf(render(report), path, error);
}

} // namespace mirax::report
