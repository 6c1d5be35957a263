/*
 * Imitates Qt's PDF engine for our own writer. The number format, the 1/64 glyph grid and the
 * image placement operators are written out directly. A font program and an image object are
 * instead taken from a small PDF that Qt itself renders into a memory buffer. Both of those draw
 * once through QPdfWriter at Resolution, find the wanted object by searching the bytes as text
 * (numberAfter, objectStart), and take its stream through its indirect /Length (streamData). A
 * step that finds nothing gives nullopt.
 */
#include "report/qt_pdf_imitations.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QRectF>

#include <cmath>

namespace mirax::report::qtpdf {

void appendNumber(QByteArray &out, double v)
{
    // NaN, infinities and integer parts beyond 32 bits cannot be carried by this format and are
    // written as 0.
    if (!std::isfinite(v) || std::abs(v) > 4294967295.0) {
        out += "0 ";
        return;
    }
    char buf[40];
    char *p = buf;
    if (v < 0) {
        *p++ = '-';
        v = -v;
    }
    double whole = 0;
    const double fraction = std::modf(v, &whole);
    quint32 integer = quint32(whole);
    // The fraction is cut to nine digits, not rounded: 2.5 gives 500000000. A fraction so close to
    // 1 that the product comes out as exactly 1000000000 carries into the integer part instead.
    int digits = int(fraction * 1000000000);
    if (digits == 1000000000) {
        ++integer;
        digits = 0;
    }
    char rev[12];
    int n = 0;
    // Integer digits are collected lowest first and written back from the end; an integer part of
    // zero has none and is written as a single 0.
    for (quint32 t = integer; t; t /= 10)
        rev[n++] = char('0' + t % 10);
    int place = 100000000; // the weight of the first fraction digit written
    if (n == 0) {
        *p++ = '0';
    } else {
        // Each integer digit written costs the fraction one digit, keeping nine in all: for 2.5,
        // place becomes 10000000 and digits 50000000.
        for (int i = n - 1; i >= 0; --i) {
            *p++ = rev[i];
            place /= 10;
            digits /= 10;
        }
    }
    if (digits) {
        *p++ = '.';
        // Stops as soon as what is left is zero, which drops trailing zeros: 2.5 writes 5 and ends
        // as "2.5 ", and 0.25 gives "0.25 ".
        for (; place && digits; place /= 10) {
            *p++ = char('0' + digits / place);
            digits %= place;
        }
    }
    *p++ = ' ';
    out.append(buf, p - buf);
}

qint64 toGrid(double v)
{
    // The cast cuts towards zero: 1.99 gives 127.36, kept as 127, and -0.5 gives -32.
    return qint64(v * 64.);
}

bool onGrid(double v)
{
    const double fixed = v * 64.;
    return fixed == std::floor(fixed);
}

namespace {

qint64 numberAfter(const QByteArray &pdf, const QByteArray &key, qsizetype from, qsizetype to)
{
    const qsizetype at = pdf.indexOf(key, from);
    if (at < 0 || at >= to)
        return -1;
    qsizetype i = at + key.size();
    while (i < pdf.size() && pdf[i] == ' ')
        ++i;
    qint64 v = 0;
    bool any = false;
    for (; i < pdf.size() && pdf[i] >= '0' && pdf[i] <= '9'; ++i, any = true)
        v = v * 10 + (pdf[i] - '0');
    return any ? v : -1;
}

qsizetype objectStart(const QByteArray &pdf, qint64 id)
{
    // The leading newline keeps id 2 from matching the tail of "12 0 obj"; the position returned
    // lies just past "obj".
    const QByteArray head = "\n" + QByteArray::number(id) + " 0 obj";
    const qsizetype at = pdf.indexOf(head);
    return at < 0 ? -1 : at + head.size();
}

// The stream of the object that starts at `object` in a document Qt's engine wrote, its /Length
// an indirect object as Qt writes it: the bytes between "stream" and "endstream".
std::optional<QByteArray> streamData(const QByteArray &pdf, qsizetype object)
{
    const qsizetype data = object < 0 ? -1 : pdf.indexOf("stream\n", object);
    if (data < 0)
        return std::nullopt;
    // The /Length key must lie between the object's start and its stream. Its number names the
    // object holding the length, which is read from the line right after that object's header.
    const qsizetype lengthObject = objectStart(pdf, numberAfter(pdf, "/Length ", object, data));
    const qint64 size
        = lengthObject < 0 ? -1 : numberAfter(pdf, "\n", lengthObject, lengthObject + 2);
    // 7 is the size of "stream" and its newline. A length that is zero, unreadable or running past
    // the document gives nothing.
    if (size <= 0 || data + 7 + size > pdf.size())
        return std::nullopt;
    return pdf.mid(data + 7, size);
}

} // namespace

std::optional<FontProgram> fontProgram(const QRawFont &raw, const QList<quint32> &glyphs)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Resolution);
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        QGlyphRun run;
        run.setRawFont(raw);
        QList<QPointF> positions;
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            positions.append(QPointF(100 + 10 * i, 500));
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(), run);
        if (!painter.end())
            return std::nullopt;
    }
    const QByteArray pdf = buffer.data();
    const qsizetype descriptor = pdf.indexOf("/FontFile2 ");
    if (descriptor < 0)
        return std::nullopt;
    const qsizetype file
        = objectStart(pdf, numberAfter(pdf, "/FontFile2 ", descriptor, pdf.size()));
    const std::optional<QByteArray> data = streamData(pdf, file);
    if (!data)
        return std::nullopt;
    FontProgram program;
    // /Length1 is searched only between the font file object's start and its stream, so another
    // object's /Length1 is never taken.
    program.length = numberAfter(pdf, "/Length1", file, pdf.indexOf("stream\n", file));
    if (program.length <= 0)
        return std::nullopt;
    program.deflated = *data;
    return program;
}

std::optional<ImageObject> imageObject(const QImage &image, const QRectF &rect)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Resolution);
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect, image);
        if (!painter.end())
            return std::nullopt;
    }
    const QByteArray pdf = buffer.data();
    const qsizetype subtype = pdf.indexOf("/Subtype /Image");
    if (subtype < 0 || pdf.indexOf("/Subtype /Image", subtype + 1) >= 0)
        return std::nullopt; // a soft mask is an image of its own
    const qsizetype object = pdf.lastIndexOf(" 0 obj", subtype);
    const qsizetype open = pdf.indexOf("<<", object);
    const qsizetype data = pdf.indexOf("stream\n", object);
    // The dictionary is the text from the first << after the object header to the last >> before
    // its stream, and it must open before the /Subtype entry.
    const qsizetype close = data < 0 ? -1 : pdf.lastIndexOf(">>", data);
    if (object < 0 || open < 0 || close < open || open > subtype)
        return std::nullopt;
    ImageObject taken;
    for (const QByteArray &line : pdf.mid(open + 2, close - open - 2).split('\n')) {
        const QByteArray entry = line.trimmed();
        if (entry.isEmpty() || entry.startsWith("/Length "))
            continue;
        // An entry that refers to another object (ending in R) or names a mask declines the image;
        // the /Length line was skipped above.
        if (entry.endsWith(" R") || entry.contains("Mask"))
            return std::nullopt;
        taken.dictionary += entry + '\n';
    }
    const std::optional<QByteArray> bytes = streamData(pdf, object);
    if (!bytes)
        return std::nullopt;
    taken.data = *bytes;
    return taken;
}

void appendImagePlacement(
    QByteArray &out, const QRectF &rect, const QSize &pixels, const QByteArray &name)
{
    // Example: a rect at 0,0 of 2400 by 1200 units with 600 by 300 pixels writes "4 0 0 4 0 0 cm"
    // and then "600 0 0 -300 0 300 cm". The negative height flips the unit square vertically. An
    // empty pixel size gives infinite scales, which appendNumber writes as 0.
    out += "q\n/GSa gs\n";
    appendNumber(out, rect.width() / pixels.width());
    out += "0 0 ";
    appendNumber(out, rect.height() / pixels.height());
    appendNumber(out, rect.x());
    appendNumber(out, rect.y());
    out += "cm\n";
    appendNumber(out, pixels.width());
    out += "0 0 ";
    appendNumber(out, -pixels.height());
    out += "0 ";
    appendNumber(out, pixels.height());
    out += "cm /" + name + " Do\nQ\n";
}

} // namespace mirax::report::qtpdf
