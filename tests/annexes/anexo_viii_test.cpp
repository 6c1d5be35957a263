// Anexo VIII: the month's commitments with their payments in the month and what remains to be
// paid, the question about cancellations, its pages and its sheet.

#include "movement_fixture.h"

#include "annexes/anexo_viii.h"
#include "report/formats.h"

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::MovementDatabase;

namespace {

QString money(const QVariant &v)
{
    // NULL prints as "-", so an unpaid commitment's VAPAG stays apart from a payment of 0.
    return v.isNull() ? QStringLiteral("-")
                      : report::formatFloat(QStringLiteral("0.00"), v.toDouble());
}

// Rows as "NEMPG date UND FUNCAO PROJATIV CATEC VADEM VAPAG APAGAR|NOME".
QStringList rows(const AnexoVIIIData &d)
{
    QStringList out;
    const report::DataSet &r = *d.rows;
    for (int i = 0; i < r.rowCount(); ++i)
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9|%10")
                   .arg(r.value(i, "NEMPG").toInt())
                   .arg(r.value(i, "DATAE").toDate().toString("dd/MM/yyyy"))
                   .arg(r.value(i, "UND").toString(), r.value(i, "FUNCAO").toString(),
                       r.value(i, "PROJATIV").toString(), r.value(i, "CATEC").toString())
                   .arg(money(r.value(i, "VADEM")), money(r.value(i, "VAPAG")),
                       money(r.value(i, "APAGAR")), r.value(i, "NOME").toString());
    return out;
}

QString totals(const AnexoVIIIData &d)
{
    // TOTAIS is the single row of d.totals, read from its label column and its three amounts.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(d.totals->value(0, "LINHA").toString(), money(d.totals->value(0, "VADEM")),
            money(d.totals->value(0, "VAPAG")), money(d.totals->value(0, "APAGAR")));
}

// An empty subclass that gives these tests their suite name over the shared movement books.
class AnexoVIII : public MovementDatabase
{
};

TEST_F(AnexoVIII, CommitmentsOfTheMonthWithTheirPaymentsInTheMonth)
{
    // 10 is paid 400 of 1000 in March (600 in April); 11 is paid next month; 12 reverses 10;
    // 15 has no creditor and is paid whole. The advance (13) is not a listed kind, and 5 was
    // carried over with last March's date.
    const AnexoVIIIData d = computeAnexoVIII(test::Snapshot(conn()), march(), false);
    EXPECT_EQ(rows(d),
        (QStringList {
            "10 05/03/2008 02.01.001 04 2001 3.3.90.30 1000,00 400,00 600,00|FORNECEDOR ALFA LTDA",
            "11 10/03/2008 02.01.001 04 2001 3.3.90.39 500,00 - 500,00|BETA SERVIÇOS ME",
            "12 25/03/2008 02.01.001 04 2001 3.3.90.30 -100,00 - -100,00|FORNECEDOR ALFA LTDA",
            "15 01/03/2008 01.01.001 01 2002 3.1.90.11 250,00 250,00 0,00|"}));
    // VADEM is 1000 + 500 − 100 + 250 = 1650. VAPAG is 400 + 250 = 650, since the NULL of 11 adds
    // nothing. APAGAR is 600 + 500 − 100 + 0 = 1000.
    EXPECT_EQ(totals(d), QStringLiteral("Total Geral 1650,00 650,00 1000,00"));

    // With the third argument true, the −100,00 reversal (12) is dropped from both the rows and
    // the total: 1650 + 100 = 1750 and 1000 + 100 = 1100.
    const AnexoVIIIData hidden = computeAnexoVIII(test::Snapshot(conn()), march(), true);
    QStringList numbers;
    for (int i = 0; i < hidden.rows->rowCount(); ++i)
        numbers << hidden.rows->value(i, "NEMPG").toString();
    EXPECT_EQ(numbers, (QStringList {"10", "11", "15"}));
    EXPECT_EQ(totals(hidden), QStringLiteral("Total Geral 1750,00 650,00 1100,00"));

    // January runs from its first day.
    EXPECT_EQ(rows(computeAnexoVIII(test::Snapshot(conn()), month(1), false)),
        (QStringList {"30 01/01/2008 02.01.001 04 2001 3.3.90.30 10,00 - 10,00|FORNECEDOR ALFA "
                      "LTDA"}));
    // April: 11 is not April's commitment, so April lists nothing.
    EXPECT_TRUE(computeAnexoVIII(test::Snapshot(conn()), month(4), false).rows->isEmpty());
}

TEST_F(AnexoVIII, ToPayIsTheRestWhenSomethingWasPaid)
{
    const auto c = [](qint64 cents) { return mirax::Money::fromCents(cents); };
    // The amount to pay is computed in cents. 30 − 10 gives exactly 20 cents, and a paid amount of
    // 0 leaves the whole commitment.
    EXPECT_EQ(anexoVIIIToPay(c(100000), c(40000)), c(60000));
    EXPECT_EQ(anexoVIIIToPay(c(30), c(10)), c(20)); // to the cent, no 0.19999...
    EXPECT_EQ(anexoVIIIToPay(c(50000), c(0)), c(50000));
    // With a negative paid amount the commitment's own amount is kept, not −10000 − (−2000).
    EXPECT_EQ(anexoVIIIToPay(c(-10000), c(-2000)), c(-10000)); // nothing above 0 paid
}

TEST_F(AnexoVIII, AsksAtEveryPrintAndTheAnswerHidesCancellations)
{
    // The answers are taken in the order queued: the first build gets "no" and keeps 4 rows, the
    // second gets "yes" and hides the cancellation, leaving 3.
    messenger.queueAnswer(false);
    messenger.queueAnswer(true);
    const AnnexOutput no = buildAnnex(anexoVIIIDeclaration(), conn(), march(), {}, messenger);
    const AnnexOutput yes = buildAnnex(anexoVIIIDeclaration(), conn(), march(), {}, messenger);
    // One question per build, so the answer is never remembered between prints.
    ASSERT_EQ(messenger.messages.size(), 2u);
    for (const auto &m : messenger.messages) {
        EXPECT_TRUE(m.question);
        EXPECT_EQ(m.title, QStringLiteral("Aviso"));
        EXPECT_EQ(m.text, QStringLiteral("Deseja ocultar os Empenhos de Cancelamento (-) ?"));
    }
    EXPECT_EQ(no.sheet.front().data->rowCount(), 4);
    EXPECT_EQ(yes.sheet.front().data->rowCount(), 3);

    const QString text = test::pdfText(report::render(no.report));
    EXPECT_TRUE(text.contains("ANEXO VIII")) << text.toStdString();
    EXPECT_TRUE(text.contains("RELAÇÃO DE EMPENHOS EMITIDOS"));
    EXPECT_TRUE(text.contains("Referência : MARÇO DE 2008"));
    EXPECT_TRUE(text.contains("Entidade: Consolidado"));
    EXPECT_TRUE(text.contains("Página 1 de 1"));
    EXPECT_TRUE(text.contains("Total Geral"));
    EXPECT_TRUE(text.contains("1.650,00"));
    EXPECT_TRUE(text.contains("-100,00"));
    EXPECT_TRUE(text.contains("1.000,00"));
    EXPECT_TRUE(text.contains("05/03/2008"));
    EXPECT_TRUE(text.contains("02.01.001"));
    EXPECT_TRUE(text.contains("FORNECEDOR ALFA LTDA"));
    EXPECT_TRUE(text.contains("JOÃO DA SILVA"));
    EXPECT_TRUE(text.contains("MARIA SOUZA"));
    EXPECT_TRUE(text.contains("CRC-PI 1234"));
    const QString hidden = test::pdfText(report::render(yes.report));
    // The page total follows the hidden row: 1650,00 + 100,00.
    EXPECT_TRUE(hidden.contains("1.750,00"));
    EXPECT_FALSE(hidden.contains("-100,00"));
}

TEST_F(AnexoVIII, EntityLinkAndNoRows)
{
    AnnexSelection s = entity(march(), 2);
    s.group = QStringLiteral("001");
    const AnnexOutput out = buildAnnex(anexoVIIIDeclaration(), conn(), s, {}, messenger);
    const QString text = test::pdfText(report::render(out.report));
    EXPECT_TRUE(text.contains("Entidade: CÂMARA MUNICIPAL DE VILA NOVA")) << text.toStdString();
    EXPECT_TRUE(text.contains("VINGRUPO = 001 VINCODIGO ="));
    // With entity 2 selected, the page shows 250,00, the amount of commitment 15 in the
    // consolidated list.
    EXPECT_TRUE(text.contains("250,00"));

    // June has no commitments. Unlike Anexo VII there is no warning: the report renders as one
    // page carrying noDataText.
    const AnnexOutput none = buildAnnex(anexoVIIIDeclaration(), conn(), month(6), {}, messenger);
    EXPECT_FALSE(none.hasRows());
    const report::RenderedReport pages = report::render(none.report);
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.text(0).contains(none.report.noDataText));
}

TEST_F(AnexoVIII, SheetHoldsEveryColumnAndTheTotal)
{
    const AnnexOutput out = buildAnnex(anexoVIIIDeclaration(), conn(), march(), {}, messenger);
    const QString csv = QString::fromUtf8(report::spreadsheetCsv(out.sheet));
    // The sheet has PKEMP first and NOME between VADEM and VAPAG, unlike the order of the page
    // rows. An unpaid VAPAG is an empty field, as in ";;500,00".
    EXPECT_TRUE(csv.contains("PKEMP;NEMPG;DATAE;UND;FUNCAO;PROJATIV;CATEC;VADEM;NOME;VAPAG;APAGAR"))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains(
        "1;10;05/03/2008;02.01.001;04;2001;3.3.90.30;1000,00;FORNECEDOR ALFA LTDA;400,00;600,00"));
    EXPECT_TRUE(csv.contains("2;11;10/03/2008;02.01.001;04;2001;3.3.90.39;500,00;BETA SERVIÇOS "
                             "ME;;500,00"));
    EXPECT_TRUE(csv.contains("Total Geral;1650,00;650,00;1000,00"));
}

} // namespace
