// Anexo VII's two balances, the one before the period read and the one at its end carried by
// the running balance over the period's movements, against the two readings the statement
// sent (before the period, up to its end), for every month and selection, on small books built
// to tell them apart (1 January, the first and last day of a month, after the month, a NULL
// side, no movement before the period or in it, an account missing from the accounts or
// without fund link, cash and bank accounts, two entities) and on the demo's books.

#include "annex_fixture.h"

#include "annexes/anexo_vii.h"
#include "annexes/fund_link_condition.h"
#include "db/demo.h"
#include "report/formats.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mirax;
using namespace mirax::annexes;

namespace {

using P = std::vector<db::Param>;
const db::Param null = db::Null {};

// 0 consolidated, 1 and 2 one entity, 3 a fund-link group and code.
AnnexSelection selection(int m, int variant)
{
    static const char *const v[][3]
        = {{"", "", ""}, {"01", "", ""}, {"02", "", ""}, {"", "001", "001"}};
    return test::monthSelection(m, v[variant][0], v[variant][1], v[variant][2]);
}

// One balance read as the statement read it.
qint64 balanceAsRead(db::Connection &conn, const AnnexSelection &s, bool cashOnly, bool upToEnd)
{
    db::Sql filter;
    if (cashOnly)
        filter.add(QStringLiteral(" and      (c.balco like '3111%' or c.banco='000')"));
    filter.add(fundLinkPrefixCondition(QStringLiteral("c"), s));
    filter.add(entityCondition(QStringLiteral("c.empresa"), s));
    const Period p = s.period;
    P params {upToEnd ? p.last() : movementStart(p)};
    params.insert(params.end(), filter.params().begin(), filter.params().end());
    db::Transaction tx = conn.begin(db::TxOptions::snapshotReadOnly());
    return tx
        .queryOne(QStringLiteral("select coalesce(sum(o.credi),0)-coalesce(sum(o.debit),0) "
                                 "as saldo from ordcai o left join descon c on "
                                 "c.conta=o.conta where o.dtlan")
                + (upToEnd ? QStringLiteral("<=?") : QStringLiteral("<?")) + filter.text(),
            params)
        ->cents(0);
}

// Both balances of every selection against their two readings, and the rows against the
// movements as read with every movement's account looked up; answers how many balances were
// not 0.
int expectSameBalances(db::Connection &conn, const std::vector<int> &months)
{
    int nonZero = 0;
    for (int variant = 0; variant <= 3; ++variant)
        for (const bool cashOnly : {false, true})
            for (int m : months) {
                const AnnexSelection s = selection(m, variant);
                const AnexoVIIData d = computeAnexoVII(test::Snapshot(conn), s, cashOnly);
                const qint64 before = balanceAsRead(conn, s, cashOnly, false);
                const qint64 after = balanceAsRead(conn, s, cashOnly, true);
                EXPECT_EQ(d.saldoAnterior.cents(), before)
                    << "month " << m << " variant " << variant << " cash " << cashOnly;
                EXPECT_EQ(d.saldoAtual.cents(), after)
                    << "month " << m << " variant " << variant << " cash " << cashOnly;
                nonZero += (before != 0) + (after != 0);
                // The rows, every column in order, as the movements were read.
                db::Sql filter;
                if (cashOnly)
                    filter.add(QStringLiteral(" and      (c.balco like '3111%' or c.banco='000')"));
                filter.add(fundLinkPrefixCondition(QStringLiteral("c"), s));
                filter.add(entityCondition(QStringLiteral("c.empresa"), s));
                P params {movementStart(s.period), s.period.last()};
                params.insert(params.end(), filter.params().begin(), filter.params().end());
                db::Transaction tx = conn.begin(db::TxOptions::snapshotReadOnly());
                db::Cursor c = tx.query(
                    QStringLiteral(
                        "select  o.DtLan,o.NTRANSF, o.Ordcre as Ordem, c.Banco as Bco, o.Conta, "
                        "o.Cheqn,        o.Nome as Historico, o.Credi as Debito, o.Debit as "
                        "Credito from ordcai o left join descon c on c.conta=o.conta where "
                        "o.dtlan>=? and       o.dtlan<=?")
                        + filter.text() + QStringLiteral(" ORDER BY 1,2,3,8"),
                    params);
                int r = 0;
                for (; c.next(); ++r) {
                    if (r >= d.rows->rowCount()) {
                        ADD_FAILURE() << "more rows read, month " << m << " variant " << variant;
                        break;
                    }
                    for (const char *col : {"DTLAN", "NTRANSF", "ORDEM", "BCO", "CONTA", "CHEQN",
                             "HISTORICO", "DEBITO", "CREDITO"})
                        EXPECT_EQ(d.rows->value(r, QString::fromLatin1(col)).toString(),
                            c.value(QString::fromLatin1(col)).toString())
                            << col << " row " << r << " month " << m << " variant " << variant;
                }
                EXPECT_EQ(r, d.rows->rowCount()) << "month " << m << " variant " << variant;
            }
    return nonZero;
}

} // namespace

TEST(AnexoVIIReadings, BalancesAsTheirReadingsOnBooksBuiltToBreakThem)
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
        for (const auto &[conta, banco, balco, emp, g, k] : std::vector<std::tuple<const char *,
                 const char *, const char *, int, const char *, const char *>> {
                 {"C1", "000", "311101", 1, "001", "001"}, {"C2", "001", "311201", 1, "001", "001"},
                 {"C3", "104", "311201", 2, "001", "001"}, {"C4", "000", "311201", 2, "001", "002"},
                 {"C5", "001", "311101", 1, nullptr, nullptr}})
            run("INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA, VINGRUPO, VINCODIGO) VALUES "
                "(?,?,?,?,?,?)",
                {s(conta), s(banco), s(balco), emp, s(g), s(k)});
        // -1 stands for a NULL side.
        const int N = -1;
        int ord = 0;
        for (const auto &[conta, m, day, credi, debit] :
            std::vector<std::tuple<const char *, int, int, double, double>> {
                {"C1", 1, 1, 1000.00, 0}, {"C1", 1, 2, 0, 10.01}, {"C1", 1, 31, N, 20.02},
                {"C1", 2, 1, 30.03, N}, {"C1", 3, 31, N, N}, {"C1", 12, 31, 5.00, 1.00},
                {"C2", 3, 1, 500.00, 0}, {"C2", 3, 1, 500.00, 0}, {"C2", 6, 30, 0, 700.00},
                {"C3", 1, 1, 300.00, 0}, {"C3", 4, 15, 0, 45.45}, {"C4", 5, 31, 12.12, 0},
                {"C4", 11, 30, 0, 3.33}, {"C5", 2, 2, 99.99, 0}, {"C9", 3, 3, 77.77, 0}})
            run("INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CREDI, DEBIT) VALUES (?,?,?,?,?)",
                {++ord, s(conta), QDate(2008, m, day), credi == N ? null : db::Param(credi),
                    debit == N ? null : db::Param(debit)});
        tx.commit();
    }
    EXPECT_GT(expectSameBalances(db.connection(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0);
}

TEST(AnexoVIIReadings, BalancesAsTheirReadingsOnTheDemoBooks)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir dir;
    db::Connection conn = test::openDemoBooks(dir);
    EXPECT_GT(expectSameBalances(conn, {1, 3, 12}), 0);
}
