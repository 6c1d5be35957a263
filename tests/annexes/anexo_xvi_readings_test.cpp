// Anexo XVI's readings grouped by month, and its rows read together, give what one statement
// per row and per month gives: the whole statement (both sides, every row, its captions, order
// and printed values) is built side by side with one made from the row-by-row, month-by-month
// statements, for every month, consolidated, each entity and a fund link, both "Empenhos a
// Pagar" options, with and without the exclusion of RD commitments; on small books built to
// tell them apart (commitments and payments on the first and last day of a month, of another
// year, without a date, paid whole and by parcels, reversed, duplicated; a commitment type that
// differs from its line's; lines of other types, sub-functions and entities; revenue without
// a line) and on the demo's books.

#include "annex_fixture.h"

#include "annexes/anexo_xvi.h"
#include "db/demo.h"
#include "report/formats.h"

#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

using namespace mirax;
using namespace mirax::annexes;

namespace {

using P = std::vector<db::Param>;
// SQL NULL as a bind value, shared by the helpers and the fixture rows below.
const db::Param null = db::Null {};

// Rounds to four decimals, so sums of doubles added in different orders compare equal. For
// example, 0.1 + 0.2 = 0.30000000000000004 becomes 0.3.
double fourDecimals(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

// An empty caption prints as "_" so a blank column still shows in the row. Captions are compared
// on their first 30 characters only.
QString caption(const QString &t)
{
    return (t.isEmpty() ? QStringLiteral("_") : t).left(30);
}

// A row as it prints: its captions and its two values in cents.
QString printed(const QStringList &captions, double vm, double vy)
{
    QStringList c;
    for (const QString &t : captions)
        c << caption(t);
    // Captions are joined with "|". Both values are rounded to four decimals before
    // report::toCents, so the annex and the statement built here go through the same rounding.
    return QStringLiteral("%1: %2 / %3")
        .arg(c.join(QLatin1Char('|')))
        .arg(report::toCents(fourDecimals(vm)))
        .arg(report::toCents(fourDecimals(vy)));
}

QStringList printed(const report::DataSet &l)
{
    QStringList out;
    for (int r = 0; r < l.rowCount(); ++r) {
        QStringList caps;
        for (const QString &c : l.columns())
            if (c != QLatin1String("NOMES") && c != QLatin1String("ATEMES"))
                caps << l.value(r, c).toString();
        out << printed(caps, l.value(r, QStringLiteral("NOMES")).toDouble(),
            l.value(r, QStringLiteral("ATEMES")).toDouble());
    }
    return out;
}

// The statement built from one statement per row and per month, as the annex sent them before
// its readings were grouped: the same texts, binds and arithmetic.
class AsWritten
{
public:
    // One read-only snapshot transaction serves every query of the statement, so all its rows see
    // the same books. A consolidated selection leaves m_entity empty, and entity() then adds no
    // filter.
    AsWritten(db::Connection &conn, const AnnexSelection &s, int m, bool saldos)
        : m_tx(conn.begin(db::TxOptions::snapshotReadOnly()))
        , m_m(m)
        , m_saldos(saldos)
    {
        if (!s.consolidated())
            m_entity = qint64(s.entity.number);
        // The fragments leave out RD commitments and any commitment whose PKEMPA names an RD one.
        // IS DISTINCT FROM keeps a commitment whose TPEM is NULL. m_rdAliased is the same
        // condition for the alias DP. With the exclusion off, both strings stay empty and add
        // nothing to the SQL.
        if (anexoXVIExcludesRd(m_tx)) {
            m_rd = QStringLiteral(
                " AND DESPES.TPEM IS DISTINCT FROM 'RD' AND NOT EXISTS (SELECT 1 FROM DESPES RDE "
                "WHERE RDE.PKEMP = DESPES.PKEMPA AND RDE.TPEM = 'RD') ");
            m_rdAliased = QStringLiteral(
                " AND DP.TPEM IS DISTINCT FROM 'RD' AND NOT EXISTS (SELECT 1 FROM DESPES RDE "
                "WHERE RDE.PKEMP = DP.PKEMPA AND RDE.TPEM = 'RD') ");
        }
    }

    // The receipts and expenditure sides as printed rows, in the order they are built. They are
    // compared row by row, by position, with the annex's.
    QStringList rec, des;
    // Each month-by-month value of months 1..M, to show the books tell the readings apart.
    std::map<QString, std::vector<double>> perMonth;

    // The call order is the row order. Revenue rows and then one opening balance per account go on
    // rec; budget rows and then extra-budget rows and closing balances go on des. accounts() must
    // run before the opening loop and before extra(), since both read m_accounts.
    void build()
    {
        revenue();
        accounts();
        for (const auto &[conta, recur] : m_accounts) {
            // In January the month column is the balance of entries dated 1 January; later it is
            // every entry before month M. The year column is the 1 January balance in every month.
            // Neither condition names a year, so entries of another year's months count too.
            const double vm = m_m == 1
                ? balance(kFirstOfJanuary, {}, conta)
                : balance(QStringLiteral("EXTRACT(MONTH FROM dtlan)<?"), {m_m}, conta);
            rec << printed({kOpening, conta + QStringLiteral(" - ") + recur}, vm,
                balance(kFirstOfJanuary, {}, conta));
        }
        budget();
        extra();
    }

private:
    const QString kBudget = QStringLiteral("RECEITA ORÇAMENTÁRIA (A)");
    const QString kExtra = QStringLiteral("RECEITA EXTRA-ORÇAMENTÁRIA");
    const QString kOpening = QStringLiteral("SALDO DO MÊS ANTERIOR");
    const QString kFirstOfJanuary
        = QStringLiteral("EXTRACT(DAY FROM dtlan)=1 AND EXTRACT(MONTH FROM dtlan)=1");

    // Gives 0 when the query returns no row; otherwise the first column rounded to four decimals,
    // the same rounding as the annex's values.
    double value(const QString &sql, const P &params)
    {
        const auto row = m_tx.queryOne(sql, params);
        return row ? fourDecimals(row->amount(0)) : 0.0;
    }
    // Appends the entity bind to params and returns its condition. The caller must put the
    // condition after every other placeholder and pass that same vector to the query.
    QString entity(const QString &table, P &params) const
    {
        if (!m_entity)
            return {};
        params.emplace_back(*m_entity);
        return QStringLiteral(" and %1.EMPRESA = ?").arg(table);
    }

    // Each revenue row runs twice: the month column with "=" on the entry's month and the year
    // column with "<=". The left join keeps an entry whose ficha has no line, but its NULL type
    // then fails every condition below.
    void revenue()
    {
        const auto add = [&](const QString &g, const QString &s1, const QString &c) {
            // Two vectors are needed because entity() appends to the one it gets. Both start with
            // the month that the first placeholder takes.
            P pm {m_m}, py {m_m};
            const QString head = QStringLiteral(
                "SELECT CAST(SUM(receit.VAREC)AS DOUBLE PRECISION) AS %1 from receit left join "
                "recdis on recdis.ficha=receit.ficha  where extract(month from receit.dtlan)%2 ? "
                "and ");
            const double vm = value(
                head.arg(QStringLiteral("NOMES"), QStringLiteral("=")) + c + entity("recdis", pm),
                pm);
            const double vy = value(
                head.arg(QStringLiteral("ATEMES"), QStringLiteral("<=")) + c + entity("recdis", py),
                py);
            rec << printed({g, s1}, vm, vy);
        };
        add(kBudget, QStringLiteral("Repasse Rec. á Conta FUNDEB"),
            QStringLiteral("recdis.TIPO = 'FU' AND recdis.CODRE LIKE '1724%'"));
        add(kBudget, QStringLiteral("Rendimento Aplic. Finan. Recursos FUNDEB"),
            QStringLiteral("recdis.TIPO = 'FU' AND recdis.CODRE LIKE '1325%'"));
        add(kBudget, QStringLiteral("Descontos Obtidos"),
            QStringLiteral("recdis.TIPO = 'FU' AND recdis.CODRE LIKE '1990.98%'"));
        // LIKE '19%' also matches 1990.98..., which has its own row above; the NOT LIKE keeps
        // those amounts out of this row.
        add(kBudget, QStringLiteral("Outras Receitas Correntes"),
            QStringLiteral("recdis.TIPO = 'FU' AND (recdis.CODRE LIKE '19%') AND recdis.CODRE "
                           "NOT LIKE '1990.98%'"));
        // Takes the extra-budget lines of all three types FU, FM and FO.
        add(kExtra, QStringLiteral("Consignação"),
            QStringLiteral("RECDIS.TIPO IN ('FU','FM','FO') AND RECDIS.EXTRA='S'"));

        // "Saldos" puts "Restos a Pagar" in place of the commitments-to-pay row and returns before
        // that row. q is commitments less payments through month M and p the same for month M
        // alone, so q − p is the balance at the end of M − 1. Example with M = 3: 100 committed in
        // February and 30 paid in March give q = 70, p = −30, a month column of 100 and a year
        // column of 70.
        if (m_saldos) {
            const auto sum = [&](const QString &sql, const char *op) {
                P p {m_m};
                return value(sql.arg(QLatin1String(op)) + entity("DESDIS", p), p);
            };
            const QString commitments = QStringLiteral(
                "select sum(Cast(DESPES.vadem as DOUBLE PRECISION)) as NoMes from despes INNER "
                "JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA where DESDIS.tipo in ('FM','FO') and "
                "DESDIS.EXTRA='S' and EXTRACT(MONTH FROM DESPES.DATAE)%1?");
            const QString payments = QStringLiteral(
                "select sum(Cast(VIEWVAPAG.VAPAG as DOUBLE PRECISION)) as NoMes from VIEWVAPAG "
                "INNER JOIN DESDIS ON DESDIS.FICHA=VIEWVAPAG.FICHA where DESDIS.tipo in "
                "('FM','FO') and DESDIS.EXTRA ='S' and EXTRACT(MONTH FROM VIEWVAPAG.DTPAG)%1?");
            const double p = sum(commitments, "=") - sum(payments, "=");
            const double q = sum(commitments, "<=") - sum(payments, "<=");
            rec << printed({kExtra, QStringLiteral("Restos a Pagar")}, q - p, q);
            return;
        }
        // "Inscrições": for each month i up to M, what was committed in i less what was paid in i
        // on commitments of i. The year column sums the months and the month column is month M's
        // value. Commitment 102 (500.55, committed 31 March, paid 1 April) adds its whole 500.55
        // to month 3.
        double vm = 0, vy = 0;
        auto &months = perMonth[QStringLiteral("Empenhos a Pagar Inscritos")];
        for (int i = 1; i <= m_m; ++i) {
            // The binds in pd, in order: payment month, commitment month, then the entity that
            // entity() appends.
            P pc {i}, pd {i, i};
            const double c = value(
                QStringLiteral("SELECT SUM(CAST(DESPES.VADEM AS DOUBLE PRECISION)) as NoMes FROM "
                               "DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA  WHERE "
                               "DESDIS.TIPO IN ('FM','FO') AND DESDIS.EXTRA='N' AND  extract(month "
                               "from DESPES.DATAE)=?")
                    + entity("DESDIS", pc),
                pc);
            const double d = value(
                QStringLiteral("select sum(Cast(VIEWVAPAG.VAPAG as DOUBLE PRECISION)) as NoMes "
                               "from VIEWVAPAG INNER JOIN DESPES ON DESPES.PKEMP=VIEWVAPAG.PKEMP "
                               "INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA  where DESDIS.tipo "
                               "in ('FM','FO') and DESDIS.EXTRA='N' and  extract(month from "
                               "VIEWVAPAG.DTPAG)=? AND extract(month from DESPES.DATAE)=?")
                    + entity("DESDIS", pd),
                pd);
            // Each month's difference is rounded on its own before the sum, and that rounded value
            // is what perMonth keeps.
            const double w = fourDecimals(c - d);
            months.push_back(w);
            vy += w;
            if (i == m_m)
                vm = w;
        }
        rec << printed({kExtra, QStringLiteral("Empenhos a Pagar Inscritos")}, vm, vy);
    }

    // The fund's accounts of types FU and FA for the selected entity, ordered by number. This
    // order sets the order of the opening and closing balance rows.
    void accounts()
    {
        P p;
        const QString sql
            = QStringLiteral("select conta, recur from descon where tipo in ('FU','FA') ")
            + entity("descon", p) + QStringLiteral(" order by conta");
        db::Cursor c = m_tx.query(sql, p);
        while (c.next())
            m_accounts.emplace_back(c.text(0), c.text(1));
    }

    // Credits less debits, each sum through COALESCE, so an account with movements on one side
    // only still gives a number, and one with none gives 0. params is taken by value, so the
    // account bind goes after the caller's binds.
    double balance(const QString &where, P params, const QString &conta)
    {
        params.push_back(conta);
        return value(
            QStringLiteral("SELECT COALESCE(CAST(SUM(CREDI) AS DOUBLE PRECISION), 0) - "
                           "COALESCE(CAST(SUM(DEBIT) AS DOUBLE PRECISION), 0) AS NOMES from "
                           "ORDCAI where ")
                + where + QStringLiteral(" AND conta = ?"),
            params);
    }

    void budget()
    {
        struct Item
        {
            QString caption;
            QStringList patterns;
        };
        const auto itemCondition = [](const QStringList &patterns) {
            QStringList likes;
            for (const QString &p : patterns)
                likes << QStringLiteral("DESPES.CATEC LIKE '%1'").arg(p);
            return QStringLiteral("(") + likes.join(QLatin1String(" OR ")) + QStringLiteral(")");
        };
        // "Outras" holds what none of the group's patterns match. A commitment with NULL CATEC
        // gives NULL for both LIKE and NOT LIKE, so it lands in no row of this block.
        const auto otherCondition = [](const std::vector<Item> &items) {
            QStringList nots;
            for (const Item &i : items)
                for (const QString &p : i.patterns)
                    nots << QStringLiteral("DESPES.CATEC NOT LIKE '%1'").arg(p);
            return QStringLiteral("(") + nots.join(QLatin1String(" AND ")) + QStringLiteral(")");
        };
        // For each segment: its caption, its sub-function condition and the caption of its staff
        // group.
        const std::vector<std::array<QString, 3>> segments {
            {QStringLiteral("EDUCAÇÃO INFANTIL"), QStringLiteral("DESDIS.SUBFUNCAO = '365'"),
                QStringLiteral("MAGISTÉRIO (B)")},
            {QStringLiteral("EDUCAÇÃO FUNDAMENTAL"), QStringLiteral("DESDIS.SUBFUNCAO = '361'"),
                QStringLiteral("MAGISTÉRIO (C)")},
            {QStringLiteral("EDUCAÇÃO ESPECIAL E EJA"),
                QStringLiteral("((DESDIS.SUBFUNCAO = '366') OR (DESDIS.SUBFUNCAO = '367'))"),
                QStringLiteral("MAGISTÉRIO (D)")},
        };
        const std::vector<Item> staffItems {
            {QStringLiteral("Contrat. Tempo Determinado"), {QStringLiteral("3.1.90.04%")}},
            {QStringLiteral("Salário Família"), {QStringLiteral("3.1.__.09%")}},
            {QStringLiteral("Vencimentos e Vantagens Fixas"),
                {QStringLiteral("3.1.__.11%"), QStringLiteral("3.1.__.34%"),
                    QStringLiteral("3.1.__.92%")}},
            {QStringLiteral("Obrigações Patronais"),
                {QStringLiteral("3.1.__.13%"), QStringLiteral("3.1.__.07%")}},
        };
        // The FO group repeats the staff patterns ahead of its own, so its "Outras" leaves out all
        // ten items.
        std::vector<Item> otherItems = staffItems;
        otherItems.insert(otherItems.end(),
            {
                {QStringLiteral("Material de Consumo"), {QStringLiteral("3.3.__.30%")}},
                {QStringLiteral("Outros Serv Terc - P. Física"), {QStringLiteral("3.3.__.36%")}},
                {QStringLiteral("Outros Serv Terc - P. Jurídica"), {QStringLiteral("3.3.__.39%")}},
                {QStringLiteral("Outras Despesas"), {QStringLiteral("3.1.__.16%")}},
                {QStringLiteral("Aquisição equip. mat. permanente"),
                    {QStringLiteral("4.4.__.52%")}},
                {QStringLiteral("Obras e Instalações"), {QStringLiteral("4.4.__.51%")}},
            });
        const QString head = QStringLiteral(
            "SELECT CAST(SUM(DESPES.VADEM) AS DOUBLE PRECISION) AS %1 from DESPES INNER JOIN "
            "DESDIS ON DESDIS.FICHA=DESPES.FICHA where  EXTRACT(MONTH FROM DESPES.DATAE)%2? ");
        const auto row = [&](const std::array<QString, 3> &seg, const QString &staff,
                             const QString &type, const QString &item, const QString &cond) {
            // Tests the line's type (DESDIS.TIPO), not the commitment's. m_rd comes first and
            // opens with AND, so it joins the WHERE right after the month condition.
            const QString tail = m_rd + QStringLiteral(" AND ") + seg[1]
                + QStringLiteral(" AND DESDIS.TIPO = '%1' AND %2").arg(type, cond);
            P pm {m_m}, py {m_m};
            const double vm = value(head.arg(QStringLiteral("NOMES"), QStringLiteral("=")) + tail
                    + entity("desdis", pm),
                pm);
            const double vy = value(head.arg(QStringLiteral("ATEMES"), QStringLiteral("<=")) + tail
                    + entity("desdis", py),
                py);
            des << printed({QStringLiteral("DESPESA ORÇAMENTÁRIA"),
                               QStringLiteral("DESPESAS CORRENTES"), seg[0], staff, item},
                vm, vy);
        };
        for (const auto &seg : segments) {
            for (const Item &i : staffItems)
                row(seg, seg[2], QStringLiteral("FM"), i.caption, itemCondition(i.patterns));
            row(seg, seg[2], QStringLiteral("FM"), QStringLiteral("Outras"),
                otherCondition(staffItems));
            for (const Item &i : otherItems)
                row(seg, QStringLiteral("DEMAIS DESPESAS"), QStringLiteral("FO"), i.caption,
                    itemCondition(i.patterns));
            row(seg, QStringLiteral("DEMAIS DESPESAS"), QStringLiteral("FO"),
                QStringLiteral("Outras"), otherCondition(otherItems));
        }
    }

    // Extra-budget rows. Each pair() runs a month query and a year query with separate bind
    // vectors, with the entity bind last in each.
    void extra()
    {
        const QString g = QStringLiteral("DESPESA EXTRA-ORÇAMENTÁRIA");
        const auto pair = [&](const QString &s1, const QString &monthSql, const QString &yearSql) {
            P pm {m_m}, py {m_m};
            const double vm = value(monthSql + entity("DESDIS", pm), pm);
            const double vy = value(yearSql + entity("DESDIS", py), py);
            des << printed({g, s1, {}, {}, {}}, vm, vy);
        };
        // Lines under balance accounts 3211... are left out here and reported below as carried
        // over. A NULL BALCO fails NOT LIKE as well, so ficha 22 falls in neither condition.
        const QString x = QStringLiteral(
            "DESDIS.TIPO IN ('FM','FO') AND DESDIS.EXTRA='S' AND DESDIS.BALCO NOT LIKE '3211%'");
        pair(QStringLiteral("CONSIGNAÇÕES"),
            QStringLiteral("SELECT CAST(SUM(VIEWVAPAG.VAPAG) AS DOUBLE PRECISION) AS NOMES from "
                           "VIEWVAPAG INNER JOIN DESDIS ON VIEWVAPAG.FICHA=DESDIS.FICHA where  "
                           "EXTRACT(MONTH FROM VIEWVAPAG.DTPAG)=? AND ")
                + x,
            QStringLiteral("SELECT CAST(SUM(VIEWVAPAG.VAPAG) AS DOUBLE PRECISION) AS ATEMES from "
                           "VIEWVAPAG  INNER JOIN DESPES ON DESPES.PKEMP=VIEWVAPAG.PKEMP  INNER "
                           "JOIN DESDIS ON DESPES.FICHA=DESDIS.FICHA where   EXTRACT(MONTH FROM "
                           "VIEWVAPAG.DTPAG)<=? AND ")
                + x);
        // With "Saldos" the carried-over row tests the commitment's own type (DESPES.TIPO) on
        // lines under 3211. Commitment 206, of type FM on ficha 23 whose type is NULL, counts.
        // Commitment 205, with NULL type on an FO line, does not.
        if (m_saldos) {
            const QString sql = QStringLiteral(
                "SELECT CAST(SUM(VIEWVAPAG.VAPAG) AS DOUBLE PRECISION) AS %1 from VIEWVAPAG INNER "
                "JOIN DESDIS ON DESDIS.FICHA=VIEWVAPAG.FICHA INNER JOIN DESPES ON "
                "DESPES.PKEMP=VIEWVAPAG.PKEMP where   EXTRACT(MONTH FROM VIEWVAPAG.DTPAG)%2? AND "
                "DESPES.TIPO IN ('FM','FO') AND DESDIS.EXTRA='S' and DESDIS.balco like '3211%'");
            pair(QStringLiteral("RESTOS A PAGAR"),
                sql.arg(QStringLiteral("NOMES"), QStringLiteral("=")),
                sql.arg(QStringLiteral("ATEMES"), QStringLiteral("<=")));
        } else {
            // "Inscrições": for each month i, payments made in i of budget commitments whose month
            // number is before or after i. Months are compared without years, so commitment 109
            // (December 2007, paid December 2008) is not counted. Each query binds i three times,
            // then the entity.
            double vm = 0, vy = 0;
            auto &months = perMonth[QStringLiteral("EMPENHOS PAGOS DE MESES ANTERIORES")];
            for (int i = 1; i <= m_m; ++i) {
                P p {i, i, i};
                const double v = value(
                    QStringLiteral("SELECT SUM(V.VAPAG)VAPAG FROM VIEWVAPAG V INNER JOIN DESPES DP "
                                   "ON DP.PKEMP=V.PKEMP INNER JOIN DESDIS F ON F.FICHA=DP.FICHA "
                                   "WHERE F.TIPO IN ('FM','FO') AND EXTRACT(MONTH FROM V.DTPAG)=? "
                                   "AND F.EXTRA='N' AND V.VAPAG>0 AND (EXTRACT(MONTH FROM "
                                   "DP.DATAE)<? OR EXTRACT(MONTH FROM DP.DATAE)>?) ")
                        + m_rdAliased + entity("F", p),
                    p);
                months.push_back(v);
                vy += v;
                if (i == m_m)
                    vm = v;
            }
            des << printed(
                {g, QStringLiteral("EMPENHOS PAGOS DE MESES ANTERIORES"), {}, {}, {}}, vm, vy);
            // Like "RESTOS A PAGAR", this row goes by the commitment's type on lines under 3211.
            pair(QStringLiteral("RESTOS A PAGAR PAGOS"),
                QStringLiteral(
                    "select sum(Cast(VIEWVAPAG.VAPAG as DOUBLE PRECISION)) as NoMes from "
                    "VIEWVAPAG  INNER JOIN DESDIS ON DESDIS.FICHA=VIEWVAPAG.FICHA  "
                    "INNER JOIN DESPES ON DESPES.PKEMP=VIEWVAPAG.PKEMP  where  "
                    "DESPES.tipo in ('FM','FO') and DESDIS.EXTRA='S' and DESDIS.BALCO "
                    "LIKE '3211%' AND  extract(month from VIEWVAPAG.DTPAG)=?"),
                QStringLiteral("select sum(Cast(VIEWVAPAG.VAPAG as DOUBLE PRECISION)) as ATEMES "
                               "from VIEWVAPAG  INNER JOIN DESPES ON DESPES.PKEMP=VIEWVAPAG.PKEMP "
                               " INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA  where "
                               "DESPES.tipo in ('FM','FO') and DESDIS.EXTRA= 'S' and DESDIS.BALCO "
                               "LIKE '3211%' AND  extract(month from VIEWVAPAG.DTPAG)<=?"));
        }
        // Each account's balance through month M, with the same value in both columns, in the
        // accounts' order.
        for (const auto &account : m_accounts) {
            const double v = balance(
                QStringLiteral("EXTRACT(MONTH FROM ORDCAI.DTLAN)<=?"), {m_m}, account.first);
            des << printed(
                {QStringLiteral("SALDO PARA O PRÓXIMO MÊS"), account.first, {}, {}, {}}, v, v);
        }
    }

    // The snapshot that every query of this statement reads.
    db::Transaction m_tx;
    int m_m;
    bool m_saldos;
    // Empty for a consolidated selection.
    std::optional<qint64> m_entity;
    // Both empty when the RD exclusion is off.
    QString m_rd, m_rdAliased;
    // (conta, recur) pairs filled by accounts().
    std::vector<std::pair<QString, QString>> m_accounts;
};

// 0 consolidated, 1 and 2 one entity, 3 a fund-link group and code.
AnnexSelection selection(int m, int variant)
{
    // For each variant: the entity, group and code passed to test::monthSelection. The index must
    // be 0 to 3.
    static const char *const v[][3]
        = {{"", "", ""}, {"01", "", ""}, {"02", "", ""}, {"", "001", "001"}};
    return test::monthSelection(m, v[variant][0], v[variant][1], v[variant][2]);
}

// Checks the counts, then compares rows up to the shorter list. A missing row is reported without
// reading past either end, and each failure names its row.
void expectSameRows(const QStringList &annex, const QStringList &asWritten)
{
    EXPECT_EQ(annex.size(), asWritten.size());
    for (qsizetype r = 0; r < std::min(annex.size(), asWritten.size()); ++r)
        EXPECT_EQ(annex[r].toStdString(), asWritten[r].toStdString()) << "row " << r;
}

// Every row of both sides, for every month, both options and each selection given (0
// consolidated, 1 and 2 the entities, 3 a fund link): the annex against the statement built row
// by row and month by month. Returns the month-by-month values of the consolidated books,
// option "Inscrições".
std::map<QString, std::vector<double>> expectSameStatement(
    db::Connection &conn, std::initializer_list<int> variants = {0, 1, 2, 3})
{
    // Two options × each variant × twelve months. Each pass makes a new AsWritten with its own
    // snapshot and a new annex computation.
    std::map<QString, std::vector<double>> perMonth;
    for (const bool saldos : {false, true})
        for (int variant : variants)
            for (int m = 1; m <= 12; ++m) {
                // Labels every failure raised in this pass with its month, variant and option.
                SCOPED_TRACE(QStringLiteral("month %1, variant %2, %3")
                                 .arg(m)
                                 .arg(variant)
                                 .arg(saldos ? "Saldos" : "Inscrições")
                                 .toStdString());
                const AnnexSelection s = selection(m, variant);
                AsWritten w(conn, s, m, saldos);
                w.build();
                AnexoXVIOptions o;
                o.saldos = saldos;
                const AnexoXVIData d = computeAnexoXVI(test::Snapshot(conn), s, o);
                expectSameRows(printed(*d.rec), w.rec);
                expectSameRows(printed(*d.des), w.des);
                // Only consolidated "Inscrições" at month 12 holds all twelve months. The map
                // stays empty when variant 0 is not among those run.
                if (!saldos && variant == 0 && m == 12)
                    perMonth = w.perMonth;
            }
    return perMonth;
}

void run(db::Transaction &tx, const char *sql, const P &params = {})
{
    tx.execute(QString::fromUtf8(sql), params);
}

// nullptr gives SQL NULL, so the rows below can leave any text column NULL.
db::Param text(const char *t)
{
    return t ? db::Param(QString::fromUtf8(t)) : null;
}

db::Param day(int y, int m, int d)
{
    return QDate(y, m, d);
}

} // namespace

// Books in which each unusual case the comments name sits on a boundary of some condition. A
// grouped reading that treated it differently from the row-by-row statements would change a
// printed row.
TEST(AnexoXVIReadings, SameStatementOnBooksBuiltToBreakTheReadings)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    test::TempDatabase db(test::TempDatabase::Schema::Project);
    {
        db::Transaction tx = db.connection().begin();
        run(tx, "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('VILA NOVA', '2008')");
        run(tx, "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
        run(tx, "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'EDUCACAO')");
        // The RD parameter row. It is deleted below for the last run, which is the one without the
        // RD exclusion.
        run(tx, "INSERT INTO PARAMEDU (RD) VALUES ('N')");

        // Revenue lines of the fund and of others, two entities; entries on the first and last
        // day of a month, twice the same, one of a ficha without a line.
        const char *recdis
            = "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, TIPO) VALUES (?,?,?,?,?)";
        // Fichas 1 to 4 are the fund's revenue lines, one per revenue-row prefix, split between
        // the two entities.
        run(tx, recdis, {1, text("1724.01.00"), text("N"), 1, text("FU")});
        run(tx, recdis, {2, text("1325.00.00"), text("N"), 2, text("FU")});
        run(tx, recdis, {3, text("1990.98.00"), text("N"), 1, text("FU")});
        run(tx, recdis, {4, text("1922.00.00"), text("N"), 2, text("FU")});
        // Same prefix as ficha 1 but type OR, so its 999.99 reaches no row.
        run(tx, recdis, {5, text("1724.02.00"), text("N"), 1, text("OR")});
        run(tx, recdis, {6, text("0001"), text("S"), 1, text("FM")});
        run(tx, recdis, {7, text("0002"), text("S"), 2, text("FO")});
        // Ficha 8 has no entity, so its 8.08 reaches only the consolidated statements.
        run(tx, recdis, {8, text("1724.03.00"), text("N"), null, text("FU")});
        run(tx, recdis, {9, text("0003"), text("S"), 1, null});
        const char *receit = "INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (?,?,?,?)";
        int id = 1;
        const auto entry = [&](int ficha, db::Param dtlan, double v) {
            run(tx, receit, {id++, ficha, dtlan, v});
        };
        // Entries on the first and the last day of January, then on the first of February.
        entry(1, day(2008, 1, 1), 1000.10);
        entry(1, day(2008, 1, 31), 0.10);
        entry(1, day(2008, 2, 1), 0.20);
        entry(1, day(2008, 12, 31), 333.33);
        // Two identical entries; both are summed.
        entry(2, day(2008, 3, 15), 50.05);
        entry(2, day(2008, 3, 15), 50.05);
        entry(3, day(2008, 2, 29), 30.30);
        entry(4, day(2008, 6, 30), 7.77);
        entry(5, day(2008, 3, 7), 999.99);
        entry(6, day(2008, 3, 20), 70.70);
        entry(6, day(2008, 11, 1), -5.50);
        entry(7, day(2008, 4, 1), 12.12);
        entry(8, day(2008, 5, 5), 8.08);
        entry(9, day(2008, 5, 5), 9.09);
        // Ficha 99 has no RECDIS row. The left join gives it a NULL type, so it reaches no row.
        entry(99, day(2008, 5, 5), 99.99);

        // Expenditure lines: the fund's budget lines in each segment, in another sub-function
        // and of another entity; extra-budget lines (consignações, carried over under 3211,
        // BALCO NULL); lines of other types with the same accounts.
        const char *desdis = "INSERT INTO DESDIS (FICHA, SUBFUNCAO, EXTRA, EMPRESA, BALCO, TIPO) "
                             "VALUES (?,?,?,?,?,?)";
        run(tx, desdis, {10, text("361"), text("N"), 1, null, text("FM")});
        run(tx, desdis, {11, text("361"), text("N"), 1, null, text("FO")});
        run(tx, desdis, {12, text("365"), text("N"), 2, null, text("FO")});
        run(tx, desdis, {13, text("122"), text("N"), 1, null, text("FO")});
        run(tx, desdis, {14, text("367"), text("N"), 1, null, text("FM")});
        run(tx, desdis, {15, text("366"), text("N"), 2, null, text("FO")});
        // Same sub-function as fichas 10 and 11 but type OR, which the budget rows do not take.
        run(tx, desdis, {16, text("361"), text("N"), 1, null, text("OR")});
        run(tx, desdis, {17, text("365"), text("N"), 1, null, text("FM")}); // no commitment
        // Extra-budget lines: 218801 and 218802 are consignações and 321101 and 321102 are carried
        // over. Ficha 22 has a NULL BALCO; fichas 23 and 25 have a NULL type.
        run(tx, desdis, {20, null, text("S"), 1, text("218801"), text("FM")});
        run(tx, desdis, {21, null, text("S"), 1, text("321101"), text("FO")});
        run(tx, desdis, {22, null, text("S"), 2, null, text("FO")});
        run(tx, desdis, {23, null, text("S"), 2, text("321102"), null});
        run(tx, desdis, {24, null, text("S"), 2, text("218802"), text("FO")});
        run(tx, desdis, {25, null, text("S"), 1, text("218803"), null});

        const char *despes
            = "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, TPEM, TIPO, DATAE, VADEM, VAPAG, "
              "DTPAG, SUBEM, CATEC) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";
        // NEMPG repeats PKEMP. TIPO is the commitment's own type, which only some extra-budget
        // readings test.
        const auto commitment = [&](int pk, db::Param pka, int ficha, const char *tpem,
                                    const char *tipo, db::Param datae, double vadem, double vapag,
                                    db::Param dtpag, int subem, const char *catec) {
            run(tx, despes,
                {pk, pka, pk, ficha, text(tpem), text(tipo), datae, vadem, vapag, dtpag, subem,
                    text(catec)});
        };
        // Budget commitments: paid in their own month, in a later and an earlier month; on the
        // first and last day of a month; of the year before (December and May); without a
        // date; twice the same; a reversed payment; every item of both groups, an "Outras" and
        // one without CATEC.
        commitment(101, null, 10, "OR", nullptr, day(2008, 1, 1), 1000.10, 1000.10,
            day(2008, 1, 31), 0, "3.1.90.11.01");
        // Committed 31 March and paid 1 April: it is to pay in month 3 and is a payment of another
        // month's commitment in month 4.
        commitment(102, null, 10, "OR", nullptr, day(2008, 3, 31), 500.55, 300.30, day(2008, 4, 1),
            0, "3.1.90.04.00");
        // Paid on 12 January, before its 10 February commitment. In month 1 it is a payment whose
        // commitment month is later.
        commitment(103, null, 11, "OR", nullptr, day(2008, 2, 10), 200.20, 200.20, day(2008, 1, 12),
            0, "3.3.90.30.00");
        commitment(
            104, null, 11, "OR", nullptr, day(2008, 3, 2), 80.08, 0, null, 0, "3.3.90.99.00");
        // Has no CATEC: it counts among the commitments to pay but sits in no budget row.
        commitment(105, null, 11, "OR", nullptr, day(2008, 3, 3), 40.04, 40.04, day(2008, 3, 3), 0,
            nullptr);
        commitment(106, null, 12, "OR", nullptr, day(2008, 12, 31), 60.06, 60.06, day(2008, 12, 31),
            0, "4.4.90.52.00");
        commitment(107, null, 13, "OR", nullptr, day(2008, 3, 4), 70.07, 70.07, day(2008, 5, 4), 0,
            "3.3.90.30.00");
        commitment(108, null, 14, "OR", nullptr, day(2008, 3, 6), 90.09, 90.09, day(2008, 4, 2), 0,
            "3.1.90.13.00");
        commitment(109, null, 10, "OR", nullptr, day(2007, 12, 15), 111.11, 111.11,
            day(2008, 12, 2), 0, "3.1.91.09.00");
        commitment(110, null, 11, "OR", nullptr, day(2007, 5, 15), 222.22, 222.22, day(2008, 6, 2),
            0, "3.1.90.16.00");
        // With no date, EXTRACT gives NULL, so no month condition on DATAE takes this commitment.
        commitment(
            111, null, 11, "OR", nullptr, null, 33.33, 33.33, day(2008, 7, 7), 0, "3.3.90.36.00");
        commitment(112, null, 15, "OR", nullptr, day(2008, 8, 8), 44.44, 44.44, day(2008, 9, 9), 0,
            "3.3.90.39.00");
        // Identical to 112; both are summed.
        commitment(113, null, 15, "OR", nullptr, day(2008, 8, 8), 44.44, 44.44, day(2008, 9, 9), 0,
            "3.3.90.39.00");
        commitment(114, null, 14, "OR", nullptr, day(2008, 9, 1), 55.55, -55.55, day(2008, 10, 1),
            0, "3.1.90.34.00");
        // A commitment of type FM on an OR line; the budget rows go by the line's type and leave
        // it out.
        commitment(115, null, 16, "OR", "FM", day(2008, 3, 5), 66.66, 66.66, day(2008, 4, 5), 0,
            "3.1.90.04.00");
        commitment(116, null, 12, "OR", nullptr, day(2008, 10, 10), 0.10, 0.10, day(2008, 11, 11),
            0, "4.4.90.51.00");
        commitment(117, null, 12, "OR", nullptr, day(2008, 10, 10), 0.20, 0.20, day(2008, 11, 11),
            0, "3.1.90.92.00");
        commitment(118, null, 10, "OR", nullptr, day(2008, 4, 4), 0.70, 0.70, day(2008, 4, 30), 0,
            "3.1.90.07.00");
        // RD commitments and what names one: an RD one paid later, its reversal, an ordinary
        // one with its reversal, one with NULL TPEM.
        commitment(120, null, 10, "RD", nullptr, day(2008, 2, 10), 1000, 100, day(2008, 3, 3), 0,
            "3.1.90.04.00");
        // A reversal of RD commitment 120; the RD exclusion drops it along with 120 through
        // PKEMPA.
        commitment(121, 120, 10, "OR", nullptr, day(2008, 2, 11), -400, 0, null, 0, "3.1.90.04.00");
        commitment(122, null, 11, "OR", nullptr, day(2008, 2, 10), 200, 70, day(2008, 3, 3), 0,
            "3.3.90.30.00");
        commitment(123, 122, 11, "OR", nullptr, day(2008, 2, 12), -50, 0, null, 0, "3.3.90.30.00");
        // Its NULL TPEM is kept by IS DISTINCT FROM.
        commitment(124, null, 10, nullptr, nullptr, day(2008, 2, 10), 30, 5, day(2008, 3, 4), 0,
            "3.1.90.04.00");
        // Paid by parcels: in the commitment's month, in later months, a reversed parcel, one
        // of the year's last day.
        commitment(130, null, 11, "OR", nullptr, day(2008, 5, 31), 300, 0, null, 1, "3.3.90.30.00");
        commitment(131, null, 14, "OR", nullptr, day(2008, 6, 1), 400, 0, null, 1, "3.1.90.13.00");
        // Extra-budget: consignações paid whole and by parcels, carried over (3211) with the
        // commitment's own type differing from its line's, BALCO NULL, another entity.
        commitment(201, null, 20, "OR", "FM", day(2008, 3, 1), 150.15, 150.15, day(2008, 3, 1), 0,
            nullptr);
        commitment(
            202, null, 20, "OR", "FM", day(2008, 1, 5), 25.25, 25.25, day(2008, 1, 5), 0, nullptr);
        // Committed in 2007 on a carried-over line and partly paid in March 2008.
        commitment(203, null, 21, "OR", "FO", day(2007, 1, 2), 400.40, 100.10, day(2008, 3, 8), 0,
            nullptr);
        commitment(
            204, null, 22, "OR", "FO", day(2008, 3, 9), 33.33, 33.33, day(2008, 3, 9), 0, nullptr);
        commitment(205, null, 21, "OR", nullptr, day(2008, 4, 1), 44.44, 44.44, day(2008, 4, 1), 0,
            nullptr);
        commitment(
            206, null, 23, "OR", "FM", day(2006, 7, 1), 55.55, 55.55, day(2008, 7, 1), 0, nullptr);
        // Its two parcels: 250.25 paid in March and a zero payment in April.
        commitment(207, null, 24, "OR", "FO", day(2008, 2, 28), 500, 0, null, 1, nullptr);
        commitment(
            208, null, 25, "OR", "FM", day(2008, 5, 1), 66.66, 66.66, day(2008, 5, 1), 0, nullptr);
        // Paid by a December parcel on a carried-over line; the commitment's type is FM on an FO
        // line.
        commitment(209, null, 21, "OR", "FM", day(2007, 12, 1), 77.77, 0, null, 1, nullptr);
        const char *dessub
            = "INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, VAPAG, DTPAG) VALUES (?,?,?,?,?)";
        run(tx, dessub, {130, 1, 100.0, 100.01, day(2008, 5, 31)});
        run(tx, dessub, {130, 2, 100.0, 100.02, day(2008, 6, 1)});
        run(tx, dessub, {130, 3, 100.0, -20.03, day(2008, 7, 1)});
        run(tx, dessub, {130, 4, 100.0, 30.04, null});
        // Two equal parcels, on 30 June and on the year's last day.
        run(tx, dessub, {131, 1, 200.0, 150.05, day(2008, 6, 30)});
        run(tx, dessub, {131, 2, 200.0, 150.05, day(2008, 12, 31)});
        run(tx, dessub, {207, 1, 250.0, 250.25, day(2008, 3, 1)});
        run(tx, dessub, {207, 2, 250.0, 0.0, day(2008, 4, 1)});
        run(tx, dessub, {209, 1, 77.77, 70.07, day(2008, 12, 1)});
        run(tx, dessub, {999, 1, 10.0, 9.99, day(2008, 5, 1)}); // its commitment is missing

        // The fund's accounts of two entities, one without movements, one of another type;
        // movements with a NULL side, on 1 January and on another day 1, of another year.
        const char *descon = "INSERT INTO DESCON (CONTA, RECUR, EMPRESA, TIPO) VALUES (?,?,?,?)";
        run(tx, descon, {text("1000-1"), text("FUNDEB 60"), 1, text("FU")});
        run(tx, descon, {text("2000-2"), text("FUNDEB 40"), 2, text("FA")});
        // Type FA with no movements, so its balances are 0.
        run(tx, descon, {text("3000-3"), text("SEM MOVIMENTO"), 1, text("FA")});
        // Type OR is outside the fund's types, so its 777.77 does not print.
        run(tx, descon, {text("4000-4"), text("PROPRIOS"), 1, text("OR")});
        const char *ordcai
            = "INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CREDI, DEBIT) VALUES (?,?,?,?,?)";
        int ord = 1;
        const auto cash = [&](const char *conta, db::Param d, db::Param credi, db::Param debit) {
            run(tx, ordcai, {ord++, text(conta), d, credi, debit});
        };
        cash("1000-1", day(2008, 1, 1), 1000.01, 0.0);
        // Its credit is NULL, so COALESCE makes this movement a plain debit of 200.02.
        cash("1000-1", day(2008, 2, 29), null, 200.02);
        cash("1000-1", day(2008, 3, 1), 300.03, null);
        cash("2000-2", day(2008, 1, 1), 400.04, null);
        cash("2000-2", day(2008, 12, 31), 5.05, null);
        cash("2000-2", day(2007, 1, 1), 6.06, 1.01); // another year's 1 January
        cash("1000-1", day(2007, 12, 31), 0.0, 7.07);
        // Day 1 of June, not of January, so it stays out of the 1 January balance.
        cash("1000-1", day(2008, 6, 1), 0.10, 0.20);
        cash("4000-4", day(2008, 1, 1), 777.77, 0.0);
        tx.commit();
    }

    // Runs all four variants and keeps consolidated "Inscrições" month by month.
    const auto perMonth = expectSameStatement(db.connection());
    // The books do tell the readings apart: each month-by-month row has months with and
    // without a value.
    ASSERT_EQ(perMonth.size(), 2u);
    for (const auto &[row, months] : perMonth) {
        ASSERT_EQ(months.size(), 12u);
        // Counting exact zeros works because each month's value is rounded, and a month with
        // nothing gives 0.
        const auto zero = std::count(months.begin(), months.end(), 0.0);
        EXPECT_GT(zero, 0) << row.toStdString();
        EXPECT_LT(zero, 12) << row.toStdString();
    }

    // Without the exclusion of RD commitments too (the same for every selection).
    {
        db::Transaction tx = db.connection().begin();
        // Removes the parameter row that turned the RD exclusion on for the runs above.
        run(tx, "DELETE FROM PARAMEDU");
        tx.commit();
    }
    // Consolidated only.
    expectSameStatement(db.connection(), {0});
}

TEST(AnexoXVIReadings, SameStatementOnTheDemoBooks)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir dir;
    db::Connection conn = test::openDemoBooks(dir);
    // Variant 2 is not run on the demo's books.
    const auto perMonth = expectSameStatement(conn, {0, 1, 3});
    // Each month-by-month row has a value in at least one month of the demo.
    for (const auto &[row, months] : perMonth)
        EXPECT_NE(std::count(months.begin(), months.end(), 0.0), 12) << row.toStdString();

    // The fund's books tell one story: every amount that reaches or leaves its accounts is in a
    // row, so the two sides differ only by what the statement itself leaves out. Its
    // "Empenhos a Pagar Inscritos" counts every budget commitment of the fund, while its
    // budget rows leave out those in another sub-function, without a classification and (when
    // the education parameters say so) the RD commitments: in the month column those of the
    // month, in the year column those of the year so far.
    db::Transaction tx = conn.begin(db::TxOptions::snapshotReadOnly());
    // When RD commitments are excluded, RD commitments and those pointing at one through PKEMPA
    // join what the budget rows leave out.
    const QString rd = anexoXVIExcludesRd(tx)
        ? QStringLiteral(" OR E.TPEM = 'RD' OR E.PKEMPA IN (SELECT PKEMP FROM DESPES WHERE "
                         "TPEM = 'RD')")
        : QString();
    qint64 outsideYear = 0;
    for (int m = 1; m <= 12; ++m) {
        // The fund's budget commitments of month m that no budget row takes: another sub-function,
        // no CATEC or, when excluded, RD. The sum is multiplied by 100 and cast to BIGINT, so
        // cents compare exactly.
        const auto outside = tx.queryOne(
            QStringLiteral("SELECT CAST(SUM(E.VADEM) * 100 AS BIGINT) FROM DESPES E JOIN DESDIS D "
                           "ON D.FICHA = E.FICHA WHERE D.TIPO IN ('FM', 'FO') AND D.EXTRA = 'N' "
                           "AND EXTRACT(MONTH FROM E.DATAE) = ? AND (D.SUBFUNCAO NOT IN ('361', "
                           "'365', '366', '367') OR E.CATEC IS NULL")
                + rd + QStringLiteral(")"),
            {m});
        // A missing row or a NULL sum counts as 0.
        const qint64 outsideMonth = outside && !outside->isNull(0) ? outside->integer(0) : 0;
        outsideYear += outsideMonth;
        AnnexSelection s;
        s.period = periodOf(m, 2008);
        // A consolidated selection for month m, with default options.
        const AnexoXVIData d = computeAnexoXVI(test::Snapshot(conn), s, {});
        // Sums one column over every row, then rounds once to whole cents.
        const auto cents = [](const report::DataSet &l, const char *column) {
            double sum = 0;
            for (int r = 0; r < l.rowCount(); ++r)
                sum += l.value(r, QString::fromLatin1(column)).toDouble();
            return qint64(std::llround(sum * 100));
        };
        // Receipts less expenditure in the month column must equal what the budget rows leave out
        // of that month. The year column must equal the running sum of those months.
        EXPECT_EQ(cents(*d.rec, "NOMES") - cents(*d.des, "NOMES"), outsideMonth) << "month " << m;
        EXPECT_EQ(cents(*d.rec, "ATEMES") - cents(*d.des, "ATEMES"), outsideYear) << "month " << m;
    }
    EXPECT_GT(outsideYear, 0); // the demo's 122 and RD commitments
}
