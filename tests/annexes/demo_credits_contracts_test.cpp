// The demo's books for Anexos X, XI and XIII on a small database holding what they build on.

#include "annexes/anexo_x.h"
#include "annexes/anexo_xi.h"
#include "annexes/anexo_xiii.h"
#include "base/client_record.h"
#include "db/demo_credits_contracts.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace mirax;
using namespace mirax::annexes;

TEST(DemoCreditsContracts, MarchGivesTheAnnexesTheirCases)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    test::TempDatabase db(test::TempDatabase::Schema::Project);
    {
        using P = std::vector<db::Param>;
        db::Transaction tx = db.connection().begin();
        tx.execute(QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('DEMO', '2008')"));
        tx.execute(QStringLiteral(
            "INSERT INTO PARAMORC (LEI, DTLEI, PERCE) VALUES (512, '2007-12-18', 30)"));
        tx.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EXTRA, EMPRESA, DOTAC, CREDITO, "
                                  "ESPECIAL, VINGRUPO, VINCODIGO) VALUES "
                                  "(1, 'N', 1, 1000, 'OR', 'N', '001', '001')"));
        tx.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EXTRA, EMPRESA, BALCO, DOTAC, "
                                  "VINGRUPO, VINCODIGO) VALUES "
                                  "(2, 'S', 1, '321101', 0, '001', '002')"));
        for (int codif = 1; codif <= 3; ++codif)
            tx.execute(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME) VALUES (?, ?)"),
                P {codif, QStringLiteral("CREDOR %1").arg(codif)});
        // Paid in March: two of creditor 1, one each of 2 and 3.
        const int codifs[] = {1, 1, 2, 3};
        for (int i = 0; i < 4; ++i)
            tx.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, "
                                      "VADEM, VAPAG, DTPAG, SUBEM, VINGRUPO, VINCODIGO) VALUES "
                                      "(?, ?, 1, ?, '2008-03-03', 100, 100, '2008-03-20', 0, "
                                      "'001', '001')"),
                P {i + 1, i + 1, codifs[i]});
        tx.execute(QStringLiteral("INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DTLAN) VALUES "
                                  "(7, 512, '2007-12-18', '2008-02-12')"));
        tx.commit();
    }
    db::addDemoCreditsContracts(db.connection(), 2008);
    EXPECT_FALSE(readLogo(db.connection()).isNull());

    AnnexSelection s;
    s.period = periodOf(3, 2008);
    s.tituloAnexos = tituloAnexos(s.year());

    // Anexo XI: 901 once (two commitments of one creditor), 902 once per creditor; the
    // payments of all four commitments in part B.
    const AnexoXIData xi = computeAnexoXI(test::Snapshot(db.connection()), s);
    QStringList contracts;
    for (int r = 0; r < xi.contracts->rowCount(); ++r)
        contracts << xi.contracts->value(r, "CODIGO").toString() + QLatin1Char(' ')
                + xi.contracts->value(r, "NOME").toString();
    EXPECT_EQ(contracts, (QStringList {"901/08 CREDOR 1", "902/08 CREDOR 2", "902/08 CREDOR 3"}));
    EXPECT_EQ(xi.payments->rowCount(), 4);

    // Anexo XIII with "Sim": the carried-over commitment without a creditor, unpaid.
    const AnexoXIIIData xiii = computeAnexoXIII(test::Snapshot(db.connection()), s, true);
    int creditorless = 0;
    for (int r = 0; r < xiii.rows->rowCount(); ++r)
        if (xiii.rows->value(r, "NOME").toString().isEmpty()) {
            ++creditorless;
            EXPECT_EQ(xiii.rows->value(r, "VINCODIGO").toString(), "002");
            EXPECT_EQ(xiii.rows->value(r, "VADEM"), xiii.rows->value(r, "APAGAR"));
        }
    EXPECT_EQ(creditorless, 1);
    EXPECT_EQ(computeAnexoXIII(test::Snapshot(db.connection()), s, false).rows->rowCount(), 0);

    // Anexo X: the law's decree reinforcing the zero-budget 'OR' line (ordinary once its
    // flag is set), the decree without a law; the February decree's March change nowhere.
    const AnexoXData x = computeAnexoX(db.connection(), s);
    ASSERT_EQ(x.decrees->rowCount(), 2);
    EXPECT_EQ(x.decrees->value(0, "LEI").toInt(), 512);
    EXPECT_GT(x.decrees->value(0, "CREDITO").toDouble(), 0.0);
    EXPECT_EQ(x.decrees->value(0, "EXTRA_CREDITO").toDouble(), 0.0);
    EXPECT_TRUE(x.decrees->value(1, "LEI").isNull());
    EXPECT_GT(x.decrees->value(1, "EXCESSO").toDouble(), 0.0);
    db::Transaction tx = db.connection().begin();
    EXPECT_EQ(tx.queryOne(QStringLiteral("SELECT COUNT(*) FROM DESALD WHERE DECRETO = 7 AND "
                                         "DTLAN BETWEEN '2008-03-01' AND '2008-03-31'"))
                  ->integer(0),
        1);
}
