/*
 * Builds Anexo VI: one row per budget appropriation with its allotment, supplements, commitments,
 * annulments, payments and the balances derived from them, grouped by budget unit. computeAnexoVI
 * first gathers every sum into hashes keyed by appropriation number, one hash per sum name. Four
 * supplement statements run one by one, and three combined readings fill the commitment and
 * payment sums. It then lists the chosen appropriations in unit order, copies each one's sums into
 * its row and derives the calculated columns. Unit order matters: the spreadsheet totals are
 * summed over runs of equal CODLO, and the layout groups on CODLO.
 */
#include "annexes/anexo_vi.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/title_cells.h"
#include "report/fit_text.h"
#include "report/formats.h"

#include <QHash>

#include <map>

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

namespace {

// The appropriation's own columns, in the order they open each row. computeAnexoVI reads FICHA as
// an integer, DOTAC as money and the rest as text.
QStringList baseColumns()
{
    return {"CODLO", "PODER", "NOMEPODER", "ORGAO", "NOMEORGAO", "NOMEUNIDADE", "FUNCAO",
        "SUBFUNCAO", "PROGRAMA", "PROJATIV", "FICHA", "CFPRO", "CATEC", "DOTAC"};
}

// Before runs from January 1st up to, but not including, the month's first day. Month covers the
// month's first to last day. UpTo runs from January 1st through the month's last day.
enum class Range { Before, Month, UpTo };

// One looked-up sum: its statement with %1 where the date condition on `dateColumn` goes and
// %2 where the appropriation condition goes. The commitment and payment sums have no statement
// of their own: they are read together (see `combinedReadings`).
struct Lookup
{
    // Becomes a column of the rows dataset, and the list's order is the column order.
    const char *name;
    Range range;
    const char *dateColumn;
    // Null for sums filled by combinedReadings. Those entries only reserve the name, the column
    // position and the range.
    const char *sql;
};

// A static list built once. Its order fixes where each sum lands after the base columns, and
// anexoVILookups, the rows dataset and the copying loop in computeAnexoVI all follow it.
const std::vector<Lookup> &lookups()
{
    // Supplements and reductions are summed apart by the sign of valor. The statements write "and
    // %2" because the filter's first piece has no leading conjunction.
    static const std::vector<Lookup> list {
        {"SuplePosAnt", Range::Before, "desald.dtlan",
            "select desald.ficha, sum(valor) as SuplePosAnt from desald inner join desdis x on "
            "x.ficha=desald.ficha where valor>0 and %1 and %2 group by desald.ficha  order by "
            "desald.ficha "},
        {"SupleNegAnt", Range::Before, "desald.dtlan",
            "select desald.ficha, sum(valor) as SupleNegAnt from desald inner join desdis x on "
            "x.ficha=desald.ficha where valor<0 and %1 and %2 group by desald.ficha  order by "
            "desald.ficha "},
        {"SuplePosMes", Range::Month, "desald.dtlan",
            "select desald.ficha, sum(valor) as SuplePosMes from desald inner join desdis x on "
            "x.ficha=desald.ficha  where valor>0 and %1 and %2 group by desald.ficha  order by "
            "desald.ficha "},
        {"SupleNegMes", Range::Month, "desald.dtlan",
            "select desald.ficha, sum(valor) as SupleNegMes from desald inner join desdis x on "
            "x.ficha=desald.ficha where valor<0 and %1 and %2 group by desald.ficha  order by "
            "desald.ficha "},
        {"EmpMes", Range::Month, "despes.datae", nullptr},
        {"EmpAcu", Range::UpTo, "despes.datae", nullptr},
        {"EmpAnuMes", Range::Month, "despes.datae", nullptr},
        {"EmpAnuAcu", Range::UpTo, "despes.datae", nullptr},
        {"EmpPagMes", Range::Month, "despes.dtpag", nullptr},
        {"EmpPagAcu", Range::UpTo, "despes.dtpag", nullptr},
        {"SubPagMes", Range::Month, "dessub.dtpag", nullptr},
        {"SubPagAcu", Range::UpTo, "dessub.dtpag", nullptr},
    };
    return list;
}

// A reading of several looked-up sums per appropriation: its statement with its dates bound and
// %1 where the appropriation condition goes; its columns after FICHA are the sums named, in
// order.
struct Reading
{
    QStringList names;
    db::Sql sql;
};

// The month's sums and those up to the month's end of one table read together: the month lies
// inside the year up to its end, so one reading of the year up to the month's end sums the
// month's rows apart as well. A sum over no row of its kind is NULL, which reads as 0 like an
// appropriation the separate reading would not have listed. The commitments are reached
// through their appropriation; the date plus 0 keeps the date index out of that reach, which
// would otherwise walk the year's dates again for every appropriation.
std::vector<Reading> combinedReadings(const AnexoVIDates &d)
{
    // The bound values follow the order of the ?s. For the commitments, the month start comes
    // twice (for the two month iifs), then the year start and month end for the range. Example: a
    // commitment of 500 dated in the month adds 500 to both EmpMes and EmpAcu, while one of -80
    // dated earlier in the year adds -80 to EmpAnuAcu only.
    return {
        {{"EmpMes", "EmpAcu", "EmpAnuMes", "EmpAnuAcu"},
            db::Sql(
                QStringLiteral(
                    "select despes.ficha, sum(iif(despes.datae >= ? and despes.vadem>0, "
                    "despes.vadem, null)) as EmpMes, sum(iif(despes.vadem>0, despes.vadem, null)) "
                    "as "
                    "EmpAcu, sum(iif(despes.datae >= ? and despes.vadem<0, despes.vadem, null)) as "
                    "EmpAnuMes, sum(iif(despes.vadem<0, despes.vadem, null)) as EmpAnuAcu from "
                    "despes inner join desdis x on x.ficha = despes.ficha where despes.datae+0 >= "
                    "? "
                    "and despes.datae+0 <= ? and despes.vadem<>0 and %1 group by despes.ficha"),
                {d.monthStart, d.monthStart, d.yearStart, d.monthEnd})},
        {{"EmpPagMes", "EmpPagAcu"},
            db::Sql(
                QStringLiteral(
                    "select despes.ficha, sum(iif(despes.dtpag >= ?, despes.vapag, null)) as "
                    "EmpPagMes, sum(despes.vapag) as EmpPagAcu from despes inner join desdis x on "
                    "x.ficha=despes.ficha where despes.dtpag+0 >= ? and despes.dtpag+0 <= ? and "
                    "despes.subem=0 and x.orgao<>'99' and %1 group by despes.ficha "),
                {d.monthStart, d.yearStart, d.monthEnd})},
        {{"SubPagMes", "SubPagAcu"},
            db::Sql(
                QStringLiteral(
                    "select despes.ficha, sum(iif(dessub.dtpag >= ?, dessub.vapag, null)) as "
                    "SubPagMes, sum(dessub.vapag) as SubPagAcu from dessub left join despes on "
                    "despes.pkemp=dessub.pkemp left join desdis x on despes.ficha=x.ficha where "
                    "dessub.dtpag >= ? and dessub.dtpag <= ? and x.orgao<>'99' and %1 group by "
                    "despes.ficha"),
                {d.monthStart, d.yearStart, d.monthEnd})},
    };
}

} // namespace

// Returns the names of all twelve lookups in list order, including the eight filled by combined
// readings.
QStringList anexoVILookups()
{
    QStringList out;
    for (const Lookup &l : lookups())
        out << QString::fromLatin1(l.name);
    return out;
}

// The columns applyAnexoVIFormulas derives for each row, appended after the lookups.
QStringList anexoVICalculated()
{
    return {
        "DotacaoAtu", "Suplementacao", "SaldoDisponivel", "PagosMes", "PagosAcu", "RestosPagar"};
}

// The ten amounts printed and totalled, left to right. The layout's column positions, header pairs
// and total bands all index into this order.
QStringList anexoVIPrinted()
{
    return {"DotacaoAtu", "Suplementacao", "EmpMes", "EmpAcu", "EmpAnuMes", "EmpAnuAcu",
        "SaldoDisponivel", "PagosMes", "PagosAcu", "RestosPagar"};
}

// Group and code are prefix matches, each with "%" appended. The group condition is always
// present, so its pattern is "%" alone when no group is given. The code condition appears only
// when a code is given, with or without a group. The first piece has no leading "and", so callers
// place the filter after their own "and".
db::Sql anexoVIFilter(const AnnexSelection &s)
{
    const QString g = s.trimmedGroup() + QLatin1Char('%');
    db::Sql f;
    f.like(QStringLiteral(" x.vingrupo like "), g, 1, QStringLiteral(" "));
    if (!s.trimmedCode().isEmpty()) {
        const QString c = s.trimmedCode() + QLatin1Char('%');
        f.like(QStringLiteral(" and x.vincodigo like "), c, 1, QStringLiteral(" "));
    }
    if (!s.consolidated())
        f.bind(QStringLiteral(" and x.empresa = "), qint64(s.entity.number));
    return f;
}

// Field order is year start, month start, month end; the year start is January 1st of the period's
// year.
AnexoVIDates anexoVIDates(const AnnexSelection &s)
{
    const Period p = s.period;
    return {QDate(p.year, 1, 1), p.first(), p.last()};
}

// Reads the sums of row r and writes the six calculated columns into the same row, so it must run
// after the row's lookups are in place. Example: DOTAC 1000, SuplePosAnt 200 and SupleNegAnt -50
// give DotacaoAtu 1150. SuplePosMes 100 and SupleNegMes -30 give Suplementacao 70. With EmpAcu 600
// and EmpAnuAcu -40, the balance is 1150 + 70 - 600 + 40 = 660.
void applyAnexoVIFormulas(report::DataSet &rows, int r)
{
    const auto c = [&](const char *column) { return rows.money(r, QString::fromLatin1(column)); };
    const Money dotacaoAtu = c("DOTAC") + c("SuplePosAnt") + c("SupleNegAnt");
    const Money suplementacao = c("SuplePosMes") + c("SupleNegMes");
    // The annulments are negative: subtracting them gives the annulled credit back.
    const Money saldo = dotacaoAtu + suplementacao - c("EmpAcu") - c("EmpAnuAcu");
    const Money pagosMes = c("EmpPagMes") + c("SubPagMes");
    const Money pagosAcu = c("EmpPagAcu") + c("SubPagAcu");
    // Both branches take the size of the annulments off the commitments: subtracted when stored
    // positive, added when stored negative. With EmpAcu 600, EmpAnuAcu -40, EmpPagAcu 300 and
    // SubPagAcu 100, the result is 600 - 40 - 300 - 100 = 160.
    const Money restos = c("EmpAnuAcu") > Money()
        ? c("EmpAcu") - c("EmpAnuAcu") - c("EmpPagAcu") - c("SubPagAcu")
        : c("EmpAcu") + c("EmpAnuAcu") - c("EmpPagAcu") - c("SubPagAcu");
    rows.setValue(r, QStringLiteral("DotacaoAtu"), dotacaoAtu);
    rows.setValue(r, QStringLiteral("Suplementacao"), suplementacao);
    rows.setValue(r, QStringLiteral("SaldoDisponivel"), saldo);
    rows.setValue(r, QStringLiteral("PagosMes"), pagosMes);
    rows.setValue(r, QStringLiteral("PagosAcu"), pagosAcu);
    rows.setValue(r, QStringLiteral("RestosPagar"), restos);
}

AnexoVIData computeAnexoVI(db::Transaction &tx, const AnnexSelection &s, const NoOptions &)
{
    const db::Sql f = anexoVIFilter(s);
    const AnexoVIDates d = anexoVIDates(s);
    const QStringList lookupNames = anexoVILookups();

    AnexoVIData data;
    data.rows
        = std::make_shared<report::DataSet>(baseColumns() + lookupNames + anexoVICalculated());
    data.unitTotals = std::make_shared<report::DataSet>(
        QStringList {"CODLO", "NOMEUNIDADE", "LINHA"} + anexoVIPrinted());
    data.grandTotal = std::make_shared<report::DataSet>(QStringList {"LINHA"} + anexoVIPrinted());

    // The sums and the appropriations from one snapshot, so the totals match the rows.
    std::map<QString, QHash<qint64, qint64>> byName;
    // First the four supplement lookups, each run on its own with its range. The entries without a
    // statement are skipped here.
    for (const Lookup &l : lookups()) {
        if (!l.sql)
            continue;
        const QString col = QString::fromLatin1(l.dateColumn);
        db::Sql when;
        // Each range becomes a condition on the lookup's date column, with both %1 taking that
        // same column. Before uses a strict upper bound so the month's own rows are left to the
        // Month sums.
        switch (l.range) {
        case Range::Before:
            when.add(QStringLiteral("%1 >= ? and %1 < ?").arg(col), {d.yearStart, d.monthStart});
            break;
        case Range::Month:
            when.add(QStringLiteral("%1 >= ? and %1 <= ?").arg(col), {d.monthStart, d.monthEnd});
            break;
        case Range::UpTo:
            when.add(QStringLiteral("%1 >= ? and %1 <= ?").arg(col), {d.yearStart, d.monthEnd});
            break;
        }
        QHash<qint64, qint64> &byFicha = byName[QString::fromLatin1(l.name)];
        // The first arg fills %1 with the date condition, the second fills %2 with the selection
        // filter.
        db::Cursor c = tx.query(db::Sql(QString::fromLatin1(l.sql)).arg(when).arg(f));
        // Rows without an appropriation number are dropped. Each appropriation appears once per
        // statement because of the grouping, and its sum is kept in cents.
        while (c.next())
            if (!c.isNull(0))
                byFicha.insert(c.integer(0), c.cents(1));
    }
    // Then come the combined readings, each spreading its columns after FICHA over the names
    // listed with it, in order.
    for (Reading &r : combinedReadings(d)) {
        db::Cursor c = tx.query(r.sql.arg(f));
        while (c.next())
            if (!c.isNull(0))
                for (int i = 0; i < r.names.size(); ++i)
                    byName[r.names[i]].insert(c.integer(0), c.cents(i + 1));
    }
    // byName[] creates an empty hash for any name no statement returned. So sums always holds one
    // hash per lookup, in column order.
    std::vector<QHash<qint64, qint64>> sums;
    for (const QString &name : lookupNames)
        sums.push_back(byName[name]);

    // The inner joins drop an appropriation with no matching tabpoder, taborgao or tabunidade row,
    // and appropriations without cfpro are left out. ORGAO joins the power and organ codes into
    // one value.
    db::Sql sql(
        QStringLiteral("select x.codlo, x.poder, tp.nome nomepoder, x.poder||x.orgao orgao, "
                       "tg.nome nomeorgao, tu.nome nomeunidade, x.funcao, x.projativ, x.ficha, "
                       "x.cfpro, x.subfuncao, x.programa, x.catec, x.dotac from desdis x inner "
                       "join tabpoder tp on tp.poder = x.poder inner join taborgao tg on "
                       "tg.orgao = x.orgao and tg.poder = x.poder inner join tabunidade tu on "
                       "tu.codlo = x.codlo where (x.cfpro is not null) and "));
    // Ordering by codlo first keeps each unit's appropriations together, which the totals loop
    // below and the layout's CODLO group rely on.
    sql.add(f).add(QStringLiteral(" order by x.codlo, x.cfpro, x.catec, x.ficha "));
    db::Cursor c = tx.query(sql);
    while (c.next()) {
        const qint64 ficha = c.integer("FICHA");
        QVariantList row;
        for (const QString &col : baseColumns()) {
            if (col == QLatin1String("FICHA"))
                row << ficha;
            else if (col == QLatin1String("DOTAC"))
                row << c.exact<Money>(col);
            else
                row << c.text(col);
        }
        // An appropriation missing from a sum's hash gets zero, so every lookup column is filled.
        for (const QHash<qint64, qint64> &sum : sums)
            row << Money::fromCents(sum.value(ficha, 0));
        data.rows->addRow(row);
        // The formulas read the sums just appended, so they run on the row that was just added.
        applyAnexoVIFormulas(*data.rows, data.rows->rowCount() - 1);
    }

    // The totals the report prints, for the spreadsheet.
    const QStringList printed = anexoVIPrinted();
    std::vector<Money> grand(size_t(printed.size()));
    int r = 0;
    // Walks runs of consecutive rows that share a CODLO, taking the unit name from the run's first
    // row. Example: CODLO values 0101, 0101, 0202 give two unit rows, and both are added into the
    // grand total.
    while (r < data.rows->rowCount()) {
        const QString codlo = data.rows->value(r, "CODLO").toString();
        std::vector<Money> unit(size_t(printed.size()));
        QVariantList total {
            codlo, data.rows->value(r, "NOMEUNIDADE"), QStringLiteral("TOTAL DA UNIDADE")};
        for (; r < data.rows->rowCount() && data.rows->value(r, "CODLO").toString() == codlo; ++r)
            for (int i = 0; i < printed.size(); ++i)
                unit[size_t(i)] += data.rows->money(r, printed[i]);
        for (int i = 0; i < printed.size(); ++i) {
            total << unit[size_t(i)];
            grand[size_t(i)] += unit[size_t(i)];
        }
        data.unitTotals->addRow(total);
    }
    // With no appropriation chosen there is no grand total row, and unitTotals is empty as well.
    if (!data.rows->isEmpty()) {
        QVariantList total {QStringLiteral("TOTAL GERAL")};
        for (const Money v : grand)
            total << v;
        data.grandTotal->addRow(total);
    }
    return data;
}

void layoutAnexoVI(report::Report &r, const AnexoVIData &data, const AnnexFrame &frame)
{
    const double w = r.page.printableWidth();

    // FR, function, subfunction, programme, project/activity, element; then ten amounts, the
    // last one a little wider for its title.
    const double xFun = 6, xSub = xFun + 10, xPro = xSub + 10, xPa = xPro + 13, xEle = xPa + 13,
                 xAmt = xEle + 20;
    const double last = 24;
    const double a = (w - xAmt - last) / 9;
    std::vector<double> amountX;
    for (int i = 0; i < 10; ++i)
        amountX.push_back(xAmt + i * a);
    // Column 9, RestosPagar, is the wider one.
    const auto amountWidth = [&](int i) { return i == 9 ? last : a; };
    const QStringList printed = anexoVIPrinted();

    const Font title = Font::arial(8);
    const Font bold = Font::arial(8, true);
    const Font cell = Font::arial(7);
    const Font cellBold = Font::arial(7, true);

    report::Section &sec = r.section();
    report::Body &body = sec.body();
    body.data = data.rows;

    // One group per budget unit, kept on one page with its header.
    report::GroupDef unit(QStringLiteral("CODLO"));
    unit.keepTogether = true;
    Band &h = unit.header;
    h.height = 23.5;
    h.add(Element::label({0, 0.5, 20, 4}, QStringLiteral("Código"), bold, left));
    h.add(Element::label({22, 0.5, 150, 4}, QStringLiteral("Unidade Orçamentária"), bold, left));
    h.add(Element::field({0, 4.5, 20, 4}, QStringLiteral("CODLO"), title, left));
    h.add(report::fittedField({22, 4.5, 150, 4}, QStringLiteral("NOMEUNIDADE"), title, left));
    // Shows the reference that the declaration's frame hook moved into the data, right-aligned on
    // the unit's second line.
    h.add(Element::label({w - 80, 4.5, 80, 4}, data.unitReference, bold, right));
    // The first 9.5 mm hold the unit's code and name; the title box takes the rest. Pair captions
    // sit above mid, and their "No Mês" and "Até o Mês" halves sit below it.
    const double top = 9.5, bottom = 23.5, mid = 14;
    h.add(Element::box({0, top, w, bottom - top}, report::moneyGreen(), 0.2));
    const auto stacked = [&](double x, double width, double y, const QString &lines) {
        addTitleLines(h, x, x + width, y, lines, title, 3.2);
    };
    const double y1 = top + 2.3, y2 = top + 4;
    stacked(0, xFun, y2, QStringLiteral("FR"));
    stacked(xFun, xSub - xFun, y2, QStringLiteral("Função"));
    stacked(xSub, xPro - xSub, y1 + 1.6, QStringLiteral("Sub-\nFunção"));
    stacked(xPro, xPa - xPro, y2, QStringLiteral("Programa"));
    stacked(xPa, xEle - xPa, y1 + 1.6, QStringLiteral("Projeto/\nAtividade"));
    stacked(xEle, xAmt - xEle, y1 + 1.6, QStringLiteral("Elemento\nde Despesa"));
    stacked(amountX[0], a, y1, QStringLiteral("Total de\nCréditos\nDisponíveis"));
    stacked(amountX[1], a, y1, QStringLiteral("Suplemen\n-tação ou\nAnulação"));
    // Draws a caption over columns i and i+1 with a rule under it, the two half captions below,
    // and the half-height rule between them. It is used for columns 2–3, 4–5 and 7–8.
    const auto pair = [&](int i, const QString &caption) {
        h.add(Element::label({amountX[size_t(i)], top, 2 * a, mid - top}, caption, title, centred));
        h.add(Element::hline(amountX[size_t(i)], mid, 2 * a));
        h.add(Element::label(
            {amountX[size_t(i)], mid, a, bottom - mid}, QStringLiteral("No Mês"), title, centred));
        h.add(Element::label({amountX[size_t(i + 1)], mid, a, bottom - mid},
            QStringLiteral("Até o Mês"), title, centred));
        h.add(Element::vline(amountX[size_t(i + 1)], mid, bottom - mid));
    };
    pair(2, QStringLiteral("Despesa Empenhada"));
    pair(4, QStringLiteral("Despesa Anulada"));
    stacked(amountX[6], a, y1, QStringLiteral("Saldo dos\nCréditos\nDisponíveis"));
    pair(7, QStringLiteral("Despesa Realizada"));
    stacked(amountX[9], last, y1, QStringLiteral("Saldo do\nEmpenho ou\nRestos à Pagar"));
    // Full-height rules mark every single column and every pair boundary. The inner rules of the
    // pairs come from pair.
    for (double x : {xFun, xSub, xPro, xPa, xEle, amountX[0], amountX[1], amountX[2], amountX[4],
             amountX[6], amountX[7], amountX[9]})
        h.add(Element::vline(x, top, bottom - top));

    // Ten amounts summed over the unit, or over the report.
    const auto totalBand = [&](const QString &caption) {
        // Builds a fresh band on each call, so the unit footer and the report summary are separate
        // bands with the same layout.
        Band b(6);
        b.add(Element::box({0, 0.5, w, 5}, report::moneyGreen(), 0.2));
        b.add(Element::label({1, 0.5, xAmt - 2, 5}, caption, cellBold, left));
        for (int i = 0; i < printed.size(); ++i) {
            // Each width is reduced by 0.8 to leave a gap before the next rule.
            b.add(Element::sum({amountX[size_t(i)], 0.5, amountWidth(i) - 0.8, 5}, printed[i],
                cellBold, report::moneyFormat(), right));
            b.add(Element::vline(amountX[size_t(i)], 0.5, 5));
        }
        return b;
    };
    unit.footer = totalBand(QStringLiteral("TOTAL DA UNIDADE"));
    body.groups.push_back(unit);

    body.detail = Band(3.8);
    Band &dt = body.detail;
    const double rh = 3.8;
    dt.add(Element::field({xFun, 0, xSub - xFun, rh}, QStringLiteral("FUNCAO"), cell, centred));
    dt.add(Element::field({xSub, 0, xPro - xSub, rh}, QStringLiteral("SUBFUNCAO"), cell, centred));
    dt.add(Element::field({xPro, 0, xPa - xPro, rh}, QStringLiteral("PROGRAMA"), cell, centred));
    dt.add(Element::field({xPa, 0, xEle - xPa, rh}, QStringLiteral("PROJATIV"), cell, centred));
    dt.add(report::fittedField({xEle, 0, xAmt - xEle, rh}, QStringLiteral("CATEC"), cell, centred));
    // Fields follow printed by index, so amountX[i] and printed[i] must stay aligned.
    for (int i = 0; i < printed.size(); ++i)
        dt.add(Element::field({amountX[size_t(i)], 0, amountWidth(i) - 0.8, rh}, printed[i], cell,
            right, report::moneyFormat()));
    for (double x : {0.0, xFun, xSub, xPro, xPa, xEle})
        dt.add(Element::vline(x, 0, rh));
    for (double x : amountX)
        dt.add(Element::vline(x, 0, rh));
    dt.add(Element::vline(w, 0, rh));

    sec.summary = totalBand(QStringLiteral("TOTAL GERAL"));
    // The signatures go into the same summary band, below the grand total.
    addSignatureBlock(sec.summary, frame, w, 20, 6);
}

const AnnexDeclaration<AnexoVIData> &anexoVIDeclaration()
{
    // Landscape letter, fitted to the page width in preview.
    static const AnnexDeclaration<AnexoVIData> d {
        .numeral = QStringLiteral("VI"),
        .title = QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA"),
        .page = {QPageSize::Letter, QPageLayout::Landscape, report::PreviewZoom::PageWidth},
        .compute = computeAnexoVI,
        .frame =
            [](AnnexFrame &f, AnexoVIData &data, const ClientRecord &, const AnnexSelection &,
                const NoOptions &) {
                // The month is printed in every unit's header; the page header keeps the bare
                // label.
                data.unitReference = f.reference;
                // The page header now shows only the bare label. The layout reads the month from
                // data.unitReference set just above, so this hook has to run before layoutAnexoVI.
                f.reference = QStringLiteral("Referência : ");
            },
        .layout = layoutAnexoVI,
        .sheet =
            [](const AnexoVIData &data) {
                // The spreadsheet export gets the rows, the per-unit totals and the grand total as
                // three blocks.
                return std::vector<report::SheetBlock> {
                    {QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA"), data.rows,
                        {}},
                    {QStringLiteral("TOTAL DA UNIDADE"), data.unitTotals, {}},
                    {QStringLiteral("TOTAL GERAL"), data.grandTotal, {}}};
            },
    };
    return d;
}

} // namespace mirax::annexes
