// Anexo III: the transfer entries, the lines and system totals of a small diary worked out by
// hand (consolidated, per entity, with a fund link, in January), the 2007 rule, a failing
// reading, the printed pages, and the demo's statement over several pages.

#include "annexes/anexo_iii.h"
#include "db/demo.h"
#include "report/layout.h"
#include "support/pdf_tools.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"

#include "annex_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace mirax;
using namespace mirax::annexes;

namespace {

// ---- transfer entries -------------------------------------------------------------------

// Net debit (positive) or credit (negative) per "account/IE"; accounts that net to zero left
// out.
std::map<QString, qint64> net(const std::vector<AnexoIIITransfer> &entries)
{
    // Each entry adds debit minus credit under a key of account and IE, so
    // {"391101","465",30000,0,35} adds +30000 to "391101/35". Because a std::map orders its keys,
    // this comparison ignores the order of the entries; EntriesKeepTheirOrderAndHistoryCodes
    // checks order separately.
    std::map<QString, qint64> out;
    for (const AnexoIIITransfer &t : entries)
        out[t.balco + QLatin1Char('/') + QString::number(t.ie)] += t.debit - t.credit;
    // Dropping accounts that net to zero lets a case whose entries cancel, such as the zero-amount
    // economic transfer posted when R491 is 0, match an empty expectation.
    std::erase_if(out, [](const auto &kv) { return kv.second == 0; });
    return out;
}

// Going by the case names, the five inputs are positional: A351, A361, R491, C122, D112. Take the
// second case, {30000, 70000, -20000}. A361 = 70000 is not below A351 = 30000, so the 30000 is
// netted as 361101/1 +30000 against 351101/1 -30000. R491 = -20000 then posts 391101 D / 361101 C
// and 491101 D / 461101 C, all under IE 35. In the financial cases, the smaller of C122 and D112
// is what moves.
TEST(AnexoIIITransfers, NetDebitOrCreditPerAccountForEachCase)
{
    struct Case
    {
        const char *name;
        AnexoIIITransferInputs in;
        std::map<QString, qint64> expected;
    };
    const Case cases[] = {
        {"A361 below A351: netted against 351101, A361 spent", {100000, 40000, 0, 0, 0},
            {{"351101/1", -40000}, {"361101/1", 40000}}},
        {"A361 not below A351: netted against 361101, A351 spent", {30000, 70000, -20000, 0, 0},
            {{"361101/1", 30000}, {"351101/1", -30000}, {"391101/35", 20000}, {"361101/35", -20000},
                {"491101/35", 20000}, {"461101/35", -20000}}},
        {"both zero, R491 negative: 391101 debit and 361101 credit", {0, 0, -25000, 0, 0},
            {{"391101/35", 25000}, {"361101/35", -25000}, {"491101/35", 25000},
                {"461101/35", -25000}}},
        {"Xn equal to A351 posts as the smaller case", {50000, 0, -50000, 0, 0},
            {{"391101/35", 50000}, {"351101/35", -50000}, {"491101/35", 50000},
                {"461101/35", -50000}}},
        {"Yp equal to A361 posts as the smaller case", {0, 80000, 80000, 0, 0},
            {{"391101/35", -80000}, {"361101/35", 80000}, {"491101/35", -80000},
                {"451101/35", 80000}}},
        {"Xn above A351", {30000, 0, -50000, 0, 0},
            {{"391101/35", 50000}, {"351101/35", -30000}, {"361101/35", -20000},
                {"491101/35", 50000}, {"461101/35", -50000}}},
        {"Yp above A361", {0, 30000, 50000, 0, 0},
            {{"391101/35", -50000}, {"361101/35", 30000}, {"351101/35", 20000},
                {"491101/35", -50000}, {"451101/35", 50000}}},
        {"opposite values: the sum is zero, three rules post", {-40000, 40000, 10000, 0, 0},
            {{"391101/35", -30000}, {"361101/35", 10000}, {"351101/35", 20000},
                {"491101/35", -10000}, {"451101/35", 10000}}},
        {"A351 < 0 < A361: two rules post for Xn", {-10000, 40000, -5000, 0, 0},
            {{"391101/35", 10000}, {"361101/35", -20000}, {"351101/35", 10000}, {"491101/35", 5000},
                {"461101/35", -5000}}},
        {"R491 zero: nothing moves", {0, 0, 0, 0, 0}, {}},
        {"D112 not below C122: C122 moves", {0, 0, 0, 100000, 150000},
            {{"112101/36", -100000}, {"122101/36", 100000}}},
        {"D112 equal to C122", {0, 0, 0, 70000, 70000},
            {{"112101/36", -70000}, {"122101/36", 70000}}},
        {"D112 below C122: D112 moves", {0, 0, 0, 100000, 60000},
            {{"112101/36", -60000}, {"122101/36", 60000}}},
        {"C122 zero", {0, 0, 0, 0, 60000}, {}},
        {"D112 zero", {0, 0, 0, 60000, 0}, {}},
    };
    // The case name goes into each failure message, so a failing expectation identifies its case.
    for (const Case &c : cases)
        EXPECT_EQ(net(anexoIIITransferEntries(c.in)), c.expected) << c.name;
}

// These comparisons are exact, so they pin the order of entries, the history code (second field)
// and the IE (last field). In the "Xn above A351" input, R491 = -50000 is split as 30000 against
// 351101 and the remaining 20000 against 361101.
TEST(AnexoIIITransfers, EntriesKeepTheirOrderAndHistoryCodes)
{
    using T = AnexoIIITransfer;
    EXPECT_EQ(anexoIIITransferEntries({30000, 0, -50000, 0, 0}),
        (std::vector<T> {{"391101", "465", 30000, 0, 35}, {"391101", "466", 20000, 0, 35},
            {"351101", "467", 0, 30000, 35}, {"361101", "482", 0, 20000, 35},
            {"491101", "469", 50000, 0, 35}, {"461101", "470", 0, 50000, 35}}));
    // With R491 zero the economic transfer still posts, for nothing.
    EXPECT_EQ(anexoIIITransferEntries({}),
        (std::vector<T> {{"491101", "492", 0, 0, 35}, {"451101", "491", 0, 0, 35}}));
    // With A351 equal to A361 (both 40000), the first entry debits 361101 under IE 1. The equal
    // case therefore takes the "not below" branch and nets against 361101.
    EXPECT_EQ(anexoIIITransferEntries({40000, 40000, 0, 0, 0}).front(),
        (T {"361101", "466", 40000, 0, 1}));
}

// Read from the cases, a code ending in "00" loses all its trailing zeros: "311000" becomes "311"
// and "310100" becomes "3101". At least one character is kept, so "000000" becomes "0". A code
// that does not end in "00", such as "300010" or "31", is returned unchanged.
TEST(AnexoIIIPrefix, CutsOnlyCodesEndingInZeroZero)
{
    const std::pair<const char *, const char *> cases[] = {{"311101", "311101"}, {"310100", "3101"},
        {"311000", "311"}, {"310000", "31"}, {"301000", "301"}, {"300000", "3"}, {"000000", "0"},
        {"300010", "300010"}, {"31", "31"}};
    for (const auto &[code, prefix] : cases)
        EXPECT_EQ(anexoIIIPrefix(QString::fromLatin1(code)), QString::fromLatin1(prefix)) << code;
}

// ---- the small diary ----------------------------------------------------------------------

class AnexoIII : public ::testing::Test
{
protected:
    // One database is built and committed once for the whole fixture, and every test reads it. The
    // skip here leaves s_db null when no database is available. The same skip in SetUp is what
    // stops each test from then calling conn() on a null pointer.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_db = std::make_unique<test::TempDatabase>(test::TempDatabase::Schema::Project);
        db::Transaction tx = s_db->connection().begin();
        using P = std::vector<db::Param>;
        // This single client row supplies the names printed on the pages ("JOÃO DA SILVA", "CRC-PI
        // 1234" in PagesAndSpreadsheet).
        tx.execute(QStringLiteral(
            "INSERT INTO CADCLI (CLNT1, MEXER, AUTORIZN, AUTORIZC, CONN, CON) VALUES "
            "('PREFEITURA MUNICIPAL DE VILA NOVA', '2008', 'João da Silva', 'Prefeito', "
            "'Maria Souza', 'CRC-PI 1234')"));
        tx.execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')"));
        tx.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CÂMARA')"));
        tx.execute(QStringLiteral(
            "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'RECURSOS ORDINÁRIOS')"));
        tx.execute(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) "
                                  "VALUES ('001', '002', 'LEGISLATIVO')"));
        // These are the shared synthetic codes; their prefixes under anexoIIIPrefix ("1", "11",
        // "311", ...) become the entity-0 lines. 210000 has no entries, so its line "21"
        // disappears while the system heading "2" stays.
        const std::vector<std::tuple<const char *, const char *, const char *>> common {
            {"100000", "SISTEMA ORÇAMENTÁRIO", "D"}, {"110000", "RECEITA ORÇAMENTÁRIA", "D"},
            {"112101", "RECEITA REALIZADA", "C"}, {"120000", "DESPESA ORÇAMENTÁRIA", "C"},
            {"200000", "SISTEMA SEM MOVIMENTO", "D"}, {"210000", "GRUPO SEM MOVIMENTO", "D"},
            {"300000", "SISTEMA FINANCEIRO", "D"}, {"310000", "ATIVO FINANCEIRO", "D"},
            {"311000", "DISPONÍVEL", "D"}, {"320000", "PASSIVO FINANCEIRO", "C"},
            {"360000", "PASSIVO FINANCEIRO LÍQUIDO", "C"}, {"390000", "RESULTADO FINANCEIRO", "C"},
            {"400000", "SISTEMA DE RESULTADO", "C"}, {"410000", "RECEITAS", "C"},
            {"420000", "DESPESAS", "D"}, {"460000", "RESULTADO NEGATIVO", "C"},
            {"490000", "RESULTADO DO EXERCÍCIO", "C"}};
        for (const auto &[b, t, dc] : common)
            tx.execute(QStringLiteral("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES (?,?,?)"),
                P {QString::fromLatin1(b), QString::fromUtf8(t), QString::fromLatin1(dc)});
        // These are the per-entity analytic accounts. 323101 has a NULL nature, which places it
        // before the credit and debit accounts of its system. Entity 2 has its own 311101 and
        // 322101, which appear as separate lines such as "311101/2".
        const std::vector<std::tuple<int, const char *, const char *, const char *>> chart {
            {1, "112101", "RECEITA REALIZADA", "C"}, {1, "122101", "CRÉDITO EMPENHADO", "D"},
            {1, "311101", "CAIXA", "D"}, {1, "311201", "BANCOS", "D"},
            {1, "322101", "CREDORES", "C"}, {1, "323101", "RETENÇÕES", nullptr},
            {1, "411101", "RECEITAS CORRENTES", "C"}, {1, "421101", "DESPESAS CORRENTES", "D"},
            {1, "491101", "RESULTADO DO EXERCÍCIO", "C"}, {2, "311101", "CAIXA DA CÂMARA", "D"},
            {2, "322101", "CREDORES DA CÂMARA", "C"}};
        for (const auto &[e, b, t, dc] : chart)
            tx.execute(QStringLiteral(
                           "INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C) VALUES (?,?,?,?)"),
                P {e, QString::fromLatin1(b), QString::fromUtf8(t),
                    dc ? db::Param(QString::fromLatin1(dc)) : db::Param(db::Null {})});
        // Amounts are stored as money units (1000.00), while the expectations read cents (100000).
        // An ie of 0 and null vg/vc become SQL NULLs below.
        struct Line
        {
            const char *balco;
            QDate date;
            double debit, credit;
            int ie; // 0: NULL
            const char *vg, *vc;
            int empresa;
        };
        const QDate jan1(2008, 1, 1);
        // Worked case for 311101 of entity 1 in March. Before the period: 1000.00 + 234.56 =
        // 123456 cents. March credit: 100.00. Balance: 113456. The April 999.00 and the IE 34/35
        // entries are never counted.
        const Line lines[] = {
            {"311101", jan1, 1000.00, 0, 1, "001", "001", 1},
            {"311101", {2008, 2, 10}, 234.56, 0, 2, "001", "001", 1},
            {"311101", {2008, 3, 5}, 0, 100.00, 12, "001", "002", 1},
            {"311101", {2008, 4, 2}, 999.00, 0, 2, "001", "001", 1}, // April: not yet
            {"311201", {2008, 2, 15}, 0, 50.00, 12, "002", "010", 1}, // a debit account in credit
            {"311201", {2008, 3, 10}, 20.00, 0, 0, nullptr, nullptr, 1}, // no IE, no fund link
            {"322101", {2008, 2, 20}, 0, 300.00, 10, "001", "001", 1},
            {"322101", {2008, 3, 15}, 120.00, 0, 12, "001", "001", 1},
            {"411101", {2008, 3, 20}, 0, 150.00, 2, "001", "001", 1},
            {"421101", {2008, 4, 10}, 80.00, 0, 5, "001", "001", 1}, // only in April: dropped
            {"491101", {2008, 2, 28}, 0, 300.00, 3, nullptr, nullptr, 1},
            // The statement's own kinds of entry, stored: they change nothing.
            {"311101", {2008, 3, 31}, 777.00, 0, 35, "001", "001", 1},
            {"311101", {2008, 3, 31}, 888.00, 0, 34, "001", "001", 1},
            {"491101", {2008, 3, 31}, 999.00, 0, 36, nullptr, nullptr, 1},
            {"122101", {2008, 3, 31}, 0, 555.00, 36, nullptr, nullptr, 1},
            {"323101", {2008, 3, 12}, 0, 40.00, 12, nullptr, nullptr, 1}, // no nature
            {"122101", {2008, 2, 5}, 0, 12.34, 5, nullptr, nullptr, 1},
            {"112101", {2008, 3, 3}, 10.00, 0, 0, nullptr, nullptr, 1},
            {"311101", jan1, 500.00, 0, 1, "001", "002", 2},
            {"311101", {2008, 3, 2}, 0, 60.00, 12, "001", "002", 2},
            {"322101", {2008, 3, 2}, 0, 60.00, 10, "001", "002", 2},
        };
        // SEQUENCIA runs 1, 2, ... in array order, so each diary row gets its own sequence number.
        int seq = 0;
        for (const Line &l : lines)
            tx.execute(
                QStringLiteral("INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, DEBIT, CREDI, "
                               "IE, VINGRUPO, VINCODIGO, EMPRESA) VALUES (?,?,?,?,?,?,?,?,?)"),
                P {++seq, QString::fromLatin1(l.balco), l.date, l.debit, l.credit,
                    l.ie ? db::Param(l.ie) : db::Param(db::Null {}),
                    l.vg ? db::Param(QString::fromLatin1(l.vg)) : db::Param(db::Null {}),
                    l.vc ? db::Param(QString::fromLatin1(l.vc)) : db::Param(db::Null {}),
                    l.empresa});
        // One commit makes all inserts visible together to the snapshot readers used by the tests.
        tx.commit();
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_db.reset(); }
    static db::Connection &conn() { return s_db->connection(); }

    // An empresa of 0 leaves the entity unset, which gives a consolidated selection. The year is a
    // parameter so the 2007-rule test can pass "2006", "2007" or a blank year.
    static AnnexSelection month(int m, int empresa = 0, const char *year = "2008")
    {
        // The period comes from the month and year, and tituloAnexos is derived from the same
        // year, so the two always agree.
        AnnexSelection s;
        s.period = periodFor(m, QString::fromLatin1(year));
        s.tituloAnexos = tituloAnexos(QString::fromLatin1(year));
        if (empresa) {
            s.entity = Entity {empresa, empresa == 1 ? "PREFEITURA" : "CÂMARA"};
        }
        return s;
    }

    // "code/entity: six amounts" per printed line.
    static QStringList rows(const AnexoIIIData &d)
    {
        // Each line is formatted as "code/entity" followed by the before, movement and balance
        // columns (debit then credit), all in cents. Example: "311101/1: 123456 0 0 10000 113456
        // 0".
        QStringList out;
        for (const AnexoIIIRow &r : d.rows)
            out << QStringLiteral("%1/%2: %3 %4 %5 %6 %7 %8")
                       .arg(r.account.balco)
                       .arg(r.account.empresa)
                       .arg(r.devAnt.cents())
                       .arg(r.creAnt.cents())
                       .arg(r.devMov.cents())
                       .arg(r.creMov.cents())
                       .arg(r.devSal.cents())
                       .arg(r.creSal.cents());
        return out;
    }
    static QStringList totals(const AnexoIIIData &d)
    {
        // System totals are keyed by ordem and use the same six columns as rows().
        QStringList out;
        for (const AnexoIIITotal &t : d.totals)
            out << QStringLiteral("%1: %2 %3 %4 %5 %6 %7")
                       .arg(t.ordem)
                       .arg(t.devAnt.cents())
                       .arg(t.creAnt.cents())
                       .arg(t.devMov.cents())
                       .arg(t.creMov.cents())
                       .arg(t.devSal.cents())
                       .arg(t.creSal.cents());
        return out;
    }

    static std::unique_ptr<test::TempDatabase> s_db;
};

std::unique_ptr<test::TempDatabase> AnexoIII::s_db;

TEST_F(AnexoIII, ConsolidatedMarchLinesAndSystemTotals)
{
    // test::Snapshot reads a consistent view of the committed diary for computeAnexoIII.
    const AnexoIIIData d = computeAnexoIII(test::Snapshot(conn()), month(3));
    // In order of system, nature (none, credit, debit), code, entity. Transfers of March:
    // R491 = -300,00 gives 391101 D / 361101 C and 491101 D / 461101 C; the financial
    // transfer moves D112 = 10,00 (below C122 = 12,34) to 122101 D / 112101 C on 1 January.
    // They reach the synthetic lines (entity 0) only.
    EXPECT_EQ(rows(d),
        (QStringList {
            "112101/1: 0 0 1000 0 0 -1000", // no transfer: it carries no entity
            "12/0: 0 234 0 0 0 234", // 12,34 credit less the 10,00 transfer
            "1/0: 0 0 0 0 0 0", // a system heading stays
            "11/0: -1000 0 1000 0 0 0", "122101/1: -1234 0 0 0 -1234 0",
            "2/0: 0 0 0 0 0 0", // 21 has no entries: gone
            "323101/1: 0 0 0 4000 0 4000", // no nature: before credit and debit
            "32/0: 0 30000 12000 10000 0 28000", "322101/1: 0 30000 12000 0 0 18000",
            "322101/2: 0 0 0 6000 0 6000", "36/0: 0 0 0 30000 0 30000",
            "39/0: 0 0 30000 0 0 -30000", "3/0: 0 0 0 0 0 0", "31/0: 168456 0 2000 16000 154456 0",
            "311/0: 168456 0 2000 16000 154456 0",
            "311101/1: 123456 0 0 10000 113456 0", // April, IE 34 and IE 35 left out
            "311101/2: 50000 0 0 6000 44000 0",
            "311201/1: -5000 0 2000 0 -3000 0", // in credit; the entry without IE counts
            "4/0: 0 0 0 0 0 0", "41/0: 0 0 0 15000 0 15000", "411101/1: 0 0 0 15000 0 15000",
            "46/0: 0 0 0 30000 0 30000", "49/0: 0 30000 30000 0 0 0",
            "491101/1: 0 30000 0 0 0 30000",
            // 42 and 421101 move only in April: gone.
        }));
    // Each system total sums its two-character lines. For system 3, debit movement is 2000 (31) +
    // 12000 (32) + 30000 (39) = 44000, and credit movement is 16000 + 10000 + 30000 = 56000. For
    // system 4, credit movement is 15000 (41) + 30000 (46) = 45000.
    EXPECT_EQ(totals(d),
        (QStringList {"1: -1000 234 1000 0 0 234", "2: 0 0 0 0 0 0",
            "3: 168456 30000 44000 56000 154456 28000", "4: 0 30000 30000 45000 0 45000"}));
}

TEST_F(AnexoIII, TransferInputsLeaveStoredStatementEntriesOut)
{
    // A read-only snapshot lets both readers below see the same committed data.
    db::Transaction tx = conn().begin(db::TxOptions::snapshotReadOnly());
    AnexoIIIDatabaseReader march(tx, month(3));
    // Transfer inputs are in cents and accumulate up to the period's last day. That is why the
    // February 300.00 credit on 491101 counts toward March's R491.
    const AnexoIIITransferInputs in = march.transferInputs();
    EXPECT_EQ(in.a351, 0);
    EXPECT_EQ(in.a361, 0);
    EXPECT_EQ(in.r491, -30000); // the IE 36 debit of 999,00 does not count
    EXPECT_EQ(in.c122, 1234); // nor the IE 36 credit of 555,00
    EXPECT_EQ(in.d112, 1000); // the entry without IE counts
    AnexoIIIDatabaseReader february(tx, month(2));
    // The 112101 debit is dated 3 March, so February's D112 is still 0.
    EXPECT_EQ(february.transferInputs().d112, 0);
}

TEST_F(AnexoIII, OneEntityKeepsToItsLinesWhileTransfersReachSyntheticLines)
{
    // For entity 2 only its own analytic lines appear. Its March credit of 60.00 on 311101 shows
    // in 31/0 and 311/0 as 6000.
    const AnexoIIIData two = computeAnexoIII(test::Snapshot(conn()), month(3, 2));
    EXPECT_EQ(rows(two),
        (QStringList {"1/0: 0 0 0 0 0 0", "2/0: 0 0 0 0 0 0", "32/0: 0 0 0 6000 0 6000",
            "322101/2: 0 0 0 6000 0 6000", "3/0: 0 0 0 0 0 0", "31/0: 50000 0 0 6000 44000 0",
            "311/0: 50000 0 0 6000 44000 0", "311101/2: 50000 0 0 6000 44000 0",
            "4/0: 0 0 0 0 0 0"}));
    // System 3 has a credit movement of 6000 (31) + 6000 (32) = 12000. It has no 39 line because
    // entity 2 has no 491101 entry, so R491 is 0.
    EXPECT_EQ(totals(two),
        (QStringList {"1: 0 0 0 0 0 0", "2: 0 0 0 0 0 0", "3: 50000 0 0 12000 44000 6000",
            "4: 0 0 0 0 0 0"}));

    const AnexoIIIData one = computeAnexoIII(test::Snapshot(conn()), month(3, 1));
    const QStringList r = rows(one);
    // 31/0 for entity 1: 168456 - 50000 = 118456 before, and 16000 - 6000 = 10000 credit movement.
    EXPECT_TRUE(r.contains("31/0: 118456 0 2000 10000 110456 0"));
    EXPECT_TRUE(r.contains("32/0: 0 30000 12000 4000 0 22000"));
    EXPECT_TRUE(r.contains("39/0: 0 0 30000 0 0 -30000")); // entity 1's result moves
    EXPECT_TRUE(r.contains("491101/1: 0 30000 0 0 0 30000"));
    // Selecting entity 1 must leave no line belonging to entity 2.
    EXPECT_FALSE(r.join('|').contains("/2:"));
    EXPECT_EQ(totals(one).at(2), "3: 118456 30000 44000 44000 110456 22000");
}

TEST_F(AnexoIII, FundLinkFiltersTheDiaryAndNamesItsLine)
{
    AnnexSelection s = month(3);
    // The group text is matched by prefix, since the hand-summed query uses it with LIKE and a
    // trailing '%'.
    s.group = QStringLiteral("001");
    AnexoIIIData d = computeAnexoIII(test::Snapshot(conn()), s);
    QStringList r = rows(d);
    // Group 001 only: 311201's entries (group 002 and none) and 491101's are left out.
    EXPECT_TRUE(r.contains("31/0: 173456 0 0 16000 157456 0"));
    EXPECT_FALSE(r.join('|').contains("311201"));
    // 491101's only entries have no fund link, so under group 001 R491 is 0 and no patrimonial
    // transfer line appears.
    EXPECT_FALSE(r.join('|').contains("39/0")); // R491 is 0 under the link
    EXPECT_EQ(d.fundLink, QStringLiteral("001-RECURSOS ORDINÁRIOS"));

    // Adding code 002 keeps only the 311101 credit of 100.00 and entity 2's entries. For 31/0 that
    // gives 50000 before, 16000 credit movement and a 34000 balance.
    s.code = QStringLiteral("002");
    d = computeAnexoIII(test::Snapshot(conn()), s);
    r = rows(d);
    EXPECT_TRUE(r.contains("31/0: 50000 0 0 16000 34000 0"));
    EXPECT_TRUE(r.contains("32/0: 0 0 0 6000 0 6000"));
    // The link text is group "code-name", followed by "/ " and the code's "code-name" when a code
    // is chosen.
    EXPECT_EQ(d.fundLink, QStringLiteral("001-RECURSOS ORDINÁRIOS/ 002-LEGISLATIVO"));

    // A group with no VINGRUPO row yields an empty link name.
    s.group = QStringLiteral("007");
    s.code.clear();
    EXPECT_TRUE(computeAnexoIII(test::Snapshot(conn()), s).fundLink.isEmpty());
    // Blank texts add no condition: the entries without a link count.
    EXPECT_TRUE(rows(computeAnexoIII(test::Snapshot(conn()), month(3)))
                    .contains("311201/1: -5000 0 2000 0 -3000 0"));
}

TEST_F(AnexoIII, JanuaryCountsTheFirstDayAsBefore)
{
    // In January, the entries dated 1 January land in the "before" column. Here that is 1000.00
    // for entity 1 and 500.00 for entity 2, giving 31/0 = 150000.
    const QStringList r = rows(computeAnexoIII(test::Snapshot(conn()), month(1)));
    EXPECT_TRUE(r.contains("31/0: 150000 0 0 0 150000 0"));
    EXPECT_TRUE(r.contains("311101/1: 100000 0 0 0 100000 0"));
    EXPECT_FALSE(r.join('|').contains("39/0"));
}

TEST_F(AnexoIII, SummedDiaryEqualsTheDiaryCopySummedByHand)
{
    // The copy as the statement's own reading lists it, entry by entry, summed here by
    // account, entity and side of the period; against the one summed reading.
    for (AnnexSelection s : {month(3), month(1, 1), month(3, 2)}) {
        if (s.entity.number == 2)
            s.group = QStringLiteral("001");
        db::Transaction tx = conn().begin(db::TxOptions::snapshotReadOnly());
        const Period p = s.period;
        // The query leaves out IE 34, 35 and 36 but keeps NULL IE. A plain NOT IN would also drop
        // the NULL rows, which is why the explicit IS NULL is needed.
        QString sql = QStringLiteral(
            "SELECT    SEQUENCIA, BALCO, TITCO, DATAE, HISTO, DEBIT, CREDI, SALDO, IE, DISCRI, "
            "IMP,    SEQ, TIPO, VINGRUPO, VINCODIGO, AUTOMA, COALESCE(EMPRESA,0) AS \"EMPRESA\", "
            "TIPO_FINAL FROM CONDIA  WHERE DATAE<=? AND (IE IS NULL OR IE NOT IN (34,35,36)) ");
        std::vector<db::Param> params {p.last()};
        if (!s.group.isEmpty()) {
            sql += QStringLiteral(" AND VINGRUPO LIKE CAST(? AS VARCHAR(4))");
            params.push_back(s.group + QLatin1Char('%'));
        }
        if (!s.consolidated()) {
            sql += QStringLiteral(" AND CONDIA.EMPRESA = ?");
            params.emplace_back(std::in_place_type<qint64>, s.entity.number);
        }
        sql += QStringLiteral(" ORDER BY BALCO");
        // Both maps use the key (account, entity, dated before the movement start). The value is
        // the debit and credit in cents, so an entry that is misplaced in either dimension shows
        // up as a difference.
        std::map<std::tuple<QString, int, bool>, std::pair<qint64, qint64>> byHand;
        db::Cursor c = tx.query(sql, params);
        while (c.next()) {
            auto &v = byHand[{
                c.text("BALCO"), int(c.integer("EMPRESA")), c.date("DATAE") < movementStart(p)}];
            v.first += c.cents("DEBIT");
            v.second += c.cents("CREDI");
        }
        AnexoIIIDatabaseReader reader(tx, s);
        std::map<std::tuple<QString, int, bool>, std::pair<qint64, qint64>> read;
        // diary() returns one sum per key, so each key is assigned rather than accumulated.
        for (const AnexoIIIDiarySum &d : reader.diary())
            read[{d.balco, d.empresa, d.before}] = {d.debit.cents(), d.credit.cents()};
        // Requiring a non-empty read stops two empty maps from passing as equal.
        EXPECT_FALSE(read.empty());
        EXPECT_EQ(read, byHand) << s.month() << " " << s.entity.number;
    }
}

TEST_F(AnexoIII, BeforeTwoThousandSevenAnEntityIsWarnedAboutAndIgnored)
{
    struct Case
    {
        const char *year;
        int empresa;
        bool warned;
    };
    // The cases are: entity 2 in 2006 and with a blank exercise, both warned; entity 2 in 2007,
    // not warned; consolidated in 2006, not warned, since there is no entity to ignore.
    for (const Case &c : {Case {"2006", 2, true}, Case {"", 2, true}, Case {"2007", 2, false},
             Case {"2006", 0, false}}) {
        const AnnexSelection s = month(3, c.empresa, c.year);
        EXPECT_EQ(anexoIIIConsolidatedOnly(s), c.warned) << c.year;
        test::RecordingMessenger messenger;
        // The build runs only when the year is non-blank, so the messenger can hold a warning only
        // in the 2006 entity case.
        if (*c.year) // a blank exercise has no period to print
            buildAnnex(anexoIIIDeclaration(), conn(), s, {}, messenger);
        EXPECT_EQ(!messenger.empty(), c.warned && *c.year) << c.year;
        if (!messenger.empty()) {
            // The warning must carry this exact text, the title "Atenção" and a warning icon.
            EXPECT_EQ(messenger.last().text, consolidatedOnlyText());
            EXPECT_EQ(messenger.last().title, QStringLiteral("Atenção"));
            EXPECT_EQ(messenger.last().icon, MessageIcon::Warning);
        }
        // The warning and the readings agree: warned means every entity's lines.
        db::Transaction tx = conn().begin(db::TxOptions::snapshotReadOnly());
        AnexoIIIDatabaseReader reader(tx, s);
        bool entityOne = false;
        // After a warning the reader ignores the entity, so entity 1's accounts appear even though
        // entity 2 was chosen.
        for (const AnexoIIIAccount &a : reader.accounts())
            entityOne = entityOne || a.empresa == 1;
        EXPECT_EQ(entityOne, c.warned || c.empresa == 0) << c.year;
        mirax::annexes::AnnexFrame f = standardFrame(
            s, readClientRecord(conn()).value_or(ClientRecord {}), QStringLiteral("T"), s.month());
        AnexoIIIData data;
        // The frame's entity line must agree with the warning: "Consolidado" whenever the entity
        // was ignored or none was chosen.
        anexoIIIFrame(f, data, ClientRecord {}, s);
        EXPECT_EQ(f.entity,
            c.empresa && !c.warned ? QStringLiteral("Entidade: CÂMARA")
                                   : QStringLiteral("Entidade: Consolidado"))
            << c.year;
    }
}

// A reader whose transfer readings fail, as a broken connection would.
class FailingTransferReader : public AnexoIIIDatabaseReader
{
public:
    using AnexoIIIDatabaseReader::AnexoIIIDatabaseReader;
    // This override throws in place of returning inputs. computeAnexoIII is expected to let the
    // DbError propagate rather than build a statement without transfers.
    AnexoIIITransferInputs transferInputs() override
    {
        throw db::DbError(QStringLiteral("connection lost"));
    }
};

TEST_F(AnexoIII, AFailingTransferReadingIsAnErrorNotAStatement)
{
    db::Transaction tx = conn().begin(db::TxOptions::snapshotReadOnly());
    FailingTransferReader reader(tx, month(3));
    EXPECT_THROW(computeAnexoIII(reader, month(3)), db::DbError);
}

TEST_F(AnexoIII, PagesAndSpreadsheet)
{
    test::RecordingMessenger messenger;
    AnnexSelection s = month(3);
    s.group = QStringLiteral("001");
    s.code = QStringLiteral("002");
    // `out` is built from the consolidated month(3), while `s` (with its fund link) is used only
    // for `linked` below.
    const AnnexOutput out = buildAnnex(anexoIIIDeclaration(), conn(), month(3), {}, messenger);
    const QString text = test::pdfText(report::render(out.report));
    for (const char *t : {"ANEXO III", "DEMONSTRATIVO ANALÍTICO", "Referência : MARÇO DE 2008",
             "Entidade: Consolidado", "PREFEITURA MUNICIPAL DE VILA NOVA", "Página 1 de 1",
             "Saldos Anteriores", "Nome da Conta", "1.234,56", "JOÃO DA SILVA", "CRC-PI 1234"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    // The first system's total is negative in its first column.
    bool negativeTotal = false;
    int footers = 0;
    // Each line containing "TOTAL DO SISTEMA" counts as one footer, so four footers means one per
    // system. "-10,00" is system 1's -1000 cents in its first column.
    for (const QString &line : text.split('\n')) {
        if (!line.contains(QStringLiteral("TOTAL DO SISTEMA")))
            continue;
        ++footers;
        negativeTotal = negativeTotal || line.contains(QStringLiteral("-10,00"));
    }
    EXPECT_EQ(footers, 4);
    EXPECT_TRUE(negativeTotal) << text.toStdString();

    const AnnexOutput linked = buildAnnex(anexoIIIDeclaration(), conn(), s, {}, messenger);
    EXPECT_TRUE(test::pdfText(report::render(linked.report))
                    .contains(QStringLiteral("001-RECURSOS ORDINÁRIOS/ 002-LEGISLATIVO")));

    ASSERT_EQ(out.sheet.size(), 2u);
    // The 24 rows match the 24 lines of ConsolidatedMarchLinesAndSystemTotals. Row 15 is 311101/1,
    // whose before-debit is 1234.56.
    EXPECT_EQ(out.sheet[0].data->rowCount(), 24);
    EXPECT_EQ(out.sheet[0].data->columns().size(), 13);
    EXPECT_EQ(out.sheet[0].data->value(15, QStringLiteral("DEVANT")).toDouble(), 1234.56);
    EXPECT_EQ(out.sheet[1].title, QStringLiteral("TOTAL DO SISTEMA"));
    EXPECT_EQ(out.sheet[1].data->rowCount(), 4);
    // The second sheet holds one row per system; row 0 is system 1, whose DEVANT is -10.00.
    EXPECT_EQ(out.sheet[1].data->value(0, QStringLiteral("DEVANT")).toDouble(), -10.0);
}

TEST_F(AnexoIII, CommandLineWarnsBeforeTwoThousandSevenAndStillWrites)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    // The same books in an installation of 2006.
    QTemporaryDir home;
    // The installation layout under MIRAX_HOME is an Orbe.ini with CRLF lines naming the year and
    // base path, plus an ARQ2006 folder holding ORBE2006.FDB.
    const QString base = home.path() + QLatin1Char('/');
    QDir().mkpath(base + QStringLiteral("ARQ2006"));
    QFile ini(base + QStringLiteral("Orbe.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ORBE]\r\nAno=2006\r\nCaminho_Base_Dados=" + base.toLocal8Bit() + "\r\n");
    ini.close();
    // The shared connection is closed before the file copy, so this test holds no connection on
    // the file while it is copied.
    s_db->closeConnection();
    const QString copy = base + QStringLiteral("ARQ2006/ORBE2006.FDB");
    ASSERT_TRUE(QFile::copy(s_db->path(), copy));
    {
        db::ConnectParams params = s_db->params();
        params.database = copy;
        db::Connection c = db::Connection::open(params);
        db::Transaction tx = c.begin();
        // Only the copy is changed: its exercise becomes 2006, so the command line applies the
        // 2007 rule.
        tx.execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2006'"));
        tx.commit();
    }
    const auto run = [&](const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH), QStringList {QStringLiteral("annex")} + args);
        // Each run waits up to 60 seconds and returns the exit code with standard error, where the
        // warning is expected.
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::pair {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    const QString pdf = base + QStringLiteral("iii.pdf");
    const auto [code, err] = run({"iii", "--month", "03", "--entity", "2", "--pdf", pdf});
    EXPECT_EQ(code, 0) << err.toStdString();
    // The warning goes to standard error while the exit code stays 0 and the PDF is still written,
    // consolidated, for March 2006.
    EXPECT_TRUE(err.contains(consolidatedOnlyText())) << err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString t = QString::fromUtf8(test::pdfLayoutText(pdf));
    EXPECT_TRUE(t.contains(QStringLiteral("Entidade: Consolidado"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Referência : MARÇO DE 2006")));
    // No options of its own.
    EXPECT_EQ(run({"iii", "--month", "03", "--account", "1001-1"}).first, 2);
}

// ---- the demo ---------------------------------------------------------------------------

TEST(AnexoIIIDemo, ConsolidatedMarchRunsOverSeveralPagesWithItsTransfers)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir dir;
    const db::DemoResult demo
        = db::createDemoInstallation(dir.filePath(QStringLiteral("orbe")), {});
    db::ConnectParams params;
    params.database = demo.database;
    params.user = QStringLiteral("ADMORBE8");
    params.password = QStringLiteral("tavu");
    db::Connection conn = db::Connection::open(params);
    AnnexSelection s;
    s.period = periodOf(3, 2008);
    s.tituloAnexos = tituloAnexos(s.year());

    const AnexoIIIData d = computeAnexoIII(test::Snapshot(conn), s);
    // March shows the patrimonial and economic transfers.
    int patrimonial = 0, economic = 0;
    // The loop counts only IE 35 entries on 391101 (patrimonial) and 491101 (economic) with a
    // non-zero amount. This excludes the zero-amount economic pair that is posted even when R491
    // is 0.
    for (const AnexoIIITransfer &t : d.transfers) {
        if (t.ie == 35 && (t.balco == "391101") && (t.debit || t.credit))
            ++patrimonial;
        if (t.ie == 35 && t.balco == "491101" && (t.debit || t.credit))
            ++economic;
    }
    EXPECT_GT(patrimonial, 0);
    EXPECT_GT(economic, 0);
    // Every system has its two-character lines to total, and each balances: the demo's
    // entries balance within their system, and so do the statement's transfers.
    for (const AnexoIIITotal &t : d.totals) {
        EXPECT_TRUE(!t.devAnt.isZero() || !t.creAnt.isZero() || !t.devMov.isZero()
            || !t.creMov.isZero() || !t.devSal.isZero() || !t.creSal.isZero())
            << t.ordem.toStdString();
        EXPECT_EQ(t.devAnt, t.creAnt) << t.ordem.toStdString();
        EXPECT_EQ(t.devMov, t.creMov) << t.ordem.toStdString();
        EXPECT_EQ(t.devSal, t.creSal) << t.ordem.toStdString();
    }

    test::RecordingMessenger messenger;
    const AnnexOutput out = buildAnnex(anexoIIIDeclaration(), conn, s, {}, messenger);
    const report::RenderedReport pages = report::render(out.report);
    // At least two pages are required, and the footer must give the real page count, as in "Página
    // 1 de N".
    ASSERT_GE(pages.pageCount(), 2);
    const QString text = test::pdfText(pages);
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de %1").arg(pages.pageCount())));
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL DO SISTEMA")));
}

} // namespace
