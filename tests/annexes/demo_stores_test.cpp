// The demo's stores ledger gives the stores flow several pages with stocks that add up and
// never go below zero.

#include "annexes/anexo_ii.h"
#include "db/demo_stores.h"
#include "report/layout.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace mirax;

// The test database holds only what the stores ledger builds on: a client year, one company, one
// unit and twelve cost centres under it. addDemoStores then fills the 2008 stores over them.
TEST(DemoStores, AnexoIIOfMarchRunsOverSeveralPages)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    test::TempDatabase db(test::TempDatabase::Schema::Project);
    {
        db::Transaction tx = db.connection().begin();
        tx.execute(QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('DEMO', '2008')"));
        tx.execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')"));
        tx.execute(QStringLiteral("INSERT INTO DESTINO (COD, DESTI, EMPRESA) VALUES ('000000011', "
                                  "'ADMINISTRAÇÃO', 1)"));
        // Twelve cost centres, coded 1 to 12, all attached to unit 000000011.
        for (int cc = 1; cc <= 12; ++cc)
            tx.execute(QStringLiteral("INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES "
                                      "(?, ?, '000000011')"),
                {cc, QStringLiteral("CENTRO %1").arg(cc)});
        tx.commit();
    }
    db::addDemoStores(db.connection(), 2008);

    annexes::AnnexSelection s;
    s.period = periodOf(3, 2008);
    const annexes::AnexoIIData d = annexes::computeAnexoII(test::Snapshot(db.connection()), s, {});
    // Issues take only what a cost centre holds: some weeks find an item already gone.
    ASSERT_GT(d.rows->rowCount(), 50);
    // No row's stock is below zero, and consecutive rows of the same CADPRO form a chain: a row's
    // SALDOANT equals the previous row's SALDO, so an item's rows must arrive in order.
    for (int r = 0; r < d.rows->rowCount(); ++r) {
        EXPECT_GE(d.rows->value(r, QStringLiteral("SALDO")).toDouble(), 0.0) << r;
        if (r > 0
            && d.rows->value(r, QStringLiteral("CADPRO"))
                == d.rows->value(r - 1, QStringLiteral("CADPRO"))) {
            EXPECT_EQ(d.rows->value(r, QStringLiteral("SALDOANT")),
                d.rows->value(r - 1, QStringLiteral("SALDO")));
        }
    }
    test::RecordingMessenger messenger;
    const annexes::AnnexOutput out
        = annexes::buildAnnex(annexes::anexoIIDeclaration(), db.connection(), s, {}, messenger);
    // The rendered annex must reach at least two pages.
    EXPECT_GE(report::render(out.report).pageCount(), 2);
}
