/*
 * Builds Anexo IX, the list of payments made in the selection's period. computeAnexoIX reads each
 * split payment line and each discount line, with its commitment, creditor and document, and sums
 * what was paid and what was discounted. layoutAnexoIX prints one row per line on a landscape
 * Letter page, followed by a total band and signatures, and the sheet offers the same rows as a
 * spreadsheet list. The payment kind option is read in the declaration's before step, then reaches
 * compute as a filter on DD.EXTRA and the frame as the header's type line. anexoIX first checks
 * for payments with no split, informs the user, then builds the annex.
 */
#include "annexes/anexo_ix.h"
#include "annexes/title_cells.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/cursor_columns.h"
#include "annexes/fund_link_condition.h"
#include "report/fit_text.h"
#include "report/formats.h"

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

// Trims and lowercases, so " Extra " gives Extra; any other text, including an empty option, falls
// back to Budget.
PaymentKind paymentKind(const QString &option)
{
    const QString o = option.trimmed().toLower();
    if (o == QLatin1String("extra"))
        return PaymentKind::Extra;
    if (o == QLatin1String("both"))
        return PaymentKind::Both;
    if (o == QLatin1String("none"))
        return PaymentKind::Neither;
    return PaymentKind::Budget;
}

// Inverse of paymentKind: for each of the four kinds, paymentKind(paymentKindOption(k)) gives k
// back, with Budget reached through the default branch.
QString paymentKindOption(PaymentKind kind)
{
    switch (kind) {
    case PaymentKind::Extra:
        return QStringLiteral("extra");
    case PaymentKind::Both:
        return QStringLiteral("both");
    case PaymentKind::Neither:
        return QStringLiteral("none");
    default:
        return QStringLiteral("budget");
    }
}

// Only Budget and Extra put a kind name in the header.
QString anexoIXTypeLine(PaymentKind kind)
{
    switch (kind) {
    case PaymentKind::Budget:
        return QStringLiteral("ORÇAMENTÁRIA");
    case PaymentKind::Extra:
        return QStringLiteral("EXTRA ORÇAMENTÁRIA");
    default:
        // Both kinds, or no choice at all: the header names no kind.
        return QString();
    }
}

QString anexoIXCaption(const Entity &entity)
{
    return entityCaption(QStringLiteral("Pagementos Realizados - "), entity);
}

QString anexoIXUnsplitTitle()
{
    return QStringLiteral("Informação");
}

QString anexoIXUnsplitText()
{
    return QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r\n"
                          "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de "
                          "pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\"!");
}

// Returns true as soon as one DESSUB payment dated within the period has no RATEIO_PAGAMENTO row
// with the same PKEMP and NUMSUB; it reads only the first such row.
bool anexoIXHasUnsplitPayments(db::Connection &connection, const AnnexSelection &s)
{
    // Every entity and fund link: the split is missing for the whole municipality.
    db::Transaction tx = connection.begin(db::TxOptions::snapshotReadOnly());
    return tx
        .queryOne(QStringLiteral(
                      "SELECT DS.PKEMP FROM DESSUB DS INNER JOIN DESPES DP ON DP.PKEMP = DS.PKEMP "
                      "WHERE NOT EXISTS(SELECT 1 FROM RATEIO_PAGAMENTO RP WHERE "
                      "RP.PKEMP=DS.PKEMP AND RP.NUMSUB=DS.NUMSUB)  AND DS.DTPAG>=? AND "
                      "DS.DTPAG<= ?"),
            {s.period.first(), s.period.last()})
        .has_value();
}

QStringList anexoIXColumns()
{
    return {"NEMPG", "DATAE", "VAPAG", "DESCO", "DTPAG", "CONTA", "NROCHEQUE", "PROC", "NOME"};
}

// The fund link, kind and entity conditions are built once into filter and appended to both halves
// of the UNION, so payments and discounts are selected alike.
AnexoIXData computeAnexoIX(db::Transaction &tx, const AnnexSelection &s, PaymentKind kind)
{
    db::Sql filter = fundLinkPrefixCondition(QStringLiteral("DP"), s);
    // Both and Neither add no EXTRA condition, so both kinds of row are listed.
    if (kind == PaymentKind::Budget)
        filter.add(QStringLiteral(" AND (DD.EXTRA ='N') "));
    else if (kind == PaymentKind::Extra)
        filter.add(QStringLiteral(" AND (DD.EXTRA ='S') "));
    filter.add(entityCondition(QStringLiteral("DD.EMPRESA"), s));

    // Payments and discounts each keep every line (two equal parcels of one cheque are two
    // lines); a payment without a document number is a payment. On equal commitment and
    // date the payment comes before its discount, then the split's order.
    const auto select = [&](const QString &values, int line, const QString &condition) {
        // values fills the VAPAG and DESCO columns, and line becomes LINHA, column 10, which only
        // serves the ordering; ORDPG and ITEM are columns 11 and 12.
        db::Sql part(
            QStringLiteral("SELECT DP.NEMPG, DP.DATAE, %1, RP.DTLAN AS \"DTPAG\", RP.CONTA, "
                           "RP.CHEQN AS \"NROCHEQUE\", DP.PROC, DF.NOME, %2 AS LINHA, "
                           "RP.ORDPG, RP.ITEM FROM RATEIO_PAGAMENTO RP INNER JOIN DESPES DP "
                           "ON DP.PKEMP = RP.PKEMP INNER JOIN DESDIS DD ON DD.FICHA = "
                           "DP.FICHA INNER JOIN DESFOR DF ON DF.CODIF = DP.CODIF WHERE "
                           "(DD.FICHA IS NOT NULL) AND (RP.DTLAN BETWEEN ? AND ?)")
                .arg(values)
                .arg(line),
            {s.period.first(), s.period.last()});
        return part.add(filter).add(condition);
    };
    // Payment half: DESCO is 0, and COALESCE lets a NULL document number pass as a payment rather
    // than drop out of the comparison.
    db::Sql sql = select(QStringLiteral("RP.VALOR AS \"VAPAG\", CAST('0' AS DOUBLE PRECISION) AS "
                                        "\"DESCO\""),
        0, QStringLiteral("     AND (COALESCE(RP.CHEQN, '') <> 'DESCONTO') "));
    sql.add(QStringLiteral(" UNION ALL "));
    // Discount half: VAPAG is 0 and only rows whose document number is 'DESCONTO' are taken, so no
    // row appears in both halves.
    sql.add(select(QStringLiteral("CAST('0' AS DOUBLE PRECISION) AS \"VAPAG\", RP.DESCO AS "
                                  "\"DESCO\""),
        1, QStringLiteral("     AND (RP.CHEQN = 'DESCONTO') ")));
    // Sorts by NEMPG, DTPAG, LINHA (0 before 1), ORDPG and ITEM; the positions depend on %1
    // expanding into exactly two columns.
    sql.add(QStringLiteral(" ORDER BY 1,5,10,11,12"));

    AnexoIXData data;
    // Only the nine listed columns are stored; LINHA, ORDPG and ITEM stay in the query.
    data.rows = std::make_shared<report::DataSet>(anexoIXColumns());
    Money paid, discounts;
    db::Cursor cur = tx.query(sql);
    const auto column = [&](const char *name) { return cursorColumn(cur, QLatin1String(name)); };
    // Columns are found by name, so they follow the aliases in the SELECT, not their positions.
    const int cNempg = column("NEMPG"), cDatae = column("DATAE"), cVapag = column("VAPAG"),
              cDesco = column("DESCO"), cDtpag = column("DTPAG"), cConta = column("CONTA"),
              cCheque = column("NROCHEQUE"), cProc = column("PROC"), cNome = column("NOME");
    while (cur.next()) {
        const QDate datae = cur.date(cDatae);
        const Money vapag = cur.exact<Money>(cVapag);
        const Money desco = cur.exact<Money>(cDesco);
        // A commitment date equal to db::zeroDate is stored as null, so the date cell prints
        // empty.
        data.rows->addRow({cur.value(cNempg),
            datae == db::zeroDate() ? QVariant() : QVariant(datae), vapag, desco, cur.date(cDtpag),
            cur.value(cConta), cur.value(cCheque), cur.value(cProc), cur.value(cNome)});
        // Sums are exact Money: a payment of 100.00 and its discount of 3.50 give paid 100.00 and
        // discounts 3.50, each line adding zero to the other total.
        paid += vapag;
        discounts += desco;
    }
    // A single row labelled "Total Geral"; the layout reads its row 0 and the sheet appends it
    // under the list.
    data.totals = std::make_shared<report::DataSet>(
        QStringList {QStringLiteral("LINHA"), QStringLiteral("VAPAG"), QStringLiteral("DESCO")});
    data.totals->addRow({QStringLiteral("Total Geral"), paid, discounts});
    return data;
}

void layoutAnexoIX(report::Report &r, const AnexoIXData &data, const AnnexFrame &frame)
{
    // Column x positions are fixed in page units; each field spans to the next column's start,
    // less 1 for the two money columns so right-aligned amounts keep a gap.
    const double w = r.page.printableWidth();

    // Columns: number, date, paid, discounts, payment date, account, document, creditor.
    const double xData = 22, xVapag = 46, xDesco = 80, xDtpag = 112, xConta = 138, xDoc = 168,
                 xNome = 196;
    const Font title = Font::arial(8, true);
    const Font plain = Font::arial(7);
    const Font bold = Font::arial(7, true);

    report::Section &sec = r.section();
    sec.header = Band(10);
    addColumnTitles(sec.header, w, 1, 8,
        {{0, QStringLiteral("Nº do\nEmpenho")}, {xData, QStringLiteral("Data do\nEmpenho")},
            {xVapag, QStringLiteral("Valor Pago")}, {xDesco, QStringLiteral("Descontos")},
            {xDtpag, QStringLiteral("Data do\nPagamento")},
            {xConta, QStringLiteral("Conta\nPagadora")}, {xDoc, QStringLiteral("Nº do\nDocumento")},
            {xNome, QStringLiteral("Credor")}},
        title);

    report::Body &body = sec.body();
    // The detail band repeats once per row of data.rows, in the query's order.
    body.data = data.rows;
    body.detail = Band(3.8);
    Band &d = body.detail;
    d.add(Element::field({0, 0, xData - 3, 3.8}, QStringLiteral("NEMPG"), plain, right));
    d.add(Element::field({xData, 0, xVapag - xData, 3.8}, QStringLiteral("DATAE"), plain, centred,
        QStringLiteral("dd/mm/yyyy")));
    d.add(Element::field({xVapag, 0, xDesco - xVapag - 1, 3.8}, QStringLiteral("VAPAG"), plain,
        right, report::moneyFormat()));
    d.add(Element::field({xDesco, 0, xDtpag - xDesco - 1, 3.8}, QStringLiteral("DESCO"), plain,
        right, report::moneyFormat()));
    d.add(Element::field({xDtpag, 0, xConta - xDtpag, 3.8}, QStringLiteral("DTPAG"), plain, centred,
        QStringLiteral("dd/mm/yyyy")));
    d.add(Element::field({xConta, 0, xDoc - xConta, 3.8}, QStringLiteral("CONTA"), plain, centred));
    d.add(
        Element::field({xDoc, 0, xNome - xDoc, 3.8}, QStringLiteral("NROCHEQUE"), plain, centred));
    // The creditor in 90 mm.
    d.add(report::fittedField({xNome + 1, 0, 90, 3.8}, QStringLiteral("NOME"), plain, left));

    // A green box across the full width holds the label and the two totals, placed under the VAPAG
    // and DESCO columns with the same money format as the rows.
    Band summary(7);
    summary.add(Element::box({0, 1, w, 5.5}, report::moneyGreen(), 0.2));
    summary.add(Element::label({2, 1, 40, 5.5}, QStringLiteral("Total Geral"), bold, left));
    summary.add(Element::label({xVapag, 1, xDesco - xVapag - 1, 5.5},
        report::formatValue(data.totals->value(0, QStringLiteral("VAPAG")), report::moneyFormat()),
        bold, right)
                    .asAmount());
    summary.add(Element::label({xDesco, 1, xDtpag - xDesco - 1, 5.5},
        report::formatValue(data.totals->value(0, QStringLiteral("DESCO")), report::moneyFormat()),
        bold, right)
                    .asAmount());
    // The signature block is placed below the totals, starting at the summary band's height.
    addSignatureBlock(summary, frame, w, 16, summary.height);
    sec.summary = summary;
}

const AnnexDeclaration<AnexoIXData, PaymentKind> &anexoIXDeclaration()
{
    // Built once on first call and shared by every later call.
    static const AnnexDeclaration<AnexoIXData, PaymentKind> d {
        .numeral = QStringLiteral("IX"),
        .title = QStringLiteral("RELAÇÃO DE PAGAMENTOS REALIZADOS"),
        .page = {QPageSize::Letter, QPageLayout::Landscape, report::PreviewZoom::PageWidth},
        .before = [](db::Connection &, const AnnexSelection &, const AnnexOptions &o,
                      Messenger &) { return paymentKind(o.value(QStringLiteral("kind"))); },
        .compute = computeAnexoIX,
        .frame =
            [](AnnexFrame &f, AnexoIXData &, const ClientRecord &, const AnnexSelection &,
                PaymentKind kind) {
                // Empty for Both and Neither, so the header then shows no type line.
                f.typeLine = anexoIXTypeLine(kind);
                f.managerRole.clear(); // the manager's role line stays blank here
            },
        .layout = layoutAnexoIX,
        .sheet =
            [](const AnexoIXData &data) {
                return listWithTotals(
                    QStringLiteral("RELAÇÃO DE PAGAMENTOS REALIZADOS"), data.rows, data.totals);
            },
    };
    return d;
}

AnnexOutput anexoIX(db::Connection &connection, const AnnexSelection &s, const AnnexOptions &o,
    Messenger &messenger)
{
    // The message informs; the report follows whatever the answer.
    if (anexoIXHasUnsplitPayments(connection, s))
        messenger.info(anexoIXUnsplitTitle(), anexoIXUnsplitText());
    // The unsplit check opens its own read-only snapshot before the annex is built, and its result
    // never stops the build.
    return buildAnnex(anexoIXDeclaration(), connection, s, o, messenger);
}

} // namespace mirax::annexes
