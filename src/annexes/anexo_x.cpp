/*
 * Builds the additional-credits annex: the month's decrees, each with seven sums of appropriation
 * changes, under the budget law's figures and above the totals, the supplemented total and the
 * signatures. Before anything is read, the DESDIS.ESPECIAL flags of all appropriations are
 * rewritten from their credit kind and committed in a transaction of their own. readAnexoX then
 * reads in a separate transaction, so the ordinary/special split of the amount queries sees the
 * flags that were just written. The seven entries of kAmounts set the column order of the decree
 * rows, the totals, the sheet and the page; layoutAnexoX assumes exactly seven of them, grouped
 * three, three and one. The frame step stores the client and the own header in the data, and the
 * layout prints both.
 */
#include "annexes/anexo_x.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/title_cells.h"
#include "base/db/sql.h"
#include "platform/interrupts.h"
#include "report/formats.h"

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

namespace {

// One amount column: field is both the dataset column name and the SQL alias of the sum, and
// condition is appended raw after the month range of DESALD.
struct AmountQuery
{
    const char *field;
    const char *condition;
};

// The seven amount datasets: the field each fills and its condition on DESALD/DESDIS.
const AmountQuery kAmounts[] = {
    {"ANULACAO", " AND desald.ie=1 and desald.valor > 0  AND (desdis.dotac <> 0 OR ESPECIAL='N') "},
    {"EXCESSO", " AND desald.ie=2 and (desdis.dotac <> 0 OR ESPECIAL='N') "},
    {"CREDITO", " AND desald.ie IN (3,4,5) and (desdis.dotac <> 0 OR ESPECIAL='N') "},
    {"EXTRA_ANULACAO",
        " AND desald.ie=1 and desald.valor > 0 AND "
        "(desdis.dotac = 0 AND (DESDIS.ESPECIAL<>'N' OR DESDIS.ESPECIAL IS NULL)) "},
    {"EXTRA_EXCESSO",
        " AND desald.ie=2 AND (desdis.dotac = 0 AND (DESDIS.ESPECIAL<>'N' OR DESDIS.ESPECIAL IS "
        "NULL)) "},
    {"EXTRA_CREDITO",
        " AND desald.ie IN (3,4,5) AND (desdis.dotac = 0 AND (DESDIS.ESPECIAL<>'N' OR "
        "DESDIS.ESPECIAL IS NULL)) "},
    {"REMANEJAMENTO", " AND desald.ie >5 AND DESALD.VALOR>0 "},
};

} // namespace

// readAnexoX never calls this; normaliseEspecial runs the statements in list order inside one
// transaction, so the blank-to-NULL step comes before the steps that test for NULL.
QStringList anexoXFlagStatements()
{
    // The third one tests with IS DISTINCT FROM so that an unset flag (NULL, also after the
    // first statement turned '' into NULL) of an ordinary credit becomes 'N' too.
    return {QStringLiteral("UPDATE DESDIS SET ESPECIAL=NULL WHERE ESPECIAL=''"),
        QStringLiteral("UPDATE DESDIS SET ESPECIAL='S' WHERE CREDITO='ES' and ESPECIAL<>'S' "),
        QStringLiteral("UPDATE DESDIS SET ESPECIAL='N' WHERE CREDITO='OR' AND  ESPECIAL IS "
                       "DISTINCT FROM 'N' "),
        QStringLiteral(
            "UPDATE DESDIS SET ESPECIAL=NULL WHERE CREDITO IS NULL AND  ESPECIAL IS NOT NULL ")};
}

// Both computeAnexoX and the declaration's before step run this ahead of the read, so the flags
// are committed before any amount is summed.
void normaliseEspecial(db::Connection &connection, int lockTimeoutSeconds)
{
    // Ctrl-C waits until the flags are committed or rolled back; the annex then stops, and the
    // connection is detached before the command ends as cancelled.
    platform::interrupts::DeferInterrupts write;
    {
        db::TxOptions o;
        o.isolation = db::Isolation::ReadCommitted;
        o.lockTimeoutSeconds = lockTimeoutSeconds;
        // ReadCommitted with the caller's lock timeout: the updates touch every matching DESDIS
        // row and run apart from the later read transaction.
        db::Transaction tx = connection.begin(o);
        for (const QString &sql : anexoXFlagStatements())
            tx.execute(sql); // an error leaves the transaction to roll back
        tx.commit();
    }
    // Interrupts are deferred again only after the inner block has closed the transaction, so a
    // Ctrl-C never lands between the updates and the commit.
    write.end();
}

QString anexoXWaitNote()
{
    return QStringLiteral("Este anexo grava no banco de dados: acerta DESDIS.ESPECIAL de todas "
                          "as dotações conforme o tipo de crédito, a cada emissão.");
}

QString anexoXHelpNote()
{
    return QStringLiteral(
        "Anexo X writes to the database on every run, in every month and for every entity:\n"
        "before reading anything it sets DESDIS.ESPECIAL of all appropriations in line with\n"
        "their credit kind (DESDIS.CREDITO), in a transaction of its own. When that fails\n"
        "(a lock held for more than 10 seconds, for instance) nothing is written or printed\n"
        "and the exit status is 3.\n");
}

// The stored percentage is passed as its scaled integer and its number of places, so it is
// formatted from the exact value rather than from a floating-point number.
QString anexoXPercent(Decimal<2> perce)
{
    return report::formatExact(QStringLiteral("0.##"), perce.scaled(), perce.places);
}

QString AnexoXLaw::leiText() const
{
    // An unset law number gives an empty string, so the law line then prints "Nº  DE".
    return lei ? QString::number(*lei) : QString();
}

QString AnexoXLaw::dateText() const
{
    return dtlei.isValid() ? dtlei.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString AnexoXLaw::revenueText() const
{
    return report::formatMoney(QStringLiteral("##,##0.00"), revenue);
}

// The authorised percentage, followed in parentheses by the money amount that
// revenue.percent(perce) yields for the forecast revenue; both parts come from the PARAMORC row
// and the RECDIS total.
QString AnexoXLaw::supplementText() const
{
    return anexoXPercent(perce) + QStringLiteral("%   ( ")
        + report::formatMoney(QStringLiteral("##,##0.00"), revenue.percent(perce))
        + QStringLiteral(" )");
}

QString AnexoXSupplemented::line() const
{
    // The supplemented amount with two decimals and its percentage with three decimals; the amount
    // stays at its default when the budget parameters have no law number.
    return QStringLiteral("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: ")
        + report::formatMoney(QStringLiteral("#,0.00"), amount) + QStringLiteral("  ( ")
        + report::formatExact(QStringLiteral("#,0.000"), percent.scaled(), percent.places)
        + QStringLiteral("% )");
}

// Derived from kAmounts, so the decree columns, the totals and the layout's fields stay in the
// same order as the queries.
QStringList anexoXAmountColumns()
{
    QStringList out;
    for (const AmountQuery &q : kAmounts)
        out << QString::fromLatin1(q.field);
    return out;
}

AnexoXData computeAnexoX(
    db::Connection &connection, const AnnexSelection &s, int lockTimeoutSeconds)
{
    // The flags are committed before the snapshot opens, so the snapshot sees them.
    normaliseEspecial(connection, lockTimeoutSeconds);
    db::Transaction tx = connection.begin(db::TxOptions::snapshotReadOnly());
    return readAnexoX(tx, s);
}

AnexoXData readAnexoX(db::Transaction &tx, const AnnexSelection &s, const NoOptions &)
{
    // January from the 1st: a decree of 1 January belongs to January, as in the submission.
    const Period p = s.period;
    // The entity condition of the amounts, the revenue and the supplemented total.
    db::Sql e;
    // Empty for a consolidated print; otherwise it is appended to the supplemented total and to
    // each of the seven sums, which join DESDIS.
    if (!s.consolidated())
        e.bind(QStringLiteral(" AND DESDIS.EMPRESA = "), qint64(s.entity.number));

    AnexoXData d;
    QStringList columns {"LEI", "DTLEI", "DECRETO", "DTLAN"};
    columns += anexoXAmountColumns();
    d.decrees = std::make_shared<report::DataSet>(columns);
    d.totals = std::make_shared<report::DataSet>(anexoXAmountColumns());
    d.lawLines = std::make_shared<report::DataSet>(QStringList {
        "LEI_ORCAMENTARIA", "RECEITA_PREVISTA", "SUPLEMENTACAO", "TOTAL_SUPLEMENTADO"});

    d.logo = readLogo(tx);
    const auto revenue = s.consolidated()
        ? tx.queryOne(QStringLiteral("SELECT SUM(RECDIS.TOTOR) TOTOR FROM RECDIS"))
        : tx.queryOne(
            QStringLiteral("SELECT SUM(RECDIS.TOTOR) TOTOR FROM RECDIS WHERE RECDIS.EMPRESA = ?"),
            {qint64(s.entity.number)});
    // No row leaves the forecast revenue at zero.
    d.law.revenue = revenue ? revenue->exact<Money>(0) : Money();
    db::Cursor param = tx.query(
        QStringLiteral("SELECT PARAMORC.LEI, PARAMORC.DTLEI, PARAMORC.PERCE FROM PARAMORC"));
    // Only the first PARAMORC row is read. A NULL law number leaves lei unset, which skips the
    // supplemented total and blanks the law's number in the lines.
    if (param.next()) {
        if (!param.isNull(0))
            d.law.lei = param.integer(0);
        if (!param.isNull(1))
            d.law.dtlei = param.date(1);
        d.law.perce = Decimal<2>::fromScaled(param.cents(2));
    }
    // Closed once its first row is read, before the next statements run on the same transaction.
    param.close();

    // One total over the month's decrees of the budget law: the supplementations of the
    // ordinary appropriations by their own rules (annulments by their positive side).
    if (d.law.lei) {
        // The changes of the month that the supplementation columns count, restricted to decrees
        // of this month that cite the budget law; the same decree month range is bound a second
        // time for the subquery.
        db::Sql supplemented(
            QStringLiteral("SELECT SUM(DESALD.VALOR) AS SUPLEMENTADO FROM DESALD "
                           "INNER JOIN DESDIS ON DESDIS.FICHA=DESALD.FICHA "
                           "WHERE (DESALD.DTLAN>=? AND DESALD.DTLAN<=?) "
                           "AND ((DESALD.IE=1 AND DESALD.VALOR>0) OR DESALD.IE IN (2,3,4,5)) "
                           "AND (DESDIS.DOTAC <> 0 OR ESPECIAL='N') "
                           "AND DESALD.DECRETO IN (SELECT CADDECRETO.DECRETO FROM CADDECRETO "
                           "WHERE CADDECRETO.DTLAN>=? AND CADDECRETO.DTLAN<=? AND "
                           "CADDECRETO.LEI = ?)"),
            {p.first(), p.last(), p.first(), p.last(), *d.law.lei});
        const auto row = tx.queryOne(supplemented.add(e));
        d.supplemented.amount = row ? row->exact<Money>(0) : Money();
    }
    const auto dotac = s.consolidated()
        ? tx.queryOne(QStringLiteral("SELECT SUM(DESDIS.DOTAC) FROM DESDIS"))
        : tx.queryOne(
            QStringLiteral("SELECT SUM(DESDIS.DOTAC) FROM DESDIS WHERE DESDIS.EMPRESA = ?"),
            {qint64(s.entity.number)});
    d.supplemented.dotac = dotac ? dotac->exact<Money>(0) : Money();
    // The supplemented amount is set against the total appropriation of the same scope: all
    // entities when consolidated, otherwise the selected one.
    d.supplemented.percent = d.supplemented.amount.percentOf<Rate::places>(d.supplemented.dotac);

    std::vector<QHash<qint64, Money>> amounts;
    // One hash per kAmounts entry, pushed in the same order, so amounts[k] belongs to the column
    // kAmounts[k].field. An appropriation with DOTAC 0 and ESPECIAL 'S' feeds the EXTRA_ columns,
    // while one with DOTAC 0 and ESPECIAL 'N' feeds the ordinary columns.
    for (const AmountQuery &q : kAmounts) {
        QHash<qint64, Money> byDecree;
        db::Sql sums(QStringLiteral("SELECT DESALD.DECRETO, SUM(DESALD.VALOR) AS %1 FROM DESALD "
                                    "INNER JOIN DESDIS ON DESDIS.FICHA=DESALD.FICHA "
                                    "WHERE DESALD.DTLAN>=? AND DESALD.DTLAN<=? ")
                         .arg(QString::fromLatin1(q.field))
                + QString::fromLatin1(q.condition),
            {p.first(), p.last()});
        sums.add(e).add(QStringLiteral(" GROUP BY DESALD.DECRETO"));
        db::Cursor cur = tx.query(sums);
        // A change without a decree is looked up by no printed decree.
        while (cur.next())
            if (!cur.isNull(0))
                byDecree.insert(cur.integer(0), cur.exact<Money>(1));
        amounts.push_back(byDecree);
    }
    // The decree list has no entity condition: in a single-entity print, a decree of the month
    // with no change of that entity prints a row of zeros.
    db::Cursor cur
        = tx.query(QStringLiteral(" SELECT CADDECRETO.LEI, CADDECRETO.DTLEI, "
                                  "CADDECRETO.DECRETO,CADDECRETO.DTLAN FROM CADDECRETO WHERE  "
                                  "CADDECRETO.DTLAN>=? AND CADDECRETO.DTLAN<=? "
                                  "ORDER BY CADDECRETO.DTLAN, CADDECRETO.DECRETO "),
            {p.first(), p.last()});
    std::vector<Money> totals(amounts.size());
    // A decree number that appears on two rows of the month receives the same sums on both rows,
    // and both rows enter the totals.
    while (cur.next()) {
        const qint64 decreto = cur.integer(2);
        QVariantList row {cur.isNull(0) ? QVariant() : QVariant(cur.integer(0)),
            cur.isNull(1) ? QVariant() : QVariant(cur.date(1)), decreto,
            cur.isNull(3) ? QVariant() : QVariant(cur.date(3))};
        for (size_t k = 0; k < amounts.size(); ++k) {
            // A decree without changes of kind k gets a default zero from QHash::value.
            const Money c = amounts[k].value(decreto);
            totals[k] += c;
            row << c;
        }
        d.decrees->addRow(row);
    }

    // With no decree in the month, the totals and law-line datasets stay empty, so the sheet then
    // shows only their titles.
    if (d.decrees->rowCount() > 0) {
        QVariantList t;
        for (const Money c : totals)
            t << c;
        d.totals->addRow(t);
        d.lawLines->addRow(
            {QStringLiteral("LEI ORÇAMENTÁRIA Nº %1 DE %2").arg(d.law.leiText(), d.law.dateText()),
                d.law.revenue, d.law.supplementText(), d.supplemented.line()});
    }
    return d;
}

void layoutAnexoX(report::Report &r, const AnexoXData &data, const AnnexFrame &)
{
    const double w = r.page.printableWidth();
    Band header = ownAnnexHeader(data.header, w);

    // The budget law's lines under the own header.
    const Font lawFont = Font::arial(8, true);
    // Four law lines of 4 units each are stacked under the own header, and the header grows to
    // hold them plus a margin of one unit.
    double y = header.height + 1;
    header.add(Element::label({0, y, w, 4},
        QStringLiteral("LEI ORÇAMENTÁRIA Nº %1 DE %2").arg(data.law.leiText(), data.law.dateText()),
        lawFont, left));
    y += 4;
    header.add(Element::label({0, y, w, 4},
        QStringLiteral("RECEITA PREVISTA:  R$ ") + data.law.revenueText(), lawFont, left));
    y += 4;
    header.add(Element::label({0, y, w, 4},
        QStringLiteral("PERCENTUAL AUTORIZADO NA LEI ORÇAMENTÁRIA PARA"), lawFont, left));
    y += 4;
    header.add(Element::label({0, y, w, 4},
        QStringLiteral("SUPLEMENTAÇÃO: ") + data.law.supplementText(), lawFont, left));
    y += 4;
    header.height = y + 1;
    r.pageHeader = header;

    // Columns: law (number, date), decree (number, date), seven amounts.
    const double xLeiD = 17, xDec = xLeiD + 20, xDecD = xDec + 17, xAmt = xDecD + 20;
    // The seven amount columns share the width left after the four law and decree columns: for a
    // printable width of 270, xAmt is 74, aw is 28 and ax(6) is 242.
    const double aw = (w - xAmt) / 7;
    const auto ax = [&](int k) { return xAmt + aw * k; };
    const Font t = Font::arial(8, true);

    report::Section &sec = r.section();
    sec.header = Band(14);
    Band &c = sec.header;
    c.add(Element::box({0, 1, w, 13}, report::moneyGreen(), 0.2));
    addTitleCell(c, 0, xAmt, 1, 4, QStringLiteral("AUTORIZAÇÃO"), t);
    addTitleCell(c, 0, xDec, 5, 4, QStringLiteral("LEI"), t);
    addTitleCell(c, xDec, xAmt, 5, 4, QStringLiteral("DECRETO"), t);
    addTitleCell(c, 0, xLeiD, 9, 5, QStringLiteral("Nº"), t);
    addTitleCell(c, xLeiD, xDec, 9, 5, QStringLiteral("DATA"), t);
    addTitleCell(c, xDec, xDecD, 9, 5, QStringLiteral("Nº"), t);
    addTitleCell(c, xDecD, xAmt, 9, 5, QStringLiteral("DATA"), t);
    addTitleCell(c, ax(0), ax(3), 1, 4, QStringLiteral("SUPLEMENTAÇÃO"), t);
    addTitleCell(c, ax(3), ax(6), 1, 4, QStringLiteral("ESPECIAL / EXTRAORDINARIO"), t);
    addTitleCell(c, ax(6), w, 1, 13, QStringLiteral("REMANEJAMENTO"), t);
    // The supplementation group starts at column 0 and the special group at column 3; each gets
    // the annulment, excess and surplus/credit-operation titles, matching ie 1, 2 and 3 to 5.
    for (int k : {0, 3}) {
        addTitleCell(c, ax(k), ax(k + 1), 5, 9, QStringLiteral("ANULAÇÃO"), t);
        addTitleCell(c, ax(k + 1), ax(k + 2), 5, 9, QStringLiteral("EXCESSO"), t);
        addTitleCell(c, ax(k + 2), ax(k + 3), 5, 9, QStringLiteral("SUPERAVIT\nOP. DE CREDITO"), t);
    }
    c.add(Element::hline(0, 5, ax(6)));
    c.add(Element::hline(0, 9, xAmt));
    for (double x : {xLeiD, xDecD})
        c.add(Element::vline(x, 9, 5));
    c.add(Element::vline(xDec, 5, 9));
    // The borders of the three groups (columns 0, 3 and 6) run from the top title row down; the
    // inner borders start below the group titles.
    for (int k = 0; k < 7; ++k)
        c.add(Element::vline(
            ax(k), k == 0 || k == 3 || k == 6 ? 1 : 5, k == 0 || k == 3 || k == 6 ? 13 : 9));

    report::Body &body = sec.body();
    body.data = data.decrees;
    body.detail = Band(4.5);
    Band &d = body.detail;
    const Font plain = Font::arial(8);
    d.add(Element::field({0, 0, xLeiD, 4.5}, QStringLiteral("LEI"), plain, centred));
    d.add(Element::field({xLeiD, 0, xDec - xLeiD, 4.5}, QStringLiteral("DTLEI"), plain, centred,
        QStringLiteral("dd/mm/yyyy")));
    d.add(Element::field({xDec, 0, xDecD - xDec, 4.5}, QStringLiteral("DECRETO"), plain, centred));
    d.add(Element::field({xDecD, 0, xAmt - xDecD, 4.5}, QStringLiteral("DTLAN"), plain, centred,
        QStringLiteral("dd/mm/yyyy")));
    const QStringList amountColumns = anexoXAmountColumns();
    for (int k = 0; k < 7; ++k)
        d.add(Element::field(
            {ax(k), 0, aw - 1.5, 4.5}, amountColumns[k], plain, right, report::moneyFormat()));
    for (double x : {0.0, xLeiD, xDec, xDecD, w})
        d.add(Element::vline(x, 0, 4.5));
    for (int k = 0; k < 7; ++k)
        d.add(Element::vline(ax(k), 0, 4.5));
    d.add(Element::hline(0, 4.5, w));

    // TOTAIS, the supplemented total and the three signature pairs, as stored.
    Band summary
        = signatureBand({{data.client.pren, data.client.pre}, {data.client.conn, data.client.con},
                            {data.client.tesn, data.client.tes}},
            w, 20, Font::arial(8));
    for (Element &e : summary.elements)
        e.rect.translate(0, 12);
    summary.height += 12;
    summary.add(Element::box({0, 0.5, w, 5.5}, report::moneyGreen(), 0.2));
    summary.add(Element::label({1.5, 0.5, xAmt - 3, 5.5}, QStringLiteral("TOTAIS"), t, left));
    for (int k = 0; k < 7; ++k) {
        // Element::sum adds the column over the printed decree rows, so the page's totals come
        // from the body rather than from data.totals.
        summary.add(Element::sum(
            {ax(k), 0.5, aw - 1.5, 5.5}, amountColumns[k], t, report::moneyFormat(), right));
        summary.add(Element::vline(ax(k), 0.5, 5.5));
    }
    // The supplemented-total line spans the full width below the totals line.
    summary.add(Element::label({0, 7.5, w, 4.5}, data.supplemented.line(), t, left)
                    .named(QStringLiteral("ppSuplementado")));
    sec.summary = summary;
}

const AnnexDeclaration<AnexoXData> &anexoXDeclaration()
{
    static const AnnexDeclaration<AnexoXData> d {
        .numeral = QStringLiteral("X"),
        .title = QStringLiteral("DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS"),
        .ownHeader = true,
        .page = {QPageSize::A4, QPageLayout::Landscape, report::PreviewZoom::PageWidth},
        // The flags first, committed: the page then reads the books as this print leaves them,
        // so its supplemented total agrees with its own decree lines and with every later print.
        .before =
            [](db::Connection &connection, const AnnexSelection &, const AnnexOptions &,
                Messenger &) {
                // The flags are written here, outside the read transaction, and the annex goes on
                // to readAnexoX only after they have been committed.
                normaliseEspecial(connection, anexoXLockTimeoutSeconds);
                return NoOptions {};
            },
        .compute = readAnexoX,
        .frame =
            [](AnnexFrame &f, AnexoXData &data, const ClientRecord &client, const AnnexSelection &s,
                const NoOptions &) {
                // layoutAnexoX reads data.client for the signatures and data.header for the page
                // header, so this step must run before the layout.
                data.client = client;
                data.header = ownHeader(f, client, data.logo, s.period);
            },
        .layout = layoutAnexoX,
        .sheet =
            [](const AnexoXData &data) {
                // Three blocks: the decree rows, the totals row and the law line; the last two are
                // empty when the month has no decree.
                return std::vector<report::SheetBlock> {
                    {QStringLiteral("DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS"), data.decrees, {}},
                    {QStringLiteral("TOTAIS"), data.totals, {}},
                    {QStringLiteral("LEI ORÇAMENTÁRIA"), data.lawLines, {}}};
            },
    };
    return d;
}

} // namespace mirax::annexes
