// Anexo VII: the cash book's movements, running balance and balances, "Só caixas", January,
// the no-movement warning, its pages, its sheet and its dialog.

#include "movement_fixture.h"

#include "annexes/anexo_vii.h"
#include "annexes/ui/cash_payment_dialogs.h"
#include "report/formats.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::MovementDatabase;

namespace {

// A NULL side prints as "-" so that it stays apart from a stored zero, which prints as "0,00" (the
// second March row shows both forms). The decimal comma in the expected strings comes from
// formatFloat.
QString money(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("-")
                      : report::formatFloat(QStringLiteral("0.00"), v.toDouble());
}

// Rows as "REG date ORDEM CONTA DEBITO CREDITO SALDO" (a NULL side as "-").
QStringList rows(const AnexoVIIData &d)
{
    QStringList out;
    const report::DataSet &r = *d.rows;
    // One line per row in the order the annex returned them. The order is part of what the tests
    // check, since SALDO runs from row to row.
    for (int i = 0; i < r.rowCount(); ++i)
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                   .arg(r.value(i, "REG").toInt())
                   .arg(r.value(i, "DTLAN").toDate().toString("dd/MM"))
                   .arg(r.value(i, "ORDEM").toInt())
                   .arg(r.value(i, "CONTA").toString())
                   .arg(money(r.value(i, "DEBITO")))
                   .arg(money(r.value(i, "CREDITO")))
                   .arg(money(r.value(i, "SALDO")));
    return out;
}

// An empty subclass, so that these tests get their own suite name. conn(), march(), month(),
// entity() and messenger come from MovementDatabase.
class AnexoVII : public MovementDatabase
{
};

TEST_F(AnexoVII, RunningBalanceRowByRowBetweenBothBalances)
{
    const AnexoVIIData d = computeAnexoVII(test::Snapshot(conn()), march(), false);
    // Before March: 1000 + 5000 + 200 - 100. On 3 March the movement without transfer number
    // comes first, then the transfer pair in order; the account without a group never shows.
    EXPECT_EQ(d.saldoAnterior.cents(), 610000);
    // Each SALDO is the previous one plus DEBITO minus CREDITO, with a NULL side counting as 0.
    // 6100,00 − 150,25 = 5949,75; − 300,00 = 5649,75; + 300,00 = 5949,75; + 80,10 = 6029,85; +
    // 999,00 = 7028,85.
    EXPECT_EQ(rows(d),
        (QStringList {"1 03/03 6 BB1 - 150,25 5949,75", "2 03/03 4 CX1 0,00 300,00 5649,75",
            "3 03/03 5 BB1 300,00 0,00 5949,75", "4 15/03 7 CX1 80,10 - 6029,85",
            "5 20/03 8 BB2 999,00 - 7028,85"}));
    // The balance at the end equals the last row's SALDO.
    EXPECT_EQ(d.saldoAtual.cents(), 702885);
    // Row 0 is the movement without a transfer number. It carries the cheque and bank 001, while
    // row 1, the cash account's side of transfer 7, carries bank 000.
    EXPECT_EQ(d.rows->value(0, "CHEQN").toString(), QStringLiteral("000123"));
    EXPECT_EQ(d.rows->value(0, "BCO").toString(), QStringLiteral("001"));
    EXPECT_EQ(d.rows->value(1, "BCO").toString(), QStringLiteral("000"));
    EXPECT_EQ(d.rows->value(1, "NTRANSF").toInt(), 7);
    EXPECT_EQ(d.rows->value(1, "HISTORICO").toString(), QStringLiteral("TRANSFERÊNCIA PARA BB1"));
}

TEST_F(AnexoVII, BalancesOfASideWithoutMovementAreZeroNotNull)
{
    // Entity 2 has nothing before March, and its only movement has no debit side.
    const AnexoVIIData d = computeAnexoVII(test::Snapshot(conn()), entity(march(), 2), false);
    // Before March the sum is over no rows at all, and it must still come out as 0.
    EXPECT_EQ(d.saldoAnterior.cents(), 0);
    EXPECT_EQ(rows(d), (QStringList {"1 20/03 8 BB2 999,00 - 999,00"}));
    EXPECT_EQ(d.saldoAtual.cents(), 99900);
    EXPECT_EQ(d.balances->value(0, "SALDO").toDouble(), 0.0);
    EXPECT_FALSE(d.balances->value(0, "SALDO").isNull());
}

TEST_F(AnexoVII, CashOnlyAndJanuary)
{
    const AnexoVIIData cash = computeAnexoVII(test::Snapshot(conn()), march(), true);
    // With "Só caixas" only the CX1 rows (bank 000) remain: 900,00 + 0,00 − 300,00 = 600,00, then
    // + 80,10 = 680,10.
    EXPECT_EQ(cash.saldoAnterior.cents(), 90000);
    EXPECT_EQ(rows(cash),
        (QStringList {"1 03/03 4 CX1 0,00 300,00 600,00", "2 15/03 7 CX1 80,10 - 680,10"}));
    EXPECT_EQ(cash.saldoAtual.cents(), 68010);

    // January starts on the 2nd: the opening entries of 1 January are the balance before.
    const AnexoVIIData jan = computeAnexoVII(test::Snapshot(conn()), month(1), false);
    // 6000,00 − 100,00 = 5900,00, and the 20 January row is the month's only movement.
    EXPECT_EQ(jan.saldoAnterior.cents(), 600000);
    EXPECT_EQ(rows(jan), (QStringList {"1 20/01 11 CX1 0,00 100,00 5900,00"}));
    EXPECT_EQ(jan.saldoAtual.cents(), 590000);
}

TEST_F(AnexoVII, NoMovementIsAWarningWithoutReport)
{
    // May has no movement. The annex answers with a warning in noReport instead of a report with
    // no rows, and the report has no sections.
    const AnnexOutput out = buildAnnex(anexoVIIDeclaration(), conn(), month(5), {}, messenger);
    ASSERT_TRUE(out.noReport.has_value());
    EXPECT_EQ(out.noReport->title, QStringLiteral("Atenção"));
    EXPECT_EQ(
        out.noReport->text, QStringLiteral("Não existe movimentação no periodo especificado"));
    EXPECT_EQ(out.noReport->icon, MessageIcon::Warning);
    EXPECT_TRUE(out.report.sections.empty());
}

TEST_F(AnexoVII, PdfOfTheCashBookWithTheTreasurersSignature)
{
    AnnexOptions o;
    // Five rows number 00001 to 00005, and the absence of 00006 shows that the second print does
    // not continue the first one's count.
    for (int print = 0; print < 2; ++print) { // every print numbers from 00001
        const AnnexOutput out = buildAnnex(anexoVIIDeclaration(), conn(), march(), o, messenger);
        const report::RenderedReport pages = report::render(out.report);
        const QString text = test::pdfText(pages);
        EXPECT_TRUE(text.contains("ANEXO VII")) << text.toStdString();
        EXPECT_TRUE(text.contains("DEMONSTRATIVO DA CONTA CAIXA"));
        EXPECT_TRUE(text.contains("Referência : MARÇO DE 2008"));
        EXPECT_TRUE(text.contains("Entidade: Consolidado"));
        EXPECT_TRUE(text.contains("Página 1 de 1"));
        EXPECT_TRUE(text.contains("Saldo Anterior"));
        // These are the two balances of the first test, formatted with a thousands point.
        EXPECT_TRUE(text.contains("6.100,00"));
        EXPECT_TRUE(text.contains("Saldo Seguinte"));
        EXPECT_TRUE(text.contains("7.028,85"));
        EXPECT_TRUE(text.contains("00001"));
        EXPECT_TRUE(text.contains("00005"));
        EXPECT_FALSE(text.contains("00006"));
        EXPECT_TRUE(text.contains("03/03/2008"));
        EXPECT_TRUE(text.contains("JOÃO DA SILVA"));
        EXPECT_TRUE(text.contains("PREFEITO MUNICIPAL"));
        EXPECT_TRUE(text.contains("JOSÉ LIMA"));
        EXPECT_TRUE(text.contains("TESOUREIRO"));
        // Only the mayor and the treasurer sign this annex. The third signer of the fixture is
        // absent here.
        EXPECT_FALSE(text.contains("MARIA SOUZA"));
    }
    AnnexSelection s = entity(march(), 1);
    s.group = QStringLiteral("002");
    const QString text = test::pdfText(
        report::render(buildAnnex(anexoVIIDeclaration(), conn(), s, {}, messenger).report));
    EXPECT_TRUE(text.contains("Entidade: PREFEITURA MUNICIPAL DE VILA NOVA"));
    // The fund-link filter prints in the header with the selection's values, and the code is empty
    // in this case.
    EXPECT_TRUE(text.contains("VINGRUPO = 002 VINCODIGO ="));
}

TEST_F(AnexoVII, SheetHoldsEveryColumnAndBothBalances)
{
    AnnexOptions o;
    o.insert(QStringLiteral("cash-only"), QStringLiteral("1"));
    const AnnexOutput out = buildAnnex(anexoVIIDeclaration(), conn(), march(), o, messenger);
    const QString csv = QString::fromUtf8(report::spreadsheetCsv(out.sheet));
    EXPECT_TRUE(
        csv.contains("REG;DTLAN;ORDEM;BCO;CONTA;CHEQN;HISTORICO;DEBITO;CREDITO;NTRANSF;SALDO"))
        << csv.toStdString();
    EXPECT_TRUE(
        csv.contains("1;03/03/2008;4;000;CX1;;TRANSFERÊNCIA PARA BB1;0,00;300,00;7;600,00"));
    // A NULL side, and the missing transfer number, are empty fields in the sheet rather than "-"
    // or 0.
    EXPECT_TRUE(csv.contains("2;15/03/2008;7;000;CX1;;RECEITA CAIXA;80,10;;;680,10"));
    // The balances are lines of their own after the rows, labelled as on the pages.
    EXPECT_TRUE(csv.contains("Saldo Anterior;900,00"));
    EXPECT_TRUE(csv.contains("Saldo Seguinte;680,10"));
}

TEST_F(AnexoVII, DialogChoosesCashOnlyAndStaysOpenAfterPrinting)
{
    EXPECT_EQ(catalogueIcon(6), 0);
    AnnexSelection s = entity(march(), 1);
    // The lambda holds s by reference, so each click on BitBtn1 reads the month as it stands at
    // that moment.
    TFrmAnexo_VII_novo dialog(conn(), messenger, [&s] { return s; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Impressão de Livro Caixa - (Empresa: 01)"));
    EXPECT_EQ(dialog.Panel1->text(), QStringLiteral(" ANEXO VII - Demonstrativo da Conta Caixa"));
    EXPECT_EQ(dialog.BitBtn1->objectName(), QStringLiteral("BitBtn1"));
    EXPECT_EQ(dialog.BitBtn1->text(), QStringLiteral("&Imprimir"));
    EXPECT_EQ(dialog.RadioGroup1->checkedId(), 0);
    EXPECT_TRUE(dialog.options().isEmpty());
    EXPECT_EQ(dialog.RadioGroup1->button(1)->text(), QStringLiteral("Só caixas"));
    // Choosing button 1 adds the "cash-only" option. Button 0, the default, adds no option at all.
    dialog.RadioGroup1->button(1)->click();
    EXPECT_EQ(dialog.options().value(QStringLiteral("cash-only")), QStringLiteral("1"));

    dialog.show();
    s.period.month = 6; // no movement in June: the warning, the dialog stays
    dialog.BitBtn1->click();
    // The June click gives exactly one warning, and the dialog is not closed by it.
    ASSERT_EQ(messenger.messages.size(), 1u);
    EXPECT_EQ(messenger.last().text, anexoVIINoMovementText());
    EXPECT_EQ(messenger.last().icon, MessageIcon::Warning);
    EXPECT_TRUE(dialog.isVisible());
    s.period.month = 3; // headless: laid out, no window, no message
    dialog.BitBtn1->click();
    // The March print adds no message, so the count stays at 1. Printing does not close the dialog
    // either; only BitBtn2 does, with Rejected.
    EXPECT_EQ(messenger.messages.size(), 1u) << messenger.transcript().toStdString();
    EXPECT_TRUE(dialog.isVisible());
    dialog.BitBtn2->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // Without an entity the title says Consolidado instead of the entity's code.
    TFrmAnexo_VII_novo all(conn(), messenger, [] { return march(); });
    EXPECT_EQ(all.windowTitle(), QStringLiteral(" Impressão de Livro Caixa - (Consolidado)"));
}

} // namespace
