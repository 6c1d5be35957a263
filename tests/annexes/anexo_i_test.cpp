// Anexo I: the accounts and lines it selects, its description and visibility rules, its pages.

#include "annex_fixture.h"

#include "annexes/anexo_i.h"
#include "report/formats.h"

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::AnnexDatabase;

namespace {

// Collects the distinct CONTA values in the order each first appears in the rows, so a test can
// check both which accounts were selected and the order they print in. An account with several
// lines is listed once.
QStringList accounts(const AnexoIData &d)
{
    QStringList out;
    for (int r = 0; r < d.rows->rowCount(); ++r) {
        const QString c = d.rows->value(r, QStringLiteral("CONTA")).toString();
        if (!out.contains(c))
            out << c;
    }
    return out;
}

// Lines of one account as "kind:valor:shows-credit".
QStringList lines(const AnexoIData &d, const QString &conta)
{
    // Each line renders as GRUPO, VALOR and MOSTRA_CREDITO joined by colons. The "0.00" pattern
    // gives a comma as the decimal separator, so the deposit row becomes "2:1234,56:1".
    QStringList out;
    for (int r = 0; r < d.rows->rowCount(); ++r) {
        if (d.rows->value(r, QStringLiteral("CONTA")).toString() != conta)
            continue;
        out << QStringLiteral("%1:%2:%3")
                   .arg(d.rows->value(r, QStringLiteral("GRUPO")).toInt())
                   .arg(report::formatFloat(QStringLiteral("0.00"),
                       d.rows->value(r, QStringLiteral("VALOR")).toDouble()))
                   .arg(d.rows->value(r, QStringLiteral("MOSTRA_CREDITO")).toInt());
    }
    return out;
}

// Empty subclass that only names the tests; the database, conn(), march() and entity() come from
// AnnexDatabase.
class AnexoI : public AnnexDatabase
{
};

TEST_F(AnexoI, ConsolidatedBlankLinkListsEveryBankAccountWithAGroup)
{
    // No chosen accounts and march() with no entity select every bank account that has a fund-link
    // group, consolidated across entities.
    const AnexoIData d = computeAnexoI(test::Snapshot(conn()), march(), {});
    // 1003-3 has no fund-link group; the cash account is not reconciled.
    EXPECT_EQ(accounts(d), (QStringList {"1001-1", "1002-2", "2001-1"}));
    // Opening line, deposit not credited (credit shown), two cheques (credit hidden), closing.
    EXPECT_EQ(lines(d, "1001-1"),
        (QStringList {"1:0,00:0", "2:1234,56:1", "3:1500,00:0", "3:250,50:0", "6:0,00:0"}));
    EXPECT_EQ(lines(d, "1002-2"), (QStringList {"1:0,00:0", "6:0,00:0"}));
    // Rows 0 to 4 are the five lines of 1001-1, since that account comes first. Row 0 is its
    // opening line, carrying the opening balance, and row 4 is the closing line, carrying the
    // final balance.
    EXPECT_EQ(d.rows->value(0, QStringLiteral("SALDO")).toDouble(), 9484.06);
    EXPECT_EQ(d.rows->value(4, QStringLiteral("SALDO")).toDouble(), 10000.0);
    EXPECT_EQ(d.rows->value(0, QStringLiteral("NOME")).toString(),
        QStringLiteral("BANCO DO BRASIL S.A."));
    // Row 2 is the first of the two cheques, so its cheque number is checked here.
    EXPECT_EQ(d.rows->value(2, QStringLiteral("CHEQUE")).toString(), QStringLiteral("850001"));
}

TEST_F(AnexoI, FundLinkAccountAndEntityConditions)
{
    AnnexSelection s = march();
    // The group and code act as prefixes that narrow the accounts. Setting code "002" on top of
    // group "001" leaves only 2001-1.
    s.group = QStringLiteral("001");
    EXPECT_EQ(
        accounts(computeAnexoI(test::Snapshot(conn()), s, {})), (QStringList {"1001-1", "2001-1"}));
    s.code = QStringLiteral("002");
    EXPECT_EQ(accounts(computeAnexoI(test::Snapshot(conn()), s, {})), (QStringList {"2001-1"}));
    // A code without a group still restricts the accounts.
    s.group = QStringLiteral("   ");
    s.code = QStringLiteral("010");
    EXPECT_EQ(accounts(computeAnexoI(test::Snapshot(conn()), s, {})), (QStringList {"1002-2"}));

    // Account numbers typed with surrounding blanks are trimmed before they are matched.
    EXPECT_EQ(
        accounts(computeAnexoI(test::Snapshot(conn()), march(), {QStringLiteral(" 1002-2 ")})),
        (QStringList {"1002-2"}));
    EXPECT_EQ(accounts(computeAnexoI(test::Snapshot(conn()), entity(march(), 1), {})),
        (QStringList {"1001-1", "1002-2"}));
    EXPECT_EQ(accounts(computeAnexoI(test::Snapshot(conn()), entity(march(), 2), {})),
        (QStringList {"2001-1"}));
    // A typed quote is a value, not statement text.
    EXPECT_TRUE(
        accounts(computeAnexoI(test::Snapshot(conn()), march(), {QStringLiteral("x' or '1'='1")}))
            .isEmpty());
}

TEST_F(AnexoI, ReconcilesAtTheEndOfTheMonthTheMonthBoxNames)
{
    AnnexSelection s = march();
    // With February chosen, the March deposit and cheques fall outside the period. 1001-1 is left
    // with only its opening and closing lines, and its opening balance reads 10000.
    s.period.month = 2;
    const AnexoIData d = computeAnexoI(test::Snapshot(conn()), s, {});
    EXPECT_EQ(lines(d, "1001-1"), (QStringList {"1:0,00:0", "6:0,00:0"}));
    EXPECT_EQ(d.rows->value(0, QStringLiteral("SALDO")).toDouble(), 10000.0);
}

TEST(AnexoIRules, OtherKindsKeepTheVisibilityOfTheLineBefore)
{
    report::DataSet rows(anexoIColumns());
    // Columns follow anexoIColumns(): bank, name, account, GRUPO, a null DATA, an empty CHEQUE,
    // CREDIT, DEBIT and a zero SALDO.
    const auto add = [&](int grupo, double credit, double debit) {
        rows.addRow({"001", "B", "1", grupo, QVariant(), "", credit, debit, 0.0});
    };
    add(1, 0, 0);
    add(4, 10, 0); // before any kind 2 or 3: shown, as the layout starts
    add(3, 0, 5);
    add(5, 7, 3); // after kind 3: credit hidden, the debit shows
    add(6, 0, 0);
    add(2, 8, 0);
    add(6, 1, 1); // kinds 1 and 6 are never shown and change nothing
    add(4, 9, 0); // after kind 2: credit shown
    // For kinds 2 and 3 the rules set DESCRICAO to a fixed text; other kinds keep their number as
    // text. VALOR takes the credit where the credit shows and the debit where it is hidden.
    // Example: the kind 5 row after kind 3 has credit 7 and debit 3, so it becomes "5=3/0".
    applyAnexoIRules(rows);
    QStringList got;
    for (int r = 0; r < rows.rowCount(); ++r)
        got << QStringLiteral("%1=%2/%3")
                   .arg(rows.value(r, QStringLiteral("DESCRICAO")).toString())
                   .arg(rows.value(r, QStringLiteral("VALOR")).toDouble())
                   .arg(rows.value(r, QStringLiteral("MOSTRA_CREDITO")).toInt());
    EXPECT_EQ(got,
        (QStringList {"1=0/0", "4=10/1", "Cheques Emitidos e ainda não debitados pelo Banco=5/0",
            "5=3/0", "6=0/0", "Depósitos Contabilizados e não Creditados em Banco=8/1", "6=0/0",
            "4=9/1"}));
}

TEST_F(AnexoI, OnePagePerAccountWithBalancesAndTheTotalsOfTheShownColumn)
{
    // buildAnnex runs the whole declaration and produces the printable report and the sheet.
    // Rendering yields one page per selected account.
    const AnnexOutput out = buildAnnex(anexoIDeclaration(), conn(), march(), {}, messenger);
    const report::RenderedReport pages = report::render(out.report);
    ASSERT_EQ(pages.pageCount(), 3);
    const QString p1 = pages.text(0), p2 = pages.text(1), p3 = pages.text(2);
    EXPECT_TRUE(p1.contains("Nº DA CONTA / BANCO: 1001-1 / BANCO DO BRASIL S.A."));
    EXPECT_TRUE(p1.contains("SALDO INICIAL: 9.484,06"));
    EXPECT_TRUE(p1.contains("SALDO FINAL: 10.000,00"));
    EXPECT_TRUE(p1.contains("Depósitos Contabilizados e não Creditados em Banco"));
    EXPECT_TRUE(p1.contains("1.234,56"));
    // The opening and closing lines are dated 31/03/2008, so that date must not appear on the
    // page. The cheque dated 05/03/2008 must.
    EXPECT_TRUE(p1.contains("31/03/2008") == false); // kinds 1 and 6 print no line
    EXPECT_TRUE(p1.contains("05/03/2008"));
    // The cheques' total is the sum of their debits, not an overprinted 0,00.
    EXPECT_TRUE(p1.contains("1.750,50"));
    // The page text is split into lines to check whole cells. No cell holds a bare "0,00", and
    // 1.234,56 appears exactly twice: once on the deposit line and once in its column total.
    const QStringList texts = p1.split(QLatin1Char('\n'));
    EXPECT_FALSE(texts.contains(QStringLiteral("0,00")));
    EXPECT_EQ(texts.count(QStringLiteral("1.234,56")), 2); // the deposit and its total
    EXPECT_TRUE(p2.contains("Nº DA CONTA / BANCO: 1002-2"));
    EXPECT_TRUE(p2.contains("SALDO INICIAL: 500,00"));
    // 1002-2 has only an opening and a closing line, both unprinted, so the page has no item
    // header.
    EXPECT_FALSE(p2.contains("DESCRIÇÃO")); // no items: header and footer only
    EXPECT_TRUE(p3.contains("Nº DA CONTA / BANCO: 2001-1"));
    // Page numbering counts every account page. The signatures from the client record appear on
    // the last page.
    EXPECT_TRUE(p3.contains("Página 3 de 3"));
    EXPECT_TRUE(p3.contains("JOÃO DA SILVA")); // the signatures close the report
    EXPECT_TRUE(p3.contains("CRC-PI 1234"));
}

TEST_F(AnexoI, PdfCarriesTitleReferenceEntityAndBrazilianAmounts)
{
    AnnexSelection s = entity(march(), 1);
    s.group = QStringLiteral("001");
    // Entity 1 combined with group 001 exercises the header's entity name and its fund-link text.
    const AnnexOutput out = buildAnnex(anexoIDeclaration(), conn(), s, {}, messenger);
    const QString text = test::pdfText(report::render(out.report));
    EXPECT_TRUE(text.contains("CONCILIAÇÃO BANCÁRIA")) << text.toStdString();
    EXPECT_TRUE(text.contains("Referência : MARÇO DE 2008"));
    EXPECT_TRUE(text.contains("Entidade: PREFEITURA MUNICIPAL DE VILA NOVA"));
    EXPECT_TRUE(text.contains("Anexos - Resolução nº 1.605/2007"));
    // The code is empty here, so the header shows "VINCODIGO =" with nothing after it.
    EXPECT_TRUE(text.contains("VINGRUPO = 001 VINCODIGO ="));
    EXPECT_TRUE(text.contains("PREFEITURA MUNICIPAL DE VILA NOVA"));
    EXPECT_TRUE(text.contains("9.484,06"));
    EXPECT_TRUE(text.contains("1.234,56"));
}

TEST_F(AnexoI, NoAccountGivesTheNoDataPageAndAnEmptySheet)
{
    AnnexSelection s = march();
    // No account has group 777. The output has no rows and renders a single page showing the
    // report's no-data text.
    s.group = QStringLiteral("777");
    const AnnexOutput out = buildAnnex(anexoIDeclaration(), conn(), s, {}, messenger);
    EXPECT_FALSE(out.hasRows());
    const report::RenderedReport pages = report::render(out.report);
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.text(0).contains(out.report.noDataText));
}

TEST_F(AnexoI, SheetHoldsEveryLineInPrintOrder)
{
    const AnnexOutput out = buildAnnex(anexoIDeclaration(), conn(), march(), {}, messenger);
    // The sheet is exported as semicolon-separated CSV. Its amounts use a comma decimal and no
    // thousands separator.
    const QString csv = QString::fromUtf8(report::spreadsheetCsv(out.sheet));
    EXPECT_TRUE(csv.contains(
        "BANCO;NOME;CONTA;GRUPO;DATA;CHEQUE;CREDIT;DEBIT;SALDO;DESCRICAO;VALOR;MOSTRA_CREDITO"));
    // The opening line the layout hides is in the sheet, with its balance.
    EXPECT_TRUE(csv.contains("001;BANCO DO BRASIL S.A.;1001-1;1;31/03/2008;;0,00;0,00;9484,06;1;"
                             "0,00;0"))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains("1001-1;3;05/03/2008;850001;0,00;1500,00;0,00;Cheques Emitidos e "
                             "ainda não debitados pelo Banco;1500,00;0"));
}

TEST_F(AnexoI, AccountLookupOnLeavingTheEdit)
{
    EXPECT_TRUE(bankAccountExists(conn(), QStringLiteral("1001-1")));
    EXPECT_FALSE(bankAccountExists(conn(), QStringLiteral("9999")));
    // The caption shows the entity number padded to two digits, so entity 2 reads "02". A default
    // Entity reads "Consolidado".
    EXPECT_EQ(anexoICaption(Entity {}), QStringLiteral(" Conciliação Bancária - (Consolidado)"));
    EXPECT_EQ(anexoICaption(Entity {2, QStringLiteral("CÂMARA")}),
        QStringLiteral(" Conciliação Bancária - (Empresa: 02)"));
}

} // namespace
