// Anexo IV: both sides and their totals, worked by hand on a small book with one record per
// kind, for January and March, consolidated, one entity and a fund link; the printed page.

#include "annex_fixture.h"

#include "annexes/anexo_iv.h"
#include "annexes/annex_catalogue.h"
#include "report/formats.h"
#include "report/spreadsheet.h"

using namespace mirax;
using namespace mirax::annexes;

namespace {

using P = std::vector<db::Param>;
// One NULL parameter, reused wherever a row must store SQL NULL: an absent fund link, an unpaid
// commitment's payment date, an empty movement side, or a commitment with no parent.
const db::Param null = db::Null {};

// Formats cents with two decimals, a dot and no grouping, so 123456 gives "1234.56" and -3456
// gives "-34.56". It builds the expected strings of the row checks, not the printed page, which
// uses a comma.
QString money(qint64 cents)
{
    return QStringLiteral("%1").arg(double(cents) / 100.0, 0, 'f', 2);
}

// Rows as "code title: month | year" (title trimmed, amounts with two decimals), one a line.
std::string rows(const report::DataSet &d)
{
    QStringList out;
    // Each cell passes through report::toCents before printing, so a sum read back as a double is
    // compared at cent precision. ::money names the file-level formatter that this lambda shadows.
    const auto money = [](const QVariant &v) { return ::money(report::toCents(v.toDouble())); };
    // Only balco, Nome_Conta, Valor2 and Valor3 are read, since Valor1 is blank. Titles are
    // trimmed because the data set indents them, as the spreadsheet row "  Receita Tributária"
    // shows.
    for (int r = 0; r < d.rowCount(); ++r)
        out << QStringLiteral("%1 %2: %3 | %4")
                   .arg(d.value(r, QStringLiteral("balco")).toString(),
                       d.value(r, QStringLiteral("Nome_Conta")).toString().trimmed(),
                       money(d.value(r, QStringLiteral("Valor2"))),
                       money(d.value(r, QStringLiteral("Valor3"))));
    // Joined into one string so that a mismatch prints the whole statement at once, and any extra,
    // missing or reordered row fails the comparison.
    return out.join(QLatin1Char('\n')).toStdString();
}

// The expected rows are joined the same way, so row order and row count are part of the check.
void expectRows(const report::DataSet &d, const QStringList &expected)
{
    EXPECT_EQ(rows(d), expected.join(QLatin1Char('\n')).toStdString());
}

// "revenue month | revenue year || expenditure month | expenditure year".
std::string totals(const AnexoIVData &d)
{
    return QStringLiteral("%1 | %2 || %3 | %4")
        .arg(money(d.revenueMonth.cents()), money(d.revenueYear.cents()),
            money(d.expenditureMonth.cents()), money(d.expenditureYear.cents()))
        .toStdString();
}

// The rows every statement keeps whatever the data (empty code, two-character code, 23/24/25).
QStringList extraAndBalance(const QString &heading, const QStringList &block,
    const QString &balanceTitle, const QStringList &balance)
{
    // Builds the revenue side after its budget rows: the extra-budget heading and its block, the
    // blank-code row, the balance heading and its accounts, then the closing Exatores row. An
    // empty code prints as a leading space before the colon.
    QStringList out {heading};
    out << block;
    out << QStringLiteral(" : 0.00 | 0.00") << balanceTitle;
    out << balance;
    out << QStringLiteral(" Exatores: 0.00 | 0.00");
    return out;
}

// All tests of the suite share one database. SetUpTestSuite fills it once inside a transaction,
// each test reads it through conn(), and the last teardown drops it.
class AnexoIV : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    // Repeated in each test so that none reaches conn() when the suite setup skipped before s_db
    // was created.
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    // Dropping s_db releases the temporary database after the suite's last test.
    static void TearDownTestSuite() { s_db.reset(); }
    static db::Connection &conn() { return s_db->connection(); }

    // Selects month m of 2008 with no entity and no fund link, which gives the consolidated
    // statement. The annex titles are read for s.year() once the period is in place.
    static AnnexSelection month(int m)
    {
        AnnexSelection s;
        s.period = periodOf(m, 2008);
        s.tituloAnexos = tituloAnexos(s.year());
        return s;
    }
    // Limits a selection to entity 1, named as in its TABEMPRESA row. Taking and returning by
    // value lets it wrap month(), as in entityOne(month(3)).
    static AnnexSelection entityOne(AnnexSelection s)
    {
        s.entity = Entity {1, QStringLiteral("PREFEITURA MUNICIPAL DE VILA NOVA")};
        return s;
    }
    // Sets the fund-link group and code matched against VINGRUPO and VINCODIGO. The statement then
    // keeps only rows with that pair; for example, 003/001 leaves only account C7.
    static AnnexSelection link(AnnexSelection s, const char *group, const char *code)
    {
        s.group = QString::fromLatin1(group);
        s.code = QString::fromLatin1(code);
        return s;
    }

    // Created by SetUpTestSuite and released by TearDownTestSuite; it stays null when the suite
    // was skipped.
    static std::unique_ptr<test::TempDatabase> s_db;
};

std::unique_ptr<test::TempDatabase> AnexoIV::s_db;

// Builds the hand-worked book: two entities and one record per kind of revenue, cash and
// expenditure line. Dates fall before, inside and after January and March so that each period
// boundary is exercised, and the expected figures in the tests trace back to these rows.
void AnexoIV::SetUpTestSuite()
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    // A fresh database with the project schema, unlike the tables-only database of the failure
    // test at the end.
    s_db = std::make_unique<test::TempDatabase>(test::TempDatabase::Schema::Project);
    // All inserts share this one transaction, which is committed only after the last row is
    // written.
    db::Transaction tx = s_db->connection().begin();
    const auto run = [&](const char *sql, const P &params = {}) {
        tx.execute(QString::fromUtf8(sql), params);
    };
    // Wraps a UTF-8 literal as a text parameter, for names with accents and for codes with leading
    // zeros such as "001".
    const auto s = [](const char *t) { return db::Param(QString::fromUtf8(t)); };
    // The client header. Its signatory names must appear on the printed page in upper case, as
    // MARIA SOUZA and JOÃO DA SILVA.
    run("INSERT INTO CADCLI (CLNT1, MEXER, AUTORIZN, AUTORIZC, CONN, CON) VALUES ('PREFEITURA "
        "MUNICIPAL DE VILA NOVA', '2008', 'João da Silva', 'Prefeito Municipal', 'Maria Souza', "
        "'CRC-PI 1234')");
    // Entity 1 is the one entityOne() selects; every row of entity 2 must drop out in that test.
    run("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA MUNICIPAL DE VILA NOVA')");
    run("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CÂMARA MUNICIPAL DE VILA NOVA')");

    // Revenue lines: budget lines (their BALCO is a ledger account too), two intra-budget
    // origins (N2 71 and 72), extra-budget lines on 323, 3237, 3211 and another account.
    const char *recdis = "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, VINGRUPO, "
                         "VINCODIGO) VALUES (?,?,?,?,?,?,?)";
    // Tax revenue of entity 1 on link 001/001. Its March receipt of 1234.56 is the amount the page
    // test looks for as "1.234,56".
    run(recdis, {1, s("1112.04.00.00"), s("N"), 1, s("411200"), s("001"), s("001")});
    // Transfer revenue of entity 2 on link 001/002, so it leaves both the one-entity statement and
    // the 001/001 statement.
    run(recdis, {2, s("1721.01.00.00"), s("N"), 2, s("411700"), s("001"), s("002")});
    run(recdis, {3, s("2110.00.00.00"), s("N"), 1, s("421100"), null, null});
    // A deduction line: its negative receipts give row 9700 -34.56 for March and -44.56 up to
    // March.
    run(recdis, {4, s("9721.00.00.00"), s("N"), 1, s("491100"), s("001"), s("001")});
    // Intra-budget origin 72 of entity 1: 50 in January and 200 in March.
    run(recdis, {5, s("7210.29.00.00"), s("N"), 1, s("471200"), s("001"), s("001")});
    // Intra-budget origin 71 of entity 2 has only 80 in March, so January shows origin 72 alone.
    run(recdis, {6, s("7110.00.00.00"), s("N"), 2, s("471100"), s("001"), s("001")});
    // Extra-budget line on 323 but not 3237: its receipts form 2430 Depósitos, 40 for March and 50
    // up to March.
    run(recdis, {11, s("0100.01.00.00"), s("S"), 1, s("323101"), s("001"), s("001")});
    // On 3237, so its 25 forms 2430 Transferencias Financeiras. It belongs to entity 2 and drops
    // for entity 1.
    run(recdis, {12, s("0100.02.00.00"), s("S"), 2, s("323701"), s("001"), s("001")});
    // Together with the next line, one on 3211 and one outside 32: 15 + 5 make 2440 Outras
    // Operações 20.
    run(recdis, {13, s("0100.03.00.00"), s("S"), 1, s("321101"), s("001"), s("001")});
    run(recdis, {14, s("0100.04.00.00"), s("S"), 1, s("211000"), s("001"), s("001")});
    const char *receit = "INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (?,?,?,?)";
    int id = 1;
    // Gives each receipt the next ID, so each call passes only the line, the date and the amount.
    const auto receipt = [&](int ficha, const QDate &d, double v) {
        run(receit, {id++, ficha, d, v});
    };
    receipt(1, QDate(2008, 1, 1), 100.00); // before January's period, inside its year
    receipt(1, QDate(2008, 1, 15), 1000.00);
    receipt(1, QDate(2008, 3, 10), 1234.56);
    receipt(1, QDate(2008, 4, 2), 999.00); // after March
    receipt(2, QDate(2008, 2, 10), 300.00);
    receipt(2, QDate(2008, 3, 5), 500.00);
    receipt(3, QDate(2008, 3, 6), 700.00); // NULL fund link: never counted
    receipt(4, QDate(2008, 1, 20), -10.00);
    receipt(4, QDate(2008, 3, 10), -34.56);
    receipt(5, QDate(2008, 1, 10), 50.00);
    receipt(5, QDate(2008, 3, 12), 200.00);
    receipt(6, QDate(2008, 3, 13), 80.00);
    receipt(11, QDate(2008, 1, 5), 10.00);
    receipt(11, QDate(2008, 3, 3), 40.00);
    receipt(12, QDate(2008, 3, 4), 25.00);
    receipt(13, QDate(2008, 3, 8), 15.00);
    receipt(14, QDate(2008, 3, 9), 5.00);

    // Cash accounts with their opening balance as a 1 January movement.
    const char *descon = "INSERT INTO DESCON (CONTA, BALCO, EMPRESA, VINGRUPO, VINCODIGO, "
                         "SALDOINICIAL) VALUES (?,?,?,?,?,?)";
    // By BALCO, 3111 is Caixa, 3112 to 3115 fall under Bancos e Correspondentes, and 3121 is
    // Vinculado, as the expected balances show.
    run(descon, {s("C1"), s("311101"), 1, s("001"), s("001"), 100.0});
    run(descon, {s("C2"), s("311201"), 1, s("001"), s("001"), 1000.0});
    run(descon, {s("C3"), s("311301"), 2, s("001"), s("002"), 500.0});
    run(descon, {s("C4"), s("311501"), 1, s("001"), s("001"), 300.0});
    run(descon, {s("C5"), s("312101"), 1, s("002"), s("001"), 2000.0});
    // C6 repeats C2's ledger account with a NULL fund link, so its 999 never reaches a balance.
    run(descon, {s("C6"), s("311201"), 1, null, null, 999.0});
    // C7 starts at zero and gets no opening movement, so its March debit alone takes it to -1500.
    run(descon, {s("C7"), s("311401"), 2, s("003"), s("001"), 0.0});
    const char *ordcai
        = "INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CREDI, DEBIT) VALUES (?,?,?,?,?)";
    int ord = 1;
    const auto cash = [&](const char *conta, const QDate &d, db::Param credi, db::Param debit) {
        run(ordcai, {ord++, s(conta), d, credi, debit});
    };
    // Each nonzero opening balance is also written as a 1 January credit. January's
    // brought-forward figures (Caixa 100, Bancos 1000 + 500 + 300 = 1800, Vinculado 2000) count
    // each account once.
    for (const auto &[conta, v] : {std::pair {"C1", 100.0}, {"C2", 1000.0}, {"C3", 500.0},
             {"C4", 300.0}, {"C5", 2000.0}, {"C6", 999.0}})
        cash(conta, QDate(2008, 1, 1), v, 0.0);
    // A debit lowers a balance and a credit raises it: this debit takes Caixa from 100 to 70.
    cash("C1", QDate(2008, 1, 20), 0.0, 30.0);
    // A February credit, so Bancos brought into March is 1200 + 500 + 300 = 2000.
    cash("C2", QDate(2008, 2, 10), 200.0, 0.0);
    cash("C2", QDate(2008, 3, 15), null, 150.0); // a NULL side
    cash("C4", QDate(2008, 3, 20), 50.0, null);
    // Raises Vinculado from 2000 to 3000 in the balance carried past March.
    cash("C5", QDate(2008, 3, 1), 1000.0, 0.0);
    cash("C7", QDate(2008, 3, 3), 0.0, 1500.0); // overdrawn
    // Dated after March, so no March or January figure includes it.
    cash("C3", QDate(2008, 4, 1), 77.0, 0.0);

    // Expenditure lines: three functions, extra-budget lines on 323, 3237, 3211 and another.
    const char *desdis = "INSERT INTO DESDIS (FICHA, CFPRO, EXTRA, EMPRESA, BALCO, VINGRUPO, "
                         "VINCODIGO) VALUES (?,?,?,?,?,?,?)";
    run(desdis, {1, s("04.122.0002.2003"), s("N"), 1, s("331100"), s("001"), s("001")});
    run(desdis, {2, s("10.301.0005.2010"), s("N"), 2, s("331100"), s("001"), s("001")});
    run(desdis, {3, s("12.361.0004.2020"), s("N"), 1, s("331100"), s("001"), s("001")});
    run(desdis, {11, null, s("S"), 1, s("323101"), s("001"), s("001")});
    run(desdis, {12, null, s("S"), 1, s("323701"), s("001"), s("001")});
    run(desdis, {13, null, s("S"), 1, s("321101"), s("001"), s("001")});
    run(desdis, {14, null, s("S"), 1, s("211000"), s("001"), s("001")});
    const char *despes = "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, DATAE, VADEM, VAPAG, "
                         "DTPAG, SUBEM, VINGRUPO, VINCODIGO) VALUES (?,?,?,?,?,?,?,?,?,?,?)";
    // Writes one DESPES row. NEMPG repeats the key, pka is the parent commitment that an annulment
    // or cancellation points to, and subem 1 marks a commitment paid through DESSUB parcels. The
    // fund link defaults to 001/001.
    const auto commitment
        = [&](int pk, db::Param pka, int ficha, const QDate &datae, double vadem, double vapag,
              db::Param dtpag, int subem, db::Param g = QStringLiteral("001"),
              db::Param c = QStringLiteral("001")) {
              run(despes, {pk, pka, pk, ficha, datae, vadem, vapag, dtpag, subem, g, c});
          };
    // Paid in its month.
    commitment(1, null, 1, QDate(2008, 3, 5), 1000, 1000, QDate(2008, 3, 20), 0);
    // Of January, paid in March.
    commitment(2, null, 1, QDate(2008, 1, 10), 500, 500, QDate(2008, 3, 10), 0);
    // By parcels, one paid in March, one in April; another fund link.
    commitment(3, null, 2, QDate(2008, 3, 3), 800, 0, null, 1, QStringLiteral("001"),
        QStringLiteral("002"));
    // Annulled in the same month ...
    commitment(4, null, 3, QDate(2008, 3, 7), 400, 0, null, 0);
    // A negative VADEM pointing at commitment 4 in the same month, so Educação's March is 400 -
    // 100 - 50 = 250.
    commitment(5, 4, 3, QDate(2008, 3, 25), -100, 0, null, 0);
    // ... and in a later month.
    commitment(6, null, 3, QDate(2008, 1, 15), 300, 0, null, 0);
    // Its parent is January's commitment 6, so the -50 lands both in Educação's March and in
    // revenue row 2421.
    commitment(7, 6, 3, QDate(2008, 3, 12), -50, 0, null, 0);
    // Paid in January, the payment cancelled in March.
    commitment(8, null, 1, QDate(2008, 1, 20), 200, 200, QDate(2008, 1, 25), 0);
    // Carries no commitment amount, only a payment of -80 in March. Administração stays at 1000 |
    // 1700, and row 2332 shows -80.
    commitment(9, 8, 1, QDate(2008, 3, 18), 0, -80, QDate(2008, 3, 18), 0);
    // Carried over from the year before, paid in March.
    commitment(10, null, 13, QDate(2007, 12, 10), 600, 600, QDate(2008, 3, 22), 0);
    // A budget commitment of the year before: counted up to the month, never in the month.
    commitment(11, null, 2, QDate(2007, 11, 5), 250, 0, null, 0);
    // Extra-budget payments: a deposit in March, a transfer in January, another by a parcel.
    commitment(12, null, 11, QDate(2008, 3, 2), 70, 70, QDate(2008, 3, 2), 0);
    // On the 3237 line and paid in January, so the expenditure-side Transferencia Financeiras
    // reads 0 for March and 30 up to March.
    commitment(13, null, 12, QDate(2008, 1, 10), 30, 30, QDate(2008, 1, 10), 0);
    // VAPAG is 0 because, with subem 1, the payment is read from its DESSUB parcel: 45 of 90 paid
    // on 9 March, hence 2340 Outras Operações 45.
    commitment(14, null, 14, QDate(2008, 3, 1), 90, 0, null, 1);
    // NULL fund link: never counted.
    commitment(15, null, 1, QDate(2008, 3, 6), 777, 777, QDate(2008, 3, 6), 0, null, null);
    const char *dessub
        = "INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, VAPAG, DTPAG) VALUES (?,?,?,?,?)";
    // Commitment 3's parcels: 300 is paid in March and 200 in April, and the April payment falls
    // after every period tested.
    run(dessub, {3, 1, 300.0, 300.0, QDate(2008, 3, 15)});
    run(dessub, {3, 2, 500.0, 200.0, QDate(2008, 4, 5)});
    run(dessub, {14, 1, 90.0, 45.0, QDate(2008, 3, 9)});
    tx.commit();
}

// Builds the March statement with no entity or fund link chosen, then checks both sides row by row
// and the four totals.
TEST_F(AnexoIV, MarchConsolidated)
{
    // Read through a snapshot of the shared connection. The result carries both data sets and the
    // four totals.
    const AnexoIVData d = computeAnexoIV(test::Snapshot(conn()), month(3));
    // Revenue: the NULL-link line (capital revenue) and the categories without receipts drop;
    // both intra-budget origins count (200 + 80); "Outras Operações" holds only extra-budget
    // receipts on accounts other than 323 (15 + 5), no budget receipt; the 3115 account counts
    // among the banks (1000 + 200 + 500 + 300 before March, their opening balances 1800).
    expectRows(*d.receita,
        QStringList(
            {"10 ORÇAMENTÁRIO: 1700.00 | 3090.00", "1000 Receitas Correntes: 1734.56 | 3134.56",
                "110000 Receita Tributária: 1234.56 | 2334.56",
                "170000 Transferências Correntes: 500.00 | 800.00",
                "2100 RECEITAS INTRA-ORÇAMENTÁRIAS: 280.00 | 330.00",
                "9700 Deduções da Receita Bruta: -34.56 | -44.56"})
            + extraAndBalance(QStringLiteral("24 EXTRA-ORÇAMENTÁRIA: 835.00 | 1645.00"),
                {" Restos a Pagar: 0.00 | 0.00", " (Contrapartida de despesa a pagar): 0.00 | 0.00",
                    // w(1) = 1000 - 200 - 0, w(2) = 0, w(3) = 2100 - 1000 - 300
                    "2420 Despesas orcam. do exercício a pagar: 800.00 | 1600.00",
                    "2421 Anulação emp. de meses anteriores: -50.00 | -50.00",
                    "2430 Depósitos: 40.00 | 50.00",
                    "2430 Transferencias Financeiras: 25.00 | 25.00",
                    "2440 Outras Operações: 20.00 | 20.00"},
                QStringLiteral("25 SALDO MES ANTERIOR: 4070.00 | 3900.00"),
                {"2510 Disponível: 4070.00 | 3900.00", "251101 Caixa: 70.00 | 100.00",
                    "251102 Bancos e Correspondentes: 2000.00 | 1800.00",
                    "251105 Vinculado do C/C Bancárias: 2000.00 | 2000.00"}));
    // Expenditure: month values include the month's annulments; "Até o Mês" reaches back to
    // the commitment of the year before (Saúde 800 + 250); a movement with a NULL side counts
    // its other side (1200 - 150, 300 + 50), the overdrawn 3114 account -1500.
    expectRows(*d.despesa,
        QStringList(
            {"21 ORÇAMENTÁRIO: 2050.00 | 3300.00", "211104 Administração: 1000.00 | 1700.00",
                "211110 Saúde: 800.00 | 1050.00", "211112 Educação: 250.00 | 550.00"})
            + QStringList({"23 EXTRA-ORÇAMENTÁRIA: 1135.00 | 1165.00",
                "2310 Restos a Pagar: 600.00 | 600.00", " (Pagamento no Exercício): 0.00 | 0.00",
                "2331 Empenhos anter. pagos no mês: 500.00 | 500.00",
                "2332 Anulação pgto de meses anteriores: -80.00 | -80.00",
                "2330 Depósitos: 70.00 | 70.00", "2330 Transferencia Financeiras: 0.00 | 30.00",
                "2340 Outras Operações: 45.00 | 45.00", " : 0.00 | 0.00",
                "25 SALDO PARA O MES SEGUINTE: 3470.00 | 3470.00",
                "2510 Disponível: 3470.00 | 3470.00", "251101 Caixa: 70.00 | 70.00",
                "251102 Bancos e Correspondentes: 400.00 | 400.00",
                "251105 Vinculado em C/C Bancárias: 3000.00 | 3000.00", " Exatores: 0.00 | 0.00"}));
    // Over the TITULO "S" rows: 1700 + 280 + 835 + 4070 and 3090 + 330 + 1645 + 3900;
    // 2050 + 1135 + 0 + 3470 and 3300 + 1165 + 0 + 3470.
    EXPECT_EQ(totals(d), "6885.00 | 8965.00 || 6655.00 | 7935.00");
}

// In January the month and year columns differ only by the 1 January receipt and by Saúde's
// commitment of the year before.
TEST_F(AnexoIV, JanuaryLeavesTheFirstOutOfTheMonthOnly)
{
    const AnexoIVData d = computeAnexoIV(test::Snapshot(conn()), month(1));
    // The 1 January receipt (100) and opening balances count up to the month and in the
    // balance brought forward, not in the month; the month-by-month kinds run once (vm = vy).
    // Intra-budget: origin 71 has nothing in January, origin 72 has 50.
    expectRows(*d.receita,
        QStringList(
            {"10 ORÇAMENTÁRIO: 990.00 | 1090.00", "1000 Receitas Correntes: 1000.00 | 1100.00",
                "110000 Receita Tributária: 1000.00 | 1100.00",
                "2100 RECEITAS INTRA-ORÇAMENTÁRIAS: 50.00 | 50.00",
                "9700 Deduções da Receita Bruta: -10.00 | -10.00"})
            + extraAndBalance(QStringLiteral("24 EXTRA-ORÇAMENTÁRIA: 810.00 | 810.00"),
                {" Restos a Pagar: 0.00 | 0.00", " (Contrapartida de despesa a pagar): 0.00 | 0.00",
                    "2420 Despesas orcam. do exercício a pagar: 800.00 | 800.00",
                    "2421 Anulação emp. de meses anteriores: 0.00 | 0.00",
                    "2430 Depósitos: 10.00 | 10.00", "2430 Transferencias Financeiras: 0.00 | 0.00",
                    "2440 Outras Operações: 0.00 | 0.00"},
                QStringLiteral("25 SALDO MES ANTERIOR: 3900.00 | 3900.00"),
                {"2510 Disponível: 3900.00 | 3900.00", "251101 Caixa: 100.00 | 100.00",
                    "251102 Bancos e Correspondentes: 1800.00 | 1800.00",
                    "251105 Vinculado do C/C Bancárias: 2000.00 | 2000.00"}));
    // The balance carried into February has Caixa at 70 after its January debit, while Bancos and
    // Vinculado remain at their opening 1800 and 2000.
    expectRows(*d.despesa,
        QStringList({"21 ORÇAMENTÁRIO: 1000.00 | 1250.00", "211104 Administração: 700.00 | 700.00",
            "211110 Saúde: 0.00 | 250.00", "211112 Educação: 300.00 | 300.00",
            "23 EXTRA-ORÇAMENTÁRIA: 30.00 | 30.00", "2310 Restos a Pagar: 0.00 | 0.00",
            " (Pagamento no Exercício): 0.00 | 0.00",
            "2331 Empenhos anter. pagos no mês: 0.00 | 0.00",
            "2332 Anulação pgto de meses anteriores: 0.00 | 0.00", "2330 Depósitos: 0.00 | 0.00",
            "2330 Transferencia Financeiras: 30.00 | 30.00", "2340 Outras Operações: 0.00 | 0.00",
            " : 0.00 | 0.00", "25 SALDO PARA O MES SEGUINTE: 3870.00 | 3870.00",
            "2510 Disponível: 3870.00 | 3870.00", "251101 Caixa: 70.00 | 70.00",
            "251102 Bancos e Correspondentes: 1800.00 | 1800.00",
            "251105 Vinculado em C/C Bancárias: 2000.00 | 2000.00", " Exatores: 0.00 | 0.00"}));
    // Revenue is 990 + 50 + 810 + 3900 and 1090 + 50 + 810 + 3900; expenditure is 1000 + 30 + 0 +
    // 3870 and 1250 + 30 + 0 + 3870.
    EXPECT_EQ(totals(d), "5750.00 | 5850.00 || 4900.00 | 5150.00");
}

TEST_F(AnexoIV, OneEntityInEveryKind)
{
    const AnexoIVData d = computeAnexoIV(test::Snapshot(conn()), entityOne(month(3)));
    // Entity 2's receipt, intra origin, transfer line, parcel commitment and accounts leave.
    expectRows(*d.receita,
        QStringList(
            {"10 ORÇAMENTÁRIO: 1200.00 | 2290.00", "1000 Receitas Correntes: 1234.56 | 2334.56",
                "110000 Receita Tributária: 1234.56 | 2334.56",
                "2100 RECEITAS INTRA-ORÇAMENTÁRIAS: 200.00 | 250.00",
                "9700 Deduções da Receita Bruta: -34.56 | -44.56"})
            + extraAndBalance(QStringLiteral("24 EXTRA-ORÇAMENTÁRIA: 310.00 | 1120.00"),
                {" Restos a Pagar: 0.00 | 0.00", " (Contrapartida de despesa a pagar): 0.00 | 0.00",
                    // w(1) = 1000 - 200, w(3) = 1300 - 1000 - 0
                    "2420 Despesas orcam. do exercício a pagar: 300.00 | 1100.00",
                    "2421 Anulação emp. de meses anteriores: -50.00 | -50.00",
                    "2430 Depósitos: 40.00 | 50.00", "2430 Transferencias Financeiras: 0.00 | 0.00",
                    "2440 Outras Operações: 20.00 | 20.00"},
                QStringLiteral("25 SALDO MES ANTERIOR: 3570.00 | 3400.00"),
                {"2510 Disponível: 3570.00 | 3400.00", "251101 Caixa: 70.00 | 100.00",
                    "251102 Bancos e Correspondentes: 1500.00 | 1300.00",
                    "251105 Vinculado do C/C Bancárias: 2000.00 | 2000.00"}));
    // Every extra-budget expenditure line belongs to entity 1, so block 23 matches the
    // consolidated one. Saúde, with nothing for entity 1, has no row at all, and Bancos keeps only
    // C2 1050 + C4 350 = 1400.
    expectRows(*d.despesa,
        QStringList({"21 ORÇAMENTÁRIO: 1250.00 | 2250.00",
            "211104 Administração: 1000.00 | 1700.00", "211112 Educação: 250.00 | 550.00",
            "23 EXTRA-ORÇAMENTÁRIA: 1135.00 | 1165.00", "2310 Restos a Pagar: 600.00 | 600.00",
            " (Pagamento no Exercício): 0.00 | 0.00",
            "2331 Empenhos anter. pagos no mês: 500.00 | 500.00",
            "2332 Anulação pgto de meses anteriores: -80.00 | -80.00",
            "2330 Depósitos: 70.00 | 70.00", "2330 Transferencia Financeiras: 0.00 | 30.00",
            "2340 Outras Operações: 45.00 | 45.00", " : 0.00 | 0.00",
            "25 SALDO PARA O MES SEGUINTE: 4470.00 | 4470.00", "2510 Disponível: 4470.00 | 4470.00",
            "251101 Caixa: 70.00 | 70.00", "251102 Bancos e Correspondentes: 1400.00 | 1400.00",
            "251105 Vinculado em C/C Bancárias: 3000.00 | 3000.00", " Exatores: 0.00 | 0.00"}));
    // 5280 = 1200 + 200 + 310 + 3570 and 6855 = 1250 + 1135 + 0 + 4470. These are the totals the
    // page test looks for.
    EXPECT_EQ(totals(d), "5280.00 | 7060.00 || 6855.00 | 7885.00");
}

TEST_F(AnexoIV, FundLinkGroupAndCode)
{
    const AnexoIVData d = computeAnexoIV(test::Snapshot(conn()), link(month(3), "001", "001"));
    // 001/002 (entity 2's receipt, the parcel commitment, account C3), 002/001 (C5) and
    // 003/001 (C7) leave; both intra origins stay.
    expectRows(*d.receita,
        QStringList(
            {"10 ORÇAMENTÁRIO: 1200.00 | 2290.00", "1000 Receitas Correntes: 1234.56 | 2334.56",
                "110000 Receita Tributária: 1234.56 | 2334.56",
                "2100 RECEITAS INTRA-ORÇAMENTÁRIAS: 280.00 | 330.00",
                "9700 Deduções da Receita Bruta: -34.56 | -44.56"})
            + extraAndBalance(QStringLiteral("24 EXTRA-ORÇAMENTÁRIA: 335.00 | 1145.00"),
                {" Restos a Pagar: 0.00 | 0.00", " (Contrapartida de despesa a pagar): 0.00 | 0.00",
                    "2420 Despesas orcam. do exercício a pagar: 300.00 | 1100.00",
                    "2421 Anulação emp. de meses anteriores: -50.00 | -50.00",
                    "2430 Depósitos: 40.00 | 50.00",
                    "2430 Transferencias Financeiras: 25.00 | 25.00",
                    "2440 Outras Operações: 20.00 | 20.00"},
                QStringLiteral("25 SALDO MES ANTERIOR: 1570.00 | 1400.00"),
                {"2510 Disponível: 1570.00 | 1400.00", "251101 Caixa: 70.00 | 100.00",
                    "251102 Bancos e Correspondentes: 1500.00 | 1300.00",
                    "251105 Vinculado do C/C Bancárias: 0.00 | 0.00"}));
    // Saúde keeps a row because commitment 11, from the year before and on 001/001, gives it 250
    // up to March although March has nothing.
    expectRows(*d.despesa,
        QStringList({"21 ORÇAMENTÁRIO: 1250.00 | 2500.00",
            "211104 Administração: 1000.00 | 1700.00", "211110 Saúde: 0.00 | 250.00",
            "211112 Educação: 250.00 | 550.00", "23 EXTRA-ORÇAMENTÁRIA: 1135.00 | 1165.00",
            "2310 Restos a Pagar: 600.00 | 600.00", " (Pagamento no Exercício): 0.00 | 0.00",
            "2331 Empenhos anter. pagos no mês: 500.00 | 500.00",
            "2332 Anulação pgto de meses anteriores: -80.00 | -80.00",
            "2330 Depósitos: 70.00 | 70.00", "2330 Transferencia Financeiras: 0.00 | 30.00",
            "2340 Outras Operações: 45.00 | 45.00", " : 0.00 | 0.00",
            "25 SALDO PARA O MES SEGUINTE: 1470.00 | 1470.00", "2510 Disponível: 1470.00 | 1470.00",
            "251101 Caixa: 70.00 | 70.00", "251102 Bancos e Correspondentes: 1400.00 | 1400.00",
            "251105 Vinculado em C/C Bancárias: 0.00 | 0.00", " Exatores: 0.00 | 0.00"}));
    // Vinculado empties because C5 is on 002/001, leaving the carried balance as Caixa 70 + Bancos
    // 1400.
    EXPECT_EQ(totals(d), "3385.00 | 5165.00 || 3855.00 | 5135.00");

    // Only the overdrawn account: revenue zero, expenditure negative.
    const AnexoIVData overdrawn
        = computeAnexoIV(test::Snapshot(conn()), link(month(3), "003", "001"));
    // Only C7 matches 003/001. Its sole movement is in March, so nothing is brought forward and
    // the revenue side is zero, while the carried balance is -1500.
    EXPECT_EQ(totals(overdrawn), "0.00 | 0.00 || -1500.00 | -1500.00");
}

TEST_F(AnexoIV, TotalsFormatWithLeadingZeroAndMinus)
{
    // These cases fix the page format: a comma for decimals, a dot for thousands and the minus
    // kept on negatives. For -500 cents the integer part shows as "-05", while zero prints "0,00".
    EXPECT_EQ(anexoIVTotal(Money::fromCents(-500)), QStringLiteral("-05,00"));
    EXPECT_EQ(anexoIVTotal(Money::fromCents(0)), QStringLiteral("0,00"));
    EXPECT_EQ(anexoIVTotal(Money::fromCents(123456)), QStringLiteral("1.234,56"));
    EXPECT_EQ(anexoIVTotal(Money::fromCents(-150000)), QStringLiteral("-1.500,00"));
}

TEST_F(AnexoIV, PageCarriesHeaderBothSidesTotalsAndSignatures)
{
    test::RecordingMessenger messenger;
    // Looked up as "iv" here and as "IV" in the later tests, so the catalogue must match either
    // case.
    const AnnexEntry *entry = findAnnex(QStringLiteral("iv"));
    ASSERT_NE(entry, nullptr);
    // Built for entity 1 in March with no options, so the totals sought below are those of the
    // one-entity test.
    const AnnexOutput out = entry->build(conn(), entityOne(month(3)), {}, messenger);
    const report::RenderedReport pages = report::render(out.report);
    // The whole statement must fit on one page.
    EXPECT_EQ(pages.pageCount(), 1);
    const QString text = test::pdfText(pages);
    // Amounts appear in page format, with comma decimals and dot thousands. Both spellings of the
    // Vinculado title, one per side, must print exactly as written.
    for (const char *piece : {"ANEXO IV", "DEMONSTRATIVO FINANCEIRO", "Referência : MARÇO DE 2008",
             "Entidade: PREFEITURA MUNICIPAL DE VILA NOVA", "RECEITA", "DESPESA", "Títulos",
             "Mes R$", "Até o Mês R$", "TOTAL", "1.234,56", "-34,56", "-80,00", "5.280,00",
             "7.060,00", "6.855,00", "7.885,00", "MARIA SOUZA", "JOÃO DA SILVA",
             "Transferencia Financeiras", "Vinculado do C/C Bancárias",
             "Vinculado em C/C Bancárias"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece;

    // A negative total prints with its minus; the fund-link line names the link.
    const AnnexOutput negative = entry->build(conn(), link(month(3), "003", "001"), {}, messenger);
    // Consolidated and linked to 003/001: the page must name the link and show the entity as
    // Consolidado.
    const QString neg = test::pdfText(report::render(negative.report));
    EXPECT_TRUE(neg.contains(QStringLiteral("-1.500,00")));
    EXPECT_TRUE(neg.contains(QStringLiteral("VINGRUPO = 003 VINCODIGO = 001")));
    EXPECT_TRUE(neg.contains(QStringLiteral("Entidade: Consolidado")));
}

TEST_F(AnexoIV, SpreadsheetBlocksCarryEveryFieldAndTheTotals)
{
    test::RecordingMessenger messenger;
    // Consolidated March with no options, built through the catalogue as the page test does.
    const AnnexOutput out = findAnnex(QStringLiteral("IV"))->build(conn(), month(3), {}, messenger);
    // Three blocks in a fixed order: revenue, expenditure, then the totals.
    ASSERT_EQ(out.sheet.size(), 3u);
    EXPECT_EQ(out.sheet[0].title, QStringLiteral("RECEITA"));
    EXPECT_EQ(out.sheet[1].title, QStringLiteral("DESPESA"));
    EXPECT_EQ(out.sheet[2].title, QStringLiteral("TOTAL"));
    // The CSV uses semicolons and comma decimals with no thousands separator, so it shows 1234,56
    // rather than 1.234,56.
    const QString csv = QString::fromUtf8(report::spreadsheetCsv(out.sheet));
    EXPECT_TRUE(csv.contains(QStringLiteral("TITULO;EXTRA;balco;Nome_Conta;Valor1;Valor2;Valor3")));
    // Valor1 is blank; the heading's amounts are its block's sum.
    EXPECT_TRUE(csv.contains(QStringLiteral("S;S;24;EXTRA-ORÇAMENTÁRIA;;835,00;1645,00")));
    // Budget rows carry N in both flags and keep their two-space indent in the title.
    EXPECT_TRUE(csv.contains(QStringLiteral("N;N;110000;  Receita Tributária;;1234,56;2334,56")));
    EXPECT_TRUE(csv.contains(QStringLiteral("RECEITA;6885,00;8965,00")));
    // The TOTAL block repeats the four totals of the consolidated March test.
    EXPECT_TRUE(csv.contains(QStringLiteral("DESPESA;6655,00;7935,00")));
}

TEST_F(AnexoIV, CatalogueRowPrintsAtOnce)
{
    // The catalogue entry at index 3 shows icon 0, is built, and prints directly, with no options
    // to ask for.
    EXPECT_EQ(catalogueIcon(3), 0);
    EXPECT_TRUE(catalogueRowBuilt(3));
    EXPECT_EQ(catalogueRows()[3].kind, CatalogueRow::Kind::PrintNow);
    EXPECT_TRUE(findAnnex(QStringLiteral("IV"))->options.empty());
}

// The statements name every column with its table; the same statements with the columns
// left to the database (as the accounting product's own screens send them, dates and entity in
// the text) read the same values, consolidated and for one entity.
TEST_F(AnexoIV, ColumnsNamedWithTheirTableReadTheSameAsUnqualified)
{
    // Runs one SQL text in its own transaction and returns its row's first column in cents, or 0
    // when no row comes back.
    const auto value = [](const QString &sql) {
        db::Transaction tx = conn().begin();
        const auto row = tx.queryOne(sql);
        return row ? row->cents(0) : 0;
    };
    // Dates are written into the SQL as month/day/year text, covering March 2008.
    const QString start = QStringLiteral("03/01/2008"), end = QStringLiteral("03/31/2008");
    // LIKE '%' matches any value except NULL, so records with no fund link drop out here just as
    // in the statement.
    const QString vx = QStringLiteral(" AND (X.VINGRUPO LIKE '%' AND X.VINCODIGO LIKE '%')");
    const QString vd = QStringLiteral(" (DESPES.VINGRUPO LIKE '%' AND DESPES.VINCODIGO LIKE '%')");
    for (const bool one : {false, true}) {
        const AnexoIVData d
            = computeAnexoIV(test::Snapshot(conn()), one ? entityOne(month(3)) : month(3));
        // Entity filters as each query shape writes them, numeric on the X alias and quoted on
        // DESDIS; both are empty when consolidated.
        const QString e6 = one ? QStringLiteral(" AND (X.EMPRESA = 01) ") : QString();
        const QString e3 = one ? QStringLiteral(" AND DESDIS.EMPRESA = '01'") : QString();
        // Returns in cents the Valor2 and Valor3 of the nth row with the given balco. With nth 1,
        // the first match only decrements nth and the second match returns. A missing row is a
        // test failure and compares as 0 | 0.
        const auto row = [](const report::DataSet &rows, const QString &balco, int nth = 0) {
            for (int r = 0; r < rows.rowCount(); ++r)
                if (rows.value(r, QStringLiteral("balco")).toString() == balco && nth-- == 0)
                    return std::pair {
                        report::toCents(rows.value(r, QStringLiteral("Valor2")).toDouble()),
                        report::toCents(rows.value(r, QStringLiteral("Valor3")).toDouble())};
            ADD_FAILURE() << balco.toStdString();
            return std::pair {qint64(0), qint64(0)};
        };

        // The text between the outer LIKE quotes, so the condition reads X.CODRE LIKE '1%' or
        // codre like '2%' or codre like '97%' or codre like '95%'.
        const QString revenue
            = QStringLiteral("1%' or codre like '2%' or codre like '97%' or codre like '95%");
        const QString head = QStringLiteral("SELECT CAST(SUM(RECEIT.VAREC) AS NUMERIC(14,2)) AS "
                                            "VALOR FROM RECEIT INNER JOIN RECDIS X ON "
                                            "X.FICHA=RECEIT.FICHA WHERE ");
        // Row 10 is checked against two receipt sums: the month with both date bounds and the year
        // with the upper bound only, which gives 1700 and 3090 for March.
        EXPECT_EQ(row(*d.receita, QStringLiteral("10")),
            std::pair(value(head + "RECEIT.DTLAN>='" + start + "' AND RECEIT.DTLAN<='" + end
                          + "' AND (X.CODRE LIKE '" + revenue + "')" + vx + " " + e6),
                value(head + "RECEIT.DTLAN<='" + end + "' AND (X.CODRE LIKE '" + revenue + "')" + vx
                    + " " + e6)));

        const QString functions = QStringLiteral("0%' or cfpro like '1%' or cfpro like '2%");
        const QString vda = QStringLiteral(" AND") + vd;
        // For row 21, the month sums VADEM dated in March. The year has no lower date bound, so
        // the 2007 Saúde commitment adds 250, and it keeps negatives only when the parent's DATAE
        // month is 3 or less.
        EXPECT_EQ(row(*d.despesa, QStringLiteral("21")),
            std::pair(value("SELECT CAST(SUM(VADEM) AS NUMERIC(14,2)) AS VALOR FROM DESPES INNER "
                            "JOIN DESDIS X ON X.FICHA = DESPES.FICHA WHERE DESPES.DATAE>='"
                          + start + "' AND  DESPES.DATAE<='" + end + "' AND (X.CFPRO LIKE '"
                          + functions + "')" + vda + " " + e6),
                value("SELECT CAST(SUM(DESPES.VADEM) AS NUMERIC(14,2)) AS VALOR FROM DESPES "
                      "INNER JOIN DESDIS X ON X.FICHA = DESPES.FICHA WHERE (DESPES.VADEM>0 OR "
                      "(DESPES.VADEM<0 AND DESPES.PKEMPA IN (SELECT D.PKEMP FROM DESPES D WHERE "
                      "EXTRACT(MONTH FROM D.DATAE)<=3))) AND  DESPES.DATAE<='"
                    + end + "' AND (X.CFPRO LIKE '" + functions + "')" + vda + " " + e6)));

        // Row 2310 sums extra-budget payments on 3211 lines from VIEWVAPAG by payment date. In
        // March that is commitment 10's 600.
        const QString carried = QStringLiteral("  AND DESDIS.EXTRA='S' AND BALCO LIKE '3211%' ");
        EXPECT_EQ(row(*d.despesa, QStringLiteral("2310")),
            std::pair(value("SELECT CAST(SUM(VAPAG) AS NUMERIC(14,2)) AS VALOR  FROM VIEWVAPAG X "
                            "INNER JOIN DESDIS ON X.FICHA = DESDIS.FICHA WHERE X.DTPAG>='"
                          + start + "' AND X.DTPAG<='" + end + "' " + carried + vx + " " + e3),
                value("SELECT CAST(SUM(VAPAG) AS NUMERIC(14,2)) AS VALOR FROM VIEWVAPAG X INNER "
                      "JOIN DESDIS ON X.FICHA = DESDIS.FICHA WHERE  X.DTPAG<='"
                    + end + "' " + carried + vx + " " + e3)));

        // The three extra-budget payment kinds: 323 but not 3237, 3237, and anything outside 323
        // and 3211. The first two both carry code 2330 and are told apart by their order.
        const std::pair<const char *, const char *> extras[]
            = {{"2330", " and (balco like '323%') and (balco not like '3237%') "},
                {"2330", " and (balco like '3237%') "},
                {"2340", " and (balco not like '323%') and (balco not like '3211%')"}};
        int nth = 0;
        for (const auto &[code, filtro] : extras) {
            qint64 vm = 0, vy = 0;
            // Months 1 to 3 are summed one by one, adding direct payments of SUBEM 0 commitments
            // to DESSUB parcels by payment month. March's sum is the month column and the running
            // sum the year column, so transfers give 30 + 0 + 0, read as 0 | 30.
            for (int i = 1; i <= 3; ++i) {
                const QString f = QString::fromLatin1(filtro);
                const QString m = QString::number(i);
                const qint64 w
                    = value("SELECT SUM(CAST(DESPES.VAPAG AS NUMERIC(14,2))) AS NOMES FROM DESPES "
                            "INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA  WHERE "
                          + vd + " " + f + " " + e3
                          + " AND DESPES.SUBEM=0 AND  (DESDIS.EXTRA='S') AND  EXTRACT(MONTH FROM "
                            "DESPES.DTPAG)="
                          + m)
                    + value("SELECT SUM(CAST(DESSUB.VAPAG AS NUMERIC(14,2))) AS NOMES FROM DESSUB  "
                            "LEFT JOIN DESPES ON DESPES.PKEMP=DESSUB.PKEMP  LEFT JOIN DESDIS ON "
                            "DESDIS.FICHA=DESPES.FICHA  WHERE  "
                        + vd + " " + f + " " + e3
                        + " AND  DESDIS.EXTRA='S' AND  EXTRACT(MONTH FROM DESSUB.DTPAG)=" + m);
                vy += w;
                if (i == 3)
                    vm = w;
            }
            const QString c = QString::fromLatin1(code);
            // nth advances only on 2330, so the deposit row is matched first and the transfer row
            // second.
            EXPECT_EQ(row(*d.despesa, c, c == QLatin1String("2330") ? nth++ : 0), std::pair(vm, vy))
                << code << filtro;
        }
    }
}

// Uses a database loaded from the tables file alone, so building the statement must throw
// db::DbError.
TEST(AnexoIVFailure, AMissingViewIsADatabaseErrorAndNoStatement)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    // The tables without the views and procedures: the payment readings fail.
    test::TempDatabase db;
    db.loadSqlFile("01_tables.sql");
    AnnexSelection s;
    s.period = periodOf(3, 2008);
    test::RecordingMessenger messenger;
    EXPECT_THROW(
        findAnnex(QStringLiteral("IV"))->build(db.connection(), s, {}, messenger), db::DbError);
}

} // namespace
