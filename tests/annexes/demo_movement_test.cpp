// The demo installation's March fills several pages of Anexos VII, VIII and IX.

#include "annex_fixture.h"

#include "annexes/anexo_ix.h"
#include "annexes/anexo_vii.h"
#include "annexes/anexo_viii.h"
#include "db/demo.h"

#include <QRegularExpression>

using namespace mirax;
using namespace mirax::annexes;

namespace {

// Like the other demo fixtures, one installation and one connection serve the whole suite, here
// held by unique_ptr; TearDownTestSuite resets the connection before the folder that holds its
// database.
class DemoMovement : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_dir = std::make_unique<QTemporaryDir>();
        const db::DemoResult r
            = db::createDemoInstallation(s_dir->filePath(QStringLiteral("orbe")), {});
        db::ConnectParams p;
        p.database = r.database;
        p.user = QStringLiteral("ADMORBE8");
        p.password = QStringLiteral("tavu");
        s_conn = std::make_unique<db::Connection>(db::Connection::open(p));
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite()
    {
        s_conn.reset();
        s_dir.reset();
    }
    static AnnexSelection march()
    {
        AnnexSelection s;
        s.period = periodOf(3, 2008);
        s.tituloAnexos = tituloAnexos(s.year());
        return s;
    }
    // The N of "Página 1 de N" in the PDF's text; 0 when it is not there.
    static int pageCountOf(const AnnexOutput &out)
    {
        // The number is read from the PDF's extracted text, not from the rendered pages, so the
        // footer the reader sees is what gets checked.
        const QString text = test::pdfText(report::render(out.report));
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("Página 1 de (\\d+)")).match(text);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static std::unique_ptr<db::Connection> s_conn;
    test::RecordingMessenger messenger;
};

std::unique_ptr<QTemporaryDir> DemoMovement::s_dir;
std::unique_ptr<db::Connection> DemoMovement::s_conn;

TEST_F(DemoMovement, AnexoVIIOfMarchOverSeveralPagesAndCashOnlyNotEmpty)
{
    // The complete annex, built as a user would build it, must run past one page.
    const AnnexOutput all = buildAnnex(anexoVIIDeclaration(), *s_conn, march(), {}, messenger);
    EXPECT_GT(pageCountOf(all), 1);
    // With the flag set to true the annex is limited to cash movements, and even that narrower
    // version must not come out empty.
    const AnexoVIIData cash = computeAnexoVII(test::Snapshot(*s_conn), march(), true);
    EXPECT_GT(cash.rows->rowCount(), 0);
    // The running balance ends where the balance at the end of the month stands.
    const AnexoVIIData d = computeAnexoVII(test::Snapshot(*s_conn), march(), false);
    ASSERT_GT(d.rows->rowCount(), 100);
    EXPECT_EQ(d.rows->money(d.rows->rowCount() - 1, "SALDO"), d.saldoAtual);
}

TEST_F(DemoMovement, AnexoVIIIOfMarchOverSeveralPages)
{
    // Queues a "no" for the question that building Anexo VIII puts through the messenger, so the
    // build does not stop to wait on an answer.
    messenger.queueAnswer(false);
    EXPECT_GT(pageCountOf(buildAnnex(anexoVIIIDeclaration(), *s_conn, march(), {}, messenger)), 1);
    // Each row's rest to pay follows from its value and the month's payments.
    const AnexoVIIIData d = computeAnexoVIII(test::Snapshot(*s_conn), march(), false);
    ASSERT_GT(d.rows->rowCount(), 60);
    // Sums are kept in whole cents, each value rounded on its own, so adding doubles cannot leave
    // a stray fraction that makes equal totals compare unequal.
    qint64 vadem = 0, apagar = 0;
    for (int r = 0; r < d.rows->rowCount(); ++r) {
        vadem += qRound64(d.rows->value(r, "VADEM").toDouble() * 100);
        apagar += qRound64(d.rows->value(r, "APAGAR").toDouble() * 100);
    }
    // The single totals row must equal the sum of the rows, column by column.
    EXPECT_EQ(vadem, qRound64(d.totals->value(0, "VADEM").toDouble() * 100));
    EXPECT_EQ(apagar, qRound64(d.totals->value(0, "APAGAR").toDouble() * 100));
}

TEST_F(DemoMovement, AnexoIXOfMarchOverSeveralPages)
{
    // Anexo IX is built through its own anexoIX call rather than buildAnnex; in the computed data,
    // the extra-budget payments must also be present.
    EXPECT_GT(pageCountOf(anexoIX(*s_conn, march(), {}, messenger)), 1);
    EXPECT_GT(
        computeAnexoIX(test::Snapshot(*s_conn), march(), PaymentKind::Extra).rows->rowCount(), 0);
}

} // namespace
