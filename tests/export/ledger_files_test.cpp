// Files 28-32 and 42 on a small fixture database.
#include "writer_fixture.h"

#include <algorithm>

using namespace mirax::test::writers;
using mirax::db::Null;
using mirax::db::Param;

namespace {

// Each helper inserts one row through exec. m_ordcre and m_sequencia are pre-incremented, so
// within a case the first movement gets ORDCRE 1, the first journal line gets SEQUENCIA 1, and the
// keys never repeat.
class LedgerFiles : public WriterTest
{
protected:
    // saldoInicial is a Param so a case can pass Null {}. The files 29 and 30 write such an
    // account (B3) with a zero amount.
    void account(const char *conta, const char *balco, int empresa, const Param &saldoInicial)
    {
        exec("INSERT INTO DESCON (CONTA, BALCO, EMPRESA, SALDOINICIAL) VALUES (?, ?, ?, ?)",
            {QString::fromLatin1(conta), QString::fromLatin1(balco), empresa, saldoInicial});
    }

    // cheqn, nome and dtconc default to null. A null DTCONC is a movement the bank statement does
    // not hold yet. A null NOME comes out in file 28 as SEM DESCRICAO.
    void movement(const char *conta, QDate dtlan, double credi, double debit,
        const Param &cheqn = Null {}, const Param &nome = Null {}, const Param &dtconc = Null {})
    {
        exec("INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CHEQN, NOME, CREDI, DEBIT, DTCONC) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {++m_ordcre, QString::fromLatin1(conta), dtlan, cheqn, nome, credi, debit, dtconc});
    }

    // Bank accounts B1 and B3 of entity 1, B2 of entity 2; cash accounts of entities 1 and 2.
    void accountsAndMovements()
    {
        // March sums as file 30 expects them: B1 is 150 - 40 - 5 = 105, where the February cheque
        // counts and April's 77 does not. B2 is 10000 - 25 = 9975. SALDOINICIAL is not added to
        // either.
        account("B1", "311201", 1, 1000.0);
        account("B2", "311202", 2, 2000.0);
        account("B3", "311203", 1, Null {});
        // Cash accounts CX01 to CX03 are summed into file 29's single cash row: 300 + 50 + null =
        // 350 over all entities, or 50 for entity 2 alone.
        account("CX01", "311101", 1, 300.0);
        account("CX02", "311102", 2, 50.0);
        account("CX03", "311103", 1, Null {});
        // B1: a deposit and two cheques not yet in the bank statement, so the statement's
        // balance is zero; the February cheque is not a line of March.
        movement("B1", QDate(2008, 3, 10), 150.0, 0.0);
        movement("B1", QDate(2008, 3, 12), 0.0, 40.0, QString("000123"),
            QString("pagamento fornecedor"));
        movement("B1", QDate(2008, 2, 20), 0.0, 5.0, QString("99"), QString("antigo"));
        movement("B1", QDate(2008, 4, 2), 77.0, 0.0); // after the month
        // B2: a deposit already in the statement and a bank fee that is not.
        movement(
            "B2", QDate(2008, 3, 1), 10000.0, 0.0, Null {}, QString("deposito"), QDate(2008, 3, 2));
        // This fee has no DTCONC, so file 28 lists it as its own line of kind 5. The reconciled
        // deposit above is not listed; it only makes up B2's statement balance of 10000.
        movement("B2", QDate(2008, 3, 20), 0.0, 25.0, Null {}, QString("tarifa"));
        // Cash: 100, -30 and 5.
        movement("CX01", QDate(2008, 3, 3), 100.0, 0.0);
        movement("CX02", QDate(2008, 3, 3), 5.0, 35.0);
        // January comes before February, so this 5 is February's whole cash total. In March it
        // joins CX01's 100 and CX02's -30, giving 75.
        movement("CX03", QDate(2008, 1, 3), 5.0, 0.0);
    }

    // imp is the entry number that files 31 and 32 write after the two-digit month: month 3 with
    // IMP 12 gives 03000012.
    void journal(
        int imp, int ie, QDate datae, const Param &balco, int empresa, double credi, double debit)
    {
        exec("INSERT INTO CONDIA (SEQUENCIA, IMP, IE, DATAE, BALCO, EMPRESA, CREDI, DEBIT) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {++m_sequencia, imp, ie, datae, balco, empresa, credi, debit});
    }

    // The chart holds 111101 for entities 1 and 2 and 211801 for entity 1 only. Entry 408 (999999)
    // and entry 409 (null BALCO) have no chart row, and neither file 31 nor file 32 shows them.
    void journalEntries()
    {
        const char *chart = "INSERT INTO CONPLA_ORBE (EMPRESA, BALCO) VALUES (?, ?)";
        exec(chart, {1, QString("111101")});
        exec(chart, {1, QString("211801")});
        exec(chart, {2, QString("111101")});
        const QDate d(2008, 3, 5);
        journal(12, 1, d, QString("111101"), 1, 0.0, 100.0);
        journal(12, 40, d, QString("211801"), 1, 100.0, 0.0);
        journal(406, 12, d, QString("111101"), 2, 250.0, 0.0);
        journal(406, 12, d, QString("211801"), 1, 0.0, 250.0);
        journal(407, 33, d, QString("211801"), 1, 100.0, 250.0);
        // This line has credit and debit both 50, so its sum is zero. File 32 reads it, but no
        // record comes out.
        journal(407, 2, d, QString("111101"), 1, 50.0, 50.0);
        journal(408, 40, d, QString("999999"), 1, 10.0, 0.0); // not in the chart
        journal(409, 40, d, Null {}, 1, 10.0, 0.0); // no account
        journal(13, 1, QDate(2008, 2, 29), QString("111101"), 1, 10.0, 0.0); // February
    }

    int m_ordcre = 0;
    int m_sequencia = 0;
};

// Appends blanks up to width bytes, the width of the fixed text fields: 150 for descriptions in
// files 28 and 31, 80 for names in file 42.
QByteArray padded(const char *text, int width)
{
    QByteArray out(text);
    return out + blanks(width - int(out.size()));
}

} // namespace

// March reads six lines. B1 gives its zero statement line (1), its deposit (2, kind 2) and its
// cheque (3, kind 3). B2 gives its statement line (4, kind 1, 10000 from the reconciled deposit)
// and its fee (5, kind 5). B3 gives its empty statement line (6). That makes four records against
// rowCount 6.
TEST_F(LedgerFiles, ConciliacaoBancariaCountsEveryLineRead)
{
    accountsAndMovements();
    // The 11-digit field between the cheque number and the amount; it is zero in every record
    // here.
    const QByteArray zeros = "00000000000";

    // B1's statement line is zero: not written, but it takes the sequence number 1. B3 has
    // no movement: its zero line takes number 6.
    const auto all = write(28, runValues(3));
    EXPECT_EQ(all.rowCount, 6);
    EXPECT_EQ(all.rowsDone, 6);
    ASSERT_EQ(all.records.size(), 4u);
    EXPECT_EQ(all.records[0],
        bytes({"000000", "0000000000B1", "00000002", "2"}) + padded("SEM DESCRICAO", 150)
            + "10032008" + "000000" + zeros + "0000000000150,00" + "000000");
    // Given names are upper-cased, and the cheque number 000123 fills the six-digit field; the
    // deposit above has none and carries 000000.
    EXPECT_EQ(all.records[1],
        bytes({"000000", "0000000000B1", "00000003", "3"}) + padded("PAGAMENTO FORNECEDOR", 150)
            + "12032008" + "000123" + zeros + "0000000000040,00" + "000000");
    // A statement line is dated on the month's last day, 31032008, whatever the movements' dates.
    EXPECT_EQ(all.records[2],
        bytes({"000000", "0000000000B2", "00000004", "1"})
            + padded("SALDO DO EXTRATO BANCARIO", 150) + "31032008" + "000000" + zeros
            + "0000000010000,00" + "000000");
    EXPECT_EQ(all.records[3],
        bytes({"000000", "0000000000B2", "00000005", "5"}) + padded("TARIFA", 150) + "20032008"
            + "000000" + zeros + "0000000000025,00" + "000000");

    // With an entity the counter runs over that entity's lines only.
    const auto entity2 = write(28, runValues(3, 2));
    ASSERT_EQ(entity2.records.size(), 2u);
    // mid(18, 9) skips the 6- and 12-byte leading fields and takes the 8-digit sequence plus the
    // kind digit: 00000001 and 1 for B2's statement line, 00000002 and 5 for its fee.
    EXPECT_EQ(entity2.records[0].mid(18, 9), "000000011");
    EXPECT_EQ(entity2.records[1].mid(18, 9), "000000025");
}

// Month 1 gives one row per bank account from SALDOINICIAL, with null as zero. A last row with
// account 000000000000 sums the entity's cash accounts.
TEST_F(LedgerFiles, SaldoInicialOneRowPerBankAccountAndOneForAllCash)
{
    accountsAndMovements();
    EXPECT_EQ(write(29, runValues(1)).records,
        (std::vector<QByteArray> {bytes({"000000", "0000000000B1", "0000000001000,00", "000000"}),
            bytes({"000000", "0000000000B2", "0000000002000,00", "000000"}),
            bytes({"000000", "0000000000B3", "0000000000000,00", "000000"}),
            bytes({"000000", "000000000000", "0000000000350,00", "000000"})}));
    EXPECT_EQ(write(29, runValues(1, 2)).records,
        (std::vector<QByteArray> {bytes({"000000", "0000000000B2", "0000000002000,00", "000000"}),
            bytes({"000000", "000000000000", "0000000000050,00", "000000"})}));
    // An entity without cash accounts still gets the cash row, with zero.
    account("B9", "311209", 9, 1.0);
    EXPECT_EQ(write(29, runValues(1, 9)).records,
        (std::vector<QByteArray> {bytes({"000000", "0000000000B9", "0000000000001,00", "000000"}),
            bytes({"000000", "000000000000", "0000000000000,00", "000000"})}));

    const auto table = mirax::sagres::standardFileTable();
    ASSERT_NE(table.find(29), nullptr);
    EXPECT_EQ(table.find(29)->skip, mirax::sagres::SkipRule::InitialFiles);
}

TEST_F(LedgerFiles, SaldoMensalBanksThenOneCashTotal)
{
    accountsAndMovements();
    const auto all = write(30, runValues(3));
    // Only the three bank accounts count as rows read; the cash total is a fourth record written
    // on top of them.
    EXPECT_EQ(all.rowCount, 3);
    EXPECT_EQ(all.records,
        (std::vector<QByteArray> {bytes({"000000", "0000000000B1", "0000000000105,00", "000000"}),
            bytes({"000000", "0000000000B2", "0000000009975,00", "000000"}),
            bytes({"000000", "0000000000B3", "0000000000000,00", "000000"}),
            bytes({"000000", "000000000000", "0000000000075,00", "000000"})}));

    // February: the March movements do not count yet.
    EXPECT_EQ(write(30, runValues(2)).records.back(),
        bytes({"000000", "000000000000", "0000000000005,00", "000000"}));

    // For entity 2 the cash total is CX02 alone, 5 - 35 = -30, and the amount field holds
    // 0000000000030,00.
    const auto entity2 = write(30, runValues(3, 2));
    EXPECT_EQ(entity2.records,
        (std::vector<QByteArray> {bytes({"000000", "0000000000B2", "0000000009975,00", "000000"}),
            bytes({"000000", "000000000000", "0000000000030,00", "000000"})}));

    // No bank account: nothing found, and the cash accounts are not looked at.
    account("CX04", "311104", 4, 0.0);
    movement("CX04", QDate(2008, 3, 3), 5.0, 0.0);
    // Entity 4 has a cash account but no bank account, so not even the cash row is written. File
    // 29 behaves differently: it writes a zero cash row for an entity without cash accounts.
    const auto cashOnly = write(30, runValues(3, 4));
    EXPECT_EQ(cashOnly.rowCount, 0);
    EXPECT_TRUE(cashOnly.records.empty());
}

// March's entries 12, 406 and 407 give four records, 407 giving two kinds. The entry field is the
// month and the six-digit IMP. The date is the month's last day, not DATAE.
TEST_F(LedgerFiles, DiarioFinanceiroEntryNumbersAndKinds)
{
    journalEntries();
    const QByteArray nada = padded("NADA INFORMADO", 150);
    const std::vector<QByteArray> expected {
        bytes({"000000", "03000012", "31032008", "1", "1"}) + nada + "000000",
        bytes({"000000", "03000406", "31032008", "1", "2"}) + nada + "000000",
        bytes({"000000", "03000407", "31032008", "1", "1"}) + nada + "000000",
        bytes({"000000", "03000407", "31032008", "1", "3"}) + nada + "000000",
    };
    EXPECT_EQ(write(31, runValues(3)).records, expected);
    // The journal is always sent for all entities.
    EXPECT_EQ(write(31, runValues(3, 2)).records, expected);
}

// The account field is BALCO in 12 digits followed by the two-digit entity, so 111101 of entity 2
// gives 00000011110102. The side is 1 where debit exceeds credit and 2 where credit does. For
// example, 407 on 211801 nets 250 - 100 = 150 on side 1.
TEST_F(LedgerFiles, LancamentoContabilSidesAndSkippedZeros)
{
    journalEntries();
    const std::vector<QByteArray> expected {
        bytes({"000000", "03000012", "00000011110101", "1", "0000000000100,00", "000000"}),
        bytes({"000000", "03000012", "00000021180101", "2", "0000000000100,00", "000000"}),
        bytes({"000000", "03000406", "00000011110102", "2", "0000000000250,00", "000000"}),
        bytes({"000000", "03000406", "00000021180101", "1", "0000000000250,00", "000000"}),
        bytes({"000000", "03000407", "00000021180101", "1", "0000000000150,00", "000000"}),
    };
    const auto all = write(32, runValues(3));
    EXPECT_EQ(all.records, expected);
    EXPECT_EQ(all.rowCount, 6); // the zero sum of entry 407 was read and passed over
    // Entity 1 gives the same five records, including entry 406's line of entity 2, so the entity
    // does not restrict this file.
    EXPECT_EQ(write(32, runValues(3, 1)).records, expected);
}

TEST_F(LedgerFiles, FornecedoresPersonKindAndDocuments)
{
    // FICHA 10 belongs to entity 1 and 20 to entity 2; a commitment reaches an entity through its
    // FICHA.
    exec("INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA) VALUES (10, '1020301', 'N', 1)");
    exec("INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA) VALUES (20, '2010101', 'N', 2)");
    const char *supplier = "INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (?, ?, ?)";
    exec(supplier, {1, QString("Ana"), QString("123.456.789-01")});
    exec(supplier, {2, QString("EMPRESA X"), QString("12.345.678/0001-95")});
    exec(supplier, {3, QString("JOAO"), QString("12345678901")});
    exec(supplier, {4, QString("SEM DOC"), Null {}});
    exec(supplier, {5, Null {}, QString("98.765.432/0001-10")});
    exec(supplier, {6, QString("BIDDER"), QString("11.222.333/0001-44")});
    exec(supplier, {7, QString("LATE"), QString("555.666.777-88")});
    exec(supplier, {8, QString("OLD BIDDER"), QString("99.888.777/0001-66")});
    const char *commitment = "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM) "
                             "VALUES (?, ?, ?, ?, ?, 1)";
    const QDate march(2008, 3, 5);
    exec(commitment, {1, 1, 10, 1, march});
    exec(commitment, {2, 2, 20, 2, QDate(2008, 1, 2)}); // an earlier month counts
    exec(commitment, {3, 3, 10, 3, march});
    exec(commitment, {4, 4, 10, 4, march});
    exec(commitment, {5, 5, 10, 5, march});
    // Supplier 1 has two March commitments and also takes part in bidding 001, yet file 42 holds a
    // single ANA row.
    exec(commitment, {6, 6, 10, 1, march});
    exec(commitment, {7, 7, 10, 7, QDate(2008, 4, 1)}); // after the month
    const char *bidding = "INSERT INTO MIRAX_LICIT (EMPRESA, NUMERO, MODALIDADE, DATAHOMO) "
                          "VALUES (1, ?, 'CC', ?)";
    // Bidding 001, homologated in March, brings in BIDDER, who has no commitment. Bidding 002 was
    // homologated in February, and OLD BIDDER is not written.
    exec(bidding, {QString("001/2008"), QDate(2008, 3, 15)});
    exec(bidding, {QString("002/2008"), QDate(2008, 2, 15)});
    const char *participant = "INSERT INTO MIRAX_PARTICIPANTES (EMPRESA, NUMERO, MODALIDADE, "
                              "DOCUMENTO) VALUES (1, ?, 'CC', ?)";
    exec(participant, {QString("001/2008"), QString("11.222.333/0001-44")});
    exec(participant, {QString("001/2008"), QString("123.456.789-01")});
    exec(participant, {QString("002/2008"), QString("99.888.777/0001-66")});

    // The document field is INSMF's digits in 14 zero-filled places. SEM DOC has no INSMF and gets
    // 00000000000004, its CODIF in 14 digits.
    auto line = [](const char *document, const char *name, const char *kind) {
        return QByteArray("000000") + document + padded(name, 80) + kind + "000000";
    };
    const auto all = write(42, runValues(3));
    auto records = all.records;
    // Sorted so the comparison does not depend on the order in which the writer emits suppliers.
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records,
        (std::vector<QByteArray> {
            line("00000000000004", "SEM DOC", "2"),
            line("00012345678901", "ANA", "1"),
            line("00012345678901", "JOAO", "2"),
            line("11222333000144", "BIDDER", "2"),
            line("12345678000195", "EMPRESA X", "2"),
            line("98765432000110", "", "2"),
        }));
    // Only ANA's punctuated 11-digit CPF gets kind 1. JOAO's unpunctuated 11 digits get kind 2 and
    // an invalid-document report. Supplier 5's report names its document because it has no name.
    QStringList problems = all.problems;
    problems.sort();
    EXPECT_EQ(problems,
        (QStringList {"42. FORNECEDORES == (3 - JOAO) CPF/CNPJ DO FORNECEDOR INVALIDO",
            "42. FORNECEDORES == (4 - SEM DOC) CPF/CNPJ DO FORNECEDOR INVALIDO",
            "42. FORNECEDORES == (5 - 98.765.432/0001-10) NOME DO FORNECEDOR "
            "INVALIDO"}));
    // One solution per problem. The first points at the supplier register for JOAO's document.
    EXPECT_EQ(all.solutions.size(), 3);
    EXPECT_EQ(
        all.solutions[0], "INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES");

    // Entity 2: only the supplier of its own commitment.
    const auto entity2 = write(42, runValues(3, 2));
    EXPECT_EQ(
        entity2.records, (std::vector<QByteArray> {line("12345678000195", "EMPRESA X", "2")}));
}
