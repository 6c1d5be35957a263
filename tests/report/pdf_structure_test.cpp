// The structure check the tests run over every PDF they write: what it finds in a broken file,
// that both writers' files pass, and that it catches what Poppler repairs without a word.
#include <gtest/gtest.h>

#include "report/fonts.h"
#include "report/layout.h"
#include "report/painter.h"
#include "report/pdf_document.h"
#include "support/pdf_structure.h"
#include "support/pdf_tools.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

using namespace mirax::report;
using mirax::test::pdfStructureProblem;

namespace {

// Two pages with text in two fonts and a rule: several objects, streams and a font program.
RenderedReport twoPages()
{
    RenderedReport doc;
    doc.title = QStringLiteral("Estrutura");
    doc.page.paper = QPageSize::A4;
    for (int i = 0; i < 2; ++i) {
        RenderedPage page;
        Primitive t;
        t.kind = Primitive::Kind::Text;
        t.text = QStringLiteral("RECEITA ORÇAMENTÁRIA %1").arg(i + 1);
        t.font = i == 0 ? Font::arial(9) : Font::times(8, true);
        t.align = Qt::AlignLeft | Qt::AlignVCenter;
        t.rect = QRectF(10, 10, 120, 5);
        t.color = Qt::black;
        page.items.push_back(t);
        Primitive rule;
        rule.kind = Primitive::Kind::Line;
        rule.rect = QRectF(10, 16, 120, 0);
        rule.penWidth = 0.3;
        rule.color = Qt::black;
        page.items.push_back(rule);
        doc.pages.push_back(page);
    }
    return doc;
}

QByteArray ours()
{
    ensureReportFonts();
    const std::optional<QByteArray> pdf = PdfDocument::build(twoPages());
    return pdf.value_or(QByteArray());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes with seven more after the header line: every object sits seven bytes later than
// the table says.
QByteArray shifted(QByteArray pdf)
{
    return pdf.insert(pdf.indexOf('\n') + 1, "%mirax\n");
}

// startxref's number replaced by `f` of it.
QByteArray withStartxref(QByteArray pdf, const std::function<qint64(qint64)> &f)
{
    const qsizetype at = pdf.lastIndexOf("startxref\n") + 10;
    const qsizetype end = pdf.indexOf('\n', at);
    const qint64 old = pdf.mid(at, end - at).toLongLong();
    return pdf.replace(at, end - at, QByteArray::number(f(old)));
}

// The first `from` replaced by `to`.
QByteArray replacedOnce(QByteArray pdf, const QByteArray &from, const QByteArray &to)
{
    const qsizetype at = pdf.indexOf(from);
    return at < 0 ? QByteArray() : pdf.replace(at, from.size(), to);
}

// The first stream's /Length five bytes off, the file's size and offsets unchanged.
QByteArray lengthOff(QByteArray pdf)
{
    qsizetype at = pdf.indexOf("/Length ") + 8;
    while (at < pdf.size() && pdf[at] >= '0' && pdf[at] <= '9')
        ++at;
    pdf[at - 1] = char('0' + (pdf[at - 1] - '0' + 5) % 10);
    return pdf;
}

} // namespace

TEST(PdfStructure, NamesWhatIsBrokenInAFile)
{
    const QByteArray sound = ours();
    ASSERT_FALSE(sound.isEmpty()) << "our writer did not write the pages";
    const qsizetype size = sound.indexOf("/Size ");
    ASSERT_GT(size, 0);
    const QByteArray sizeValue = sound.mid(size + 6, sound.indexOf(' ', size + 6) - size - 6);
    const struct
    {
        const char *name;
        QByteArray pdf;
        QString problem; // empty when the file is sound
    } cases[] = {
        {"as written", sound, ""},
        {"seven bytes after the header", shifted(sound), "startxref points at offset"},
        {"seven bytes after the header, startxref mended",
            withStartxref(shifted(sound), [](qint64 x) { return x + 7; }),
            QStringLiteral("the cross-reference table puts object 1 0 at offset %1, where the "
                           "file holds \"endobj\\n1 0 obj")
                .arg(sound.indexOf("\n1 0 obj") + 1)},
        {"startxref one byte off", withStartxref(sound, [](qint64 x) { return x - 1; }),
            "where the file holds \"\\nxref"},
        {"startxref past the end", withStartxref(sound, [](qint64 x) { return x * 100; }),
            "past the end of the file"},
        {"a /Size one too large",
            replacedOnce(
                sound, "/Size " + sizeValue, "/Size " + QByteArray::number(sizeValue.toInt() + 1)),
            "the trailer's /Size is"},
        {"a /Size one too small",
            replacedOnce(
                sound, "/Size " + sizeValue, "/Size " + QByteArray::number(sizeValue.toInt() - 1)),
            "but its table lists objects up to"},
        {"no /Root", replacedOnce(sound, "/Root", "/Roof"), "the trailer has no /Root"},
        {"cut in the middle", sound.left(sound.size() / 2), "no %%EOF at the end of the file"},
        {"cut before %%EOF", sound.left(sound.lastIndexOf("%%EOF")), "no %%EOF"},
        {"an object without endobj", replacedOnce(sound, "endobj", "endobx"),
            "does not close with endobj"},
        {"a row of the table one byte short", replacedOnce(sound, " 00000 n \n", " 00000 n\n"),
            "is not 20 bytes"},
        {"a stream's /Length five bytes off", lengthOff(sound), "no endstream follows them"},
        {"no header", sound.mid(9), "does not start with a %PDF-1.x header"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.pdf.isEmpty());
        const QString problem = pdfStructureProblem(c.pdf);
        if (c.problem.isEmpty())
            EXPECT_EQ(problem, QString());
        else
            EXPECT_TRUE(problem.contains(c.problem)) << "reported: " << qPrintable(problem);
    }
}

TEST(PdfStructure, QtsEngineWritesSoundFilesToo)
{
    // Qt's engine writes what our writer does not draw (an image with transparency, here); its
    // files pass too.
    ensureReportFonts();
    RenderedReport doc = twoPages();
    QImage logo(8, 8, QImage::Format_ARGB32);
    logo.fill(QColor(0, 100, 0, 128));
    Primitive image;
    image.kind = Primitive::Kind::Image;
    image.rect = QRectF(10, 30, 8, 8);
    image.image = logo;
    doc.pages[1].items.push_back(image);
    QTemporaryDir dir;
    const QString viaWritePdf = dir.filePath(QStringLiteral("image.pdf"));
    const QString viaQt = dir.filePath(QStringLiteral("qt.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(doc, viaWritePdf, &error)) << error.toStdString();
    ASSERT_TRUE(writePdfWithQt(twoPages(), viaQt, &error)) << error.toStdString();
    for (const QString &path : {viaWritePdf, viaQt}) {
        const QByteArray pdf = readFile(path);
        EXPECT_FALSE(pdf.contains("mirax8")) << qPrintable(path) << " is not Qt's";
        EXPECT_EQ(pdfStructureProblem(pdf), QString()) << qPrintable(path);
    }
}

TEST(PdfStructure, CatchesTheShiftPopplerRepairs)
{
    // pdftotext rebuilds a broken table from the objects it finds, so it reads a file whose
    // every offset is seven bytes off as if it were sound; the check does not.
    const QByteArray sound = ours();
    ASSERT_FALSE(sound.isEmpty());
    const QByteArray broken = withStartxref(shifted(sound), [](qint64 x) { return x + 7; });
    EXPECT_EQ(pdfStructureProblem(sound), QString());
    EXPECT_FALSE(pdfStructureProblem(broken).isEmpty());
    EXPECT_FALSE(pdfStructureProblem(shifted(sound)).isEmpty());

    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    QTemporaryDir dir;
    const auto text = [&dir](const char *name, const QByteArray &pdf) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size());
        f.close();
        // Straight to pdftotext: the shared helper would check the structure first.
        QProcess p;
        p.start(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << name;
        return p.readAllStandardOutput();
    };
    const QByteArray read = text("sound.pdf", sound);
    EXPECT_TRUE(read.contains("RECEITA ORÇAMENTÁRIA 2")) << read.toStdString();
    EXPECT_EQ(text("shifted.pdf", shifted(sound)), read);
    EXPECT_EQ(text("mended.pdf", broken), read);
}

TEST(PdfStructure, EveryRowOfTheTableIsFollowed)
{
    // Any one object's offset a byte off is found, named by its number.
    const QByteArray sound = ours();
    const qsizetype table = sound.lastIndexOf("\nxref\n") + 6;
    const qsizetype rows = sound.indexOf('\n', table) + 1;
    const int count = sound.mid(table, rows - table).split(' ').at(1).trimmed().toInt();
    ASSERT_GT(count, 10);
    for (int object = 1; object < count; ++object) {
        QByteArray pdf = sound;
        char &digit = pdf[rows + 20 * object + 9];
        digit = digit == '9' ? '8' : char(digit + 1);
        EXPECT_TRUE(pdfStructureProblem(pdf).startsWith(
            QStringLiteral("the cross-reference table puts object %1 0 at offset").arg(object)))
            << object << ": " << qPrintable(pdfStructureProblem(pdf));
    }
}

// The pages' streams are compressed aside while the next pages are drawn; the pages still go
// to the file in their order and numbered in it, also around a picture first drawn many pages
// in, whose object comes between the pages before it and its own.
TEST(PdfStructure, PagesCompressedAsideStayInTheirOrderAroundALatePicture)
{
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    ensureReportFonts();
    RenderedReport doc = twoPages();
    doc.pages.resize(1);
    for (int i = 1; i < 30; ++i) {
        RenderedPage page = doc.pages.front();
        page.items.front().text = QStringLiteral("RECEITA ORÇAMENTÁRIA %1").arg(i + 1);
        doc.pages.push_back(page);
    }
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(QColor(0, 100, 0));
    Primitive image;
    image.kind = Primitive::Kind::Image;
    image.rect = QRectF(10, 30, 8, 8);
    image.image = logo;
    doc.pages[20].items.push_back(image);
    doc.pages[25].items.push_back(image);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("late.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(doc, path, &error)) << error.toStdString();
    const QByteArray pdf = readFile(path);
    ASSERT_TRUE(pdf.contains("mirax8")) << "written by Qt's engine, not ours";
    EXPECT_EQ(pdfStructureProblem(pdf), QString());

    // The pages' objects and the picture's are in the file in the order of their numbers: from
    // the first page's object (the one before its contents) to the last page's contents.
    qint64 firstContents = -1, lastContents = 0;
    for (qsizetype at = pdf.indexOf("/Contents "); at >= 0;
         at = pdf.indexOf("/Contents ", at + 1)) {
        const qint64 contents = pdf.mid(at + 10, 8).split(' ')[0].toLongLong();
        firstContents = firstContents < 0 ? contents : std::min(firstContents, contents);
        lastContents = std::max(lastContents, contents);
    }
    ASSERT_GT(lastContents - firstContents, 58);
    qint64 previous = 0;
    for (qsizetype at = pdf.indexOf(" 0 obj\n"); at >= 0; at = pdf.indexOf(" 0 obj\n", at + 1)) {
        const qsizetype start = pdf.lastIndexOf('\n', at) + 1;
        const qint64 number = pdf.mid(start, at - start).toLongLong();
        if (number < firstContents - 1 || number > lastContents)
            continue;
        EXPECT_GT(number, previous) << "object " << number << " after " << previous;
        previous = number;
    }
    const QList<QByteArray> pages = mirax::test::pdfLayoutText(path).split('\f');
    ASSERT_GE(pages.size(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(pages[i].trimmed(), "RECEITA ORÇAMENTÁRIA " + QByteArray::number(i + 1));
}
