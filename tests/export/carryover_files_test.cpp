// Files 24-27 (carried-over commitments) on a small fixture database.
#include "writer_fixture.h"

#include <algorithm>

using namespace mirax::test::writers;
using mirax::db::Null;
using mirax::db::Param;

namespace {

class CarryoverFiles : public WriterTest
{
protected:
    void SetUp() override
    {
        // The skip comes before any insert, because every exec needs an open database.
        MIRAX_SKIP_WITHOUT_DATABASE();
        exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
        exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA')");
        exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (5, 'PAPELARIA', "
             "'12.345.678/0001-95')");
        exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (6, 'JOSE', NULL)");
        const char *desdis = "INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA, BALCO) VALUES "
                             "(?, '9999999', ?, ?, ?)";
        // The parameters follow the column list: FICHA, EXTRA, EMPRESA, BALCO. Appropriations 40
        // (entity 1) and 41 (entity 2) are carried over (EXTRA 'S'). Appropriation 42 is not, so
        // anything booked on it must never reach files 24 to 27.
        exec(desdis, {40, QString("S"), 1, QString("321101")});
        exec(desdis, {41, QString("S"), 2, QString("321101")});
        exec(desdis, {42, QString("N"), 1, QString("333903")});
        // '1234-5' sits under a 3112 ledger account and 'CX01' under a 3111 one. In file 26, the
        // first is written as its digits, "000000012345", and the second as twelve zeros.
        exec("INSERT INTO DESCON (CONTA, BALCO, EMPRESA) VALUES ('1234-5', '311201', 1)");
        exec("INSERT INTO DESCON (CONTA, BALCO, EMPRESA) VALUES ('CX01', '311101', 1)");

        // Commitments of 2007 carried over, with their classification of origin.
        carried(1, 101, 40, 5, "EX", QDate(2007, 12, 28), 800.0, QString("resto\r\nde 2007"),
            "04.122.0001.2001", "3.3.90.39.00", Null {}, QDate(2007, 12, 20), QString("NF 123"));
        // No creditor at all, a short programme code (no action), group 1.
        carried(2, 102, 40, Null {}, "OR", QDate(2008, 3, 3), 50.0, Null {}, "04.122.0001",
            "3.1.90.11.00");
        // Entity 2, a creditor without document, dated in February.
        carried(3, 103, 41, 6, "GL", QDate(2008, 2, 10), 20.0, QString("x"), "10.301.0002.2002",
            "3.3.90.30.00");
        // Not carried over.
        carried(4, 104, 42, 5, "OR", QDate(2008, 3, 3), 70.0, Null {}, "04.122.0001.2001",
            "3.3.90.39.00");
    }

    // CODLO_ANT is always '1020301'. SUBSTRING from 2 for 5 gives "02030", which appears in every
    // expected record. The program and expense codes of origin go to CFPRO_ANT and CATEC_ANT.
    // PKEMPA, DTLIQ and DOCUM default to NULL, so a plain commitment has no cancelled commitment,
    // no liquidation date and no document.
    void carried(int pkemp, int nempg, int ficha, const Param &codif, const char *tpem, QDate datae,
        double vadem, const Param &produ, const char *cfpro, const char *catec,
        const Param &pkempa = Null {}, const Param &dtliq = Null {}, const Param &docum = Null {})
    {
        exec("INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, CODIF, TPEM, DATAE, VADEM, PRODU, "
             "DTLIQ, DOCUM, CODLO_ANT, CFPRO_ANT, CATEC_ANT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
             "?, ?, '1020301', ?, ?)",
            {pkemp, pkempa, nempg, ficha, codif, QString::fromLatin1(tpem), datae, vadem, produ,
                dtliq, docum, QString::fromLatin1(cfpro), QString::fromLatin1(catec)});
    }

    // The id is used as both ID and ORDPG, and ITEM is always 1. With the default NUMSUB of 0, the
    // document comes from the commitment's DOCUM. That is why the "NF 123" of commitment 101 shows
    // up in file 26.
    void payment(int id, int pkemp, int nempg, const char *conta, const char *cheqn, double valor,
        QDate dtlan, int numsub = 0)
    {
        exec("INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, ITEM, PKEMP, NEMPG, NUMSUB, CONTA, CHEQN, "
             "VALOR, DTLAN) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?)",
            {id, id, pkemp, nempg, numsub, QString::fromLatin1(conta), QString::fromLatin1(cheqn),
                valor, dtlan});
    }
};

// 14 characters plus 241 blanks give 255, the width of one half of the description. This is the
// second half whenever the text fits in the first 255 characters.
const QByteArray kNada = "NADA INFORMADO" + blanks(241);

} // namespace

TEST_F(CarryoverFiles, RestosInscritosJanuarySendsAllOtherMonthsTheirOwn)
{
    // The January run sends every carried-over commitment, whatever its date. That gives 101, 102
    // and 103, while 104 is left out through appropriation 42.
    const auto january = write(24, runValues(1));
    ASSERT_EQ(january.records.size(), 3u);
    std::vector<QByteArray> records = january.records;
    // The 7 characters at offset 50 hold NEMPG. The fields before it take
    // 6+4+5+2+3+4+4+6+1+1+2+2+1+9 = 50 characters, so this sort orders the records as 101, 102,
    // 103.
    std::sort(records.begin(), records.end(),
        [](const QByteArray &a, const QByteArray &b) { return a.mid(50, 7) < b.mid(50, 7); });
    // The line break in "resto\r\nde 2007" is dropped, which gives "RESTODE 2007" (12 characters)
    // plus 243 blanks, 255 in all. The "1" after NEMPG is the kind of an EX commitment carried
    // over. The "1" after the document is the expense class of group 3, element 39.
    EXPECT_EQ(records[0],
        bytes({"000000", "2007", "02030", "04", "122", "0001", "2001", "000000", "3", "3", "90",
            "39", "9", "000000000", "0000101", "1", "28122007", "0000000000800,00"})
            + "RESTODE 2007" + blanks(243) + kNada + "12345678000195" + "1" + "00000000"
            + "000000");
    // Without creditor: no fallback to a code, zeros; no action: "0000".
    EXPECT_EQ(records[1],
        bytes({"000000", "2008", "02030", "04", "122", "0001", "0000", "000000", "3", "1", "90",
            "11", "9", "000000000", "0000102", "1", "03032008", "0000000000050,00"})
            + blanks(255) + kNada + "00000000000000" + "6" + "00000000" + "000000");
    // The eighth character is the kind of a GL commitment, "3".
    EXPECT_EQ(records[2].mid(50, 8), "00001033");
    // Offset 592 is 50+7+1+8+16+255+255, where the creditor document starts. Creditor 6 has a NULL
    // INSMF, so the field is fourteen zeros; the creditor code 6 is not used in its place.
    EXPECT_EQ(records[2].mid(592, 14), "00000000000000");

    // Sorting makes the check independent of the order in which the writer reports problems.
    QStringList problems = january.problems;
    problems.sort();
    EXPECT_EQ(problems,
        (QStringList {"24. RESTOSINSCRITOS == CODIGO() - CPF/CNPJ CREDOR INVALIDO",
            "24. RESTOSINSCRITOS == CODIGO(6) - CPF/CNPJ CREDOR INVALIDO",
            "24. RESTOSINSCRITOS == EMPENHO(102) - FUNCAO, SUB, PROG,PROJATIV "
            "IVALIDO"}));
    EXPECT_TRUE(january.solutions.contains(
        "INFORME NO MODULO CONTAS MENU DESPESA > 7 > 9 (CLIQUE EM MANUTENCAO TIPO)"));

    // Other months: only the commitments dated in the month.
    const auto march = write(24, runValues(3));
    // Only commitment 102 is dated in March. Its record matches the one from the January run byte
    // for byte.
    ASSERT_EQ(march.records.size(), 1u);
    EXPECT_EQ(march.records[0], records[1]);
    const auto february = write(24, runValues(2));
    ASSERT_EQ(february.records.size(), 1u);
    EXPECT_EQ(february.records[0].mid(50, 7), "0000103");
    // And an entity only its own.
    EXPECT_EQ(write(24, runValues(1, 2)).records.size(), 1u);
}

TEST_F(CarryoverFiles, CancelamentoRestos)
{
    // The eleventh argument, PKEMPA, names the cancelled commitment: 1 points to the commitment
    // with NEMPG 101, and 2 to the one with NEMPG 102.
    carried(5, 201, 40, 5, "ES", QDate(2008, 3, 15), -250.0, Null {}, "", "", 1);
    carried(6, 202, 40, 5, "ES", QDate(2008, 3, 16), -10.5, QString("cancelado\r\nem parte"), "",
        "", 2);
    carried(7, 203, 42, 5, "ES", QDate(2008, 3, 16), -1.0, Null {}, "", "", 4); // not carried

    // Each record starts with the same fields and then the year, so sorting whole records puts the
    // 2007 record first.
    auto records = write(25, runValues(3)).records;
    std::sort(records.begin(), records.end());
    ASSERT_EQ(records.size(), 2u);
    // The year and the liquidation flag are those of the cancelled commitment.
    EXPECT_EQ(records[0],
        bytes({"000000", "2007", "02030", "0000101", "0000201", "15032008", "0000000000250,00",
            "NAO INFORMADO"})
            + blanks(107) + "S" + "000000");
    EXPECT_EQ(records[1],
        bytes({"000000", "2008", "02030", "0000102", "0000202", "16032008", "0000000000010,50",
            "CANCELADOEM PARTE"})
            + blanks(103) + "N" + "000000");
}

TEST_F(CarryoverFiles, PagamentosRestosBankAndCashWithAndWithoutEntity)
{
    // A DOCUM of 'S/N' makes the document fields "9" followed by 27 blanks, which is the tail of
    // bank12.
    exec("UPDATE DESPES SET DOCUM = 'S/N' WHERE PKEMP = 3");
    payment(11, 1, 101, "1234-5", "55", 300.0, QDate(2008, 3, 20));
    payment(10, 1, 101, "CX01", "DESCONTO", -20.0, QDate(2008, 3, 20));
    payment(12, 3, 103, "1234-5", "", 5.0, QDate(2008, 3, 21));
    payment(13, 4, 104, "1234-5", "", 5.0, QDate(2008, 3, 21)); // not carried over
    payment(14, 1, 101, "1234-5", "", 5.0, QDate(2008, 4, 1)); // another month

    // Middle fields that are the same in all three records.
    const QByteArray zeros
        = bytes({"00000000000", "000", "000000", "000000000000", "99", "000000"});
    // The cash account is written as twelve zeros. "DESCONTO" is cut to six characters, "DESCON".
    // The negative amount keeps its sign. "NF 123" is padded to 20 characters and followed by 7
    // blanks instead of the 5 blanks and "PI" of the default form.
    const QByteArray cash10 = bytes({"000000", "2007", "02030", "0000101", "0000010", "20032008",
                                  "-000000000020,00", "000000000000", "DESCON"})
        + zeros + "1" + "NF 123" + blanks(14) + blanks(7);
    const QByteArray bank11 = bytes({"000000", "2007", "02030", "0000101", "0000011", "20032008",
                                  "0000000000300,00", "000000012345", "000055"})
        + zeros + "1" + "NF 123" + blanks(14) + blanks(7);
    const QByteArray bank12 = bytes({"000000", "2008", "02030", "0000103", "0000012", "21032008",
                                  "0000000000005,00", "000000012345", "000000"})
        + zeros + "9" + blanks(27);

    // Records come in (NEMPG, ID) order: ID 10 comes before ID 11 within NEMPG 101, and then comes
    // 103. Payments 13 and 14 never appear.
    EXPECT_EQ(write(26, runValues(3)).records, (std::vector<QByteArray> {cash10, bank11, bank12}));
    EXPECT_EQ(write(26, runValues(3, 1)).records, (std::vector<QByteArray> {cash10, bank11}));
    EXPECT_EQ(write(26, runValues(3, 2)).records, (std::vector<QByteArray> {bank12}));
}

TEST_F(CarryoverFiles, RetencaoRestosLooksUpPaymentAndKind)
{
    // Fund 60 has a retention kind of "1" and fund 61 a kind of "4", the same codes the
    // retentionKind test maps.
    exec("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA) VALUES (60, '1113.05.01', 'S', 1)");
    exec("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA) VALUES (61, '1210.29.00', 'S', 1)");
    const char *receit = "INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC, PKEMP) VALUES "
                         "(?, ?, ?, ?, ?)";
    // The February retention is not summed, but as the lowest key it decides the kind.
    exec(receit, {19, 61, QDate(2008, 2, 1), 100.0, 1});
    // 15.0 and 5.0, both booked on 20 March for commitment 1, add up to the 20,00 of the first
    // record. Its kind is "4", which comes from retention 19 of fund 61.
    exec(receit, {21, 61, QDate(2008, 3, 20), 15.0, 1});
    exec(receit, {20, 60, QDate(2008, 3, 20), 5.0, 1});
    exec(receit, {22, 61, QDate(2008, 3, 21), 7.0, 3});
    exec(receit, {23, 60, QDate(2008, 3, 21), 7.0, 4}); // not carried over
    payment(15, 1, 101, "1234-5", "DESCONTO", 5.0, QDate(2008, 3, 20));
    payment(10, 1, 101, "CX01", "DESCONTO", 15.0, QDate(2008, 3, 20));
    payment(9, 1, 101, "CX01", "DESCONTO", 15.0, QDate(2008, 2, 20)); // another month
    payment(8, 1, 101, "CX01", "CHEQUE", 15.0, QDate(2008, 3, 20)); // not the retention

    auto records = write(27, runValues(3)).records;
    std::sort(records.begin(), records.end());
    ASSERT_EQ(records.size(), 2u);
    // The first record names payment 10 rather than payment 15. Commitment 103 has no matching
    // payment, so its payment field is "0000000".
    EXPECT_EQ(records[0],
        bytes(
            {"000000", "2007", "02030", "0000101", "0000010", "0000000000020,00", "4", "000000"}));
    EXPECT_EQ(records[1],
        bytes(
            {"000000", "2008", "02030", "0000103", "0000000", "0000000000007,00", "4", "000000"}));

    // Entity 2 keeps only commitment 103.
    EXPECT_EQ(write(27, runValues(3, 2)).records.size(), 1u);
}
