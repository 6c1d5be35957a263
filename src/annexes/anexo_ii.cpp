/*
 * Builds the stores-flow annex for one month: one row per item and destination, with a running
 * stock for each item. The declaration's before step turns the dialog's options into
 * AnexoIIOptions. computeAnexoII first sums each item's entries and exits before the month, then
 * walks the month's grouped rows in item order, carrying the stock from row to row. One filter
 * from stockFilter limits both the opening sums and the month's rows, so both cover the same
 * units. The frame, the layout and the spreadsheet export all read the single dataset that compute
 * fills.
 */
#include "annexes/anexo_ii.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/cursor_columns.h"
#include "annexes/search_filters.h"
#include "report/fit_text.h"

#include <QHash>

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

// Puts the stores word in front of the shared entity caption.
QString anexoIICaption(const Entity &entity)
{
    return entityCaption(QStringLiteral("Almoxarifado "), entity);
}

std::optional<QString> unitName(db::Connection &connection, const QString &code)
{
    // A code that is blank, or longer than nine characters after trimming, returns nothing and
    // never touches the database.
    const QString k = code.trimmed();
    if (k.isEmpty() || k.size() > 9)
        return std::nullopt;
    // Each lookup runs in its own transaction opened on the given connection.
    db::Transaction tx = connection.begin();
    const auto row
        = tx.queryOne(QStringLiteral("select cod, desti from destino where cod = ? "), {k});
    if (!row)
        return std::nullopt;
    // Only the first matching row is read, and its DESTI column is the name returned.
    return row->text("DESTI");
}

namespace {

// The average cost of what came in: the exact quotient kept to nine places, so the masks round
// it (three places printed, four in the spreadsheet) where they rounded it before.
using UnitCost = Decimal<9>;

// Every quantity in this file is read through the cursor's exact reader, so the running stock is
// summed from those values.
Quantity quantity(const db::Cursor &c, int column)
{
    return c.exact<Quantity>(column);
}

// The unit or entity condition and its values.
db::Sql stockFilter(const AnnexSelection &s, const AnexoIIOptions &o)
{
    db::Sql f;
    const QString k = o.unitCode.trimmed();
    // A Unit filter with a blank code adds no condition, so every unit is listed; an Entity filter
    // adds none when the selection is consolidated. Each piece starts with AND, so it must be
    // appended after a WHERE clause.
    if (o.filter == AnexoIIOptions::Filter::Unit && !k.isEmpty())
        f.like(QStringLiteral(" AND (CENTROCUSTO.DESTINO = "), k, 1, QStringLiteral(") "));
    else if (o.filter == AnexoIIOptions::Filter::Entity && !s.consolidated())
        f.bind(QStringLiteral(" AND (DESTINO.EMPRESA = "), qint64(s.entity.number),
            QStringLiteral(") "));
    return f;
}

QHash<QString, Quantity> quantitiesBefore(
    db::Transaction &tx, const QString &head, const QDate &first, const db::Sql &f)
{
    // Sums the head's quantity per item over requisitions whose entry date or payment date falls
    // before the month's first day; a requisition with either date earlier is counted once.
    db::Sql sql(head
            + QStringLiteral("  INNER JOIN REQUI        ON REQUI.REQUI           = "
                             "ICADREQ.REQUI   LEFT JOIN CENTROCUSTO  ON "
                             "CENTROCUSTO.CODCCUSTO = ICADREQ.CODCCUSTO   LEFT "
                             "JOIN DESTINO      ON DESTINO.COD           = "
                             "CENTROCUSTO.DESTINO WHERE  ((REQUI.DATAE< ?) OR "
                             "(REQUI.DTPAG< ?)) "),
        {first, first});
    // The filter goes between the WHERE and the GROUP BY, because it starts with AND.
    sql.add(f).add(QStringLiteral("GROUP BY ICADREQ.CADPRO ORDER BY ICADREQ.CADPRO"));
    QHash<QString, Quantity> out;
    db::Cursor c = tx.query(sql);
    while (c.next())
        out.insert(c.text(0), quantity(c, 1));
    return out;
}

} // namespace

AnexoIIData computeAnexoII(db::Transaction &tx, const AnnexSelection &s, const AnexoIIOptions &o)
{
    AnexoIIData data;
    // The dialog's own month box, or the annex page's.
    const int m = o.month ? o.month : s.month();
    // From the first of the month, also in January, to its last day.
    const Period p = periodOf(m, s.period.year);
    // These two dates bound every test below, and the month's own rows include both of them.
    data.first = p.first();
    data.last = p.last();
    data.rows = std::make_shared<report::DataSet>(QStringList {"GRUPO", "CADPRO", "DISC1", "UNID1",
        "SALDOANT", "ENTRADAS", "SAIDAS", "SALDO", "CUSTOMEDIO", "CUSTOTOTAL", "DESTINO"});

    const db::Sql f = stockFilter(s, o);
    // Entries (QUAN1) and exits (QUAN2) before the month are read separately; each item's opening
    // stock is their difference.
    const QHash<QString, Quantity> in = quantitiesBefore(tx,
        QStringLiteral("SELECT    ICADREQ.CADPRO, SUM(ICADREQ.QUAN1)AS QTDE FROM ICADREQ"),
        data.first, f);
    const QHash<QString, Quantity> out = quantitiesBefore(tx,
        QStringLiteral("SELECT  ICADREQ.CADPRO, SUM(ICADREQ.QUAN2)AS QTDS FROM ICADREQ "),
        data.first, f);

    // Sorted by description and then by item, so two items with the same description (or none)
    // never interleave and reset each other's running stock.
    db::Sql sql(
        QStringLiteral(
            "SELECT    CAST('1' AS INTEGER) GRUPO, ICADREQ.CADPRO, CADEST.DISC1, CADEST.UNID1,   "
            " "
            "CENTROCUSTO.CODCCUSTO DESTINO, CENTROCUSTO.DESCR DESTI, SUM(ICADREQ.QUAN1) AS "
            "QUAN1, "
            "SUM(ICADREQ.QUAN2)QUAN2,SUM(ICADREQ.VATO1) VATO1 FROM ICADREQ   INNER JOIN REQUI    "
            "   "
            "ON ICADREQ.REQUI=REQUI.REQUI    LEFT JOIN CENTROCUSTO ON CENTROCUSTO.CODCCUSTO = "
            "ICADREQ.CODCCUSTO    LEFT JOIN DESTINO     ON CENTROCUSTO.DESTINO = DESTINO.COD    "
            "LEFT "
            "JOIN CADEST      ON ICADREQ.CADPRO=CADEST.CADPRO WHERE     (REQUI.ENTR='S' OR "
            "REQUI.SAID='S') AND    ((REQUI.DATAE>= ? AND REQUI.DATAE<= ?)  OR (REQUI.DTPAG>= ? "
            "AND "
            "REQUI.DTPAG<= ?)) "),
        {data.first, data.last, data.first, data.last});
    // The positions sort on DISC1 and then CADPRO; inside one item, rows follow the summed exits,
    // then the entries, then the destination name.
    sql.add(f).add(
        QStringLiteral("GROUP BY ICADREQ.CADPRO, CADEST.DISC1, CADEST.UNID1, "
                       "CENTROCUSTO.CODCCUSTO, CENTROCUSTO.DESCR ORDER BY 3, 2, 8, 7, 6"));

    QString previous;
    // started forces the reset on the first row, even when its item code equals the empty
    // previous.
    bool started = false;
    Quantity stock;
    db::Cursor c = tx.query(sql);
    // The quantity columns are looked up once by name, before the loop.
    const int cQuan1 = cursorColumn(c, QStringLiteral("QUAN1"));
    const int cQuan2 = cursorColumn(c, QStringLiteral("QUAN2"));
    while (c.next()) {
        const QString cadpro = c.text("CADPRO");
        if (!started || cadpro != previous) {
            started = true;
            previous = cadpro;
            // On each new item the stock restarts from the opening stock. For example, 10 units in
            // and 4 out before the month give 6.
            stock = in.value(cadpro) - out.value(cadpro);
        }
        const Quantity entradas = quantity(c, cQuan1);
        const Quantity saidas = quantity(c, cQuan2);
        // Continuing the example, a row with 5 in and 3 out prints 6 as SALDOANT and 8 as SALDO.
        // The item's next destination row then starts from 8.
        const Quantity saldo = entradas + stock - saidas;
        QVariant medio, total;
        // The cost cells stay null unless something came in, which also avoids a division by zero.
        // A VATO1 of 150.00 over 4 units gives an average of 37.5.
        if (entradas > Quantity()) {
            const Money vato1 = c.exact<Money>("VATO1");
            medio = UnitCost::quotient(vato1.decimal(), entradas);
            total = vato1;
        }
        data.rows->addRow({int(c.integer("GRUPO")), cadpro, c.text("DISC1"), c.text("UNID1"), stock,
            entradas, saidas, saldo, medio, total, c.text("DESTI")});
        stock = saldo;
    }
    return data;
}

void anexoIIFrame(AnnexFrame &f, AnexoIIData &, const ClientRecord &client, const AnnexSelection &s,
    const AnexoIIOptions &o)
{
    // The header names the month the dialog printed, which may differ from the main window's.
    f.reference = referenceLine(o.month ? o.month : s.month(), client.mexer);
    // Anexo II prints no fund link and no signer names or roles, so these fields are emptied
    // whatever the caller set.
    f.fundLink.clear();
    f.manager.clear();
    f.managerRole.clear();
    f.accountant.clear();
    f.accountantRole.clear();
    // The unit line appears only for a Unit filter with a non-blank name, and the name is printed
    // untrimmed.
    if (o.filter == AnexoIIOptions::Filter::Unit && !o.unitName.trimmed().isEmpty())
        f.unitLine = QStringLiteral("UNIDADE/SETOR: ") + o.unitName;
}

void layoutAnexoII(report::Report &r, const AnexoIIData &data, const AnnexFrame &frame)
{
    const double w = r.page.printableWidth();

    // Column edges: description 50 mm, unit, four quantities, two costs, destination 31 mm.
    const double q = 18.5;
    // With q at 18.5, the edges fall at 50, 61, 79.5, 98, 116.5 and 135 mm. The next is 155 mm,
    // and the destination edge sits 31 mm from the right margin.
    const double xUn = 50, xAnt = xUn + 11, xEnt = xAnt + q, xSai = xEnt + q, xSal = xSai + q,
                 xMed = xSal + q, xTot = xMed + 20, xDes = w - 31;
    const std::vector<double> edges {xUn, xAnt, xEnt, xSai, xSal, xMed, xTot, xDes};
    const Font title = Font::arial(7, true);
    const Font cell = Font::arial(7);

    report::Section &sec = r.section();
    sec.header = Band(9);
    Band &h = sec.header;
    h.add(Element::box({0, 0.5, w, 8}, report::moneyGreen(), 0.2));
    h.add(
        Element::label({0, 0.5, xUn, 8}, QStringLiteral("Descrição do Material"), title, centred));
    h.add(Element::label({xUn, 0.5, xAnt - xUn, 8}, QStringLiteral("Unidade"), title, centred));
    // The four quantity columns stand under one upper rule.
    h.add(Element::hline(xAnt, 2.0, xMed - xAnt));
    h.add(Element::label({xAnt, 2.3, q, 3}, QStringLiteral("Estoque"), title, centred));
    h.add(Element::label({xAnt, 5.0, q, 3}, QStringLiteral("Anterior"), title, centred));
    h.add(Element::label({xEnt, 2.3, q, 6}, QStringLiteral("Entradas"), title, centred));
    h.add(Element::label({xSai, 2.3, q, 6}, QStringLiteral("Saídas"), title, centred));
    h.add(Element::label({xSal, 2.3, q, 3}, QStringLiteral("Estoque"), title, centred));
    h.add(Element::label({xSal, 5.0, q, 3}, QStringLiteral("Atual"), title, centred));
    h.add(
        Element::label({xMed, 0.5, xTot - xMed, 8}, QStringLiteral("Custo Médio"), title, centred));
    h.add(
        Element::label({xTot, 0.5, xDes - xTot, 8}, QStringLiteral("Custo Total"), title, centred));
    h.add(Element::label({xDes, 0.5, w - xDes, 8}, QStringLiteral("Destino"), title, centred));
    // The three rules strictly between xAnt and xMed start under the upper rule at 2.0 and reach
    // 8.5. That is the box's bottom, the same point the full-height rules reach from 0.5.
    for (double x : edges)
        h.add(Element::vline(
            x, (x > xAnt && x < xMed) ? 2.0 : 0.5, (x > xAnt && x < xMed) ? 6.5 : 8));

    report::Body &body = sec.body();
    body.data = data.rows;
    body.detail = Band(3.8);
    Band &d = body.detail;
    // Every other line shaded, counted over the whole report.
    d.add(Element::box({0, 0, w, 3.8}, report::shadeGrey(), 0)
              .stretched()
              .visibleWhen([](const report::PrintContext &c) { return c.line % 2 == 0; }));
    // Quantities print with up to four decimals, costs with two or three.
    const QString qty = QStringLiteral("#,0.####;-#,0.####");
    const QString cost = QStringLiteral("#,0.00#;-#,0.00#");
    // The material and the destination tell the rows apart: they wrap, and the row grows.
    d.add(report::fittedField(
        {1, 0, xUn - 2, 3.8}, QStringLiteral("DISC1"), cell, left, report::Overflow::Wrap));
    d.add(Element::field({xUn, 0, xAnt - xUn, 3.8}, QStringLiteral("UNID1"), cell, centred));
    // Each figure field is 1 mm narrower than its column, so right-aligned numbers clear the next
    // rule.
    d.add(Element::field({xAnt, 0, q - 1, 3.8}, QStringLiteral("SALDOANT"), cell, right, qty));
    d.add(Element::field({xEnt, 0, q - 1, 3.8}, QStringLiteral("ENTRADAS"), cell, right, qty));
    d.add(Element::field({xSai, 0, q - 1, 3.8}, QStringLiteral("SAIDAS"), cell, right, qty));
    d.add(Element::field({xSal, 0, q - 1, 3.8}, QStringLiteral("SALDO"), cell, right, qty));
    d.add(Element::field(
        {xMed, 0, xTot - xMed - 1, 3.8}, QStringLiteral("CUSTOMEDIO"), cell, right, cost));
    d.add(Element::field(
        {xTot, 0, xDes - xTot - 1, 3.8}, QStringLiteral("CUSTOTOTAL"), cell, right, cost));
    d.add(report::fittedField({xDes + 1, 0, w - xDes - 2, 3.8}, QStringLiteral("DESTINO"), cell,
        left, report::Overflow::Wrap));
    // The rules stretch with the row when a wrapped description or destination makes it taller.
    d.add(Element::vline(0, 0, 3.8).stretched());
    for (double x : edges)
        d.add(Element::vline(x, 0, 3.8).stretched());
    d.add(Element::vline(w, 0, 3.8).stretched());

    r.pageFooter = Band(3);
    r.pageFooter.add(Element::hline(0, 1, w));

    sec.summary = Band(1);
    sec.summary.add(Element::hline(0, 0, w));
    report::Band signatures
        = signatureBand({{QStringLiteral("Gestor"), QString()},
                            {QStringLiteral("Responsável p/ Almoxarifado"), QString()}},
            w, 20);
    for (report::Element &e : signatures.elements)
        sec.summary.add(e);
    // The height is set after the signature elements are added; it replaces the rule band's 1 mm
    // with the signature band's own height.
    sec.summary.height = signatures.height;
}

const AnnexDeclaration<AnexoIIData, AnexoIIOptions> &anexoIIDeclaration()
{
    // Built on the first call and returned by reference on every later call.
    static const AnnexDeclaration<AnexoIIData, AnexoIIOptions> d {
        .numeral = QStringLiteral("II"),
        .title = QStringLiteral("DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO"),
        .page = {QPageSize::Letter, QPageLayout::Portrait, report::PreviewZoom::PageWidth},
        .before =
            [](db::Connection &, const AnnexSelection &, const AnnexOptions &o, Messenger &) {
                AnexoIIOptions options;
                options.month = dialogMonth(o);
                // An entity request leaves the unit code and name empty, so neither the filter nor
                // the frame uses them. Otherwise the filter keeps its default, Unit.
                if (o.contains(QStringLiteral("by-entity"))) {
                    options.filter = AnexoIIOptions::Filter::Entity;
                } else {
                    options.unitCode = o.value(QStringLiteral("unit"));
                    options.unitName = o.value(QStringLiteral("unit-name"));
                }
                return options;
            },
        .compute = computeAnexoII,
        .frame = anexoIIFrame,
        .layout = layoutAnexoII,
        .sheet =
            [](const AnexoIIData &data) {
                // The spreadsheet gets one block holding the same rows the page prints, null cost
                // cells included.
                return std::vector<report::SheetBlock> {
                    {QStringLiteral("DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO"), data.rows, {}}};
            },
    };
    return d;
}

} // namespace mirax::annexes
