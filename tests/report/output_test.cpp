// What leaves the report layer: PDF files (read back with pdftotext), page images and the
// spreadsheet bytes.
#include <gtest/gtest.h>

#include "annexes/annex_frame.h"
#include "export/error_report.h"
#include "report/fonts.h"
#include "report/painter.h"
#include "report/pdf_document.h"
#include "report/spreadsheet.h"
#include "support/file_size_limit.h"
#include "support/pdf_structure.h"
#include "support/pdf_tools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

using namespace mirax::report;
using namespace mirax::annexes;
using mirax::Entity;

namespace {

// Checks the file's structure first, then runs pdftotext with "-" as the output so the text comes
// back on standard output; after 30 seconds without finishing it returns an empty string, so every
// contains() check on it fails instead of the test hanging.
QString pdfText(const QString &path)
{
    mirax::test::expectSoundPdf(path);
    QProcess p;
    // "-layout" keeps text that shares a line on the page on one output line; the empty-log test
    // depends on the municipality and "Página 1 de 1" arriving together on one line.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the page count from the "Pages:" line that pdfinfo prints; -1 when no such line appears,
// which fails any comparison with a real page count.
int pdfPages(const QString &path)
{
    mirax::test::expectSoundPdf(path);
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// Builds a Letter report with the annex frame as page header and one section: a green column
// header, one detail row per data row, and a summary band with the total and the signature block.
// Row i is worth 1234.56 × i, so with 80 rows the last row is 98.764,80 and the total is 1234.56 ×
// 3240 = 3.999.974,40, the numbers AnnexFrameTextsAndNumbersReadBack looks for.
Report annexSample(int rowCount)
{
    Report r;
    r.title = QStringLiteral("Anexo de teste");
    r.page.paper = QPageSize::Letter;
    // Right-hand cells start at w - 41 and are 40 wide, which leaves 1 mm between the
    // right-aligned values and the frame's right edge at w.
    const double w = r.page.printableWidth();
    AnnexFrame f;
    f.resolution = QStringLiteral("Anexos - Resolução nº 1.605/2007");
    f.municipality = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE");
    f.annexNumber = QStringLiteral("ANEXO V");
    f.title = QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA");
    f.fundLink = fundLinkLine(QStringLiteral("001"), QStringLiteral("002"));
    f.entity = entityLine(Entity {});
    // Month 3 of 2008 gives "Referência : MARÇO DE 2008", as LineTexts also checks.
    f.reference = referenceLine(3, QStringLiteral("2008"));
    f.manager = QStringLiteral("JOSÉ DA SILVA");
    f.managerRole = QStringLiteral("PREFEITO");
    f.accountant = QStringLiteral("MARIA SOUZA");
    f.accountantRole = QStringLiteral("CRC 1234");
    r.pageHeader = annexHeader(f, w);
    Section &s = r.section();
    s.header = Band(6);
    s.header.add(Element::box({0, 0, w, 6}, moneyGreen(), 0.2));
    s.header.add(Element::label({1, 0, 60, 6}, QStringLiteral("Título"), Font::arial(8)));
    s.header.add(Element::label(
        {w - 41, 0, 40, 6}, QStringLiteral("Valor"), Font::arial(8), Qt::AlignRight));
    // Fields and the sum refer to these column names; "VALOR" holds doubles, so the sum adds real
    // amounts.
    auto d = std::make_shared<DataSet>(QStringList {"NOME", "VALOR"});
    for (int i = 1; i <= rowCount; ++i)
        d->addRow({QStringLiteral("Receita %1").arg(i), 1234.56 * i});
    s.body().data = d;
    s.body().detail = Band(4.5);
    s.body().detail.add(Element::field({1, 0, 80, 4.5}, QStringLiteral("NOME"), Font::arial(8)));
    // The test expects 1234.56 to print as "1.234,56", so this format gives dot grouping and a
    // decimal comma; the part after ";" is the pattern for negatives.
    s.body().detail.add(Element::field({w - 41, 0, 40, 4.5}, QStringLiteral("VALOR"),
        Font::arial(8), Qt::AlignRight, QStringLiteral("#,0.00;-#,0.00")));
    // Side lines at x = 0 and x = w close each detail row on the left and right.
    s.body().detail.add(Element::vline(0, 0, 4.5).stretched());
    s.body().detail.add(Element::vline(w, 0, 4.5).stretched());
    s.summary = Band(6);
    s.summary.add(Element::box({0, 0, w, 6}, moneyGreen()));
    s.summary.add(Element::label({1, 0, 40, 6}, QStringLiteral("Totais"), Font::arial(8, true)));
    s.summary.add(Element::sum({w - 41, 0, 40, 6}, QStringLiteral("VALOR"), Font::arial(8, true)));
    // The signature block is built as a band of its own and merged into the summary.
    Band sig = signatureBlock(f, w);
    // Takes each element by value, so translate() moves the copy that is added and leaves sig
    // untouched.
    for (Element e : sig.elements) {
        // Moves each signature element down 6 mm, so the signatures start just below the 6 mm
        // totals box instead of drawing over it.
        e.rect.translate(0, 6);
        s.summary.add(e);
    }
    // The summary grows by the block's height so the band's height covers both the totals and the
    // signatures.
    s.summary.height += sig.height;
    return r;
}

namespace {

// The bytes of one of our PDFs without the second it was made in.
QByteArray undated(QByteArray pdf)
{
    // "/CreationDate (D:" is 17 characters long; the 14 characters after it are the date and time
    // digits that PDF dates begin with. Zeroing them lets two files written seconds apart compare
    // equal byte for byte. A PDF with no such entry is returned as it came.
    const qsizetype at = pdf.indexOf("/CreationDate (D:");
    if (at >= 0)
        pdf.replace(at + 17, 14, "00000000000000");
    return pdf;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields the marker "<missing>", so two missing files do not
    // compare equal as two empty arrays would.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Pages as they come: their texts.
struct Recorder : PageSink
{
    // The page count that render() announced in begin(); stays -1 if begin() is never called.
    int announced = -1;
    QStringList texts;
    // With 3, page() returns false when handed the third page, so exactly three pages are
    // recorded.
    int stopAt = -1; // stop after this many pages
    // The outline comes before any page and must hold none: pages reach the sink only through
    // page(). Returning true lets rendering go on.
    bool begin(const RenderedReport &outline, int pageCount) override
    {
        EXPECT_FALSE(outline.noReport);
        EXPECT_TRUE(outline.pages.empty());
        announced = pageCount;
        return true;
    }
    bool page(RenderedPage &page) override
    {
        // The page is moved into a one-page report so RenderedReport::text() can extract its text;
        // the caller's page is left moved-from.
        RenderedReport one;
        one.pages.push_back(std::move(page));
        texts << one.text();
        // Returns false once texts.size() reaches stopAt: with stopAt = 3, after the third page 3
        // < 3 is false and rendering stops.
        return stopAt < 0 || texts.size() < stopAt;
    }
};

} // namespace

TEST(Pdf, ALongReportGoesToTheFilePageByPageWithItsPageCount)
{
    // 2000 rows make well over 30 Letter pages, enough to tell streamed pages from pages held
    // until the end.
    Report r = annexSample(2000);
    // When the second pass lays the last row out, the pages before it have already gone on.
    Recorder sink;
    int handedBeforeLastRow = -1;
    // A 1 × 1 computed cell that draws nothing; its callback only records how many pages the sink
    // already had when the second pass reached row 1999, the last row.
    r.sections[0].body().detail.add(Element::computed(
        {0, 0, 1, 1},
        [&](const PrintContext &c) {
            if (c.pass == 2 && c.row == 1999)
                handedBeforeLastRow = int(sink.texts.size());
            return QString();
        },
        Font::arial(8)));
    ASSERT_TRUE(render(r, sink));
    const int pages = int(sink.texts.size());
    ASSERT_GT(pages, 30);
    EXPECT_EQ(sink.announced, pages);
    // At most two pages may still be outstanding when the last row is laid out; every earlier page
    // must already have reached the sink.
    EXPECT_GE(handedBeforeLastRow, pages - 2);
    for (int i = 0; i < pages; ++i)
        EXPECT_TRUE(sink.texts[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages)))
            << "page " << i + 1;
    EXPECT_TRUE(sink.texts.last().contains(QStringLiteral("Receita 2000")));

    // A sink that stops gets no more pages.
    Recorder stopping;
    stopping.stopAt = 3;
    // render() reports failure when the sink stops it, and the sink gets nothing after the page it
    // refused.
    EXPECT_FALSE(render(r, stopping));
    EXPECT_EQ(stopping.texts.size(), 3);

    // The file is the one the whole report gives, byte for byte; so is the page count.
    QTemporaryDir dir;
    const QString streamed = dir.filePath(QStringLiteral("streamed.pdf"));
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    QString error;
    int written = 0;
    // Writing from the Report streams pages as they are laid out and reports the page count
    // through written; the second call writes the fully rendered report for comparison.
    ASSERT_TRUE(writePdf(r, streamed, &error, &written)) << error.toStdString();
    ASSERT_TRUE(writePdf(render(r), whole, &error)) << error.toStdString();
    EXPECT_EQ(written, pages);
    const QByteArray bytes = fileBytes(streamed);
    EXPECT_GT(bytes.size(), 2 * 65536); // several pieces went to the file
    // The two routes must give the same file once the creation dates are zeroed.
    EXPECT_TRUE(undated(bytes) == undated(fileBytes(whole)));
    EXPECT_EQ(mirax::test::pdfStructureProblem(bytes), QString());
    // Exactly the two PDFs remain: no temporary or hidden side file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(Pdf, APageOurWriterDoesNotDrawLateInTheReportGivesQtsWholeDocument)
{
    // Justified text is Qt's to lay out; it comes on the last page only, after our writer has
    // written the pages before it.
    Report r = annexSample(300);
    // The justified label goes into the summary, which follows the last row, so the streaming
    // writer has already handled the earlier pages when it meets this text.
    r.sections[0].summary.add(Element::label(
        {1, 0, 30, 6}, QStringLiteral("texto justificado"), Font::arial(8), Qt::AlignJustify));
    QTemporaryDir dir;
    const QString streamed = dir.filePath(QStringLiteral("streamed.pdf"));
    const QString qt = dir.filePath(QStringLiteral("qt.pdf"));
    QString error;
    int written = 0;
    ASSERT_TRUE(writePdf(r, streamed, &error, &written)) << error.toStdString();
    ASSERT_TRUE(writePdfWithQt(render(r), qt, &error)) << error.toStdString();
    const QByteArray bytes = fileBytes(streamed);
    // The file must not carry this producer string: the pages the streaming writer already
    // produced are thrown away and the whole document comes from Qt's engine.
    EXPECT_FALSE(bytes.contains("/Producer (mirax8)")) << "our writer published its pages";
    // The page count reported is still the layout's own count.
    EXPECT_EQ(written, render(r).pageCount());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // Everything after this point reads the files back with pdfinfo and pdftotext.
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    EXPECT_EQ(pdfPages(streamed), written);
    // The streamed file's text matches a document written wholly by Qt's engine.
    EXPECT_EQ(pdfText(streamed), pdfText(qt));
}

TEST(Pdf, AnnexFrameTextsAndNumbersReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anexo.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(annexSample(80), path, &error)) << error.toStdString();
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    // 80 detail rows fill exactly two Letter pages under this frame.
    EXPECT_EQ(pdfPages(path), 2);
    const QString text = pdfText(path);
    for (const char *expected : {"Página 1 de 2", "Página 2 de 2",
             "Anexos - Resolução nº 1.605/2007", "PREFEITURA MUNICIPAL DE TESTE", "ANEXO V",
             "DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA", "VINGRUPO = 001 VINCODIGO = 002",
             "Entidade: Consolidado", "Referência : MARÇO DE 2008", "Receita 80", "98.764,80",
             "1.234,56", "Totais", "3.999.974,40", "JOSÉ DA SILVA", "CRC 1234"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST(Pdf, ErrorReportRunsTheLogAcrossPages)
{
    QStringList log {
        QStringLiteral("====================== RELACAO DE ERROS E INCONCISTENCIAS ========="),
        QString()};
    // 90 problems, each a separator and a message line, after two opening lines, are enough to run
    // to at least three A4 pages.
    for (int i = 1; i <= 90; ++i) {
        // arg(i, 4, 10, '0') pads the unit number to four digits, so the first and last problems
        // read "(0001)" and "(0090)".
        log << QStringLiteral("====================== PROBLEMA ===================================")
            << QStringLiteral(
                   "2. UNIDADE ORCAMENTARIA == (%1) DENOMINACAO DA UNIDADE ORCAMENTARIA INVALIDO")
                   .arg(i, 4, 10, QLatin1Char('0'));
    }
    log << QStringLiteral("====================== FIM ========================================");
    mirax::sagres::ErrorReportHeader h {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"),
        QStringLiteral("RUA DO COMÉRCIO, 10"), QStringLiteral("01.234.567/0001-89"),
        QStringLiteral("2008")};
    // The log is joined with CRLF, the line breaks errorReport receives here.
    const Report report = mirax::sagres::errorReport(h, log.join(QStringLiteral("\r\n")));
    EXPECT_EQ(report.page.paper, QPageSize::A4);
    const RenderedReport pages = render(report);
    ASSERT_GE(pages.pageCount(), 3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erros.pdf"));
    ASSERT_TRUE(writePdf(pages, path));
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    const QString text = pdfText(path);
    const QString last = QStringLiteral("Página %1 de %1").arg(pages.pageCount());
    for (const QString &expected :
        {QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"), QStringLiteral("Exercício: 2008"),
            QStringLiteral("RUA DO COMÉRCIO, 10"), QStringLiteral("01.234.567/0001-89"),
            QStringLiteral("(0001)"), QStringLiteral("(0090)"), QStringLiteral("FIM"), last})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    // Every page carries the header.
    EXPECT_EQ(
        text.count(QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES")), pages.pageCount());
}

TEST(Pdf, EmptyErrorLogGivesOnePageWithTheHeaderAlone)
{
    // A log that holds only blanks and a line break yields a page with no log lines; the empty
    // second and third header fields add no lines either.
    const RenderedReport pages = render(mirax::sagres::errorReport(
        {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"), {}, {}, QStringLiteral("2008")},
        QStringLiteral("  \r\n")));
    ASSERT_EQ(pages.pageCount(), 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vazio.pdf"));
    ASSERT_TRUE(writePdf(pages, path));
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    // Lines are split, blank-only ones dropped and the rest simplified, so the layout's spacing
    // does not affect the joined string compared below.
    const QStringList lines = pdfText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList text;
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            text << line.simplified();
    // The header's lines and nothing else.
    EXPECT_EQ(text.join(QLatin1Char('|')),
        QStringLiteral("PREFEITURA MUNICIPAL DE TESTE Página 1 de 1|Exercício: 2008|"
                       "RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
}

TEST(Pdf, NoReportWritesNothing)
{
    // Zero rows under NoReport mode: writePdf must fail, hand back noDataText as the message and
    // leave no file behind.
    Report r = annexSample(0);
    r.noData = NoDataMode::NoReport;
    r.noDataText = QStringLiteral("Não existe movimentação no periodo especificado");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.pdf"));
    QString error;
    EXPECT_FALSE(writePdf(r, path, &error));
    EXPECT_EQ(error, r.noDataText);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Pdf, UnwritablePathIsReported)
{
    QString error;
    // A folder that does not exist cannot take the file; the call fails and fills in a message.
    EXPECT_FALSE(writePdf(annexSample(1), QStringLiteral("/nonexistent/dir/x.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PageImage, PaintsAtTheAskedResolution)
{
    const RenderedReport pages = render(annexSample(3));
    // Letter paper is 215.9 × 279.4 mm, that is 8.5 × 11 inches, so at 50 dpi the image is 425 ×
    // 550 pixels; the tolerance of 1 allows for rounding.
    const QImage img = pageImage(pages, 0, 50);
    EXPECT_NEAR(img.width(), 215.9 / 25.4 * 50, 1);
    EXPECT_NEAR(img.height(), 279.4 / 25.4 * 50, 1);
    // Something was painted: the green title band at least.
    bool green = false;
    // The search stops at the first pixel in exactly moneyGreen(), the colour of the column header
    // box.
    for (int y = 0; y < img.height() && !green; ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixelColor(x, y) == moneyGreen()) {
                green = true;
                break;
            }
        }
    }
    EXPECT_TRUE(green);
}

TEST(Spreadsheet, BomSemicolonsDecimalCommaAndBlocks)
{
    auto rec = std::make_shared<DataSet>(QStringList {"NOME", "VALOR", "DATA", "QTDE"});
    // The name holds a semicolon, so its cell must be quoted; 1234.5 with 2 decimals becomes
    // "1234,50", with no grouping.
    rec->addRow({QStringLiteral("Receita; com ponto e vírgula"), 1234.5, QDate(2008, 3, 31), 3});
    // Embedded quotes are doubled inside a quoted cell; a null QVariant and an invalid QDate give
    // empty cells, while 0 stays "0".
    rec->addRow({QStringLiteral("Sem \"valor\""), QVariant(), QDate(), 0});
    auto des = std::make_shared<DataSet>(QStringList {"NOME", "NOMES"});
    // The leading blank survives unquoted; -0.5 comes out as "-0,50".
    des->addRow({QStringLiteral(" Legislativa"), -0.5});

    // Each block is a title, a data set and its columns: header, source column and optional
    // decimals. DESPESA lists no columns, so its header is the data set's own column names.
    const QByteArray csv
        = spreadsheetCsv({{QStringLiteral("RECEITA"), rec,
                              {{QStringLiteral("Título"), QStringLiteral("NOME")},
                                  {QStringLiteral("Valor"), QStringLiteral("VALOR"), 2},
                                  {QStringLiteral("Data"), QStringLiteral("DATA")},
                                  {QStringLiteral("Qtde"), QStringLiteral("QTDE")}}},
            {QStringLiteral("DESPESA"), des, {}}});
    // After the BOM, each block is its title line, its header line and its rows, all ending in
    // CRLF, with an empty line between blocks.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "RECEITA\r\n"
                                "T\xC3\xADtulo;Valor;Data;Qtde\r\n"
                                "\"Receita; com ponto e v\xC3\xADrgula\";1234,50;31/03/2008;3\r\n"
                                "\"Sem \"\"valor\"\"\";;;0\r\n"
                                "\r\n"
                                "DESPESA\r\n"
                                "NOME;NOMES\r\n"
                                " Legislativa;-0,50\r\n";
    EXPECT_EQ(csv, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anexo.csv"));
    // The file is written under a hidden name first; only the visible file may remain afterwards.
    ASSERT_TRUE(writeSpreadsheet(path, {{QStringLiteral("DESPESA"), des, {}}}));
    // A file the user sees (the hidden side file it was written as is gone).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("anexo.csv")}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF"
                                       "DESPESA\r\n"));
    QString error;
    // Even with no blocks, a folder that does not exist fails the write and fills in a message.
    EXPECT_FALSE(writeSpreadsheet(QStringLiteral("/nonexistent/x.csv"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AnnexFrame, LineTexts)
{
    // An Entity with no fields is the consolidated view; trailing blanks of a name are trimmed.
    EXPECT_EQ(entityLine(Entity {}), QStringLiteral("Entidade: Consolidado"));
    EXPECT_EQ(entityLine(Entity {2, QStringLiteral("FUNDO MUNICIPAL DE SAÚDE  ")}),
        QStringLiteral("Entidade: FUNDO MUNICIPAL DE SAÚDE"));
    // The line takes 50 characters from the box's text past "07 -": the blank and 49 of the name.
    EXPECT_EQ(entityLine(Entity {7, QString(60, QLatin1Char('N'))}),
        QStringLiteral("Entidade: ") + QString(49, QLatin1Char('N')));
    // The caption's own trailing blank separates it from the parenthesis; for code 12 the caption
    // shows "Empresa: 12" and not the name.
    EXPECT_EQ(entityCaption(QStringLiteral("Almoxarifado "), Entity {}),
        QStringLiteral("Almoxarifado (Consolidado)"));
    EXPECT_EQ(entityCaption(QStringLiteral("Almoxarifado "), Entity {12, QStringLiteral("X")}),
        QStringLiteral("Almoxarifado (Empresa: 12)"));
    EXPECT_EQ(
        referenceLine(3, QStringLiteral("2008")), QStringLiteral("Referência : MARÇO DE 2008"));
    EXPECT_EQ(
        referenceLine(1, QStringLiteral("2009")), QStringLiteral("Referência : JANEIRO DE 2009"));
    EXPECT_EQ(
        referenceLine(12, QStringLiteral("2008")), QStringLiteral("Referência : DEZEMBRO DE 2008"));
    // Month 0 has no name, which leaves two blanks between the colon and "DE".
    EXPECT_EQ(referenceLine(0, QStringLiteral("2008")), QStringLiteral("Referência :  DE 2008"));
    // A blank group gives no line at all, but a blank code still gives the line, with an empty
    // value after "VINCODIGO =" and the blank after "001" trimmed.
    EXPECT_EQ(fundLinkLine(QStringLiteral("   "), QStringLiteral("002")), QString());
    EXPECT_EQ(fundLinkLine(QStringLiteral("001 "), QStringLiteral("   ")),
        QStringLiteral("VINGRUPO = 001 VINCODIGO = "));
}

TEST(Fonts, WindowsNamesMapToLiberation)
{
    EXPECT_EQ(mapFontFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(mapFontFamily(QStringLiteral("Tahoma")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(mapFontFamily(QStringLiteral("Times New Roman")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(mapFontFamily(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    // The families QFontInfo resolves depend on the fonts installed, so ensureReportFonts() must
    // succeed before those checks.
    ASSERT_TRUE(ensureReportFonts());
    EXPECT_EQ(QFontInfo(qfont(Font::times(10))).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(QFontInfo(qfont(Font::courier(9))).family(), QStringLiteral("Liberation Mono"));
    // Metric-compatible: ten "0" of Courier New 10 pt are 60 points wide.
    EXPECT_NEAR(textWidth(Font::courier(10), QStringLiteral("0000000000")), 60 * 25.4 / 72, 0.2);
}

TEST(Pdf, LandscapeA4AndLetterPaperSizes)
{
    QTemporaryDir dir;
    AnnexFrame f;
    f.title = QStringLiteral("RELAÇÃO DE RESTOS A PAGAR");
    Report r = annexReport(f, QPageSize::A4, QPageLayout::Landscape, PreviewZoom::PageWidth);
    // Landscape A4 is 297 mm wide; the printable width leaves 12.7 mm of margins in all, giving
    // 284.3 mm.
    EXPECT_NEAR(r.page.printableWidth(), 297 - 12.7, 0.01);
    r.section().body().detail = Band(5);
    const QString path = dir.filePath(QStringLiteral("paisagem.pdf"));
    // A detail band with no data is enough to write a page that shows the frame's title.
    ASSERT_TRUE(writePdf(r, path));
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    // pdfinfo gives landscape A4 as 842 × 595 points, width first.
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts (A4)"))) << info.toStdString();
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("RELAÇÃO DE RESTOS A PAGAR")));

    r.page.paper = QPageSize::Letter;
    r.page.orientation = QPageLayout::Portrait;
    // The same path is written again as portrait Letter, which pdfinfo must report as 612 × 792
    // points.
    ASSERT_TRUE(writePdf(r, path));
    mirax::test::expectSoundPdf(path);
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput())
                    .contains(QStringLiteral("612 x 792 pts (letter)")));
}

} // namespace

// A cell a spreadsheet program would run as a formula is made plain text with a leading
// apostrophe; numbers and dates stay numbers and dates, negative amounts included.
TEST(Spreadsheet, AmountsAndDecimalsKeepTheirDigits)
{
    auto rows = std::make_shared<DataSet>(QStringList {"VALOR", "QTDE", "CUSTO"});
    // Money keeps cents exactly even at this size, giving "-1234567890123456,78"; Quantity from
    // 12345 shows "1,2345", and Decimal<9> 1.234567891 is rounded to four places, "1,2346".
    rows->addRow({mirax::Money::fromCents(-123456789012345678LL),
        mirax::Quantity::fromScaled(12345), mirax::Decimal<9>::fromScaled(1234567891)});
    // An empty Money prints "0,00"; a null QVariant leaves the third cell empty.
    rows->addRow({mirax::Money(), mirax::Quantity::fromScaled(-5), QVariant()});
    const QByteArray csv = spreadsheetCsv({{QString(), rows, {}}});
    EXPECT_EQ(csv,
        "\xEF\xBB\xBF"
        "VALOR;QTDE;CUSTO\r\n"
        "-1234567890123456,78;1,2345;1,2346\r\n"
        "0,00;-0,0005;\r\n");
    // Listing columns with decimals fixes their places and drops CUSTO: 0 places rounds -…456,78
    // away from zero to -…457, and 3 places turn 1,2345 into 1,235 and -0,0005 into -0,001.
    const QByteArray fixed = spreadsheetCsv({{QString(), rows,
        {{QStringLiteral("Valor"), QStringLiteral("VALOR"), 0},
            {QStringLiteral("Qtde"), QStringLiteral("QTDE"), 3}}}});
    EXPECT_TRUE(fixed.endsWith("Valor;Qtde\r\n-1234567890123457;1,235\r\n0;-0,001\r\n"))
        << fixed.toStdString();
}

TEST(Spreadsheet, TextThatLooksLikeAFormulaStaysText)
{
    // Each case is a cell value and the exact bytes expected between the header and the row's
    // CRLF.
    const struct
    {
        QVariant value;
        const char *cell;
    } cases[] = {
        {QStringLiteral("=HYPERLINK(\"http://x\";\"y\")"),
            "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\""},
        {QStringLiteral("=1+1"), "'=1+1"},
        {QStringLiteral("+55 86 3222"), "'+55 86 3222"},
        {QStringLiteral("-2+3"), "'-2+3"},
        {QStringLiteral("@SUM(A1)"), "'@SUM(A1)"},
        {QStringLiteral("\t=1"), "'\t=1"},
        {QStringLiteral("\r=1"), "\"'\r=1\""},
        {QStringLiteral("SECRETARIA DE SAÚDE"), "SECRETARIA DE SAÚDE"},
        {QStringLiteral("a=b"), "a=b"},
        {QStringLiteral(" =1"), " =1"},
        {QString(), ""},
        {-1234.56, "-1234,56"},
        {1234567.5, "1234567,50"},
        {-7, "-7"},
        {QDate(2008, 3, 5), "05/03/2008"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        auto d = std::make_shared<DataSet>(QStringList {"X"});
        d->addRow({c.value});
        const QByteArray csv = spreadsheetCsv({{QString(), d, {}}});
        // Every case uses a one-column set named "X", so only the row line changes from case to
        // case.
        EXPECT_EQ(csv, QByteArray("\xEF\xBB\xBFX\r\n") + QByteArray(c.cell) + "\r\n");
    }
    // Titles are cells too.
    auto d = std::make_shared<DataSet>(QStringList {"=A1"});
    // Block titles and column names pass through the same rule: "-TITULO" and "=A1" both gain the
    // apostrophe.
    EXPECT_EQ(spreadsheetCsv({{QStringLiteral("-TITULO"), d, {}}}),
        QByteArray("\xEF\xBB\xBF'-TITULO\r\n'=A1\r\n"));
}

TEST(Spreadsheet, ALongSheetGoesToTheFileAsItIsMadeWithTheSameBytes)
{
    // Accents and a character outside the basic plane on every row: the pieces the file is
    // written in never cut a character.
    auto d = std::make_shared<DataSet>(QStringList {"NOME", "VALOR"});
    // Each name carries accented letters and a character that takes four bytes in UTF-8, on 20000
    // rows.
    for (int i = 0; i < 20000; ++i)
        d->addRow({QStringLiteral("Manutenção da área \U0001D11E %1").arg(i), 0.01 * i});
    const std::vector<SheetBlock> blocks {{QStringLiteral("RECEITA"), d, {}},
        {QStringLiteral("DESPESA"), d, {{QStringLiteral("Valor"), QStringLiteral("VALOR"), 3}}}};
    const QByteArray whole = spreadsheetCsv(blocks);
    ASSERT_GT(whole.size(), 512 * 1024); // many pieces
    // Exactly 20000 of these characters and no replacement character mean no piece boundary split
    // one.
    EXPECT_EQ(QString::fromUtf8(whole).count(QStringLiteral("\U0001D11E")), 20000);
    EXPECT_FALSE(QString::fromUtf8(whole).contains(QChar::ReplacementCharacter));
    // The second block has one column at 3 decimals, so row 0 gives "0,000" and row 1 (0.01) gives
    // "0,010", after an empty line and the title.
    EXPECT_TRUE(whole.contains("\r\n\r\nDESPESA\r\nValor\r\n0,000\r\n0,010\r\n"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anexo.csv"));
    QString error;
    ASSERT_TRUE(writeSpreadsheet(path, blocks, &error)) << error.toStdString();
    // The file written piece by piece holds the same bytes as the sheet built in memory, and no
    // side file is left.
    EXPECT_TRUE(fileBytes(path) == whole);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("anexo.csv")});
}

// A disk that fills up while the file is written: the earlier file stays, and the message
// names the file and the system's reason.
TEST(Spreadsheet, AFullDiskKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anexo.csv"));
    {
        // An earlier file the failed writes must leave untouched.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier\r\n");
    }
    auto d = std::make_shared<DataSet>(QStringList {"NOME", "VALOR"});
    for (int i = 0; i < 5000; ++i)
        d->addRow({QStringLiteral("Receita %1").arg(i), 10.5 * i});
    // Before the first byte, inside the mark, inside the first piece, after the first pieces.
    for (const qint64 limit : {qint64(0), qint64(3), qint64(20000), qint64(90000)}) {
        SCOPED_TRACE(limit);
        const auto outcome = mirax::test::runWithFileSizeLimit(limit, [&] {
            QString error;
            return writeSpreadsheet(path, {{QStringLiteral("RECEITA"), d, {}}}, &error)
                ? QStringLiteral("written")
                : error;
        });
        // ran tells whether the limited run could take place at all; on failure text carries the
        // reason.
        ASSERT_TRUE(outcome.ran) << outcome.text.toStdString();
        EXPECT_TRUE(outcome.text.contains(QDir::toNativeSeparators(path)))
            << outcome.text.toStdString();
        // The message names the file in native separators and the system's reason for the failure.
        EXPECT_TRUE(outcome.text.contains(mirax::test::diskFullReason()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("earlier\r\n"));
        // After each failure the earlier bytes and the single file remain: the partly written side
        // file is gone.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST(Pdf, AFullDiskKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anexo.pdf"));
    // A three-row report fits on one page; its bytes are the earlier file every failed write must
    // leave in place.
    ASSERT_TRUE(writePdf(annexSample(3), path));
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray earlier = before.readAll();
    before.close();
    const Report report = annexSample(2000);
    const RenderedReport pages = render(report);
    // The same pages where Qt's engine writes the document (justified text on the last one).
    Report qts = annexSample(2000);
    qts.sections[0].summary.add(Element::label(
        {1, 0, 30, 6}, QStringLiteral("texto justificado"), Font::arial(8), Qt::AlignJustify));
    // Three routes to the same path: pages rendered beforehand, pages streamed from the Report as
    // they are laid out, and the report whose justified text sends the document through Qt's
    // engine.
    const struct
    {
        const char *name;
        std::function<bool(QString *)> write;
    } writers[] = {
        {"pages laid out before", [&](QString *e) { return writePdf(pages, path, e); }},
        {"pages written as laid out", [&](QString *e) { return writePdf(report, path, e); }},
        {"Qt's engine, as laid out", [&](QString *e) { return writePdf(qts, path, e); }},
    };

    // Limits that fall before the first byte, inside the first page, past the earlier file and
    // after the first pieces of the document have gone to the disk.
    for (const auto &w : writers) {
        for (const qint64 limit :
            {qint64(0), qint64(1000), qint64(earlier.size()), qint64(150000)}) {
            SCOPED_TRACE(std::string(w.name) + " " + std::to_string(limit));
            const auto outcome = mirax::test::runWithFileSizeLimit(limit, [&] {
                QString error;
                return w.write(&error) ? QStringLiteral("written") : error;
            });
            ASSERT_TRUE(outcome.ran) << outcome.text.toStdString();
            EXPECT_TRUE(outcome.text.contains(QDir::toNativeSeparators(path)))
                << outcome.text.toStdString();
            EXPECT_TRUE(outcome.text.contains(mirax::test::diskFullReason()));
            QFile after(path);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            // The file is the earlier one byte for byte, and it is the only file in the folder.
            EXPECT_EQ(after.readAll(), earlier);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    }

    // Without a limit the whole document arrives, trailer included, as a file the user sees.
    ASSERT_TRUE(writePdf(pages, path));
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Trailing blank lines are trimmed so the end-of-file marker is the last thing in the file.
    EXPECT_TRUE(whole.readAll().trimmed().endsWith("%%EOF"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("anexo.pdf")}));

    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    EXPECT_GT(pdfPages(path), 3);
    // The file the full disk left in place was the earlier document, whole.
    const QString kept = dir.filePath(QStringLiteral("kept.pdf"));
    QFile copy(kept);
    // The earlier bytes are copied to a second file so pdfinfo can show they form a complete
    // one-page document.
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(earlier) == earlier.size());
    copy.close();
    EXPECT_EQ(pdfPages(kept), 1);
}

TEST(Pdf, ANoSpaceDiskKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const RenderedReport pages = render(annexSample(200));
    // The write runs in a 512 KiB file system mounted on the folder; the lambda's result packs
    // three fields joined by "|": outcome, error message, and whether the earlier bytes were
    // unchanged.
    const auto outcome
        = mirax::test::runOnSmallTmpfs(dir.path(), 512 * 1024, [&](const QString &folder) {
              const QString path = folder + QStringLiteral("/anexo.pdf");
              // A one-row report fits in the small file system and becomes the earlier file.
              if (!writePdf(render(annexSample(1)), path))
                  return QStringLiteral("first write failed");
              QFile f(path);
              f.open(QIODevice::ReadOnly);
              const QByteArray earlier = f.readAll();
              f.close();
              // Filling the file system makes the next write run out of space for real, not
              // through a size limit.
              mirax::test::fillFileSystem(folder);
              QString error;
              const bool ok = writePdf(pages, path, &error);
              f.open(QIODevice::ReadOnly);
              return QStringLiteral("%1|%2|%3")
                  .arg(ok ? "written" : "refused", error,
                      f.readAll() == earlier ? "intact" : "changed");
          });
    // Machines that cannot mount a private tmpfs skip the test.
    if (!outcome.ran)
        GTEST_SKIP() << "no private tmpfs on this machine: " << outcome.text.toStdString();
    const QStringList parts = outcome.text.split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 3) << outcome.text.toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("refused"));
    EXPECT_TRUE(parts[1].contains(QStringLiteral("anexo.pdf")));
    // The message names the file and carries the system's text for a full device.
    EXPECT_TRUE(parts[1].contains(QStringLiteral("No space left on device")))
        << parts[1].toStdString();
    EXPECT_EQ(parts[2], QStringLiteral("intact"));
}

namespace {

// Text painted the plain way: QPainter::drawText in the cell, clipped at the sides when the
// text is wider than the cell.
void paintWithDrawText(QPainter &painter, const RenderedPage &page, double k)
{
    // The reference painting for paintPage: each primitive's rectangle in millimetres is scaled by
    // k, pixels or device units per millimetre, and its text drawn with drawText.
    for (const Primitive &p : page.items) {
        painter.setFont(qfont(p.font));
        painter.setPen(p.color);
        const QRectF r(p.rect.x() * k, p.rect.y() * k, p.rect.width() * k, p.rect.height() * k);
        // Only text wider than its cell is clipped; the clip spans the cell's width but reaches h
        // + 1000 above and below the cell, so only the sides cut the text.
        const bool tooWide = painter.fontMetrics().horizontalAdvance(p.text) > r.width();
        if (tooWide) {
            painter.save();
            painter.setClipRect(
                QRectF(r.left(), r.top() - r.height() - 1000, r.width(), 3 * r.height() + 2000),
                Qt::IntersectClip);
        }
        // TextDontClip keeps drawText from clipping to the rectangle on its own, leaving the clip
        // set above as the only cut.
        painter.drawText(r, int(p.align) | Qt::TextDontClip | Qt::TextSingleLine, p.text);
        // save()/restore() wrap only the clipped texts, so a clip never carries over to the next
        // primitive.
        if (tooWide)
            painter.restore();
    }
}

QImage blankPage(int dpi)
{
    // A white page of 100 × 90 mm; at 96 dpi that is 100 / 25.4 × 96 ≈ 378 by 90 / 25.4 × 96 ≈ 340
    // pixels.
    QImage img(qRound(100 / 25.4 * dpi), qRound(90 / 25.4 * dpi), QImage::Format_RGB32);
    // 96 dpi is about 3780 dots per metre; both images get the same value, so point-sized fonts
    // come out at the same pixel size on each.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    return img;
}

} // namespace

namespace {

// The page contents of a PDF (its drawing operators), inflated.
QList<QByteArray> pdfContents(const QByteArray &pdf)
{
    QList<QByteArray> out;
    // Takes the bytes from each "stream\n" up to the next "endstream"; the loop's next search
    // starts from where the previous one left off.
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        if (end < 0)
            break;
        QByteArray packed = pdf.mid(at, end - at);
        if (!packed.startsWith('x'))
            continue; // not deflated: no drawing operators
        // qUncompress wants the data preceded by the expected size as four big-endian bytes; 1 <<
        // 24 allows up to 16 MiB.
        const quint32 room = 1 << 24; // qUncompress wants the size first, big-endian
        packed.prepend(char(room & 0xff))
            .prepend(char((room >> 8) & 0xff))
            .prepend(char((room >> 16) & 0xff))
            .prepend(char((room >> 24) & 0xff));
        const QByteArray data = qUncompress(packed);
        // " Tj" is the PDF text-showing operator, so only page content streams with text are kept.
        if (data.contains(" Tj"))
            out << data;
        at = end;
    }
    return out;
}

} // namespace

TEST(PageImage, TextLandsWhereDrawTextPutsItInEveryAlignment)
{
    // Cells in every alignment and several fonts, with texts that fit, texts wider than their
    // cell (cut at its sides), texts drawn again further down (shaped once, painted twice),
    // and texts that need QPainter's own rewriting (tab, line break, trailing blank).
    const std::vector<QString> texts {QStringLiteral("1.234.567,89"),
        QStringLiteral("MANUTENÇÃO DA ESCOLA MUNICIPAL JOÃO XXIII"), QStringLiteral("fi ffl AV"),
        QStringLiteral("  recuo"), QStringLiteral("a\tb"), QStringLiteral("duas\nlinhas"),
        QStringLiteral("fim "), QStringLiteral("S&A")};
    // Texts are paired with fonts by i % 4 and with alignments by (i + pass) % 6, so the second
    // pass paints each text in a different alignment.
    const std::vector<Font> fonts {
        Font::arial(8), Font::arial(7, true), Font::times(9, false, true), Font::courier(8)};
    const std::vector<Qt::Alignment> aligns {Qt::AlignLeft | Qt::AlignVCenter,
        Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom, Qt::AlignCenter};
    RenderedPage page;
    double y = 2;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < texts.size(); ++i) {
            Primitive p;
            p.kind = Primitive::Kind::Text;
            p.text = texts[i];
            p.font = fonts[i % fonts.size()];
            p.align = aligns[(i + pass) % aligns.size()];
            p.color = pass == 0 ? QColor(Qt::black) : QColor(Qt::darkBlue);
            // Cells start at x = 3, 10.3 or 17.6 mm; text 1 gets a 30 mm cell so the long school
            // name overflows and is cut. Rows step 5.1 mm, so the sixteenth starts at 2 + 15 × 5.1
            // = 78.5 mm and ends at 82.7 mm, inside the 90 mm page.
            p.rect = QRectF(3 + 7.3 * double(i % 3), y, i == 1 ? 30 : 40.7, 4.2);
            page.items.push_back(p);
            y += 5.1;
        }
    }
    for (const int dpi : {96, 300}) {
        const double k = dpi / 25.4;
        QImage ours = blankPage(dpi);
        QImage expected = blankPage(dpi);
        {
            QPainter painter(&ours);
            // paintPage paints our way on one image, paintWithDrawText the reference on the other,
            // at the same k.
            paintPage(painter, page, k);
        }
        {
            QPainter painter(&expected);
            // The reference has all three antialiasing hints on; a zero difference below requires
            // paintPage to produce exactly the same pixels.
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            paintWithDrawText(painter, page, k);
        }
        // Every pixel is compared at both 96 and 300 dpi, and the count of differing pixels must
        // be zero.
        int differing = 0;
        for (int row = 0; row < ours.height(); ++row) {
            for (int col = 0; col < ours.width(); ++col)
                differing += ours.pixel(col, row) != expected.pixel(col, row);
        }
        EXPECT_EQ(differing, 0) << dpi << " dpi";
        // A blank image on both sides would also match, so ours must differ from an untouched
        // page.
        EXPECT_NE(ours, blankPage(dpi)) << "nothing was painted at " << dpi << " dpi";
    }

    // On the PDF, the very same drawing operators.
    QTemporaryDir dir;
    RenderedReport doc;
    // A5 on both sides; the reference writer below uses A5 with zero margins and 1200 dpi.
    doc.page.paper = QPageSize::A5;
    doc.pages.push_back(page);
    const QString path = dir.filePath(QStringLiteral("ours.pdf"));
    ASSERT_TRUE(writePdf(doc, path));
    mirax::test::expectSoundPdf(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> ours = pdfContents(file.readAll());

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    {
        QPainter painter(&writer);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The same primitives drawn by Qt's own PDF engine at 1200 / 25.4 units per millimetre.
        paintWithDrawText(painter, page, 1200 / 25.4);
        painter.restore();
    }
    const QList<QByteArray> expected = pdfContents(buffer.data());
    // Each document must have exactly one content stream with text: this single page.
    ASSERT_EQ(ours.size(), 1);
    ASSERT_EQ(expected.size(), 1);
    const QList<QByteArray> ourLines = ours.front().split('\n');
    const QList<QByteArray> expectedLines = expected.front().split('\n');
    // Lines are compared one by one so the first differing operator is reported with its index;
    // the line counts are checked after.
    for (qsizetype i = 0; i < std::min(ourLines.size(), expectedLines.size()); ++i)
        ASSERT_EQ(ourLines[i].toStdString(), expectedLines[i].toStdString()) << "line " << i;
    EXPECT_EQ(ourLines.size(), expectedLines.size());
}
