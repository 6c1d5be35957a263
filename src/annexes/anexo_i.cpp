/*
 * Builds the bank reconciliation annex. computeAnexoI reads the rows of procedure CONCILIACAO for
 * the selection and hands them to applyAnexoIRules, which fills the description, shown value and
 * credit flag. anexoITotals then condenses them into per-account lines. It must run after the
 * rules because it sums VALOR and reads DESCRICAO. layoutAnexoI prints the same rows grouped by
 * account, then by kind, and anexoIDeclaration ties the dialog's account option, computation,
 * layout and spreadsheet export together.
 */
#include "annexes/anexo_i.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/search_filters.h"
#include "annexes/title_cells.h"
#include "report/formats.h"

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

namespace {

// Rules, totals and layout all use this one test, so an unprinted kind is also left out of the
// totals and hidden on the page.
bool feedsBalancesOnly(int grupo)
{
    return grupo == 1 || grupo == 6;
}

} // namespace

QString anexoIDescription(int grupo)
{
    switch (grupo) {
    case 2:
        return QStringLiteral("Depósitos Contabilizados e não Creditados em Banco");
    case 3:
        return QStringLiteral("Cheques Emitidos e ainda não debitados pelo Banco");
    default:
        // Example: kind 4 is described as "4".
        return QString::number(grupo);
    }
}

QString anexoICaption(const Entity &entity)
{
    return entityCaption(QStringLiteral(" Conciliação Bancária - "), entity);
}

bool bankAccountExists(db::Connection &connection, const QString &conta)
{
    db::Transaction tx = connection.begin();
    // The account exists when the query gives a row; the balance itself is not looked at.
    return tx.queryOne(QStringLiteral("select saldo from descon where conta=?"), {conta})
        .has_value();
}

QStringList anexoIColumns()
{
    // computeAnexoI adds the first nine columns in this order, and applyAnexoIRules fills the last
    // three.
    return {"BANCO", "NOME", "CONTA", "GRUPO", "DATA", "CHEQUE", "CREDIT", "DEBIT", "SALDO",
        "DESCRICAO", "VALOR", "MOSTRA_CREDITO"};
}

void applyAnexoIRules(report::DataSet &rows)
{
    // The credit column is shown by kind 2 and hidden by kind 3; a line of any other kind
    // keeps what the line before it set. Kinds 1 and 6 are not printed and change nothing.
    bool showCredit = true;
    // The switch is not reset between accounts, so a line of an undecided kind follows the last
    // kind 2 or 3 before it, even in another account. Example: kinds 2 (credit 100), 4 (credit 50,
    // debit 20), 3 (debit 30), 5 (credit 10, debit 5) show 100, 50, 30 and 5.
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int grupo = rows.value(r, QStringLiteral("GRUPO")).toInt();
        const Money credit = rows.money(r, QStringLiteral("CREDIT"));
        const Money debit = rows.money(r, QStringLiteral("DEBIT"));
        const bool printed = !feedsBalancesOnly(grupo);
        if (grupo == 2)
            showCredit = true;
        else if (grupo == 3)
            showCredit = false;
        const bool shows = printed && showCredit;
        rows.setValue(r, QStringLiteral("DESCRICAO"), anexoIDescription(grupo));
        rows.setValue(r, QStringLiteral("VALOR"),
            printed ? (shows && !credit.isZero() ? credit : debit) : Money());
        // Kinds 1 and 6 are flagged 0 even while the switch shows credits.
        rows.setValue(r, QStringLiteral("MOSTRA_CREDITO"), shows ? 1 : 0);
    }
}

AnexoIData computeAnexoI(db::Transaction &tx, const AnnexSelection &s, const AnexoIOptions &options)
{
    const QString g = s.trimmedGroup();
    const QString c = s.trimmedCode();
    // The reconciliation is worked out for the last day of the month the month box names.
    db::Sql sql(QStringLiteral("SELECT BC.BANCO, BC.NOME, CC.* FROM CONCILIACAO(?) CC "
                               "INNER JOIN DESCON DC ON DC.CONTA = CC.CONTA "
                               "INNER JOIN BANCOS BC ON DC.BANCO = BC.BANCO "),
        {s.period.last()});
    // A blank group still matches "%": every account whose group is not null.
    sql.like(
        QStringLiteral(" where DC.VINGRUPO like "), g + QLatin1Char('%'), 1, QStringLiteral(" "));
    // The code filter is a prefix match and applies only when a code is given.
    if (!c.isEmpty())
        sql.like(QStringLiteral(" and DC.VINCODIGO like "), c + QLatin1Char('%'), 1,
            QStringLiteral(" "));
    const QString conta = options.conta.trimmed();
    if (!conta.isEmpty())
        sql.like(QStringLiteral(" AND DC.CONTA = "), conta);
    // Without consolidation, only the selected entity's accounts are read.
    if (!s.consolidated())
        sql.bind(QStringLiteral(" AND DC.EMPRESA = "), qint64(s.entity.number));
    // The order is relied on downstream. anexoITotals and the report groups need each account's
    // lines together and each kind's lines together, and the first and last lines of an account
    // give its opening and closing balances.
    sql.add(QStringLiteral(" ORDER BY CC.CONTA, CC.GRUPO, CC.DATA, CC.CHEQUE"));

    auto rows = std::make_shared<report::DataSet>(anexoIColumns());
    db::Cursor cur = tx.query(sql);
    while (cur.next()) {
        const QDate data = cur.date("DATA");
        // The database's zero date becomes null, so the date cell prints blank.
        rows->addRow(
            {cur.text("BANCO"), cur.text("NOME"), cur.text("CONTA"), int(cur.integer("GRUPO")),
                data == db::zeroDate() ? QVariant() : QVariant(data), cur.text("CHEQUE"),
                cur.exact<Money>("CREDIT"), cur.exact<Money>("DEBIT"), cur.exact<Money>("SALDO")});
    }
    applyAnexoIRules(*rows);
    return {rows, anexoITotals(*rows)};
}

std::shared_ptr<report::DataSet> anexoITotals(const report::DataSet &rows)
{
    auto totals = std::make_shared<report::DataSet>(QStringList {QStringLiteral("CONTA"),
        QStringLiteral("NOME"), QStringLiteral("LINHA"), QStringLiteral("VALOR")});
    // Works over runs of equal CONTA, which the query's order makes contiguous; an empty row set
    // gives no totals. Example: an account with lines of kinds 1, 2, 2, 3 yields SALDO INICIAL,
    // TOTAL for kind 2, TOTAL for kind 3 and SALDO FINAL.
    int r = 0;
    while (r < rows.rowCount()) {
        const QString conta = rows.value(r, QStringLiteral("CONTA")).toString();
        const QString nome = rows.value(r, QStringLiteral("NOME")).toString();
        int end = r;
        while (
            end < rows.rowCount() && rows.value(end, QStringLiteral("CONTA")).toString() == conta)
            ++end;
        totals->addRow(
            {conta, nome, QStringLiteral("SALDO INICIAL"), rows.money(r, QStringLiteral("SALDO"))});
        // One total per printed kind, in print order: the sum of the value column.
        int k = r;
        while (k < end) {
            const int grupo = rows.value(k, QStringLiteral("GRUPO")).toInt();
            Money sum;
            int next = k;
            while (next < end && rows.value(next, QStringLiteral("GRUPO")).toInt() == grupo)
                sum += rows.money(next++, QStringLiteral("VALOR"));
            // A run of kind 1 or 6 is still stepped over, but it gets no line.
            if (!feedsBalancesOnly(grupo))
                totals->addRow({conta, nome,
                    QStringLiteral("TOTAL - ")
                        + rows.value(k, QStringLiteral("DESCRICAO")).toString(),
                    sum});
            k = next;
        }
        totals->addRow({conta, nome, QStringLiteral("SALDO FINAL"),
            rows.money(end - 1, QStringLiteral("SALDO"))});
        r = end;
    }
    return totals;
}

void layoutAnexoI(report::Report &r, const AnexoIData &data, const AnnexFrame &frame)
{
    const double w = r.page.printableWidth();

    report::Section &sec = r.section();
    report::Body &body = sec.body();
    body.data = data.rows;

    // Columns of the items: description, document, date, value.
    const double xDoc = 95.8, xData = xDoc + 36, xValor = xData + 30;
    const Font bold = Font::arial(9, true);
    const Font plain = Font::arial(9);

    // Each account on its own page: its header, opening balance, items and closing balance.
    report::GroupDef account(QStringLiteral("CONTA"));
    // Each account starts on a new page.
    account.newPage = true;
    account.header = Band(13);
    account.header.add(Element::box({0, 1, w, 5.5}, QColor(), 0.2));
    account.header.add(Element::computed(
        {1.5, 1, w - 3, 5.5},
        [](const report::PrintContext &c) {
            return QStringLiteral("Nº DA CONTA / BANCO: ") + c.text(QStringLiteral("CONTA"))
                + QStringLiteral(" / ") + c.text(QStringLiteral("NOME"));
        },
        bold, left));
    account.header.add(Element::box({0, 6.5, w, 5.5}, QColor(), 0.2));
    account.header.add(Element::computed(
        {1.5, 6.5, w - 3, 5.5},
        [](const report::PrintContext &c) {
            // The opening balance is the account's first SALDO and the closing balance its last,
            // the same values anexoITotals reports.
            return QStringLiteral("SALDO INICIAL: ")
                + report::formatValue(c.firstValue(QStringLiteral("SALDO")), report::moneyFormat());
        },
        bold, left));
    account.footer = Band(8);
    account.footer.add(Element::box({0, 1.5, w, 5.5}, report::moneyGreen(), 0.2));
    account.footer.add(Element::computed(
        {1.5, 1.5, w - 3, 5.5},
        [](const report::PrintContext &c) {
            return QStringLiteral("SALDO FINAL: ")
                + report::formatValue(c.lastValue(QStringLiteral("SALDO")), report::moneyFormat());
        },
        bold, left));
    body.groups.push_back(account);

    // The items of one kind kept together; kinds 1 and 6 only feed the balances.
    report::GroupDef kind(QStringLiteral("GRUPO"));
    kind.keepTogether = true;
    // Kinds 1 and 6 are hidden with the test the rules and totals use.
    kind.visible = [](const report::PrintContext &c) {
        return !feedsBalancesOnly(int(c.number(QStringLiteral("GRUPO"))));
    };
    kind.header = Band(6);
    addColumnTitles(kind.header, w, 0.5, 5.5,
        {{0, QStringLiteral("DESCRIÇÃO")}, {xDoc, QStringLiteral("DOCUMENTO")},
            {xData, QStringLiteral("DATA")}, {xValor, QStringLiteral("Valor")}},
        bold);
    // The total of the column the group shows (its credits, or its debits).
    kind.footer = Band(6.5);
    kind.footer.add(Element::box({0, 0, w, 5.5}, QColor(), 0.2));
    kind.footer.add(Element::label({1.5, 0, xValor - 3, 5.5}, QStringLiteral("TOTAL"), bold, left));
    kind.footer.add(Element::vline(xValor, 0, 5.5));
    // Sums VALOR over the kind's lines, which matches that kind's TOTAL line in anexoITotals.
    kind.footer.add(Element::sum({xValor, 0, w - xValor - 1.5, 5.5}, QStringLiteral("VALOR"), bold,
        report::moneyFormat(), right));
    body.groups.push_back(kind);

    body.detail = Band(5);
    body.detail.add(Element::vline(0, 0, 5).stretched());
    body.detail.add(
        Element::field({1.5, 0, xDoc - 3, 5}, QStringLiteral("DESCRICAO"), plain, left));
    body.detail.add(
        Element::field({xDoc, 0, xData - xDoc, 5}, QStringLiteral("CHEQUE"), plain, centred));
    body.detail.add(Element::field({xData, 0, xValor - xData, 5}, QStringLiteral("DATA"), plain,
        centred, QStringLiteral("dd/mm/yyyy")));
    // A zero value prints blank.
    body.detail.add(Element::field({xValor, 0, w - xValor - 1.5, 5}, QStringLiteral("VALOR"), plain,
        right, report::moneyFormat())
                        .blankZero());
    // Vertical rules at each column boundary and at the right edge stretch with the line.
    for (double x : {xDoc, xData, xValor, w})
        body.detail.add(Element::vline(x, 0, 5).stretched());

    sec.summary = signatureBlock(frame, w, 20);
}

const AnnexDeclaration<AnexoIData, AnexoIOptions> &anexoIDeclaration()
{
    // Built once on the first call. The dialog's "account" option becomes AnexoIOptions::conta,
    // and the spreadsheet gets the rows and the totals as two blocks.
    static const AnnexDeclaration<AnexoIData, AnexoIOptions> d {
        .numeral = QStringLiteral("I"),
        .title = QStringLiteral("CONCILIAÇÃO BANCÁRIA"),
        .numbered = false,
        .page = {QPageSize::Letter, QPageLayout::Portrait, report::PreviewZoom::Percent100},
        .before = [](db::Connection &, const AnnexSelection &, const AnnexOptions &o,
                      Messenger &) { return AnexoIOptions {o.value(QStringLiteral("account"))}; },
        .compute = computeAnexoI,
        .layout = layoutAnexoI,
        .sheet =
            [](const AnexoIData &data) {
                return std::vector<report::SheetBlock> {
                    {QStringLiteral("CONCILIAÇÃO BANCÁRIA"), data.rows, {}},
                    {QStringLiteral("TOTAIS"), data.totals, {}}};
            },
    };
    return d;
}

} // namespace mirax::annexes
