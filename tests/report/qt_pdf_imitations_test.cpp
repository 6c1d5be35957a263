// The behaviours of Qt's PDF engine and text engine our PDF writer copies
// (report/qt_pdf_imitations.h), each checked against what this Qt does, without our writer: when
// a Qt upgrade changes one, the test named after it fails here rather than a pixel somewhere in
// an annex.
#include <gtest/gtest.h>

#include "report/fonts.h"
#include "report/layout.h"
#include "report/qt_pdf_imitations.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtEndian>

#include <functional>
#include <set>

using namespace mirax::report;

namespace {

QByteArray inflate(const QByteArray &deflated, qint64 size)
{
    QByteArray withLength(4, '\0');
    qToBigEndian<quint32>(quint32(size), withLength.data());
    return qUncompress(withLength + deflated);
}

// The first page's content stream, as Qt's engine writes it for what `paint` draws on a
// 1200 dpi QPdfWriter, uncompressed.
QByteArray qtPageStream(const std::function<void(QPainter &, QPaintDevice &)> &paint)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(qtpdf::Resolution);
        QPainter painter(&writer);
        paint(painter, writer);
    }
    const QByteArray pdf = buffer.data();
    const QRegularExpressionMatch contents
        = QRegularExpression(QStringLiteral("/Contents (\\d+) 0 R")).match(QLatin1String(pdf));
    if (!contents.hasMatch())
        return QByteArray();
    const qsizetype object = pdf.indexOf("\n" + contents.captured(1).toLatin1() + " 0 obj");
    const qsizetype data = pdf.indexOf("stream\n", object) + 7;
    const qsizetype end = pdf.indexOf("endstream", data);
    if (object < 0 || data < 7 || end < 0)
        return QByteArray();
    return inflate(pdf.mid(data, end - data), 1 << 20);
}

// A number as our writer writes it, without the blank after it.
QByteArray ours(double v)
{
    QByteArray out;
    qtpdf::appendNumber(out, v);
    return out.chopped(1);
}

// A number Qt wrote, without the trailing zeros of its fraction.
QByteArray trimmed(QByteArray n)
{
    if (!n.contains('.'))
        return n;
    while (n.endsWith('0'))
        n.chop(1);
    if (n.endsWith('.'))
        n.chop(1);
    return n;
}

quint16 be16(const QByteArray &t, qsizetype at)
{
    return qFromBigEndian<quint16>(t.constData() + at);
}

// A table of a TrueType font program, found through its table directory.
QByteArray trueTypeTable(const QByteArray &font, const char *tag)
{
    const int tables = font.size() >= 12 ? be16(font, 4) : 0;
    for (int i = 0; i < tables; ++i) {
        const qsizetype entry = 12 + 16 * i;
        if (entry + 16 > font.size())
            break;
        if (font.mid(entry, 4) == tag) {
            const quint32 offset = qFromBigEndian<quint32>(font.constData() + entry + 8);
            const quint32 length = qFromBigEndian<quint32>(font.constData() + entry + 12);
            return font.mid(offset, length);
        }
    }
    return QByteArray();
}

// The advance of a glyph in font units, from the hhea and hmtx tables.
int advanceOf(const QByteArray &hhea, const QByteArray &hmtx, quint32 glyph)
{
    const int metrics = be16(hhea, 34);
    const int m = std::min<int>(int(glyph), metrics - 1);
    return be16(hmtx, 4 * m);
}

} // namespace

// Qt's engine writes each coordinate with its fraction cut, not rounded, to nine digits in all.
TEST(QtImitation, QtsPdfEngineCutsNumbersToNineDigits)
{
    const std::vector<double> values {0, 1, 7.5, 0.1234567896, 0.99999999995, 3.999999999,
        12345.6789, 123456.7890123, 4093.7007874015749, 9921.2598425196846, 0.000000001,
        0.0000000004, 283.43333333333334, 2.0000000001, -0.1234567896, -336.5625, -12345.6789};
    const QByteArray stream = qtPageStream([&](QPainter &p, QPaintDevice &) {
        p.setPen(QPen(Qt::black, 3));
        for (const double v : values)
            p.drawLine(QPointF(v, 2), QPointF(3, v)); // never a point alone
    });
    const QList<QByteArray> tokens = stream.simplified().split(' ');
    std::vector<QByteArray> moves, lines;
    for (qsizetype i = 2; i < tokens.size(); ++i) {
        if (tokens[i] == "m")
            moves.push_back(tokens[i - 2]);
        if (tokens[i] == "l")
            lines.push_back(tokens[i - 1]);
    }
    ASSERT_EQ(moves.size(), values.size()) << stream.toStdString();
    ASSERT_EQ(lines.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        EXPECT_EQ(ours(values[i]).toStdString(), trimmed(moves[i]).toStdString());
        EXPECT_EQ(ours(values[i]).toStdString(), trimmed(lines[i]).toStdString());
    }
}

// QTextLine::draw puts the line's origin on the text engine's 1/64 grid, cut towards zero, and
// adds the glyph's own offset on the same grid: the first glyph's move in the page stream.
TEST(QtImitation, QtsTextEnginePlacesGlyphsOnAGridOf64thsCutTowardsZero)
{
    ensureReportFonts();
    const std::vector<QPointF> origins {QPointF(100.009, 200.77), QPointF(100.30, 200.0),
        QPointF(37.49, 55.999), QPointF(2000.0156249, 4000.0078125), QPointF(0.5, 0.99)};
    for (const QPointF &origin : origins) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(origin.x()).arg(origin.y()).toStdString());
        QPointF first;
        const QByteArray stream = qtPageStream([&](QPainter &p, QPaintDevice &device) {
            QTextLayout layout(QStringLiteral("Tel"), QFont(qfont(Font::arial(9)), &device));
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            first = layout.lineAt(0).glyphRuns().at(0).positions().at(0);
            layout.draw(&p, origin);
        });
        const QRegularExpressionMatch move
            = QRegularExpression(QStringLiteral("Tm\\s+(\\S+) (\\S+) Td"))
                  .match(QLatin1String(stream));
        ASSERT_TRUE(move.hasMatch()) << stream.toStdString();
        const double x = double(qtpdf::toGrid(origin.x()) + qtpdf::toGrid(first.x())) / 64.;
        const double y = double(qtpdf::toGrid(origin.y()) + qtpdf::toGrid(first.y())) / 64.;
        EXPECT_EQ(ours(x).toStdString(), trimmed(move.captured(1).toLatin1()).toStdString());
        EXPECT_EQ(ours(-y).toStdString(), trimmed(move.captured(2).toLatin1()).toStdString());
    }
    EXPECT_EQ(qtpdf::toGrid(100.009), 6400); // 6400.576: cut, not rounded
    EXPECT_EQ(qtpdf::toGrid(-0.01), 0); // -0.64
}

// For Latin text without kerning the text engine puts each glyph after the one before by the
// font's own advance on the 1/64 grid: our writer adds those advances itself for a number or
// a name instead of laying out every text.
TEST(QtImitation, QtsTextEngineAdvancesLatinTextByTheFontsOwnAdvances)
{
    ensureReportFonts();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter device(&buffer);
    device.setResolution(qtpdf::Resolution);
    for (const Font &font : {Font::arial(7), Font::arial(8, true), Font::times(9), Font::courier(8),
             Font::arial(5.5)}) {
        const QString text = QStringLiteral("1.234.567,89 (-) AÇÃO Nº 12ª");
        QTextLayout layout(text, QFont(qfont(font), &device));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.lineAt(0).glyphRuns();
        ASSERT_EQ(runs.size(), 1);
        const QRawFont raw = runs[0].rawFont();
        const QList<quint32> glyphs = runs[0].glyphIndexes();
        const QList<QPointF> positions = runs[0].positions();
        ASSERT_EQ(glyphs.size(), text.size()) << "one glyph per character";
        qint64 x = qtpdf::toGrid(positions[0].x());
        for (qsizetype i = 1; i < glyphs.size(); ++i) {
            QPointF advance;
            ASSERT_TRUE(raw.advancesForGlyphIndexes(
                &glyphs[i - 1], &advance, 1, QRawFont::SeparateAdvances));
            ASSERT_TRUE(qtpdf::onGrid(advance.x())) << advance.x();
            x += qtpdf::toGrid(advance.x());
            EXPECT_EQ(qtpdf::toGrid(positions[i].x()), x) << "glyph " << i;
            EXPECT_EQ(positions[i].y(), positions[0].y());
        }
    }
    EXPECT_TRUE(qtpdf::onGrid(75.0 / 64.));
    EXPECT_FALSE(qtpdf::onGrid(75.5 / 64.));
}

// Qt's engine embeds a subset whose glyphs are numbered in order of first use after .notdef, so
// a glyph's character id in our page streams is its place in that order; the program is taken
// from Qt's output, glyphs drawn in that order.
TEST(QtImitation, QtsPdfEngineNumbersTheSubsetsGlyphsInOrderOfFirstUse)
{
    ensureReportFonts();
    for (const Font &font : {Font::arial(9), Font::times(8, true)}) {
        const QRawFont raw = QRawFont::fromFont(qfont(font));
        ASSERT_TRUE(raw.isValid());
        const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("Wil.M"));
        const std::optional<qtpdf::FontProgram> program = qtpdf::fontProgram(raw, glyphs);
        ASSERT_TRUE(program.has_value()) << "Qt's output no longer yields the font program";
        const QByteArray subset = inflate(program->deflated, program->length);
        ASSERT_EQ(subset.size(), program->length);

        const QByteArray maxp = trueTypeTable(subset, "maxp");
        ASSERT_GE(maxp.size(), 6);
        EXPECT_EQ(be16(maxp, 4), glyphs.size() + 1) << ".notdef and the glyphs drawn";
        const QByteArray hhea = trueTypeTable(subset, "hhea");
        const QByteArray hmtx = trueTypeTable(subset, "hmtx");
        const QByteArray fullHhea = raw.fontTable("hhea");
        const QByteArray fullHmtx = raw.fontTable("hmtx");
        ASSERT_GE(hhea.size(), 36);
        std::set<int> advances;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const int expected = advanceOf(fullHhea, fullHmtx, glyphs[i]);
            EXPECT_EQ(advanceOf(hhea, hmtx, quint32(i + 1)), expected) << "glyph " << i + 1;
            advances.insert(expected);
        }
        EXPECT_GE(advances.size(), 3u) << "the glyphs' advances tell them apart";
    }
}

// Qt's engine draws an image in a graphics state of its own: scaled from its pixels to the
// place, then its unit square to the pixels, the picture upside down as PDF wants it. The
// picture itself is kept as Qt chose (taken from its output); one with transparency, which Qt
// gives a mask of its own, is not taken.
TEST(QtImitation, QtsPdfEnginePlacesAnImageThroughItsUnitSquare)
{
    QImage picture(37, 23, QImage::Format_RGB32);
    picture.fill(QColor(10, 120, 200));
    const std::vector<QRectF> places {QRectF(300, 302.3622047, 850.3937, 826.7716535),
        QRectF(0.5, 1.25, 37, 23), QRectF(4000.0001, 5000.123456789, 1.5, 3000)};
    for (const QRectF &place : places) {
        SCOPED_TRACE(place.x());
        const QByteArray stream = qtPageStream([&](QPainter &p, QPaintDevice &) {
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(place, picture);
        });
        const qsizetype draw = stream.indexOf(" Do");
        const qsizetype begin = stream.lastIndexOf("q\n/GSa gs", draw);
        ASSERT_TRUE(draw > 0 && begin >= 0) << stream.toStdString();
        const QList<QByteArray> qt
            = stream.mid(begin, stream.indexOf('Q', draw) + 1 - begin).simplified().split(' ');
        QByteArray placement;
        qtpdf::appendImagePlacement(placement, place, picture.size(), "Im1");
        const QList<QByteArray> mine = placement.simplified().split(' ');
        ASSERT_EQ(mine.size(), qt.size()) << placement.toStdString() << "\n"
                                          << stream.toStdString();
        for (qsizetype i = 0; i < qt.size(); ++i) {
            if (!qt[i].startsWith("/Im")) {
                EXPECT_EQ(mine[i].toStdString(), trimmed(qt[i]).toStdString()) << "token " << i;
            }
        }
    }

    const std::optional<qtpdf::ImageObject> opaque
        = qtpdf::imageObject(picture, QRectF(10, 10, 370, 230));
    ASSERT_TRUE(opaque.has_value()) << "Qt's output no longer yields the picture";
    EXPECT_TRUE(opaque->dictionary.contains("/Width 37\n")) << opaque->dictionary.toStdString();
    EXPECT_FALSE(opaque->dictionary.contains("/Length"));
    EXPECT_FALSE(opaque->data.isEmpty());
    QImage transparent = picture.convertToFormat(QImage::Format_ARGB32);
    transparent.setPixel(3, 3, qRgba(0, 0, 0, 0));
    EXPECT_FALSE(qtpdf::imageObject(transparent, QRectF(10, 10, 370, 230)).has_value());
}
