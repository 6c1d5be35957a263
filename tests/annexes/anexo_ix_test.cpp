// Anexo IX: the month's payments and discounts as split among commitments, each choice of
// kind, the unsplit-parcel message, its pages, its sheet and its dialog.

#include "movement_fixture.h"

#include "annexes/anexo_ix.h"
#include "annexes/ui/cash_payment_dialogs.h"
#include "report/formats.h"

#include <QCheckBox>
#include <QPushButton>

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::MovementDatabase;

namespace {

// Formats with the "0.00" pattern; the expected strings in this file show a comma decimal mark, so
// 15.5 reads "15,50".
QString money(const QVariant &v)
{
    return report::formatFloat(QStringLiteral("0.00"), v.toDouble());
}

// Rows as "NEMPG DATAE VAPAG DESCO DTPAG CONTA NROCHEQUE PROC|NOME".
QStringList rows(const report::DataSet &r)
{
    // Keeps the dataset's row order, so comparing two lists checks order as well as content. A
    // null CONTA or NROCHEQUE becomes an empty string and leaves two spaces in a row, as in
    // kExtra.
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8|%9")
                   .arg(r.value(i, "NEMPG").toInt())
                   .arg(r.value(i, "DATAE").toDate().toString("dd/MM/yyyy"))
                   .arg(money(r.value(i, "VAPAG")), money(r.value(i, "DESCO")))
                   .arg(r.value(i, "DTPAG").toDate().toString("dd/MM/yyyy"),
                       r.value(i, "CONTA").toString(), r.value(i, "NROCHEQUE").toString(),
                       r.value(i, "PROC").toString(), r.value(i, "NOME").toString());
    return out;
}

QString totals(const AnexoIXData &d)
{
    // Reads only the first totals row: its LINHA label, then the summed payment and discount
    // columns.
    return QStringLiteral("%1 %2 %3")
        .arg(d.totals->value(0, "LINHA").toString(), money(d.totals->value(0, "VAPAG")),
            money(d.totals->value(0, "DESCO")));
}

// One parcel of commitment 10. A case expects it twice because two equal parcels of one cheque on
// one day must not merge.
const QString kPay = QStringLiteral("10 05/03/2008 200,00 0,00 20/03/2008 BB1 000500 "
                                    "P-010|FORNECEDOR ALFA LTDA");
// A discount row carries DESCONTO in the cheque column, zero paid and the discount in DESCO.
const QString kDiscount = QStringLiteral("10 05/03/2008 0,00 15,50 20/03/2008 BB1 DESCONTO "
                                         "P-010|FORNECEDOR ALFA LTDA");
// Commitment 20 has no document number, so nothing stands between "CX1" and "P-020" but two
// spaces.
const QString kExtra
    = QStringLiteral("20 10/02/2008 120,00 0,00 12/03/2008 CX1  P-020|BETA SERVIÇOS ME");
// Commitment 21 appears only in the cases that take every kind.
const QString kNoExtra = QStringLiteral("21 11/02/2008 70,00 0,00 12/03/2008 BB1 000700 "
                                        "P-021|FORNECEDOR ALFA LTDA");

class AnexoIX : public MovementDatabase
{
};

TEST_F(AnexoIX, EveryChoiceOfKindWithItsRowsAndTotals)
{
    // Two equal parcels of one cheque on one day stay two lines, as do their two equal
    // discounts; payments come before discounts although the split keyed the discounts first;
    // 15's commitment has no creditor and is left out; 20 has no document number.
    struct Case
    {
        PaymentKind kind;
        QStringList rows;
        QString totals;
    };
    // Worked totals: Budget is 200,00 + 200,00 = 400,00 paid and 15,50 + 15,50 = 31,00 discount.
    // Both adds 120,00 for 20 and 70,00 for 21, giving 590,00. Neither expects exactly the same
    // rows as Both.
    const std::vector<Case> cases {
        {PaymentKind::Budget, {kPay, kPay, kDiscount, kDiscount}, "Total Geral 400,00 31,00"},
        {PaymentKind::Extra, {kExtra}, "Total Geral 120,00 0,00"},
        {PaymentKind::Both, {kPay, kPay, kDiscount, kDiscount, kExtra, kNoExtra},
            "Total Geral 590,00 31,00"},
        {PaymentKind::Neither, {kPay, kPay, kDiscount, kDiscount, kExtra, kNoExtra},
            "Total Geral 590,00 31,00"},
    };
    for (const Case &c : cases) {
        // Each case computes from its own snapshot of the connection.
        const AnexoIXData d = computeAnexoIX(test::Snapshot(conn()), march(), c.kind);
        // The option text of the kind is streamed so a failure names the case.
        EXPECT_EQ(rows(*d.rows), c.rows) << paymentKindOption(c.kind).toStdString();
        EXPECT_EQ(totals(d), c.totals) << paymentKindOption(c.kind).toStdString();
    }
    // April: 11, paid whole.
    EXPECT_EQ(rows(*computeAnexoIX(test::Snapshot(conn()), month(4), PaymentKind::Budget).rows),
        (QStringList {"11 10/03/2008 500,00 0,00 05/04/2008 BB1 000800 P-011|BETA SERVIÇOS ME"}));
}

TEST_F(AnexoIX, TheStatementAsFirstWrittenLosesLinesThisOneKeeps)
{
    // The union without ALL and the comparison that is unknown for a missing document number,
    // run on the same books: one of the equal parcels, one of the equal discounts and the
    // payment without document number are gone.
    db::Transaction tx = conn().begin(db::TxOptions::snapshotReadOnly());
    const QString part = QStringLiteral(
        "SELECT DP.NEMPG, DP.DATAE, %1, RP.DTLAN AS \"DTPAG\", RP.CONTA, RP.CHEQN AS "
        "\"NROCHEQUE\", DP.PROC, DF.NOME FROM RATEIO_PAGAMENTO RP INNER JOIN DESPES DP ON "
        "DP.PKEMP = RP.PKEMP INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA INNER JOIN DESFOR DF ON "
        "DF.CODIF = DP.CODIF WHERE (DD.FICHA IS NOT NULL) AND (RP.DTLAN BETWEEN '01.03.2008' AND "
        "'31.03.2008') and DP.vingrupo like '%' %2");
    // The two halves are joined by UNION without ALL, which drops identical rows and so merges the
    // equal parcels and the equal discounts. "CHEQN <> 'DESCONTO'" is unknown when CHEQN is null,
    // so the payment without a document number falls out of both halves.
    const QString old
        = part.arg("RP.VALOR AS \"VAPAG\", CAST('0' AS DOUBLE PRECISION) AS \"DESCO\"",
              "     AND (RP.CHEQN <> 'DESCONTO') ")
        + "UNION "
        + part.arg("CAST('0' AS DOUBLE PRECISION) AS \"VAPAG\", RP.DESCO AS \"DESCO\"",
            "     AND (RP.CHEQN = 'DESCONTO') ")
        + "ORDER BY 1,5 ";
    QStringList numbers;
    // The rows come in "ORDER BY 1,5" order: commitment number, then payment date.
    db::Cursor cur = tx.query(old);
    while (cur.next())
        numbers << QString::number(cur.integer("NEMPG"));
    // This leaves one payment and one discount of 10 plus 21, against the six rows the annex
    // returns for the same books.
    EXPECT_EQ(numbers, (QStringList {"10", "10", "21"}));
    EXPECT_EQ(
        computeAnexoIX(test::Snapshot(conn()), march(), PaymentKind::Both).rows->rowCount(), 6);
}

TEST_F(AnexoIX, UnsplitParcelsAreReportedAndPrintingGoesOn)
{
    // Every March payment is split among commitments, so the check finds nothing.
    EXPECT_FALSE(anexoIXHasUnsplitPayments(conn(), march()));
    // April's third parcel of 10 was paid without a split, whatever entity or link is chosen.
    AnnexSelection s = entity(month(4), 2);
    s.group = QStringLiteral("999");
    EXPECT_TRUE(anexoIXHasUnsplitPayments(conn(), s));

    // The message is shown once, and the sheet is still built with April's row.
    const AnnexOutput out = anexoIX(conn(), month(4), {}, messenger);
    ASSERT_EQ(messenger.messages.size(), 1u);
    EXPECT_EQ(messenger.last().icon, MessageIcon::Information);
    EXPECT_EQ(messenger.last().text,
        QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r\n"
                       "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de "
                       "pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\"!"));
    EXPECT_EQ(out.sheet.front().data->rowCount(), 1);
    // Clearing first makes the March run prove it raises no message.
    messenger.clear();
    anexoIX(conn(), march(), {}, messenger);
    EXPECT_TRUE(messenger.empty());
}

TEST_F(AnexoIX, PdfWithTypeLineTotalsAndSignatures)
{
    struct Case
    {
        const char *kind;
        const char *typeLine;
    };
    // Each kind prints its own type line under the title.
    for (const Case &c : {Case {"budget", "ORÇAMENTÁRIA"}, Case {"extra", "EXTRA ORÇAMENTÁRIA"}}) {
        AnnexOptions o;
        o.insert(QStringLiteral("kind"), QString::fromLatin1(c.kind));
        const QString text
            = test::pdfText(report::render(anexoIX(conn(), march(), o, messenger).report));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.typeLine))) << text.toStdString();
    }
    AnnexOptions both;
    both.insert(QStringLiteral("kind"), QStringLiteral("both"));
    const QString text
        = test::pdfText(report::render(anexoIX(conn(), march(), both, messenger).report));
    EXPECT_TRUE(text.contains("ANEXO IX")) << text.toStdString();
    EXPECT_TRUE(text.contains("RELAÇÃO DE PAGAMENTOS REALIZADOS"));
    // With both kinds no type line prints. The extra line also contains "ORÇAMENTÁRIA", so this
    // one check covers both lines.
    EXPECT_FALSE(text.contains("ORÇAMENTÁRIA"));
    EXPECT_TRUE(text.contains("Referência : MARÇO DE 2008"));
    EXPECT_TRUE(text.contains("Entidade: Consolidado"));
    EXPECT_TRUE(text.contains("Página 1 de 1"));
    EXPECT_TRUE(text.contains("Total Geral"));
    EXPECT_TRUE(text.contains("590,00"));
    EXPECT_TRUE(text.contains("31,00"));
    EXPECT_TRUE(text.contains("DESCONTO"));
    EXPECT_TRUE(text.contains("20/03/2008"));
    EXPECT_TRUE(text.contains("JOÃO DA SILVA"));
    EXPECT_FALSE(text.contains("PREFEITO MUNICIPAL")); // the manager's role stays blank
    EXPECT_TRUE(text.contains("MARIA SOUZA"));
    EXPECT_TRUE(text.contains("CRC-PI 1234"));

    // Group 777 selects no commitment. Rendering must still give exactly one page, carrying the
    // report's own no-data text.
    AnnexSelection s = march();
    s.group = QStringLiteral("777");
    const AnnexOutput none = anexoIX(conn(), s, {}, messenger);
    EXPECT_FALSE(none.hasRows());
    const report::RenderedReport pages = report::render(none.report);
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.text(0).contains(none.report.noDataText));
}

TEST_F(AnexoIX, SheetHoldsEveryColumnAndTheTotal)
{
    AnnexOptions o;
    o.insert(QStringLiteral("kind"), QStringLiteral("extra"));
    // In the sheet, the extra payment's empty document number shows as two semicolons in a row
    // between CX1 and P-020.
    const QString csv
        = QString::fromUtf8(report::spreadsheetCsv(anexoIX(conn(), march(), o, messenger).sheet));
    EXPECT_TRUE(csv.contains("NEMPG;DATAE;VAPAG;DESCO;DTPAG;CONTA;NROCHEQUE;PROC;NOME"))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains("20;10/02/2008;120,00;0,00;12/03/2008;CX1;;P-020;BETA SERVIÇOS ME"));
    EXPECT_TRUE(csv.contains("Total Geral;120,00;0,00"));
}

TEST_F(AnexoIX, DialogChoicesAndOnePrint)
{
    // Catalogue entry 8 opens a dialog and asks for no wait window of its own, since the dialog
    // shows one itself when it prints.
    EXPECT_EQ(catalogueIcon(8), 0);
    EXPECT_FALSE(catalogueRows()[8].waitWindow);
    EXPECT_EQ(catalogueRows()[8].kind, CatalogueRow::Kind::Dialog);
    AnnexSelection s = entity(month(4), 1);
    // The dialog reads the selection through this callback, so the title reflects entity 1 as
    // "Empresa: 01".
    TFAnexo_IX dialog(conn(), messenger, [&s] { return s; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pagementos Realizados - (Empresa: 01)"));
    EXPECT_EQ(dialog.chkOrcamentaria->text(), QStringLiteral("ORÇAMENTÁRIA"));
    EXPECT_EQ(dialog.chkExtra->text(), QStringLiteral("EXTRA-ORÇAMENTÁRIA"));
    EXPECT_EQ(dialog.btnOk->objectName(), QStringLiteral("btnOk"));
    EXPECT_TRUE(dialog.btnOk->isDefault());
    struct Case
    {
        bool budget, extra;
        const char *kind;
    };
    // Options map the two boxes to a kind: one box gives budget or extra, both give "both",
    // neither gives "none".
    for (const Case &c : {Case {true, false, "budget"}, Case {false, true, "extra"},
             Case {true, true, "both"}, Case {false, false, "none"}}) {
        dialog.chkOrcamentaria->setChecked(c.budget);
        dialog.chkExtra->setChecked(c.extra);
        EXPECT_EQ(dialog.options().value(QStringLiteral("kind")), QString::fromLatin1(c.kind));
    }
    dialog.chkOrcamentaria->setChecked(true);
    dialog.chkExtra->setChecked(false);
    dialog.show();
    // April has an unsplit parcel, so OK shows the message but still shows the wait window, hides
    // the dialog and accepts it.
    dialog.btnOk->click(); // April: the message, then the wait window and the report
    ASSERT_EQ(messenger.messages.size(), 1u) << messenger.transcript().toStdString();
    EXPECT_EQ(messenger.last().text, anexoIXUnsplitText());
    EXPECT_TRUE(dialog.waitWindowShown);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A new dialog starts with only the budget box checked. With no entity chosen, the title says
    // Consolidado.
    TFAnexo_IX back(conn(), messenger, [] { return march(); });
    EXPECT_EQ(back.windowTitle(), QStringLiteral("Pagementos Realizados - (Consolidado)"));
    EXPECT_TRUE(back.chkOrcamentaria->isChecked());
    EXPECT_FALSE(back.chkExtra->isChecked());
    back.show();
    // Voltar rejects the dialog without printing, so no wait window is shown.
    back.btnVoltar->click();
    EXPECT_EQ(back.result(), QDialog::Rejected);
    EXPECT_FALSE(back.waitWindowShown);
}

} // namespace
