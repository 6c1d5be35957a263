/*
 * Builds Anexo V's data and its printed page. computeAnexoV runs two statements over the revenue
 * procedure joined to its items, both narrowed by the same item filter. One sums the five amounts
 * over everything chosen; the other unions seven per-level groupings into one list ordered by
 * code. layoutAnexoV draws a two-row column header, one line per level with ruled amount columns,
 * and a closing "Totais" line read from the totals dataset rather than summed from the rows,
 * followed by the signatures.
 */
#include "annexes/anexo_v.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/search_filters.h"
#include "annexes/title_cells.h"
#include "report/fit_text.h"
#include "report/formats.h"

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

namespace {

// The five amount columns in printed order. Rows and totals both carry them under these names, and
// the layout pairs kAmounts[i] with amountX[i].
const QStringList kAmounts {QStringLiteral("PREVISTO"), QStringLiteral("MES"),
    QStringLiteral("ATUAL"), QStringLiteral("DIF_MAIS"), QStringLiteral("DIF_MENOS")};

} // namespace

// Each piece starts with " AND " so it can follow any WHERE condition. With no group and a
// consolidated selection, the result adds nothing.
db::Sql anexoVItemFilter(const AnnexSelection &s)
{
    db::Sql f;
    const QString g = s.trimmedGroup();
    if (!g.isEmpty()) {
        f.like(QStringLiteral(" AND RECDIS.VINGRUPO = "), g);
        const QString c = s.trimmedCode();
        if (!c.isEmpty())
            f.like(QStringLiteral(" AND RECDIS.VINCODIGO = "), c);
    }
    // A consolidated selection spans every entity, so only a single-entity selection is tied to
    // the entity's number.
    if (!s.consolidated())
        f.bind(QStringLiteral(" AND RECDIS.EMPRESA = "), qint64(s.entity.number));
    return f;
}

AnexoVData computeAnexoV(db::Transaction &tx, const AnnexSelection &s, const NoOptions &)
{
    const Period p = s.period;
    const db::Sql f = anexoVItemFilter(s);
    // The procedure gets the period's start of movement and its last day. The seven level
    // statements and the totals statement all reuse this FROM clause with its two bound dates.
    const db::Sql from(QStringLiteral(" FROM RECEITA_NIVEL(?, ?) INNER JOIN RECDIS ON "
                                      "RECDIS.FICHA = RECEITA_NIVEL.FICHA "),
        {movementStart(p), p.last()});

    // Every level joins the item it comes from, so the link and the entity are those of that
    // item, and a level the item's code is too short for is left out.
    db::Sql levelSql;
    // There is one SELECT per level column, N1 to N7, each grouped on that level's code and name.
    // UNION merges them into one result whose first column is the code, whatever level it came
    // from.
    for (int n = 1; n <= 7; ++n) {
        if (n > 1)
            levelSql.add(QStringLiteral("\nUNION\n"));
        levelSql.add(QStringLiteral("SELECT N%1 NIVEL, NOME%1 NOME, SUM(ORCADA_ATUAL) PREVISTO, "
                                    "SUM(MES) MES, SUM(ATUAL) ATUAL, SUM(DIF_MAIS) DIF_MAIS, "
                                    "SUM(DIF_MENOS) DIF_MENOS")
                         .arg(n));
        levelSql.add(from).add(QStringLiteral("WHERE NOT N%1 IS NULL").arg(n)).add(f);
        levelSql.add(QStringLiteral(" GROUP BY N%1, NOME%1").arg(n));
    }
    // Sorting on the code text puts a code before any longer code that starts with it.
    levelSql.add(QStringLiteral("\nORDER BY 1"));
    db::Sql totalSql(QStringLiteral("SELECT SUM(ORCADA_ATUAL) PREVISTO, SUM(MES) MES, "
                                    "SUM(ATUAL) ATUAL, SUM(DIF_MAIS) DIF_MAIS, "
                                    "SUM(DIF_MENOS) DIF_MENOS"));
    // "WHERE 1 = 1" gives the filter's leading " AND " a condition to follow.
    totalSql.add(from).add(QStringLiteral("WHERE 1 = 1")).add(f);

    AnexoVData data;
    data.rows = std::make_shared<report::DataSet>(
        QStringList {QStringLiteral("NIVEL"), QStringLiteral("NOME")} + kAmounts);
    data.totals
        = std::make_shared<report::DataSet>(QStringList {QStringLiteral("LINHA")} + kAmounts);

    // The levels and their totals from one snapshot, so they agree.
    db::Cursor t = tx.query(totalSql);
    // SUM over no matching row is NULL, so a NULL forecast means no item was chosen. The totals
    // then stay empty and the summary prints blanks.
    if (t.next() && !t.isNull(QStringLiteral("PREVISTO"))) {
        QVariantList row {QStringLiteral("Totais")};
        for (const QString &a : kAmounts)
            row << t.exact<Money>(a);
        data.totals->addRow(row);
    }
    t.close();
    db::Cursor c = tx.query(levelSql);
    while (c.next()) {
        // Code and name are read by position, the amounts by name.
        QVariantList row {c.text(0), c.text(1)};
        for (const QString &a : kAmounts)
            row << c.exact<Money>(a);
        data.rows->addRow(row);
    }
    return data;
}

void layoutAnexoV(report::Report &r, const AnexoVData &data, const AnnexFrame &frame)
{
    const double w = r.page.printableWidth();

    // Code, name (60 mm) and five amounts sharing the rest.
    const double xNome = 24, xPrev = xNome + 60;
    // Example: with a printable width of 199 mm, a = (199 - 84) / 5 = 23. The amounts then start
    // at 84, 107, 130, 153 and 176, and the last one ends at 199.
    const double a = (w - xPrev) / 5;
    const double xMes = xPrev + a, xAtual = xMes + a, xMais = xAtual + a, xMenos = xMais + a;
    const std::vector<double> amountX {xPrev, xMes, xAtual, xMais, xMenos};
    const Font title = Font::arial(8);
    const Font cell = Font::arial(8);
    const Font bold = Font::arial(8, true);

    report::Section &sec = r.section();
    sec.header = Band(12.5);
    Band &h = sec.header;
    // The upper row, 0.5 to 5, holds the group captions; the lower row, 5 to 12.5, holds the
    // column captions. The forecast title spans both rows.
    const double top = 0.5, bottom = 12.5, mid = 5;
    h.add(Element::box({0, top, w, bottom - top}, report::moneyGreen(), 0.2));
    h.add(Element::label(
        {0, top, xPrev, mid - top}, QStringLiteral("Classificação Orçamentária"), title, centred));
    h.add(Element::label({0, mid, xNome, bottom - mid}, QStringLiteral("Código"), title, centred));
    h.add(Element::label(
        {xNome, mid, xPrev - xNome, bottom - mid}, QStringLiteral("Título"), title, centred));
    const auto stacked = [&](double x, double width, double y, const QString &lines) {
        addTitleLines(h, x, x + width, y, lines, title, 3.4);
    };
    stacked(xPrev, a, top + 1, QStringLiteral("Receita\nPrevista e\nAtualizada"));
    h.add(Element::label(
        {xMes, top, 2 * a, mid - top}, QStringLiteral("Arrecadação"), title, centred));
    h.add(Element::label({xMes, mid, a, bottom - mid}, QStringLiteral("No Mês"), title, centred));
    h.add(Element::label(
        {xAtual, mid, a, bottom - mid}, QStringLiteral("Até o Mês"), title, centred));
    h.add(Element::label(
        {xMais, top, 2 * a, mid - top}, QStringLiteral("Diferença"), title, centred));
    stacked(xMais, a, mid + 0.4, QStringLiteral("Para \nMais ( + )"));
    stacked(xMenos, a, mid + 0.4, QStringLiteral("Para\nMenos ( - )"));
    // The middle rule skips the forecast column, because its title takes the full height.
    h.add(Element::hline(0, mid, xPrev));
    h.add(Element::hline(xMes, mid, w - xMes));
    h.add(Element::vline(xNome, mid, bottom - mid));
    // Full-height rules separate the caption groups; the half-height rules below split each group
    // into its two columns.
    for (double x : {xPrev, xMes, xMais})
        h.add(Element::vline(x, top, bottom - top));
    for (double x : {xAtual, xMenos})
        h.add(Element::vline(x, mid, bottom - mid));

    // The levels between vertical rules.
    report::Body &body = sec.body();
    body.data = data.rows;
    body.detail = Band(4);
    Band &d = body.detail;
    d.add(Element::field({1, 0, xNome - 2, 4}, QStringLiteral("NIVEL"), cell, left));
    // Revenue names tell the rows apart: they wrap, and the row grows.
    d.add(report::fittedField({xNome + 1, 0, xPrev - xNome - 2, 4}, QStringLiteral("NOME"), cell,
        left, report::Overflow::Wrap));
    for (int i = 0; i < kAmounts.size(); ++i)
        d.add(Element::field(
            {amountX[size_t(i)], 0, a - 1, 4}, kAmounts[i], cell, right, report::moneyFormat()));
    for (double x : {0.0, xNome, xPrev, xMes, xAtual, xMais, xMenos, w})
        d.add(Element::vline(x, 0, 4).stretched());

    r.pageFooter = Band(3);
    r.pageFooter.add(Element::hline(0, 1, w));

    // "Totais" from the totals statement, then the signatures.
    const auto total = [data](const QString &column) {
        return [data, column](const report::PrintContext &) {
            if (data.totals->isEmpty())
                return QString();
            return report::formatValue(data.totals->value(0, column), report::moneyFormat());
        };
    };
    Band &s = sec.summary;
    s.add(Element::box({0, 0, w, 5}, report::moneyGreen(), 0.2));
    s.add(Element::label({1, 0, xPrev - 2, 5}, QStringLiteral("Totais"), bold, left));
    for (int i = 0; i < kAmounts.size(); ++i)
        s.add(Element::computed({amountX[size_t(i)], 0, a - 1, 5}, total(kAmounts[i]), bold, right)
                  .asAmount());
    for (double x : amountX)
        s.add(Element::vline(x, 0, 5));
    addSignatureBlock(s, frame, w, 20, 6);
}

const AnnexDeclaration<AnexoVData> &anexoVDeclaration()
{
    // Built once and returned by reference. The spreadsheet export gets the levels and the totals
    // as two blocks.
    static const AnnexDeclaration<AnexoVData> d {
        .numeral = QStringLiteral("V"),
        .title = QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA"),
        .page = {QPageSize::Letter, QPageLayout::Portrait, report::PreviewZoom::Percent100},
        .compute = computeAnexoV,
        .layout = layoutAnexoV,
        .sheet =
            [](const AnexoVData &data) {
                return std::vector<report::SheetBlock> {
                    {QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA"), data.rows,
                        {}},
                    {QStringLiteral("TOTAIS"), data.totals, {}}};
            },
    };
    return d;
}

} // namespace mirax::annexes
