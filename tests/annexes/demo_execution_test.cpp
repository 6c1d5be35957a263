// The demo installation's March fills several pages of the revenue and expenditure execution
// annexes, consolidated, and every revenue level has its name.

#include "annexes/anexo_v.h"
#include "annexes/anexo_vi.h"
#include "db/demo.h"
#include "report/layout.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace mirax;

namespace {

// One demo installation serves every test of the suite: SetUpTestSuite builds it once inside a
// temporary folder, each test opens its own connection to it through open(), and TearDownTestSuite
// drops the folder only after all tests have run.
class DemoExecution : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        // The folder has to outlive every test because the installation is created at a path
        // inside it; releasing it earlier would take the database away from the tests that follow.
        s_dir = std::make_unique<QTemporaryDir>();
        s_database
            = db::createDemoInstallation(s_dir->filePath(QStringLiteral("orbe")), {}).database;
    }
    // Repeats the suite's database check per test, so that every test is skipped, not only the
    // suite setup, when there is no database to reach.
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_dir.reset(); }

    // Each call opens a new connection with the demo's administrator login, so no test shares a
    // connection or its transactions with another.
    static db::Connection open()
    {
        db::ConnectParams p;
        p.database = s_database;
        p.user = QStringLiteral("ADMORBE8");
        p.password = QStringLiteral("tavu");
        return db::Connection::open(p);
    }
    // March 2008 with no entity set, that is consolidated, and with the annex titles of the
    // selection's own year.
    static annexes::AnnexSelection march()
    {
        annexes::AnnexSelection s;
        s.period = periodOf(3, 2008);
        s.tituloAnexos = annexes::tituloAnexos(s.year());
        return s;
    }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static QString s_database;
    // Collects whatever buildAnnex would say to the user, so building an annex here never waits on
    // a dialog.
    test::RecordingMessenger messenger;
};

std::unique_ptr<QTemporaryDir> DemoExecution::s_dir;
QString DemoExecution::s_database;

TEST_F(DemoExecution, AnexoVOfMarchRunsOverSeveralPagesAndNamesEveryLevel)
{
    db::Connection c = open();
    const annexes::AnexoVData d = annexes::computeAnexoV(test::Snapshot(c), march());
    // More than 70 rows is what pushes the annex past one page; each row must carry both its level
    // and that level's name.
    EXPECT_GT(d.rows->rowCount(), 70);
    for (int r = 0; r < d.rows->rowCount(); ++r) {
        EXPECT_FALSE(d.rows->value(r, "NIVEL").toString().isEmpty()) << r;
        EXPECT_FALSE(d.rows->value(r, "NOME").toString().isEmpty())
            << d.rows->value(r, "NIVEL").toString().toStdString();
    }
    // The annex is built and rendered from the same connection and selection; the first page must
    // read "Página 1 de N" with N equal to the rendered page count.
    const report::RenderedReport pages = report::render(
        annexes::buildAnnex(annexes::anexoVDeclaration(), c, march(), {}, messenger).report);
    ASSERT_GT(pages.pageCount(), 1);
    EXPECT_TRUE(pages.text(0).contains(QStringLiteral("Página 1 de %1").arg(pages.pageCount())));
}

TEST_F(DemoExecution, AnexoVIOfMarchRunsOverSeveralPagesInSeveralUnits)
{
    db::Connection c = open();
    const annexes::AnexoVIData d = annexes::computeAnexoVI(test::Snapshot(c), march());
    EXPECT_GT(d.rows->rowCount(), 60);
    // The totals per unit must number more than five, so the rows spread across several units.
    EXPECT_GT(d.unitTotals->rowCount(), 5);
    const report::RenderedReport pages = report::render(
        annexes::buildAnnex(annexes::anexoVIDeclaration(), c, march(), {}, messenger).report);
    ASSERT_GT(pages.pageCount(), 1);
    EXPECT_TRUE(pages.text(0).contains(QStringLiteral("Página 1 de %1").arg(pages.pageCount())));
}

} // namespace
