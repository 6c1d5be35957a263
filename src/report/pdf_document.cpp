#include "report/pdf_document.h"

#include "base/checked_file.h"
#include "report/bounded_cache.h"
#include "report/qt_pdf_imitations.h"
#include "report/text_line.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRawFont>
#include <QSet>
#include <QtEndian>
#include <QtMath>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace mirax::report {

namespace {

using qtpdf::appendNumber;
using qtpdf::Resolution;

void appendColor(QByteArray &out, const QColor &c, const char *op)
{
    appendNumber(out, c.redF());
    appendNumber(out, c.greenF());
    appendNumber(out, c.blueF());
    out += op;
    out += '\n';
}

void appendHex4(QByteArray &out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    out += digits[(v >> 12) & 15];
    out += digits[(v >> 8) & 15];
    out += digits[(v >> 4) & 15];
    out += digits[v & 15];
}

// A PDF literal string for ASCII text, UTF-16BE with a byte order mark otherwise.
QByteArray textString(const QString &s)
{
    bool ascii = true;
    for (const QChar c : s)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    QByteArray out;
    if (ascii) {
        out += '(';
        for (const QChar c : s) {
            if (c == u'(' || c == u')' || c == u'\\')
                out += '\\';
            out += char(c.unicode());
        }
        out += ')';
        return out;
    }
    out += "<FEFF";
    for (const QChar c : s)
        appendHex4(out, c.unicode());
    out += '>';
    return out;
}

QByteArray deflate(const QByteArray &data)
{
    // Level 3: a third of the default level's time on these glyph-by-glyph page streams, for
    // files about a tenth larger. qCompress puts the length in front of the zlib stream; the
    // PDF wants the stream alone.
    return qCompress(data, 3).mid(4);
}

// Compresses the page streams on a thread of its own while the next pages are drawn; without
// a thread (none could be started) it compresses each one as it comes.
class Deflater
{
public:
    Deflater()
    {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error &) {
        }
    }
    ~Deflater()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    std::future<QByteArray> add(QByteArray data)
    {
        std::packaged_task<QByteArray()> task([data = std::move(data)] { return deflate(data); });
        std::future<QByteArray> done = task.get_future();
        if (!m_thread.joinable()) {
            task();
            return done;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
        return done;
    }

private:
    void run()
    {
        for (;;) {
            std::packaged_task<QByteArray()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
                if (m_tasks.empty())
                    return; // stopped, and everything given is done
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<QByteArray()>> m_tasks;
    bool m_stop = false;
    std::thread m_thread;
};

quint16 be16(const QByteArray &t, int at)
{
    return qFromBigEndian<quint16>(t.constData() + at);
}
quint32 be32(const QByteArray &t, int at)
{
    return qFromBigEndian<quint32>(t.constData() + at);
}

// One font face of the document: the glyphs it shows, numbered in order of first use, and
// the characters they stand for.
struct Face
{
    int number = 0; // /F<number>
    QRawFont raw;
    // What the face's own tables say it is. Asked for a bold or italic face the machine does
    // not have, Qt hands out the regular one and thickens or slants its outlines itself when
    // it draws; such texts are Qt's to write.
    bool bold = false;
    bool italic = false;
    QHash<quint32, quint32> cid; // glyph -> character id in the page streams
    std::vector<quint32> order; // the glyphs by character id - 1
    QHash<quint32, char32_t> unicode; // for text extraction

    // The character of `text` the glyph stands for, through the font's own character map.
    void mapCharacter(quint32 glyph, const QString &text)
    {
        for (const uint u : text.toUcs4()) {
            const char32_t c = char32_t(u);
            const QList<quint32> g = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
            if (g.size() == 1 && g[0] == glyph) {
                unicode.insert(glyph, c);
                return;
            }
        }
    }

    quint32 characterId(quint32 glyph)
    {
        if (glyph == 0)
            return 0;
        const auto it = cid.constFind(glyph);
        if (it != cid.constEnd())
            return *it;
        order.push_back(glyph);
        return *cid.insert(glyph, quint32(order.size()));
    }
};

// Texts the painter shapes itself and texts drawText lays out the same way: those with
// trailing spaces (drawText places the line by its advance without them, as the shaped
// path does).
bool drawnAsShaped(const QString &text, bool underline, Qt::LayoutDirection direction)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    QFont decoration;
    decoration.setUnderline(underline);
    return end == 0 || plainText(text.left(end), decoration, direction);
}

// A glyph run of a shaped line, ready to write: the text operators up to the first glyph's
// move, that move relative to the line's origin (1/64 units, as QTextLine::draw adds it),
// and the moves and glyphs after it, which do not depend on where the line goes.
struct RunGlyphs
{
    QByteArray start; // "BT /Fn size Tf ..."
    qint64 x = 0, y = 0;
    QByteArray rest; // "<first> Tj", then "dx dy Td <glyph> Tj" ..., "ET"
};
struct LineGlyphs
{
    std::vector<RunGlyphs> runs;
    qreal advance = 0; // as ShapedLine
    qreal height = 0;
    int roundedWidth = 0;
};

// A report font on the 1200 dpi device, and the Latin-1 characters its own face shows with
// one glyph each: a text made only of those is laid out here by adding the glyphs' advances,
// which is all the text engine does for it (no kerning, no hinting, nothing to substitute),
// without building a text layout for every number of a report.
struct DeviceFont
{
    Font font;
    QFont qfont;
    bool simple = false; // the table below was made
    QRawFont raw;
    qint64 ascent = 0; // 1/64 units
    qreal height = 0;
    std::array<quint32, 256> glyph {}; // 0: not shown here
    std::array<qint64, 256> advance {}; // 1/64 units
    // What its texts write, made once: "BT /Fn size Tf ...", the move past each character
    // ("dx 0 ") and each character's glyph ("Td <id> Tj", empty until the character is first
    // written, when its glyph gets its character id).
    bool faceAsked = false;
    Face *face = nullptr; // null: the face is not ours to write
    QByteArray runStart;
    std::array<QByteArray, 256> step;
    std::array<QByteArray, 256> shown;
};

// The face shows the weight and slant the report font asks for by itself.
bool drawsAsAsked(const Face &face, const Font &font)
{
    return (face.bold || !font.bold) && (face.italic || !font.italic);
}

class Writer
{
public:
    Writer(const RenderedReport &outline, CheckedFileWriter *file)
        : m_title(outline.title)
        , m_paper(outline.page)
        , m_file(file)
    {
        m_metricsBuffer.open(QIODevice::WriteOnly);
        m_metrics = std::make_unique<QPdfWriter>(&m_metricsBuffer);
        m_metrics->setResolution(Resolution);
        m_direction = QGuiApplication::layoutDirection();
        start();
    }

    bool addPage(const RenderedPage *page);
    bool finish();
    const QByteArray &bytes() const { return m_out; }

private:
    void start();
    int reserve() { return ++m_lastObject; }
    void object(int id, const QByteArray &body)
    {
        if (int(m_offsets.size()) <= id)
            m_offsets.resize(size_t(id) + 1, 0);
        m_offsets[size_t(id)] = m_written + m_out.size();
        m_out += QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n";
        if (m_out.size() >= SpillBytes)
            spill();
    }
    // What is made goes to the file in pieces of about SpillBytes.
    static constexpr qsizetype SpillBytes = 64 * 1024;
    void spill()
    {
        if (!m_file)
            return;
        m_file->append(m_out); // a failure stays in the file's result
        m_written += m_out.size();
        m_out.clear();
    }
    // `data` already Flate-compressed.
    void stream(int id, const QByteArray &dict, const QByteArray &data)
    {
        object(id,
            "<< " + dict + " /Length " + QByteArray::number(data.size())
                + " /Filter /FlateDecode >>\nstream\n" + data + "\nendstream");
    }

    // The objects of the pages whose streams are compressed, in page order: with `all`, every
    // page given (waiting for their streams), else those ready and as many as keep at most
    // PagesAhead waiting. Nothing else is written while pages wait, so the objects stay in
    // the order they were numbered.
    void writePages(bool all);
    static constexpr size_t PagesAhead = 8;

    bool page(const RenderedPage &page, QByteArray &out);
    bool text(const Primitive &p, const QRectF &r, QByteArray &out);
    void beginLine(const LinePlacement &place, const QColor &color, QByteArray &out);
    int deviceFont(const Font &font);
    bool simpleText(DeviceFont &font, const QString &text, qint64 *advance) const;
    bool writeSimple(DeviceFont &font, const QString &text, qint64 x0, qint64 y0, QByteArray &out);
    bool image(const Primitive &p, QByteArray &out);
    Face *face(const QRawFont &raw);
    const LineGlyphs *lineGlyphs(int font, const QString &text);
    void makeSimple(DeviceFont &font, int number);
    void addGlyph(Face &face, RunGlyphs &run, quint32 glyph, const QString &text);
    bool writeFonts();

    QString m_title;
    PageSetup m_paper;
    CheckedFileWriter *m_file;
    qint64 m_written = 0; // bytes gone to the file
    int m_info = 0, m_catalog = 0, m_pages = 0, m_resources = 0, m_state = 0;
    QByteArray m_prologue; // the start of every page's content
    QRect m_points; // the paper in points
    QByteArray m_kids; // the page objects
    int m_pageCount = 0;
    QBuffer m_metricsBuffer;
    std::unique_ptr<QPdfWriter> m_metrics; // the 1200 dpi device the texts are shaped for
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    QColor m_textColor; // the fill colour the page stream has set for text, if any
    std::vector<DeviceFont> m_fonts;
    ShapeCache m_shapes;
    std::vector<std::unique_ptr<Face>> m_faces;
    std::map<int, int> m_fontObject; // face number -> its Type0 font object
    std::map<qint64, int> m_images; // QImage::cacheKey -> its image object
    BoundedCache<std::pair<int, QString>, LineGlyphs> m_lineGlyphs {8192};
    QByteArray m_out;
    std::vector<qint64> m_offsets;
    int m_lastObject = 0;
    struct PendingPage
    {
        int object;
        QByteArray dictionary;
        int contents;
        std::future<QByteArray> data;
    };
    std::deque<PendingPage> m_pending;
    Deflater m_deflater;
};

void Writer::writePages(bool all)
{
    while (!m_pending.empty()) {
        PendingPage &p = m_pending.front();
        if (!all && m_pending.size() <= PagesAhead
            && p.data.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        object(p.object, p.dictionary);
        stream(p.contents, QByteArray(), p.data.get());
        m_pending.pop_front();
    }
}

int Writer::deviceFont(const Font &font)
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].font == font)
            return int(i);
    DeviceFont f;
    f.font = font;
    f.qfont = QFont(qfont(font), m_metrics.get());
    m_fonts.push_back(std::move(f));
    return int(m_fonts.size()) - 1;
}

// A text of characters the font's own face shows with one glyph each (see DeviceFont), and
// its advance (1/64 units).
bool Writer::simpleText(DeviceFont &font, const QString &text, qint64 *advance) const
{
    if (!font.raw.isValid() || text.back() == u' ')
        return false;
    qint64 x = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x100 || font.glyph[c] == 0)
            return false;
        // Liberation's f-ligatures are left to the text engine.
        if (c == u'f' && i + 1 < n) {
            const char16_t next = text.at(i + 1).unicode();
            if (next == u'f' || next == u'i' || next == u'l')
                return false;
        }
        x += font.advance[c];
    }
    *advance = x;
    return true;
}

// The glyph run of a simple text whose line starts at (x0, y0) (1/64 units), as the shaped
// path writes it: the first glyph moved to the line's baseline, then each one past the
// previous one's advance.
bool Writer::writeSimple(
    DeviceFont &font, const QString &text, qint64 x0, qint64 y0, QByteArray &out)
{
    if (!font.faceAsked) {
        font.faceAsked = true;
        Face *f = face(font.raw);
        if (f && drawsAsAsked(*f, font.font)) {
            font.face = f;
            font.runStart = "BT\n/F" + QByteArray::number(f->number) + ' ';
            appendNumber(font.runStart, font.raw.pixelSize());
            font.runStart += "Tf 1 0 0 -1 0 0 Tm\n";
        }
    }
    if (!font.face)
        return false;
    out += font.runStart;
    appendNumber(out, double(x0) / 64.);
    appendNumber(out, -double(y0 + font.ascent) / 64.);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (i > 0)
            out += font.step[text.at(i - 1).unicode()];
        QByteArray &shown = font.shown[c];
        if (shown.isEmpty()) {
            RunGlyphs run;
            addGlyph(*font.face, run, font.glyph[c], text);
            shown = run.rest;
        }
        out += shown;
    }
    out += "ET\n";
    return true;
}

// The clip a placed line needs, and its colour. The fill colour stays set from text to text;
// a clip is undone (Q) with what it changed.
void Writer::beginLine(const LinePlacement &place, const QColor &color, QByteArray &out)
{
    if (place.clipped) {
        out += "q\n";
        appendNumber(out, place.clip.x());
        appendNumber(out, place.clip.y());
        appendNumber(out, place.clip.width());
        appendNumber(out, place.clip.height());
        out += "re W n\n";
    }
    if (place.clipped || color != m_textColor)
        appendColor(out, color, "rg");
    if (!place.clipped)
        m_textColor = color;
}

bool Writer::text(const Primitive &p, const QRectF &r, QByteArray &out)
{
    const int number = deviceFont(p.font);
    DeviceFont &font = m_fonts[size_t(number)];
    if (!font.simple)
        makeSimple(font, number);
    qint64 advance = 0;
    if (simpleText(font, p.text, &advance)) {
        const qreal width = double(advance) / 64.;
        const LinePlacement place = placeLine(width, font.height, qFloor(width + 0.5), r, p.align);
        beginLine(place, p.color, out);
        if (!writeSimple(font, p.text, qtpdf::toGrid(place.origin.x()),
                qtpdf::toGrid(place.origin.y()), out))
            return false;
        if (place.clipped)
            out += "Q\n";
        return true;
    }

    const LineGlyphs *glyphs = lineGlyphs(number, p.text);
    if (!glyphs)
        return false;
    LinePlacement place
        = placeLine(glyphs->advance, glyphs->height, glyphs->roundedWidth, r, p.align);
    if (p.text.back() == u' ') {
        // drawText decides the clip on the advance with the trailing spaces.
        place.clipped
            = QFontMetrics(m_fonts[size_t(number)].qfont).horizontalAdvance(p.text) > r.width();
        place.clip = sideClip(r);
    }

    beginLine(place, p.color, out);
    const qint64 x0 = qtpdf::toGrid(place.origin.x());
    const qint64 y0 = qtpdf::toGrid(place.origin.y());
    for (const RunGlyphs &run : glyphs->runs) {
        out += run.start;
        appendNumber(out, double(x0 + run.x) / 64.);
        appendNumber(out, -double(y0 + run.y) / 64.);
        out += run.rest;
    }
    if (place.clipped)
        out += "Q\n";
    return true;
}

// An image (the logo) as Qt's engine writes it, each picture once for the whole document.
bool Writer::image(const Primitive &p, QByteArray &out)
{
    const double k = Resolution / 25.4;
    const QRectF r(p.rect.x() * k, p.rect.y() * k, p.rect.width() * k, p.rect.height() * k);
    auto it = m_images.find(p.image.cacheKey());
    if (it == m_images.end()) {
        const std::optional<qtpdf::ImageObject> made = qtpdf::imageObject(p.image, r);
        if (!made)
            return false;
        writePages(true);
        const int id = reserve();
        object(id,
            "<<\n" + made->dictionary + "/Length " + QByteArray::number(made->data.size())
                + "\n>>\nstream\n" + made->data + "\nendstream");
        it = m_images.emplace(p.image.cacheKey(), id).first;
    }
    qtpdf::appendImagePlacement(out, r, p.image.size(), "Im" + QByteArray::number(it->second));
    return true;
}

void Writer::makeSimple(DeviceFont &font, int number)
{
    font.simple = true;
    // The face, ascent and height the text engine gives a line of this font.
    const ShapedLine &sample
        = m_shapes.shape(font.qfont, number, Resolution, m_direction, QStringLiteral("0"));
    const QList<QGlyphRun> runs = sample.layout.lineAt(0).glyphRuns();
    if (runs.size() != 1 || runs[0].positions().size() != 1)
        return;
    font.raw = runs[0].rawFont();
    font.ascent = qtpdf::toGrid(runs[0].positions()[0].y());
    font.height = sample.height;
    for (int c = 0x20; c < 0x100; ++c) {
        if (c >= 0x7f && c < 0xa0)
            continue;
        const QChar ch(c);
        quint32 g = 0;
        int n = 1;
        if (!font.raw.glyphIndexesForChars(&ch, 1, &g, &n) || n != 1 || g == 0)
            continue;
        QPointF advance;
        if (!font.raw.advancesForGlyphIndexes(&g, &advance, 1, QRawFont::SeparateAdvances))
            continue;
        if (!qtpdf::onGrid(advance.x()))
            continue;
        font.glyph[size_t(c)] = g;
        font.advance[size_t(c)] = qtpdf::toGrid(advance.x());
        appendNumber(font.step[size_t(c)], double(font.advance[size_t(c)]) / 64.);
        font.step[size_t(c)] += "0 ";
    }
}

Face *Writer::face(const QRawFont &raw)
{
    for (const auto &f : m_faces) {
        if (f->raw.familyName() == raw.familyName() && f->raw.styleName() == raw.styleName()
            && f->raw.weight() == raw.weight() && f->raw.style() == raw.style())
            return f.get();
    }
    // CFF outlines are embedded differently by Qt: such documents are Qt's to write.
    if (raw.fontTable("glyf").isEmpty() || raw.fontTable("head").size() < 54
        || raw.fontTable("hhea").size() < 36 || raw.fontTable("hmtx").isEmpty())
        return nullptr;
    auto f = std::make_unique<Face>();
    f->number = int(m_faces.size()) + 1;
    f->raw = raw;
    const QByteArray os2 = raw.fontTable("OS/2");
    const int macStyle = be16(raw.fontTable("head"), 44);
    const int selection = os2.size() >= 64 ? be16(os2, 62) : 0;
    f->bold = (os2.size() >= 6 && be16(os2, 4) >= 600) || (macStyle & 1) || (selection & 0x20);
    f->italic = (macStyle & 2) || (selection & 0x201);
    m_faces.push_back(std::move(f));
    return m_faces.back().get();
}

// The glyph ids of a run, written as the text operators want them; a glyph seen the first
// time gets its character for text extraction.
void Writer::addGlyph(Face &face, RunGlyphs &run, quint32 glyph, const QString &text)
{
    const std::size_t known = face.order.size();
    run.rest += "Td <";
    appendHex4(run.rest, face.characterId(glyph));
    run.rest += "> Tj\n";
    if (face.order.size() > known)
        face.mapCharacter(glyph, text);
}

// The glyph runs of a text the text engine shapes (see simpleText for the others).
const LineGlyphs *Writer::lineGlyphs(int number, const QString &text)
{
    const std::pair<int, QString> key(number, text);
    if (const LineGlyphs *known = m_lineGlyphs.find(key))
        return known;
    DeviceFont &font = m_fonts[size_t(number)];
    auto made = std::make_shared<LineGlyphs>();

    const ShapedLine &line = m_shapes.shape(font.qfont, number, Resolution, m_direction, text);
    made->advance = line.advance;
    made->height = line.height;
    made->roundedWidth = line.roundedWidth;
    for (const QGlyphRun &run : line.layout.lineAt(0).glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (glyphs.isEmpty())
            continue;
        const QList<QPointF> positions = run.positions();
        const QRawFont raw = run.rawFont();
        Face *f = face(raw);
        if (!f || !drawsAsAsked(*f, font.font))
            return nullptr;
        RunGlyphs r;
        r.start = "BT\n/F" + QByteArray::number(f->number) + ' ';
        appendNumber(r.start, raw.pixelSize());
        r.start += "Tf 1 0 0 -1 0 0 Tm\n";
        qint64 lastX = 0, lastY = 0;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const qint64 x = qtpdf::toGrid(positions[i].x());
            const qint64 y = qtpdf::toGrid(positions[i].y());
            if (i == 0) {
                r.x = x;
                r.y = y;
            } else {
                appendNumber(r.rest, double(x - lastX) / 64.);
                appendNumber(r.rest, double(lastY - y) / 64.);
            }
            addGlyph(*f, r, glyphs[i], text);
            lastX = x;
            lastY = y;
        }
        r.rest += "ET\n";
        made->runs.push_back(std::move(r));
    }
    return &m_lineGlyphs.insert(key, std::move(made));
}

bool Writer::page(const RenderedPage &page, QByteArray &out)
{
    m_textColor = QColor();
    const double k = Resolution / 25.4;
    for (const Primitive &p : page.items) {
        switch (p.kind) {
        case Primitive::Kind::Line: {
            const QRectF r = p.rect;
            out += "q\n";
            appendColor(out, p.color, "RG");
            appendNumber(out, std::max(p.penWidth * k, 0.5));
            out += "w 0 J 2 j\n";
            appendNumber(out, r.left() * k);
            appendNumber(out, r.top() * k);
            out += "m\n";
            appendNumber(out, r.right() * k);
            appendNumber(out, r.bottom() * k);
            out += "l\nS\nQ\n";
            break;
        }
        case Primitive::Kind::Box: {
            const bool pen = p.penWidth > 0;
            const bool fill = p.fill.isValid();
            if (!pen && !fill)
                break;
            out += "q\n";
            if (fill)
                appendColor(out, p.fill, "rg");
            if (pen) {
                appendColor(out, p.color, "RG");
                appendNumber(out, p.penWidth * k);
                out += "w 2 J 2 j\n";
            }
            appendNumber(out, p.rect.x() * k);
            appendNumber(out, p.rect.y() * k);
            appendNumber(out, p.rect.width() * k);
            appendNumber(out, p.rect.height() * k);
            out += fill && pen ? "re\nB\nQ\n" : fill ? "re\nf\nQ\n" : "re\nS\nQ\n";
            break;
        }
        case Primitive::Kind::Image:
            if (!image(p, out))
                return false;
            break;
        case Primitive::Kind::Text: {
            if (p.text.isEmpty())
                break;
            const QRectF r(p.rect.x() * k, p.rect.y() * k, p.rect.width() * k, p.rect.height() * k);
            if (!text(p, r, out))
                return false;
            break;
        }
        }
    }
    return true;
}

bool Writer::writeFonts()
{
    for (const auto &f : m_faces) {
        const std::optional<qtpdf::FontProgram> program
            = qtpdf::fontProgram(f->raw, QList<quint32>(f->order.begin(), f->order.end()));
        if (!program)
            return false;
        const QByteArray head = f->raw.fontTable("head");
        const QByteArray hhea = f->raw.fontTable("hhea");
        const QByteArray hmtx = f->raw.fontTable("hmtx");
        const QByteArray post = f->raw.fontTable("post");
        const QByteArray os2 = f->raw.fontTable("OS/2");
        const double em = be16(head, 18);
        const auto scaled = [&](double v) { return v * 1000. / em; };

        // Subset fonts carry a six-letter tag of their own before the name.
        QByteArray tag;
        for (int n = f->number, i = 0; i < 6; ++i, n /= 26)
            tag += char('A' + n % 26);
        QByteArray name = (f->raw.familyName() + f->raw.styleName()).toLatin1();
        name.replace(' ', "");
        name = tag + "+" + name;

        const int cidFont = reserve(), descriptor = reserve(), file = reserve(),
                  toUnicode = reserve();

        QByteArray widths = "[1 [";
        const int metrics = be16(hhea, 34);
        for (const quint32 g : f->order) {
            const int m = std::min<int>(int(g), metrics - 1);
            const int advance = 4 * m + 2 <= hmtx.size() ? be16(hmtx, 4 * m) : 0;
            widths += QByteArray::number(qRound(scaled(advance))) + ' ';
        }
        widths += "]]";

        const bool italic = f->raw.style() != QFont::StyleNormal;
        const bool fixedPitch = post.size() >= 16 && be32(post, 12) != 0;
        const double italicAngle = post.size() >= 8 ? qint32(be32(post, 4)) / 65536.0 : 0;
        const double ascent = scaled(qint16(be16(hhea, 4)));
        const double descent = scaled(qint16(be16(hhea, 6)));
        const double capHeight
            = os2.size() >= 90 && be16(os2, 0) >= 2 ? scaled(qint16(be16(os2, 88))) : ascent;
        int flags = 32;
        if (fixedPitch)
            flags |= 1;
        if (f->raw.familyName().contains(QLatin1String("Serif")))
            flags |= 2;
        if (italic)
            flags |= 64;
        QByteArray d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags "
            + QByteArray::number(flags) + " /FontBBox [";
        for (int at : {36, 38, 40, 42})
            appendNumber(d, scaled(qint16(be16(head, at))));
        d += "] /ItalicAngle ";
        appendNumber(d, italicAngle);
        d += "/Ascent ";
        appendNumber(d, ascent);
        d += "/Descent ";
        appendNumber(d, descent);
        d += "/CapHeight ";
        appendNumber(d, capHeight);
        d += "/StemV " + QByteArray(f->raw.weight() >= QFont::Bold ? "120" : "80") + " /FontFile2 "
            + QByteArray::number(file) + " 0 R >>";
        object(descriptor, d);

        stream(file, "/Length1 " + QByteArray::number(program->length), program->deflated);

        object(cidFont,
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
                + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                  " /FontDescriptor "
                + QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /W " + widths
                + " >>");

        QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                          "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> "
                          "def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                          "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::vector<std::pair<quint32, char32_t>> map;
        for (size_t i = 0; i < f->order.size(); ++i)
            if (f->unicode.contains(f->order[i]))
                map.emplace_back(quint32(i + 1), f->unicode.value(f->order[i]));
        for (size_t i = 0; i < map.size(); i += 100) {
            const size_t end = std::min(map.size(), i + 100);
            cmap += QByteArray::number(qulonglong(end - i)) + " beginbfchar\n";
            for (size_t j = i; j < end; ++j) {
                cmap += '<';
                appendHex4(cmap, map[j].first);
                cmap += "> <";
                const char32_t c = map[j].second;
                if (c > 0xFFFF) {
                    appendHex4(cmap, 0xD800 + ((c - 0x10000) >> 10));
                    appendHex4(cmap, 0xDC00 + ((c - 0x10000) & 0x3FF));
                } else {
                    appendHex4(cmap, c);
                }
                cmap += ">\n";
            }
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
        stream(toUnicode, QByteArray(), deflate(cmap));

        object(m_fontObject[f->number],
            "<< /Type /Font /Subtype /Type0 /BaseFont /" + name
                + " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cidFont)
                + " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>");
    }
    return true;
}

void Writer::start()
{
    const QPageLayout layout(QPageSize(m_paper.paper), m_paper.orientation, QMarginsF(0, 0, 0, 0),
        QPageLayout::Millimeter);
    m_points = layout.fullRectPoints();

    m_out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    m_info = reserve();
    m_catalog = reserve();
    m_pages = reserve();
    m_resources = reserve();
    m_state = reserve();
    // User space in device units (1200 dpi), y down, as the painter drew.
    m_prologue = "/GSa gs\n";
    appendNumber(m_prologue, 72.0 / Resolution);
    m_prologue += "0 0 ";
    appendNumber(m_prologue, -72.0 / Resolution);
    m_prologue += "0 ";
    appendNumber(m_prologue, m_points.height());
    m_prologue += "cm\n";
}

// `page` null: a blank page (a document has at least one).
bool Writer::addPage(const RenderedPage *page)
{
    QByteArray content = m_prologue;
    if (page) {
        // Texts QPainter::drawText lays out its own way are Qt's to write.
        for (const Primitive &p : page->items) {
            if (p.kind == Primitive::Kind::Text && !p.text.isEmpty()
                && (!drawnAsShaped(p.text, p.font.underline, m_direction)
                    || (p.align & Qt::AlignJustify)))
                return false;
        }
        if (!this->page(*page, content))
            return false;
    }
    const int pageObject = reserve(), contents = reserve();
    m_pending.push_back({pageObject,
        "<< /Type /Page /Parent " + QByteArray::number(m_pages) + " 0 R /MediaBox [0 0 "
            + QByteArray::number(m_points.width()) + ' ' + QByteArray::number(m_points.height())
            + "] /Resources " + QByteArray::number(m_resources) + " 0 R /Contents "
            + QByteArray::number(contents) + " 0 R >>",
        contents, m_deflater.add(std::move(content))});
    writePages(false);
    m_kids += QByteArray::number(pageObject) + " 0 R ";
    ++m_pageCount;
    return true;
}

bool Writer::finish()
{
    if (m_pageCount == 0)
        addPage(nullptr);
    writePages(true);

    QByteArray fonts;
    for (const auto &f : m_faces) {
        m_fontObject[f->number] = reserve();
        fonts += "/F" + QByteArray::number(f->number) + ' '
            + QByteArray::number(m_fontObject[f->number]) + " 0 R ";
    }
    if (!writeFonts())
        return false;

    QByteArray images;
    for (const auto &[key, id] : m_images)
        images += "/Im" + QByteArray::number(id) + ' ' + QByteArray::number(id) + " 0 R ";
    object(m_resources,
        "<< /ProcSet [/PDF /Text" + QByteArray(images.isEmpty() ? "" : " /ImageC")
            + "] /ExtGState << /GSa " + QByteArray::number(m_state) + " 0 R >> /Font << " + fonts
            + ">>" + (images.isEmpty() ? QByteArray() : " /XObject << " + images + ">>") + " >>");
    // Stroke adjustment as in Qt's documents: thin rules snap to the pixel grid alike.
    object(m_state, "<< /Type /ExtGState /SA true /SM 0.02 /ca 1.0 /CA 1.0 /AIS false >>");
    object(m_pages,
        "<< /Type /Pages /Kids [" + m_kids + "] /Count " + QByteArray::number(m_pageCount) + " >>");
    object(m_catalog, "<< /Type /Catalog /Pages " + QByteArray::number(m_pages) + " 0 R >>");
    object(m_info,
        "<< /Title " + textString(m_title)
            + " /Creator (mirax8) /Producer (mirax8) /CreationDate (D:"
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
            + "Z) >>");

    const qint64 xref = m_written + m_out.size();
    m_out += "xref\n0 " + QByteArray::number(m_lastObject + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (int id = 1; id <= m_lastObject; ++id) {
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", qlonglong(m_offsets[size_t(id)]));
        m_out += line;
    }
    m_out += "trailer\n<< /Size " + QByteArray::number(m_lastObject + 1) + " /Root "
        + QByteArray::number(m_catalog) + " 0 R /Info " + QByteArray::number(m_info)
        + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    spill();
    return true;
}

} // namespace

class PdfWriterState : public Writer
{
public:
    using Writer::Writer;
};

PdfDocument::PdfDocument(const RenderedReport &outline, CheckedFileWriter *file)
    : m(std::make_unique<PdfWriterState>(outline, file))
{
}

PdfDocument::~PdfDocument() = default;

bool PdfDocument::addPage(const RenderedPage &page)
{
    return m->addPage(&page);
}

bool PdfDocument::finish()
{
    return m->finish();
}

const QByteArray &PdfDocument::bytes() const
{
    return m->bytes();
}

std::optional<QByteArray> PdfDocument::build(const RenderedReport &report)
{
    PdfDocument doc(report);
    for (const RenderedPage &page : report.pages) {
        if (!doc.addPage(page))
            return std::nullopt;
    }
    if (!doc.finish())
        return std::nullopt;
    return doc.bytes();
}

} // namespace mirax::report
