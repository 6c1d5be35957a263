#include "report/painter.h"

#include "base/checked_file.h"
#include "report/pdf_document.h"
#include "report/text_line.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <memory>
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

namespace {

// Lays pages into a sink: a report laid out as it goes, or pages laid out before.
using PageSource = std::function<bool(PageSink &)>;

PageSource pagesOf(const Report &report)
{
    return [&report](PageSink &sink) { return render(report, sink); };
}

PageSource pagesOf(const RenderedReport &report)
{
    return [&report](PageSink &sink) {
        RenderedReport outline;
        outline.title = report.title;
        outline.page = report.page;
        outline.noReport = report.noReport;
        outline.message = report.message;
        if (!sink.begin(outline, report.pageCount()))
            return false;
        for (const RenderedPage &page : report.pages) {
            RenderedPage copy = page;
            if (!sink.page(copy))
                return false;
        }
        return true;
    };
}

// Qt's PDF engine writing into a checked file as it goes. The engine reports no write error
// of its own: the device keeps the first one, and the document's end is checked.
class CheckedDevice : public QIODevice
{
public:
    explicit CheckedDevice(CheckedFileWriter &file)
        : m_file(file)
    {
        open(QIODevice::WriteOnly);
    }

    bool endsDocument() const { return m_tail.trimmed().endsWith("%%EOF"); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_pending.append(data, size);
        if (m_pending.size() >= 64 * 1024)
            push();
        return size;
    }

public:
    void push()
    {
        if (m_pending.isEmpty())
            return;
        // The end of what has gone out, kept for endsDocument().
        m_tail = (m_tail + m_pending.right(64)).right(64);
        m_file.append(m_pending); // a failure stays in the file's result
        m_pending.clear();
    }

private:
    CheckedFileWriter &m_file;
    QByteArray m_pending;
    QByteArray m_tail;
};

// A PDF file written as the pages come: what both writers share. Nothing is written for a
// report that has nothing to show (its message is the refusal) or into a file that cannot
// be opened.
class PdfFileSink : public PageSink
{
public:
    explicit PdfFileSink(const QString &target)
        : file(target)
    {
    }

    // Why nothing was published: the refusal, or the file's own failure.
    QString failure() const { return !refused.isEmpty() ? refused : file.result().message(); }

    CheckedFileWriter file;
    int pages = 0;
    QString refused; // why nothing was written, when it is not the file's fault

protected:
    bool open(const RenderedReport &outline)
    {
        if (outline.noReport) {
            refused = outline.message;
            return false;
        }
        return file.open();
    }
};

class QtPdfSink : public PdfFileSink
{
public:
    using PdfFileSink::PdfFileSink;

    bool begin(const RenderedReport &outline, int) override
    {
        if (!open(outline))
            return false;
        device = std::make_unique<CheckedDevice>(file);
        writer = std::make_unique<QPdfWriter>(device.get());
        writer->setResolution(1200);
        writer->setCreator(QStringLiteral("mirax8"));
        writer->setTitle(outline.title);
        writer->setPageLayout(QPageLayout(QPageSize(outline.page.paper), outline.page.orientation,
            QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        if (!painter.begin(writer.get())) {
            refused = QStringLiteral("Não foi possível gravar o arquivo %1: o documento PDF não "
                                     "pôde ser iniciado")
                          .arg(QDir::toNativeSeparators(file.result().path));
            return false;
        }
        k = writer->resolution() / 25.4;
        return true;
    }

    bool page(RenderedPage &page) override
    {
        if (pages++ > 0)
            writer->newPage();
        paintPage(painter, page, k, QPointF(), cache);
        return file.result().ok();
    }

    // Ends the document and publishes it.
    bool finish()
    {
        const bool ended = painter.end();
        device->push();
        if (!file.result().ok())
            return false;
        if (!ended || !device->endsDocument()) {
            refused = QStringLiteral("Não foi possível gravar o arquivo %1: o documento PDF "
                                     "ficou incompleto")
                          .arg(QDir::toNativeSeparators(file.result().path));
            file.discard();
            return false;
        }
        return file.commit();
    }

    std::unique_ptr<CheckedDevice> device;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    double k = 1;
    PaintCache cache;
};

bool writeWithQt(
    const PageSource &pages, const QString &path, QString *error, int *written = nullptr)
{
    QtPdfSink sink(QFileInfo(path).absoluteFilePath());
    const bool laidOut = pages(sink);
    const bool ok = laidOut && sink.finish();
    if (!ok && error)
        *error = sink.failure();
    if (ok && written)
        *written = sink.pages;
    return ok;
}

// Our writer as the pages come; it stops at the first page it does not reproduce.
class OurPdfSink : public PdfFileSink
{
public:
    using PdfFileSink::PdfFileSink;

    bool begin(const RenderedReport &outline, int) override
    {
        if (!open(outline))
            return false;
        document = std::make_unique<PdfDocument>(outline, &file);
        return true;
    }

    bool page(RenderedPage &page) override
    {
        if (!document->addPage(page))
            return false;
        ++pages;
        return file.result().ok();
    }

    std::unique_ptr<PdfDocument> document;
};

bool writeOurs(const PageSource &pages, const QString &path, QString *error, int *written)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    {
        OurPdfSink sink(target);
        const bool laidOut = pages(sink);
        if (laidOut && sink.document->finish() && sink.file.commit()) {
            if (written)
                *written = sink.pages;
            return true;
        }
        if (!sink.refused.isEmpty() || !sink.file.result().ok()) {
            if (error)
                *error = sink.failure();
            return false;
        }
        // A page our writer does not reproduce: nothing of ours is published, and Qt's
        // engine writes the whole document, laid out again.
    }
    return writeWithQt(pages, path, error, written);
}

} // namespace

bool writePdfWithQt(const RenderedReport &report, const QString &path, QString *error)
{
    return writeWithQt(pagesOf(report), path, error);
}

bool writePdfWithQt(const Report &report, const QString &path, QString *error)
{
    return writeWithQt(pagesOf(report), path, error);
}

bool writePdf(const RenderedReport &report, const QString &path, QString *error)
{
    return writeOurs(pagesOf(report), path, error, nullptr);
}

bool writePdf(const Report &report, const QString &path, QString *error, int *pages)
{
    return writeOurs(pagesOf(report), path, error, pages);
}

} // namespace mirax::report
