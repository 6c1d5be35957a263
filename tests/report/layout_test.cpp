// The layout on small synthetic reports: A4 portrait, 10 mm margins, a 10 mm page header and
// a 7 mm page footer leave 260 mm for the rows, so 26 detail lines of 10 mm fit on a page.
#include <gtest/gtest.h>

#include "report/fit_text.h"
#include "report/formats.h"
#include "report/layout.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QSet>

#include <cmath>

#include <set>

using namespace mirax::report;

namespace {

// Shared 8 pt font for most elements. The row-split test wraps its expected line counts with this
// same font, so it matches what the layout measured.
const Font F = Font::arial(8);

// Adds each values list as one row, in the given order. A list's entries pair with the column
// names by position.
std::shared_ptr<DataSet> rows(const QStringList &columns, const std::vector<QVariantList> &values)
{
    auto d = std::make_shared<DataSet>(columns);
    for (const QVariantList &v : values)
        d->addRow(v);
    return d;
}

// Worked numbers for every frame() report: on A4 (297 mm tall), the 10 mm top margin plus the 10
// mm header put the first body row at 20 mm. The 10 mm bottom margin plus the 7 mm footer end the
// body at 280 mm. The tests check rule tops and item bottoms against these 20 and 280.
Report frame()
{
    Report r;
    r.page.paper = QPageSize::A4;
    r.page.margins = QMarginsF(10, 10, 10, 10);
    r.pageHeader = Band(10);
    r.pageHeader.add(Element::pageNumber({0, 0, 100, 5}, QStringLiteral("Página %1 de %2"), F));
    r.pageFooter = Band(7);
    return r;
}

// The field is as tall as the band, so each row prints exactly one line of the column's value and
// takes h mm.
Band textBand(double h, const QString &column)
{
    Band b(h);
    b.add(Element::field({0, 0, 80, h}, column, F));
    return b;
}

QStringList lines(const RenderedReport &r, int page)
{
    // Empty parts are dropped, so elements that print nothing leave no entry. On frame() pages,
    // entry 0 is the page number line, which is why the tests read the first row at index 1.
    return r.text(page).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// For {"A", 2} this yields rows ("A", "A 1") and ("A", "A 2"). Pairs are added in order, so a name
// given twice would form two separate runs of rows.
std::shared_ptr<DataSet> grouped(const std::vector<std::pair<QString, int>> &groups)
{
    auto d = std::make_shared<DataSet>(QStringList {"GRUPO", "NOME"});
    for (const auto &[g, n] : groups) {
        for (int i = 1; i <= n; ++i)
            d->addRow({g, QStringLiteral("%1 %2").arg(g).arg(i)});
    }
    return d;
}

// Each group costs 10 mm of header, 10 mm per row and 10 mm of footer. For example, 20 rows make
// 220 mm, and the keep-together tests rely on these sums.
Report groupReport(const std::shared_ptr<DataSet> &data, bool keepTogether)
{
    Report r = frame();
    Section &s = r.section();
    // A zero-height section header takes no room, so the group arithmetic starts at the 20 mm body
    // top.
    s.header = Band(0);
    Body &b = s.body();
    b.data = data;
    GroupDef g(QStringLiteral("GRUPO"));
    g.header = Band(10);
    g.header.add(Element::computed(
        {0, 0, 80, 10},
        [](const PrintContext &c) {
            return QStringLiteral("Grupo ") + c.text(QStringLiteral("GRUPO"));
        },
        F));
    g.footer = Band(10);
    g.footer.add(Element::computed(
        {0, 0, 80, 10},
        [](const PrintContext &c) {
            return QStringLiteral("Fim ") + c.text(QStringLiteral("GRUPO"));
        },
        F));
    g.keepTogether = keepTogether;
    b.groups.push_back(g);
    b.detail = textBand(10, QStringLiteral("NOME"));
    return r;
}

// 60 rows of 10 mm at 26 per page give 26 + 26 + 8, so 3 pages. The "%2" in the header must
// already read 3 on page 1, so the total is known before any page is printed.
TEST(Layout, PageNumberAndCountOnEveryPage)
{
    Report r = frame();
    auto d = std::make_shared<DataSet>(QStringList {"NOME"});
    for (int i = 1; i <= 60; ++i)
        d->addRow({QStringLiteral("Linha %1").arg(i)});
    r.section().body().data = d;
    r.section().body().detail = textBand(10, QStringLiteral("NOME"));

    const RenderedReport out = render(r);
    ASSERT_EQ(out.pageCount(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(lines(out, p).first(), QStringLiteral("Página %1 de 3").arg(p + 1));
    EXPECT_EQ(lines(out, 0).last(), QStringLiteral("Linha 26"));
    // Index 1 skips the page number line. Row 27 must be the first row of page 2, with nothing
    // lost or repeated at the break.
    EXPECT_EQ(lines(out, 1).at(1), QStringLiteral("Linha 27"));
    EXPECT_EQ(lines(out, 2).last(), QStringLiteral("Linha 60"));
}

TEST(Layout, KeepTogetherMovesAGroupThatDoesNotFit)
{
    // A takes 220 mm of the 260; B needs 100 mm.
    const auto data = grouped({{"A", 20}, {"B", 8}});

    // Kept together: after A's 220 mm only 40 mm remain, and B's 10 + 80 + 10 does not fit, so all
    // of B moves to page 2.
    const RenderedReport kept = render(groupReport(data, true));
    ASSERT_EQ(kept.pageCount(), 2);
    EXPECT_FALSE(kept.text(0).contains(QStringLiteral("Grupo B")));
    EXPECT_EQ(lines(kept, 1).at(1), QStringLiteral("Grupo B"));
    EXPECT_EQ(lines(kept, 1).last(), QStringLiteral("Fim B"));

    // Loose: B's header takes 10 of the last 40 mm, leaving 30 mm for rows B 1 to B 3. B 4 must go
    // to page 2.
    const RenderedReport loose = render(groupReport(data, false));
    EXPECT_TRUE(loose.text(0).contains(QStringLiteral("Grupo B")));
    EXPECT_TRUE(loose.text(0).contains(QStringLiteral("B 3")));
    EXPECT_FALSE(loose.text(0).contains(QStringLiteral("B 4")));
}

TEST(Layout, GroupTallerThanAPageStartsOnANewPageAndRepeatsItsHeader)
{
    // Page 1 holds the 6 mm titles and group S, which is 10 + 20 + 10 = 40 mm. Group A needs 10 +
    // 600 + 10, more than a page, yet it must still begin on a fresh page.
    Report r = groupReport(grouped({{"S", 2}, {"A", 60}}), true);
    Band titles(6);
    titles.add(Element::label({0, 0, 80, 6}, QStringLiteral("Títulos"), F));
    r.section().header = titles;

    const RenderedReport out = render(r);
    // 6 mm of column titles leave 254 mm: 24 lines under a repeated header, then the rest.
    ASSERT_EQ(out.pageCount(), 4);
    EXPECT_FALSE(out.text(0).contains(QStringLiteral("Grupo A")));
    QStringList all;
    for (int p = 1; p < 4; ++p) {
        const QStringList l = lines(out, p);
        // On each continuation page the section titles come right after the page number, then the
        // repeated group header. The streamed output is passed to gtest so a failure names the
        // page.
        EXPECT_EQ(l.at(1), QStringLiteral("Títulos")) << p;
        EXPECT_EQ(l.at(2), QStringLiteral("Grupo A")) << p;
        // Collecting every "A n" line across pages shows the 60 rows come out once each and in
        // order.
        for (const QString &t : l) {
            if (t.startsWith(QStringLiteral("A ")))
                all << t;
        }
    }
    ASSERT_EQ(all.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(all.at(i), QStringLiteral("A %1").arg(i + 1));
    EXPECT_EQ(lines(out, 3).last(), QStringLiteral("Fim A"));
}

TEST(Layout, NestedGroupsSumInCents)
{
    // No frame() here, so there is no page number line and the list starts with the first group
    // header.
    Report r;
    r.page.paper = QPageSize::A4;
    auto data = rows({"GRUPO", "SUB", "VALOR"},
        {{"X", "a", 0.1}, {"X", "a", 0.2}, {"X", "b", 1234.56}, {"X", "b", -0.01},
            {"Y", "c", 2.675}, {"Y", "c", 2.675}});
    Body &b = r.section().body();
    b.data = data;
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    // GRUPO is pushed first, so it is the outer group and SUB the inner. Each prints its key value
    // above its rows and a label plus a VALOR sum below them.
    for (const char *key : {"GRUPO", "SUB"}) {
        GroupDef g {QString::fromLatin1(key)};
        g.header = textBand(5, g.column);
        g.footer = Band(5);
        g.footer.add(Element::label(
            {0, 0, 20, 5}, key[0] == 'G' ? QStringLiteral("grupo") : QStringLiteral("sub"), F));
        g.footer.add(Element::sum({20, 0, 40, 5}, QStringLiteral("VALOR"), F, money));
        b.groups.push_back(g);
    }
    b.detail = Band(5);
    b.detail.add(Element::field({0, 0, 40, 5}, QStringLiteral("VALOR"), F, Qt::AlignRight, money));
    Band &sum = r.section().summary;
    sum.height = 5;
    sum.add(Element::label({0, 0, 20, 5}, QStringLiteral("total"), F));
    sum.add(Element::sum({20, 0, 40, 5}, QStringLiteral("VALOR"), F, money));
    // This sum only adds rows whose SUB is "b": 1234.56 + (-0.01) gives 1.234,55.
    sum.add(
        Element::sum({60, 0, 40, 5}, QStringLiteral("VALOR"), F, money)
            .sumWhere([](const PrintContext &c) { return c.text(QStringLiteral("SUB")) == "b"; }));

    // Footers come inner first, then outer, then the summary. The Y rows show the sums are made of
    // printed cents: each 2.675 prints as 2,68 and the group totals 5,36, where adding the two
    // doubles would give 5.35. Total: 0,30 + 1.234,55 + 5,36 = 1.240,21.
    const QStringList expected = {"X", "a", "0,10", "0,20", "sub", "0,30", "b", "1.234,56", "-0,01",
        "sub", "1.234,55", "grupo", "1.234,85", "Y", "c", "2,68", "2,68", "sub", "5,36", "grupo",
        "5,36", "total", "1.240,21", "1.234,55"};
    EXPECT_EQ(lines(render(r), 0), expected);
}

// Amounts handed over as such add up exactly: past the 15 digits a double keeps, and beside
// numbers of the old kind and a blank line in the same column.
TEST(Layout, AmountsSumExactlyAndPrintTheirCents)
{
    Report r;
    // 123456789012345678 cents has 18 digits, more than a double holds exactly, so only an exact
    // amount type can print the last digits.
    const auto cents = [](qint64 c) { return QVariant(mirax::Money::fromCents(c)); };
    auto data = rows({"GRUPO", "VALOR"},
        {{"X", cents(123456789012345678LL)}, {"X", cents(1)}, {"X", cents(-10)}, {"Y", 2.675},
            {"Y", cents(-268)}, {"Y", QVariant()}, {"Y", mirax::Quantity::fromScaled(49)}});
    Body &b = r.section().body();
    b.data = data;
    const QString money = moneyFormat();
    GroupDef g {QStringLiteral("GRUPO")};
    g.footer = Band(5);
    // Both footer sums show X as 123456789012345678 + 1 - 10 = ...456,69 cents. For Y, 268 - 268 +
    // 0 gives zero, which only the first sum prints as "0,00". The blankZero one prints nothing,
    // so lines() drops it.
    g.footer.add(Element::sum({20, 0, 60, 5}, QStringLiteral("VALOR"), F, money));
    g.footer.add(Element::sum({80, 0, 40, 5}, QStringLiteral("VALOR"), F, money).blankZero());
    b.groups.push_back(g);
    b.detail = Band(5);
    // With blankZero, the detail lines for the empty value and for the quantity that rounds to
    // zero print nothing, so neither appears in the expected list.
    b.detail.add(Element::field({0, 0, 60, 5}, QStringLiteral("VALOR"), F, Qt::AlignRight, money)
                     .blankZero());

    // 2,675 rounds to 2,68 on its own; the quantity 0,0049 to 0,00 (blank), adding nothing.
    const QStringList expected = {"1.234.567.890.123.456,78", "0,01", "-0,10",
        "1.234.567.890.123.456,69", "1.234.567.890.123.456,69", "2,68", "-2,68", "0,00"};
    EXPECT_EQ(lines(render(r), 0), expected);
}

TEST(Layout, GroupHeaderSeesSumsAheadAndItsFirstAndLastRows)
{
    Report r;
    auto data = rows({"CONTA", "SALDO", "VALOR"},
        {{"1", 100.0, 5.0}, {"1", 80.0, 7.5}, {"1", 65.5, 0.25}, {"2", 10.0, 1.0}});
    Body &b = r.section().body();
    b.data = data;
    GroupDef g(QStringLiteral("CONTA"));
    // The header prints before the group's rows, yet it shows the first SALDO and the VALOR sum.
    // For account 1 that is 100,00 and 5 + 7,5 + 0,25 = 12,75, so the layout has read the whole
    // group by then.
    g.header = Band(5);
    g.header.add(Element::computed(
        {0, 0, 40, 5},
        [](const PrintContext &c) {
            return QStringLiteral("inicial ") + formatValue(c.firstValue("SALDO"), "#,0.00");
        },
        F));
    g.header.add(Element::sum({40, 0, 40, 5}, QStringLiteral("VALOR"), F));
    g.footer = Band(5);
    g.footer.add(Element::computed(
        {0, 0, 40, 5},
        [](const PrintContext &c) {
            return QStringLiteral("final ") + formatValue(c.lastValue("SALDO"), "#,0.00");
        },
        F));
    b.groups.push_back(g);
    // An empty detail band: only group header and footer texts reach the page, keeping the
    // expected list short.
    b.detail = Band(5);

    const QStringList expected
        = {"inicial 100,00", "12,75", "final 65,50", "inicial 10,00", "1,00", "final 10,00"};
    EXPECT_EQ(lines(render(r), 0), expected);
}

TEST(Layout, SideBySideBodiesWithRulesAndTheirOwnTotals)
{
    Report r = frame();
    Section &s = r.section();
    auto left = std::make_shared<DataSet>(QStringList {"NOME", "VALOR"});
    auto right = std::make_shared<DataSet>(QStringList {"NOME", "VALOR"});
    for (int i = 1; i <= 10; ++i)
        left->addRow({QStringLiteral("L%1").arg(i), 1.5});
    for (int i = 1; i <= 40; ++i)
        right->addRow({QStringLiteral("R%1").arg(i), 0.25});
    // Each body has its own data, x and width. The right body starts 95 mm into the printable
    // area, which is 105 mm from the page edge.
    s.body(0).data = left;
    s.body(0).width = 90;
    s.body(0).detail = textBand(10, QStringLiteral("NOME"));
    s.body(1).data = right;
    s.body(1).x = 95;
    s.body(1).width = 90;
    s.body(1).detail = textBand(10, QStringLiteral("NOME"));
    // Three vertical rules at 0, 92.5 and 190 mm across the section, between and around the two
    // bodies.
    s.rules = {0, 92.5, 190};
    s.summary = Band(8);
    // ofBody ties each summary sum to one body's rows: 10 × 1.5 = 15,00 on the left and 40 × 0.25
    // = 10,00 on the right.
    s.summary.add(Element::sum({0, 0, 40, 8}, QStringLiteral("VALOR"), F).ofBody(0));
    s.summary.add(Element::sum({95, 0, 40, 8}, QStringLiteral("VALOR"), F).ofBody(1));

    const RenderedReport out = render(r);
    // 26 rows per page: the left body ends on page 1, and the right body needs R27 to R40 on page
    // 2.
    ASSERT_EQ(out.pageCount(), 2);
    EXPECT_TRUE(out.text(0).contains(QStringLiteral("L10")));
    EXPECT_TRUE(out.text(0).contains(QStringLiteral("R26")));
    // The capital "L" only occurs in the left rows' names, since "Página" and the right rows lack
    // it, so page 2 holds no left rows.
    EXPECT_FALSE(out.text(1).contains(QStringLiteral("L")));
    EXPECT_EQ(lines(out, 1).at(1), QStringLiteral("R27"));
    EXPECT_EQ(lines(out, 1).mid(lines(out, 1).size() - 2), (QStringList {"15,00", "10,00"}));

    // Rules run from under the header to the end of the longer body on each page.
    for (int p = 0; p < 2; ++p) {
        std::vector<QRectF> rules;
        for (const Primitive &item : out.pages[size_t(p)].items) {
            if (item.kind == Primitive::Kind::Line)
                rules.push_back(item.rect);
        }
        ASSERT_EQ(rules.size(), 3u) << p;
        for (const QRectF &rule : rules) {
            EXPECT_NEAR(rule.top(), 20, 0.01);
            // The rule bottom follows the longer body on each page: 20 + 26 × 10 = 280 on page 1,
            // and 20 + 14 × 10 = 160 on page 2.
            EXPECT_NEAR(rule.bottom(), p == 0 ? 280 : 160, 0.01);
        }
    }
    // The right rows stand at the right body's x.
    for (const Primitive &item : out.pages[1].items) {
        if (item.text == QStringLiteral("R27")) {
            EXPECT_NEAR(item.rect.left(), 105, 0.01);
        }
    }
}

TEST(Layout, GrowingTextSplitsAcrossPagesWithoutLosingLines)
{
    QStringList text;
    for (int i = 1; i <= 150; ++i)
        text << QStringLiteral("Linha %1 do registro").arg(i, 3, 10, QLatin1Char('0'));
    Report r = frame();
    auto d = rows({"TEXTO"}, {{text.join(QLatin1Char('\n'))}});
    Body &b = r.section().body();
    b.data = d;
    // A 2 mm band with a 1 mm field: the 150-line value must grow far past the band and break over
    // pages.
    b.detail = Band(2);
    b.detail.add(
        Element::field({0, 1, 150, 1}, QStringLiteral("TEXTO"), Font::courier(9)).wrapped());

    const RenderedReport out = render(r);
    ASSERT_GE(out.pageCount(), 2);
    QStringList printed;
    for (int p = 0; p < out.pageCount(); ++p) {
        for (const Primitive &item : out.pages[size_t(p)].items) {
            // Every printed line must lie inside the 20 to 280 mm body area, and together the
            // lines must equal the original list in order.
            if (item.text.startsWith(QStringLiteral("Linha"))) {
                printed << item.text;
                EXPECT_LE(item.rect.bottom(), 280.01);
                EXPECT_GE(item.rect.top(), 19.99);
            }
        }
    }
    EXPECT_EQ(printed, text);
}

TEST(Layout, PageCountFollowsTheTextThatGrowsWhereItIsShown)
{
    // The page count comes from a first pass that only measures: grown text counts where it
    // is shown (its own condition, the band's hook), nowhere else, in groups kept together.
    Report r = frame();
    auto d = std::make_shared<DataSet>(QStringList {"GRUPO", "TEXTO", "NOTA"});
    const QString longText = QStringLiteral("uma observação bem comprida que ocupa várias linhas "
                                            "quando impressa numa coluna estreita do relatório");
    for (int i = 1; i <= 90; ++i)
        d->addRow({QStringLiteral("G%1").arg(i / 7), QStringLiteral("Linha %1 ").arg(i) + longText,
            QStringLiteral("nota %1 ").arg(i) + longText});
    Body &b = r.section().body();
    b.data = d;
    GroupDef g(QStringLiteral("GRUPO"));
    g.header = Band(6);
    g.header.add(Element::field({0, 0, 80, 6}, QStringLiteral("GRUPO"), F));
    g.keepTogether = true;
    b.groups.push_back(g);
    b.detail = Band(5);
    b.detail.add(Element::field({0, 0, 40, 5}, QStringLiteral("TEXTO"), F)
                     .wrapped()
                     .visibleWhen([](const PrintContext &c) { return c.line % 2 == 0; }));
    b.detail.add(Element::field({50, 1, 30, 4}, QStringLiteral("NOTA"), F).wrapped().named("nota"));
    b.detail.beforePrint = [](const PrintContext &c, BandState &s) {
        s.setVisible(QStringLiteral("nota"), c.line % 3 == 0);
    };

    const RenderedReport out = render(r);
    ASSERT_GE(out.pageCount(), 4);
    for (int p = 0; p < out.pageCount(); ++p) {
        const QStringList page = lines(out, p);
        ASSERT_FALSE(page.isEmpty());
        // "%2" must equal the final page count on every page. That only holds if the measuring
        // pass grew the same rows as the printing pass.
        EXPECT_EQ(page.front(), QStringLiteral("Página %1 de %2").arg(p + 1).arg(out.pageCount()));
        for (const Primitive &item : out.pages[size_t(p)].items)
            EXPECT_LE(item.rect.bottom(), 280.01) << "page " << p + 1;
    }
    // Every shown line is printed, and only those.
    const QString all = out.text();
    EXPECT_TRUE(all.contains(QStringLiteral("Linha 90 ")));
    EXPECT_FALSE(all.contains(QStringLiteral("Linha 89 ")));
    EXPECT_TRUE(all.contains(QStringLiteral("nota 87 ")));
    EXPECT_FALSE(all.contains(QStringLiteral("nota 88 ")));
}

TEST(Layout, WrapBreaksAtBlanksAndInsideOverlongWords)
{
    const Font f = Font::courier(10);
    // Courier is monospaced, so w holds exactly ten characters.
    const double w = textWidth(f, QStringLiteral("0123456789"));
    EXPECT_EQ(
        wrapText(f, QStringLiteral("abc def ghi jkl"), w), (QStringList {"abc def", "ghi jkl"}));
    EXPECT_EQ(wrapText(f, QStringLiteral("abcdefghijklmnopqrstu"), w),
        (QStringList {"abcdefghij", "klmnopqrst", "u"}));
    // Two consecutive newlines keep an empty line between "a" and "b".
    EXPECT_EQ(wrapText(f, QStringLiteral("a\n\nb"), w), (QStringList {"a", "", "b"}));
}

// The layout adds up the characters' own advances where it can instead of asking the text
// engine for every text: the widths must be the engine's to the last bit, or a text that just
// fits would be cut or wrapped elsewhere.
TEST(Layout, TextWidthsAreTheTextEnginesOwn)
{
    // A 1200 dpi image as the measuring device. The expected lambda converts its pixel advance to
    // mm as px × 25.4 / 1200, so EXPECT_EQ can compare exact doubles.
    QImage device(4, 4, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    QString latin1;
    // Printable Latin-1: 0x20 to 0xFF without 0x7F to 0x9F, which is 191 characters.
    for (char16_t c = 0x20; c < 0x100; ++c) {
        if (c < 0x7f || c >= 0xa0)
            latin1 += QChar(c);
    }
    // The samples include letter sequences that fonts may join, a tab, a soft hyphen, a combining
    // accent with no base and an empty string, each a case where summing single-character advances
    // could differ from the engine.
    const QStringList texts {QStringLiteral("Eficiência fiscal, afluência e officina"),
        QStringLiteral("R$ 1.234.567,89 (-)"), QStringLiteral("  SÃO JOÃO DO PIAUÍ  "),
        QStringLiteral("Conta\tcom\u00adhífen"), QStringLiteral("ﬁm — “aspas” € ½"),
        QStringLiteral("\u0301acento solto"), QString()};
    for (const Font &font : {Font::arial(8), Font::arial(5.5, true), Font::arial(7, false, true),
             Font::arial(10, true, true), Font::times(9), Font::courier(8, true)}) {
        const QFontMetricsF engine(qfont(font), &device);
        const auto expected
            = [&](const QString &t) { return engine.horizontalAdvance(t) * 25.4 / 1200; };
        for (const QString &t : texts)
            EXPECT_EQ(textWidth(font, t), expected(t)) << qPrintable(t);
        // Every pair of characters (a pair is the smallest text that can be shaped together),
        // then all of them in one text.
        for (const QChar a : latin1) {
            for (const QChar b : latin1) {
                const QString t = QString(a) + b;
                // ASSERT stops this test at the first mismatch, so one bad font does not report
                // all 191 × 191 pairs.
                ASSERT_EQ(textWidth(font, t), expected(t))
                    << qPrintable(font.family) << font.size << " [" << qPrintable(t) << "]";
            }
        }
        EXPECT_EQ(textWidth(font, latin1), expected(latin1));
    }
}

TEST(Layout, NoDataVariants)
{
    Report r = frame();
    // The data set has columns but no rows, which triggers the no-data modes below.
    r.section().body().data = std::make_shared<DataSet>(QStringList {"NOME"});
    r.section().body().detail = textBand(10, QStringLiteral("NOME"));

    r.noData = NoDataMode::MessagePage;
    RenderedReport out = render(r);
    ASSERT_EQ(out.pageCount(), 1);
    // The message page holds exactly noDataText and nothing else, not even the frame's page
    // number.
    EXPECT_EQ(out.text(0), r.noDataText);

    r.noData = NoDataMode::BlankPage;
    out = render(r);
    ASSERT_EQ(out.pageCount(), 1);
    EXPECT_TRUE(out.pages[0].items.empty());

    // The same report is reused. The text is set only here, so the message checked comes from this
    // assignment.
    r.noData = NoDataMode::NoReport;
    r.noDataText = QStringLiteral("Não existe movimentação no periodo especificado");
    out = render(r);
    EXPECT_TRUE(out.noReport);
    EXPECT_EQ(out.pageCount(), 0);
    EXPECT_EQ(out.message, r.noDataText);
}

TEST(Layout, HooksSeeLineAndPassAndGiveTheSameResultInBothPasses)
{
    Report r = frame();
    auto d = std::make_shared<DataSet>(QStringList {"NOME"});
    for (int i = 1; i <= 40; ++i)
        d->addRow({QStringLiteral("Linha %1").arg(i)});
    Body &b = r.section().body();
    b.data = d;
    b.detail = textBand(10, QStringLiteral("NOME"));
    b.detail.elements.insert(b.detail.elements.begin(),
        Element::box({0, 0, 190, 10}, shadeGrey()).visibleWhen([](const PrintContext &c) {
            return c.line % 2 == 1;
        }));
    std::vector<std::pair<int, int>> calls;
    // Records every (pass, line) call and hides every third line. Any pass value other than 1 is
    // counted as the second pass.
    b.detail.beforePrint = [&calls](const PrintContext &c, BandState &s) {
        calls.emplace_back(c.pass, c.line);
        s.visible = c.line % 3 != 0;
    };

    const RenderedReport out = render(r);
    std::set<int> pass1, pass2;
    for (const auto &[pass, line] : calls)
        (pass == 1 ? pass1 : pass2).insert(line);
    // Both passes call the hook for all 40 lines and hide the same ones. Otherwise the page count
    // from the first pass would not fit the printed pages.
    EXPECT_EQ(pass1, pass2);
    EXPECT_EQ(pass1.size(), 40u);
    // 27 lines are printed, 26 fit on the first page.
    ASSERT_EQ(out.pageCount(), 2);
    // 40 - 13 hidden multiples of 3 = 27 shown rows. The "\n" keeps "Linha 31" and the like from
    // matching "Linha 3".
    EXPECT_FALSE(out.text().contains(QStringLiteral("Linha 3\n")));
    EXPECT_TRUE(out.text().contains(QStringLiteral("Linha 40")));
    int boxes = 0;
    for (const RenderedPage &p : out.pages) {
        for (const Primitive &item : p.items)
            boxes += item.kind == Primitive::Kind::Box;
    }
    // Hiding the band also hides its box. Of the 20 odd lines, 7 are multiples of 3 (3, 9, 15, 21,
    // 27, 33, 39), leaving 13 boxes.
    EXPECT_EQ(boxes, 13); // the odd lines not hidden: 1 5 7 11 13 17 19 23 25 29 31 35 37
}

TEST(Layout, RepeatedValuesAreSuppressedUntilANewPage)
{
    Report r = frame();
    auto d = std::make_shared<DataSet>(QStringList {"GRUPO", "NOME"});
    for (int i = 1; i <= 30; ++i)
        d->addRow({i <= 2 ? "A" : "B", QStringLiteral("n%1").arg(i)});
    Body &b = r.section().body();
    b.data = d;
    b.detail = Band(10);
    b.detail.add(Element::field({0, 0, 20, 10}, QStringLiteral("GRUPO"), F).noRepeat());
    b.detail.add(Element::field({20, 0, 20, 10}, QStringLiteral("NOME"), F));

    const RenderedReport out = render(r);
    // Each row prints GRUPO before NOME. A suppressed GRUPO prints nothing, so "B" appears only on
    // n3 until the page breaks.
    EXPECT_EQ(lines(out, 0).mid(1, 6), (QStringList {"A", "n1", "n2", "B", "n3", "n4"}));
    // Page 2 starts at n27, 26 rows later, and the first row there shows "B" again.
    EXPECT_EQ(lines(out, 1).mid(1, 3), (QStringList {"B", "n27", "n28"}));
}

TEST(Layout, SecondSectionStartsOnANewPageWithItsOwnHeader)
{
    Report r = frame();
    Section &a = r.section(0);
    a.title = Band(8);
    a.title.add(Element::label({0, 0, 100, 8}, QStringLiteral("PARTE A - Contratação"), F));
    a.body().data = rows({"NOME"}, {{"contrato 1"}});
    a.body().detail = textBand(10, QStringLiteral("NOME"));
    Section &b = r.section(1);
    // Section B's own header replaces frame()'s on its pages. Its page number still counts and
    // totals across both sections, so it reads 2/2.
    b.ownPageHeader = true;
    b.pageHeader = Band(10);
    b.pageHeader.add(Element::pageNumber({0, 0, 100, 5}, QStringLiteral("Pág. %1/%2"), F));
    b.title = Band(8);
    b.title.add(
        Element::label({0, 0, 100, 8}, QStringLiteral("PARTE B - Pagamentos realizados"), F));
    b.body().data = rows({"NOME"}, {{"pagamento 1"}, {"pagamento 2"}});
    b.body().detail = textBand(10, QStringLiteral("NOME"));

    const RenderedReport out = render(r);
    ASSERT_EQ(out.pageCount(), 2);
    EXPECT_EQ(
        lines(out, 0), (QStringList {"Página 1 de 2", "PARTE A - Contratação", "contrato 1"}));
    EXPECT_EQ(lines(out, 1),
        (QStringList {
            "Pág. 2/2", "PARTE B - Pagamentos realizados", "pagamento 1", "pagamento 2"}));
}

TEST(Layout, NewPageGroupsAndInvisibleGroups)
{
    Report r = groupReport(grouped({{"A", 2}, {"1", 3}, {"B", 2}}), false);
    GroupDef &g = r.section().body().groups.front();
    // Each visible group starts a page. The visible hook hides group "1", and the page list shows
    // its header, rows and footer are all left out, with no page of its own.
    g.newPage = true;
    g.visible = [](const PrintContext &c) { return c.text(QStringLiteral("GRUPO")) != "1"; };

    const RenderedReport out = render(r);
    ASSERT_EQ(out.pageCount(), 2);
    EXPECT_EQ(lines(out, 0).mid(1), (QStringList {"Grupo A", "A 1", "A 2", "Fim A"}));
    EXPECT_EQ(lines(out, 1).mid(1), (QStringList {"Grupo B", "B 1", "B 2", "Fim B"}));
}

TEST(Layout, PicturesKeepTheirAspect)
{
    // A 200 × 100 image, twice as wide as tall, encoded as PNG in memory and stored as the row's
    // value.
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");

    Report r = frame();
    Body &b = r.section().body();
    b.data = rows({"LOGO"}, {{png}});
    b.detail = Band(40);
    b.detail.add(Element::pictureField({0, 0, 40, 40}, QStringLiteral("LOGO")));
    const RenderedReport out = render(r);
    const Primitive *img = nullptr;
    for (const Primitive &p : out.pages[0].items) {
        if (p.kind == Primitive::Kind::Image)
            img = &p;
    }
    ASSERT_NE(img, nullptr);
    // In a 40 × 40 box the 2:1 image scales to 40 × 20. Its top is 10 mm below the 20 mm body top,
    // half of the 20 mm the image leaves free.
    EXPECT_NEAR(img->rect.width(), 40, 0.01);
    EXPECT_NEAR(img->rect.height(), 20, 0.01);
    EXPECT_NEAR(img->rect.top(), 20 + 10, 0.01);
}

// The FUNDEB statement's shape: expenditure rows under nested headings whose sums are printed
// ahead in each heading, headings and rows left out when their caption is "_", beside a
// revenue list with one level of headings.
TEST(Layout, NestedHeadingsWithSumsAheadBesideAnotherList)
{
    Report r;
    r.page.paper = QPageSize::Letter;
    Section &s = r.section();
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    // Left list: one GRUPO heading whose sum prints ahead, 100 + 0.5 = 100,50.
    auto rec = rows({"GRUPO", "SUB1", "NOMES"},
        {{"RECEITA (A)", "Repasse", 100.0}, {"RECEITA (A)", "Rendimento", 0.5}});
    auto des = rows({"GRUPO", "SUB1", "SUB2", "NOMES"},
        {{"DESPESA", "CORRENTES", "Pessoal", 40.0}, {"DESPESA", "CORRENTES", "Material", 2.25},
            {"EXTRA", "CONSIGNAÇÕES", "_", 7.0}});
    Body &left = s.body(0);
    left.data = rec;
    left.width = 90;
    GroupDef lg(QStringLiteral("GRUPO"));
    lg.header = textBand(4, QStringLiteral("GRUPO"));
    lg.header.add(Element::sum({50, 0, 30, 4}, QStringLiteral("NOMES"), F, money));
    left.groups.push_back(lg);
    left.detail = textBand(4, QStringLiteral("SUB1"));
    left.detail.add(
        Element::field({60, 0, 30, 4}, QStringLiteral("NOMES"), F, Qt::AlignRight, money));

    Body &right = s.body(1);
    right.data = des;
    right.x = 100;
    right.width = 90;
    const auto shown = [](const char *column) {
        // The column name is copied into the hook when it is built, so each returned hook keeps
        // its own column after the loop's pointer goes. Rows with an empty or "_" value are
        // hidden.
        return [c = QString::fromLatin1(column)](const PrintContext &ctx, BandState &st) {
            st.visible = !ctx.text(c).isEmpty() && ctx.text(c) != QStringLiteral("_");
        };
    };
    for (const char *key : {"GRUPO", "SUB1"}) {
        GroupDef g {QString::fromLatin1(key)};
        // Two nested kept-together headings, GRUPO outside SUB1, each printing its key and the
        // NOMES sum ahead of its rows.
        g.keepTogether = true;
        g.header = textBand(4, g.column);
        g.header.add(Element::sum({50, 0, 30, 4}, QStringLiteral("NOMES"), F, money));
        right.groups.push_back(g);
    }
    right.detail = textBand(4, QStringLiteral("SUB2"));
    right.detail.add(
        Element::field({60, 0, 30, 4}, QStringLiteral("NOMES"), F, Qt::AlignRight, money));
    // The "_" row under EXTRA is hidden, yet its 7.0 still counts in the EXTRA and CONSIGNAÇÕES
    // sums and in the right total: 40 + 2.25 + 7 = 49,25.
    right.detail.beforePrint = shown("SUB2");
    s.rules = {0, 95, 190};
    s.summary = Band(4);
    s.summary.add(Element::sum({0, 0, 30, 4}, QStringLiteral("NOMES"), F, money).ofBody(0));
    s.summary.add(Element::sum({100, 0, 30, 4}, QStringLiteral("NOMES"), F, money).ofBody(1));

    const RenderedReport out = render(r);
    ASSERT_EQ(out.pageCount(), 1);
    // Left column texts, then right column texts, then the summary, in placing order.
    EXPECT_EQ(lines(out, 0),
        (QStringList {"RECEITA (A)", "100,50", "Repasse", "100,00", "Rendimento", "0,50", "DESPESA",
            "42,25", "CORRENTES", "42,25", "Pessoal", "40,00", "Material", "2,25", "EXTRA", "7,00",
            "CONSIGNAÇÕES", "7,00", "100,50", "49,25"}));
}

} // namespace

namespace {

const Primitive *findText(const RenderedPage &page, const QString &text)
{
    // Returns the first text item whose whole text equals the given one, or nullptr. The pointer
    // points into page.items, so it is only valid while that page lives.
    for (const Primitive &p : page.items)
        if (p.kind == Primitive::Kind::Text && p.text == text)
            return &p;
    return nullptr;
}

} // namespace

TEST(Layout, AmountsAreDrawnSmallerInHalfPointsDownToFivePointsInsteadOfBeingCut)
{
    // An 8 pt amount in cells of several widths: it keeps its size when it fits, otherwise
    // takes the largest half-point size that fits, never below 5 pt; a sum and a computed
    // amount behave as a field does.
    const QString mask = QStringLiteral("#,0.00;-#,0.00");
    // From 30 mm down to 16.5 mm: wide cells keep 8 pt, and narrower ones force smaller half-point
    // sizes for the long figures.
    const std::vector<double> widths {30, 22, 18, 16.5};
    auto d = rows({"VALOR"}, {{999999999999.99}, {-823307115.95}, {12.5}});
    for (const double w : widths) {
        SCOPED_TRACE(w);
        Report r = frame();
        Body &b = r.section().body();
        b.data = d;
        b.detail = Band(5);
        b.detail.add(Element::field(
            {10, 0, w, 5}, QStringLiteral("VALOR"), F, Qt::AlignRight | Qt::AlignVCenter, mask));
        r.section().summary = Band(5);
        r.section().summary.add(Element::sum({10, 0, w, 5}, QStringLiteral("VALOR"), F));
        r.section().summary.add(Element::computed(
            {50, 0, w, 5}, [](const PrintContext &) { return QStringLiteral("1.081.340.680,00"); },
            F, Qt::AlignRight)
                                    .asAmount());
        const RenderedReport out = render(r);
        ASSERT_EQ(out.pageCount(), 1);
        const QStringList expected {QStringLiteral("999.999.999.999,99"),
            QStringLiteral("-823.307.115,95"), QStringLiteral("12,50"),
            QStringLiteral("999.176.692.896,54"), QStringLiteral("1.081.340.680,00")};
        for (const QString &text : expected) {
            SCOPED_TRACE(text.toStdString());
            const Primitive *p = findText(out.pages[0], text);
            ASSERT_TRUE(p) << "cut or missing";
            // The cell keeps its width while the font shrinks. The text must fit, stay at least 5
            // pt and differ from 8 pt by whole half points.
            EXPECT_DOUBLE_EQ(p->rect.width(), w);
            EXPECT_LE(textWidth(p->font, text), p->rect.width() + 0.001);
            EXPECT_GE(p->font.size, 5.0);
            EXPECT_DOUBLE_EQ(std::fmod(8.0 - p->font.size, 0.5), 0.0);
            // Half a point more must overflow, so the chosen size is the largest that fits rather
            // than just any size that fits.
            if (p->font.size < 8) {
                Font larger = p->font;
                larger.size += 0.5;
                EXPECT_GT(textWidth(larger, text), w) << "shrunk more than needed";
            }
        }
        EXPECT_EQ(findText(out.pages[0], QStringLiteral("12,50"))->font.size, 8.0);
    }
}

TEST(Layout, AnAmountTooWideEvenAtFivePointsTakesRoomFromTheNearestTextWhichWraps)
{
    // Name | narrow amount | wide amount, with rules between them. The narrow cell cannot
    // hold the figure even at 5 pt: the name gives up the room it lacks and wraps; the rule
    // between them moves along; the row grows and the rules follow it; the wide amount and
    // the row below stay where they were.
    const QString name = QStringLiteral("SECRETARIA MUNICIPAL DE SAÚDE E SANEAMENTO");
    auto d = rows(
        {"NOME", "A", "B"}, {{name, 9999999999999.99, 1.0}, {QStringLiteral("OUTRA"), 1.0, 2.0}});
    Report r = frame();
    Body &b = r.section().body();
    b.data = d;
    b.detail = Band(4);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const QString mask = QStringLiteral("#,0.00;-#,0.00");
    b.detail.add(Element::field({0, 0, 60, 4}, QStringLiteral("NOME"), F));
    // Sets cut on the name field, the element just added.
    b.detail.elements.back().cut = true;
    b.detail.add(Element::vline(60, 0, 4));
    b.detail.add(Element::field({60, 0, 12, 4}, QStringLiteral("A"), F, right, mask));
    b.detail.add(Element::vline(72, 0, 4));
    b.detail.add(Element::field({72, 0, 25, 4}, QStringLiteral("B"), F, right, mask));

    const RenderedReport out = render(r);
    ASSERT_EQ(out.pageCount(), 1);
    const RenderedPage &page = out.pages[0];
    const QString figure = QStringLiteral("9.999.999.999.999,99");
    const Primitive *amount = findText(page, figure);
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->font.size, 5.0);
    EXPECT_LE(textWidth(amount->font, figure), amount->rect.width() + 0.001);
    // The amount stays right-aligned at 72 + 10 = 82 mm but widens leftward past the name's 70 mm
    // edge, the room it takes from the name.
    EXPECT_NEAR(amount->rect.right(), 10 + 72, 0.001);
    const double edge = amount->rect.left();
    EXPECT_LT(edge, 10 + 60);

    QStringList nameLines;
    double nameBottom = 0;
    for (const Primitive &p : page.items) {
        // Name pieces are found as substrings of the full name. Each must end before the amount's
        // new left edge and fit its own rect.
        if (p.kind == Primitive::Kind::Text && name.contains(p.text) && !p.text.isEmpty()) {
            nameLines << p.text;
            EXPECT_LE(p.rect.right(), edge + 0.001) << p.text.toStdString();
            EXPECT_LE(textWidth(p.font, p.text), p.rect.width() + 0.01);
            nameBottom = std::max(nameBottom, p.rect.bottom());
        }
    }
    ASSERT_GE(nameLines.size(), 2);
    // Rejoining the pieces with single blanks must give back the name, so the wrap lost no words.
    EXPECT_EQ(nameLines.join(QLatin1Char(' ')), name);

    // The rule at the amount's left moved with it and runs down the grown row; the rule at
    // its right stayed.
    bool movedRule = false, stayedRule = false;
    const Primitive *next = findText(page, QStringLiteral("OUTRA"));
    ASSERT_TRUE(next);
    EXPECT_GE(next->rect.top(), nameBottom - 0.001);
    for (const Primitive &p : page.items) {
        // Only rules starting at or above 25 mm belong to the first row, which begins at 20. The
        // next row's rules start below the grown row.
        if (p.kind != Primitive::Kind::Line || p.rect.top() > 25)
            continue;
        if (std::abs(p.rect.left() - edge) < 0.001) {
            movedRule = true;
            EXPECT_GE(p.rect.bottom(), nameBottom - 0.001);
        }
        // The rule at 72 + 10 = 82 mm stays at the amount's right edge.
        if (std::abs(p.rect.left() - 82) < 0.001)
            stayedRule = true;
    }
    EXPECT_TRUE(movedRule);
    EXPECT_TRUE(stayedRule);
    const Primitive *wide = findText(page, QStringLiteral("1,00"));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->font.size, 8.0);
}

TEST(Layout, ARowWithWrappedColumnsIsNeverSplitAndItsRulesAndShadeSpanIt)
{
    // Rows of three to five lines fill several pages: each row stays whole on one page, its
    // rules and its shade are as tall as the row, and the page count is right.
    auto d = std::make_shared<DataSet>(QStringList {"NOME"});
    for (int i = 1; i <= 70; ++i)
        d->addRow({QStringLiteral("REGISTRO %1 ").arg(i, 2, 10, QLatin1Char('0'))
            + QStringLiteral("com um nome comprido ").repeated(2 + i % 3)});
    Report r = frame();
    Body &b = r.section().body();
    b.data = d;
    b.detail = Band(4);
    // Stretched box and rules grow with the row's wrapped height, and these checks require them to
    // span the whole row.
    b.detail.add(Element::box({0, 0, 190, 4}, Qt::lightGray).stretched());
    b.detail.add(fittedField({1, 0, 40, 4}, QStringLiteral("NOME"), F,
        Qt::AlignLeft | Qt::AlignVCenter, Overflow::Wrap));
    b.detail.add(Element::vline(0, 0, 4).stretched());
    b.detail.add(Element::vline(42, 0, 4).stretched());

    const RenderedReport out = render(r);
    ASSERT_GE(out.pageCount(), 3);
    QSet<QString> seen;
    for (int p = 0; p < out.pageCount(); ++p) {
        const QStringList page = lines(out, p);
        EXPECT_EQ(page.front(), QStringLiteral("Página %1 de %2").arg(p + 1).arg(out.pageCount()));
        std::vector<QRectF> boxes, rules;
        for (const Primitive &item : out.pages[size_t(p)].items) {
            if (item.kind == Primitive::Kind::Box)
                boxes.push_back(item.rect);
            else if (item.kind == Primitive::Kind::Line && item.rect.left() > 41)
                rules.push_back(item.rect);
        }
        for (const Primitive &item : out.pages[size_t(p)].items) {
            if (!item.text.startsWith(QStringLiteral("REGISTRO")))
                continue;
            // The zero-padded first 11 characters, such as "REGISTRO 01", identify the row. Only a
            // row's first line starts with "REGISTRO", so a reprinted row shows up as a duplicate
            // key.
            const QString key = item.text.left(11);
            EXPECT_FALSE(seen.contains(key)) << "row split: " << key.toStdString();
            seen.insert(key);
            // Its box and rule start at its first line and reach below its last.
            const auto spans = [&](const std::vector<QRectF> &all) {
                // The box or rule that starts with the row, a little above its first line.
                for (const QRectF &rect : all)
                    if (rect.top() <= item.rect.top() + 0.001 && rect.top() > item.rect.top() - 1)
                        return rect.bottom() - item.rect.top();
                return 0.0;
            };
            // Characters 9 and 10 hold the row number, so "01" reads data row 0. Its name is
            // wrapped at the field's 40 mm with F to count its lines.
            const int lineCount = int(
                wrapText(F, d->value(key.mid(9, 2).toInt() - 1, "NOME").toString(), 40).size());
            EXPECT_GE(spans(boxes), lineCount * lineHeight(F) - 0.01) << key.toStdString();
            EXPECT_GE(spans(rules), lineCount * lineHeight(F) - 0.01) << key.toStdString();
        }
    }
    // All 70 rows were printed once each across the pages.
    EXPECT_EQ(seen.size(), 70);
}
