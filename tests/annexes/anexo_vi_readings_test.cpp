// Anexo VI's commitment and payment sums, read per table for the month and up to its end
// together, against one reading per sum as the statement sent them: every appropriation's
// value in each of the eight columns, for every month and selection, on small books built to
// tell them apart (the first and last day of a month, after the month, last year, annulments,
// a commitment of value 0 or without value or date, paid whole and by parcels, parcels of a
// missing commitment, organ 99, two entities, a NULL fund link, the same row twice) and on the
// demo's books.

#include "annex_fixture.h"

#include "annexes/anexo_vi.h"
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

// 0 consolidated, 1 and 2 one entity, 3 a fund-link group, 4 group and code.
AnnexSelection selection(int m, int variant)
{
    static const char *const v[][3]
        = {{"", "", ""}, {"01", "", ""}, {"02", "", ""}, {"", "001", ""}, {"", "001", "001"}};
    return test::monthSelection(m, v[variant][0], v[variant][1], v[variant][2]);
}

struct Separate
{
    const char *name;
    bool month; // the month only, else the year up to the month's end
    const char *dateColumn;
    const char *sql; // %1 the date condition, %2 the appropriation condition
};

const Separate kSeparate[] = {
    {"EmpMes", true, "despes.datae",
        "select despes.ficha, sum(despes.vadem) as EmpMes from despes inner join desdis x on "
        "x.ficha = despes.ficha where %1 and despes.vadem>0 and %2 group by despes.ficha"},
    {"EmpAcu", false, "despes.datae",
        "select despes.ficha, sum(despes.vadem) as EmpAcu from despes inner join desdis x on "
        "x.ficha = despes.ficha where %1 and despes.vadem>0 and %2 group by despes.ficha"},
    {"EmpAnuMes", true, "despes.datae",
        "select despes.ficha, sum(despes.vadem) as EmpAnuMes from despes inner join desdis x "
        "on x.ficha = despes.ficha where %1 and despes.vadem<0 and %2 group by despes.ficha "},
    {"EmpAnuAcu", false, "despes.datae",
        "select despes.ficha, sum(despes.vadem) as EmpAnuAcu from despes inner join desdis x "
        "on x.ficha = despes.ficha where %1 and despes.vadem<0 and %2 group by despes.ficha"},
    {"EmpPagMes", true, "despes.dtpag",
        "select despes.ficha, sum(despes.vapag) as EmpPagMes from despes inner join desdis x "
        "on x.ficha=despes.ficha where %1 and despes.subem=0 and x.orgao<>'99' and %2 group "
        "by despes.ficha "},
    {"EmpPagAcu", false, "despes.dtpag",
        "select despes.ficha, sum(despes.vapag) as EmpPagAcu from despes  inner join desdis x "
        "on x.ficha=despes.ficha where %1 and despes.subem=0 and x.orgao<>'99' and %2 group "
        "by despes.ficha "},
    {"SubPagMes", true, "dessub.dtpag",
        "select despes.ficha, sum(dessub.vapag) as SubPagMes from dessub left join despes on "
        "despes.pkemp=dessub.pkemp left join desdis x on despes.ficha=x.ficha where %1 and "
        "x.orgao<>'99' and %2 group by despes.ficha"},
    {"SubPagAcu", false, "dessub.dtpag",
        "select despes.ficha, sum(dessub.vapag) as SubPagAcu from dessub left join despes on "
        "despes.pkemp=dessub.pkemp left join desdis x on despes.ficha=x.ficha where %1 and "
        "x.orgao<>'99' and %2 group by despes.ficha"},
};

// Every appropriation's value in the eight columns against one reading per column; answers
// how many values were not 0, so a test can tell its books do have them.
int expectSameSums(db::Connection &conn, const std::vector<int> &months)
{
    int nonZero = 0;
    for (int variant = 0; variant <= 4; ++variant)
        for (int m : months) {
            const AnnexSelection s = selection(m, variant);
            const AnexoVIData data = computeAnexoVI(test::Snapshot(conn), s);
            const db::Sql f = anexoVIFilter(s);
            const AnexoVIDates d = anexoVIDates(s);
            db::Transaction tx = conn.begin(db::TxOptions::snapshotReadOnly());
            for (const Separate &sep : kSeparate) {
                const QString col = QString::fromLatin1(sep.dateColumn);
                P params {sep.month ? d.monthStart : d.yearStart, d.monthEnd};
                params.insert(params.end(), f.params().begin(), f.params().end());
                QHash<qint64, qint64> byFicha;
                db::Cursor c
                    = tx.query(QString::fromLatin1(sep.sql).arg(
                                   QStringLiteral("%1 >= ? and %1 <= ?").arg(col), f.text()),
                        params);
                while (c.next())
                    if (!c.isNull(0))
                        byFicha.insert(c.integer(0), c.cents(1));
                const QString name = QString::fromLatin1(sep.name);
                for (int r = 0; r < data.rows->rowCount(); ++r) {
                    const qint64 ficha = data.rows->value(r, QStringLiteral("FICHA")).toLongLong();
                    const qint64 read = report::toCents(data.rows->value(r, name).toDouble());
                    EXPECT_EQ(read, byFicha.value(ficha, 0))
                        << sep.name << " ficha " << ficha << " month " << m << " variant "
                        << variant;
                    nonZero += read != 0;
                }
            }
        }
    return nonZero;
}

} // namespace

TEST(AnexoVIReadings, SameSumsAsOneReadingPerSumOnBooksBuiltToBreakThem)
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
        run("INSERT INTO TABPODER (PODER, NOME) VALUES ('10', 'LEGISLATIVO')");
        run("INSERT INTO TABPODER (PODER, NOME) VALUES ('20', 'EXECUTIVO')");
        run("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('10', '01', 'CAMARA')");
        run("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('20', '02', 'GABINETE')");
        run("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('20', '99', 'RESERVA')");
        run("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('1001001', 'CAMARA MUNICIPAL')");
        run("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('2002001', 'GABINETE')");
        run("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('2099001', 'RESERVA')");
        // 701..703 entity 1, 704 entity 2, 705 organ 99, 706 without a fund link, 707 another
        // group's code.
        for (const auto &[ficha, codlo, poder, orgao, emp, g, k] :
            std::vector<std::tuple<int, const char *, const char *, const char *, int, const char *,
                const char *>> {{701, "2002001", "20", "02", 1, "001", "001"},
                {702, "2002001", "20", "02", 1, "001", "002"},
                {703, "2002001", "20", "02", 1, "001", "001"},
                {704, "1001001", "10", "01", 2, "001", "001"},
                {705, "2099001", "20", "99", 1, "001", "001"},
                {706, "2002001", "20", "02", 1, nullptr, nullptr},
                {707, "2002001", "20", "02", 1, "002", "001"}})
            run("INSERT INTO DESDIS (FICHA, CODLO, PODER, ORGAO, FUNCAO, SUBFUNCAO, PROGRAMA, "
                "PROJATIV, CFPRO, CATEC, DOTAC, EMPRESA, VINGRUPO, VINCODIGO) VALUES "
                "(?, ?, ?, ?, '04', '122', '0002', '2002', '04.122.0002.2002', '3.3.90.30.00', "
                "1000, ?, ?, ?)",
                {ficha, s(codlo), s(poder), s(orgao), emp, s(g), s(k)});
        // -1 stands for NULL (no month: no date).
        struct Commitment
        {
            int ficha, m, day;
            double vadem;
            int subem;
            double vapag;
            int pm, pday;
        };
        const int N = -1;
        const Commitment commitments[] = {
            {701, 1, 1, 1000.00, 0, 1000.00, 1, 1},
            {701, 1, 1, 1000.00, 0, 1000.00, 1, 1}, // the same row twice
            {701, 1, 31, -100.00, 0, 0, 0, 0}, {701, 2, 1, 250.25, 0, 250.25, 2, 29},
            {701, 3, 31, 40.40, 0, 10.10, 4, 1}, {701, 3, 31, -40.40, 0, 0, 0, 0},
            {701, 12, 31, 7.07, 0, 7.07, 12, 31}, {701, 6, 15, 0, 0, 0, 6, 15}, // of value 0
            {701, 6, 16, N, 0, N, 6, 16}, // without values
            {701, 0, 0, 55.55, 0, 55.55, 7, 1}, // without a date
            {702, 2, 10, 300.00, 2, 0, 0, 0}, // by parcels
            {702, 5, 31, 80.00, 0, 80.00, 5, 31}, {703, 11, 30, 900.00, 0, 900.00, 12, 1},
            {703, 8, 1, -900.00, 0, 0, 0, 0}, // annulled before its commitment's month
            {704, 3, 1, 120.00, 0, 120.00, 3, 1}, {704, 3, 2, 60.00, 1, 0, 0, 0},
            {705, 4, 4, 70.00, 0, 70.00, 4, 4}, {705, 4, 5, 30.00, 1, 0, 0, 0},
            {706, 4, 4, 11.00, 0, 11.00, 4, 4}, {707, 9, 9, 12.00, 0, 12.00, 9, 9},
            {701, 0, 0, 66.00, 0, 66.00, 0, 0}, // last year's, below
        };
        int pk = 0;
        for (const Commitment &c : commitments) {
            ++pk;
            const bool lastYear = pk == int(std::size(commitments));
            const auto date
                = [&](int m, int day) { return m ? db::Param(QDate(2008, m, day)) : null; };
            const auto num = [&](double x) { return x == N ? null : db::Param(x); };
            run("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, SUBEM, VAPAG, DTPAG) "
                "VALUES (?,?,?,?,?,?,?,?)",
                {pk, pk, c.ficha, lastYear ? db::Param(QDate(2007, 12, 31)) : date(c.m, c.day),
                    num(c.vadem), c.subem, num(c.vapag),
                    lastYear ? db::Param(QDate(2007, 12, 31)) : date(c.pm, c.pday)});
        }
        // Parcels: of commitment 11 (702), 16 (704), 18 (705) and of a missing one.
        for (const auto &[pkemp, n, vapag, m, day] :
            std::vector<std::tuple<int, int, double, int, int>> {{11, 1, 100.00, 2, 29},
                {11, 2, 100.00, 3, 1}, {11, 3, 100.00, 12, 31}, {11, 4, -20.00, 3, 31},
                {16, 1, 60.00, 3, 2}, {18, 1, 30.00, 4, 30}, {99, 1, 5.00, 4, 30}})
            run("INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, VAPAG, DTPAG) VALUES (?,?,?,?,?)",
                {pkemp, n, vapag, vapag, QDate(2008, m, day)});
        tx.commit();
    }
    EXPECT_GT(expectSameSums(db.connection(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0);
}

TEST(AnexoVIReadings, SameSumsAsOneReadingPerSumOnTheDemoBooks)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir dir;
    db::Connection conn = test::openDemoBooks(dir);
    EXPECT_GT(expectSameSums(conn, {1, 3, 12}), 0);
}
