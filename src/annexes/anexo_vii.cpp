#include "annexes/anexo_vii.h"
#include "annexes/title_cells.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/fund_link_condition.h"
#include "report/fit_text.h"
#include "report/formats.h"

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

namespace {

// Cash accounts: balance-sheet code 3111..., or the treasury's own "bank" 000.
const QString kCashOnly = QStringLiteral(" and      (c.balco like '3111%' or c.banco='000')");

} // namespace

QString anexoVIICaption(const Entity &entity)
{
    return entityCaption(QStringLiteral(" Impressão de Livro Caixa - "), entity);
}

QString anexoVIINoMovementText()
{
    return QStringLiteral("Não existe movimentação no periodo especificado");
}

QStringList anexoVIIColumns()
{
    return {"REG", "DTLAN", "ORDEM", "BCO", "CONTA", "CHEQN", "HISTORICO", "DEBITO", "CREDITO",
        "NTRANSF", "SALDO"};
}

AnexoVIIData computeAnexoVII(db::Transaction &tx, const AnnexSelection &s, bool cashOnly)
{
    const Period p = s.period;
    db::Sql filter;
    if (cashOnly)
        filter.add(kCashOnly);
    filter.add(fundLinkPrefixCondition(QStringLiteral("c"), s));
    filter.add(entityCondition(QStringLiteral("c.empresa"), s));

    // Every selection has a condition on the account (its fund-link group at least), which no
    // movement without an account passes: the accounts are joined as an inner join, so the
    // engine may reach the movements through the chosen accounts instead of looking an account
    // up for every movement of the year.
    // The balance before the period is read; the balance at the end of the period is that
    // balance plus the period's movements, which are read anyway for the rows: the same
    // movements and conditions, so the last running balance is the balance up to the end
    // without reading the whole year again. A side without any movement sums to NULL: each
    // sum counts as 0 then.
    db::Sql balance(
        QStringLiteral("select coalesce(sum(o.credi),0)-coalesce(sum(o.debit),0) as saldo "
                       "from ordcai o inner join descon c on c.conta=o.conta where o.dtlan<?"),
        {movementStart(p)});
    balance.add(filter);
    db::Sql movements(
        QStringLiteral("select  o.DtLan,o.NTRANSF, o.Ordcre as Ordem, c.Banco as Bco, o.Conta, "
                       "o.Cheqn,        o.Nome as Historico, o.Credi as Debito, o.Debit as "
                       "Credito from ordcai o inner join descon c on c.conta=o.conta where "
                       "o.dtlan>=? and       o.dtlan<=?"),
        {movementStart(p), p.last()});
    movements.add(filter).add(QStringLiteral(" ORDER BY 1,2,3,8"));

    AnexoVIIData data;
    data.rows = std::make_shared<report::DataSet>(anexoVIIColumns());
    data.saldoAnterior = tx.queryOne(balance)->exact<Money>(0);

    // The running balance, from the balance before the period; a missing side of a movement
    // counts as 0.
    Money saldo = data.saldoAnterior;
    int reg = 0;
    db::Cursor cur = tx.query(movements);
    // Columns by position, as the statement lists them: DtLan, NTRANSF, Ordem, Bco, Conta,
    // Cheqn, Historico, Debito, Credito.
    while (cur.next()) {
        saldo = saldo - cur.exact<Money>(8) + cur.exact<Money>(7);
        data.rows->addRow({++reg, cur.date(0), cur.value(2), cur.value(3), cur.text(4),
            cur.value(5), cur.value(6), cur.value(7), cur.value(8), cur.value(1), saldo});
    }
    data.saldoAtual = saldo;
    data.balances = std::make_shared<report::DataSet>(
        QStringList {QStringLiteral("LINHA"), QStringLiteral("SALDO")});
    data.balances->addRow({QStringLiteral("Saldo Anterior"), data.saldoAnterior});
    data.balances->addRow({QStringLiteral("Saldo Seguinte"), data.saldoAtual});
    return data;
}

void layoutAnexoVII(report::Report &r, const AnexoVIIData &data, const AnnexFrame &frame)
{
    const double w = r.page.printableWidth();

    // Columns: number, date, description, document, debit, credit, balance.
    const double xData = 13, xHist = 31, xDoc = 93, xDeb = 116, xCred = 145, xSaldo = 174;
    const Font title = Font::arial(8, true);
    const Font plain = Font::arial(8);
    const Font bold = Font::arial(8, true);

    report::Section &sec = r.section();
    // Column titles and the balance before the period, on every page.
    sec.header = Band(15.5);
    addColumnTitles(sec.header, w, 1, 8,
        {{0, QStringLiteral("Nº de\nOper.")}, {xData, QStringLiteral("Data")},
            {xHist, QStringLiteral("Histórico")}, {xDoc, QStringLiteral("Doc. de\nSustentação")},
            {xDeb, QStringLiteral("Débito")}, {xCred, QStringLiteral("Crédito")},
            {xSaldo, QStringLiteral("Saldo\nFinal")}},
        title);
    sec.header.add(
        Element::label({xHist, 10, 60, 5}, QStringLiteral("Saldo Anterior"), bold, left));
    sec.header.add(Element::label({xSaldo, 10, w - xSaldo - 1, 5},
        report::formatMoney(report::moneyFormat(), data.saldoAnterior), bold, right)
                       .asAmount());

    report::Body &body = sec.body();
    body.data = data.rows;
    body.detail = Band(4.2);
    body.detail.add(Element::computed(
        {0, 0, xData, 4.2},
        [](const report::PrintContext &c) {
            return QStringLiteral("%1").arg(
                qint64(c.number(QStringLiteral("REG"))), 5, 10, QLatin1Char('0'));
        },
        plain, centred));
    body.detail.add(Element::field({xData, 0, xHist - xData, 4.2}, QStringLiteral("DTLAN"), plain,
        centred, QStringLiteral("dd/mm/yyyy")));
    body.detail.add(report::fittedField(
        {xHist + 1, 0, xDoc - xHist - 2, 4.2}, QStringLiteral("HISTORICO"), plain));
    body.detail.add(report::fittedField(
        {xDoc + 1, 0, xDeb - xDoc - 2, 4.2}, QStringLiteral("CHEQN"), plain, centred));
    body.detail.add(Element::field({xDeb, 0, xCred - xDeb - 1, 4.2}, QStringLiteral("DEBITO"),
        plain, right, report::moneyFormat()));
    body.detail.add(Element::field({xCred, 0, xSaldo - xCred - 1, 4.2}, QStringLiteral("CREDITO"),
        plain, right, report::moneyFormat()));
    body.detail.add(Element::field({xSaldo, 0, w - xSaldo - 1, 4.2}, QStringLiteral("SALDO"), plain,
        right, report::moneyFormat()));

    // The balance at the end of the period, then the manager's and the treasurer's signatures.
    Band summary(7);
    summary.add(Element::box({0, 1, w, 6}, report::moneyGreen(), 0.2));
    summary.add(Element::label({xHist, 1, 60, 6}, QStringLiteral("Saldo Seguinte"), bold, left));
    summary.add(Element::label({xSaldo, 1, w - xSaldo - 1, 6},
        report::formatMoney(report::moneyFormat(), data.saldoAtual), bold, right)
                    .asAmount());
    addSignatureBlock(summary, frame, w, 20, summary.height);
    sec.summary = summary;
}

const AnnexDeclaration<AnexoVIIData, bool> &anexoVIIDeclaration()
{
    static const AnnexDeclaration<AnexoVIIData, bool> d {
        .numeral = QStringLiteral("VII"),
        .title = QStringLiteral("DEMONSTRATIVO DA CONTA CAIXA"),
        .page = {QPageSize::Letter, QPageLayout::Portrait, report::PreviewZoom::Percent100},
        .before = [](db::Connection &, const AnnexSelection &, const AnnexOptions &o,
                      Messenger &) { return o.contains(QStringLiteral("cash-only")); },
        .compute = computeAnexoVII,
        .nothing = [](const AnexoVIIData &data) -> std::optional<NoReport> {
            if (!data.rows->isEmpty())
                return std::nullopt;
            return NoReport {QStringLiteral("Atenção"), anexoVIINoMovementText()};
        },
        .frame =
            [](AnnexFrame &f, AnexoVIIData &, const ClientRecord &client, const AnnexSelection &,
                bool) {
                // The treasurer signs at the right instead of the accountant.
                f.accountant = client.tesn.toUpper();
                f.accountantRole = client.tes.toUpper();
            },
        .layout = layoutAnexoVII,
        .sheet =
            [](const AnexoVIIData &data) {
                return std::vector<report::SheetBlock> {
                    {QStringLiteral("DEMONSTRATIVO DA CONTA CAIXA"), data.rows, {}},
                    {QStringLiteral("SALDOS"), data.balances, {}}};
            },
    };
    return d;
}

} // namespace mirax::annexes
