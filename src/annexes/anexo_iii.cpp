#include "annexes/anexo_iii.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/search_filters.h"
#include "report/fit_text.h"

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

namespace {

// Stored entries the statement makes itself (IE 34, 35, 36) never count; an entry without IE
// does.
const QString kStoredIe
    = QStringLiteral(" AND (CONDIA.IE IS NULL OR CONDIA.IE NOT IN (34, 35, 36)) ");

// The fund-link condition: the typed group and code as prefixes; blank texts add nothing.
db::Sql fundLinkCondition(const AnnexSelection &s)
{
    db::Sql c;
    const QString g = s.trimmedGroup();
    const QString k = s.trimmedCode();
    if (!g.isEmpty()) {
        const QString p = g + QLatin1Char('%');
        c.like(QStringLiteral(" AND CONDIA.VINGRUPO LIKE "), p);
    }
    if (!k.isEmpty()) {
        const QString p = k + QLatin1Char('%');
        c.like(QStringLiteral(" AND CONDIA.VINCODIGO LIKE "), p);
    }
    return c;
}

db::Sql entityCondition(const AnnexSelection &s)
{
    db::Sql c;
    if (anexoIIIEntityCondition(s))
        c.bind(QStringLiteral(" AND CONDIA.EMPRESA = "), qint64(s.entity.number));
    return c;
}

struct Sums
{
    Money antDeb {}, antCre {}, movDeb {}, movCre {};
};

// The working copy of the diary: sums per account and entity (transfer entries under 0).
using DiaryCopy = std::map<QString, std::map<int, Sums>>;

void add(DiaryCopy &copy, const QString &balco, int empresa, bool before, Money debit, Money credit)
{
    Sums &s = copy[balco][empresa];
    (before ? s.antDeb : s.movDeb) += debit;
    (before ? s.antCre : s.movCre) += credit;
}

void addEntity(Sums &total, const std::map<int, Sums> &byEntity, int empresa)
{
    for (const auto &[e, s] : byEntity) {
        // A line of an entity sees that entity only; a line of entity 0 sees every entry.
        if (empresa != 0 && e != empresa)
            continue;
        total.antDeb += s.antDeb;
        total.antCre += s.antCre;
        total.movDeb += s.movDeb;
        total.movCre += s.movCre;
    }
}

// The sums of the accounts the prefix stands for: the system's own X00000 for one character,
// every account beginning with it for two to five, the account itself for six.
Sums sumsUnder(const DiaryCopy &copy, const QString &prefix, int empresa)
{
    Sums total;
    if (prefix.size() >= 2 && prefix.size() <= 5) {
        for (auto it = copy.lower_bound(prefix); it != copy.end() && it->first.startsWith(prefix);
             ++it)
            addEntity(total, it->second, empresa);
        return total;
    }
    const QString key = prefix.size() == 1 ? prefix + QStringLiteral("00000") : prefix;
    const auto it = copy.find(key);
    if (it != copy.end())
        addEntity(total, it->second, empresa);
    return total;
}

} // namespace

bool anexoIIIConsolidatedOnly(const AnnexSelection &s)
{
    return !s.consolidated() && s.period.year < 2007;
}

bool anexoIIIEntityCondition(const AnnexSelection &s)
{
    return !s.consolidated() && !anexoIIIConsolidatedOnly(s);
}

QString anexoIIIPrefix(const QString &balco)
{
    if (balco.mid(4, 2) != QLatin1String("00"))
        return balco;
    for (qsizetype i = balco.size() - 1; i >= 0; --i)
        if (balco.at(i) != QLatin1Char('0'))
            return balco.left(i + 1);
    return balco.left(1);
}

std::vector<AnexoIIITransfer> anexoIIITransferEntries(const AnexoIIITransferInputs &in)
{
    std::vector<AnexoIIITransfer> out;
    const auto debit = [&out](const char *balco, qint64 v, const char *histo, int ie) {
        out.push_back({QString::fromLatin1(balco), QString::fromLatin1(histo), v, 0, ie});
    };
    const auto credit = [&out](const char *balco, qint64 v, const char *histo, int ie) {
        out.push_back({QString::fromLatin1(balco), QString::fromLatin1(histo), 0, v, ie});
    };

    // Opening transfer: the smaller of the two opening balances is netted against the other,
    // which keeps its value.
    qint64 a351 = in.a351;
    qint64 a361 = in.a361;
    if (a361 < a351 && a361 > 0) {
        credit("351101", a361, "466", 1);
        debit("391101", a361, "466", 1);
        debit("361101", a361, "466", 1);
        credit("391101", a361, "466", 1);
        a361 = 0;
    }
    if (a361 >= a351 && a351 > 0) {
        debit("361101", a351, "466", 1);
        credit("391101", a351, "466", 1);
        credit("351101", a351, "466", 1);
        debit("391101", a351, "466", 1);
        a351 = 0;
    }

    // Patrimonial transfer of the result: each rule stands on its own. At equality the
    // smaller case posts (the greater one would post the same amounts).
    const qint64 r491 = in.r491;
    const qint64 xn = r491 < 0 ? -r491 : 0;
    const qint64 yp = r491 >= 0 ? r491 : 0;
    if (a361 > 0 && xn != 0) {
        debit("391101", xn, "466", 35);
        credit("361101", xn, "468", 35);
    }
    if (a351 != 0 && xn != 0) {
        if (xn <= a351) {
            debit("391101", xn, "496", 35);
            credit("351101", xn, "467", 35);
        } else {
            debit("391101", a351, "465", 35);
            debit("391101", xn - a351, "466", 35);
            credit("351101", a351, "467", 35);
            credit("361101", xn - a351, "482", 35);
        }
    }
    if (a361 > 0 && yp != 0) {
        if (yp <= a361) {
            credit("391101", yp, "484", 35);
            debit("361101", yp, "494", 35);
        } else {
            credit("391101", a361, "493", 35);
            debit("361101", a361, "495", 35);
            credit("391101", yp - a361, "484", 35);
            debit("351101", yp - a361, "482", 35);
        }
    }
    if (a351 != 0 && yp != 0) {
        credit("391101", yp, "484", 35);
        debit("351101", yp, "482", 35);
    }
    if (a351 + a361 == 0) {
        if (yp != 0) {
            credit("391101", yp, "484", 35);
            debit("351101", yp, "482", 35);
        }
        if (xn != 0) {
            debit("391101", xn, "466", 35);
            credit("361101", xn, "468", 35);
        }
    }

    // Economic transfer: the result of the period leaves 491101 (also when it is zero).
    if (r491 < 0) {
        debit("491101", -r491, "469", 35);
        credit("461101", -r491, "470", 35);
    } else {
        credit("491101", r491, "492", 35);
        debit("451101", r491, "491", 35);
    }

    // Financial transfer: the committed expenditure up to the realised revenue.
    if (in.c122 != 0 && in.d112 != 0) {
        if (in.d112 >= in.c122) {
            credit("112101", in.c122, "472", 36);
            debit("122101", in.c122, "472", 36);
        } else {
            debit("122101", in.d112, "472", 36);
            credit("112101", in.d112, "472", 36);
        }
    }
    return out;
}

// ---- readings --------------------------------------------------------------------------

AnexoIIIDatabaseReader::AnexoIIIDatabaseReader(db::Transaction &tx, const AnnexSelection &s)
    : m_tx(tx)
    , m_s(s)
{
}

QString AnexoIIIDatabaseReader::fundLinkText()
{
    QString line;
    const QString g = m_s.trimmedGroup();
    const QString k = m_s.trimmedCode();
    if (!g.isEmpty()) {
        const auto row = m_tx.queryOne(
            QStringLiteral("SELECT VINGRUPO,VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO=%1")
                .arg(db::likeParameter(g)),
            {g});
        if (row)
            line = row->text(0) + QLatin1Char('-') + row->text(1);
    }
    if (!k.isEmpty()) {
        const auto row = m_tx.queryOne(
            QStringLiteral("SELECT VINCODIGO,VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO=%1 AND "
                           "VINCODIGO=%2")
                .arg(db::likeParameter(g), db::likeParameter(k)),
            {g, k});
        if (row)
            line += QStringLiteral("/ ") + row->text(0) + QLatin1Char('-') + row->text(1);
    }
    return line;
}

std::vector<AnexoIIIDiarySum> AnexoIIIDatabaseReader::diary()
{
    if (m_diary)
        return *m_diary;
    const Period p = m_s.period;
    const db::Sql vin = fundLinkCondition(m_s);
    const db::Sql e = entityCondition(m_s);
    // The diary up to the month's end, summed per account and entity: once for the entries
    // before the period and once for those inside it. Grouped on the plain columns, the sums
    // can follow an index on the account instead of sorting every entry of the year; an
    // entity left empty is added to entity 0 here, as the report counts it.
    db::Sql filter(QStringLiteral(" AND CONDIA.BALCO IS NOT NULL") + kStoredIe);
    filter.add(vin).add(e).add(QStringLiteral(" GROUP BY CONDIA.BALCO, CONDIA.EMPRESA"));
    db::Sql sql(
        QStringLiteral("SELECT CONDIA.BALCO, CONDIA.EMPRESA, 1 AS ANTES, SUM(CONDIA.DEBIT) AS "
                       "DEBIT, SUM(CONDIA.CREDI) AS CREDI FROM CONDIA WHERE CONDIA.DATAE < ?"),
        {movementStart(p)});
    sql.add(filter);
    sql.add(QStringLiteral(" UNION ALL SELECT CONDIA.BALCO, CONDIA.EMPRESA, 0, SUM(CONDIA.DEBIT), "
                           "SUM(CONDIA.CREDI) FROM CONDIA WHERE CONDIA.DATAE >= ? AND "
                           "CONDIA.DATAE <= ?"),
        {movementStart(p), p.last()});
    sql.add(filter);

    std::map<std::tuple<QString, int, bool>, std::pair<Money, Money>> sums;
    db::Cursor c = m_tx.query(sql);
    while (c.next()) {
        auto &s = sums[{c.text(0), int(c.integer(1)), c.integer(2) == 1}];
        s.first += c.exact<Money>(3);
        s.second += c.exact<Money>(4);
    }
    std::vector<AnexoIIIDiarySum> out;
    for (const auto &[key, s] : sums)
        out.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), s.first, s.second});
    m_diary = out;
    return out;
}

AnexoIIITransferInputs AnexoIIIDatabaseReader::transferInputs()
{
    const db::Sql vin = fundLinkCondition(m_s);
    const db::Sql e = entityCondition(m_s);
    const auto sums = [&](const QString &text) {
        db::Sql sql(text);
        sql.add(vin).add(QStringLiteral(" ")).add(e);
        const auto row = m_tx.queryOne(sql);
        return row ? std::pair {row->cents(0), row->cents(1)} : std::pair<qint64, qint64> {0, 0};
    };
    const QString opening
        = QStringLiteral("select sum(debit) as debit, sum(credi) as credi from condia where "
                         "balco='%1' and ie in (1,2,3) and extract(month from datae)=1 and "
                         "extract(day from datae)=1 ");
    AnexoIIITransferInputs in;
    const auto [d351, c351] = sums(opening.arg(QStringLiteral("351101")));
    in.a351 = d351 - c351;
    const auto [d361, c361] = sums(opening.arg(QStringLiteral("361101")));
    in.a361 = c361 - d361;

    // 491101, 122101 and 112101 up to the month's end under the same conditions as the summed
    // diary: their sums are its rows of those accounts, every entity and both sides together
    // (exact cents, so the same as summing the entries again).
    Money d491, c491, c122, d112;
    for (const AnexoIIIDiarySum &d : diary()) {
        if (d.balco == QLatin1String("491101")) {
            d491 += d.debit;
            c491 += d.credit;
        } else if (d.balco == QLatin1String("122101")) {
            c122 += d.credit;
        } else if (d.balco == QLatin1String("112101")) {
            d112 += d.debit;
        }
    }
    in.r491 = (d491 - c491).cents();
    in.c122 = c122.cents();
    in.d112 = d112.cents();
    return in;
}

std::vector<AnexoIIIAccount> AnexoIIIDatabaseReader::accounts()
{
    const db::Sql e = entityCondition(m_s);
    QString zeros;
    for (int i = 0; i < 6; ++i)
        zeros += QStringLiteral("   CAST(0 AS DOUBLE PRECISION), ");
    // Equal accounts of several entities come in entity order. The lines of the entities'
    // charts are the chart accounts the diary has entries for: a line depends only on its
    // chart account (and the common chart's), so each chart account asks the diary whether it
    // has an entry instead of every entry being joined to the charts and the copies discarded.
    db::Sql sql(QStringLiteral(
        "SELECT DISTINCT SUBSTRING(CONPLA_ORBE.BALCO FROM 1 FOR 1) AS ORDEM,    "
        "CONPLA_ORBE.BALCO, COALESCE(CONPLA_ORBE.TITCO, CONPLA.TITCO) AS NOME_CONTA,    "
        "COALESCE(CONPLA_ORBE.D_C, CONPLA.D_C) AS \"D_C\",    SUBSTRING(CONPLA_ORBE.BALCO "
        "FROM 2 FOR 1) TIP, CONPLA_ORBE.EMPRESA AS \"EMPRESA\",    CAST(0 AS DOUBLE "
        "PRECISION) AS DEVANT,    CAST(0 AS DOUBLE PRECISION) AS CREANT,    CAST(0 AS "
        "DOUBLE PRECISION) AS DEVMOV,    CAST(0 AS DOUBLE PRECISION) AS CREMOV,    CAST(0 "
        "AS DOUBLE PRECISION) AS DEVSAL,    CAST(0 AS DOUBLE PRECISION) AS CRESAL,    "
        "CAST('  ' AS CHAR(2)) AS GRUPO FROM CONPLA_ORBE    LEFT JOIN CONPLA ON "
        "CONPLA_ORBE.BALCO=CONPLA.BALCO WHERE EXISTS (SELECT 1 FROM CONDIA WHERE "
        "CONDIA.BALCO=CONPLA_ORBE.BALCO AND CONDIA.EMPRESA=CONPLA_ORBE.EMPRESA "));
    sql.add(e);
    sql.add(QStringLiteral(")")
        + QStringLiteral(" "
                         "   UNION "
                         " "
                         "SELECT SUBSTRING(CONPLA.BALCO FROM 1 FOR 1) AS ORDEM, "
                         "   CONPLA.BALCO, CONPLA.TITCO, CONPLA.D_C, "
                         "   SUBSTRING(CONPLA.BALCO FROM 2 FOR 1), CAST(0 AS INTEGER), ")
        + zeros
        + QStringLiteral("   CAST('  ' AS CHAR(2)) "
                         "FROM CONPLA "
                         "   WHERE SUBSTRING(CONPLA.BALCO FROM 5 FOR 2)='00' "
                         "ORDER BY 1, 4, 2, 6"));
    std::vector<AnexoIIIAccount> out;
    db::Cursor c = m_tx.query(sql);
    while (c.next())
        out.push_back({c.text(0), c.text(1), c.text(2), c.text(3), c.text(4), int(c.integer(5))});
    return out;
}

// ---- computation -----------------------------------------------------------------------

AnexoIIIData computeAnexoIII(AnexoIIIReader &reader, const AnnexSelection &s)
{
    const Period p = s.period;
    AnexoIIIData data;
    data.fundLink = reader.fundLinkText();

    DiaryCopy copy;
    for (const AnexoIIIDiarySum &d : reader.diary())
        add(copy, d.balco, d.empresa, d.before, d.debit, d.credit);

    // A reading that fails here is a database error like any other: a statement without its
    // transfer entries would be wrong.
    data.transfers = anexoIIITransferEntries(reader.transferInputs());
    const QDate yearStart(p.year, 1, 1);
    for (const AnexoIIITransfer &t : data.transfers) {
        const QDate date = t.ie == 35 ? p.last() : yearStart;
        add(copy, t.balco, 0, !(date >= movementStart(p)), Money::fromCents(t.debit),
            Money::fromCents(t.credit));
    }

    for (const AnexoIIIAccount &a : reader.accounts()) {
        AnexoIIIRow row;
        row.account = a;
        row.account.balco = anexoIIIPrefix(a.balco);
        const Sums s = sumsUnder(copy, row.account.balco, a.empresa);
        if (a.dc == QLatin1String("D")) {
            row.devAnt = s.antDeb - s.antCre;
            row.devSal = row.devAnt + (s.movDeb - s.movCre);
        } else {
            row.creAnt = s.antCre - s.antDeb;
            row.creSal = row.creAnt + (s.movCre - s.movDeb);
        }
        row.devMov = s.movDeb;
        row.creMov = s.movCre;
        const bool allZero = row.devAnt.isZero() && row.creAnt.isZero() && row.devMov.isZero()
            && row.creMov.isZero() && row.devSal.isZero() && row.creSal.isZero();
        if (allZero && row.account.balco.size() >= 2)
            continue;
        data.rows.push_back(row);
    }

    // The system totals count the two-character lines only: the deeper ones are inside them.
    for (const AnexoIIIRow &r : data.rows) {
        if (data.totals.empty() || data.totals.back().ordem != r.account.ordem)
            data.totals.push_back({r.account.ordem});
        if (r.account.balco.size() != 2)
            continue;
        AnexoIIITotal &t = data.totals.back();
        t.devAnt += r.devAnt;
        t.creAnt += r.creAnt;
        t.devMov += r.devMov;
        t.creMov += r.creMov;
        t.devSal += r.devSal;
        t.creSal += r.creSal;
    }
    return data;
}

AnexoIIIData computeAnexoIII(db::Transaction &tx, const AnnexSelection &s, const NoOptions &)
{
    AnexoIIIDatabaseReader reader(tx, s);
    return computeAnexoIII(reader, s);
}

std::shared_ptr<report::DataSet> AnexoIIIData::rowSet() const
{
    auto set = std::make_shared<report::DataSet>(QStringList {"ORDEM", "BALCO", "NOME_CONTA", "D_C",
        "TIP", "EMPRESA", "DEVANT", "CREANT", "DEVMOV", "CREMOV", "DEVSAL", "CRESAL", "GRUPO"});
    for (const AnexoIIIRow &r : rows)
        set->addRow({r.account.ordem, r.account.balco, r.account.nome, r.account.dc, r.account.tip,
            r.account.empresa, r.devAnt, r.creAnt, r.devMov, r.creMov, r.devSal, r.creSal,
            QStringLiteral("  ")});
    return set;
}

std::shared_ptr<report::DataSet> AnexoIIIData::totalSet() const
{
    auto set = std::make_shared<report::DataSet>(
        QStringList {"ORDEM", "DEVANT", "CREANT", "DEVMOV", "CREMOV", "DEVSAL", "CRESAL"});
    for (const AnexoIIITotal &t : totals)
        set->addRow({t.ordem, t.devAnt, t.creAnt, t.devMov, t.creMov, t.devSal, t.creSal});
    return set;
}

// ---- layout ----------------------------------------------------------------------------

void anexoIIIFrame(AnnexFrame &f, AnexoIIIData &data, const ClientRecord &, const AnnexSelection &s,
    const NoOptions &)
{
    // Without an entity condition the statement is consolidated, and says so.
    if (!anexoIIIEntityCondition(s))
        f.entity = entityLine(Entity {});
    f.fundLink = data.fundLink;
}

void layoutAnexoIII(report::Report &r, const AnexoIIIData &data, const AnnexFrame &frame)
{
    const double w = r.page.printableWidth();

    // Columns: code, name, entity, then three pairs of amounts.
    const double xNome = 13, xEnt = 77, xAmt = 85;
    const double a = (w - xAmt) / 6;
    const auto amountX = [&](int i) { return xAmt + a * i; };
    const Font head = Font::arial(8);
    const Font cell = Font::arial(8);
    const Font bold = Font::arial(8, true);
    const QStringList columns {"DEVANT", "CREANT", "DEVMOV", "CREMOV", "DEVSAL", "CRESAL"};

    report::Section &sec = r.section();
    sec.header = Band(10);
    Band &h = sec.header;
    const double top = 0.5, mid = 5.0, bottom = 9.5;
    h.add(Element::box({0, top, w, bottom - top}, report::moneyGreen(), 0.2));
    h.add(Element::label({0, top, xEnt, mid - top}, QStringLiteral("Contas"), head, centred));
    h.add(Element::label({0, mid, xNome, bottom - mid}, QStringLiteral("Código"), head, centred));
    h.add(Element::label(
        {xNome, mid, xEnt - xNome, bottom - mid}, QStringLiteral("Nome da Conta"), head, centred));
    h.add(Element::label(
        {xEnt, top, xAmt - xEnt, bottom - top}, QStringLiteral("Ent."), head, centred));
    const char *groups[] = {"Saldos Anteriores", "Movimento", "Saldos Atuais"};
    const char *sides[] = {"Devedores", "Credores", "Débito", "Crédito", "Devedores", "Credores"};
    for (int g = 0; g < 3; ++g)
        h.add(Element::label(
            {amountX(2 * g), top, 2 * a, mid - top}, QString::fromUtf8(groups[g]), head, centred));
    for (int i = 0; i < 6; ++i)
        h.add(Element::label(
            {amountX(i), mid, a, bottom - mid}, QString::fromUtf8(sides[i]), head, centred));
    h.add(Element::hline(0, mid, xEnt));
    h.add(Element::hline(xAmt, mid, w - xAmt));
    h.add(Element::vline(xNome, mid, bottom - mid));
    h.add(Element::vline(xEnt, top, bottom - top));
    for (int i = 0; i < 6; ++i)
        h.add(i % 2 == 0 ? Element::vline(amountX(i), top, bottom - top)
                         : Element::vline(amountX(i), mid, bottom - mid));

    report::Body &body = sec.body();
    body.data = data.rowSet();

    // One group per accounting system; its footer totals the two-character lines.
    report::GroupDef system(QStringLiteral("ORDEM"));
    system.footer = Band(6);
    Band &f = system.footer;
    f.add(Element::box({0, 0.3, w, 5}, report::moneyGreen(), 0.2));
    f.add(Element::label({1, 0.3, xAmt - 2, 5}, QStringLiteral("TOTAL DO SISTEMA"), bold, left));
    const auto twoCharacters
        = [](const report::PrintContext &c) { return c.text(QStringLiteral("BALCO")).size() == 2; };
    for (int i = 0; i < 6; ++i)
        f.add(Element::sum(
            {amountX(i), 0.3, a - 0.8, 5}, columns[i], bold, report::moneyFormat(), right)
                  .sumWhere(twoCharacters));
    body.groups.push_back(system);

    const double lh = 3.8;
    body.detail = Band(lh);
    Band &d = body.detail;
    d.add(Element::field({0.8, 0, xNome - 1.2, lh}, QStringLiteral("BALCO"), cell, left));
    // Account names tell the rows apart: they wrap, and the row grows.
    d.add(report::fittedField({xNome + 0.8, 0, xEnt - xNome - 1.6, lh},
        QStringLiteral("NOME_CONTA"), cell, left, report::Overflow::Wrap));
    d.add(Element::field({xEnt, 0, xAmt - xEnt, lh}, QStringLiteral("EMPRESA"), cell, centred));
    for (int i = 0; i < 6; ++i)
        d.add(Element::field(
            {amountX(i), 0, a - 0.8, lh}, columns[i], cell, right, report::moneyFormat())
                  .blankZero());
    for (double x : {0.0, xNome, xEnt, xAmt, amountX(2), amountX(4), w})
        d.add(Element::vline(x, 0, lh).stretched());

    sec.summary = signatureBlock(frame, w, 20);
}

const AnnexDeclaration<AnexoIIIData> &anexoIIIDeclaration()
{
    static const AnnexDeclaration<AnexoIIIData> d {
        .numeral = QStringLiteral("III"),
        .title = QStringLiteral("DEMONSTRATIVO ANALÍTICO"),
        .page = {QPageSize::Letter, QPageLayout::Portrait, report::PreviewZoom::PageWidth,
            {.pageNumberBesideTitle = true, .fundLinkOnEntityLine = true}},
        .before =
            [](db::Connection &, const AnnexSelection &s, const AnnexOptions &, Messenger &m) {
                if (anexoIIIConsolidatedOnly(s))
                    m.warning(QStringLiteral("Atenção"), consolidatedOnlyText());
                return NoOptions {};
            },
        .compute = computeAnexoIII,
        .frame = anexoIIIFrame,
        .layout = layoutAnexoIII,
        .sheet =
            [](const AnexoIIIData &data) {
                return std::vector<report::SheetBlock> {
                    {QStringLiteral("DEMONSTRATIVO ANALÍTICO"), data.rowSet(), {}},
                    {QStringLiteral("TOTAL DO SISTEMA"), data.totalSet(), {}}};
            },
    };
    return d;
}

} // namespace mirax::annexes
