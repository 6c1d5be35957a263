// Files 19-23 on a small fixture database: revenue kinds, account identifiers and the
// partition of the extra-budget movements between the ordinary files and the transfers.
#include "writer_fixture.h"

#include <algorithm>

using namespace mirax::test::writers;

namespace {

class RevenueFiles : public WriterTest
{
protected:
    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        for (int empresa : {1, 2, 12})
            exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, 'ENTIDADE')", {empresa});
    }

    void revenueLine(
        int ficha, const char *codre, const char *extra, int empresa, const char *balco = "")
    {
        exec("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO) VALUES (?, ?, ?, ?, ?)",
            {ficha, QString::fromLatin1(codre), QString::fromLatin1(extra), empresa,
                QString::fromLatin1(balco)});
    }

    void entry(int id, int ficha, double varec, QDate dtlan = QDate(2008, 3, 10))
    {
        exec("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (?, ?, ?, ?)",
            {id, ficha, dtlan, varec});
    }

    // An extra-budget expense line paid as a whole on dtpag.
    void extraPayment(
        int ficha, const char *balco, int empresa, double vapag, QDate dtpag = QDate(2008, 3, 12))
    {
        exec("INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA, BALCO) VALUES (?, '1020301', "
             "'S', ?, ?)",
            {ficha, empresa, QString::fromLatin1(balco)});
        exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, VAPAG, DTPAG, SUBEM) VALUES "
             "(?, ?, ?, ?, ?, ?, ?, 0)",
            {ficha, ficha, ficha, dtpag, vapag, vapag, dtpag});
    }
};

} // namespace

TEST_F(RevenueFiles, ReceitaOrcamentariaKindsAndCodes)
{
    revenueLine(1, "1112.02.00", "N", 1);
    revenueLine(2, "9112.01.00", "N", 1); // deductions: kind 3 whatever the sign
    revenueLine(3, "1325.00.00", "N", 1);
    revenueLine(4, "1722010105", "N", 2); // a code without dots: cut to 9 digits
    revenueLine(5, "1112.02.00", "S", 1); // extra-budget
    entry(1, 1, 1000.0);
    entry(2, 1, 500.0, QDate(2008, 3, 31));
    entry(3, 2, 200.0);
    entry(4, 3, -50.0);
    entry(5, 4, 7.0);
    entry(6, 5, 1.0);
    entry(7, 1, 99.0, QDate(2008, 2, 29)); // another month

    const auto ctx = write(19, runValues(3));
    ASSERT_EQ(ctx.records.size(), 4u);
    EXPECT_EQ(ctx.records[0], bytes({"000000", "11120200 ", "1", "0000000001500,00", "000000"}));
    EXPECT_EQ(ctx.records[1], bytes({"000000", "13250000 ", "2", "0000000000050,00", "000000"}));
    EXPECT_EQ(ctx.records[2], bytes({"000000", "172201010", "1", "0000000000007,00", "000000"}));
    EXPECT_EQ(ctx.records[3], bytes({"000000", "91120100 ", "3", "0000000000200,00", "000000"}));

    const auto entity2 = write(19, runValues(3, 2));
    ASSERT_EQ(entity2.records.size(), 1u);
    EXPECT_EQ(entity2.records[0].mid(6, 9), "172201010");
}

TEST_F(RevenueFiles, ExtraBudgetAndTransfersSplitOnTheChamberPrefix)
{
    // Receipts: the chamber account 2118.. goes to file 22 only.
    revenueLine(10, "", "S", 1, "211801");
    revenueLine(11, "", "S", 1, "212101");
    revenueLine(12, "", "S", 12, "212101");
    revenueLine(13, "", "S", 2, "212201");
    entry(1, 10, 1000.0);
    entry(2, 10, -5.0); // not positive: in neither file
    entry(3, 11, 100.0);
    entry(4, 11, 50.0);
    entry(5, 12, -30.0);
    entry(6, 13, 10.0);
    entry(7, 13, -10.0); // sums to zero: left out
    // Payments: the chamber account 2128.. goes to file 23 only.
    extraPayment(30, "212801", 1, 400.0);
    extraPayment(31, "213101", 1, 300.0);
    extraPayment(33, "213301", 2, -20.0);
    extraPayment(34, "213101", 1, 999.0, QDate(2008, 4, 1));

    auto sorted = [](std::vector<QByteArray> r) {
        std::sort(r.begin(), r.end());
        return r;
    };
    EXPECT_EQ(sorted(write(20, runValues(3)).records),
        (std::vector<QByteArray> {
            bytes({"000000", "00000021210101", "1", "0000000000150,00", "000000"}),
            bytes({"000000", "00000021210112", "2", "0000000000030,00", "000000"}),
        }));
    EXPECT_EQ(sorted(write(21, runValues(3)).records),
        (std::vector<QByteArray> {
            bytes({"000000", "00000021310101", "1", "0000000000300,00", "000000"}),
            bytes({"000000", "00000021330102", "2", "0000000000020,00", "000000"}),
        }));
    const auto received = write(22, runValues(3));
    EXPECT_EQ(received.records,
        (std::vector<QByteArray> {bytes({"000000", "000077", "1", "0000000001000,00", "000000"})}));
    EXPECT_TRUE(received.problems.isEmpty());
    EXPECT_EQ(write(23, runValues(3)).records,
        (std::vector<QByteArray> {bytes({"000000", "000077", "1", "0000000000400,00", "000000"})}));

    // An entity restricts files 20 and 21, never the transfers.
    const auto extra2 = write(20, runValues(3, 2));
    EXPECT_TRUE(extra2.records.empty());
    EXPECT_EQ(extra2.rowCount, 0);
    EXPECT_EQ(write(21, runValues(3, 2)).records.size(), 1u);
    EXPECT_EQ(write(22, runValues(3, 2)).records.size(), 1u);
    EXPECT_EQ(write(23, runValues(3, 2)).records.size(), 1u);

    // Without the chamber prefixes' exclusion, ordinary files would carry the chamber
    // accounts: with other prefixes they do.
    auto values = runValues(3);
    values.camRecExtra = QStringLiteral("9999");
    values.camDepExtra = QStringLiteral("9999");
    EXPECT_EQ(write(20, values).records.size(), 3u);
    EXPECT_EQ(write(21, values).records.size(), 3u);
    EXPECT_TRUE(write(22, values).records.empty());
    EXPECT_TRUE(write(23, values).records.empty());
}

TEST_F(RevenueFiles, TransferKindsAndMissingTransferringEntity)
{
    revenueLine(10, "", "S", 1, "323601");
    revenueLine(11, "", "S", 2, "323605");
    revenueLine(12, "", "S", 1, "323701");
    entry(1, 10, 100.0);
    entry(2, 11, 20.0);
    entry(3, 12, 5.0);
    extraPayment(30, "3236", 1, 40.0);
    extraPayment(31, "323601", 1, 60.0);

    auto values = runValues(3);
    values.camRecExtra = QStringLiteral("323");
    values.camDepExtra = QStringLiteral("3236");
    values.enteTrans.clear();

    // Received: grouped by the first four characters; 3236 is kind 7. Each row reports the
    // missing transferring entity and is written with zeros.
    const auto received = write(22, values);
    EXPECT_EQ(received.records,
        (std::vector<QByteArray> {bytes({"000000", "000000", "7", "0000000000120,00", "000000"}),
            bytes({"000000", "000000", "1", "0000000000005,00", "000000"})}));
    ASSERT_EQ(received.problems.size(), 2);
    EXPECT_EQ(received.problems[0],
        QString::fromUtf8("22. TRANSFRECEBIDA == NENHUM CÓDIGO INFORMADO PARA ENTRE TRANSFERIDOR"));
    EXPECT_EQ(received.solutions[1],
        "INFORME NO MODULO ATUAL MENU RELACIONAMENTO DAS TABELAS, "
        "CODIGO DO ENTE TRANSFERIDOR");

    // Granted: only the account 3236 itself is kind 7; no report for the missing entity.
    const auto granted = write(23, values);
    EXPECT_EQ(granted.records,
        (std::vector<QByteArray> {bytes({"000000", "000000", "7", "0000000000040,00", "000000"}),
            bytes({"000000", "000000", "1", "0000000000060,00", "000000"})}));
    EXPECT_TRUE(granted.problems.isEmpty());
}
