// Anexo XVI: every row of a small fund computed by hand, the two "Empenhos a Pagar" options,
// January, one entity, the RD commitments, the balances, two prints and the printed page.

#include "annex_fixture.h"

#include "annexes/anexo_xvi.h"
#include "annexes/annex_catalogue.h"
#include "report/formats.h"
#include "support/test_database.h"

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::TempDatabase;

namespace {

using P = std::vector<db::Param>;

// Executes one statement with positional parameters inside the caller's transaction; nothing is
// visible to other connections until that transaction commits.
void run(db::Transaction &tx, const char *sql, const P &params = {})
{
    tx.execute(QString::fromUtf8(sql), params);
}

// Eleven placeholders in column order; commitment() fills them and passes pk twice, so NEMPG
// always equals PKEMP in these fixtures.
const char *kDespes = "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, TPEM, TIPO, DATAE, VADEM, "
                      "VAPAG, DTPAG, CATEC) VALUES (?,?,?,?,?,?,?,?,?,?,?)";
// Six placeholders: FICHA, SUBFUNCAO, EXTRA, EMPRESA, BALCO, TIPO. Extra-budget lines (EXTRA 'S')
// give a NULL SUBFUNCAO and carry their account in BALCO.
const char *kDesdis = "INSERT INTO DESDIS (FICHA, SUBFUNCAO, EXTRA, EMPRESA, BALCO, TIPO) VALUES "
                      "(?,?,?,?,?,?)";

db::Param text(const char *t)
{
    // A nullptr becomes SQL NULL, which lets the fixtures write NULL BALCO, CATEC, TPEM or TIPO
    // with the same helper.
    return t ? db::Param(QString::fromUtf8(t)) : db::Param(db::Null {});
}

void commitment(db::Transaction &tx, int pk, std::optional<int> pka, int ficha, const char *tpem,
    const char *tipo, QDate datae, double vadem, double vapag, QDate dtpag, const char *catec)
{
    // An empty pka and a default-constructed QDate (isValid() false) are both stored as NULL, so
    // an unpaid commitment has no DTPAG and a commitment that reverses nothing has no PKEMPA.
    run(tx, kDespes,
        P {pk, pka ? db::Param(*pka) : db::Param(db::Null {}), pk, ficha, text(tpem), text(tipo),
            datae, vadem, vapag, dtpag.isValid() ? db::Param(dtpag) : db::Param(db::Null {}),
            text(catec)});
}

QDate d(int m, int day)
{
    // Every fixture date falls in 2008, the same year selection() passes to periodOf(), so month
    // and year-to-date columns line up with these dates.
    return QDate(2008, m, day);
}

// Each row as "GRUPO|SUB1[|SUB2|SUB3|SUB4]: month / year", rows with both values 0 left out.
QStringList rows(const report::DataSet &l, bool all = false)
{
    // Without `all`, rows whose month and year values are both 0 are dropped. Tests that index
    // rows by position (at(5), mid(48, 2)) pass all = true so the positions stay fixed.
    QStringList out;
    for (int r = 0; r < l.rowCount(); ++r) {
        const double vm = l.value(r, QStringLiteral("NOMES")).toDouble();
        const double vy = l.value(r, QStringLiteral("ATEMES")).toDouble();
        if (!all && vm == 0 && vy == 0)
            continue;
        // Every column except NOMES and ATEMES, in DataSet column order, joins into the caption,
        // so "_" fillers in unused SUB columns show up in the string.
        QStringList caps;
        for (const QString &c : l.columns())
            if (c != QLatin1String("NOMES") && c != QLatin1String("ATEMES"))
                caps << l.value(r, c).toString();
        // The "0.##" format drops trailing zeros, so 2000.0 prints as "2000" and 1300.5 would
        // print as "1300.5".
        out << QStringLiteral("%1: %2 / %3")
                   .arg(caps.join(QLatin1Char('|')),
                       report::formatFloat(QStringLiteral("0.##"), vm),
                       report::formatFloat(QStringLiteral("0.##"), vy));
    }
    return out;
}

double total(const report::DataSet &l, const char *column)
{
    // Sums over every row, zero rows included. For March the RECEITA side gives
    // 2000+50+20+100+70+540+1300+400 = 4480.
    double t = 0;
    for (int r = 0; r < l.rowCount(); ++r)
        t += l.value(r, QString::fromLatin1(column)).toDouble();
    return t;
}

AnnexSelection selection(int month = 3)
{
    // No entity is set, so the default Entity stays in place; the caption test shows that this
    // prints as "(Consolidado)".
    AnnexSelection s;
    s.period = periodOf(month, 2008);
    s.tituloAnexos = tituloAnexos(s.year());
    return s;
}

AnnexSelection entity1(AnnexSelection s)
{
    // The selection is taken by value, so the caller's selection is left unchanged and only the
    // returned copy is narrowed to entity 1.
    s.entity = Entity {1, QStringLiteral("PREFEITURA MUNICIPAL DE VILA NOVA")};
    return s;
}

// A fund of two entities: revenue coded 1724, 1325, 1990.98 and 1922 (and one of another
// type); budget commitments in the three segments, in sub-function 122, an "Outras" and one
// without CATEC; extra-budget commitments (consignações, carried-over with BALCO 3211, one
// with BALCO NULL); three fund accounts, one whose debits are all NULL, one with a quote.
class AnexoXVI : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The database is built once for every test in the suite and shared read-only by them;
        // every insert below goes through the one transaction committed at the end.
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_db = std::make_unique<TempDatabase>(TempDatabase::Schema::Project);
        db::Transaction tx = s_db->connection().begin();
        run(tx,
            "INSERT INTO CADCLI (CLNT1, MEXER, CID, PRE, PREN, CON, CONN, TES, TESN) VALUES "
            "('PREFEITURA MUNICIPAL DE VILA NOVA', '2008', 'Vila Nova', 'Prefeito', 'João "
            "Prefeito', "
            "'Contador', 'Maria Contadora', 'Tesoureiro', 'José Tesoureiro')");
        run(tx,
            "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA MUNICIPAL DE VILA "
            "NOVA')");
        run(tx, "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'SECRETARIA DE EDUCAÇÃO')");

        const char *recdis
            = "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, TIPO) VALUES (?,?,?,?,?)";
        // Fichas 1–4 are TIPO FU; ficha 4 belongs to entity 2, ficha 5 is TIPO OR, and ficha 6 is
        // extra-budget.
        run(tx, recdis, P {1, text("1724.01.00"), text("N"), 1, text("FU")});
        run(tx, recdis, P {2, text("1325.00.00"), text("N"), 1, text("FU")});
        run(tx, recdis, P {3, text("1990.98.00"), text("N"), 1, text("FU")});
        run(tx, recdis, P {4, text("1922.00.00"), text("N"), 2, text("FU")});
        run(tx, recdis, P {5, text("1724.02.00"), text("N"), 1, text("OR")});
        run(tx, recdis, P {6, text("0001"), text("S"), 1, text("FM")});
        const char *receit = "INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (?,?,?,?)";
        // Ficha 1 gets 1000 in January and 2000 in March, giving "Repasse" 2000 / 3000. Ficha 3
        // gets 30 in February and 20 in March, giving "Descontos Obtidos" 20 / 50.
        run(tx, receit, P {1, 1, d(1, 10), 1000.0});
        run(tx, receit, P {2, 1, d(3, 10), 2000.0});
        run(tx, receit, P {3, 2, d(3, 15), 50.0});
        run(tx, receit, P {4, 3, d(2, 5), 30.0});
        run(tx, receit, P {5, 3, d(3, 5), 20.0});
        // Ficha 4 (entity 2) supplies "Outras" 100 / 100, which disappears when only entity 1 is
        // selected; ficha 5's 999 is TIPO OR and is never expected.
        run(tx, receit, P {6, 4, d(3, 7), 100.0});
        run(tx, receit, P {7, 5, d(3, 7), 999.0});
        // Extra-budget ficha 6: 70 in March plus 5 in January gives "Consignação" 70 / 75.
        run(tx, receit, P {8, 6, d(3, 20), 70.0});
        run(tx, receit, P {9, 6, d(1, 20), 5.0});

        // Sub-functions 361, 365 and 367 map to the fundamental, infantil and especial segments in
        // the expected rows. Ficha 12 is entity 2, and 122 (ficha 13) is expected nowhere.
        run(tx, kDesdis, P {10, text("361"), text("N"), 1, text(nullptr), text("FM")});
        run(tx, kDesdis, P {11, text("361"), text("N"), 1, text(nullptr), text("FO")});
        run(tx, kDesdis, P {12, text("365"), text("N"), 2, text(nullptr), text("FO")});
        run(tx, kDesdis, P {13, text("122"), text("N"), 1, text(nullptr), text("FO")});
        run(tx, kDesdis, P {14, text("367"), text("N"), 1, text(nullptr), text("FM")});
        // The three extra-budget fichas differ only in BALCO: 218801, 321101 and NULL. Ficha 22's
        // 33 appears in no expected row.
        run(tx, kDesdis, P {20, text(nullptr), text("S"), 1, text("218801"), text("FM")});
        run(tx, kDesdis, P {21, text(nullptr), text("S"), 1, text("321101"), text("FO")});
        run(tx, kDesdis, P {22, text(nullptr), text("S"), 1, text(nullptr), text("FO")});

        const QDate none;
        // March unpaid inscriptions: 500+80+40+60+70+90 = 840 committed in March, less 300 paid in
        // March, gives 540. The year adds February's 200 (103), giving 740. Without entity 2's 60
        // (106) the figures are 480 / 680.
        commitment(tx, 101, {}, 10, "OR", nullptr, d(1, 15), 1000, 1000, d(1, 20), "3.1.90.11.01");
        commitment(tx, 102, {}, 10, "OR", nullptr, d(3, 5), 500, 300, d(3, 10), "3.1.90.04.00");
        // Committed in February and paid in full in March, 103 yields "EMPENHOS PAGOS DE MESES
        // ANTERI" 200 / 200.
        commitment(tx, 103, {}, 11, "OR", nullptr, d(2, 10), 200, 200, d(3, 12), "3.3.90.30.00");
        commitment(tx, 104, {}, 11, "OR", nullptr, d(3, 2), 80, 0, none, "3.3.90.99.00");
        commitment(tx, 105, {}, 11, "OR", nullptr, d(3, 3), 40, 0, none, nullptr);
        commitment(tx, 106, {}, 12, "OR", nullptr, d(3, 4), 60, 0, none, "4.4.90.52.00");
        commitment(tx, 107, {}, 13, "OR", nullptr, d(3, 4), 70, 0, none, "3.3.90.30.00");
        // 108 is paid in April, yet its 90 still shows as "Obrigações Patronais" 90 / 90 under
        // March.
        commitment(tx, 108, {}, 14, "OR", nullptr, d(3, 6), 90, 90, d(4, 2), "3.1.90.13.00");
        // Fichas 20 (BALCO 218801): 150 in March plus 25 in January give "CONSIGNAÇÕES" 150 / 175.
        commitment(tx, 201, {}, 20, "OR", "FM", d(3, 1), 150, 150, d(3, 1), nullptr);
        commitment(tx, 202, {}, 20, "OR", "FM", d(1, 5), 25, 25, d(1, 5), nullptr);
        // 203 (BALCO 321101) from January has 100 paid in March, giving "RESTOS A PAGAR PAGOS" 100
        // / 100.
        commitment(tx, 203, {}, 21, "OR", "FO", d(1, 2), 400, 100, d(3, 8), nullptr);
        commitment(tx, 204, {}, 22, "OR", "FO", d(3, 9), 33, 33, d(3, 9), nullptr);

        const char *acc = "INSERT INTO DESCON (CONTA, RECUR, EMPRESA, TIPO) VALUES (?,?,?,?)";
        // Accounts of TIPO FA and FU are expected in the report and the OR account 3000-3 is not.
        // 9000'9 has a quote in both key and name and no movements, so it stays at 0 / 0.
        run(tx, acc, P {text("2000-2"), text("FUNDEB 40"), 2, text("FA")});
        run(tx, acc, P {text("123456-78901"), text("FUNDEB MAGISTERI"), 1, text("FU")});
        run(tx, acc, P {text("9000'9"), text("O'BRIEN"), 2, text("FA")});
        run(tx, acc, P {text("3000-3"), text("PROPRIOS"), 1, text("OR")});
        const char *mov
            = "INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CREDI, DEBIT) VALUES (?,?,?,?,?)";
        // A single NULL parameter is reused for debit columns. Account 2000-2 ends March at 400 +
        // 50 = 450, so the expected figures treat NULL debits as no debit.
        const db::Param null = db::Null {};
        // Account 123456-78901: 1000 + 500 − 200 = 1300 before March, then +300 − 100 = 1500 at
        // the end of March. The April credit of 50 counts in neither.
        run(tx, mov, P {1, text("123456-78901"), d(1, 1), 1000.0, 0.0});
        run(tx, mov, P {2, text("123456-78901"), d(2, 10), 500.0, 0.0});
        run(tx, mov, P {3, text("123456-78901"), d(2, 15), 0.0, 200.0});
        run(tx, mov, P {4, text("123456-78901"), d(3, 5), 300.0, 0.0});
        run(tx, mov, P {5, text("123456-78901"), d(3, 20), 0.0, 100.0});
        run(tx, mov, P {6, text("123456-78901"), d(4, 1), 50.0, 0.0});
        run(tx, mov, P {7, text("2000-2"), d(1, 1), 400.0, null});
        run(tx, mov, P {8, text("2000-2"), d(3, 2), 50.0, null});
        run(tx, mov, P {9, text("3000-3"), d(1, 1), 777.0, 0.0});
        tx.commit();
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_db.reset(); }
    static db::Connection &conn() { return s_db->connection(); }

    static std::unique_ptr<TempDatabase> s_db;
};

std::unique_ptr<TempDatabase> AnexoXVI::s_db;

TEST_F(AnexoXVI, MarchInscricoesConsolidated)
{
    const AnexoXVIData d = computeAnexoXVI(test::Snapshot(conn()), selection(), {});
    // 1990.98 once, under "Descontos Obtidos"; 1922 under "Outras"; the OR line nowhere.
    // Unpaid: January 1000 - 1000, February 200, March 840 - 300 paid in March.
    EXPECT_EQ(rows(*d.rec, true),
        (QStringList {"RECEITA ORÇAMENTÁRIA (A)|Repasse Rec. á Conta FUNDEB: 2000 / 3000",
            "RECEITA ORÇAMENTÁRIA (A)|Rendimento Aplic. Finan. Recur: 50 / 50",
            "RECEITA ORÇAMENTÁRIA (A)|Descontos Obtidos: 20 / 50",
            "RECEITA ORÇAMENTÁRIA (A)|Outras Receitas Correntes: 100 / 100",
            "RECEITA EXTRA-ORÇAMENTÁRIA|Consignação: 70 / 75",
            "RECEITA EXTRA-ORÇAMENTÁRIA|Empenhos a Pagar Inscritos: 540 / 740",
            "SALDO DO MÊS ANTERIOR|123456-78901 - FUNDEB MAGISTER: 1300 / 1000",
            "SALDO DO MÊS ANTERIOR|2000-2 - FUNDEB 40: 400 / 400",
            "SALDO DO MÊS ANTERIOR|9000'9 - O'BRIEN: 0 / 0"}));
    // 48 fixed budget rows, then 3 extra-budget rows, then one row per fund account (3). The last
    // row, index 53, is therefore 9000'9.
    ASSERT_EQ(d.des->rowCount(), 48 + 3 + 3);
    // Sub-function 122 and the NULL CATEC count nowhere; the April payment not in March.
    EXPECT_EQ(rows(*d.des),
        (QStringList {
            "DESPESA ORÇAMENTÁRIA|DESPESAS CORRENTES|EDUCAÇÃO INFANTIL|DEMAIS DESPESAS|Aquisição "
            "equip. mat. permanen: 60 / 60",
            "DESPESA ORÇAMENTÁRIA|DESPESAS CORRENTES|EDUCAÇÃO FUNDAMENTAL|MAGISTÉRIO (C)|Contrat. "
            "Tempo Determinado: 500 / 500",
            "DESPESA ORÇAMENTÁRIA|DESPESAS CORRENTES|EDUCAÇÃO FUNDAMENTAL|MAGISTÉRIO "
            "(C)|Vencimentos e Vantagens Fixas: 0 / 1000",
            "DESPESA ORÇAMENTÁRIA|DESPESAS CORRENTES|EDUCAÇÃO FUNDAMENTAL|DEMAIS DESPESAS|Material "
            "de Consumo: 0 / 200",
            "DESPESA ORÇAMENTÁRIA|DESPESAS CORRENTES|EDUCAÇÃO FUNDAMENTAL|DEMAIS DESPESAS|Outras: "
            "80 / 80",
            "DESPESA ORÇAMENTÁRIA|DESPESAS CORRENTES|EDUCAÇÃO ESPECIAL E EJA|MAGISTÉRIO "
            "(D)|Obrigações Patronais: 90 / 90",
            "DESPESA EXTRA-ORÇAMENTÁRIA|CONSIGNAÇÕES|_|_|_: 150 / 175",
            "DESPESA EXTRA-ORÇAMENTÁRIA|EMPENHOS PAGOS DE MESES ANTERI|_|_|_: 200 / 200",
            "DESPESA EXTRA-ORÇAMENTÁRIA|RESTOS A PAGAR PAGOS|_|_|_: 100 / 100",
            "SALDO PARA O PRÓXIMO MÊS|123456-78901|_|_|_: 1500 / 1500",
            "SALDO PARA O PRÓXIMO MÊS|2000-2|_|_|_: 450 / 450"}));
    EXPECT_EQ(d.des->value(53, QStringLiteral("SUB1")).toString(), QStringLiteral("9000'9"));
    // 4480 and 5415 are the sums traced in the fixture comments. The expense side gives
    // 60+500+80+90+150+200+100+1500+450 = 3130 for the month, and adds 1000 + 200 + 25 to give
    // 4355 for the year.
    EXPECT_DOUBLE_EQ(total(*d.rec, "NOMES"), 4480);
    EXPECT_DOUBLE_EQ(total(*d.rec, "ATEMES"), 5415);
    EXPECT_DOUBLE_EQ(total(*d.des, "NOMES"), 3130);
    EXPECT_DOUBLE_EQ(total(*d.des, "ATEMES"), 4355);
}

TEST_F(AnexoXVI, MarchSaldos)
{
    AnexoXVIOptions o;
    // With saldos the inscription row turns into "Restos a Pagar" and the "pagos de meses
    // anteriores" row goes away, so the expense side loses one row.
    o.saldos = true;
    const AnexoXVIData d = computeAnexoXVI(test::Snapshot(conn()), selection(), o);
    // Extra-budget commitments: end of March 608 - 308 = 300; end of February 300 - (183 - 283).
    EXPECT_EQ(
        rows(*d.rec).at(5), QStringLiteral("RECEITA EXTRA-ORÇAMENTÁRIA|Restos a Pagar: 400 / 300"));
    ASSERT_EQ(d.des->rowCount(), 48 + 2 + 3);
    EXPECT_EQ(rows(*d.des, true).mid(48, 2),
        (QStringList {"DESPESA EXTRA-ORÇAMENTÁRIA|CONSIGNAÇÕES|_|_|_: 150 / 175",
            "DESPESA EXTRA-ORÇAMENTÁRIA|RESTOS A PAGAR|_|_|_: 100 / 100"}));
}

TEST_F(AnexoXVI, JanuaryBothOptions)
{
    // In January, 101 is paid the same month, so no inscription row appears; only 202's 25 and
    // ficha 6's 5 feed the consignment rows.
    const AnexoXVIData d = computeAnexoXVI(test::Snapshot(conn()), selection(1), {});
    EXPECT_EQ(rows(*d.rec),
        (QStringList {"RECEITA ORÇAMENTÁRIA (A)|Repasse Rec. á Conta FUNDEB: 1000 / 1000",
            "RECEITA EXTRA-ORÇAMENTÁRIA|Consignação: 5 / 5",
            "SALDO DO MÊS ANTERIOR|123456-78901 - FUNDEB MAGISTER: 1000 / 1000",
            "SALDO DO MÊS ANTERIOR|2000-2 - FUNDEB 40: 400 / 400"}));
    EXPECT_EQ(rows(*d.des),
        (QStringList {"DESPESA ORÇAMENTÁRIA|DESPESAS CORRENTES|EDUCAÇÃO FUNDAMENTAL|MAGISTÉRIO "
                      "(C)|Vencimentos e Vantagens Fixas: 1000 / 1000",
            "DESPESA EXTRA-ORÇAMENTÁRIA|CONSIGNAÇÕES|_|_|_: 25 / 25",
            "SALDO PARA O PRÓXIMO MÊS|123456-78901|_|_|_: 1000 / 1000",
            "SALDO PARA O PRÓXIMO MÊS|2000-2|_|_|_: 400 / 400"}));
    AnexoXVIOptions o;
    o.saldos = true;
    // January: the month before has no balance.
    EXPECT_EQ(rows(*computeAnexoXVI(test::Snapshot(conn()), selection(1), o).rec, true).at(5),
        QStringLiteral("RECEITA EXTRA-ORÇAMENTÁRIA|Restos a Pagar: 0 / 400"));
}

TEST_F(AnexoXVI, OneEntityNarrowsLinesAndAccountsOnly)
{
    // Narrowing to entity 1 drops ficha 4's revenue, ficha 12's expense and entity 2's accounts
    // 2000-2 and 9000'9, but the figures for entity 1's own rows do not change.
    const AnexoXVIData d = computeAnexoXVI(test::Snapshot(conn()), entity1(selection()), {});
    EXPECT_EQ(rows(*d.rec),
        (QStringList {"RECEITA ORÇAMENTÁRIA (A)|Repasse Rec. á Conta FUNDEB: 2000 / 3000",
            "RECEITA ORÇAMENTÁRIA (A)|Rendimento Aplic. Finan. Recur: 50 / 50",
            "RECEITA ORÇAMENTÁRIA (A)|Descontos Obtidos: 20 / 50",
            "RECEITA EXTRA-ORÇAMENTÁRIA|Consignação: 70 / 75",
            "RECEITA EXTRA-ORÇAMENTÁRIA|Empenhos a Pagar Inscritos: 480 / 680",
            "SALDO DO MÊS ANTERIOR|123456-78901 - FUNDEB MAGISTER: 1300 / 1000"}));
    EXPECT_EQ(rows(*d.des).filter(QStringLiteral("INFANTIL")), QStringList {});
    EXPECT_EQ(rows(*d.des).filter(QStringLiteral("SALDO")),
        QStringList {"SALDO PARA O PRÓXIMO MÊS|123456-78901|_|_|_: 1500 / 1500"});
}

TEST_F(AnexoXVI, TwoPrintsAlikeAndThePrintedPage)
{
    AnnexSelection s = selection();
    test::RecordingMessenger messenger;
    const AnnexOutput a = buildAnnex(anexoXVIDeclaration(), conn(), s, {}, messenger);
    const AnnexOutput b = buildAnnex(anexoXVIDeclaration(), conn(), s, {}, messenger);
    // Three sheets per print. Building twice from the same selection must give byte-identical CSV,
    // so no state carries over from one build to the next.
    ASSERT_EQ(a.sheet.size(), 3u);
    EXPECT_EQ(report::spreadsheetCsv(a.sheet), report::spreadsheetCsv(b.sheet));
    // The spreadsheet keeps the "_" rows and carries the totals.
    const QString csv = QString::fromUtf8(report::spreadsheetCsv(a.sheet));
    EXPECT_TRUE(csv.contains(QStringLiteral("CONSIGNAÇÕES;_;_;_")));
    // The CSV separator is ';' and the revenue total row holds 4480.
    EXPECT_TRUE(csv.contains(QStringLiteral("RECEITA;4480")));

    const report::RenderedReport pages = report::render(a.report);
    const QString t = test::pdfText(pages);
    EXPECT_TRUE(t.contains(QStringLiteral("ANEXO XVI")));
    EXPECT_TRUE(t.contains(QStringLiteral("Referência : MARÇO DE 2008")));
    // Heading sums: the budget revenue group and the fundamental segment.
    EXPECT_TRUE(t.contains(QStringLiteral("RECEITA ORÇAMENTÁRIA (A)")));
    // 2170 = 2000+50+20+100 and 3200 = 3000+50+50+100 are the budget-revenue heading sums. 1780 =
    // 500+1000+200+80 is the year sum of the fundamental segment.
    EXPECT_TRUE(t.contains(QStringLiteral("2.170,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("3.200,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("1.780,00")));
    // Totals of both sides and the date line; no "_" line.
    EXPECT_TRUE(t.contains(QStringLiteral("4.480,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("5.415,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("3.130,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("4.355,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Vila Nova, 31 de março de 2008")));
    EXPECT_TRUE(t.contains(QStringLiteral("Maria Contadora")));
    // Each line is split on spaces, so only a standalone "_" token fails, not one embedded in a
    // word.
    for (const QString &line : t.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("_")))
            << line.toStdString();
}

TEST(AnexoXVIText, DateLineCaptionAndCatalogue)
{
    // The date line holds the last day of the month: 29 for February of 2008 but 31 for January of
    // 2009. A month outside 1–12 leaves only the city and ", ".
    EXPECT_EQ(anexoXVIDateLine(QStringLiteral("Teresina"), 2, QStringLiteral("2008")),
        QStringLiteral("Teresina, 29 de fevereiro de 2008"));
    EXPECT_EQ(anexoXVIDateLine(QStringLiteral("Teresina"), 1, QStringLiteral("2009")),
        QStringLiteral("Teresina, 31 de janeiro de 2009"));
    EXPECT_EQ(anexoXVIDateLine(QStringLiteral("Teresina"), 12, QStringLiteral("2008")),
        QStringLiteral("Teresina, 31 de dezembro de 2008"));
    EXPECT_EQ(anexoXVIDateLine(QStringLiteral("Teresina"), 13, QStringLiteral("2008")),
        QStringLiteral("Teresina, "));
    EXPECT_EQ(anexoXVICaption(Entity {}), QStringLiteral("(Consolidado)"));
    // The entity number is zero-padded to two digits: 3 prints as "03".
    EXPECT_EQ(
        anexoXVICaption(Entity {3, QStringLiteral("FUNDO")}), QStringLiteral("(Empresa: 03)"));
    EXPECT_EQ(catalogueIcon(15), 0);
    // findAnnex is matched case-insensitively: "xvi" and "XVI" both resolve.
    ASSERT_NE(findAnnex(QStringLiteral("xvi")), nullptr);
    EXPECT_TRUE(findAnnex(QStringLiteral("XVI"))->defaultOptions().isEmpty());
}

// The RD commitments: an RD one and its reversal, an ordinary one and its reversal, one
// with NULL PKEMPA and NULL TPEM; all dated February, each partly paid in March.
class AnexoXVIRd : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // All five commitments share ficha 10 and CATEC 3.1.90.04.00, so they accumulate into the
        // single "Contrat. Tempo Determinado" row.
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_db = std::make_unique<TempDatabase>(TempDatabase::Schema::Project);
        db::Transaction tx = s_db->connection().begin();
        run(tx, "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('VILA NOVA', '2008')");
        run(tx, kDesdis, P {10, text("361"), text("N"), 1, text(nullptr), text("FM")});
        const char *c = "3.1.90.04.00";
        commitment(tx, 301, {}, 10, "RD", nullptr, d(2, 10), 1000, 100, d(3, 3), c);
        // PKEMPA links the reversal 302 to 301 and 304 to 303; with RD excluded, the expected 180
        // drops 302 along with 301 while keeping 304.
        commitment(tx, 302, 301, 10, "OR", nullptr, d(2, 11), -400, 0, {}, c);
        commitment(tx, 303, {}, 10, "OR", nullptr, d(2, 10), 200, 70, d(3, 3), c);
        commitment(tx, 304, 303, 10, "OR", nullptr, d(2, 12), -50, 0, {}, c);
        commitment(tx, 305, {}, 10, nullptr, nullptr, d(2, 10), 30, 5, d(3, 4), c);
        tx.commit();
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_db.reset(); }

    // PARAMEDU as given (no row when `rows` is empty) and 301's type; returns "contracts /
    // payments of other months" of March.
    static QString march(const std::vector<db::Param> &paramedu, const char *tpem301)
    {
        {
            // Every call rewrites both PARAMEDU and 301's TPEM, so each case is independent of the
            // ones before it. The inner block ends the transaction before the snapshot is taken.
            db::Transaction tx = s_db->connection().begin();
            run(tx, "DELETE FROM PARAMEDU");
            for (const db::Param &p : paramedu)
                run(tx, "INSERT INTO PARAMEDU (RD) VALUES (?)", {p});
            run(tx, "UPDATE DESPES SET TPEM = ? WHERE PKEMP = 301", {text(tpem301)});
            tx.commit();
        }
        // Year-to-date (ATEMES) values are used because every commitment is dated February.
        const AnexoXVIData d = computeAnexoXVI(test::Snapshot(s_db->connection()), selection(), {});
        const auto v = [&](int r) {
            return report::formatFloat(
                QStringLiteral("0.##"), d.des->value(r, QStringLiteral("ATEMES")).toDouble());
        };
        // Row 16: fundamental, teaching staff, "Contrat. Tempo Determinado"; 49: payments.
        EXPECT_EQ(d.des->value(16, QStringLiteral("SUB4")).toString(),
            QStringLiteral("Contrat. Tempo Determinado"));
        // Row 16 holds the commitments and row 49 holds payments of other months. With everything
        // counted the result is 1000−400+200−50+30 = 780 / 100+70+5 = 175.
        return v(16) + QStringLiteral(" / ") + v(49);
    }

    static std::unique_ptr<TempDatabase> s_db;
};

std::unique_ptr<TempDatabase> AnexoXVIRd::s_db;

TEST_F(AnexoXVIRd, ExclusionTable)
{
    struct Case
    {
        const char *name;
        std::vector<db::Param> paramedu;
        const char *tpem301;
        const char *expected;
    };
    // A NULL in PARAMEDU.RD excludes like 'N'. Only the first row is read, so ('N','T') still
    // gives 180 / 75; with 301 changed to OR, 'N' excludes nothing.
    const db::Param null = db::Null {};
    const std::vector<Case> cases {
        // Everything counts: 1000 - 400 + 200 - 50 + 30; payments 100 + 70 + 5.
        {"no PARAMEDU row", {}, "RD", "780 / 175"},
        {"rd T", {text("T")}, "RD", "780 / 175"},
        // The RD commitment and its reversal drop out; the ordinary ones, the one with NULL
        // PKEMPA and NULL TPEM, stay.
        {"rd N", {text("N")}, "RD", "180 / 75"},
        {"rd NULL", {null}, "RD", "180 / 75"},
        {"first row decides (N, T)", {text("N"), text("T")}, "RD", "180 / 75"},
        {"rd N, no RD commitment", {text("N")}, "OR", "780 / 175"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(march(c.paramedu, c.tpem301), QString::fromUtf8(c.expected)) << c.name;
}

} // namespace

#include "annexes/ui/frm_anexo_xvi.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

TEST_F(AnexoXVI, DialogPresetsItsMonthPrintsAgainAndStaysOpenOnAnError)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    test::RecordingMessenger messenger;
    // selection(2) presets the month box to February, and entity1 sets the title to "(Empresa:
    // 01)".
    TFrmAnexo_XVI_Res1605 dialog(conn(), messenger, [] { return entity1(selection(2)); });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("(Empresa: 01)"));
    EXPECT_EQ(dialog.mes->currentText(), QStringLiteral("02 - Fevereiro"));
    EXPECT_TRUE(dialog.checkInscricao->isChecked());
    std::vector<AnnexOutput> shown;
    dialog.showOutput = [&](const AnnexOutput &o) { shown.push_back(o); };
    // Index 2 is March (the month is index + 1). RadioButton2 selects the saldos option, so the
    // sheet shows "Restos a Pagar" 400 / 300.
    dialog.mes->setCurrentIndex(2);
    dialog.RadioButton2->setChecked(true);
    dialog.BtnImprimir->click();
    dialog.BtnImprimir->click();
    ASSERT_EQ(shown.size(), 2u);
    // Its own month and option; the second print starts from empty lists.
    EXPECT_EQ(shown[0].sheet[0].data->rowCount(), shown[1].sheet[0].data->rowCount());
    EXPECT_EQ(rows(*shown[1].sheet[0].data, true).at(5),
        QStringLiteral("RECEITA EXTRA-ORÇAMENTÁRIA|Restos a Pagar: 400 / 300"));
    EXPECT_TRUE(messenger.empty()) << messenger.transcript().toStdString();

    // A database without the fund's tables: the error is shown and the dialog stays.
    TempDatabase empty;
    // TempDatabase built without the project schema has no fund tables, so building fails. The
    // messenger must then record an Error, nothing is appended to shown, and the dialog stays
    // visible with result() 0.
    TFrmAnexo_XVI_Res1605 broken(empty.connection(), messenger, [] { return selection(); });
    broken.showOutput = [&](const AnnexOutput &o) { shown.push_back(o); };
    broken.show();
    broken.BtnImprimir->click();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(messenger.last().icon, MessageIcon::Error);
    EXPECT_TRUE(broken.isVisible());
    EXPECT_EQ(broken.result(), 0);
}

// The dialog's own month box, set apart from the annex page's month: what it prints is the
// month chosen, January and December alike, carried as the item's number.
TEST_F(AnexoXVI, TheDialogsMonthBoxReachesTheAnnexAsItsNumber)
{
    struct Case
    {
        int index; // the item chosen in mes
        int month;
        const char *reference;
        const char *dateLine;
    };
    // Indices 0 and 11 test both ends of the box: month = index + 1, giving January and December.
    const Case cases[] = {
        {0, 1, "Referência : JANEIRO DE 2008", "31 de janeiro de 2008"},
        {11, 12, "Referência : DEZEMBRO DE 2008", "31 de dezembro de 2008"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        test::RecordingMessenger messenger;
        TFrmAnexo_XVI_Res1605 dialog(conn(), messenger, [] { return selection(3); });
        std::vector<AnnexOutput> shown;
        dialog.showOutput = [&](const AnnexOutput &o) { shown.push_back(o); };
        dialog.mes->setCurrentIndex(c.index);
        // The dialog's options carry the month as a decimal string, so "1" for January and "12"
        // for December.
        EXPECT_EQ(dialog.options().value(QStringLiteral("month")), QString::number(c.month));
        dialog.BtnImprimir->click();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(messenger.empty()) << messenger.transcript().toStdString();

        // The rows are those of the month chosen, not of the page's March.
        const AnexoXVIData own = computeAnexoXVI(test::Snapshot(conn()), selection(c.month), {});
        const AnexoXVIData march = computeAnexoXVI(test::Snapshot(conn()), selection(3), {});
        ASSERT_GE(shown[0].sheet.size(), 2u);
        // The printed sheets must equal the month's own computation, and the following check
        // confirms that month differs from March, so this comparison cannot pass by accident.
        EXPECT_EQ(rows(*shown[0].sheet[0].data, true), rows(*own.rec, true));
        EXPECT_EQ(rows(*shown[0].sheet[1].data, true), rows(*own.des, true));
        EXPECT_NE(rows(*own.rec, true), rows(*march.rec, true));

        const QString t = test::pdfText(report::render(shown[0].report));
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.reference))) << t.toStdString();
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.dateLine))) << t.toStdString();
        // Neither the printed reference nor the date line may fall back to the page's March.
        EXPECT_FALSE(t.contains(QStringLiteral("MARÇO")));
    }
}

} // namespace
