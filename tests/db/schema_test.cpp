#include <gtest/gtest.h>

#include "base/db/database.h"
#include "support/statement_files.h"
#include "support/test_database.h"

#include <memory>

using namespace mirax::db;
using mirax::test::TempDatabase;

namespace {

// Every statement the module sends (with sample period, entity and fund-link values) must
// prepare against the schema: tables, columns, views and procedures with the names and
// output columns the statements use.
class StatementsPrepare : public ::testing::TestWithParam<const char *>
{
protected:
    // Creating the schema costs seconds: one database serves the whole suite.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_db = std::make_unique<TempDatabase>(TempDatabase::Schema::Project);
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_db.reset(); }
    static std::unique_ptr<TempDatabase> s_db;
};
std::unique_ptr<TempDatabase> StatementsPrepare::s_db;

TEST_P(StatementsPrepare, EveryStatementPrepares)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    const auto statements = mirax::test::readStatementFile(QString::fromLatin1(GetParam()));
    ASSERT_GE(statements.size(), 20u);
    Transaction tx = s_db->connection().begin();
    for (const auto &s : statements) {
        try {
            Statement st = tx.prepare(s.sql);
        } catch (const DbError &e) {
            ADD_FAILURE() << s.name.toStdString() << ": " << e.message().toStdString();
        }
    }
}

// The test's name is the file's, without its extension: "statements_export".
INSTANTIATE_TEST_SUITE_P(Statements, StatementsPrepare,
    ::testing::Values("statements_export.sql", "statements_export_as_written.sql",
        "statements_mapping.sql", "statements_annexes.sql"),
    [](const ::testing::TestParamInfo<const char *> &info) {
        const std::string file(info.param);
        return file.substr(0, file.find('.'));
    });

// One database for the suite; each test works in its own transaction, rolled back at the end,
// so the tests do not see each other's rows.
class SchemaProcedures : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_db = std::make_unique<TempDatabase>(TempDatabase::Schema::Project);
    }
    static void TearDownTestSuite() { s_db.reset(); }
    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        tx = s_db->connection().begin();
    }
    void TearDown() override
    {
        if (tx.isActive()) // none when the case was skipped
            tx.rollback();
    }

    void run(const QString &sql, const std::vector<Param> &params = {}) { tx.execute(sql, params); }
    std::vector<Row> rows(const QString &sql) { return tx.queryAll(sql); }

    static std::unique_ptr<TempDatabase> s_db;
    Transaction tx;
};
std::unique_ptr<TempDatabase> SchemaProcedures::s_db;

} // namespace

TEST_F(SchemaProcedures, RevenueLevelsSplitTheCodeNameEachLevelAndSumThePeriod)
{
    for (const auto &[code, name] :
        std::vector<std::pair<QString, QString>> {{"1000.00.00.00", "RECEITAS CORRENTES"},
            {"1100.00.00.00", "RECEITA TRIBUTÁRIA"}, {"1110.00.00.00", "IMPOSTOS"},
            {"1112.00.00.00", "IMPOSTOS SOBRE O PATRIMÔNIO"}, {"1112.02.00.00", "IPTU"},
            {"1112.02.01.00", "IPTU PREDIAL"}, {"1112.02.01.05", "IPTU PREDIAL DO EXERCÍCIO"}})
        run(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?)"), {code, name});
    run(QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, TOTOR) "
                       "VALUES (1, '1112.02.01.05', 'N', 1, 1000)"));
    // An extra-budget revenue is not budget revenue.
    run(QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, TOTOR) "
                       "VALUES (2, '1112.02.01.05', 'S', 1, 0)"));
    int id = 0;
    for (const auto &[date, value] :
        std::vector<std::pair<QDate, double>> {{QDate(2008, 2, 10), 100.0},
            {QDate(2008, 3, 1), 200.0}, {QDate(2008, 3, 31), 50.0}, {QDate(2008, 4, 1), 70.0}}) {
        run(QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (?, 1, ?, ?)"),
            {++id, date, value});
        run(QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (?, 2, ?, 999)"),
            {++id, date});
    }

    const auto r = rows(QStringLiteral("SELECT * FROM RECEITA_NIVEL('01.03.2008', '31.03.2008')"));
    ASSERT_EQ(r.size(), 1u);
    const Row &row = r[0];
    EXPECT_EQ(row.integer("FICHA"), 1);
    EXPECT_EQ(row.text("N1"), "1");
    EXPECT_EQ(row.text("N2"), "11");
    EXPECT_EQ(row.text("N3"), "111");
    EXPECT_EQ(row.text("N4"), "1112");
    EXPECT_EQ(row.text("N5"), "1112.02");
    EXPECT_EQ(row.text("N6"), "1112.02.01");
    EXPECT_EQ(row.text("N7"), "1112.02.01.05");
    EXPECT_EQ(row.text("NOME1"), "RECEITAS CORRENTES");
    EXPECT_EQ(row.text("NOME2"), "RECEITA TRIBUTÁRIA");
    EXPECT_EQ(row.text("NOME5"), "IPTU");
    EXPECT_EQ(row.text("NOME6"), "IPTU PREDIAL");
    EXPECT_EQ(row.text("NOME7"), "IPTU PREDIAL DO EXERCÍCIO");
    EXPECT_EQ(row.cents("ORCADA_INICIAL"), 100000);
    EXPECT_EQ(row.cents("ORCADA_ATUAL"), 100000);
    EXPECT_EQ(row.cents("MES"), 25000);
    EXPECT_EQ(row.cents("ATUAL"), 35000); // from 1 January to the end of the period
    EXPECT_EQ(row.cents("DIF_MAIS"), 0);
    EXPECT_EQ(row.cents("DIF_MENOS"), 65000);

    // A short code has no deeper levels; January of the statements passes 'mm/dd/yyyy'.
    run(QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, TOTOR) "
                       "VALUES (3, '1112.02', 'N', 1, 10)"));
    const auto r2 = rows(QStringLiteral("SELECT N5, N6, N7, MES, DIF_MAIS FROM RECEITA_NIVEL("
                                        "'01/02/2008', '01/31/2008') WHERE FICHA = 3"));
    ASSERT_EQ(r2.size(), 1u);
    EXPECT_EQ(r2[0].text("N5"), "1112.02");
    EXPECT_TRUE(r2[0].isNull("N6"));
    EXPECT_TRUE(r2[0].isNull("N7"));
    EXPECT_EQ(r2[0].cents("MES"), 0);
}

namespace {

// One bank account and one cash account with the movements of a month; the bank statement
// shows some of them on DTCONC.
void bankMonth(Transaction &tx)
{
    tx.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA, SALDOINICIAL) "
                              "VALUES ('000000001234', '001', '311201', 1, 1000)"));
    tx.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA, SALDOINICIAL) "
                              "VALUES ('000000000001', '000', '311101', 1, 10)"));
    struct Move
    {
        const char *conta;
        QDate date;
        double credi, debit;
        const char *cheqn;
        QDate conc;
    };
    const std::vector<Move> moves {
        {"000000001234", QDate(2008, 1, 1), 1000, 0, "", QDate(2008, 1, 1)}, // opening
        {"000000001234", QDate(2008, 3, 10), 200, 0, "", QDate()}, // deposit, open
        {"000000001234", QDate(2008, 3, 15), 0, 30, "", QDate(2008, 4, 2)}, // bank debit, open
        {"000000001234", QDate(2008, 3, 20), 0, 150, "000123", QDate(2008, 3, 25)}, // cleared
        {"000000001234", QDate(2008, 3, 28), 0, 80, "000124", QDate()}, // cheque, open
        {"000000001234", QDate(2008, 4, 5), 0, 500, "000125", QDate()}, // after the date
        {"000000000001", QDate(2008, 3, 5), 0, 5, "", QDate()}, // cash
    };
    int id = 0;
    for (const Move &m : moves)
        tx.execute(QStringLiteral("INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CHEQN, NOME, CREDI, "
                                  "DEBIT, DTCONC) VALUES (?, ?, ?, ?, 'MOV', ?, ?, ?)"),
            {++id, QString::fromLatin1(m.conta), m.date, QString::fromLatin1(m.cheqn), m.credi,
                m.debit, m.conc.isValid() ? Param(m.conc) : Param(Null {})});
}

} // namespace

TEST_F(SchemaProcedures, ReconciliationOfAnexoIStartsFromTheBooksAndEndsAtTheBankStatement)
{
    bankMonth(tx);
    // Book balance at 31/03: 1000 + 200 - 30 - 150 - 80 = 940; open: deposit 200, debits
    // 30 + 80; bank statement: 940 - 200 + 110 = 850.
    const auto r = rows(QStringLiteral("SELECT * FROM CONCILIACAO('03/31/2008')"));
    ASSERT_EQ(r.size(), 5u);
    for (const Row &row : r)
        EXPECT_EQ(row.text("CONTA"), "000000001234"); // the cash account is no bank account
    EXPECT_EQ(r[0].integer("GRUPO"), 1);
    EXPECT_EQ(r[0].cents("SALDO"), 94000);
    EXPECT_EQ(r[1].integer("GRUPO"), 2);
    EXPECT_EQ(r[1].cents("CREDIT"), 20000);
    EXPECT_EQ(r[1].date("DATA"), QDate(2008, 3, 10));
    EXPECT_EQ(r[2].integer("GRUPO"), 3);
    EXPECT_EQ(r[2].cents("DEBIT"), 3000);
    EXPECT_EQ(r[3].integer("GRUPO"), 3);
    EXPECT_EQ(r[3].cents("DEBIT"), 8000);
    EXPECT_EQ(r[3].text("CHEQUE"), "000124");
    EXPECT_EQ(r[4].integer("GRUPO"), 6);
    EXPECT_EQ(r[4].cents("SALDO"), 85000);
}

TEST_F(SchemaProcedures, ReconciliationLinesOfTheExportCarryTheBankBalanceAndTheOpenItems)
{
    bankMonth(tx);
    const auto r = rows(QStringLiteral("SELECT GRUPO, NOME, DTLAN, CHEQN, CREDI, DEBIT, SALDO "
                                       "FROM CONCILIA('31.03.2008')"));
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].integer("GRUPO"), 0);
    EXPECT_EQ(r[0].cents("SALDO"), 85000);
    EXPECT_EQ(r[0].date("DTLAN"), QDate(2008, 3, 31));
    EXPECT_FALSE(r[0].text("NOME").isEmpty());
    EXPECT_EQ(r[1].integer("GRUPO"), 1); // deposit not yet credited
    EXPECT_EQ(r[1].cents("CREDI") + r[1].cents("DEBIT"), 20000);
    EXPECT_EQ(r[2].integer("GRUPO"), 2); // debit without cheque
    EXPECT_EQ(r[2].cents("CREDI") + r[2].cents("DEBIT"), 3000);
    EXPECT_EQ(r[3].integer("GRUPO"), 3); // cheque not yet debited
    EXPECT_EQ(r[3].text("CHEQN"), "000124");
    EXPECT_EQ(r[3].cents("CREDI") + r[3].cents("DEBIT"), 8000);
}

TEST_F(SchemaProcedures, UnpaidCommitmentsNetOfReversalsAndPaymentsInNumberOrder)
{
    const QString ins = QStringLiteral(
        "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, CODIF, DATAE, VADEM, VAPAG, DTPAG, "
        "DTLIQ, SUBEM, CATEC, VINGRUPO, VINCODIGO) VALUES (?,?,?,?,1,?,?,?,?,?,?,'3.3.90.30.00',"
        "'001','001')");
    const Param none = Null {};
    // 10: 1000, reversed by 100 in March, 300 paid in March.
    run(ins,
        {10, none, 5, 7, QDate(2008, 2, 10), 1000.0, 300.0, QDate(2008, 3, 15), QDate(2008, 2, 12),
            0});
    run(ins, {11, 10, 6, 7, QDate(2008, 3, 5), -100.0, 0.0, none, none, 0});
    // 12: 500 in two parcels, the first paid in March, the second in April.
    run(ins,
        {12, none, 3, 7, QDate(2008, 3, 1), 500.0, 500.0, QDate(2008, 4, 10), QDate(2008, 3, 2),
            2});
    run(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, DTLIQ, VAPAG, DTPAG) "
                       "VALUES (12, 1, 250, '02.03.2008', 250, '20.03.2008')"));
    run(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, DTLIQ, VAPAG, DTPAG) "
                       "VALUES (12, 2, 250, '02.04.2008', 250, '10.04.2008')"));
    // 13: fully paid; 14: committed after the date.
    run(ins, {13, none, 1, 7, QDate(2008, 3, 1), 200.0, 200.0, QDate(2008, 3, 2), none, 0});
    run(ins, {14, none, 2, 7, QDate(2008, 4, 1), 900.0, 0.0, none, none, 0});

    const auto r = rows(QStringLiteral("SELECT * FROM CALCULA_APAGAR('31.03.2008')"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].integer("NEMPG"), 3);
    EXPECT_EQ(r[0].integer("PKEMP"), 12);
    EXPECT_EQ(r[0].cents("VADEM"), 50000);
    EXPECT_EQ(r[0].cents("APAGAR"), 25000);
    EXPECT_EQ(r[1].integer("NEMPG"), 5);
    EXPECT_EQ(r[1].integer("FICHA"), 7);
    EXPECT_EQ(r[1].text("CATEC"), "3.3.90.30.00");
    EXPECT_EQ(r[1].cents("VADEM"), 90000);
    EXPECT_EQ(r[1].cents("APAGAR"), 60000);

    // The payment view: whole payments on the commitment, parcel payments per parcel.
    const auto p = rows(QStringLiteral("SELECT PKEMP, VAPAG, DTPAG FROM VIEWVAPAG"));
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].date("DTPAG"), QDate(2008, 3, 2));
    EXPECT_EQ(p[1].integer("PKEMP"), 10);
    EXPECT_EQ(p[1].cents("VAPAG"), 30000);
    EXPECT_EQ(p[2].integer("PKEMP"), 12);
    EXPECT_EQ(p[2].cents("VAPAG"), 25000);
    EXPECT_EQ(p[3].date("DTPAG"), QDate(2008, 4, 10));

    // Liquidations: the whole commitment on its date, each parcel on its own.
    const auto l = rows(QStringLiteral("SELECT PKEMP, DATAE, VADEM FROM VIEWLIQ"));
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].integer("PKEMP"), 10);
    EXPECT_EQ(l[0].cents("VADEM"), 100000);
    EXPECT_EQ(l[1].date("DATAE"), QDate(2008, 3, 2));
    EXPECT_EQ(l[1].cents("VADEM"), 25000);
    EXPECT_EQ(l[2].date("DATAE"), QDate(2008, 4, 2));
}
