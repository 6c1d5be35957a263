// Our PDF writer against Qt's PDF engine: the same pages rasterised pixel for pixel, the same
// text read back, and Qt's path taken for what our writer does not draw.
#include <gtest/gtest.h>

#include "report/fonts.h"
#include "report/layout.h"
#include "report/painter.h"
#include "report/pdf_document.h"
#include "support/pdf_structure.h"
#include "support/pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtEndian>

#include <set>

using namespace mirax::report;

namespace {

// Returns the program's standard output once it has finished, whatever its exit code. If it cannot
// be started or runs past 60 seconds, the result is empty, so callers see a missing tool as empty
// output.
QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QByteArray();
    return p.readAllStandardOutput();
}

// Every page as pdftoppm draws it at `dpi`, the image file's bytes.
QList<QByteArray> pageImages(const QString &pdf, int dpi)
{
    // The directory and pdftoppm's files are removed when this function returns, so each page's
    // bytes are read into the list first. Entries are sorted by name, which is page order as long
    // as the page numbers in the names have the same width. Comparing two PPM files byte for byte
    // compares their sizes in the header as well as every pixel.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("p"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), pdf, prefix});
    QList<QByteArray> pages;
    const QStringList files
        = QDir(dir.path()).entryList({QStringLiteral("p*.ppm")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            pages.append(f.readAll());
    }
    return pages;
}

// Finds the first line of pdfinfo's output that starts with the key and a colon, and returns what
// follows, trimmed. For example, "Pages:          12" with key "Pages" gives "12". Keys with a
// space, such as "Page size", work the same way. Returns empty if the key is absent or pdfinfo
// gave no output.
QString pdfInfo(const QString &pdf, const QString &key)
{
    for (const QByteArray &line : run(QStringLiteral("pdfinfo"), {pdf}).split('\n')) {
        const QString l = QString::fromUtf8(line);
        if (l.startsWith(key + u':'))
            return l.mid(key.size() + 1).trimmed();
    }
    return QString();
}

Primitive text(const QString &s, const Font &font, Qt::Alignment align, const QRectF &rect,
    const QColor &color = Qt::black)
{
    Primitive p;
    p.kind = Primitive::Kind::Text;
    p.text = s;
    p.font = font;
    p.align = align;
    p.rect = rect;
    p.color = color;
    return p;
}

// The rect holds a start and an end point: a zero height gives a horizontal rule and a zero width
// a vertical one, as drawingPage uses them.
Primitive line(const QRectF &from_to, double width, const QColor &color)
{
    Primitive p;
    p.kind = Primitive::Kind::Line;
    p.rect = from_to;
    p.penWidth = width;
    p.color = color;
    return p;
}

// A box takes the line's pen and colour and adds a fill. Callers pass an invalid QColor() for a
// box with a border only.
Primitive box(const QRectF &r, double width, const QColor &color, const QColor &fill)
{
    Primitive p = line(r, width, color);
    p.kind = Primitive::Kind::Box;
    p.fill = fill;
    return p;
}

// Texts in every alignment, fonts and sizes, accents and symbols, trailing blanks, texts
// wider than their cell (cut at its sides), in several colours.
RenderedPage textPage()
{
    // The eight texts times seven alignments give 56 items, numbered by n. Item n takes font n % 6
    // and colour n % 3. Its x start, 3.1 + 0.17 * (n % 5) mm, keeps positions off whole
    // millimetres.
    const QStringList texts {QStringLiteral("1.234.567,89"),
        QStringLiteral("MANUTENÇÃO DA ESCOLA MUNICIPAL JOÃO XXIII E OUTRAS"),
        QStringLiteral("Nº 12ª § 3º – Ação é ÃÕÉÍÓÚÂÊÔÀÇ"), QStringLiteral("fim "),
        QStringLiteral("  recuo"), QStringLiteral("fi ffl AV To"),
        QStringLiteral("AVATAR To Yo LT WAVE P. Vá Tê"), QStringLiteral("(-) 0,00 ")};
    const std::vector<Font> fonts {Font::arial(8), Font::arial(7, true),
        Font::times(9, false, true), Font::courier(8), Font::arial(14, true),
        Font::times(6.5, true)};
    const std::vector<Qt::Alignment> aligns {Qt::AlignLeft | Qt::AlignVCenter,
        Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom, Qt::AlignCenter,
        Qt::AlignHCenter | Qt::AlignBottom};
    const std::vector<QColor> colors {Qt::black, QColor(0x20, 0x40, 0x80), QColor(192, 0, 0)};
    RenderedPage page;
    double y = 4;
    int n = 0;
    for (const QString &s : texts) {
        for (size_t a = 0; a < aligns.size(); ++a, ++n) {
            // Every fourth item gets a 12 mm cell, so the longer texts overflow and are cut. The
            // others widen with n: n = 1 gives 27.67 mm.
            const double width = (n % 4 == 0) ? 12 : 27.3 + 0.37 * n;
            page.items.push_back(text(s, fonts[size_t(n) % fonts.size()], aligns[a],
                QRectF(3.1 + 0.17 * double(n % 5), y, width, 4.6), colors[size_t(n) % 3]));
            y += 5.3;
            // y grows by 5.3 per item. After 36 items it would reach 194.8, so item 36 starts
            // again at 4 and the later items fall on rows already used.
            if (y > 190) {
                y = 4;
            }
        }
    }
    return page;
}

// Rules and boxes of several widths and colours: hairlines, thick rules, boxes filled with
// and without a border, a border without a fill.
RenderedPage drawingPage()
{
    RenderedPage page;
    // A width of 0 is a hairline. Each of the seven rows draws a rule, a vertical rule shifted 3.3
    // mm per row, an unfilled box, a filled box with the row's border, and a filled box with a
    // zero-width border.
    const std::vector<double> widths {0, 0.05, 0.1, 0.2, 0.3, 0.75, 1.4};
    const std::vector<QColor> colors {Qt::black, QColor(128, 128, 128), QColor(10, 120, 200)};
    double y = 5;
    for (size_t i = 0; i < widths.size(); ++i) {
        const QColor c = colors[i % colors.size()];
        page.items.push_back(line(QRectF(5, y, 120.3, 0), widths[i], c));
        page.items.push_back(line(QRectF(5 + 3.3 * double(i), y + 2, 0, 17.7), widths[i], c));
        page.items.push_back(box(QRectF(40.15, y + 2, 30.2, 6.35), widths[i], c, QColor()));
        page.items.push_back(
            box(QRectF(75.4, y + 2, 22.9, 6.35), widths[i], c, QColor(192, 220, 192)));
        page.items.push_back(box(QRectF(100.7, y + 2, 11.1, 6.35), 0, c, QColor(230, 230, 250)));
        // The rows step 24.1 mm, so the seventh starts at 5 + 6 × 24.1 = 149.6 mm.
        y += 24.1;
    }
    // The label is drawn over the first row's filled box, so text on a fill is compared too.
    page.items.push_back(text(QStringLiteral("TOTAL GERAL"), Font::arial(9, true), Qt::AlignCenter,
        QRectF(75.4, 5 + 2, 22.9, 6.35)));
    return page;
}

// A picture as a logo might be: shades and fine detail (a photograph) or a few flat colours with
// sharp edges (a drawing), where a JPEG written any other way shows.
QImage picture(int width, int height, QImage::Format format, bool photograph)
{
    // Every picture is drawn in RGB32 and only converted to the requested format at the end.
    // Grayscale, indexed and mono pictures therefore get whatever Qt's conversion makes of these
    // colours.
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The noise ranges from 0 to 22. It breaks up the smooth gradients of the photograph;
            // the drawing gets none.
            const int noise = photograph ? (x * 7919 + y * 104729) % 23 : 0;
            // The blue stripe test is taken before the yellow one. For example, x = 6, y = 2 gives
            // (1 + 0) % 3 = 1, not blue, then (6 + 2) % 4 = 0, so the pixel is yellow.
            const QRgb flat = (x / 5 + y / 7) % 3 == 0 ? qRgb(0, 80, 160)
                : (x + y) % 4 == 0                     ? qRgb(250, 200, 0)
                                                       : qRgb(255, 255, 255);
            img.setPixel(x, y,
                photograph ? qRgb((x * 255 / width + noise) % 256, (y * 255 / height) % 256,
                    (x * y + noise) % 256)
                           : flat);
        }
    }
    return img.convertToFormat(format);
}

Primitive image(const QImage &img, const QRectF &rect)
{
    Primitive p;
    p.kind = Primitive::Kind::Image;
    p.image = img;
    p.rect = rect;
    return p;
}

// The paths of one case's two files: ours from writePdf, qt from writePdfWithQt.
struct Written
{
    QString ours;
    QString qt;
};

// The files are named after the case with "-ours.pdf" and "-qt.pdf" appended. Failures are
// EXPECTs, so a case goes on with the other file when one writer fails. Both files get the
// structure check before any tool reads them.
Written writeBoth(const QTemporaryDir &dir, const RenderedReport &doc, const QString &name)
{
    Written w {dir.filePath(name + QStringLiteral("-ours.pdf")),
        dir.filePath(name + QStringLiteral("-qt.pdf"))};
    QString error;
    EXPECT_TRUE(writePdf(doc, w.ours, &error)) << error.toStdString();
    EXPECT_TRUE(writePdfWithQt(doc, w.qt, &error)) << error.toStdString();
    mirax::test::expectSoundPdf(w.ours);
    mirax::test::expectSoundPdf(w.qt);
    return w;
}

} // namespace

TEST(PdfWriter, SamePixelsAndTextAsQtsEngine)
{
    ensureReportFonts();
    struct Case
    {
        const char *name;
        RenderedReport doc;
    };
    // The cases are built before the skip below, so the checks on the rendered amounts run even
    // where Poppler is missing.
    std::vector<Case> cases;
    {
        RenderedReport doc;
        doc.title = QStringLiteral("Texto em todos os alinhamentos");
        doc.page.paper = QPageSize::A4;
        doc.pages.push_back(textPage());
        cases.push_back({"texts", doc});
    }
    {
        RenderedReport doc;
        doc.title = QStringLiteral("Linhas e caixas");
        doc.page.paper = QPageSize::Letter;
        doc.pages.push_back(drawingPage());
        cases.push_back({"drawings", doc});
    }
    {
        // Landscape, an empty page among others, many pages, an accented title.
        RenderedReport doc;
        doc.title = QStringLiteral("Anexo XIII — Execução Orçamentária");
        doc.page.paper = QPageSize::A4;
        doc.page.orientation = QPageLayout::Landscape;
        // The fourth page (index 3) stays empty. Page counts from pdfinfo and pdftoppm must still
        // include it.
        for (int i = 0; i < 12; ++i) {
            RenderedPage page;
            if (i != 3) {
                page.items.push_back(text(QStringLiteral("Página %1 de 12").arg(i + 1),
                    Font::arial(8), Qt::AlignRight | Qt::AlignVCenter, QRectF(200, 5, 80, 4)));
                page.items.push_back(line(QRectF(10, 10, 277, 0), 0.3, Qt::black));
                // Each page gets its own number at its own height: i = 3 gives "3001.50" at y = 23
                // mm.
                page.items.push_back(text(QString::number(1000.5 * i, 'f', 2), Font::courier(9),
                    Qt::AlignLeft | Qt::AlignVCenter, QRectF(10, 20 + i, 50, 4)));
            }
            doc.pages.push_back(page);
        }
        cases.push_back({"pages", doc});
    }

    {
        // Amounts the layout draws smaller (in half points, down to 5 pt) to fit their cells.
        Report r;
        r.title = QStringLiteral("Valores reduzidos");
        r.page.paper = QPageSize::A4;
        // A single column, VALOR, with four rows. The mask gives positives and negatives the same
        // grouped, two-decimal form. The three cells of 16.3, 18.9 and 15.7 mm are narrow enough
        // that the larger amounts must shrink.
        auto d = std::make_shared<DataSet>(QStringList {"VALOR"});
        for (const double v : {999999999999.99, -823307115.95, 1081340680.0, 12.5})
            d->addRow({v});
        Body &b = r.section().body();
        b.data = d;
        b.detail = Band(4.5);
        const auto right = Qt::AlignRight | Qt::AlignVCenter;
        const QString mask = QStringLiteral("#,0.00;-#,0.00");
        b.detail.add(Element::field(
            {5, 0, 16.3, 4.5}, QStringLiteral("VALOR"), Font::arial(7), right, mask));
        b.detail.add(Element::field(
            {25.2, 0, 18.9, 4.5}, QStringLiteral("VALOR"), Font::arial(8, true), right, mask));
        b.detail.add(Element::field({48, 0, 15.7, 4.5}, QStringLiteral("VALOR"), Font::times(9),
            Qt::AlignHCenter | Qt::AlignVCenter, mask));
        const RenderedReport doc = render(r);
        // The fields are set at 7, 8 and 9 pt, so at least four distinct sizes on the page means
        // at least one cell was drawn smaller. The half-point steps make 5.5 or 5.0 the expected
        // sizes of the tightest fits.
        std::set<double> sizes;
        for (const Primitive &p : doc.pages.at(0).items)
            sizes.insert(p.font.size);
        EXPECT_GE(sizes.size(), 4u) << "no cell was drawn smaller";
        EXPECT_TRUE(sizes.count(5.5) || sizes.count(5.0));
        cases.push_back({"shrunk amounts", doc});
    }
    {
        // Logos: a photograph and a drawing in the colour models a picture file gives, in the
        // annex header's place and stretched, the same picture again on the next page.
        RenderedReport doc;
        doc.title = QStringLiteral("Logotipos");
        doc.page.paper = QPageSize::A4;
        const QImage photo = picture(240, 232, QImage::Format_RGB32, true);
        // Seven pictures, each drawn twice per row: at 18 × 17.5 mm and stretched to 73.3 × 21.1
        // mm. The rows step 25.7 mm, so the last starts at 159.5 mm. Both pages use the same
        // images, so the second page draws pictures already written once.
        const QImage images[] = {photo, picture(120, 90, QImage::Format_RGB32, false),
            picture(64, 64, QImage::Format_Grayscale8, true),
            picture(50, 40, QImage::Format_Indexed8, false),
            picture(8, 8, QImage::Format_RGB888, false),
            picture(40, 30, QImage::Format_Mono, false),
            picture(33, 17, QImage::Format_ARGB32, true)};
        for (int i = 0; i < 2; ++i) {
            RenderedPage page;
            double y = 5.3;
            for (const QImage &img : images) {
                page.items.push_back(image(img, QRectF(5.1, y, 18, 17.5)));
                page.items.push_back(image(img, QRectF(40.37, y, 73.3, 21.1)));
                y += 25.7;
            }
            page.items.push_back(text(QStringLiteral("PREFEITURA MUNICIPAL"), Font::arial(12, true),
                Qt::AlignLeft | Qt::AlignVCenter, QRectF(25, 5.3, 120, 6)));
            doc.pages.push_back(page);
        }
        cases.push_back({"images", doc});
    }

    // Both files rasterised and read back by Poppler.
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = writeBoth(dir, c.doc, QString::fromLatin1(c.name));
        // The producer being mirax8 shows our writer produced the file rather than falling back to
        // Qt's engine. Otherwise the comparison with Qt would prove nothing.
        EXPECT_EQ(pdfInfo(w.ours, QStringLiteral("Producer")), QStringLiteral("mirax8"))
            << "our writer was not the one that wrote it";
        EXPECT_EQ(pdfInfo(w.ours, QStringLiteral("Title")), c.doc.title);
        EXPECT_EQ(pdfInfo(w.ours, QStringLiteral("Pages")).toInt(), c.doc.pageCount());
        EXPECT_EQ(pdfInfo(w.ours, QStringLiteral("Page size")),
            pdfInfo(w.qt, QStringLiteral("Page size")));
        // An ASSERT on the page counts returns from the whole test, so a count mismatch skips the
        // remaining cases too.
        for (const int dpi : {100, 300}) {
            const QList<QByteArray> ours = pageImages(w.ours, dpi);
            const QList<QByteArray> qt = pageImages(w.qt, dpi);
            ASSERT_EQ(ours.size(), c.doc.pageCount());
            ASSERT_EQ(qt.size(), ours.size());
            for (qsizetype i = 0; i < ours.size(); ++i)
                EXPECT_TRUE(ours[i] == qt[i]) << "page " << i + 1 << " at " << dpi << " dpi";
        }
        const QByteArray ourText = run(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), w.ours, QStringLiteral("-")});
        // The text is compared as std::string, so a mismatch prints both texts readably.
        EXPECT_EQ(ourText.toStdString(),
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), w.qt, QStringLiteral("-")})
                .toStdString());
        const QByteArray fonts = run(QStringLiteral("pdffonts"), {w.ours});
        // The first two lines of pdffonts' output are its heading and dashes. In each font row, "
        // yes yes yes " covers the emb, sub and uni columns: embedded, subset and with a Unicode
        // map.
        for (const QByteArray &l : fonts.split('\n').mid(2)) {
            if (!l.trimmed().isEmpty()) {
                EXPECT_TRUE(l.contains(" yes yes yes ")) << "not embedded: " << l.toStdString();
            }
        }
    }
}

TEST(PdfWriter, AccentedCapitalsBuiltFromComponentsArePrinted)
{
    // "Ã" in Liberation Sans is a composite glyph (A and a tilde): both parts must reach the
    // embedded font, so the page shows the letter with its accent.
    ensureReportFonts();
    // The check reads the raw TrueType tables of the face that Font::arial maps to, to make sure
    // the glyph really is composite on this machine.
    const QRawFont raw = QRawFont::fromFont(qfont(Font::arial(12)));
    const QList<quint32> glyph = raw.glyphIndexesForString(QStringLiteral("Ã"));
    ASSERT_EQ(glyph.size(), 1);
    const QByteArray head = raw.fontTable("head");
    const QByteArray loca = raw.fontTable("loca");
    const QByteArray glyf = raw.fontTable("glyf");
    // A non-zero indexToLocFormat, at offset 50 of head, means loca holds 32-bit offsets. The
    // short form stores half the offset, hence the doubling.
    const bool longLoca = qFromBigEndian<qint16>(head.constData() + 50) != 0;
    const quint32 at = longLoca ? qFromBigEndian<quint32>(loca.constData() + 4 * glyph[0])
                                : 2u * qFromBigEndian<quint16>(loca.constData() + 2 * glyph[0]);
    ASSERT_LT(qsizetype(at) + 2, glyf.size());
    // A glyph's first int16 in glyf is its contour count, and a negative count marks a composite
    // glyph. Without one, the test would not exercise component glyphs.
    ASSERT_LT(qFromBigEndian<qint16>(glyf.constData() + at), 0) << "not a composite glyph here";

    RenderedReport doc;
    doc.page.paper = QPageSize::A5;
    RenderedPage page;
    page.items.push_back(
        text(QStringLiteral("ÃÃÃ"), Font::arial(12), Qt::AlignLeft, QRectF(10, 10, 60, 8)));
    doc.pages.push_back(page);
    // The same page with plain A's. If the tilde components were dropped, the accented page would
    // rasterise exactly like this one.
    RenderedReport plain = doc;
    plain.pages[0].items[0].text = QStringLiteral("AAA");
    QTemporaryDir dir;
    const Written accented = writeBoth(dir, doc, QStringLiteral("accented"));
    const Written bare = writeBoth(dir, plain, QStringLiteral("bare"));
    // The files are written before the skip, so both writers and their structure checks run even
    // without Poppler.
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    const QList<QByteArray> ours = pageImages(accented.ours, 150);
    ASSERT_EQ(ours.size(), 1);
    EXPECT_TRUE(ours == pageImages(accented.qt, 150));
    EXPECT_FALSE(ours == pageImages(bare.ours, 150)) << "the tildes are missing";
    // Without -layout, and trimmed, the text must be exactly the three accented letters.
    EXPECT_EQ(run(QStringLiteral("pdftotext"), {accented.ours, QStringLiteral("-")}).trimmed(),
        QStringLiteral("ÃÃÃ").toUtf8());
}

TEST(PdfWriter, WhatOurWriterDoesNotDrawGoesThroughQt)
{
    ensureReportFonts();
    // A logo with transparency: Qt's engine adds a mask of its own to the picture.
    QImage transparent = picture(40, 30, QImage::Format_ARGB32, false);
    // Row 3 is made fully transparent, so the picture has real alpha rather than only an alpha
    // format.
    for (int x = 0; x < 40; ++x)
        transparent.setPixel(x, 3, qRgba(0, 0, 0, 0));
    const struct
    {
        const char *name;
        Primitive item;
    } cases[] = {
        {"transparent image", image(transparent, QRectF(10, 10, 18, 17.5))},
        {"tab", text(QStringLiteral("a\tb"), Font::arial(9), Qt::AlignLeft, QRectF(10, 30, 40, 5))},
        {"line break",
            text(QStringLiteral("duas\nlinhas"), Font::arial(9), Qt::AlignLeft,
                QRectF(10, 30, 40, 5))},
        {"justified",
            text(QStringLiteral("texto justificado"), Font::arial(9), Qt::AlignJustify,
                QRectF(10, 30, 40, 5))},
    };
    // Poppler reads the files back where it can be started; our writer declines each case on
    // every system.
    const bool readBack = mirax::test::pdfToolsMissing().isEmpty();
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RenderedReport doc;
        doc.title = QStringLiteral("Relatório");
        doc.page.paper = QPageSize::A5;
        RenderedPage page;
        page.items.push_back(
            text(QStringLiteral("cabeçalho"), Font::arial(9), Qt::AlignLeft, QRectF(10, 5, 40, 5)));
        page.items.push_back(c.item);
        doc.pages.push_back(page);
        // Our writer must decline each of these pages, and writePdf must still succeed through Qt.
        // The producer check below confirms the file came from Qt's engine.
        EXPECT_FALSE(PdfDocument::build(doc).has_value());
        // Spaces are replaced so each case's file names carry no blanks.
        const Written w = writeBoth(dir, doc, QString::fromLatin1(c.name).replace(u' ', u'_'));
        if (!readBack)
            continue;
        EXPECT_TRUE(pdfInfo(w.ours, QStringLiteral("Producer")).startsWith(QStringLiteral("Qt")));
        EXPECT_TRUE(pageImages(w.ours, 100) == pageImages(w.qt, 100));
    }
    // The skip comes last, so the declines and the writes above are still checked where Poppler is
    // missing.
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
}

TEST(PdfWriter, AMissingFolderFailsWithTheSameMessageAsQtsPath)
{
    RenderedReport doc;
    doc.page.paper = QPageSize::A4;
    RenderedPage page;
    page.items.push_back(
        text(QStringLiteral("x"), Font::arial(9), Qt::AlignLeft, QRectF(10, 5, 40, 5)));
    doc.pages.push_back(page);
    // Our writer accepts this page, so writePdf's failure can only come from opening the file, not
    // from a fallback to Qt.
    ASSERT_TRUE(PdfDocument::build(doc).has_value());
    const QString path = QStringLiteral("/nonexistent/dir/x.pdf");
    QString ours, qt;
    EXPECT_FALSE(writePdf(doc, path, &ours));
    EXPECT_FALSE(writePdfWithQt(doc, path, &qt));
    EXPECT_FALSE(ours.isEmpty());
    // Both paths must fail the same way: a non-empty message, the same text, and no file left
    // behind.
    EXPECT_EQ(ours, qt);
    EXPECT_FALSE(QFile::exists(path));
}

// A bold or italic face the machine does not have is made by Qt from the regular one (thicker
// or slanted outlines): such a document must still look as Qt draws it.
TEST(PdfWriter, FacesQtMakesItselfLookAsQtDrawsThem)
{
    ensureReportFonts();
    // This family has only a regular face, so bold and italic must be made by Qt. Machines without
    // it skip the test.
    const QString family = QStringLiteral("DejaVu Math TeX Gyre"); // a regular face only
    if (!QFontDatabase::families().contains(family))
        GTEST_SKIP() << "no font with a single face here";
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        Font font;
    } cases[] = {{"bold", {family, 11, true, false, false}},
        {"italic", {family, 11, false, true, false}}, {"plain", {family, 11, false, false, false}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RenderedReport doc;
        doc.page.paper = QPageSize::A5;
        RenderedPage page;
        page.items.push_back(text(
            QStringLiteral("Saldo 1.234,56 e Ação"), c.font, Qt::AlignLeft, QRectF(10, 10, 90, 8)));
        doc.pages.push_back(page);
        const Written w = writeBoth(dir, doc, QString::fromLatin1(c.name));
        // The plain face is compared too, as a baseline alongside the faces Qt makes itself.
        for (const int dpi : {100, 300})
            EXPECT_TRUE(pageImages(w.ours, dpi) == pageImages(w.qt, dpi)) << dpi << " dpi";
    }
}
