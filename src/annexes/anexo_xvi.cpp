#include "annexes/anexo_xvi.h"

#include "app/period.h"
#include "report/annex_frame.h"

#include <QLocale>

#include <cmath>

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;
using P = std::vector<db::Param>;

QString anexoXVICaption(const QString &codEmp)
{
    if (codEmp == QLatin1String("00"))
        return QStringLiteral("(Consolidado)");
    return QStringLiteral("(Empresa: %1)").arg(codEmp);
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

double fourDecimals(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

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
            m_entity = qint64(s.codEmp.toInt());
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

    // One bound aggregate; NULL (nothing matched) reads as 0.
    double value(const QString &sql, const P &params)
    {
        const auto row = m_tx.queryOne(sql, params);
        return row ? fourDecimals(row->amount(0)) : 0.0;
    }

    // The entity condition on a table (or alias) and its parameter appended to `params`.
    QString entity(const QString &table, P &params) const
    {
        if (!m_entity)
            return {};
        params.emplace_back(*m_entity);
        return QStringLiteral(" and %1.EMPRESA = ?").arg(table);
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

void addRec(report::DataSet &l, const QString &g, const QString &s1, double vm, double vy)
{
    l.addRow({cut(g), cut(s1), fourDecimals(vm), fourDecimals(vy)});
}

void addDes(report::DataSet &l, const QString &g, const QString &s1, const QString &s2,
    const QString &s3, const QString &s4, double vm, double vy)
{
    l.addRow({cut(g), cut(s1), cut(s2), cut(s3), cut(s4), fourDecimals(vm), fourDecimals(vy)});
}

void revenue(Builder &b, report::DataSet &rec, bool saldos)
{
    const int m = b.m_m;
    const auto pair = [&](const QString &c) {
        P pm {m}, py {m};
        const QString head = QStringLiteral(
            "SELECT CAST(SUM(receit.VAREC)AS DOUBLE PRECISION) AS %1 from receit left join recdis "
            "on recdis.ficha=receit.ficha  where extract(month from receit.dtlan)%2 ? and ");
        const double vm = b.value(
            head.arg(QStringLiteral("NOMES"), QStringLiteral("=")) + c + b.entity("recdis", pm),
            pm);
        const double vy = b.value(
            head.arg(QStringLiteral("ATEMES"), QStringLiteral("<=")) + c + b.entity("recdis", py),
            py);
        return std::pair {vm, vy};
    };
    const auto add = [&](const QString &g, const QString &s1, const QString &c) {
        const auto [vm, vy] = pair(c);
        addRec(rec, g, s1, vm, vy);
    };
    add(kRecGroupBudget, QStringLiteral("Repasse Rec. á Conta FUNDEB"),
        QStringLiteral("recdis.TIPO = 'FU' AND recdis.CODRE LIKE '1724%'"));
    add(kRecGroupBudget, QStringLiteral("Rendimento Aplic. Finan. Recursos FUNDEB"),
        QStringLiteral("recdis.TIPO = 'FU' AND recdis.CODRE LIKE '1325%'"));
    add(kRecGroupBudget, QStringLiteral("Descontos Obtidos"),
        QStringLiteral("recdis.TIPO = 'FU' AND recdis.CODRE LIKE '1990.98%'"));
    // A discount is counted once: under "Descontos Obtidos", not again here.
    add(kRecGroupBudget, QStringLiteral("Outras Receitas Correntes"),
        QStringLiteral("recdis.TIPO = 'FU' AND (recdis.CODRE LIKE '19%') AND recdis.CODRE NOT "
                       "LIKE '1990.98%'"));
    add(kRecGroupExtra, QStringLiteral("Consignação"),
        QStringLiteral("RECDIS.TIPO IN ('FU','FM','FO') AND RECDIS.EXTRA='S'"));

    if (saldos) {
        // The balance of the extra-budget commitments at the end of the month (year to date)
        // and at the end of the month before.
        const auto sum = [&](const QString &sql, const char *op) {
            P p {m};
            return b.value(sql.arg(QLatin1String(op)) + b.entity("DESDIS", p), p);
        };
        const QString commitments = QStringLiteral(
            "select sum(Cast(DESPES.vadem as DOUBLE PRECISION)) as NoMes from despes INNER JOIN "
            "DESDIS ON DESDIS.FICHA=DESPES.FICHA where DESDIS.tipo in ('FM','FO') and "
            "DESDIS.EXTRA='S' and EXTRACT(MONTH FROM DESPES.DATAE)%1?");
        const QString payments = QStringLiteral(
            "select sum(Cast(VIEWVAPAG.VAPAG as DOUBLE PRECISION)) as NoMes from VIEWVAPAG INNER "
            "JOIN DESDIS ON DESDIS.FICHA=VIEWVAPAG.FICHA where DESDIS.tipo in ('FM','FO') and "
            "DESDIS.EXTRA ='S' and EXTRACT(MONTH FROM VIEWVAPAG.DTPAG)%1?");
        const double p = sum(commitments, "=") - sum(payments, "=");
        const double q = sum(commitments, "<=") - sum(payments, "<=");
        addRec(rec, kRecGroupExtra, QStringLiteral("Restos a Pagar"), q - p, q);
    } else {
        // Budget commitments of each month left unpaid in that month.
        double vm = 0, vy = 0;
        for (int i = 1; i <= m; ++i) {
            P pc {i}, pd {i, i};
            const double c = b.value(
                QStringLiteral("SELECT SUM(CAST(DESPES.VADEM AS DOUBLE PRECISION)) as NoMes FROM "
                               "DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA  WHERE "
                               "DESDIS.TIPO IN ('FM','FO') AND DESDIS.EXTRA='N' AND  extract(month "
                               "from DESPES.DATAE)=?")
                    + b.entity("DESDIS", pc),
                pc);
            const double d = b.value(
                QStringLiteral("select sum(Cast(VIEWVAPAG.VAPAG as DOUBLE PRECISION)) as NoMes "
                               "from VIEWVAPAG INNER JOIN DESPES ON DESPES.PKEMP=VIEWVAPAG.PKEMP "
                               "INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA  where DESDIS.tipo "
                               "in ('FM','FO') and DESDIS.EXTRA='N' and  extract(month from "
                               "VIEWVAPAG.DTPAG)=? AND extract(month from DESPES.DATAE)=?")
                    + b.entity("DESDIS", pd),
                pd);
            const double w = fourDecimals(c - d);
            vy += w;
            if (i == m)
                vm = w;
        }
        addRec(rec, kRecGroupExtra, QStringLiteral("Empenhos a Pagar Inscritos"), vm, vy);
    }
}

// The fund's bank accounts of the entity (all entities when consolidated), by CONTA.
std::vector<std::pair<QString, QString>> fundAccounts(Builder &b)
{
    P p;
    const QString sql = QStringLiteral("select conta, recur from descon where tipo in ('FU','FA') ")
        + b.entity("descon", p) + QStringLiteral(" order by conta");
    std::vector<std::pair<QString, QString>> out;
    db::Cursor c = b.m_tx.query(sql, p);
    while (c.next())
        out.emplace_back(c.text(0), c.text(1));
    return out;
}

// Credits minus debits of the account's movements under `where`; a side without any value
// counts as 0, so an account whose debits are all NULL still shows its credits.
double balance(Builder &b, const QString &where, P params, const QString &conta)
{
    params.push_back(conta);
    return b.value(
        QStringLiteral("SELECT COALESCE(CAST(SUM(CREDI) AS DOUBLE PRECISION), 0) - "
                       "COALESCE(CAST(SUM(DEBIT) AS DOUBLE PRECISION), 0) AS NOMES from ORDCAI "
                       "where ")
            + where + QStringLiteral(" AND conta = ?"),
        params);
}

const QString kFirstOfJanuary
    = QStringLiteral("EXTRACT(DAY FROM dtlan)=1 AND EXTRACT(MONTH FROM dtlan)=1");

void openingBalances(
    Builder &b, report::DataSet &rec, const std::vector<std::pair<QString, QString>> &accounts)
{
    for (const auto &[conta, recur] : accounts) {
        const double vm = b.m_m == 1
            ? balance(b, kFirstOfJanuary, {}, conta)
            : balance(b, QStringLiteral("EXTRACT(MONTH FROM dtlan)<?"), {b.m_m}, conta);
        const double vy = balance(b, kFirstOfJanuary, {}, conta);
        addRec(rec, kOpening, conta + QStringLiteral(" - ") + recur, vm, vy);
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
        likes << QStringLiteral("DESPES.CATEC LIKE '%1'").arg(p);
    return QStringLiteral("(") + likes.join(QLatin1String(" OR ")) + QStringLiteral(")");
}

QString otherCondition(const std::vector<Item> &items)
{
    QStringList nots;
    for (const Item &i : items)
        for (const QString &p : i.patterns)
            nots << QStringLiteral("DESPES.CATEC NOT LIKE '%1'").arg(p);
    return QStringLiteral("(") + nots.join(QLatin1String(" AND ")) + QStringLiteral(")");
}

void budgetExpenditure(Builder &b, report::DataSet &des)
{
    struct Segment
    {
        QString caption, condition, staff;
    };
    const std::vector<Segment> segments {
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
    const QString head = QStringLiteral(
        "SELECT CAST(SUM(DESPES.VADEM) AS DOUBLE PRECISION) AS %1 from DESPES INNER JOIN DESDIS "
        "ON DESDIS.FICHA=DESPES.FICHA where  EXTRACT(MONTH FROM DESPES.DATAE)%2? ");
    const auto row = [&](const Segment &seg, const QString &staff, const QString &type,
                         const QString &caption, const QString &item) {
        const QString t = QStringLiteral("DESDIS.TIPO = '%1' AND %2").arg(type, item);
        P pm {b.m_m}, py {b.m_m};
        const QString tail
            = b.m_rd + QStringLiteral(" AND ") + seg.condition + QStringLiteral(" AND ") + t;
        const double vm = b.value(
            head.arg(QStringLiteral("NOMES"), QStringLiteral("=")) + tail + b.entity("desdis", pm),
            pm);
        const double vy = b.value(head.arg(QStringLiteral("ATEMES"), QStringLiteral("<=")) + tail
                + b.entity("desdis", py),
            py);
        addDes(des, kDesBudget, QStringLiteral("DESPESAS CORRENTES"), seg.caption, staff, caption,
            vm, vy);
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
}

void extraExpenditure(Builder &b, report::DataSet &des, bool saldos,
    const std::vector<std::pair<QString, QString>> &accounts)
{
    const int m = b.m_m;
    const auto extra = [&](const QString &s1, double vm, double vy) {
        addDes(des, kDesExtra, s1, {}, {}, {}, vm, vy);
    };
    const auto pair = [&](const QString &monthSql, const QString &yearSql) {
        P pm {m}, py {m};
        const double vm = b.value(monthSql + b.entity("DESDIS", pm), pm);
        const double vy = b.value(yearSql + b.entity("DESDIS", py), py);
        return std::pair {vm, vy};
    };

    const QString x = QStringLiteral(
        "DESDIS.TIPO IN ('FM','FO') AND DESDIS.EXTRA='S' AND DESDIS.BALCO NOT LIKE '3211%'");
    {
        const auto [vm, vy] = pair(
            QStringLiteral("SELECT CAST(SUM(VIEWVAPAG.VAPAG) AS DOUBLE PRECISION) AS NOMES from "
                           "VIEWVAPAG INNER JOIN DESDIS ON VIEWVAPAG.FICHA=DESDIS.FICHA where  "
                           "EXTRACT(MONTH FROM VIEWVAPAG.DTPAG)=? AND ")
                + x,
            QStringLiteral("SELECT CAST(SUM(VIEWVAPAG.VAPAG) AS DOUBLE PRECISION) AS ATEMES from "
                           "VIEWVAPAG  INNER JOIN DESPES ON DESPES.PKEMP=VIEWVAPAG.PKEMP  INNER "
                           "JOIN DESDIS ON DESPES.FICHA=DESDIS.FICHA where   EXTRACT(MONTH FROM "
                           "VIEWVAPAG.DTPAG)<=? AND ")
                + x);
        extra(QStringLiteral("CONSIGNAÇÕES"), vm, vy);
    }

    if (saldos) {
        const QString sql = QStringLiteral(
            "SELECT CAST(SUM(VIEWVAPAG.VAPAG) AS DOUBLE PRECISION) AS %1 from VIEWVAPAG INNER "
            "JOIN DESDIS ON DESDIS.FICHA=VIEWVAPAG.FICHA INNER JOIN DESPES ON "
            "DESPES.PKEMP=VIEWVAPAG.PKEMP where   EXTRACT(MONTH FROM VIEWVAPAG.DTPAG)%2? AND "
            "DESPES.TIPO IN ('FM','FO') AND DESDIS.EXTRA='S' and DESDIS.balco like '3211%'");
        const auto [vm, vy] = pair(sql.arg(QStringLiteral("NOMES"), QStringLiteral("=")),
            sql.arg(QStringLiteral("ATEMES"), QStringLiteral("<=")));
        extra(QStringLiteral("RESTOS A PAGAR"), vm, vy);
    } else {
        // Positive payments of each month of budget commitments dated in another month.
        double vm = 0, vy = 0;
        for (int i = 1; i <= m; ++i) {
            P p {i, i, i};
            const double v = b.value(
                QStringLiteral("SELECT SUM(V.VAPAG)VAPAG FROM VIEWVAPAG V INNER JOIN DESPES DP ON "
                               "DP.PKEMP=V.PKEMP INNER JOIN DESDIS F ON F.FICHA=DP.FICHA WHERE "
                               "F.TIPO IN ('FM','FO') AND EXTRACT(MONTH FROM V.DTPAG)=? AND "
                               "F.EXTRA='N' AND V.VAPAG>0 AND (EXTRACT(MONTH FROM DP.DATAE)<? "
                               "OR EXTRACT(MONTH FROM DP.DATAE)>?) ")
                    + b.m_rdAliased + b.entity("F", p),
                p);
            vy += v;
            if (i == m)
                vm = v;
        }
        extra(QStringLiteral("EMPENHOS PAGOS DE MESES ANTERIORES"), vm, vy);
        const auto [pm, py] = pair(
            QStringLiteral("select sum(Cast(VIEWVAPAG.VAPAG as DOUBLE PRECISION)) as NoMes from "
                           "VIEWVAPAG  INNER JOIN DESDIS ON DESDIS.FICHA=VIEWVAPAG.FICHA  INNER "
                           "JOIN DESPES ON DESPES.PKEMP=VIEWVAPAG.PKEMP  where  DESPES.tipo in "
                           "('FM','FO') and DESDIS.EXTRA='S' and DESDIS.BALCO LIKE '3211%' AND  "
                           "extract(month from VIEWVAPAG.DTPAG)=?"),
            QStringLiteral("select sum(Cast(VIEWVAPAG.VAPAG as DOUBLE PRECISION)) as ATEMES from "
                           "VIEWVAPAG  INNER JOIN DESPES ON DESPES.PKEMP=VIEWVAPAG.PKEMP  INNER "
                           "JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA  where DESPES.tipo in "
                           "('FM','FO') and DESDIS.EXTRA= 'S' and DESDIS.BALCO LIKE '3211%' AND  "
                           "extract(month from VIEWVAPAG.DTPAG)<=?"));
        extra(QStringLiteral("RESTOS A PAGAR PAGOS"), pm, py);
    }

    for (const auto &account : accounts) {
        const double v
            = balance(b, QStringLiteral("EXTRACT(MONTH FROM ORDCAI.DTLAN)<=?"), {m}, account.first);
        addDes(des, kClosing, account.first, {}, {}, {}, v, v);
    }
}

} // namespace

AnexoXVIData computeAnexoXVI(
    db::Connection &connection, const AnnexSelection &s, const AnexoXVIOptions &o)
{
    AnexoXVIData data;
    data.month = o.month ? o.month : s.month(); // the dialog's month box, or the selection's
    const int m = data.month;
    data.rec = std::make_shared<report::DataSet>(QStringList {"GRUPO", "SUB1", "NOMES", "ATEMES"});
    data.des = std::make_shared<report::DataSet>(
        QStringList {"GRUPO", "SUB1", "SUB2", "SUB3", "SUB4", "NOMES", "ATEMES"});
    if (m < 1 || m > 12)
        return data;

    db::Transaction tx = connection.begin(db::TxOptions::snapshotReadOnly());
    Builder b(tx, s, m, anexoXVIExcludesRd(tx));
    // The entity narrows the account lists only; the movements go by account.
    const auto accounts = fundAccounts(b);
    revenue(b, *data.rec, o.saldos);
    openingBalances(b, *data.rec, accounts);
    budgetExpenditure(b, *data.des);
    extraExpenditure(b, *data.des, o.saldos, accounts);
    return data;
}

AnexoXVIFrame anexoXVIFrame(const AnnexSelection &s, const ClientRecord &client, int month)
{
    AnexoXVIFrame f;
    f.resolution = s.tituloAnexos;
    f.municipality = client.clnt1;
    f.entity = report::entityLine(s.codEmp, s.entityText);
    f.reference = report::referenceLine(month, client.mexer.isEmpty() ? s.year : client.mexer);
    f.dateLine
        = anexoXVIDateLine(client.cid, month, client.mexer.isEmpty() ? s.year : client.mexer);
    f.cargo1 = client.pre;
    f.nome1 = client.pren;
    f.cargo2 = client.con;
    f.nome2 = client.conn;
    f.cargo3 = client.tes;
    f.nome3 = client.tesn;
    return f;
}

namespace {

bool shown(const report::PrintContext &c, const QString &column)
{
    const QString t = c.text(column).trimmed();
    return !t.isEmpty() && t != QLatin1String("_");
}

} // namespace

report::Report layoutAnexoXVI(const AnexoXVIData &data, const AnexoXVIFrame &f)
{
    report::AnnexFrame frame;
    frame.resolution = f.resolution;
    frame.municipality = f.municipality;
    frame.annexNumber = QStringLiteral("ANEXO XVI");
    frame.title = QStringLiteral("DEMONSTRATIVO FINANCEIRO MENSAL DOS RECURSOS DO FUNDEB");
    frame.entity = f.entity;
    frame.reference = f.reference;
    report::AnnexHeaderOptions ho;
    ho.fontFamily = QStringLiteral("Times New Roman");
    report::Report r = report::annexReport(frame, QPageSize::Letter, QPageLayout::Portrait,
        report::PreviewZoom::PageWidth, ho, QMarginsF(6.35, 2.54, 6.35, 5.08));
    r.title = QStringLiteral("Anexo XVI - ") + frame.title;
    const double w = r.page.printableWidth();
    const double half = w / 2;

    const Font f8 = Font::times(8);
    const Font f7 = Font::times(7);
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const QString money = QStringLiteral("#,0.00;-#,0.00");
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
    s.add(Element::label({0, 7, w, 4}, f.dateLine, f8, Qt::AlignCenter).named("nomedata"));
    Band sig = report::signatureBand(
        {{f.nome1, f.cargo1}, {f.nome2, f.cargo2}, {f.nome3, f.cargo3}}, w, 14, f8);
    const double top = 12;
    for (Element e : sig.elements) {
        e.rect.translate(0, top);
        s.add(e);
    }
    s.height = top + sig.height;
    return r;
}

AnnexOutput anexoXVI(
    db::Connection &connection, const AnnexSelection &s, const AnnexOptions &o, Messenger &)
{
    AnexoXVIOptions options;
    options.month = dialogMonth(o);
    options.saldos = o.contains(QStringLiteral("saldos"));
    const AnexoXVIData data = computeAnexoXVI(connection, s, options);
    const ClientRecord client = readClientRecord(connection).value_or(ClientRecord {});
    AnnexOutput out;
    out.report = layoutAnexoXVI(data, anexoXVIFrame(s, client, data.month));
    // The spreadsheet keeps every row, the "_" ones included, and the totals of both sides.
    auto totals = std::make_shared<report::DataSet>(QStringList {"LADO", "TOTNOMES", "TOTATEMES"});
    const auto total = [](const report::DataSet &l, const char *column) {
        qint64 cents = 0;
        for (int i = 0; i < l.rowCount(); ++i)
            cents += qint64(std::llround(l.value(i, QString::fromLatin1(column)).toDouble() * 100));
        return double(cents) / 100.0;
    };
    totals->addRow(
        {QStringLiteral("RECEITA"), total(*data.rec, "NOMES"), total(*data.rec, "ATEMES")});
    totals->addRow(
        {QStringLiteral("DESPESA"), total(*data.des, "NOMES"), total(*data.des, "ATEMES")});
    out.sheet.push_back({QStringLiteral("RECEITA"), data.rec, {}});
    out.sheet.push_back({QStringLiteral("DESPESA"), data.des, {}});
    out.sheet.push_back({QStringLiteral("TOTAIS"), totals, {}});
    return out;
}

} // namespace mirax::annexes
