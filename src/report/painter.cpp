#include "report/painter.h"

#include "app/checked_file.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QtMath>

#include <memory>
#include <vector>

namespace mirax::report {

namespace {

QRectF scaled(const QRectF &mm, double k, const QPointF &origin)
{
    return QRectF(
        origin.x() + mm.x() * k, origin.y() + mm.y() * k, mm.width() * k, mm.height() * k);
}

// One line of text shaped for a font on a device: drawn where QPainter::drawText would put it
// for a single line, with its width known without shaping the text a second time.
struct ShapedLine
{
    QTextLayout layout;
    qreal height = 0; // ascent + descent
    qreal advance = 0;
    int roundedWidth = 0; // the whole text's advance in whole device units
};

// Texts come back on every page (captions, headers, repeated values): they are shaped once
// per font and resolution. Bounded: the cache starts over when it is full.
class ShapeCache
{
public:
    // `text` in the painter's font (report font number `font`), resolution and direction.
    const ShapedLine &shape(const QPainter &painter, int font, const QString &text)
    {
        const QFont &deviceFont = painter.font();
        const Qt::LayoutDirection direction = painter.layoutDirection();
        Key key {font, painter.device() ? painter.device()->logicalDpiY() : 0, direction, text};
        const auto it = m_lines.constFind(key);
        if (it != m_lines.constEnd())
            return **it;
        if (m_lines.size() >= 4096)
            m_lines.clear();
        auto line = std::make_shared<ShapedLine>();
        line->layout.setText(text);
        line->layout.setFont(deviceFont);
        line->layout.setCacheEnabled(true);
        QTextOption option;
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignLeft);
        line->layout.setTextOption(option);
        line->layout.beginLayout();
        QTextLine l = line->layout.createLine();
        l.setLineWidth(0x01000000);
        l.setPosition(QPointF(0., 0.));
        line->height = l.ascent() + l.descent();
        line->advance = l.horizontalAdvance();
        line->layout.endLayout();
        line->roundedWidth = qFloor(line->advance + 0.5);
        return **m_lines.insert(key, std::move(line));
    }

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
    QHash<Key, std::shared_ptr<ShapedLine>> m_lines;
};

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

// Only plain one-line text takes the shaped path; anything QPainter::drawText would rewrite
// first (tabs, line breaks, mnemonics, length variants) or decorate is drawn by it.
bool plainText(const QPainter &painter, const QString &text, const QFont &font)
{
    if (font.underline() || font.strikeOut() || font.overline()
        || painter.layoutDirection() == Qt::RightToLeft)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u'&' || u == 0x9c || u == 0x7f || (c.isSpace() && u != u' '))
            return false;
    }
    return !text.back().isSpace();
}

// Where QPainter::drawText(r, align | Qt::TextDontClip | Qt::TextSingleLine, text) draws.
void drawLine(QPainter &painter, const ShapedLine &line, const QRectF &r, Qt::Alignment align)
{
    // Clipped at the sides only (a column's text never runs into the next one); the height of
    // a cell never cuts glyphs.
    const bool tooWide = line.roundedWidth > r.width();
    if (tooWide) {
        painter.save();
        painter.setClipRect(
            QRectF(r.left(), r.top() - r.height() - 1000, r.width(), 3 * r.height() + 2000),
            Qt::IntersectClip);
    }
    qreal yoff = 0;
    if (align & Qt::AlignBottom)
        yoff = r.height() - line.height;
    else if (align & Qt::AlignVCenter)
        yoff = (r.height() - line.height) / 2;
    qreal xoff = 0;
    if (align & Qt::AlignRight)
        xoff = r.width() - line.advance;
    else if (align & Qt::AlignHCenter)
        xoff = (r.width() - line.advance) / 2;
    line.layout.lineAt(0).draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
    if (tooWide)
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
            if (plainText(painter, p.text, painter.font()) && !(p.align & Qt::AlignJustify)) {
                drawLine(painter, cache.shapes.shape(painter, font, p.text), r, p.align);
                break;
            }
            // Clipped at the sides only (a column's text never runs into the next one); the
            // height of a cell never cuts glyphs.
            const bool tooWide = painter.fontMetrics().horizontalAdvance(p.text) > r.width();
            if (tooWide) {
                painter.save();
                painter.setClipRect(
                    QRectF(r.left(), r.top() - r.height() - 1000, r.width(), 3 * r.height() + 2000),
                    Qt::IntersectClip);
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

bool writePdf(const RenderedReport &report, const QString &path, QString *error)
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

bool writePdf(const Report &report, const QString &path, QString *error)
{
    return writePdf(render(report), path, error);
}

} // namespace mirax::report
