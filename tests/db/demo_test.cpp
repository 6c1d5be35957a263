/*
 * Checks the demo installation generator. One installation with seed 7 is built once for the
 * DemoInstallation suite and shared by its tests. Those tests check its files and INI contents,
 * the rows and balances of its books through Connection and Transaction queries, that every SELECT
 * of the module's statement files runs, and that the stores annex never shows negative stock. The
 * DemoGenerator tests build their own installations to check options and determinism. DemoCommand
 * drives the CLI's `demo` argument checks.
 */
#include <gtest/gtest.h>

#include "annexes/anexo_ii.h"
#include "base/db/database.h"
#include "base/ini.h"
#include "db/demo.h"
#include "report/report.h"
#include "support/statement_files.h"
#include "support/test_database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace mirax;
using namespace mirax::db;

namespace {

// The login used to open every demo database in these tests.
ConnectParams paramsOf(const QString &database)
{
    ConnectParams p;
    p.database = database;
    p.user = QStringLiteral("ADMORBE8");
    p.password = QStringLiteral("tavu");
    return p;
}

// A digest of the rows of the tables that carry the year's books, in key order.
QByteArray booksDigest(Connection &conn)
{
    // Each column's text is followed by "|". The digest therefore depends on column boundaries, so
    // values "ab","c" and "a","bc" hash differently.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // One read-only snapshot, so all eight queries see the same committed state.
    Transaction tx = conn.begin(TxOptions::snapshotReadOnly());
    // Each query's ORDER BY fixes the row order, so equal books always give an equal digest.
    for (const char *sql :
        {"SELECT * FROM DESPES ORDER BY PKEMP", "SELECT * FROM CONDIA ORDER BY SEQUENCIA",
            "SELECT * FROM RATEIO_PAGAMENTO ORDER BY ORDPG, ITEM",
            "SELECT * FROM RECEIT ORDER BY ID", "SELECT * FROM ORDCAI ORDER BY ORDCRE",
            "SELECT * FROM DESFOR ORDER BY CODIF", "SELECT * FROM DESDIS ORDER BY FICHA",
            "SELECT * FROM RECDIS ORDER BY FICHA"}) {
        Cursor c = tx.query(QString::fromLatin1(sql));
        while (c.next()) {
            for (int i = 0; i < c.columnCount(); ++i) {
                hash.addData(c.text(i).toUtf8());
                hash.addData(QByteArrayView("|"));
            }
        }
    }
    // Returns the 20-byte SHA-1 result over all eight tables.
    return hash.result();
}

// One small demo installation shared by the tests of this file.
class DemoInstallation : public ::testing::Test
{
protected:
    // Builds the shared installation once. Every test in the suite reads it through s_result and
    // root().
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        DemoOptions o;
        // A fixed seed, so the shared books come out the same on each run.
        o.seed = 7;
        // Keeps the returned paths and counts (orbeIni, settingsIni, database, journalLines) for
        // the tests.
        s_result = createDemoInstallation(s_dir->filePath(QStringLiteral("orbe")), o);
    }
    // Repeats the database check before each test.
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    // Destroying the temporary directory removes the whole installation.
    static void TearDownTestSuite() { s_dir.reset(); }

    // Always the same subfolder of s_dir, where createDemoInstallation was asked to build.
    static QString root() { return s_dir->filePath(QStringLiteral("orbe")); }
    Connection open() { return Connection::open(paramsOf(s_result.database)); }
    // Returns the first column of the first row as an integer, or -1 when there is no row. A
    // missing row therefore fails checks that expect 0 or more.
    qint64 count(Connection &c, const QString &sql)
    {
        Transaction tx = c.begin();
        auto row = tx.queryOne(sql);
        return row ? row->integer(0) : -1;
    }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static DemoResult s_result;
};

std::unique_ptr<QTemporaryDir> DemoInstallation::s_dir;
DemoResult DemoInstallation::s_result;

} // namespace

TEST_F(DemoInstallation, HostFilesDatabaseOfTheProductUserAndClientRecord)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    {
        // Absolute path with a trailing slash. Every expected path below is this base plus a
        // relative name.
        const QString base = QDir(root()).absolutePath() + QLatin1Char('/');
        EXPECT_EQ(s_result.orbeIni, base + "Orbe.ini");
        EXPECT_EQ(s_result.database, base + "ARQ2008/ORBE2008.FDB");
        EXPECT_TRUE(QFileInfo::exists(s_result.database));
        EXPECT_TRUE(QFileInfo(base + "TABDEF").isDir());
        EXPECT_TRUE(QFileInfo(base + "ARQ2008/EXPORTA").isDir());

        IniFile orbe(s_result.orbeIni);
        EXPECT_EQ(orbe.readString("ORBE", "Ano"), "2008");
        // The database path stored in Orbe.ini is the base itself, trailing slash included.
        EXPECT_EQ(orbe.readString("ORBE", "Caminho_Base_Dados"), base);
        // Empty DLL and Servidor keys mark a local installation rather than a server one.
        EXPECT_TRUE(orbe.readString("ORBE", "DLL").isEmpty());
        EXPECT_TRUE(orbe.readString("ORBE", "Servidor").isEmpty());

        IniFile param(s_result.settingsIni);
        EXPECT_EQ(
            param.readString("PCEPI", "NOME"), QStringLiteral("José Ribamar de Araújo Sousa"));
        // The CPF is stored as exactly 11 characters.
        EXPECT_EQ(param.readString("PCEPI", "CPF").size(), 11);
        EXPECT_EQ(param.readString("PCEPI", "TIPO"), "2 - Decreto");
        // CAMINHO names the export folder whose existence is checked above.
        EXPECT_EQ(param.readString("PCEPI", "CAMINHO"), base + "ARQ2008/EXPORTA/");
        EXPECT_EQ(param.readString("PCEPI", "LICITACAO"), "0");
        EXPECT_FALSE(param.readString("PCEPI", "UNIDADE").isEmpty());
        // The transferring entity is left for the user to fill in (file 22 reports it).
        EXPECT_TRUE(param.readString("PCEPI", "ENTE_TRANS").isEmpty());

        // Windows-1252 text with CR LF line ends.
        QFile f(s_result.settingsIni);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // In Windows-1252, é and ú are single bytes. The absence of 0xC3, the UTF-8 lead byte for
        // both letters, shows the file was not written as UTF-8.
        EXPECT_TRUE(bytes.contains("Jos\xE9 Ribamar de Ara\xFAjo"));
        EXPECT_TRUE(bytes.contains("\r\n"));
        EXPECT_FALSE(bytes.contains("\xC3"));
    }
    {
        Connection c = open();
        Transaction tx = c.begin();
        // Shows that the connection authenticates as the product user, not as another account.
        auto user = tx.queryOne("SELECT CURRENT_USER FROM RDB$DATABASE");
        ASSERT_TRUE(user);
        EXPECT_EQ(user->text(0), "ADMORBE8");
        auto cli = tx.queryOne("SELECT * FROM CADCLI");
        ASSERT_TRUE(cli);
        EXPECT_EQ(cli->text("CLNT1"), QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO PIAUÍ"));
        EXPECT_EQ(cli->text("MEXER"), "2008");
        // Each of these client columns must hold some text.
        for (const char *col : {"ENDERE", "CGC", "SECN", "AUTORIZN", "AUTORIZC", "CONN", "CON",
                 "TESN", "TES", "PREN", "PRE", "CID"})
            EXPECT_FALSE(cli->text(QString::fromLatin1(col)).isEmpty()) << col;
        // Exactly one client record.
        EXPECT_EQ(count(c, "SELECT COUNT(*) FROM CADCLI"), 1);
        // At least two entities, one with its SAGRES unit code and one without.
        EXPECT_GE(count(c, "SELECT COUNT(*) FROM TABEMPRESA WHERE CODAUDESP IS NOT NULL"), 1);
        EXPECT_GE(count(c, "SELECT COUNT(*) FROM TABEMPRESA WHERE CODAUDESP IS NULL"), 1);
    }
    {
        // A second build into an existing installation is refused, by the function and by the CLI
        // (exit 2 with a message).
        EXPECT_TRUE(holdsInstallation(root()));
        EXPECT_THROW(createDemoInstallation(root(), {}), DemoRefused);

        QProcess p;
        p.start(QStringLiteral(MIRAX_CLI_PATH), {QStringLiteral("demo"), root()});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
    }
}

TEST_F(DemoInstallation, TheBooksCoverTheYearWithSplitPaymentsAndDeliberateFaults)
{
    {
        Connection c = open();
        // Rows in each of these tables carry insertion dates in all 12 months.
        for (const char *table :
            {"TABUNIDADE", "TABPROGRAMA", "TABPROJATIV", "DESDIS", "CONPLA_ORBE"})
            EXPECT_EQ(
                count(c,
                    QStringLiteral("SELECT COUNT(DISTINCT EXTRACT(MONTH FROM DT_INSERIR)) FROM %1")
                        .arg(QString::fromLatin1(table))),
                12)
                << table;
        // Accounts whose BALCO starts with 3111 are left out of this month check.
        EXPECT_EQ(count(c,
                      "SELECT COUNT(DISTINCT EXTRACT(MONTH FROM DT_INSERIR)) FROM DESCON "
                      "WHERE BALCO NOT LIKE '3111%'"),
            12);
        // Dated entries of the books fall in all 12 months. DESPES rows from other years are left
        // out.
        for (const char *sql : {"SELECT COUNT(DISTINCT EXTRACT(MONTH FROM DATAE)) FROM CONDIA",
                 "SELECT COUNT(DISTINCT EXTRACT(MONTH FROM DATAE)) FROM DESPES "
                 "WHERE EXTRACT(YEAR FROM DATAE) = 2008",
                 "SELECT COUNT(DISTINCT EXTRACT(MONTH FROM DTLAN)) FROM RECEIT",
                 "SELECT COUNT(DISTINCT EXTRACT(MONTH FROM DTLAN)) FROM RATEIO_PAGAMENTO"})
            EXPECT_EQ(count(c, QString::fromLatin1(sql)), 12) << sql;
        Transaction tx = c.begin();
        auto last = tx.queryOne("SELECT MAX(DATAE) AS \"DATA\" FROM CONDIA");
        ASSERT_TRUE(last);
        // The journal runs to the last day of the year.
        EXPECT_EQ(last->date(0), QDate(2008, 12, 31));
        // The count reported by the generator matches the rows actually in CONDIA.
        EXPECT_EQ(s_result.journalLines, count(c, "SELECT COUNT(*) FROM CONDIA"));
        // Every journal entry balances, and within each accounting system too (the first
        // digit of the account), as the analytic statement's system totals expect.
        EXPECT_EQ(count(c,
                      "SELECT COUNT(*) FROM (SELECT IMP, DATAE, EMPRESA FROM CONDIA "
                      "GROUP BY IMP, DATAE, EMPRESA HAVING SUM(DEBIT) <> SUM(CREDI))"),
            0);
        EXPECT_EQ(count(c,
                      "SELECT COUNT(*) FROM (SELECT IMP, DATAE, EMPRESA FROM CONDIA "
                      "GROUP BY IMP, DATAE, EMPRESA, SUBSTRING(BALCO FROM 1 FOR 1) "
                      "HAVING SUM(DEBIT) <> SUM(CREDI))"),
            0);
        // The education fund's money stays in the fund: no transfer between one of its
        // accounts (FU, FA) and an account outside it.
        EXPECT_EQ(count(c,
                      "SELECT COUNT(*) FROM ORDCAI A JOIN ORDCAI B ON B.NTRANSF = A.NTRANSF "
                      "AND B.ORDCRE <> A.ORDCRE JOIN DESCON X ON X.CONTA = A.CONTA "
                      "JOIN DESCON Y ON Y.CONTA = B.CONTA WHERE A.NTRANSF IS NOT NULL "
                      "AND COALESCE(X.TIPO, '') IN ('FU', 'FA') "
                      "AND COALESCE(Y.TIPO, '') NOT IN ('FU', 'FA')"),
            0);
        // At least one transfer exists, so the zero count just above is not met by an empty set.
        EXPECT_GT(count(c, "SELECT COUNT(*) FROM ORDCAI WHERE NTRANSF IS NOT NULL"), 0);
    }
    {
        Connection c = open();
        EXPECT_GT(count(c, "SELECT COUNT(*) FROM RATEIO_PAGAMENTO"), 0);
        // Every split row has an ID, and every payment order has at least one split row.
        EXPECT_EQ(count(c, "SELECT COUNT(*) FROM RATEIO_PAGAMENTO WHERE ID IS NULL"), 0);
        EXPECT_EQ(count(c,
                      "SELECT COUNT(*) FROM ORDPAG O WHERE NOT EXISTS "
                      "(SELECT 1 FROM RATEIO_PAGAMENTO R WHERE R.ORDPG = O.ORDPG)"),
            0);
        // Some split rows are discounts.
        EXPECT_EQ(
            count(c, "SELECT COUNT(*) FROM RATEIO_PAGAMENTO WHERE CHEQN = 'DESCONTO'") > 0, true);
        // The split equals what the payment views show as paid.
        EXPECT_EQ(count(c, "SELECT CAST(SUM(VALOR) * 100 AS BIGINT) FROM RATEIO_PAGAMENTO"),
            count(c, "SELECT CAST(SUM(VAPAG) * 100 AS BIGINT) FROM VIEWVAPAG"));
        // The run's missing-relationship checks find nothing (consolidated, with the demo's
        // transfer codes).
        EXPECT_EQ(count(c,
                      "SELECT COUNT(*) AS TOT FROM RECEITA_NIVEL('01.12.2008','31.12.2008') A "
                      "INNER JOIN RECDIS R ON R.FICHA = A.FICHA WHERE (A.N6 <> '') "
                      "AND (R.EXP_TCE = 'S') AND (R.BALCO_TCE IS NULL)"),
            0);
        EXPECT_EQ(
            count(c,
                "SELECT COUNT(*) AS TOT FROM RECDIS INNER JOIN RECTAB ON "
                "RECTAB.CODRE=RECDIS.CODRE WHERE (RECDIS.EXTRA='S') AND (RECDIS.EXP_TCE = 'S') "
                "AND (RECDIS.BALCO_TCE IS NULL) AND (RECDIS.BALCO NOT LIKE '3236%')"),
            0);
        EXPECT_EQ(
            count(c,
                "SELECT COUNT(*) AS TOT FROM DESDIS INNER JOIN TABUNIDADE ON "
                "TABUNIDADE.CODLO=DESDIS.CODLO WHERE (DESDIS.EXTRA='S') AND (DESDIS.EXP_TCE = 'S') "
                "AND (DESDIS.BALCO NOT LIKE '3237%') AND (DESDIS.BALCO_TCE IS NULL)"),
            0);
        // Transfers with the council exist on both sides, and carried-over commitments too.
        EXPECT_GT(count(c,
                      "SELECT COUNT(*) FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
                      "WHERE B.BALCO LIKE '3236%'"),
            0);
        EXPECT_GT(count(c,
                      "SELECT COUNT(*) FROM VIEWVAPAG A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                      "WHERE B.BALCO LIKE '3237%'"),
            0);
        // Extra-budget commitments under 3211 with a positive VADEM are present.
        EXPECT_GT(count(c,
                      "SELECT COUNT(*) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                      "WHERE B.EXTRA = 'S' AND B.BALCO LIKE '3211%' AND A.VADEM > 0"),
            0);
    }
    {
        Connection c = open();
        // Deliberate faults: each kind of bad record appears at least once, so the run's checks
        // have something to report.
        EXPECT_GE(count(c, "SELECT COUNT(*) FROM TABUNIDADE WHERE NOME = ''"), 1);
        EXPECT_GE(count(c, "SELECT COUNT(*) FROM TABPROGRAMA WHERE NOME = ''"), 1);
        EXPECT_GE(count(c, "SELECT COUNT(*) FROM DESFOR WHERE INSMF = '' OR INSMF IS NULL"), 1);
        EXPECT_GE(count(c, "SELECT COUNT(*) FROM DESFOR WHERE CHAR_LENGTH(INSMF) = 11"), 1);
        EXPECT_GE(count(c,
                      "SELECT COUNT(*) FROM DESCON WHERE BALCO NOT LIKE '3111%' AND "
                      "(AGENCIA = '' OR CHAR_LENGTH(RECUR) < 5)"),
            1);
        EXPECT_GE(count(c, "SELECT COUNT(*) FROM CADDECRETO WHERE LEI IS NULL"), 1);
        EXPECT_GE(
            count(
                c, "SELECT COUNT(*) FROM PPA_CADASTRO WHERE TIPO_LANC = 'NV' AND DTAPROV IS NULL"),
            1);
        EXPECT_GE(
            count(c, "SELECT COUNT(*) FROM CONPLA_ORBE WHERE CHAR_LENGTH(TITCO) < 5 OR D_C = ''"),
            1);
        // No bank or cash account ends the year overdrawn.
        EXPECT_EQ(count(c,
                      "SELECT COUNT(*) FROM (SELECT CONTA FROM ORDCAI GROUP BY CONTA "
                      "HAVING SUM(CREDI) - SUM(DEBIT) < 0)"),
            0);
    }
    {
        Connection c = open();
        Transaction tx = c.begin();
        const auto rows = tx.queryAll(
            "SELECT CONTA, GRUPO, CREDIT, DEBIT, SALDO FROM CONCILIACAO('30.06.2008')");
        ASSERT_FALSE(rows.empty());
        std::map<QString, qint64> expected;
        int closings = 0;
        for (const Row &r : rows) {
            const qint64 g = r.integer("GRUPO");
            // Group 1 assigns rather than adds, so an account's group 1 row must come before its
            // other rows.
            if (g == 1)
                expected[r.text("CONTA")] = r.cents("SALDO");
            else if (g == 2)
                expected[r.text("CONTA")] -= r.cents("CREDIT");
            else if (g == 3)
                expected[r.text("CONTA")] += r.cents("DEBIT");
            else if (g == 6) {
                EXPECT_EQ(r.cents("SALDO"), expected[r.text("CONTA")])
                    << r.text("CONTA").toStdString();
                ++closings;
            }
        }
        // Every account seen has a closing row.
        EXPECT_EQ(closings, int(expected.size()));
    }
}

TEST_F(DemoInstallation, EveryStatementOfTheModuleRunsOnTheDemoBooks)
{
    // Only statements starting with SELECT run. Each gets its own read-only snapshot, and a
    // DbError is recorded as a non-fatal failure naming the file and statement, so the loop goes
    // on.
    Connection c = open();
    for (const char *file : {"statements_export.sql", "statements_export_as_written.sql",
             "statements_mapping.sql", "statements_annexes.sql"}) {
        for (const auto &s : test::readStatementFile(QString::fromLatin1(file))) {
            if (!s.sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                continue;
            Transaction tx = c.begin(TxOptions::snapshotReadOnly());
            try {
                tx.queryAll(s.sql);
            } catch (const DbError &e) {
                ADD_FAILURE() << file << " / " << s.name.toStdString() << ": "
                              << e.message().toStdString();
            }
        }
    }
}

// An item leaves a cost centre only after it entered it: no stock of the stores flow goes
// below zero, in any month, for the whole municipality or any unit/sector.
TEST_F(DemoInstallation, StoresNeverIssueWhatTheCostCentreDoesNotHold)
{
    Connection c = open();
    // The empty code stands for the whole municipality. Each DESTINO code is added after it.
    QStringList units {QString()};
    {
        Transaction tx = c.begin();
        for (const Row &r : tx.queryAll(QStringLiteral("SELECT COD FROM DESTINO ORDER BY COD")))
            units << r.text(0);
    }
    // At least one unit besides the whole municipality.
    ASSERT_GT(units.size(), 1);
    int lines = 0;
    for (int m = 1; m <= 12; ++m) {
        for (const QString &unit : units) {
            annexes::AnnexSelection s;
            s.period = periodOf(m, 2008);
            annexes::AnexoIIOptions o;
            o.unitCode = unit;
            const annexes::AnexoIIData d = annexes::computeAnexoII(test::Snapshot(c), s, o);
            // lines counts every row checked over months and units.
            for (int r = 0; r < d.rows->rowCount(); ++r, ++lines) {
                for (const char *stock : {"SALDOANT", "SALDO"})
                    EXPECT_GE(d.rows->value(r, QLatin1String(stock)).toDouble(), 0.0)
                        << "month " << m << " unit " << unit.toStdString() << " item "
                        << d.rows->value(r, QStringLiteral("DISC1")).toString().toStdString() << " "
                        << stock;
            }
        }
    }
    // Over 1000 rows shows the stock checks were not run on near-empty results.
    EXPECT_GT(lines, 1000);
}

// The selectivity Firebird keeps for an index of ORDCAI (0 until statistics are computed).
double ordcaiSelectivity(Connection &c, const char *index)
{
    // Returns -1 when no index of that name exists.
    Transaction tx = c.begin();
    const auto row = tx.queryOne(
        QStringLiteral("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
        {QString::fromLatin1(index)});
    return row ? row->amount(0) : -1;
}

TEST_F(DemoInstallation, IndexStatisticsAreComputedAndForcedWritesAreOn)
{
    Connection c = open();
    // A selectivity strictly between 0 and 1 shows statistics were computed.
    for (const char *index : {"IX_ORDCAI_CONTA_DTLAN", "IX_ORDCAI_DTLAN", "IX_DESCON_BALCO"}) {
        const double selectivity = ordcaiSelectivity(c, index);
        EXPECT_GT(selectivity, 0.0) << index;
        EXPECT_LT(selectivity, 1.0) << index;
    }
    // Forced writes are on for the database.
    EXPECT_EQ(count(c, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")), 1);
}

TEST(DemoGenerator, WithoutStatisticsAndWithMoreBankAccounts)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DemoOptions o;
    // With statistics off, the selectivity stays at 0.
    o.statistics = false;
    o.bankAccounts = 40;
    const DemoResult r = createDemoInstallation(dir.filePath(QStringLiteral("orbe")), o);
    Connection c = Connection::open(paramsOf(r.database));
    EXPECT_EQ(ordcaiSelectivity(c, "IX_ORDCAI_DTLAN"), 0.0);
    EXPECT_EQ(ordcaiSelectivity(c, "IX_ORDCAI_CONTA_DTLAN"), 0.0);
    Transaction tx = c.begin();
    // The generator's 18 accounts and 22 twins numbered from 100000 make the 40 asked; the
    // books added after the generator (annex demo units) keep accounts of their own.
    EXPECT_EQ(tx.queryOne(QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE CONTA BETWEEN "
                                         "'000000100000' AND '000000199999'"))
                  ->integer(0),
        40 - 18);
    // The extra accounts (numbered from 100000) take turns with the demo's own: the main
    // account of the city hall and its two twins share its movements.
    for (const char *conta : {"000000011007", "000000100000", "000000100014"}) {
        const auto moves
            = tx.queryOne(QStringLiteral("SELECT COUNT(*) FROM ORDCAI WHERE CONTA = ?"),
                {QString::fromLatin1(conta)});
        EXPECT_GT(moves->integer(0), 50) << conta;
    }
    const auto cash
        = tx.queryOne(QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE BALCO LIKE '3111%'"));
    EXPECT_EQ(cash->integer(0), 3); // twins are bank accounts only
    tx.commit();
}

TEST(DemoGenerator, TheSameSeedGivesTheSameBooksAndAnotherSeedOthers)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Builds an installation for year 2009 in its own subfolder and returns its books digest. a
    // and b share seed 3; c uses seed 4.
    auto digestOf = [&](const QString &name, quint64 seed) {
        DemoOptions o;
        o.seed = seed;
        o.year = 2009;
        const DemoResult r = createDemoInstallation(dir.filePath(name), o);
        Connection c = Connection::open(paramsOf(r.database));
        return booksDigest(c);
    };
    const QByteArray a = digestOf(QStringLiteral("a"), 3);
    const QByteArray b = digestOf(QStringLiteral("b"), 3);
    const QByteArray other = digestOf(QStringLiteral("c"), 4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    // The year option reaches Orbe.ini and the database's folder and file name.
    IniFile orbe(dir.filePath(QStringLiteral("a/Orbe.ini")));
    EXPECT_EQ(orbe.readString("ORBE", "Ano"), "2009");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("a/ARQ2009/ORBE2009.FDB"))));
}

TEST(DemoCommand, HelpAndBadArguments)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    // Returns the exit code and stores stdout only when out is given.
    auto run = [](const QStringList &args, QByteArray *out = nullptr) {
        QProcess p;
        p.start(QStringLiteral(MIRAX_CLI_PATH), QStringList {QStringLiteral("demo")} + args);
        p.waitForFinished(60000);
        if (out)
            *out = p.readAllStandardOutput();
        return p.exitCode();
    };
    QByteArray out;
    EXPECT_EQ(run({QStringLiteral("--help")}, &out), 0);
    // out is filled only by this call, so the later --no-statistics check also reads the help
    // text.
    EXPECT_TRUE(out.contains("--scale"));
    // No arguments, a zero scale, a malformed year, an unknown option and 17 bank accounts (fewer
    // than the generator's 18) are all refused with exit 2.
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({QStringLiteral("--scale"), QStringLiteral("0"), QStringLiteral("/tmp/x")}), 2);
    EXPECT_EQ(run({QStringLiteral("--year"), QStringLiteral("20x8"), QStringLiteral("/tmp/x")}), 2);
    EXPECT_EQ(run({QStringLiteral("--bogus"), QStringLiteral("/tmp/x")}), 2);
    EXPECT_TRUE(out.contains("--no-statistics"));
    EXPECT_EQ(
        run({QStringLiteral("--bank-accounts"), QStringLiteral("17"), QStringLiteral("/tmp/x")}),
        2);
}
