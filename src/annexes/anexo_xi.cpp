/*
 * Builds Anexo XI. computeAnexoXI reads the logo, the contracts signed in the period and the
 * period's payments of contract commitments, all in the caller's transaction. Both queries are
 * narrowed by anexoXIFilter on the appropriation, and each fills a DataSet whose column names are
 * the ones the layout's fields use. The declaration's frame then copies the client record and
 * builds the own header from the logo that compute read, so compute must run before it.
 * layoutAnexoXI puts the two parts in sections 0 and 1, each repeating that header: partHeader
 * draws the titled green column block and addRules the grid of each row. The sheet export hands
 * over the same two DataSets unchanged.
 */
#include "annexes/anexo_xi.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/title_cells.h"
#include "report/fit_text.h"

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

namespace {

// Display pattern passed to the date fields of both parts; the cursor values are real dates, so
// this only shapes the printed text.
const QString kDate = QStringLiteral("dd/mm/yyyy");

// Keeps a NULL date as an empty QVariant, so the field prints blank instead of whatever date a
// NULL would convert to.
QVariant dateOrNull(const db::Cursor &cur, const char *column)
{
    return cur.isNull(column) ? QVariant() : QVariant(cur.date(column));
}

} // namespace

// Each clause is added only when its part of the selection is set, so a consolidated selection
// with no group and no code yields an empty fragment. Group and code match as prefixes: a group of
// "12" becomes LIKE '12%'. The alias is spliced into the text, so the same filter serves any query
// that joins the appropriation under that name.
db::Sql anexoXIFilter(const AnnexSelection &s, const QString &a)
{
    db::Sql f;
    if (!s.consolidated())
        f.bind(QStringLiteral(" AND %1.EMPRESA = ").arg(a), qint64(s.entity.number));
    if (!s.trimmedGroup().isEmpty()) {
        const QString g = s.trimmedGroup() + QLatin1Char('%');
        f.like(QStringLiteral(" AND %1.VINGRUPO LIKE ").arg(a), g);
    }
    if (!s.trimmedCode().isEmpty()) {
        const QString c = s.trimmedCode() + QLatin1Char('%');
        f.like(QStringLiteral(" AND %1.VINCODIGO LIKE ").arg(a), c);
    }
    return f;
}

AnexoXIData computeAnexoXI(db::Transaction &tx, const AnnexSelection &s, const NoOptions &)
{
    // January from the 1st: a contract or payment of 1 January belongs to January, as in the
    // submission.
    const Period p = s.period;
    // Both parts filter on the appropriation joined as D, not on the payment's own fund link,
    // which is only printed.
    const db::Sql filter = anexoXIFilter(s, QStringLiteral("D"));

    // A commitment without a creditor keeps its contract and payment, with a blank name.
    db::Sql contracts(
        QStringLiteral("SELECT DISTINCT C.CODIGO, C.NPROLI, C.DTASSI, C.OBJETO, C.VALCON, "
                       "C.CODIF, C.VIGENF, F.NOME FROM DESPES E "
                       "INNER JOIN CONTRATOS C ON C.CODIGO = E.CONTRATO  "
                       "LEFT JOIN DESFOR F ON F.CODIF = E.CODIF "
                       "INNER JOIN DESDIS D ON D.FICHA = E.FICHA "
                       "WHERE D.EXTRA = 'N' AND NOT E.CONTRATO IS NULL "));
    // DISTINCT collapses the several commitments of one contract into one line, but NOME is among
    // the selected columns: a contract whose commitments have different creditors yields one line
    // per creditor.
    contracts.add(filter).add(QStringLiteral(" AND (C.DTASSI >= ? AND C.DTASSI <= ?) "
                                             "ORDER BY C.DTASSI, C.CODIGO, F.NOME"),
        {p.first(), p.last()});
    // The payments come through the commitment (PKEMP) to reach its contract, creditor and
    // appropriation; only commitments tied to a contract and to a budgetary (EXTRA = 'N')
    // appropriation are kept.
    db::Sql payments(
        QStringLiteral("SELECT E.CONTRATO, E.NEMPG, P.DTPAG, P.VAPAG, F.NOME, P.VINGRUPO, "
                       "P.VINCODIGO FROM VIEWVAPAG P "
                       "INNER JOIN DESPES E ON E.PKEMP = P.PKEMP "
                       "LEFT JOIN DESFOR F ON F.CODIF = E.CODIF "
                       "INNER JOIN DESDIS D ON D.FICHA = E.FICHA "
                       "WHERE D.EXTRA = 'N' AND NOT E.CONTRATO IS NULL "));
    payments.add(filter).add(QStringLiteral(" AND (P.DTPAG >=  ? AND P.DTPAG <= ?) "
                                            "ORDER BY P.DTPAG, E.CONTRATO, E.NEMPG"),
        {p.first(), p.last()});

    AnexoXIData d;
    // These column names must match the field names in layoutAnexoXI and the column order of
    // addRow below.
    d.contracts = std::make_shared<report::DataSet>(
        QStringList {"CODIGO", "NPROLI", "DTASSI", "OBJETO", "VALCON", "CODIF", "VIGENF", "NOME"});
    d.payments = std::make_shared<report::DataSet>(
        QStringList {"CONTRATO", "NEMPG", "DTPAG", "VAPAG", "NOME", "VINGRUPO", "VINCODIGO"});

    d.logo = readLogo(tx);
    db::Cursor a = tx.query(contracts);
    while (a.next())
        d.contracts->addRow({a.text("CODIGO"), a.text("NPROLI"), dateOrNull(a, "DTASSI"),
            a.text("OBJETO"), a.exact<Money>("VALCON"),
            a.isNull("CODIF") ? QVariant() : QVariant(a.integer("CODIF")), dateOrNull(a, "VIGENF"),
            a.text("NOME")});
    db::Cursor b = tx.query(payments);
    while (b.next())
        d.payments->addRow({b.text("CONTRATO"), b.integer("NEMPG"), dateOrNull(b, "DTPAG"),
            b.exact<Money>("VAPAG"), b.text("NOME"), b.text("VINGRUPO"), b.text("VINCODIGO")});
    return d;
}

namespace {

// One column of a part: its left and right edges in the band's units and its title as UTF-8 text,
// which may hold line breaks.
struct Column
{
    double x0, x1;
    const char *title;
};

// The part's name over its light green column-title block.
Band partHeader(const QString &part, const std::vector<Column> &columns, double w,
    const Font &titleFont, const Font &smallTitleFont = {}, int smallColumn = -1)
{
    // 17 high: the part's name in the top 5, then the 11-high green block that holds the column
    // titles.
    Band b(17);
    b.add(Element::label({0, 0.5, w, 4.5}, part, Font::arial(9, true), left));
    b.add(Element::box({0, 5.5, w, 11}, report::moneyGreen(), 0.2));
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        // Only the column at smallColumn gets the smaller font and the tighter 2.9 line step; the
        // default of -1 matches no column.
        addTitleCell(b, c.x0, c.x1, 5.5, 11, QString::fromUtf8(c.title),
            int(i) == smallColumn ? smallTitleFont : titleFont, int(i) == smallColumn ? 2.9 : 3.4);
        // No line at the first column's left edge, since the green box already draws it.
        if (i > 0)
            b.add(Element::vline(c.x0, 5.5, 11));
    }
    return b;
}

void addRules(Band &detail, const std::vector<Column> &columns, double w)
{
    // Vertical rules at x = 0, at every inner column edge and at w, so each row is a closed grid
    // cell, and a horizontal rule above each row. The last row's bottom edge comes from the
    // section's summary.
    detail.add(Element::vline(0, 0, detail.height).stretched());
    for (const Column &c : columns)
        if (c.x0 > 0)
            detail.add(Element::vline(c.x0, 0, detail.height).stretched());
    detail.add(Element::vline(w, 0, detail.height).stretched());
    detail.add(Element::hline(0, 0, w)); // the rule above the row; the summary closes the list
}

} // namespace

void layoutAnexoXI(report::Report &r, const AnexoXIData &data, const AnnexFrame &)
{
    // With both DataSets empty, the page is still produced, but blank.
    r.noData = report::NoDataMode::BlankPage; // both parts empty: a blank page
    const double w = r.page.printableWidth();
    const Band header = ownAnnexHeader(data.header, w);

    const Font title = Font::arial(8, true);
    const Font small = Font::arial(7, true);
    const Font plain = Font::arial(8);
    const Font seven = Font::arial(7);

    // Part A: the contracts.
    {
        // Fixed widths of 20, 30, 22, 74 and 28 for the first five columns; the validity date
        // takes the last 25, and the creditor's name gets whatever remains of the printable width.
        const double x1 = 20, x2 = x1 + 30, x3 = x2 + 22, x4 = x3 + 74, x5 = x4 + 28, x6 = w - 25;
        // The three-line bidding title is column index 1, which is why partHeader gets smallColumn
        // 1 and the smaller font.
        const std::vector<Column> cols {{0, x1, "Nº do \nContrato"},
            {x1, x2, "Nº da Licitação ou \ndispensa /\n inexigibilidade"},
            {x2, x3, "Data de \ncelebração"}, {x3, x4, "Objeto"}, {x4, x5, "Valor - R$"},
            {x5, x6, "Nome do Contratado"}, {x6, w, "Prazo de\nvigência"}};
        report::Section &a = r.section(0);
        a.ownPageHeader = true;
        a.pageHeader = header;
        a.header = partHeader(QStringLiteral("PARTE A - Contratação"), cols, w, title, small, 1);
        report::Body &body = a.body();
        body.data = data.contracts;
        body.detail = Band(4.5);
        Band &d = body.detail;
        // Text fields sit 1 in from each column edge and amounts end 1.5 short of the right edge,
        // so neither touches the grid rules.
        d.add(report::fittedField({1, 0, x1 - 2, 4.5}, QStringLiteral("CODIGO"), plain, centred));
        d.add(report::fittedField(
            {x1 + 1, 0, x2 - x1 - 2, 4.5}, QStringLiteral("NPROLI"), plain, centred));
        d.add(
            Element::field({x2, 0, x3 - x2, 4.5}, QStringLiteral("DTASSI"), plain, centred, kDate));
        // Only the object may wrap onto more lines; the other text fields are fitted to one line.
        d.add(report::fittedField({x3 + 1, 0, x4 - x3 - 2, 4.5}, QStringLiteral("OBJETO"), seven,
            left, report::Overflow::Wrap));
        d.add(Element::field({x4, 0, x5 - x4 - 1.5, 4.5}, QStringLiteral("VALCON"), plain, right,
            report::moneyFormat()));
        d.add(report::fittedField(
            {x5 + 1, 0, x6 - x5 - 2, 4.5}, QStringLiteral("NOME"), seven, left));
        d.add(
            Element::field({x6, 0, w - x6, 4.5}, QStringLiteral("VIGENF"), plain, centred, kDate));
        addRules(d, cols, w);
        // A 1-high band whose single rule closes the grid under the last contract.
        a.summary = Band(1);
        a.summary.add(Element::hline(0, 0, w));
    }

    // Part B: the payments, from a new page, then the signatures.
    {
        // Since x5 = w - 40, the fund-source column is always 40 wide, and half below is always
        // 20.
        const double x1 = 25, x2 = x1 + 25, x3 = x2 + 25, x4 = x3 + 35, x5 = w - 40;
        const std::vector<Column> cols {{0, x1, "Nº do \nContrato"}, {x1, x2, "Nº do  Emepnho"},
            {x2, x3, "Data"}, {x3, x4, "Valor - R$"}, {x4, x5, "Nome do Contratado"},
            {x5, w, "Fonte de recurso"}};
        report::Section &b = r.section(1);
        b.ownPageHeader = true;
        b.pageHeader = header;
        b.header = partHeader(QStringLiteral("PARTE B - Pagamentos realizados"), cols, w, title);
        report::Body &body = b.body();
        body.data = data.payments;
        body.detail = Band(4.5);
        Band &d = body.detail;
        d.add(report::fittedField({1, 0, x1 - 2, 4.5}, QStringLiteral("CONTRATO"), plain, centred));
        d.add(Element::field({x1, 0, x2 - x1 - 1.5, 4.5}, QStringLiteral("NEMPG"), plain, right));
        d.add(
            Element::field({x2, 0, x3 - x2, 4.5}, QStringLiteral("DTPAG"), plain, centred, kDate));
        d.add(Element::field({x3, 0, x4 - x3 - 1.5, 4.5}, QStringLiteral("VAPAG"), plain, right,
            report::moneyFormat()));
        d.add(report::fittedField(
            {x4 + 1, 0, x5 - x4 - 2, 4.5}, QStringLiteral("NOME"), seven, left));
        // The source column is split into two cells of 20, group on the left and code on the
        // right, under one title.
        const double half = (w - x5) / 2;
        d.add(Element::field({x5, 0, half, 4.5}, QStringLiteral("VINGRUPO"), plain, centred));
        d.add(
            Element::field({x5 + half, 0, half, 4.5}, QStringLiteral("VINCODIGO"), plain, centred));
        addRules(d, cols, w);
        // The three signature pairs, as stored.
        b.summary = signatureBand(
            {{data.client.pren, data.client.pre}, {data.client.conn, data.client.con},
                {data.client.tesn, data.client.tes}},
            w, 20, Font::arial(8));
        // Rule at the top of the summary, closing the last payment row before the signatures.
        b.summary.add(Element::hline(0, 0, w));
    }
}

const AnnexDeclaration<AnexoXIData> &anexoXIDeclaration()
{
    // Built once on first use and returned by reference to every caller.
    static const AnnexDeclaration<AnexoXIData> d {
        .numeral = QStringLiteral("XI"),
        .title = QStringLiteral("RELAÇÃO DOS CONTRATOS E ATOS JURÍDICOS ANÁLOGOS"),
        .ownHeader = true,
        .page = {QPageSize::A4, QPageLayout::Landscape, report::PreviewZoom::PageWidth},
        .compute = computeAnexoXI,
        .frame =
            [](AnnexFrame &f, AnexoXIData &data, const ClientRecord &client,
                const AnnexSelection &s, const NoOptions &) {
                data.client = client;
                // Uses data.logo, which only computeAnexoXI fills, so the frame must run after
                // compute.
                data.header = ownHeader(f, client, data.logo, s.period);
            },
        .layout = layoutAnexoXI,
        .sheet =
            [](const AnexoXIData &data) {
                // The spreadsheet export reuses the printed DataSets, one block per part.
                return std::vector<report::SheetBlock> {
                    {QStringLiteral("PARTE A - Contratação"), data.contracts, {}},
                    {QStringLiteral("PARTE B - Pagamentos realizados"), data.payments, {}}};
            },
    };
    return d;
}

} // namespace mirax::annexes
