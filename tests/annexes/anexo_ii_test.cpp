// Anexo II: running stock, filters, blank costs, period, header and pages.

#include "annex_fixture.h"

#include "annexes/anexo_ii.h"
#include "annexes/ui/annex_dialogs.h"
#include "report/formats.h"

#include <QButtonGroup>
#include <QComboBox>

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::AnnexDatabase;

namespace {

// Rows as "item/cost centre: before + in - out = stock | mean cost | total cost".
QStringList flow(const AnexoIIData &d)
{
    // Formats each row for comparison. A null cost prints as "-". Other numbers use "0.##", which
    // drops trailing zeros, so 1500.00 prints as "1500". Only the last character of CADPRO is
    // kept, so "00000000002" becomes "2".
    QStringList out;
    const auto num = [&](int r, const char *c) {
        const QVariant v = d.rows->value(r, QString::fromLatin1(c));
        return v.isNull() ? QStringLiteral("-")
                          : report::formatFloat(QStringLiteral("0.##"), v.toDouble());
    };
    for (int r = 0; r < d.rows->rowCount(); ++r)
        out << QStringLiteral("%1/%2: %3 + %4 - %5 = %6 | %7 | %8")
                   .arg(d.rows->value(r, QStringLiteral("CADPRO")).toString().right(1))
                   .arg(d.rows->value(r, QStringLiteral("DESTINO")).toString())
                   .arg(num(r, "SALDOANT"), num(r, "ENTRADAS"), num(r, "SAIDAS"), num(r, "SALDO"),
                       num(r, "CUSTOMEDIO"), num(r, "CUSTOTOTAL"));
    return out;
}

// Empty subclass naming the tests over the AnnexDatabase books.
class AnexoII : public AnnexDatabase
{
};

TEST_F(AnexoII, RunningStockAcrossCostCentresAndItemsOfOneDescription)
{
    // The period covers the selection's month from its first to its last day.
    const AnexoIIData d = computeAnexoII(test::Snapshot(conn()), march(), {});
    EXPECT_EQ(d.first, QDate(2008, 3, 1));
    EXPECT_EQ(d.last, QDate(2008, 3, 31));
    // Two items called LÁPIS each keep their own stock; the item with entries only before
    // March (CANETA) is not listed; no quantity in leaves both costs blank.
    EXPECT_EQ(flow(d),
        (QStringList {"2/ADM - POSTO: 50 + 0 - 3 = 47 | - | -",
            "2/ADM - SEDE: 47 + 0 - 7 = 40 | - | -", "3/SAÚDE - SEDE: 30 + 6 - 5 = 31 | 8 | 48",
            "1/ADM - POSTO: 30 + 0 - 4 = 26 | - | -",
            "1/ADM - SEDE: 26 + 12 - 8 = 30 | 125 | 1500"}));
}

TEST_F(AnexoII, JanuaryStartsOnTheFirst)
{
    AnnexSelection s = march();
    s.period.month = 1;
    const AnexoIIData d = computeAnexoII(test::Snapshot(conn()), s, {});
    EXPECT_EQ(d.first, QDate(2008, 1, 1));
    // For January the stock before the period is 0, so item 1 shows 0 + 10 - 0 = 10.
    EXPECT_EQ(flow(d), (QStringList {"1/ADM - SEDE: 0 + 10 - 0 = 10 | 10 | 100"}));
}

TEST_F(AnexoII, UnitAndEntityFilterOptions)
{
    AnexoIIOptions unit;
    // The unit code keeps only that unit's cost centres; here that is the SAÚDE row.
    unit.unitCode = QStringLiteral("000000012");
    EXPECT_EQ(flow(computeAnexoII(test::Snapshot(conn()), march(), unit)),
        (QStringList {"3/SAÚDE - SEDE: 30 + 6 - 5 = 31 | 8 | 48"}));

    // With the unit option the chosen entity is not applied.
    EXPECT_EQ(computeAnexoII(test::Snapshot(conn()), entity(march(), 2), {}).rows->rowCount(), 5);

    AnexoIIOptions byEntity;
    // The Entity filter applies the selection's entity. Entity 1 drops the SAÚDE row and leaves
    // four rows.
    byEntity.filter = AnexoIIOptions::Filter::Entity;
    const AnexoIIData e1 = computeAnexoII(test::Snapshot(conn()), entity(march(), 1), byEntity);
    EXPECT_EQ(flow(e1),
        (QStringList {"2/ADM - POSTO: 50 + 0 - 3 = 47 | - | -",
            "2/ADM - SEDE: 47 + 0 - 7 = 40 | - | -", "1/ADM - POSTO: 30 + 0 - 4 = 26 | - | -",
            "1/ADM - SEDE: 26 + 12 - 8 = 30 | 125 | 1500"}));
    // The entity option on the consolidated entity applies no filter at all.
    EXPECT_EQ(computeAnexoII(test::Snapshot(conn()), march(), byEntity).rows->rowCount(), 5);
}

TEST_F(AnexoII, TheDialogsMonthDecidesDataAndHeader)
{
    AnnexSelection s = march();
    // The main window's month is deliberately set to April while the dialog asks for March. The
    // output must follow the dialog's month.
    s.period.month = 4; // the main window's month box
    AnexoIIOptions o;
    o.month = 3; // the dialog's own
    o.unitCode = QStringLiteral("000000012");
    o.unitName = QStringLiteral("SECRETARIA DE SAÚDE");
    AnnexOptions opts {{"unit", o.unitCode}, {"unit-name", o.unitName}};
    // setDialogMonth stores the month among the options, where buildAnnex reads it in place of the
    // selection's month.
    setDialogMonth(opts, o.month);
    const AnnexOutput out = buildAnnex(anexoIIDeclaration(), conn(), s, opts, messenger);
    ASSERT_TRUE(out.hasRows());
    const QString text = test::pdfText(report::render(out.report));
    EXPECT_TRUE(text.contains("DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO")) << text.toStdString();
    EXPECT_TRUE(text.contains("ANEXO II"));
    EXPECT_TRUE(text.contains("Referência : MARÇO DE 2008"));
    EXPECT_FALSE(text.contains("ABRIL"));
    // The unit option prints the unit name in the header. The entity line stays "Consolidado"
    // because no entity was chosen.
    EXPECT_TRUE(text.contains("Entidade: Consolidado"));
    EXPECT_TRUE(text.contains("UNIDADE/SETOR: SECRETARIA DE SAÚDE"));
    EXPECT_TRUE(text.contains("Gestor"));
    EXPECT_TRUE(text.contains("Responsável p/ Almoxarifado"));
    EXPECT_FALSE(text.contains("JOÃO DA SILVA")); // no signature captions from CADCLI
}

TEST_F(AnexoII, PdfAmountsBrazilianAndShading)
{
    const AnnexOutput out
        = buildAnnex(anexoIIDeclaration(), conn(), entity(march(), 1), {}, messenger);
    const report::RenderedReport pages = report::render(out.report);
    const QString text = test::pdfText(pages);
    EXPECT_TRUE(text.contains("1.500,00")) << text.toStdString();
    EXPECT_TRUE(text.contains("125,00"));
    EXPECT_TRUE(text.contains("Entidade: PREFEITURA MUNICIPAL DE VILA NOVA"));
    // Lines 2 and 4 of the five are shaded.
    int shaded = 0;
    for (const report::Primitive &p : pages.pages.at(0).items)
        shaded += p.kind == report::Primitive::Kind::Box && p.fill == report::shadeGrey();
    EXPECT_EQ(shaded, 2);
}

TEST_F(AnexoII, SheetLeavesMissingCostsBlank)
{
    const AnnexOutput out = buildAnnex(anexoIIDeclaration(), conn(), march(), {}, messenger);
    const QString csv = QString::fromUtf8(report::spreadsheetCsv(out.sheet));
    // A cost read as null leaves its cells empty (";;") instead of writing 0,00.
    EXPECT_TRUE(csv.contains("1;00000000002;LÁPIS;UND;50,00;0,00;3,00;47,00;;;ADM - POSTO\r\n"))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains("1;00000000001;PAPEL A4;RESMA;26,00;12,00;8,00;30,00;125,00;1500,00;"
                             "ADM - SEDE\r\n"));
}

TEST_F(AnexoII, NoMovementGivesTheNoDataPage)
{
    AnnexSelection s = march();
    // No stock moves in July, so the output has no rows and prints one no-data page.
    s.period.month = 7;
    const AnnexOutput out = buildAnnex(anexoIIDeclaration(), conn(), s, {}, messenger);
    EXPECT_FALSE(out.hasRows());
    const report::RenderedReport pages = report::render(out.report);
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.text(0).contains(out.report.noDataText));
}

// The dialog's own month box, set apart from the annex page's month, decides the period, the
// rows and the header of what it prints: the box keeps the month as its item's number and the
// options carry that number, never the text shown.
TEST_F(AnexoII, TheDialogsMonthBoxReachesTheAnnexAsItsNumber)
{
    struct Case
    {
        // cbMes holds the months in order, so item index n carries month n + 1.
        int index; // the item chosen in cbMes
        int month;
        QDate first, last;
        QStringList flow;
        QString reference;
    };
    // The first and last items (indices 0 and 11) are checked so that an off-by-one between index
    // and month, in either direction, would show.
    const Case cases[] = {
        {0, 1, QDate(2008, 1, 1), QDate(2008, 1, 31), {"1/ADM - SEDE: 0 + 10 - 0 = 10 | 10 | 100"},
            "Referência : JANEIRO DE 2008"},
        {11, 12, QDate(2008, 12, 1), QDate(2008, 12, 31), {"4/ADM - SEDE: 5 + 2 - 0 = 7 | 2 | 4"},
            "Referência : DEZEMBRO DE 2008"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        // The dialog takes its starting month from the selection callback, so its box begins on
        // March.
        TFAnexo_II_Novo dialog(conn(), messenger, [] { return march(); });
        EXPECT_EQ(dialog.cbMes->currentText(), QStringLiteral("03 - Março"));
        dialog.cbMes->setCurrentIndex(c.index);
        const AnnexOptions options = dialog.options();
        EXPECT_EQ(options.value(QStringLiteral("month")), QString::number(c.month));
        EXPECT_EQ(dialogMonth(options), c.month);

        std::vector<AnnexOutput> shown;
        // Replaces the display hook so that Imprime hands over its output to be captured. Each
        // call must deliver exactly one output.
        dialog.showOutput = [&](const AnnexOutput &o) { shown.push_back(o); };
        dialog.Imprime();
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_FALSE(shown[0].sheet.empty());
        AnexoIIData printed;
        // Copies the first sheet's data into an AnexoIIData so flow() can read the printed rows.
        printed.rows = std::make_shared<report::DataSet>(*shown[0].sheet[0].data);
        EXPECT_EQ(flow(printed), c.flow);
        const QString text = test::pdfText(report::render(shown[0].report));
        EXPECT_TRUE(text.contains(c.reference)) << text.toStdString();
        // The selection's own month must not leak into the printed header.
        EXPECT_FALSE(text.contains(QStringLiteral("MARÇO")));

        AnexoIIOptions typed;
        typed.month = c.month;
        // Passing the month straight in the options must give the same period as the dialog does.
        const AnexoIIData d = computeAnexoII(test::Snapshot(conn()), march(), typed);
        EXPECT_EQ(d.first, c.first);
        EXPECT_EQ(d.last, c.last);
    }
    // The messenger must have collected no message during any case.
    EXPECT_TRUE(messenger.empty()) << messenger.transcript().toStdString();
}

TEST(DialogMonthOption, OnlyAMonthNumberIsKept)
{
    AnnexOptions o;
    setDialogMonth(o, 12);
    EXPECT_EQ(o.value(QStringLiteral("month")), QStringLiteral("12"));
    EXPECT_EQ(dialogMonth(o), 12);
    // Month 0 removes the key, so the selection's month applies.
    setDialogMonth(o, 0); // a box without a choice: the selection's month holds
    EXPECT_FALSE(o.contains(QStringLiteral("month")));
    EXPECT_EQ(dialogMonth(o), 0);
    // dialogMonth returns 0 for anything that is not a whole number from 1 to 12. This includes
    // "0", "13", a box label and text with trailing characters.
    for (const char *bad : {"13", "0", "-1", "03 - Março", "", "1x"}) {
        o.insert(QStringLiteral("month"), QString::fromUtf8(bad));
        EXPECT_EQ(dialogMonth(o), 0) << bad;
    }
}

TEST_F(AnexoII, UnitCodeOnLeavingTheEdit)
{
    // unitName returns an empty optional for an unknown unit code.
    EXPECT_EQ(unitName(conn(), QStringLiteral("000000011")).value_or(QString()),
        QStringLiteral("SECRETARIA DE ADMINISTRAÇÃO"));
    EXPECT_FALSE(unitName(conn(), QStringLiteral("000000099")).has_value());
    EXPECT_EQ(anexoIICaption(Entity {}), QStringLiteral("Almoxarifado (Consolidado)"));
    // The entity number is padded to two digits in the caption, so entity 3 reads "03".
    EXPECT_EQ(anexoIICaption(Entity {3, QStringLiteral("FUNDO")}),
        QStringLiteral("Almoxarifado (Empresa: 03)"));
}

} // namespace
