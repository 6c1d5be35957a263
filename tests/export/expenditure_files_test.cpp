// Files 14-18 on small fixture databases, record by record.
#include "writer_fixture.h"

#include <algorithm>

using namespace mirax::test::writers;
using mirax::db::Null;

namespace {

// Returns a copy sorted by raw bytes, for tests where record order is not the point; the fixed
// order is checked on its own in the last test.
std::vector<QByteArray> sorted(std::vector<QByteArray> records)
{
    std::sort(records.begin(), records.end());
    return records;
}

// Each test starts from the same seed: entities 1 and 2, three appropriations, two creditors, two
// link codes and two accounts. The helpers below add commitments and payments, and their fixed
// columns are what the expected records spell out.
class ExpenditureFiles : public WriterTest
{
protected:
    void SetUp() override
    {
        // Skips before any insert, so without a database no statement runs.
        MIRAX_SKIP_WITHOUT_DATABASE();
        exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
        exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA')");
        // Fichas 10 and 11 belong to entity 1 and differ only in EXTRA; ficha 11 ('S') holds the
        // extra-budget commitment left out of file 14. Ficha 20 belongs to entity 2.
        appropriation(10, "1020301", 'N', 1);
        appropriation(11, "1020301", 'S', 1);
        appropriation(20, "2010101", 'N', 2);
        // Creditor 5's document shows up in file 14 as 12345678000195, digits only.
        exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (5, 'PAPELARIA', "
             "'12.345.678/0001-95')");
        // Creditor 6 has no document: file 14 still writes its commitment but reports a problem,
        // and file 16 leaves it out.
        exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (6, 'JOSE', NULL)");
        // Link code 001 maps to '12', which file 17 writes; 002 has no mapped code, and its
        // payment shows 99 instead.
        exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('01', '001', "
             "'12')");
        exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('01', '002', "
             "NULL)");
        // Payments on account 1234-5 show it as 000000012345 in file 17, while payments on CX01
        // show zeros there.
        exec("INSERT INTO DESCON (CONTA, BALCO, EMPRESA) VALUES ('1234-5', '311201', 1)");
        exec("INSERT INTO DESCON (CONTA, BALCO, EMPRESA) VALUES ('CX01', '311101', 1)");
    }

    // Function, subfunction, program and action are fixed at 04, 122, 0001 and 2001, the values
    // seen in the head of file 14 records. EXTRA is bound as a one-character string.
    void appropriation(int ficha, const char *codlo, char extra, int empresa)
    {
        exec("INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, EXTRA, "
             "EMPRESA, BALCO) VALUES (?, ?, '04', '122', '0001', '2001', ?, ?, '333903')",
            {ficha, QString::fromLatin1(codlo), QString(QChar::fromLatin1(extra)), empresa});
    }

    // A commitment (positive VADEM) or reversal (negative, pkempa set).
    void commitment(int pkemp, int nempg, int ficha, int codif, const char *tpem, QDate datae,
        double vadem, const mirax::db::Param &produ = Null {}, const char *grupo = "3",
        const char *elemento = "30", const mirax::db::Param &pkempa = Null {},
        const mirax::db::Param &dtliq = Null {}, int subem = 0, const char *vincodigo = "001",
        const mirax::db::Param &docum = Null {})
    {
        // The value list follows the column order, not the parameter order, so PKEMPA is bound
        // second. CATEGORIA '3', MODALIDADE '90' and VINGRUPO '01' are fixed, which is why each
        // file 14 record carries 3 and 90.
        exec("INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, CODIF, TPEM, DATAE, VADEM, PRODU, "
             "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DTLIQ, SUBEM, VINGRUPO, VINCODIGO, DOCUM) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '3', ?, '90', ?, ?, ?, '01', ?, ?)",
            {pkemp, pkempa, nempg, ficha, codif, QString::fromLatin1(tpem), datae, vadem, produ,
                QString::fromLatin1(grupo), QString::fromLatin1(elemento), dtliq, subem,
                QString::fromLatin1(vincodigo), docum});
    }

    void payment(int id, int ordpg, int pkemp, int nempg, int numsub, const char *conta,
        const char *cheqn, double valor, QDate dtlan)
    {
        // ITEM and EMPRESA are always 1 here. The entity-2 run of the payments test still returns
        // the payments of commitment 30, so that filter does not rest on this EMPRESA column.
        exec("INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, ITEM, PKEMP, NEMPG, NUMSUB, CONTA, CHEQN, "
             "VALOR, DTLAN, EMPRESA) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, 1)",
            {id, ordpg, pkemp, nempg, numsub, QString::fromLatin1(conta),
                QString::fromLatin1(cheqn), valor, dtlan});
    }
};

// Falls in run month 3 and is written as 05032008.
const QDate kMarch5(2008, 3, 5);

} // namespace

TEST_F(ExpenditureFiles, Empenhos)
{
    // Line breaks go before cleaning: "PAPEL" meets the next line without a blank.
    const QString produ = QString::fromUtf8("Aquisição de papel\r\n") + QString(300, 'y');
    // After cleaning, the text is AQUISICAO DE PAPEL followed by 300 Y, 318 characters in all,
    // spread over two 255-wide fields: 18 characters plus 237 Y in the first, and the remaining 63
    // Y plus 192 blanks in the second.
    commitment(1, 12, 10, 5, "OR", kMarch5, 1234.56, produ);
    // No document, kind EX (not a kind here), group 1.
    commitment(2, 13, 10, 6, "EX", QDate(2008, 3, 31), 10.0, Null {}, "1", "92");
    commitment(3, 11, 10, 5, "OR", QDate(2008, 2, 28), 99.0); // another month
    commitment(4, 14, 10, 5, "OR", kMarch5, 0.0); // not positive
    commitment(5, 15, 11, 5, "OR", kMarch5, 99.0); // extra-budget
    commitment(6, 9, 20, 5, "GL", QDate(2008, 3, 1), 5.0, QString("x"), "4", "51"); // entity 2

    // Only three of the six commitments are written, because the February one, the zero one and
    // the one on extra-budget ficha 11 drop out.
    const auto ctx = write(14, runValues(3));
    ASSERT_EQ(ctx.records.size(), 3u);
    // The first 52 bytes come from appropriation 10 and from the commitment's category, group,
    // modality and element. Offset 52 starts the seven-digit commitment number.
    const QByteArray head = bytes({"000000", "2008", "02030", "04", "122", "0001", "2001", "000000",
        "3", "3", "90", "30", "99", "9", "000000000"});
    // After the number come the kind (1 for OR), the date, the 16-wide amount, the two text fields
    // and the creditor's 14-digit document with its punctuation removed.
    EXPECT_EQ(ctx.records[1],
        head + "0000012" + "1" + "05032008" + "0000000001234,56" + "AQUISICAO DE PAPEL"
            + QByteArray(237, 'Y') + QByteArray(63, 'Y') + blanks(192) + "12345678000195" + "3"
            + "00000000" + "000000");
    // A missing product text fills both 255-wide fields with NADA INFORMADO padded with blanks.
    const QByteArray nada = "NADA INFORMADO" + blanks(241);
    // Kind EX is written as a blank. For the creditor without a document, the 14-wide document
    // field holds 00000000000006 and the byte after it is 6.
    EXPECT_EQ(ctx.records[2],
        bytes({"000000", "2008", "02030", "04", "122", "0001", "2001", "000000", "3", "1", "90",
            "92", "99", "9", "000000000", "0000013", " "})
            + "31032008" + "0000000000010,00" + nada + nada + "00000000000006" + "6" + "00000000"
            + "000000");
    // Records come by commitment number, so entity 2's number 9 comes first: offset 52 holds
    // 0000009, followed by kind byte 3 for GL.
    EXPECT_EQ(ctx.records[0].mid(52, 8), "00000093");
    EXPECT_EQ(ctx.records[0].mid(608, 1), "4");
    EXPECT_EQ(ctx.records[0].mid(6, 4), "2008");

    // The commitment without document is reported, and written all the same.
    ASSERT_EQ(ctx.problems.size(), 1);
    // Problems and solutions are parallel lists, and the message names commitment 13 in
    // parentheses.
    EXPECT_EQ(ctx.problems[0], "14. EMPENHOS == (13) CPF/CNPJ DO CREDOR INVALIDO");
    EXPECT_EQ(
        ctx.solutions[0], "INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES");
    // Both counters equal the three written records, not the six inserted rows.
    EXPECT_EQ(ctx.rowCount, 3);
    EXPECT_EQ(ctx.rowsDone, 3);

    // An entity keeps only its own commitments.
    const auto entity2 = write(14, runValues(3, 2));
    // Entity 2 gets only its commitment 9.
    ASSERT_EQ(entity2.records.size(), 1u);
    EXPECT_EQ(entity2.records[0].mid(52, 7), "0000009");
    // No commitment that passes the filters is dated April, so a run for 4 finds no rows.
    EXPECT_EQ(write(14, runValues(4)).rowCount, 0);
}

TEST_F(ExpenditureFiles, EstornoWritesTheAbsoluteValue)
{
    commitment(1, 12, 10, 5, "OR", kMarch5, 1234.56);
    // Reversals 20 and 21 point at commitment 1 through PKEMPA, so file 15 writes 0000012 before
    // their own numbers. Reversal 22 falls in April and is left out.
    commitment(7, 20, 10, 5, "ES", QDate(2008, 3, 10), -500.0, QString("estorno\r\nparcial"), "3",
        "30", 1);
    commitment(
        8, 21, 10, 5, "ES", QDate(2008, 3, 11), -0.5, Null {}, "3", "30", 1, QDate(2008, 3, 11));
    commitment(9, 22, 10, 5, "ES", QDate(2008, 4, 1), -1.0, Null {}, "3", "30", 1);

    const auto ctx = write(15, runValues(3));
    const auto records = sorted(ctx.records);
    ASSERT_EQ(records.size(), 2u);
    // The amount -500 becomes 500,00. The text loses CR LF without a blank and is padded to 120
    // characters (14 + 106). The flag is N because this reversal has no DTLIQ.
    EXPECT_EQ(records[0],
        bytes({"000000", "2008", "02030", "0000012", "0000020", "10032008", "0000000000500,00",
            "ESTORNOPARCIAL"})
            + blanks(106) + "N" + "000000");
    // The amount -0.5 becomes 0,50, and the missing text becomes NAO INFORMADO padded to 120 (13 +
    // 107). The flag is S, matching the DTLIQ given to reversal 21.
    EXPECT_EQ(records[1],
        bytes({"000000", "2008", "02030", "0000012", "0000021", "11032008", "0000000000000,50",
            "NAO INFORMADO"})
            + blanks(107) + "S" + "000000");
    EXPECT_TRUE(ctx.problems.isEmpty());
}

TEST_F(ExpenditureFiles, LiquidacaoSumsPerCommitmentAndDate)
{
    // Commitment 12, liquidated as a whole on 20 March, gives one record with its full value.
    commitment(
        1, 12, 10, 5, "OR", kMarch5, 1234.56, Null {}, "3", "30", Null {}, QDate(2008, 3, 20));
    commitment(2, 13, 10, 6, "OR", kMarch5, 10.0, Null {}, "3", "30", Null {},
        QDate(2008, 3, 20)); // creditor without document: left out
    // Commitment 15 has SUBEM 2 and no DTLIQ of its own. Its two splits of 100 and 50 share 21
    // March, so file 16 writes one record of 100 + 50 = 150,00 dated 21032008.
    commitment(6, 15, 10, 5, "OR", kMarch5, 150.0, Null {}, "3", "30", Null {}, Null {}, 2);
    exec("INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, DTLIQ) VALUES (6, 1, 100, '2008-03-21')");
    exec("INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, DTLIQ) VALUES (6, 2, 50, '2008-03-21')");

    const auto records = sorted(write(16, runValues(3)).records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0],
        bytes({"000000", "2008", "02030", "0000012", "20032008", "0000000001234,56", "000000"}));
    EXPECT_EQ(records[1],
        bytes({"000000", "2008", "02030", "0000015", "21032008", "0000000000150,00", "000000"}));
}

TEST_F(ExpenditureFiles, PagamentosBankAndCashHalvesWithAndWithoutEntity)
{
    commitment(1, 12, 10, 5, "OR", kMarch5, 1234.56, Null {}, "3", "30", Null {}, Null {}, 0, "001",
        QString("NF 123"));
    commitment(6, 15, 10, 5, "OR", kMarch5, 150.0, Null {}, "3", "30", Null {}, Null {}, 2, "002");
    exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DOC) VALUES (6, 2, 'NF 9')");
    exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DOC) VALUES (6, 1, 'S/N')");
    commitment(30, 12, 20, 5, "OR", kMarch5, 80.0, Null {}, "3", "30", Null {}, Null {}, 0, "001",
        QString("S/N"));

    // Payments are inserted out of ID order. Payment 8 is a negative amount on the cash account.
    payment(8, 2, 1, 12, 0, "CX01", "DESCONTO", -500.0, QDate(2008, 3, 26));
    payment(7, 1, 1, 12, 0, "1234-5", "000321", 1000.0, QDate(2008, 3, 25));
    payment(9, 3, 6, 15, 2, "1234-5", "77", 50.0, QDate(2008, 3, 27));
    payment(4, 4, 30, 12, 0, "CX01", "", 30.0, QDate(2008, 3, 2));
    payment(3, 5, 30, 12, 0, "1234-5", "1", 50.0, QDate(2008, 3, 2));
    payment(2, 6, 30, 12, 0, "1234-5", "1", 50.0, QDate(2008, 4, 2)); // another month

    const QByteArray tail = bytes({"00000000000", "000", "000000", "000000000000"});
    // Bank payment 7 carries commitment 12, payment ID 7, the account digits zero-padded to 12,
    // cheque 000321 and link code 12. These are followed by 1, the commitment's document NF 123 in
    // 20 places, five blanks and PI.
    const QByteArray bank7
        = bytes({"000000", "2008", "02030", "0000012", "0000007", "25032008", "0000000001000,00"})
        + "000000012345" + "000321" + tail + "12" + "000000" + "1" + "NF 123" + blanks(14)
        + blanks(5) + "PI";
    // Cash payment 8 keeps the minus in front of the amount. Its account field is zeros, and the
    // cheque text DESCONTO is cut to six characters.
    const QByteArray cash8
        = bytes({"000000", "2008", "02030", "0000012", "0000008", "26032008", "-000000000500,00"})
        + "000000000000" + "DESCON" + tail + "12" + "000000" + "1" + "NF 123" + blanks(14)
        + blanks(5) + "PI";
    // Split 2 of commitment 15 uses link code 002, hence 99. With no commitment document it gets 9
    // and 27 blanks, even though its DESSUB row holds NF 9.
    const QByteArray sub9
        = bytes({"000000", "2008", "02030", "0000015", "0000009", "27032008", "0000000000050,00"})
        + "000000012345" + "000077" + tail + "99" + "000000" + "9" + blanks(27);
    // These are entity 2's payments on commitment 30. Its S/N document also gives 9 and blanks,
    // and the empty cheque of cash payment 4 becomes 000000. The third field reads 01010, where
    // entity 1's records read 02030.
    const QByteArray other3
        = bytes({"000000", "2008", "01010", "0000012", "0000003", "02032008", "0000000000050,00"})
        + "000000012345" + "000001" + tail + "12" + "000000" + "9" + blanks(27);
    const QByteArray other4
        = bytes({"000000", "2008", "01010", "0000012", "0000004", "02032008", "0000000000030,00"})
        + "000000000000" + "000000" + tail + "12" + "000000" + "9" + blanks(27);

    // Consolidated: both entities, by commitment number and then by split.
    const auto all = write(17, runValues(3));
    // The April payment 2 is left out, which leaves five.
    ASSERT_EQ(all.records.size(), 5u);
    // Within commitment number 12, entity 2's payments 3 and 4 come before entity 1's payments 7
    // and 8.
    EXPECT_EQ(all.records[0], other3);
    EXPECT_EQ(all.records[1], other4);
    EXPECT_EQ(all.records[2], bank7);
    EXPECT_EQ(all.records[3], cash8);
    EXPECT_EQ(all.records[4], sub9);

    // Entity 1: both halves filter by the entity.
    const auto one = write(17, runValues(3, 1));
    ASSERT_EQ(one.records.size(), 3u);
    EXPECT_EQ(one.records[0], bank7);
    EXPECT_EQ(one.records[1], cash8);
    EXPECT_EQ(one.records[2], sub9);

    const auto two = write(17, runValues(3, 2));
    ASSERT_EQ(two.records.size(), 2u);
    EXPECT_EQ(two.records[0], other3);
    EXPECT_EQ(two.records[1], other4);
}

TEST_F(ExpenditureFiles, RetecaoTakesTheKindFromTheRetentionsOwnRevenueLine)
{
    commitment(1, 12, 10, 5, "OR", kMarch5, 1234.56);
    commitment(6, 15, 10, 5, "OR", kMarch5, 150.0);
    // A revenue line that happens to share the number of the commitment's expense line.
    exec("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA) VALUES (10, '1919.99', 'N', 1)");
    // Fichas 50 to 52 are extra-budget revenue lines of entity 1, one for each retention kind
    // expected below.
    exec("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA) VALUES (50, '1113.05.01', 'S', 1)");
    exec("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA) VALUES (51, '1210.29.00', 'S', 1)");
    exec("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA) VALUES (52, '1112.04', 'S', 1)");
    const char *insert = "INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC, PKEMP, NUMSUB) VALUES "
                         "(?, ?, ?, ?, ?, ?)";
    // Retentions are the rows with PKEMP set. NUMSUB may be null, 0 or a split number.
    exec(insert, {1, 50, QDate(2008, 3, 25), 30.5, 1, Null {}});
    exec(insert, {2, 51, QDate(2008, 3, 25), 20.0, 6, 0});
    exec(insert, {3, 52, QDate(2008, 3, 26), 7.0, 6, 2});
    exec(insert, {4, 50, QDate(2008, 3, 26), 99.0, Null {}, Null {}}); // not a retention
    exec(insert, {5, 50, QDate(2008, 4, 1), 99.0, 1, Null {}}); // another month

    const auto records = sorted(write(18, runValues(3)).records);
    ASSERT_EQ(records.size(), 3u);
    // Ficha 50 gives kind 1, ficha 51 kind 4 and ficha 52 kind 2, each taken from the retention's
    // own revenue line. Revenue ficha 10, which shares the number of the commitments' expense
    // line, does not decide it here.
    EXPECT_EQ(records[0],
        bytes(
            {"000000", "2008", "02030", "0000012", "0000001", "0000000000030,50", "1", "000000"}));
    EXPECT_EQ(records[1],
        bytes(
            {"000000", "2008", "02030", "0000015", "0000000", "0000000000020,00", "4", "000000"}));
    EXPECT_EQ(records[2],
        bytes(
            {"000000", "2008", "02030", "0000015", "0000002", "0000000000007,00", "2", "000000"}));
}

// Files without an order of their own would follow the engine's plan, which changes with the
// index statistics. Rows are inserted against the expected order, so storage order shows.
TEST_F(ExpenditureFiles, RecordsComeInAFixedOrderWhateverTheInsertionOrder)
{
    // Commitments 30 of both entities (one number per entity), inserted highest key first.
    commitment(9, 30, 20, 5, "OR", kMarch5, 10.0);
    // Commitment number 30 exists in both entities, under keys 8 and 9.
    commitment(8, 30, 10, 5, "OR", kMarch5, 20.0);
    commitment(7, 12, 10, 5, "OR", kMarch5, 30.0);
    // Reversals: number 41 before 40, and two numbered 40 with the higher key first.
    commitment(16, 41, 10, 5, "ES", QDate(2008, 3, 10), -1.0, Null {}, "3", "30", 7);
    commitment(15, 40, 20, 5, "ES", QDate(2008, 3, 10), -2.0, Null {}, "3", "30", 9);
    commitment(14, 40, 10, 5, "ES", QDate(2008, 3, 10), -3.0, Null {}, "3", "30", 8);
    exec("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA) VALUES (50, '1113.05.01', 'S', 1)");
    const char *insert = "INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC, PKEMP, NUMSUB) VALUES "
                         "(?, ?, ?, ?, ?, ?)";
    exec(insert, {6, 50, QDate(2008, 3, 25), 6.0, 7, Null {}});
    exec(insert, {5, 50, QDate(2008, 3, 25), 5.0, 8, Null {}});

    // Holds one file and the offset and width of a field whose value differs per row, so the list
    // of those slices shows the row order.
    struct Case
    {
        int file;
        int from, length; // the field that shows the order
        std::vector<QByteArray> expected;
    };
    // The slices are the 16-wide amount fields. File 14 expects commitment 12 before both
    // number-30 commitments, and entity 1's key 8 before entity 2's key 9. File 15 expects number
    // 40 before 41, and key 14 before key 15. File 18 expects ID 5 before ID 6, although ID 5's
    // commitment number 30 is higher than ID 6's 12.
    const std::vector<Case> cases {
        {14, 68, 16, {"0000000000030,00", "0000000000020,00", "0000000000010,00"}},
        {15, 37, 16, {"0000000000003,00", "0000000000002,00", "0000000000001,00"}},
        {18, 29, 16, {"0000000000005,00", "0000000000006,00"}},
    };
    for (const Case &c : cases) {
        // Labels any failure with the file number.
        SCOPED_TRACE(c.file);
        const auto ctx = write(c.file, runValues(3));
        std::vector<QByteArray> got;
        for (const QByteArray &r : ctx.records)
            got.push_back(r.mid(c.from, c.length));
        EXPECT_EQ(got, c.expected);
    }
}
