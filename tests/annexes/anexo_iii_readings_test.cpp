// Anexo III's readings against the statements they replace, side by side: the diary summed in
// two grouped readings (before / in the period) against the one reading grouped on an
// "is before" column, the three single-account sums taken from it against their own readings,
// and the account lines driven by the charts against the join of every diary entry to the
// charts. On small books built to tell them apart (entries without entity, entity 0, without
// date, without account, without amounts, stored statement entries, the first and last day of
// a month, after the month, two entities, NULL fund links, chart accounts without entries, a
// diary account missing from the charts, a line of the entities' chart equal to a synthetic
// line) and on the demo's books, for every month and selection.

#include "annex_fixture.h"

#include "annexes/anexo_iii.h"
#include "db/demo.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

using namespace mirax;
using namespace mirax::annexes;

namespace {

using P = std::vector<db::Param>;
const db::Param null = db::Null {};

// 0 consolidated, 1 and 2 one entity, 3 a fund-link group, 4 group and code, 5 an entity
// before 2007 (no entity condition).
AnnexSelection selection(int m, int variant)
{
    static const char *const v[][4]
        = {{"", "", "", "2008"}, {"01", "", "", "2008"}, {"02", "", "", "2008"},
            {"", "001", "", "2008"}, {"", "001", "002", "2008"}, {"01", "", "", "2006"}};
    return test::monthSelection(m, v[variant][0], v[variant][1], v[variant][2], v[variant][3]);
}

struct Conditions
{
    QString sql;
    P params;
};

// The fund-link and entity conditions the statements carried.
Conditions conditions(const AnnexSelection &s)
{
    Conditions c;
    if (!s.trimmedGroup().isEmpty()) {
        c.sql += QStringLiteral(" AND CONDIA.VINGRUPO LIKE CAST(? AS VARCHAR(10))");
        c.params.push_back(s.trimmedGroup() + QLatin1Char('%'));
    }
    if (!s.trimmedCode().isEmpty()) {
        c.sql += QStringLiteral(" AND CONDIA.VINCODIGO LIKE CAST(? AS VARCHAR(10))");
        c.params.push_back(s.trimmedCode() + QLatin1Char('%'));
    }
    return c;
}

Conditions entity(const AnnexSelection &s)
{
    Conditions c;
    if (anexoIIIEntityCondition(s)) {
        c.sql = QStringLiteral(" AND CONDIA.EMPRESA = ?");
        c.params.emplace_back(std::in_place_type<qint64>, s.entity.number);
    }
    return c;
}

P params(P first, const Conditions &a, const Conditions &b = {})
{
    first.insert(first.end(), a.params.begin(), a.params.end());
    first.insert(first.end(), b.params.begin(), b.params.end());
    return first;
}

const QString kStoredIe
    = QStringLiteral(" AND (CONDIA.IE IS NULL OR CONDIA.IE NOT IN (34, 35, 36)) ");

using DiaryRow = std::tuple<QString, int, bool, qint64, qint64>;

// The summed diary as one reading grouped on "before the period".
std::vector<DiaryRow> diaryAsBefore(db::Transaction &tx, const AnnexSelection &s)
{
    const Period p = s.period;
    const Conditions vin = conditions(s), e = entity(s);
    const QString sql
        = QStringLiteral("SELECT BALCO, EMPRESA, ANTES, SUM(DEBIT) AS DEBIT, SUM(CREDI) AS CREDI "
                         "FROM (SELECT CONDIA.BALCO, COALESCE(CONDIA.EMPRESA, 0) AS EMPRESA, "
                         "IIF(CONDIA.DATAE < ?, 1, 0) AS ANTES, CONDIA.DEBIT, CONDIA.CREDI "
                         "FROM CONDIA WHERE CONDIA.DATAE <= ? AND CONDIA.BALCO IS NOT NULL")
        + kStoredIe + vin.sql + e.sql
        + QStringLiteral(") GROUP BY BALCO, EMPRESA, ANTES ORDER BY BALCO, EMPRESA, ANTES");
    std::vector<DiaryRow> out;
    db::Cursor c = tx.query(sql, params({movementStart(p), p.last()}, vin, e));
    while (c.next())
        out.emplace_back(c.text(0), int(c.integer(1)), c.integer(2) == 1, c.cents(3), c.cents(4));
    return out;
}

// 491101 debits minus credits, 122101 credits, 112101 debits, each read on its own.
std::tuple<qint64, qint64, qint64> singleSums(db::Transaction &tx, const AnnexSelection &s)
{
    const Period p = s.period;
    const Conditions vin = conditions(s), e = entity(s);
    const QString tail = vin.sql + QLatin1Char(' ') + e.sql;
    const auto r491 = tx.queryOne(
        QStringLiteral("select sum(debit) as debit, sum(credi) as credi from condia where "
                       "balco='491101'  and datae<=? ")
            + kStoredIe + tail,
        params({p.last()}, vin, e));
    const auto single = [&](const QString &sql) {
        const auto row = tx.queryOne(sql + kStoredIe + tail, params({p.last()}, vin, e));
        return qRound64(row->amount(0) * 100.0);
    };
    return {r491->cents(0) - r491->cents(1),
        single(QStringLiteral("select cast(sum(credi) as double precision) as credi from "
                              "condia where balco='122101' and datae<=? ")),
        single(QStringLiteral("select cast(sum(debit) as double precision) as DEBIT from "
                              "condia where balco='112101' and datae<=? "))};
}

using AccountRow = std::tuple<QString, QString, QString, QString, QString, int>;

// The account lines with every diary entry joined to the charts.
std::vector<AccountRow> accountsJoined(db::Transaction &tx, const AnnexSelection &s)
{
    const Conditions e = entity(s);
    QString zeros;
    for (int i = 0; i < 6; ++i)
        zeros += QStringLiteral("   CAST(0 AS DOUBLE PRECISION), ");
    const QString sql
        = QStringLiteral(
              "SELECT DISTINCT SUBSTRING(CONDIA.BALCO FROM 1 FOR 1) AS ORDEM,    CONDIA.BALCO, "
              "COALESCE(CONPLA_ORBE.TITCO, CONPLA.TITCO) AS NOME_CONTA,    "
              "COALESCE(CONPLA_ORBE.D_C, CONPLA.D_C) AS \"D_C\",    SUBSTRING(CONDIA.BALCO FROM 2 "
              "FOR 1) TIP, COALESCE(CONDIA.EMPRESA,0) AS \"EMPRESA\",    CAST(0 AS DOUBLE "
              "PRECISION) AS DEVANT,    CAST(0 AS DOUBLE PRECISION) AS CREANT,    CAST(0 AS "
              "DOUBLE PRECISION) AS DEVMOV,    CAST(0 AS DOUBLE PRECISION) AS CREMOV,    CAST(0 "
              "AS DOUBLE PRECISION) AS DEVSAL,    CAST(0 AS DOUBLE PRECISION) AS CRESAL,    "
              "CAST('  ' AS CHAR(2)) AS GRUPO FROM CONDIA    INNER JOIN CONPLA_ORBE ON "
              "CONDIA.BALCO=CONPLA_ORBE.BALCO AND CONDIA.EMPRESA=CONPLA_ORBE.EMPRESA    LEFT "
              "JOIN CONPLA ON CONDIA.BALCO=CONPLA.BALCO WHERE CONDIA.BALCO IS NOT NULL ")
        + e.sql
        + QStringLiteral("    UNION  SELECT SUBSTRING(CONPLA.BALCO FROM 1 FOR 1) AS ORDEM,    "
                         "CONPLA.BALCO, CONPLA.TITCO, CONPLA.D_C,    SUBSTRING(CONPLA.BALCO FROM "
                         "2 FOR 1), CAST(0 AS INTEGER), ")
        + zeros
        + QStringLiteral("   CAST('  ' AS CHAR(2)) FROM CONPLA    WHERE SUBSTRING(CONPLA.BALCO "
                         "FROM 5 FOR 2)='00' ORDER BY 1, 4, 2, 6");
    std::vector<AccountRow> out;
    db::Cursor c = tx.query(sql, e.params);
    while (c.next())
        out.emplace_back(c.text(0), c.text(1), c.text(2), c.text(3), c.text(4), int(c.integer(5)));
    return out;
}

// Every reading of the statement against the one it replaces, for the months and selections
// given; answers how many compared readings had rows, so a test can tell its books are not
// empty.
int expectSameReadings(db::Connection &conn, const std::vector<int> &months)
{
    int withRows = 0;
    for (int variant = 0; variant <= 5; ++variant)
        for (int m : months) {
            const AnnexSelection s = selection(m, variant);
            db::Transaction tx = conn.begin(db::TxOptions::snapshotReadOnly());
            AnexoIIIDatabaseReader reader(tx, s);
            std::vector<DiaryRow> read;
            for (const AnexoIIIDiarySum &d : reader.diary())
                read.emplace_back(d.balco, d.empresa, d.before, d.debit.cents(), d.credit.cents());
            const std::vector<DiaryRow> expected = diaryAsBefore(tx, s);
            EXPECT_EQ(read, expected) << "month " << m << " variant " << variant;
            withRows += !expected.empty();

            const AnexoIIITransferInputs in = reader.transferInputs();
            EXPECT_EQ(std::tuple(in.r491, in.c122, in.d112), singleSums(tx, s))
                << "month " << m << " variant " << variant;

            std::vector<AccountRow> lines;
            for (const AnexoIIIAccount &a : reader.accounts())
                lines.emplace_back(a.ordem, a.balco, a.nome, a.dc, a.tip, a.empresa);
            EXPECT_EQ(lines, accountsJoined(tx, s)) << "month " << m << " variant " << variant;
        }
    return withRows;
}

} // namespace

TEST(AnexoIIIReadings, SameAsTheReplacedReadingsOnBooksBuiltToBreakThem)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    test::TempDatabase db(test::TempDatabase::Schema::Project);
    {
        db::Transaction tx = db.connection().begin();
        const auto run
            = [&](const char *sql, const P &p = {}) { tx.execute(QString::fromUtf8(sql), p); };
        const auto s = [](const char *t) { return t ? db::Param(QString::fromUtf8(t)) : null; };
        run("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA MUNICIPAL DE VILA NOVA', "
            "'2008')");
        // The common chart: synthetic lines, one equal to a line of entity 0's chart, one
        // without a nature, an analytic account.
        for (const auto &[b, t, dc] :
            std::vector<std::tuple<const char *, const char *, const char *>> {
                {"100000", "SISTEMA ORCAMENTARIO", "D"}, {"110000", "RECEITA", "D"},
                {"112101", "RECEITA REALIZADA", "C"}, {"300000", "SISTEMA FINANCEIRO", "D"},
                {"310000", "ATIVO", "D"}, {"311000", "DISPONIVEL", nullptr},
                {"320000", "PASSIVO", "C"}, {"400000", "RESULTADO", "C"},
                {"490000", "RESULTADO DO EXERCICIO", "C"}})
            run("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES (?,?,?)", {s(b), s(t), s(dc)});
        // The entities' charts: a title or nature left to the common chart, an account of
        // one entity only, accounts without entries, entity 0.
        for (const auto &[e, b, t, dc] :
            std::vector<std::tuple<int, const char *, const char *, const char *>> {
                {1, "112101", nullptr, nullptr}, {1, "122101", "CREDITO EMPENHADO", "D"},
                {1, "311101", "CAIXA", "D"}, {1, "311201", "BANCOS", "D"},
                {1, "322101", "CREDORES", "C"}, {1, "491101", "RESULTADO", "C"},
                {1, "421101", "SEM LANCAMENTOS", "D"}, {2, "311101", "CAIXA DA CAMARA", "D"},
                {2, "322101", "CREDORES DA CAMARA", nullptr}, {2, "491101", "RESULTADO", "C"},
                {0, "310000", "ATIVO", "D"}, {0, "311101", "CAIXA GERAL", "D"}})
            run("INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C) VALUES (?,?,?,?)",
                {e, s(b), s(t), s(dc)});
        // -1 stands for NULL in the numeric columns (no month: no date).
        struct Line
        {
            const char *balco;
            int month, day;
            double debit, credit;
            int ie;
            const char *vg, *vc;
            int empresa;
        };
        const int N = -1;
        const Line lines[] = {
            {"311101", 1, 1, 1000.00, 0, 1, "001", "001", 1},
            {"311101", 1, 1, 1000.00, 0, 1, "001", "001", 1}, // the same entry twice
            {"311101", 1, 2, 10.01, 0, 2, "001", "002", 1},
            {"311101", 2, 29, 234.56, N, 2, "001", "002", 1},
            {"311101", 3, 1, N, 100.00, 12, "001", "002", 1},
            {"311101", 3, 31, 5.05, 1.01, N, nullptr, nullptr, 1},
            {"311101", 4, 1, 999.00, 0, 2, "001", "001", 1},
            {"311101", 12, 31, 7.77, 0, 2, "001", "001", 1},
            {"311101", 3, 15, 33.33, 0, 2, "001", "002", N}, // no entity
            {"311101", 3, 16, 0, 44.44, 2, "001", "002", 0}, // entity 0
            {"311101", 6, 30, 12.00, 0, 3, "001", "001", 2},
            {"311101", 0, 0, 88.88, 0, 2, "001", "001", 1}, // no date
            {"311201", 2, 15, 0, 50.00, 12, "002", "010", 1},
            {"311201", 5, 31, N, N, 12, "001", "001", 1}, // no amounts
            {"322101", 2, 20, 0, 300.00, 10, "001", "001", 1},
            {"322101", 3, 2, 0, 60.00, 10, "001", "002", 2},
            {"491101", 2, 28, 0, 300.00, 3, nullptr, nullptr, 1},
            {"491101", 11, 30, 120.50, 0, 3, "001", "002", 2},
            {"491101", 3, 31, 999.00, 0, 36, nullptr, nullptr, 1}, // the statement's own kinds
            {"311101", 3, 31, 777.00, 0, 35, "001", "001", 1},
            {"311101", 3, 31, 888.00, 0, 34, "001", "001", 1},
            {"122101", 3, 31, 0, 555.00, 36, nullptr, nullptr, 1},
            {"122101", 2, 5, 0, 12.34, 5, "001", "002", 1},
            {"122101", 8, 1, 0, 1.10, 5, "001", "001", 2},
            {"112101", 3, 3, 10.00, 0, N, nullptr, nullptr, 1},
            {"112101", 10, 31, 20.20, 0, 4, "001", "002", 2},
            {"399999", 3, 10, 1.00, 0, 2, "001", "001", 1}, // missing from the charts
            {"310000", 4, 4, 2.00, 0, 2, "001", "001", 0}, // entity 0's chart line
            {nullptr, 3, 10, 3.00, 0, 2, "001", "001", 1}, // no account
        };
        const auto num = [&](double x) { return x == N ? null : db::Param(x); };
        const auto whole = [&](int x) { return x == N ? null : db::Param(x); };
        int seq = 0;
        for (const Line &l : lines)
            run("INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, DEBIT, CREDI, IE, VINGRUPO, "
                "VINCODIGO, EMPRESA) VALUES (?,?,?,?,?,?,?,?,?)",
                {++seq, s(l.balco), l.month ? db::Param(QDate(2008, l.month, l.day)) : null,
                    num(l.debit), num(l.credit), whole(l.ie), s(l.vg), s(l.vc), whole(l.empresa)});
        tx.commit();
    }
    EXPECT_GT(expectSameReadings(db.connection(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0);
}

TEST(AnexoIIIReadings, SameAsTheReplacedReadingsOnTheDemoBooks)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir dir;
    db::Connection conn = test::openDemoBooks(dir);
    EXPECT_GT(expectSameReadings(conn, {1, 3, 12}), 0);
}
