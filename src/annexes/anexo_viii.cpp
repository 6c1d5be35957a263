/*
 * Lists the month's commitments with what was paid on each in the month and what remains to be
 * paid, and lays them out on a landscape page with a grand total and signatures. computeAnexoVIII
 * first reads the month's payments per commitment key into a hash, then walks the commitments in
 * number order and looks each key up, so a payment whose commitment is not listed never reaches
 * the report. The declaration asks its question before every print and hands the answer to
 * computeAnexoVIII as hideCancellations; the layout and the sheet export both read the rows and
 * the single totals row that compute leaves.
 */
#include "annexes/anexo_viii.h"
#include "annexes/title_cells.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/cursor_columns.h"
#include "annexes/fund_link_condition.h"
#include "report/fit_text.h"
#include "report/formats.h"

#include <QHash>

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

QString anexoVIIIQuestion()
{
    return QStringLiteral("Deseja ocultar os Empenhos de Cancelamento (-) ?");
}

// Only a positive payment is taken off the committed value; zero or a negative payment leaves it
// whole. VADEM 1000.00 with VAPAG 250.00 gives 750.00; with VAPAG 0 or -10.00 it gives 1000.00.
Money anexoVIIIToPay(Money vadem, Money vapag)
{
    if (vapag > Money())
        return vadem - vapag;
    return vadem;
}

QStringList anexoVIIIColumns()
{
    return {"PKEMP", "NEMPG", "DATAE", "UND", "FUNCAO", "PROJATIV", "CATEC", "VADEM", "NOME",
        "VAPAG", "APAGAR"};
}

AnexoVIIIData computeAnexoVIII(db::Transaction &tx, const AnnexSelection &s, bool hideCancellations)
{
    // The month from its first to its last day within the exercise: a commitment carried over
    // with last year's date is not this month's.
    const Period p = s.period;

    // Each piece is appended after the month range of the commitments statement: the fund-link
    // prefix on DESPES, optionally only positive values, then the entity on the appropriation's
    // DESDIS.EMPRESA.
    db::Sql filter = fundLinkPrefixCondition(QStringLiteral("DESPES"), s);
    if (hideCancellations)
        filter.add(QStringLiteral(" and DESPES.vadem >0 "));
    filter.add(entityCondition(QStringLiteral("DESDIS.EMPRESA"), s));

    // Payments are limited by payment date to the month, whatever the commitment's own date, and
    // carry no entity or fund condition; only the keys of listed commitments are ever looked up.
    const QString paid = QStringLiteral(
        "SELECT VIEWVAPAG.PKEMP, COALESCE(CAST(SUM(VIEWVAPAG.VAPAG) AS DOUBLE PRECISION),0)  AS "
        "VAPAG FROM VIEWVAPAG WHERE VIEWVAPAG.DTPAG BETWEEN ? AND ? GROUP BY VIEWVAPAG.PKEMP");
    // A commitment enters when its own type is OR, ES or GL or when its PKEMPA points to one of
    // those. The LEFT JOIN keeps a commitment without a creditor, with NOME left NULL, while the
    // INNER JOIN drops one whose FICHA has no DESDIS row.
    db::Sql commitments(
        QStringLiteral(
            "SELECT DESPES.PKEMP, DESPES.NEMPG, DESPES.DATAE, "
            "desdis.PODER||'.'||desdis.ORGAO||'.'||desdis.UNIDADE UND, desdis.FUNCAO, "
            "desdis.PROJATIV, DESPES.CATEC, DESPES.VADEM, DESFOR.NOME  FROM DESPES  LEFT JOIN "
            "DESFOR ON DESFOR.CODIF = DESPES.CODIF  INNER JOIN DESDIS ON desdis.FICHA = "
            "DESPES.FICHA  WHERE ((TPEM IN ('OR','ES','GL'))   OR (DESPES.PKEMPA IN (SELECT "
            "PKEMP FROM DESPES WHERE TPEM IN ('OR','ES','GL'))))  AND DESPES.DATAE BETWEEN ? "
            "AND ?"),
        {p.first(), p.last()});
    commitments.add(filter).add(QStringLiteral(" ORDER BY NEMPG"));

    AnexoVIIIData data;
    data.rows = std::make_shared<report::DataSet>(anexoVIIIColumns());
    // Filled in its own block, so the payment cursor goes out of scope before the commitments
    // cursor is opened; GROUP BY yields one row per PKEMP, so no key is inserted twice.
    QHash<qint64, Money> vapag;
    {
        db::Cursor cur = tx.query(paid, {p.first(), p.last()});
        const int cPkemp = cursorColumn(cur, QStringLiteral("PKEMP"));
        const int cVapag = cursorColumn(cur, QStringLiteral("VAPAG"));
        while (cur.next())
            vapag.insert(cur.integer(cPkemp), cur.exact<Money>(cVapag));
    }
    Money sumVadem, sumVapag, sumApagar;
    db::Cursor cur = tx.query(commitments);
    // Columns are found by name, so a change in the order of the select list does not move any
    // value.
    const auto column = [&](const char *name) { return cursorColumn(cur, QLatin1String(name)); };
    const int cPkemp = column("PKEMP"), cNempg = column("NEMPG"), cDatae = column("DATAE"),
              cUnd = column("UND"), cFuncao = column("FUNCAO"), cProjativ = column("PROJATIV"),
              cCatec = column("CATEC"), cVadem = column("VADEM"), cNome = column("NOME");
    while (cur.next()) {
        const qint64 pkemp = cur.integer(cPkemp);
        const auto found = vapag.constFind(pkemp);
        // paidNow keeps "nothing paid this month" as NULL for the printed VAPAG, while paidValue
        // uses zero so that APAGAR and the sums still add up.
        const QVariant paidNow = found != vapag.constEnd() ? QVariant(*found) : QVariant();
        const Money paidValue = found != vapag.constEnd() ? *found : Money();
        const Money vadem = cur.exact<Money>(cVadem);
        const Money apagar = anexoVIIIToPay(vadem, paidValue);
        const QDate datae = cur.date(cDatae);
        // A zero date from the database prints as an empty cell, and so does a NULL VADEM.
        data.rows->addRow({pkemp, cur.value(cNempg),
            datae == db::zeroDate() ? QVariant() : QVariant(datae), cur.value(cUnd),
            cur.value(cFuncao), cur.value(cProjativ), cur.value(cCatec),
            cur.isNull(cVadem) ? QVariant() : QVariant(vadem), cur.value(cNome), paidNow, apagar});
        // The sums run over every listed row, negative cancellations included when they are not
        // hidden.
        sumVadem += vadem;
        sumVapag += paidValue;
        sumApagar += apagar;
    }
    // Always exactly one row, even with no commitment; the layout reads row 0 of it and the sheet
    // appends it under the list.
    data.totals = std::make_shared<report::DataSet>(QStringList {QStringLiteral("LINHA"),
        QStringLiteral("VADEM"), QStringLiteral("VAPAG"), QStringLiteral("APAGAR")});
    data.totals->addRow({QStringLiteral("Total Geral"), sumVadem, sumVapag, sumApagar});
    return data;
}

void layoutAnexoVIII(report::Report &r, const AnexoVIIIData &data, const AnnexFrame &frame)
{
    const double w = r.page.printableWidth();

    // Columns: number, date, unit, function, project/activity, element, committed, paid,
    // to pay, creditor.
    const double xData = 18, xUnd = 38, xFunc = 60, xProj = 74, xCatec = 90, xVadem = 116,
                 xVapag = 144, xApagar = 170, xNome = 198;
    const Font title = Font::arial(8, true);
    const Font plain = Font::arial(7);
    const Font bold = Font::arial(7, true);

    report::Section &sec = r.section();
    sec.header = Band(10);
    addColumnTitles(sec.header, w, 1, 8,
        {{0, QStringLiteral("Nº do\nEmpenho")}, {xData, QStringLiteral("Data do\nEmpenho")},
            {xUnd, QStringLiteral("Unid. Orç.")}, {xFunc, QStringLiteral("Função")},
            {xProj, QStringLiteral("Proj./Ativ.")}, {xCatec, QStringLiteral("Elem. de\nDespesa")},
            {xVadem, QStringLiteral("Valor\nEmpenhado")}, {xVapag, QStringLiteral("Valor Pago")},
            {xApagar, QStringLiteral("Valor a Pagar")}, {xNome, QStringLiteral("Nome do Credor")}},
        title);

    report::Body &body = sec.body();
    body.data = data.rows;
    body.detail = Band(3.8);
    Band &d = body.detail;
    // Each cell ends short of the next column's start, which leaves a gap between neighbouring
    // values; the creditor's name runs to the printable width.
    d.add(Element::field({0, 0, xData - 2, 3.8}, QStringLiteral("NEMPG"), plain, right));
    d.add(Element::field({xData, 0, xUnd - xData, 3.8}, QStringLiteral("DATAE"), plain, centred,
        QStringLiteral("dd/mm/yyyy")));
    d.add(Element::field({xUnd, 0, xFunc - xUnd, 3.8}, QStringLiteral("UND"), plain, centred));
    d.add(Element::field({xFunc, 0, xProj - xFunc, 3.8}, QStringLiteral("FUNCAO"), plain, centred));
    d.add(Element::field(
        {xProj, 0, xCatec - xProj, 3.8}, QStringLiteral("PROJATIV"), plain, centred));
    d.add(Element::field(
        {xCatec, 0, xVadem - xCatec - 2, 3.8}, QStringLiteral("CATEC"), plain, right));
    d.add(Element::field({xVadem, 0, xVapag - xVadem - 1, 3.8}, QStringLiteral("VADEM"), plain,
        right, report::moneyFormat()));
    d.add(Element::field({xVapag, 0, xApagar - xVapag - 1, 3.8}, QStringLiteral("VAPAG"), plain,
        right, report::moneyFormat()));
    d.add(Element::field({xApagar, 0, xNome - xApagar - 1, 3.8}, QStringLiteral("APAGAR"), plain,
        right, report::moneyFormat()));
    d.add(report::fittedField(
        {xNome + 1, 0, w - xNome - 1, 3.8}, QStringLiteral("NOME"), plain, left));

    Band summary(7);
    summary.add(Element::box({0, 1, w, 5.5}, report::moneyGreen(), 0.2));
    summary.add(Element::label({2, 1, 60, 5.5}, QStringLiteral("Total Geral"), bold, left));
    // Prints one total under its column; it relies on the single totals row that computeAnexoVIII
    // always adds.
    const auto total = [&](double x0, double x1, const QString &column) {
        summary.add(Element::label({x0, 1, x1 - x0 - 1, 5.5},
            report::formatValue(data.totals->value(0, column), report::moneyFormat()), bold, right)
                        .asAmount());
    };
    total(xVadem, xVapag, QStringLiteral("VADEM"));
    total(xVapag, xApagar, QStringLiteral("VAPAG"));
    total(xApagar, xNome, QStringLiteral("APAGAR"));
    addSignatureBlock(summary, frame, w, 16, summary.height);
    sec.summary = summary;
}

const AnnexDeclaration<AnexoVIIIData, bool> &anexoVIIIDeclaration()
{
    // The bool that before returns is the hideCancellations argument that compute receives.
    static const AnnexDeclaration<AnexoVIIIData, bool> d {
        .numeral = QStringLiteral("VIII"),
        .title = QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS"),
        .page = {QPageSize::Letter, QPageLayout::Landscape, report::PreviewZoom::PageWidth},
        // Asked at every print; the command line answers from --hide-cancellations.
        .before = [](db::Connection &, const AnnexSelection &, const AnnexOptions &,
                      Messenger &m) { return m.ask(QStringLiteral("Aviso"), anexoVIIIQuestion()); },
        .compute = computeAnexoVIII,
        .layout = layoutAnexoVIII,
        .sheet =
            [](const AnexoVIIIData &data) {
                return listWithTotals(
                    QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS"), data.rows, data.totals);
            },
    };
    return d;
}

} // namespace mirax::annexes
