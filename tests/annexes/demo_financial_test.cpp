// The demo's books give a financial statement whose sides agree: every cash movement of the
// demo has its row, the collection account on 3115 counts among the banks on both sides, and
// both intra-budget origins count.

#include "annexes/anexo_iv.h"
#include "db/demo.h"
#include "report/formats.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mirax;

namespace {

// The whole suite shares one demo installation and one connection, both held by raw pointers:
// SetUpTestSuite creates them, and TearDownTestSuite deletes the connection before the folder that
// holds its database.
class DemoFinancial : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_dir = new QTemporaryDir;
        const db::DemoResult demo
            = db::createDemoInstallation(s_dir->filePath(QStringLiteral("orbe")), {});
        db::ConnectParams params;
        params.database = demo.database;
        params.user = QStringLiteral("ADMORBE8");
        params.password = QStringLiteral("tavu");
        s_conn = new db::Connection(db::Connection::open(params));
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite()
    {
        delete s_conn;
        delete s_dir;
    }

    // A 2008 selection for the given month; entity 0 leaves it consolidated, while any positive
    // number selects that entity under a placeholder name, since only its number is used here.
    static annexes::AnnexSelection selection(int month, int entity = 0)
    {
        annexes::AnnexSelection s;
        s.period = periodOf(month, 2008);
        if (entity > 0) {
            s.entity = Entity {entity, QStringLiteral("ENTIDADE")};
        }
        return s;
    }

    // Runs one query in a transaction of its own and returns the first column of its first row in
    // cents; a query that returns no row gives 0.
    static qint64 cents(const char *sql)
    {
        db::Transaction tx = s_conn->begin();
        const auto row = tx.queryOne(QString::fromLatin1(sql));
        return row ? row->cents(0) : 0;
    }

    // Same as cents(), but reads the first column as an integer, for counts.
    static qint64 count(const char *sql)
    {
        db::Transaction tx = s_conn->begin();
        const auto row = tx.queryOne(QString::fromLatin1(sql));
        return row ? row->integer(0) : 0;
    }

    static QTemporaryDir *s_dir;
    static db::Connection *s_conn;
};

QTemporaryDir *DemoFinancial::s_dir = nullptr;
db::Connection *DemoFinancial::s_conn = nullptr;

// Returns, in cents, the named column of the first row whose balco equals the given code; a
// missing row records a failure and gives 0, so the test still runs on and reports its other
// checks.
qint64 rowValue(const report::DataSet &d, const QString &balco, const char *column)
{
    for (int r = 0; r < d.rowCount(); ++r)
        if (d.value(r, QStringLiteral("balco")).toString() == balco)
            return report::toCents(d.value(r, QString::fromLatin1(column)).toDouble());
    ADD_FAILURE() << "no row " << balco.toStdString();
    return 0;
}

} // namespace

// The collection account on 3115 must hold a positive balance before the statement's balance is
// worth checking.
TEST_F(DemoFinancial, RevenueEqualsExpenditureInEveryColumn)
{
    // The collection account on 3115 has its opening balance and monthly receipts.
    ASSERT_GT(cents("SELECT SUM(O.CREDI - O.DEBIT) FROM ORDCAI O INNER JOIN DESCON D ON "
                    "D.CONTA = O.CONTA WHERE D.BALCO LIKE '3115%'"),
        0);
    // Each pair is a month and an entity: March consolidated and for entities 1 to 3, then
    // February, July and December consolidated. Revenue and expenditure must agree for both the
    // month and the year, and the month must show some movement.
    for (const auto &[month, entity] :
        {std::pair {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 0}, {7, 0}, {12, 0}}) {
        const annexes::AnexoIVData d
            = annexes::computeAnexoIV(test::Snapshot(*s_conn), selection(month, entity));
        EXPECT_EQ(d.revenueMonth, d.expenditureMonth) << month << "/" << entity;
        EXPECT_EQ(d.revenueYear, d.expenditureYear) << month << "/" << entity;
        EXPECT_GT(d.revenueMonth, Money()) << month << "/" << entity;
    }
}

TEST_F(DemoFinancial, MarchCountsBothIntraBudgetOriginsAndTheThirdPartyTransferAsDeposits)
{
    const annexes::AnexoIVData d = annexes::computeAnexoIV(test::Snapshot(*s_conn), selection(3));
    // Exactly two distinct two-character prefixes among March's receipts on codes starting with 7,
    // which is what makes both intra-budget origins present in the data.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT SUBSTRING(R.CODRE FROM 1 FOR 2)) FROM RECDIS R "
                    "INNER JOIN RECEIT E ON E.FICHA = R.FICHA WHERE R.CODRE LIKE '7%' AND "
                    "E.DTLAN BETWEEN '2008-03-01' AND '2008-03-31'"),
        2);
    // Row 2100 must hold the sum of every March receipt on a code starting with 7, so receipts
    // from either origin land on that one row.
    EXPECT_EQ(rowValue(*d.receita, QStringLiteral("2100"), "Valor2"),
        cents("SELECT SUM(E.VAREC) FROM RECEIT E INNER JOIN RECDIS R ON R.FICHA = E.FICHA "
              "WHERE R.CODRE LIKE '7%' AND E.DTLAN BETWEEN '2008-03-01' AND '2008-03-31'"));
    // The transfer the council receives (3236) counts among the extra-budget deposits.
    EXPECT_GT(count("SELECT COUNT(*) FROM RECEIT E INNER JOIN RECDIS R ON R.FICHA = E.FICHA "
                    "WHERE R.BALCO LIKE '3236%' AND E.DTLAN BETWEEN '2008-03-01' AND "
                    "'2008-03-31'"),
        0);
    // Row 2430 must equal March's extra-budget receipts on balance accounts under 323 other than
    // 3237; this range takes in the 3236 transfer checked just above.
    EXPECT_EQ(rowValue(*d.receita, QStringLiteral("2430"), "Valor2"),
        cents("SELECT SUM(E.VAREC) FROM RECEIT E INNER JOIN RECDIS R ON R.FICHA = E.FICHA "
              "WHERE R.EXTRA = 'S' AND R.BALCO LIKE '323%' AND R.BALCO NOT LIKE '3237%' AND "
              "E.DTLAN BETWEEN '2008-03-01' "
              "AND '2008-03-31'"));
}
