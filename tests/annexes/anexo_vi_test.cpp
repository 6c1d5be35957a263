// Anexo VI: the twelve sums and six calculated amounts per appropriation, month by month; organ
// 99; the appropriations each fund-link and entity choice selects; the unit and report totals
// on the pages, the spreadsheet and the command line.

#include "annex_fixture.h"

#include "annexes/anexo_vi.h"
#include "report/formats.h"
#include "report/spreadsheet.h"
#include "support/pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <map>

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::AnnexDatabase;

namespace {

// Three units of two powers (one of them organ 99). Appropriation 601 carries every kind of
// movement, 602 none; 603 belongs to organ 99; 604 and 607 to entity 2; 605 has no functional
// programme, 606 no link group and 608 an unregistered unit: those three never show.
void addExpenditure(db::Connection &c)
{
    db::Transaction tx = c.begin();
    using P = std::vector<db::Param>;
    const auto run
        = [&](const char *sql, const P &p = {}) { tx.execute(QString::fromUtf8(sql), p); };
    // Powers 10 and 20, organs 01, 02 and 99, and three registered units whose codes begin with
    // power and organ, as 2099001 for organ 99 of power 20; unit 3003001, used by 608, is left out
    // on purpose.
    run("INSERT INTO TABPODER (PODER, NOME) VALUES ('10', 'LEGISLATIVO')");
    run("INSERT INTO TABPODER (PODER, NOME) VALUES ('20', 'EXECUTIVO')");
    run("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('10', '01', 'CÂMARA')");
    run("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('20', '02', 'GABINETE')");
    run("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('20', '99', 'RESERVA')");
    run("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('1001001', 'CÂMARA MUNICIPAL')");
    run("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('2002001', 'GABINETE DO PREFEITO')");
    run("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('2099001', 'RESERVA DE CONTINGÊNCIA')");
    // Turns a null pointer into a NULL parameter, so a missing CFPRO or link group is stored as
    // NULL rather than as an empty string.
    const auto opt
        = [](const char *v) { return v ? db::Param(QString(v)) : db::Param(db::Null {}); };
    // Cuts the dotted programme code into its parts by position: "04.122.0002.2002" gives FUNCAO
    // "04", SUBFUNCAO "122", PROGRAMA "0002" and PROJATIV "2002"; the last three arguments are the
    // entity and the fund-link group and code.
    const auto approp = [&](int ficha, const char *codlo, const char *poder, const char *orgao,
                            const char *cfpro, const char *catec, double dotac, int emp,
                            const char *g, const char *k) {
        // With no CFPRO, f is empty and the four parts come out empty, while CFPRO itself is
        // stored as NULL through opt.
        const QString f = cfpro ? QString(cfpro) : QString();
        run("INSERT INTO DESDIS (FICHA, CODLO, PODER, ORGAO, FUNCAO, SUBFUNCAO, PROGRAMA, "
            "PROJATIV, CFPRO, CATEC, DOTAC, EMPRESA, VINGRUPO, VINCODIGO) VALUES "
            "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            P {ficha, QString(codlo), QString(poder), QString(orgao), f.mid(0, 2), f.mid(3, 3),
                f.mid(7, 4), f.mid(12, 4), opt(cfpro), QString(catec), dotac, emp, opt(g), opt(k)});
    };
    // The link pairs the selection cases rest on: 601, 603, 605 and 608 carry 001/001, 604 carries
    // 001/002, 607 carries 000/001, 602 carries 010/010 and 606 has no group.
    approp(601, "2002001", "20", "02", "04.122.0002.2002", "3.3.90.30.00", 10000, 1, "001", "001");
    approp(602, "2002001", "20", "02", "04.122.0002.2003", "3.1.90.11.00", 5000, 1, "010", "010");
    approp(603, "2099001", "20", "99", "99.999.9999.9999", "9.9.99.99.00", 2000, 1, "001", "001");
    approp(604, "1001001", "10", "01", "01.031.0001.2001", "3.1.90.11.00", 3000, 2, "001", "002");
    approp(605, "2002001", "20", "02", nullptr, "3.3.90.39.00", 999, 1, "001", "001");
    approp(606, "2002001", "20", "02", "04.122.0002.2004", "3.3.90.39.00", 700, 1, nullptr, "010");
    approp(607, "1001001", "10", "01", "01.031.0001.2002", "3.3.90.39.00", 400, 2, "000", "001");
    approp(608, "3003001", "20", "02", "04.122.0002.2005", "3.3.90.39.00", 800, 1, "001", "001");

    // DESALD rows are numbered from 1 upward as they are inserted.
    int id = 0;
    // For 601 in March these credit changes give 1000 before the month, -300 before it, 500 and
    // -200 within it. The 2007 row also falls on the 10th of March, which is what the date test
    // checks.
    for (const auto &[ficha, value, date] :
        std::vector<std::tuple<int, double, QDate>> {{601, 1000, QDate(2008, 2, 10)},
            {601, -300, QDate(2008, 1, 5)}, {601, 500, QDate(2008, 3, 15)},
            {601, -200, QDate(2008, 3, 20)}, {601, 50, QDate(2008, 4, 2)},
            {601, 9999, QDate(2007, 3, 10)}, // last year's: never counted
            {603, 100, QDate(2008, 3, 1)}, {608, 100, QDate(2008, 3, 1)}})
        run("INSERT INTO DESALD (ID, FICHA, VALOR, DTLAN) VALUES (?,?,?,?)",
            P {++id, ficha, value, date});
    // A default, invalid QDate for dtpag is stored as NULL, for commitments that are unpaid or
    // paid only through parcels.
    const auto commitment = [&](int pkemp, int ficha, const QDate &datae, double vadem, int subem,
                                double vapag, const QDate &dtpag) {
        run("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, SUBEM, VAPAG, DTPAG) VALUES "
            "(?,?,?,?,?,?,?,?)",
            P {pkemp, pkemp, ficha, datae, vadem, subem, vapag,
                dtpag.isValid() ? db::Param(dtpag) : db::Param(db::Null {})});
    };
    // The payment sums read VAPAG from DESPES only where SUBEM is 0 and take parcel payments from
    // DESSUB. So commitment 1 counts as paid on its own row, while commitments 2 and 8 count only
    // through the parcels inserted below.
    commitment(1, 601, QDate(2008, 2, 5), 3000, 0, 3000, QDate(2008, 3, 10)); // paid whole
    commitment(2, 601, QDate(2008, 3, 8), 2000, 1, 0, {}); // paid in parcels
    commitment(3, 601, QDate(2008, 3, 25), -400, 0, 0, {}); // partial annulment
    commitment(4, 601, QDate(2008, 1, 20), -100, 0, 0, {});
    commitment(5, 601, QDate(2007, 3, 15), 800, 0, 800, QDate(2007, 3, 20)); // carried over
    commitment(6, 601, QDate(2008, 4, 1), 600, 0, 0, {});
    commitment(7, 603, QDate(2008, 3, 2), 1500, 0, 1500, QDate(2008, 3, 3));
    commitment(8, 603, QDate(2008, 3, 4), 400, 1, 0, {});
    commitment(9, 604, QDate(2008, 3, 10), 250, 0, 100, QDate(2008, 3, 12));
    commitment(10, 608, QDate(2008, 3, 10), 250, 0, 100, QDate(2008, 3, 12));
    // Two parcels of commitment 2 (500 in March, 700 in April) and one of commitment 8, which is
    // organ 99's. VADEM and VAPAG both take the parcel's value.
    for (const auto &[pkemp, n, vapag, dtpag] :
        std::vector<std::tuple<int, int, double, QDate>> {{2, 1, 500, QDate(2008, 3, 20)},
            {2, 2, 700, QDate(2008, 4, 10)}, {8, 1, 400, QDate(2008, 3, 5)}})
        run("INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, VAPAG, DTPAG) VALUES (?,?,?,?,?)",
            P {pkemp, n, vapag, vapag, dtpag});
    tx.commit();
}

// Answers -1 when the appropriation is not among the rows; callers assert on it before reading the
// row.
int rowOf(const AnexoVIData &d, int ficha)
{
    for (int r = 0; r < d.rows->rowCount(); ++r)
        if (d.rows->value(r, "FICHA").toInt() == ficha)
            return r;
    return -1;
}

// The amounts of one row (or total) in the given columns, "0,00" style, joined by "/".
QString amounts(const report::DataSet &rows, int r, const QStringList &columns)
{
    // Each amount is formatted with the "0.00" pattern, which the expected strings show as a
    // decimal comma with no thousands grouping, e.g. 10700 as "10700,00".
    QStringList v;
    for (const QString &c : columns)
        v << report::formatFloat(QStringLiteral("0.00"), rows.value(r, c).toDouble());
    return v.join('/');
}

// Keeps the rows' order as computeAnexoVI returns them, so comparisons against it also check the
// print order.
QList<int> fichas(const AnexoVIData &d)
{
    QList<int> out;
    for (int r = 0; r < d.rows->rowCount(); ++r)
        out << d.rows->value(r, "FICHA").toInt();
    return out;
}

// A plain month of 2008 with no entity, group or code: the consolidated selection with no
// fund-link restriction.
AnnexSelection month(int m)
{
    AnnexSelection s;
    s.period = periodOf(m, 2008);
    s.tituloAnexos = tituloAnexos(s.year());
    return s;
}

class AnexoVI : public AnnexDatabase
{
protected:
    // The books are built once and shared by every test of this suite and of AnexoVICommand, which
    // derives from it; the tests only read them.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        AnnexDatabase::SetUpTestSuite();
        addExpenditure(conn());
    }
    // The database check is repeated per test, so each test skips on its own when no database is
    // available.
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
};

// Appropriation 601 month by month: the twelve sums (SuplePosAnt, SupleNegAnt, SuplePosMes,
// SupleNegMes, EmpMes, EmpAcu, EmpAnuMes, EmpAnuAcu, EmpPagMes, EmpPagAcu, SubPagMes, SubPagAcu)
// and the six amounts worked out from them, added up by hand from the fixture. Last year's
// credit change and commitment never count.
TEST_F(AnexoVI, SumsAndFormulasOfOneAppropriationMonthByMonth)
{
    struct Case
    {
        int month;
        const char *sums;
        const char
            *calculated; // DotacaoAtu/Suplementacao/SaldoDisponivel/PagosMes/PagosAcu/RestosPagar
    };
    // March for 601, traced: DotacaoAtu 10700 = DOTAC 10000 + 1000 - 300 from earlier months;
    // Suplementacao 300 = 500 - 200; SaldoDisponivel 6500 = 10700 + 300 - (5000 - 500); PagosMes
    // and PagosAcu 3500 = 3000 + 500; RestosPagar 1000 = 5000 - 500 - 3500.
    const std::vector<Case> cases {
        // 1 January counts: before January is nothing; the January annulment only.
        {1, "0,00/0,00/0,00/-300,00/0,00/0,00/-100,00/-100,00/0,00/0,00/0,00/0,00",
            "10000,00/-300,00/9800,00/0,00/0,00/-100,00"},
        {2, "0,00/-300,00/1000,00/0,00/3000,00/3000,00/0,00/-100,00/0,00/0,00/0,00/0,00",
            "9700,00/1000,00/7800,00/0,00/0,00/2900,00"},
        // March: both signs in the month, the partial annulment, the whole payment of
        // commitment 1 and the first parcel of commitment 2.
        {3,
            "1000,00/-300,00/500,00/-200,00/2000,00/5000,00/-400,00/-500,00/3000,00/3000,00/"
            "500,00/500,00",
            "10700,00/300,00/6500,00/3500,00/3500,00/1000,00"},
        {4, "1500,00/-500,00/50,00/0,00/600,00/5600,00/0,00/-500,00/0,00/3000,00/700,00/1200,00",
            "11000,00/50,00/5950,00/700,00/4200,00/900,00"},
    };
    for (const Case &c : cases) {
        // Each month is computed from a fresh snapshot of the same books.
        const AnexoVIData d = computeAnexoVI(test::Snapshot(conn()), month(c.month));
        const int r = rowOf(d, 601);
        ASSERT_GE(r, 0) << c.month;
        EXPECT_EQ(amounts(*d.rows, r, anexoVILookups()), QString::fromUtf8(c.sums)) << c.month;
        EXPECT_EQ(amounts(*d.rows, r, anexoVICalculated()), QString::fromUtf8(c.calculated))
            << c.month;
    }

    // No movement: every sum 0, the available credit is the appropriation.
    const AnexoVIData d = computeAnexoVI(test::Snapshot(conn()), month(3));
    // 602 has only its appropriation of 5000 and no movement at all.
    const int r = rowOf(d, 602);
    ASSERT_GE(r, 0);
    EXPECT_EQ(amounts(*d.rows, r, anexoVILookups()),
        QStringLiteral("0,00/0,00/0,00/0,00/0,00/0,00/0,00/0,00/0,00/0,00/0,00/0,00"));
    EXPECT_EQ(amounts(*d.rows, r, anexoVICalculated()),
        QStringLiteral("5000,00/0,00/5000,00/0,00/0,00/0,00"));
}

// Dates are compared within the exercise instead of by month number. Against the month-number
// statements run on the same books, only last year's credit change (9.999,00, 10 March 2007)
// and commitment (800,00 committed 15 March 2007, paid 20 March 2007) make a difference.
TEST_F(AnexoVI, DatesWithinTheExerciseDifferOnlyByLastYearsRows)
{
    struct Month
    {
        const char *head, *middle, *tail;
    };
    // Appended to every statement, this keeps any row whose appropriation has a link group; it
    // brings in no entity or code condition.
    const QString x = QStringLiteral(" x.vingrupo like '%' ");
    // Each statement is built as head, month number, middle, the link condition, then tail, e.g.
    // "... extract(month from dtlan)< 4 and  x.vingrupo like '%'  group by ...". The vector's
    // order fixes the order in which differences are listed.
    const std::vector<std::pair<QString, Month>> byMonth {
        {"SuplePosAnt",
            {"select desald.ficha, sum(valor) as SuplePosAnt from desald inner join desdis x on "
             "x.ficha=desald.ficha where valor>0 and extract(month from dtlan)< ",
                " and ", " group by desald.ficha  order by desald.ficha "}},
        {"SupleNegAnt",
            {"select desald.ficha, sum(valor) as SupleNegAnt from desald inner join desdis x on "
             "x.ficha=desald.ficha where valor<0 and extract(month from dtlan)< ",
                " and ", " group by desald.ficha  order by desald.ficha "}},
        {"SuplePosMes",
            {"select desald.ficha, sum(valor) as SuplePosMes from desald inner join desdis x on "
             "x.ficha=desald.ficha  where valor>0 and extract(month from dtlan)= ",
                " and ", " group by desald.ficha  order by desald.ficha "}},
        {"SupleNegMes",
            {"select desald.ficha, sum(valor) as SupleNegMes from desald inner join desdis x on "
             "x.ficha=desald.ficha where valor<0 and extract(month from dtlan)= ",
                " and ", " group by desald.ficha  order by desald.ficha "}},
        {"EmpMes",
            {"select despes.ficha, sum(despes.vadem) as EmpMes from despes inner join desdis x on "
             "x.ficha = despes.ficha where extract(month from despes.datae)= ",
                " and despes.vadem>0 and ", " group by despes.ficha"}},
        {"EmpAcu",
            {"select despes.ficha, sum(despes.vadem) as EmpAcu from despes inner join desdis x on "
             "x.ficha = despes.ficha where extract(month from despes.datae)<= ",
                " and despes.vadem>0 and ", " group by despes.ficha"}},
        {"EmpAnuMes",
            {"select despes.ficha, sum(despes.vadem) as EmpAnuMes from despes inner join desdis x "
             "on x.ficha = despes.ficha where extract(month from despes.datae)= ",
                " and despes.vadem<0 and ", " group by despes.ficha "}},
        {"EmpAnuAcu",
            {"select despes.ficha, sum(despes.vadem) as EmpAnuAcu from despes inner join desdis x "
             "on x.ficha = despes.ficha where extract(month from despes.datae)<= ",
                " and despes.vadem<0 and ", " group by despes.ficha"}},
        {"EmpPagMes",
            {"select despes.ficha, sum(despes.vapag) as EmpPagMes from despes inner join desdis x "
             "on x.ficha=despes.ficha where extract(month from despes.dtpag)= ",
                " and despes.subem=0 and x.orgao<>'99' and ", " group by despes.ficha "}},
        {"EmpPagAcu",
            {"select despes.ficha, sum(despes.vapag) as EmpPagAcu from despes  inner join desdis "
             "x on x.ficha=despes.ficha where extract(month from despes.dtpag)<= ",
                " and despes.subem=0 and x.orgao<>'99' and ", " group by despes.ficha "}},
        {"SubPagMes",
            {"select despes.ficha, sum(dessub.vapag) as SubPagMes from dessub left join despes on "
             "despes.pkemp=dessub.pkemp left join desdis x on despes.ficha=x.ficha where "
             "extract(month from dessub.dtpag)= ",
                " and x.orgao<>'99' and ", " group by despes.ficha"}},
        {"SubPagAcu",
            {"select despes.ficha, sum(dessub.vapag) as SubPagAcu from dessub left join despes on "
             "despes.pkemp=dessub.pkemp left join desdis x on despes.ficha=x.ficha where "
             "extract(month from dessub.dtpag)<= ",
                " and x.orgao<>'99' and ", " group by despes.ficha"}},
    };
    // There must be one month-number statement for each of the annex's twelve lookup columns.
    ASSERT_EQ(int(byMonth.size()), anexoVILookups().size());
    // month -> "column:amount" the month-number statements add for appropriation 601.
    const std::map<int, QStringList> lastYear {{1, {}}, {2, {}},
        {3,
            {"SuplePosMes:9999,00", "EmpMes:800,00", "EmpAcu:800,00", "EmpPagMes:800,00",
                "EmpPagAcu:800,00"}},
        {4, {"SuplePosAnt:9999,00", "EmpAcu:800,00", "EmpPagAcu:800,00"}}};
    // Months 1 and 2 must show no difference at all; months 3 and 4 show only the 2007 rows, which
    // fall on March by month number.
    for (const auto &[m, expected] : lastYear) {
        const AnexoVIData d = computeAnexoVI(test::Snapshot(conn()), month(m));
        QStringList differences;
        db::Transaction tx = conn().begin(db::TxOptions::snapshotReadOnly());
        for (const auto &[column, q] : byMonth) {
            const QString sql = QString::fromUtf8(q.head) + QString::number(m)
                + QString::fromUtf8(q.middle) + x + QStringLiteral(" ") + QString::fromUtf8(q.tail);
            QHash<int, qint64> old;
            // Sums are keyed by appropriation in cents, so a comparison never depends on
            // floating-point rounding.
            for (const db::Row &row : tx.queryAll(sql))
                old.insert(int(row.integer(0)), row.cents(1));
            for (int r = 0; r < d.rows->rowCount(); ++r) {
                const int ficha = d.rows->value(r, "FICHA").toInt();
                // The difference is the month-number sum minus the annex's own; a positive value
                // means the month-number statement counted more, e.g. 999900 cents for SuplePosMes
                // in March.
                const qint64 diff
                    = old.value(ficha, 0) - report::toCents(d.rows->value(r, column).toDouble());
                // Any difference on an appropriation other than 601 fails here, before it is
                // listed.
                if (diff != 0) {
                    EXPECT_EQ(ficha, 601) << column.toStdString();
                    differences << column + QLatin1Char(':')
                            + report::formatMoney(QStringLiteral("0.00"), Money::fromCents(diff));
                }
            }
        }
        EXPECT_EQ(differences, expected) << m;
    }
}

TEST_F(AnexoVI, OrganNinetyNineKeepsItsCommitmentsButNotItsPayments)
{
    const AnexoVIData d = computeAnexoVI(test::Snapshot(conn()), month(3));
    const int r = rowOf(d, 603);
    ASSERT_GE(r, 0);
    // ORGAO is shown as power and organ together, "20" followed by "99".
    EXPECT_EQ(d.rows->value(r, "ORGAO").toString(), QStringLiteral("2099"));
    EXPECT_EQ(d.rows->value(r, "NOMEORGAO").toString(), QStringLiteral("RESERVA"));
    EXPECT_EQ(d.rows->value(r, "NOMEPODER").toString(), QStringLiteral("EXECUTIVO"));
    // The ten printed amounts: 1.500 + 400 committed, paid whole and by parcel, none counted.
    EXPECT_EQ(amounts(*d.rows, r, anexoVIPrinted()),
        QStringLiteral("2000,00/100,00/1900,00/1900,00/0,00/0,00/200,00/0,00/0,00/1900,00"));
}

TEST_F(AnexoVI, UnitAndGrandTotals)
{
    // Rows come out grouped by unit, in the order 1001001, 2002001, 2099001; 605, 606 and 608 are
    // missing.
    const AnexoVIData d = computeAnexoVI(test::Snapshot(conn()), month(3));
    EXPECT_EQ(fichas(d), (QList<int> {604, 607, 601, 602, 603}));
    // One total row per unit: the three registered units that have rows.
    ASSERT_EQ(d.unitTotals->rowCount(), 3);
    const QStringList p = anexoVIPrinted();
    EXPECT_EQ(d.unitTotals->value(0, "CODLO").toString(), QStringLiteral("1001001"));
    // Unit 1001001 holds 604 and 607: appropriations 3000 + 400 = 3400, and 604's 250 committed
    // with 100 paid, which leaves 3150 available and 150 still to pay.
    EXPECT_EQ(amounts(*d.unitTotals, 0, p),
        QStringLiteral("3400,00/0,00/250,00/250,00/0,00/0,00/3150,00/100,00/100,00/150,00"));
    EXPECT_EQ(
        d.unitTotals->value(1, "NOMEUNIDADE").toString(), QStringLiteral("GABINETE DO PREFEITO"));
    EXPECT_EQ(amounts(*d.unitTotals, 1, p),
        QStringLiteral(
            "15700,00/300,00/2000,00/5000,00/-400,00/-500,00/11500,00/3500,00/3500,00/1000,00"));
    // The third unit total is organ 99's.
    EXPECT_EQ(d.unitTotals->value(2, "LINHA").toString(), QStringLiteral("TOTAL DA UNIDADE"));
    ASSERT_EQ(d.grandTotal->rowCount(), 1);
    // The grand total is the sum of the three unit totals, e.g. 3400 + 15700 + 2000 = 21100 and 0
    // + 300 + 100 = 400.
    EXPECT_EQ(amounts(*d.grandTotal, 0, p),
        QStringLiteral(
            "21100,00/400,00/4150,00/7150,00/-400,00/-500,00/14850,00/3600,00/3600,00/3050,00"));
}

// The fund-link and entity choices and the appropriations each selects, in print order.
// Prefixes: group "00" matches 000 and 001; a blank group still asks for a group, and a code
// without a group restricts the rows.
TEST_F(AnexoVI, FundLinkAndEntityChoicesSelectTheAppropriations)
{
    struct Case
    {
        const char *name;
        QString group, code;
        int entity;
        QList<int> fichas;
    };
    // Traced against the link pairs: a blank group with code 001 keeps 607 (000/001) and drops 604
    // (001/002) and 602 (010/010). The prefix 00 admits 000 and 001 but not 010.
    const std::vector<Case> cases {
        {"consolidated, no link", "", "", 0, {604, 607, 601, 602, 603}},
        {"blank group with a code", "", "001", 0, {607, 601, 603}},
        {"group only", "001", "", 0, {604, 601, 603}},
        {"group and code", "001", "002", 0, {604}},
        {"prefix group 00", "00", "", 0, {604, 607, 601, 603}},
        {"entity 2", "", "", 2, {604, 607}},
        {"entity 1 and group 010", "010", "", 1, {602}},
    };
    for (const Case &c : cases) {
        // entity replaces only the entity choice on March's selection; group and code are then set
        // for each case.
        AnnexSelection s = c.entity ? entity(month(3), c.entity) : month(3);
        s.group = c.group;
        s.code = c.code;
        EXPECT_EQ(fichas(computeAnexoVI(test::Snapshot(conn()), s)), c.fichas) << c.name;
    }
}

TEST_F(AnexoVI, PagesCarryUnitHeadersTotalsAndSignatures)
{
    // The same March selection, built into the full report declaration with its pages and sheet.
    const AnnexOutput out = buildAnnex(anexoVIDeclaration(), conn(), month(3), {}, messenger);
    EXPECT_EQ(out.report.page.orientation, QPageLayout::Landscape);
    EXPECT_EQ(out.report.page.zoom, report::PreviewZoom::PageWidth);
    const QString text = test::pdfText(report::render(out.report));
    for (const char *t :
        {"ANEXO VI", "DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA", "Entidade: Consolidado",
            "Anexos - Resolução nº 1.605/2007", "Unidade Orçamentária", "GABINETE DO PREFEITO",
            "RESERVA DE CONTINGÊNCIA", "Despesa Empenhada", "TOTAL DA UNIDADE", "TOTAL GERAL",
            "JOÃO DA SILVA", "MARIA SOUZA", "CRC-PI 1234", "3.3.90.30.00", "Página 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // The month once in each unit's header; the page header keeps the bare label.
    EXPECT_EQ(text.count("Referência : MARÇO DE 2008"), 3);
    // Four labels in all: one per unit header with the month, plus the page header's bare label.
    EXPECT_EQ(text.count("Referência :"), 4);
    // On the pages, amounts carry a thousands dot, "21.100,00", unlike the sheet; \s+ allows for
    // any spacing between the columns.
    const QRegularExpression grand(QStringLiteral(
        "TOTAL GERAL\\s+21\\.100,00\\s+400,00\\s+4\\.150,00\\s+7\\.150,00\\s+-400,00\\s+-500,00\\s+"
        "14\\.850,00\\s+3\\.600,00\\s+3\\.600,00\\s+3\\.050,00"));
    EXPECT_TRUE(grand.match(text).hasMatch()) << text.toStdString();
    const QRegularExpression cabinet(QStringLiteral(
        "TOTAL DA UNIDADE\\s+15\\.700,00\\s+300,00\\s+2\\.000,00\\s+5\\.000,00\\s+-400,00"));
    EXPECT_TRUE(cabinet.match(text).hasMatch());

    // Entity 2 with group 001 leaves only 604, in the Câmara's unit, so nothing of the Gabinete
    // may appear.
    AnnexSelection s = entity(month(3), 2);
    s.group = QStringLiteral("001");
    const QString two = test::pdfText(
        report::render(buildAnnex(anexoVIDeclaration(), conn(), s, {}, messenger).report));
    EXPECT_TRUE(two.contains("Entidade: CÂMARA MUNICIPAL DE VILA NOVA"));
    // The blank code is still printed, with nothing after "VINCODIGO =".
    EXPECT_TRUE(two.contains("VINGRUPO = 001 VINCODIGO ="));
    EXPECT_FALSE(two.contains("GABINETE"));
}

TEST_F(AnexoVI, NothingChosenGivesTheNoDataPage)
{
    AnnexSelection s = month(3);
    // No appropriation carries group 777, so nothing is selected.
    s.group = QStringLiteral("777");
    const AnnexOutput out = buildAnnex(anexoVIDeclaration(), conn(), s, {}, messenger);
    EXPECT_FALSE(out.hasRows());
    const report::RenderedReport pages = report::render(out.report);
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.text(0).contains(out.report.noDataText));
}

TEST_F(AnexoVI, SheetHoldsEveryColumnAndTheTotals)
{
    const AnnexOutput out = buildAnnex(anexoVIDeclaration(), conn(), month(3), {}, messenger);
    // The sheet is semicolon-separated, with CRLF line ends and decimal commas without grouping;
    // the header lists all 32 columns.
    const QString csv = QString::fromUtf8(report::spreadsheetCsv(out.sheet));
    EXPECT_TRUE(csv.contains(
        "CODLO;PODER;NOMEPODER;ORGAO;NOMEORGAO;NOMEUNIDADE;FUNCAO;SUBFUNCAO;PROGRAMA;PROJATIV;"
        "FICHA;CFPRO;CATEC;DOTAC;SuplePosAnt;SupleNegAnt;SuplePosMes;SupleNegMes;EmpMes;EmpAcu;"
        "EmpAnuMes;EmpAnuAcu;EmpPagMes;EmpPagAcu;SubPagMes;SubPagAcu;DotacaoAtu;Suplementacao;"
        "SaldoDisponivel;PagosMes;PagosAcu;RestosPagar\r\n"
        "1001001;10;LEGISLATIVO;1001;CÂMARA;CÂMARA MUNICIPAL;01;031;0001;2001;604;"
        "01.031.0001.2001;3.1.90.11.00;3000,00;"))
        << csv.toStdString();
    // 601's full row, from unit fields through the twelve sums to the six calculated amounts,
    // matches the March trace above.
    EXPECT_TRUE(csv.contains("2002001;20;EXECUTIVO;2002;GABINETE;GABINETE DO PREFEITO;04;122;0002;"
                             "2002;601;04.122.0002.2002;3.3.90.30.00;10000,00;1000,00;-300,00;"
                             "500,00;-200,00;2000,00;5000,00;-400,00;-500,00;3000,00;3000,00;"
                             "500,00;500,00;10700,00;300,00;6500,00;3500,00;3500,00;1000,00\r\n"));
    // A unit total row carries the unit's code, its name and the label, followed by the ten
    // printed amounts.
    EXPECT_TRUE(csv.contains("2099001;RESERVA DE CONTINGÊNCIA;TOTAL DA UNIDADE;2000,00;100,00;"
                             "1900,00;1900,00;0,00;0,00;200,00;0,00;0,00;1900,00\r\n"));
    EXPECT_TRUE(csv.contains("TOTAL GERAL;21100,00;400,00;4150,00;7150,00;-400,00;-500,00;"
                             "14850,00;3600,00;3600,00;3050,00"));
}

class AnexoVICommand : public AnexoVI
{
protected:
    // Builds a home directory the command line reads: Orbe.ini naming year 2008 and the base path,
    // and the fixture's database copied to ARQ2008/ORBE2008.FDB.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        AnexoVI::SetUpTestSuite();
        s_home = std::make_unique<QTemporaryDir>();
        const QString home = s_home->path() + QLatin1Char('/');
        QDir().mkpath(home + QStringLiteral("ARQ2008"));
        QFile ini(home + QStringLiteral("Orbe.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The base path is written with its trailing slash, so the year folder name is appended
        // directly to it.
        ini.write("[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + home.toLocal8Bit() + "\r\n");
        ini.close();
        // The fixture's connection is closed before copying, so the copy is made from a file no
        // connection of this process holds.
        s_db->closeConnection();
        ASSERT_TRUE(QFile::copy(s_db->path(), home + QStringLiteral("ARQ2008/ORBE2008.FDB")));
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite()
    {
        // The home directory is dropped before the base suite tears down its own database.
        s_home.reset();
        AnexoVI::TearDownTestSuite();
    }
    // Runs the command line's "annex" subcommand with MIRAX_HOME pointing at the prepared home. It
    // answers the exit code and standard error; a run still going after 60 seconds answers -1 and
    // nothing.
    static std::pair<int, QString> cli(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), s_home->path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH), QStringList {QStringLiteral("annex")} + args);
        if (!p.waitForFinished(60000))
            return {-1, {}};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }
    static std::unique_ptr<QTemporaryDir> s_home;
    // Each test gets its own output directory for the PDF and CSV files.
    QTemporaryDir m_out;
};

std::unique_ptr<QTemporaryDir> AnexoVICommand::s_home;

TEST_F(AnexoVICommand, WritesPdfAndSheetForTheSelection)
{
    const QString pdf = m_out.filePath("vi.pdf"), csv = m_out.filePath("vi.csv");
    // Entity 2 with link 001/002 selects only 604: 3000 appropriated, 250 committed and 100 paid,
    // so 2750 is available and 150 is left to pay, as the CSV total below expects.
    auto [code, err] = cli({"vi", "--month", "03", "--entity", "2", "--link-group", "001",
        "--link-code", "002", "--pdf", pdf, "--csv", csv});
    ASSERT_EQ(code, 0) << err.toStdString();
    const QString text = QString::fromUtf8(test::pdfLayoutText(pdf));
    EXPECT_TRUE(text.contains("VINGRUPO = 001 VINCODIGO = 002")) << text.toStdString();
    EXPECT_TRUE(text.contains("CÂMARA MUNICIPAL"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(
        "TOTAL GERAL;3000,00;0,00;250,00;250,00;0,00;0,00;2750,00;100,00;100,00;150,00"));

    // Exit code 2 is expected for the --cash-only option. The next call also uses "VI" and expects
    // 0, so the upper-case name itself is accepted.
    std::tie(code, err) = cli({"VI", "--month", "03", "--cash-only"});
    EXPECT_EQ(code, 2);
    // A selection with no rows still exits with 0 and writes its no-data page.
    std::tie(code, err) = cli({"VI", "--month", "03", "--link-group", "777", "--pdf", pdf});
    EXPECT_EQ(code, 0) << err.toStdString();
}

} // namespace
