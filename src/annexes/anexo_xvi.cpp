#include "annexes/anexo_xvi.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "base/db/sql.h"
#include "base/period.h"

#include <QLocale>

#include <array>

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

QString anexoXVICaption(const Entity &entity)
{
    return entityCaption({}, entity);
}

QString anexoXVIDateLine(const QString &cid, int m, const QString &year)
{
    const int y = year.toInt();
    if (m < 1 || m > 12 || y <= 0)
        return cid + QStringLiteral(", ");
    const QDate last(y, m, DiasNoMes(m, y));
    return cid + QStringLiteral(", ")
        + QLocale(QLocale::Portuguese, QLocale::Brazil)
              .toString(last, QStringLiteral("dd 'de' MMMM 'de' yyyy"));
}

bool anexoXVIExcludesRd(db::Transaction &tx)
{
    // The first row decides, as the accounting product reads it.
    db::Cursor c = tx.query(QStringLiteral("SELECT RD FROM PARAMEDU"));
    if (!c.next())
        return false;
    return c.isNull(0) || c.text(0) != QLatin1String("T");
}

namespace {

const QString kRecGroupBudget = QStringLiteral("RECEITA ORÇAMENTÁRIA (A)");
const QString kRecGroupExtra = QStringLiteral("RECEITA EXTRA-ORÇAMENTÁRIA");
const QString kOpening = QStringLiteral("SALDO DO MÊS ANTERIOR");
const QString kDesBudget = QStringLiteral("DESPESA ORÇAMENTÁRIA");
const QString kDesExtra = QStringLiteral("DESPESA EXTRA-ORÇAMENTÁRIA");
const QString kClosing = QStringLiteral("SALDO PARA O PRÓXIMO MÊS");

// Reads one statement: a row list being built and the transaction every value comes from.
class Builder
{
public:
    Builder(db::Transaction &tx, const AnnexSelection &s, int month, bool excludeRd)
        : m_tx(tx)
        , m_s(s)
        , m_m(month)
    {
        if (!s.consolidated())
            m_entity = qint64(s.entity.number);
        if (excludeRd) {
            // RD commitments and the reversals that name one; an ordinary commitment (PKEMPA
            // NULL, TPEM NULL or another type) stays.
            m_rd = QStringLiteral(
                " AND DESPES.TPEM IS DISTINCT FROM 'RD' AND NOT EXISTS (SELECT 1 FROM DESPES RDE "
                "WHERE RDE.PKEMP = DESPES.PKEMPA AND RDE.TPEM = 'RD') ");
            m_rdAliased = QStringLiteral(
                " AND DP.TPEM IS DISTINCT FROM 'RD' AND NOT EXISTS (SELECT 1 FROM DESPES RDE "
                "WHERE RDE.PKEMP = DP.PKEMPA AND RDE.TPEM = 'RD') ");
        }
    }

    // The entity condition on a table (or alias); nothing when consolidated.
    db::Sql entity(const QString &table) const
    {
        db::Sql term;
        if (m_entity)
            term.bind(QStringLiteral(" and %1.EMPRESA = ").arg(table), *m_entity);
        return term;
    }

    // The amount of each month 1..12 of each of the `n` sums of a reading of (month, exact sum,
    // ...) rows; a month without a row, or with a NULL sum, is 0.
    std::vector<std::array<Money, 13>> monthly(const db::Sql &sql, size_t n)
    {
        std::vector<std::array<Money, 13>> w(n, std::array<Money, 13> {});
        db::Cursor c = m_tx.query(sql);
        while (c.next()) {
            const qint64 i = c.integer(0);
            if (c.isNull(0) || i < 1 || i > 12)
                continue;
            for (size_t k = 0; k < n; ++k)
                w[k][size_t(i)] += c.exact<Money>(int(k) + 1);
        }
        return w;
    }
    std::array<Money, 13> monthly(const db::Sql &sql) { return monthly(sql, 1).front(); }

    // One exact sum; NULL (nothing matched) is 0.
    Money amount(const db::Sql &sql)
    {
        const auto row = m_tx.queryOne(sql);
        return row ? row->exact<Money>(0) : Money();
    }

    // The month value (month M) and the year-to-date value (months 1..M) of a monthly reading.
    std::pair<Money, Money> monthAndYear(const std::array<Money, 13> &w) const
    {
        Money year;
        for (int i = 1; i <= m_m; ++i)
            year += w[size_t(i)];
        return {w[size_t(m_m)], year};
    }

    db::Transaction &m_tx;
    const AnnexSelection &m_s;
    int m_m;
    std::optional<qint64> m_entity;
    QString m_rd, m_rdAliased;
};

QString cut(const QString &text)
{
    const QString t = text.isEmpty() ? QStringLiteral("_") : text;
    return t.left(30);
}

void addRec(report::DataSet &l, const QString &g, const QString &s1, Money vm, Money vy)
{
    l.addRow({cut(g), cut(s1), vm, vy});
}

void addDes(report::DataSet &l, const QString &g, const QString &s1, const QString &s2,
    const QString &s3, const QString &s4, Money vm, Money vy)
{
    l.addRow({cut(g), cut(s1), cut(s2), cut(s3), cut(s4), vm, vy});
}

// The payments of each month of the fund's budget commitments ("Inscrições"): those of
// commitments of the same month, and the positive ones of commitments of another month.
struct BudgetPayments
{
    std::array<Money, 13> sameMonth {}, otherMonths {};
};

// Both read at once, grouped by the month of payment, which stands where each month of a
// month-by-month reading would; each sum takes the payments its own statement selects. The
// reading goes from the fund's budget lines to their commitments and from these to their
// payments (LEFT JOINs whose far side the WHERE requires, so only matched rows count, as with
// inner joins); the other way round it would go through every payment of the year.
BudgetPayments budgetPayments(Builder &b)
{
    db::Sql sql(
        QStringLiteral("SELECT EXTRACT(MONTH FROM V.DTPAG) AS MES, SUM(CASE WHEN EXTRACT(MONTH "
                       "FROM DP.DATAE)=EXTRACT(MONTH FROM V.DTPAG) THEN V.VAPAG END), SUM(CASE "
                       "WHEN V.VAPAG>0 AND (EXTRACT(MONTH FROM DP.DATAE)<EXTRACT(MONTH FROM "
                       "V.DTPAG) OR EXTRACT(MONTH FROM DP.DATAE)>EXTRACT(MONTH FROM V.DTPAG)) ")
            + b.m_rdAliased
            + QStringLiteral(
                "THEN V.VAPAG END) FROM DESDIS F LEFT JOIN DESPES DP ON DP.FICHA=F.FICHA LEFT "
                "JOIN VIEWVAPAG V ON V.PKEMP=DP.PKEMP WHERE F.TIPO IN ('FM','FO') AND "
                "F.EXTRA='N' AND EXTRACT(MONTH FROM V.DTPAG)<=?"),
        {b.m_m});
    sql.add(b.entity(QStringLiteral("F"))).add(QStringLiteral(" GROUP BY 1"));
    const auto w = b.monthly(sql, 2);
    return {w[0], w[1]};
}

void revenue(Builder &b, report::DataSet &rec, bool saldos, const BudgetPayments &paid)
{
    const int m = b.m_m;
    // The five budget and extra-budget revenue rows, month by month in one reading of the
    // revenue entries: each row's sum takes the entries its own condition selects, so every
    // row gets what its own reading would give; the month value is month M, the year-to-date
    // value months 1..M.
    struct RevenueRow
    {
        QString group, caption, condition;
    };
    const std::vector<RevenueRow> rows {
        {kRecGroupBudget, QStringLiteral("Repasse Rec. á Conta FUNDEB"),
            QStringLiteral("recdis.TIPO = 'FU' AND recdis.CODRE LIKE '1724%'")},
        {kRecGroupBudget, QStringLiteral("Rendimento Aplic. Finan. Recursos FUNDEB"),
            QStringLiteral("recdis.TIPO = 'FU' AND recdis.CODRE LIKE '1325%'")},
        {kRecGroupBudget, QStringLiteral("Descontos Obtidos"),
            QStringLiteral("recdis.TIPO = 'FU' AND recdis.CODRE LIKE '1990.98%'")},
        // A discount is counted once: under "Descontos Obtidos", not again here.
        {kRecGroupBudget, QStringLiteral("Outras Receitas Correntes"),
            QStringLiteral("recdis.TIPO = 'FU' AND (recdis.CODRE LIKE '19%') AND recdis.CODRE NOT "
                           "LIKE '1990.98%'")},
        {kRecGroupExtra, QStringLiteral("Consignação"),
            QStringLiteral("RECDIS.TIPO IN ('FU','FM','FO') AND RECDIS.EXTRA='S'")},
    };
    {
        db::Sql sql(QStringLiteral("SELECT extract(month from receit.dtlan) AS MES"));
        for (const RevenueRow &r : rows)
            sql.add(QStringLiteral(", SUM(CASE WHEN %1 THEN receit.VAREC END)").arg(r.condition));
        // From the fund's revenue lines (the only ones any row's condition can take) to their
        // entries; the WHERE requires an entry, so only matched pairs count.
        sql.add(QStringLiteral(" from recdis left join receit on recdis.ficha=receit.ficha where "
                               "extract(month from receit.dtlan)<=? AND recdis.TIPO IN "
                               "('FU','FM','FO')"),
            {m});
        sql.add(b.entity(QStringLiteral("recdis"))).add(QStringLiteral(" GROUP BY 1"));
        const auto w = b.monthly(sql, rows.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            const auto [vm, vy] = b.monthAndYear(w[k]);
            addRec(rec, rows[k].group, rows[k].caption, vm, vy);
        }
    }

    // The readings below start from the fund's lines and reach their commitments and payments
    // through them, as budgetPayments does; each is grouped by the month it compares, and that
    // month stands where each month of a month-by-month reading would: a row of month i counts
    // in month i only, whatever its year.
    if (saldos) {
        // The balance of the extra-budget commitments at the end of the month (year to date)
        // and at the end of the month before.
        const auto a = b.monthly(db::Sql(
            QStringLiteral("SELECT EXTRACT(MONTH FROM DESPES.DATAE) AS MES, SUM(DESPES.VADEM) "
                           "FROM DESDIS LEFT JOIN DESPES ON DESPES.FICHA=DESDIS.FICHA WHERE "
                           "DESDIS.tipo in ('FM','FO') and DESDIS.EXTRA='S' and EXTRACT(MONTH "
                           "FROM DESPES.DATAE)<=?"),
            {m})
                                     .add(b.entity(QStringLiteral("DESDIS")))
                                     .add(QStringLiteral(" GROUP BY 1")));
        const auto pay = b.monthly(db::Sql(
            QStringLiteral("SELECT EXTRACT(MONTH FROM VIEWVAPAG.DTPAG) AS MES, "
                           "SUM(VIEWVAPAG.VAPAG) FROM DESDIS LEFT JOIN VIEWVAPAG ON "
                           "VIEWVAPAG.FICHA=DESDIS.FICHA WHERE DESDIS.tipo in ('FM','FO') and "
                           "DESDIS.EXTRA ='S' and EXTRACT(MONTH FROM VIEWVAPAG.DTPAG)<=?"),
            {m})
                                       .add(b.entity(QStringLiteral("DESDIS")))
                                       .add(QStringLiteral(" GROUP BY 1")));
        const auto [a1, a2] = b.monthAndYear(a);
        const auto [b1, b2] = b.monthAndYear(pay);
        const Money p = a1 - b1;
        const Money q = a2 - b2;
        addRec(rec, kRecGroupExtra, QStringLiteral("Restos a Pagar"), q - p, q);
    } else {
        // Budget commitments of each month left unpaid in that month: the commitments of each
        // month, and the payments made in each month of commitments of that same month.
        const auto c = b.monthly(db::Sql(
            QStringLiteral("SELECT EXTRACT(MONTH FROM DESPES.DATAE) AS MES, SUM(DESPES.VADEM) "
                           "FROM DESDIS LEFT JOIN DESPES ON DESPES.FICHA=DESDIS.FICHA WHERE "
                           "DESDIS.TIPO IN ('FM','FO') AND DESDIS.EXTRA='N' AND EXTRACT(MONTH "
                           "FROM DESPES.DATAE)<=?"),
            {m})
                                     .add(b.entity(QStringLiteral("DESDIS")))
                                     .add(QStringLiteral(" GROUP BY 1")));
        const auto &d = paid.sameMonth;
        Money vm, vy;
        for (int i = 1; i <= m; ++i) {
            const Money w = c[size_t(i)] - d[size_t(i)];
            vy += w;
            if (i == m)
                vm = w;
        }
        addRec(rec, kRecGroupExtra, QStringLiteral("Empenhos a Pagar Inscritos"), vm, vy);
    }
}

// The fund's bank accounts of the entity (all entities when consolidated), by CONTA.
std::vector<std::pair<QString, QString>> fundAccountList(Builder &b)
{
    db::Sql sql(QStringLiteral("select conta, recur from descon where tipo in ('FU','FA') "));
    sql.add(b.entity(QStringLiteral("descon"))).add(QStringLiteral(" order by conta"));
    std::vector<std::pair<QString, QString>> out;
    db::Cursor c = b.m_tx.query(sql);
    while (c.next())
        out.emplace_back(c.text(0), c.text(1));
    return out;
}

// A fund account of the entity and its balances, credits minus debits (a side without any
// value counts as 0, so an account whose debits are all NULL still shows its credits): of its
// 1 January movements, of the months before M and of the months up to M.
struct Account
{
    QString conta, recur;
    Money firstOfJanuary, beforeMonth, upToMonth;
};

// The three balances of each account from one reading of its movements of months 1..M, each
// pair of sums taking the movements its own condition selects (the account's movements of
// 1 January of whatever year, those of the months before M, all of them).
std::vector<Account> fundAccounts(Builder &b)
{
    std::vector<Account> out;
    for (const auto &[conta, recur] : fundAccountList(b)) {
        const auto row = b.m_tx.queryOne(
            QStringLiteral("SELECT SUM(CASE WHEN EXTRACT(DAY FROM dtlan)=1 AND EXTRACT(MONTH FROM "
                           "dtlan)=1 THEN CREDI END), SUM(CASE WHEN EXTRACT(DAY FROM dtlan)=1 AND "
                           "EXTRACT(MONTH FROM dtlan)=1 THEN DEBIT END), SUM(CASE WHEN "
                           "EXTRACT(MONTH FROM dtlan)<? THEN CREDI END), SUM(CASE WHEN "
                           "EXTRACT(MONTH FROM dtlan)<? THEN DEBIT END), SUM(CREDI), SUM(DEBIT) "
                           "from ORDCAI where EXTRACT(MONTH FROM dtlan)<=? AND conta = ?"),
            {b.m_m, b.m_m, b.m_m, conta});
        const auto balance = [&](int credits) {
            if (!row)
                return Money();
            return row->exact<Money>(credits) - row->exact<Money>(credits + 1);
        };
        out.push_back({conta, recur, balance(0), balance(2), balance(4)});
    }
    return out;
}

void openingBalances(Builder &b, report::DataSet &rec, const std::vector<Account> &accounts)
{
    for (const Account &a : accounts) {
        const Money vm = b.m_m == 1 ? a.firstOfJanuary : a.beforeMonth;
        addRec(rec, kOpening, a.conta + QStringLiteral(" - ") + a.recur, vm, a.firstOfJanuary);
    }
}

struct Item
{
    QString caption;
    QStringList patterns;
};

QString itemCondition(const QStringList &patterns)
{
    QStringList likes;
    for (const QString &p : patterns)
        likes << QStringLiteral("G.CATEC LIKE '%1'").arg(p);
    return QStringLiteral("(") + likes.join(QLatin1String(" OR ")) + QStringLiteral(")");
}

QString otherCondition(const std::vector<Item> &items)
{
    QStringList nots;
    for (const Item &i : items)
        for (const QString &p : i.patterns)
            nots << QStringLiteral("G.CATEC NOT LIKE '%1'").arg(p);
    return QStringLiteral("(") + nots.join(QLatin1String(" AND ")) + QStringLiteral(")");
}

void budgetExpenditure(Builder &b, report::DataSet &des)
{
    struct Segment
    {
        QString caption, condition, staff;
    };
    const std::vector<Segment> segments {
        {QStringLiteral("EDUCAÇÃO INFANTIL"), QStringLiteral("G.SUBFUNCAO = '365'"),
            QStringLiteral("MAGISTÉRIO (B)")},
        {QStringLiteral("EDUCAÇÃO FUNDAMENTAL"), QStringLiteral("G.SUBFUNCAO = '361'"),
            QStringLiteral("MAGISTÉRIO (C)")},
        {QStringLiteral("EDUCAÇÃO ESPECIAL E EJA"),
            QStringLiteral("((G.SUBFUNCAO = '366') OR (G.SUBFUNCAO = '367'))"),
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
    std::vector<Item> otherItems = staffItems;
    otherItems.insert(otherItems.end(),
        {
            {QStringLiteral("Material de Consumo"), {QStringLiteral("3.3.__.30%")}},
            {QStringLiteral("Outros Serv Terc - P. Física"), {QStringLiteral("3.3.__.36%")}},
            {QStringLiteral("Outros Serv Terc - P. Jurídica"), {QStringLiteral("3.3.__.39%")}},
            {QStringLiteral("Outras Despesas"), {QStringLiteral("3.1.__.16%")}},
            {QStringLiteral("Aquisição equip. mat. permanente"), {QStringLiteral("4.4.__.52%")}},
            {QStringLiteral("Obras e Instalações"), {QStringLiteral("4.4.__.51%")}},
        });
    struct Row
    {
        QString segment, staff, item, condition;
    };
    std::vector<Row> rows;
    const auto row = [&](const Segment &seg, const QString &staff, const QString &type,
                         const QString &caption, const QString &item) {
        rows.push_back({seg.caption, staff, caption,
            seg.condition + QStringLiteral(" AND G.TIPO = '%1' AND %2").arg(type, item)});
    };
    for (const Segment &seg : segments) {
        for (const Item &i : staffItems)
            row(seg, seg.staff, QStringLiteral("FM"), i.caption, itemCondition(i.patterns));
        row(seg, seg.staff, QStringLiteral("FM"), QStringLiteral("Outras"),
            otherCondition(staffItems));
        const QString others = QStringLiteral("DEMAIS DESPESAS");
        for (const Item &i : otherItems)
            row(seg, others, QStringLiteral("FO"), i.caption, itemCondition(i.patterns));
        row(seg, others, QStringLiteral("FO"), QStringLiteral("Outras"),
            otherCondition(otherItems));
    }

    // Committed amounts by commitment date: every row month by month in one reading. The fund's
    // commitments are first summed by month, sub-function, type and CATEC (G), the only columns
    // a row's condition looks at; each row's sum then takes the groups its own segment, type
    // and item select, so every row gets what its own reading would give (a month's
    // commitments whatever their year; a NULL CATEC in no item), with each condition tested
    // once per group instead of once per commitment. Only the fund's types can meet a row's
    // condition, so the reading keeps to them.
    db::Sql sql(QStringLiteral("SELECT G.MES"));
    for (const Row &r : rows)
        sql.add(QStringLiteral(", SUM(CASE WHEN %1 THEN G.VADEM END)").arg(r.condition));
    sql.add(
        QStringLiteral(" FROM (SELECT EXTRACT(MONTH FROM DESPES.DATAE) AS MES, DESDIS.SUBFUNCAO, "
                       "DESDIS.TIPO, DESPES.CATEC, SUM(DESPES.VADEM) AS VADEM from DESPES "
                       "INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA where EXTRACT(MONTH "
                       "FROM DESPES.DATAE)<=? "),
        {b.m_m});
    sql.add(b.m_rd + QStringLiteral(" AND DESDIS.TIPO IN ('FM','FO')"));
    sql.add(b.entity(QStringLiteral("desdis")));
    sql.add(QStringLiteral(" GROUP BY 1, 2, 3, 4) G GROUP BY 1"));
    const auto w = b.monthly(sql, rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        const auto [vm, vy] = b.monthAndYear(w[k]);
        addDes(des, kDesBudget, QStringLiteral("DESPESAS CORRENTES"), rows[k].segment,
            rows[k].staff, rows[k].item, vm, vy);
    }
}

void extraExpenditure(Builder &b, report::DataSet &des, bool saldos, const BudgetPayments &paid,
    const std::vector<Account> &accounts)
{
    const int m = b.m_m;
    const auto extra = [&](const QString &s1, Money vm, Money vy) {
        addDes(des, kDesExtra, s1, {}, {}, {}, vm, vy);
    };

    // As on the revenue side, each reading starts from the fund's lines and reaches the payments
    // through them: through the payment's own line (VIEWVAPAG.FICHA) or through its commitment
    // (DESPES.FICHA), as each row's statement joins them.
    const QString byLine
        = QStringLiteral(" FROM DESDIS LEFT JOIN VIEWVAPAG ON VIEWVAPAG.FICHA=DESDIS.FICHA ");
    const QString byLineAndCommitment
        = byLine + QStringLiteral("LEFT JOIN DESPES ON DESPES.PKEMP=VIEWVAPAG.PKEMP ");
    const QString byCommitment
        = QStringLiteral(" FROM DESDIS LEFT JOIN DESPES ON DESPES.FICHA=DESDIS.FICHA LEFT JOIN "
                         "VIEWVAPAG ON VIEWVAPAG.PKEMP=DESPES.PKEMP ");
    const auto sum = [&](const QString &from, const char *op, const QString &where) {
        db::Sql sql(QStringLiteral("SELECT SUM(VIEWVAPAG.VAPAG)") + from
                + QStringLiteral("where EXTRACT(MONTH FROM VIEWVAPAG.DTPAG)%1? AND ")
                      .arg(QLatin1String(op))
                + where,
            {m});
        return b.amount(sql.add(b.entity(QStringLiteral("DESDIS"))));
    };
    const QString consignacoes = QStringLiteral(
        "DESDIS.TIPO IN ('FM','FO') AND DESDIS.EXTRA='S' AND DESDIS.BALCO NOT LIKE '3211%'");
    extra(QStringLiteral("CONSIGNAÇÕES"), sum(byLine, "=", consignacoes),
        sum(byCommitment, "<=", consignacoes));

    // Carried-over commitments, by the commitment's own type.
    const QString carried = QStringLiteral(
        "DESPES.TIPO IN ('FM','FO') AND DESDIS.EXTRA='S' AND DESDIS.BALCO LIKE '3211%'");
    if (saldos) {
        db::Sql sql(QStringLiteral(
                        "SELECT EXTRACT(MONTH FROM VIEWVAPAG.DTPAG) AS MES, SUM(VIEWVAPAG.VAPAG)")
                + byLineAndCommitment
                + QStringLiteral("where EXTRACT(MONTH FROM VIEWVAPAG.DTPAG)<=? AND ") + carried,
            {m});
        sql.add(b.entity(QStringLiteral("DESDIS"))).add(QStringLiteral(" GROUP BY 1"));
        const auto [vm, vy] = b.monthAndYear(b.monthly(sql));
        extra(QStringLiteral("RESTOS A PAGAR"), vm, vy);
    } else {
        // Positive payments of each month of budget commitments dated in another month.
        const auto &w = paid.otherMonths;
        Money vm, vy;
        for (int i = 1; i <= m; ++i) {
            const Money v = w[size_t(i)];
            vy += v;
            if (i == m)
                vm = v;
        }
        extra(QStringLiteral("EMPENHOS PAGOS DE MESES ANTERIORES"), vm, vy);
        extra(QStringLiteral("RESTOS A PAGAR PAGOS"), sum(byLineAndCommitment, "=", carried),
            sum(byCommitment, "<=", carried));
    }

    for (const Account &a : accounts)
        addDes(des, kClosing, a.conta, {}, {}, {}, a.upToMonth, a.upToMonth);
}

} // namespace

AnexoXVIData computeAnexoXVI(db::Transaction &tx, const AnnexSelection &s, const AnexoXVIOptions &o)
{
    AnexoXVIData data;
    data.month = o.month ? o.month : s.month(); // the dialog's month box, or the selection's
    const int m = data.month;
    data.rec = std::make_shared<report::DataSet>(QStringList {"GRUPO", "SUB1", "NOMES", "ATEMES"});
    data.des = std::make_shared<report::DataSet>(
        QStringList {"GRUPO", "SUB1", "SUB2", "SUB3", "SUB4", "NOMES", "ATEMES"});
    if (m < 1 || m > 12)
        return data;

    Builder b(tx, s, m, anexoXVIExcludesRd(tx));
    // The entity narrows the account lists only; the movements go by account.
    const auto accounts = fundAccounts(b);
    const BudgetPayments paid = o.saldos ? BudgetPayments {} : budgetPayments(b);
    revenue(b, *data.rec, o.saldos, paid);
    openingBalances(b, *data.rec, accounts);
    budgetExpenditure(b, *data.des);
    extraExpenditure(b, *data.des, o.saldos, paid, accounts);
    return data;
}

void anexoXVIFrame(AnnexFrame &f, AnexoXVIData &data, const ClientRecord &client,
    const AnnexSelection &s, const AnexoXVIOptions &)
{
    const QString year = client.mexer.isEmpty() ? s.year() : client.mexer;
    f.fundLink.clear();
    f.reference = referenceLine(data.month, year);
    data.dateLine = anexoXVIDateLine(client.cid, data.month, year);
    data.signatures
        = {{client.pren, client.pre}, {client.conn, client.con}, {client.tesn, client.tes}};
}

namespace {

bool shown(const report::PrintContext &c, const QString &column)
{
    const QString t = c.text(column).trimmed();
    return !t.isEmpty() && t != QLatin1String("_");
}

} // namespace

void layoutAnexoXVI(report::Report &r, const AnexoXVIData &data, const AnnexFrame &)
{
    const double w = r.page.printableWidth();
    const double half = w / 2;

    const Font f8 = Font::times(8);
    const Font f7 = Font::times(7);
    const QString money = report::moneyFormat();
    // Row values end 2 mm and 25 mm before the half's right edge; heading sums 9 mm further left.
    const double vw = 21;
    const QRectF rowMonth(half - 25 - vw, 0, vw, 3.4), rowYear(half - 2 - vw, 0, vw, 3.4);
    const QRectF sumMonth = rowMonth.translated(-9, 0), sumYear = rowYear.translated(-9, 0);
    // Captions may reach into the heading sums' column: their figures are right-aligned and
    // leave its left part free.
    const double captionEnd = half - 25 - vw - 9 + 6;

    report::Section &sec = r.section();
    sec.header = Band(10);
    Band &h = sec.header;
    h.add(Element::label({0, 0, half, 3.5}, QStringLiteral("RECEITA"), f8, Qt::AlignCenter));
    h.add(Element::label({half, 0, half, 3.5}, QStringLiteral("DESPESA "), f8, Qt::AlignCenter));
    h.add(Element::box({0, 4, w, 5.5}, report::moneyGreen(), 0.2));
    for (int side = 0; side < 2; ++side) {
        const double x = side * half;
        h.add(Element::label({x + 2, 4, 30, 5.5}, QStringLiteral("Ítem"), f8, left));
        h.add(Element::label(
            rowMonth.translated(x, 4).adjusted(0, 0, 0, 2.1), QStringLiteral("No Mês"), f8, right));
        h.add(Element::label(rowYear.translated(x, 4).adjusted(0, 0, 0, 2.1),
            QStringLiteral("Até o Mês"), f8, right));
    }
    h.add(Element::vline(half, 4, 5.5));

    const double lh = 3.4;
    const auto values = [&](Band &band, bool heading) {
        band.add(Element::sum(heading ? sumMonth : rowMonth, QStringLiteral("NOMES"), f7, money));
        band.add(Element::sum(heading ? sumYear : rowYear, QStringLiteral("ATEMES"), f7, money));
    };

    // Revenue.
    report::Body &rb = sec.body(0);
    rb.data = data.rec;
    rb.x = 0;
    rb.width = half;
    {
        report::GroupDef g(QStringLiteral("GRUPO"));
        g.header = Band(lh);
        g.header.add(
            Element::field({1.5, 0, captionEnd - 1.5, lh}, QStringLiteral("GRUPO"), f8, left)
                .noRepeat());
        values(g.header, true);
        rb.groups.push_back(g);
        rb.detail = Band(lh);
        rb.detail.add(
            Element::field({4, 0, captionEnd - 4 + 3, lh}, QStringLiteral("SUB1"), f7, left)
                .noRepeat());
        rb.detail.add(Element::field(rowMonth, QStringLiteral("NOMES"), f7, right, money));
        rb.detail.add(Element::field(rowYear, QStringLiteral("ATEMES"), f7, right, money));
    }

    // Expenditure: nested headings, the lower two and the row only when they say something.
    report::Body &db = sec.body(1);
    db.data = data.des;
    db.x = half;
    db.width = half;
    const QStringList levels {"GRUPO", "SUB1", "SUB2", "SUB3"};
    const double indents[] = {1.5, 2.3, 3.3, 4.1};
    for (int i = 0; i < levels.size(); ++i) {
        report::GroupDef g(levels[i]);
        g.keepTogether = true;
        g.header = Band(lh);
        g.header.add(Element::field(
            {indents[i], 0, captionEnd - indents[i], lh}, levels[i], i == 0 ? f8 : f7, left)
                         .noRepeat());
        values(g.header, true);
        if (i >= 2) {
            const QString column = levels[i];
            g.header.beforePrint = [column](const report::PrintContext &c, report::BandState &st) {
                st.visible = shown(c, column);
            };
        }
        db.groups.push_back(g);
    }
    db.detail = Band(lh);
    db.detail.add(
        Element::field({5.2, 0, captionEnd - 5.2 + 3, lh}, QStringLiteral("SUB4"), f7, left)
            .noRepeat());
    db.detail.add(Element::field(rowMonth, QStringLiteral("NOMES"), f7, right, money));
    db.detail.add(Element::field(rowYear, QStringLiteral("ATEMES"), f7, right, money));
    db.detail.beforePrint = [](const report::PrintContext &c, report::BandState &st) {
        st.visible = shown(c, QStringLiteral("SUB4"));
    };
    sec.rules = {0, half, w};

    // Totals (balance rows included), the date line and three signatures.
    Band &s = sec.summary;
    s.add(Element::box({0, 0, w, 4.5}, report::moneyGreen(), 0.2));
    s.add(Element::label({2, 0, 20, 4.5}, QStringLiteral("TOTAL"), f7, left));
    for (int side = 0; side < 2; ++side) {
        const double x = side * half;
        s.add(Element::sum(rowMonth.translated(x, 0).adjusted(0, 0, 0, 1.1),
            QStringLiteral("NOMES"), f7, QStringLiteral("#,0.00"))
                  .ofBody(side)
                  .named(side ? QStringLiteral("PPMES2") : QStringLiteral("PPMES")));
        s.add(Element::sum(rowYear.translated(x, 0).adjusted(0, 0, 0, 1.1),
            QStringLiteral("ATEMES"), f7, QStringLiteral("#,0.00"))
                  .ofBody(side)
                  .named(side ? QStringLiteral("PPTOTAL2") : QStringLiteral("PPTOTAL")));
    }
    s.add(Element::label({0, 7, w, 4}, data.dateLine, f8, Qt::AlignCenter).named("nomedata"));
    Band sig = signatureBand(data.signatures, w, 14, f8);
    const double top = 12;
    for (Element e : sig.elements) {
        e.rect.translate(0, top);
        s.add(e);
    }
    s.height = top + sig.height;
}

namespace {

std::vector<report::SheetBlock> anexoXVISheet(const AnexoXVIData &d)
{
    // The spreadsheet keeps every row, the "_" ones included, and the totals of both sides.
    auto totals = std::make_shared<report::DataSet>(QStringList {"LADO", "TOTNOMES", "TOTATEMES"});
    const auto total = [](const report::DataSet &l, const char *column) {
        Money sum;
        for (int i = 0; i < l.rowCount(); ++i)
            sum += l.money(i, QString::fromLatin1(column));
        return sum;
    };
    totals->addRow({QStringLiteral("RECEITA"), total(*d.rec, "NOMES"), total(*d.rec, "ATEMES")});
    totals->addRow({QStringLiteral("DESPESA"), total(*d.des, "NOMES"), total(*d.des, "ATEMES")});
    return {{QStringLiteral("RECEITA"), d.rec, {}}, {QStringLiteral("DESPESA"), d.des, {}},
        {QStringLiteral("TOTAIS"), totals, {}}};
}

} // namespace

const AnnexDeclaration<AnexoXVIData, AnexoXVIOptions> &anexoXVIDeclaration()
{
    static const AnnexDeclaration<AnexoXVIData, AnexoXVIOptions> d {
        .numeral = QStringLiteral("XVI"),
        .title = QStringLiteral("DEMONSTRATIVO FINANCEIRO MENSAL DOS RECURSOS DO FUNDEB"),
        .page = {QPageSize::Letter, QPageLayout::Portrait, report::PreviewZoom::PageWidth,
            {.fontFamily = QStringLiteral("Times New Roman")}, QMarginsF(6.35, 2.54, 6.35, 5.08)},
        .before =
            [](db::Connection &, const AnnexSelection &, const AnnexOptions &o, Messenger &) {
                AnexoXVIOptions options;
                options.month = dialogMonth(o);
                options.saldos = o.contains(QStringLiteral("saldos"));
                return options;
            },
        .compute = computeAnexoXVI,
        .frame = anexoXVIFrame,
        .layout = layoutAnexoXVI,
        .sheet = anexoXVISheet,
    };
    return d;
}

} // namespace mirax::annexes
