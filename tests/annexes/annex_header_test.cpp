// The annex headers on paper: where the standard header's movable pieces land (read back from
// the PDF with pdftotext -bbox), its typeface and margins, the own header of Anexos X and XI,
// and text fitted to a column.
#include <gtest/gtest.h>

#include "annexes/annex_frame.h"
#include "report/fit_text.h"
#include "report/layout.h"
#include "report/painter.h"
#include "support/pdf_structure.h"
#include "support/pdf_tools.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace mirax::report;
using namespace mirax::annexes;

namespace {

struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax; // points from the page's top left corner
    QString font;
};

// Every word of the first page with its box, in points.
std::vector<Word> pdfWords(const QString &path)
{
    mirax::test::expectSoundPdf(path);
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
            QStringLiteral("1"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
            m.captured(3).toDouble(), m.captured(4).toDouble(), {}});
    }
    return words;
}

const Word *find(const std::vector<Word> &words, const QString &text)
{
    for (const Word &w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

QString pdfFonts(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

AnnexFrame frame()
{
    AnnexFrame f;
    f.resolution = QStringLiteral("Anexos - Resolução nº 1.605/2007");
    f.municipality = QStringLiteral("PREFEITURA MUNICIPAL DE VILA NOVA");
    f.annexNumber = QStringLiteral("ANEXO III");
    f.title = QStringLiteral("DEMONSTRATIVO ANALÍTICO");
    f.fundLink = fundLinkLine(QStringLiteral("001"), QStringLiteral("002"));
    f.entity = QStringLiteral("Entidade: Consolidado");
    f.reference = QStringLiteral("Referência : MARÇO DE 2008");
    return f;
}

// A one-page report with the header and one line of body text.
std::vector<Word> rendered(
    const Report &r, const QTemporaryDir &dir, const QString &name, QString *fonts = nullptr)
{
    const QString path = dir.filePath(name);
    QString error;
    EXPECT_TRUE(writePdf(r, path, &error)) << error.toStdString();
    if (fonts)
        *fonts = pdfFonts(path);
    return pdfWords(path);
}

Report withBody(Report r)
{
    r.section().body().detail = Band(5);
    r.section().body().detail.add(Element::label({0, 0, 50, 5}, QStringLiteral("corpo")));
    return r;
}

constexpr double kPt = 72.0 / 25.4; // points per millimetre

TEST(AnnexHeader, StandardPlacesPageNumberTopLeftAndFundLinkOnItsOwnLine)
{
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    QTemporaryDir dir;
    const Report r = withBody(
        annexReport(frame(), QPageSize::Letter, QPageLayout::Portrait, PreviewZoom::PageWidth));
    const auto words = rendered(r, dir, QStringLiteral("standard.pdf"));
    const Word *page = find(words, QStringLiteral("Página"));
    const Word *title = find(words, QStringLiteral("ANALÍTICO"));
    const Word *link = find(words, QStringLiteral("VINGRUPO"));
    const Word *entity = find(words, QStringLiteral("Entidade:"));
    ASSERT_TRUE(page && title && link && entity);
    EXPECT_LT(page->yMax, title->yMin); // above the title, at the left margin
    EXPECT_NEAR(page->xMin, 6.35 * kPt, 2);
    EXPECT_GT(link->yMin, title->yMax - 1); // a line of its own under the title
    EXPECT_GT(entity->yMin, link->yMax - 1);
}

TEST(AnnexHeader, PageNumberBesideTitleAndFundLinkBetweenEntityAndReference)
{
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    QTemporaryDir dir;
    AnnexHeaderOptions o;
    o.pageNumberBesideTitle = true;
    o.fundLinkOnEntityLine = true;
    const Report r = withBody(
        annexReport(frame(), QPageSize::Letter, QPageLayout::Portrait, PreviewZoom::PageWidth, o));
    const auto words = rendered(r, dir, QStringLiteral("beside.pdf"));
    const Word *page = find(words, QStringLiteral("Página"));
    const Word *title = find(words, QStringLiteral("ANALÍTICO"));
    const Word *link = find(words, QStringLiteral("VINGRUPO"));
    const Word *code = find(words, QStringLiteral("002"));
    const Word *entity = find(words, QStringLiteral("Consolidado"));
    const Word *reference = find(words, QStringLiteral("Referência"));
    ASSERT_TRUE(page && title && link && code && entity && reference);
    // The page number shares the title's line, at its right.
    EXPECT_LT(std::abs((page->yMin + page->yMax) / 2 - (title->yMin + title->yMax) / 2), 3.0);
    EXPECT_GT(page->xMin, title->xMax);
    // The fund link sits on the entity's line, between the entity and the reference.
    EXPECT_LT(std::abs((link->yMin + link->yMax) / 2 - (entity->yMin + entity->yMax) / 2), 3.0);
    EXPECT_GT(link->xMin, entity->xMax);
    EXPECT_LT(code->xMax, reference->xMin);
}

TEST(AnnexHeader, FundLinkOnTheEntityLineIsNeverCut)
{
    // Anexo III's fund-link line names the group and the code it filtered by. Beside the
    // entity when it fits between the entity and the reference; on a line of its own under
    // them when it does not; wrapped when it is wider than the page.
    const QString shortEntity = QStringLiteral("Entidade: Consolidado");
    const QString longEntity
        = QStringLiteral("Entidade: FUNDO MUNICIPAL DE SAÚDE DE VILA NOVA DO SUL DO PIAUÍ");
    const QString shortLink = QStringLiteral("002-RECURSOS DA EDUCAÇÃO");
    const QString longLink = QStringLiteral(
        "001-RECURSOS ORDINÁRIOS/ 002-COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS E "
        "DEMAIS TRANSFERÊNCIAS DA UNIÃO VINCULADAS À SAÚDE");
    struct Case
    {
        QString entity, link;
        bool beside;
        int lines;
    };
    const std::vector<Case> cases {{shortEntity, shortLink, true, 1},
        {longEntity, shortLink, false, 1}, {shortEntity, longLink, false, 2}};
    const double w = 203.2;
    const Font title = Font::arial(12, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link.toStdString() + " / " + c.entity.toStdString());
        AnnexFrame f = frame();
        f.entity = c.entity;
        f.fundLink = c.link;
        AnnexHeaderOptions o;
        o.fundLinkOnEntityLine = true;
        const Band b = annexHeader(f, w, o);
        const Element *entity = nullptr;
        std::vector<const Element *> link;
        for (const Element &e : b.elements) {
            if (e.name == QLatin1String("ppEntidade"))
                entity = &e;
            if (e.name == QLatin1String("ppVinc")
                || (!link.empty() && e.font == title && e.name.isEmpty()))
                link.push_back(&e);
        }
        ASSERT_TRUE(entity);
        ASSERT_EQ(int(link.size()), c.lines);
        QStringList printed;
        for (const Element *e : link) {
            printed << e->text;
            EXPECT_LE(textWidth(title, e->text), e->rect.width() + 0.001);
            EXPECT_GE(e->rect.left(), -0.001);
            EXPECT_LE(e->rect.right(), w + 0.001);
            EXPECT_LE(e->rect.bottom(), b.height);
        }
        EXPECT_EQ(printed.join(QLatin1Char(' ')), c.link);
        const Font bold10 = Font::arial(10, true);
        if (c.beside) {
            EXPECT_NEAR(link[0]->rect.top(), entity->rect.top(), 0.001);
            EXPECT_GE(link[0]->rect.left(), textWidth(bold10, f.entity));
            EXPECT_LE(link[0]->rect.right(), w - textWidth(bold10, f.reference));
        } else {
            EXPECT_GE(link[0]->rect.top(), entity->rect.bottom() - 0.001);
        }
    }
}

TEST(AnnexHeader, TimesNewRomanAndOwnMargins)
{
    QTemporaryDir dir;
    AnnexHeaderOptions o;
    o.fontFamily = QStringLiteral("Times New Roman");
    const QMarginsF margins(6.35, 2.54, 6.35, 5.08);
    Report r = withBody(annexReport(
        frame(), QPageSize::Letter, QPageLayout::Portrait, PreviewZoom::PageWidth, o, margins));
    r.section().body().detail.elements[0].font = Font::times(10);
    for (const Element &e : annexHeader(frame(), 200, o).elements) {
        if (e.kind == Element::Kind::Text || e.kind == Element::Kind::PageNumber) {
            EXPECT_EQ(e.font.family, QStringLiteral("Times New Roman")) << e.text.toStdString();
        }
    }
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    QString fonts;
    const auto words = rendered(r, dir, QStringLiteral("times.pdf"), &fonts);
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSerif"))) << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    const Word *page = find(words, QStringLiteral("Página"));
    ASSERT_TRUE(page);
    // The header starts 2.54 mm from the top edge, not 6.35 mm.
    EXPECT_LT(page->yMin, 5.0 * kPt);
}

TEST(AnnexHeader, OwnHeaderOfAnexosXAndXI)
{
    QTemporaryDir dir;
    OwnHeader h;
    QImage logo(200, 100, QImage::Format_RGB32); // twice as wide as tall
    logo.fill(Qt::red);
    h.logo = logo;
    h.name = QStringLiteral("PREFEITURA MUNICIPAL DE VILA NOVA");
    h.address = QStringLiteral("PRAÇA DA MATRIZ, 1");
    h.taxNumber = QStringLiteral("06.553.564/0001-09");
    h.year = QStringLiteral("2008");
    h.resolution = QStringLiteral("Anexos - Resolução nº 1.605/2007");
    h.annexNumber = QStringLiteral("ANEXO X");
    h.title = QStringLiteral("DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS");
    h.entity = QStringLiteral("Entidade: Consolidado");
    h.periodStart = QDate(2008, 3, 1);
    h.periodEnd = QDate(2008, 3, 31);
    EXPECT_EQ(periodLine(h.periodStart, h.periodEnd),
        QStringLiteral("PERIODO: 01/03/2008  até  31/03/2008"));

    Report r;
    r.page.paper = QPageSize::A4;
    r.page.orientation = QPageLayout::Landscape;
    r.pageHeader = ownAnnexHeader(h, r.page.printableWidth());
    r = withBody(r);
    // Two pages, so "Página 1 de 2" shows the count.
    const Band detail = r.section(0).body().detail;
    r.section(1).body().detail = detail;

    const Element *picture = nullptr;
    for (const Element &e : r.pageHeader.elements)
        if (e.kind == Element::Kind::Image)
            picture = &e;
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->rect.width(), 18, 0.01); // aspect kept inside 18 x 17.5 mm
    EXPECT_NEAR(picture->rect.height(), 9, 0.01);

    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    const auto words = rendered(r, dir, QStringLiteral("own.pdf"));
    const Word *name = find(words, QStringLiteral("PREFEITURA"));
    const Word *cnpj = find(words, QStringLiteral("06.553.564/0001-09"));
    const Word *year = find(words, QStringLiteral("EXERCÍCIO:"));
    const Word *resolution = find(words, QStringLiteral("1.605/2007"));
    const Word *page = find(words, QStringLiteral("Página"));
    const Word *of = find(words, QStringLiteral("2"));
    const Word *annex = find(words, QStringLiteral("X"));
    const Word *period = find(words, QStringLiteral("PERIODO:"));
    const Word *entity = find(words, QStringLiteral("Entidade:"));
    ASSERT_TRUE(name && cnpj && year && resolution && page && of && annex && period && entity);
    EXPECT_GT(name->xMin, 18 * kPt); // right of the logo
    EXPECT_LT(name->yMax, cnpj->yMin + 0.5);
    EXPECT_LT(cnpj->yMax, year->yMin + 0.5);
    // Resolution over the page description, both at the right.
    EXPECT_LT(resolution->yMax, page->yMin + 0.5);
    EXPECT_GT(page->xMin, name->xMax);
    EXPECT_GT(annex->yMin, year->yMax - 0.5);
    EXPECT_LT(std::abs(period->yMin - entity->yMin), 2.0);
    EXPECT_GT(period->xMin, entity->xMax);
}

TEST(FitText, CutsToTheWidthWithTheFontAndWrapsOnRequest)
{
    const Font small = Font::arial(7);
    const Font big = Font::arial(12, true);
    const QString text = QStringLiteral("PAPEL SULFITE A4 BRANCO 75G PACOTE COM 500 FOLHAS   ");
    const QString cutSmall = fitText(small, text, 30);
    const QString cutBig = fitText(big, text, 30);
    EXPECT_TRUE(text.startsWith(cutSmall));
    EXPECT_LE(textWidth(small, cutSmall), 30);
    EXPECT_GT(textWidth(small, text.left(cutSmall.size() + 1)), 30); // the longest that fits
    EXPECT_LT(cutBig.size(), cutSmall.size()); // measured with the element's own font
    EXPECT_EQ(fitText(small, QStringLiteral("CURTO  "), 30), QStringLiteral("CURTO"));
    EXPECT_EQ(fitText(small, text, 0), QString());

    // In a band: one line cut by default, all of the text over several lines when wrapped.
    auto data = std::make_shared<DataSet>(QStringList {QStringLiteral("T")});
    data->addRow({text});
    for (const Overflow overflow : {Overflow::Cut, Overflow::Wrap}) {
        Report r;
        r.section().body().data = data;
        r.section().body().detail = Band(4);
        r.section().body().detail.add(
            fittedField({0, 0, 30, 4}, QStringLiteral("T"), small, Qt::AlignLeft, overflow));
        const QString printed = render(r).text(0);
        if (overflow == Overflow::Cut) {
            EXPECT_EQ(printed.trimmed(), cutSmall);
        } else {
            EXPECT_GT(printed.trimmed().count(QLatin1Char('\n')), 0) << printed.toStdString();
            EXPECT_TRUE(printed.contains(QStringLiteral("FOLHAS")));
        }
    }
}

} // namespace
