#pragma once
// Where our PDF writer (pdf_document.h) copies Qt's PDF engine. A page of ours rasterises
// pixel for pixel as the same page painted through QPdfWriter because of these imitations and
// nothing else; they are the writer's only joints to Qt's internals, so a Qt upgrade that
// changes one of them is caught by the test named after it (tests/report/qt_pdf_imitations_
// test.cpp) and the writer can be mended here, or left for the way out in docs/pdf-writer.md.
//
// Each one fails safe where it can: a font program or an image Qt's output no longer yields
// makes the writer decline the document, and Qt's engine writes it as before.

#include <QByteArray>
#include <QList>
#include <QRawFont>

#include <optional>

class QImage;
class QRectF;

namespace mirax::report::qtpdf {

// Device units per inch of the painter's PDF device, as writePdfWithQt sets it up.
constexpr int Resolution = 1200;

// Qt's number format: a number as Qt's engine writes it in a page stream, the integer part and
// the fraction cut (not rounded) to nine digits in all, no exponent, then a blank. Qt keeps
// the trailing zeros; they add nothing and are left out. PDF readers add the decimals up digit
// by digit, so a point written any other way can land a hair away and round to another pixel.
void appendNumber(QByteArray &out, double v);

// Qt's glyph grid: the text engine places lines and glyphs in 1/64 units, a real cut (not
// rounded) to the unit below (towards zero), as QTextLine::draw does with the line's origin.
qint64 toGrid(double v);
// True when v lies on that grid: an advance the text engine adds up without loss.
bool onGrid(double v);

// The font program taken from Qt's own output. Qt's engine rebuilds every glyph it embeds from
// its outline (rounded to whole font units) and numbers the subset's glyphs in order of first
// use after .notdef; a glyph outline written any other way rasterises a pixel apart here and
// there. So the program is Qt's: the glyphs drawn once through QPdfWriter in the order given,
// and the FontFile2 stream of that document taken as it stands (Flate-compressed).
struct FontProgram
{
    QByteArray deflated;
    qint64 length = 0; // the program's size before compression (/Length1)
};
std::optional<FontProgram> fontProgram(const QRawFont &raw, const QList<quint32> &glyphs);

// Qt's image object: an image as Qt's engine stores it (a JPEG where that comes out smaller,
// else compressed samples; its choice, its quality), taken from a document in which Qt drew the
// image into `rect` (device units) with the painter's settings of paintPage. The dictionary's
// entries are Qt's, one a line, without /Length. Nothing for an image Qt writes with a mask or
// anything else in an object of its own (transparency): such pages stay Qt's to write.
struct ImageObject
{
    QByteArray dictionary;
    QByteArray data; // the stream as Qt wrote it, in its own /Filter
};
std::optional<ImageObject> imageObject(const QImage &image, const QRectF &rect);

// Where Qt's engine puts an image: in its own graphics state, the image's unit square scaled
// to the pixels' size, then the pixels to `rect` (device units), each scale a quotient Qt
// writes in its number format.
void appendImagePlacement(
    QByteArray &out, const QRectF &rect, const QSize &pixels, const QByteArray &name);

} // namespace mirax::report::qtpdf
