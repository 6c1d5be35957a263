#include "annexes/anexo_iv.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/search_filters.h"
#include "report/fit_text.h"
#include "report/formats.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

namespace {

AnexoIVLine line(const char *titulo, const char *codigo = "", const char *filtro = "",
    bool tit = false, bool extra = false)
{
    return {QString::fromUtf8(titulo), QString::fromLatin1(codigo), QString::fromLatin1(filtro),
        tit, extra};
}

} // namespace

const std::vector<AnexoIVLine> &anexoIVRevenueLines()
{
    constexpr bool S = true, N = false;
    static const std::vector<AnexoIVLine> lines {
        line("ORÇAMENTÁRIO", "10",
            "1%' or X.CODRE like '2%' or X.CODRE like '97%' or X.CODRE like '95%", S, N),
        line(" Receitas Correntes", "1000", "1%", N, N),
        line("  Receita Tributária", "110000", "11%", N, N),
        line("  Receita de Contribuições", "120000", "12%", N, N),
        line("  Receita Patrimonial", "130000", "13%", N, N),
        line("  Receita Agropecuária", "140000", "14%", N, N),
        line("  Receita Industrial", "150000", "15%", N, N),
        line("  Receita de Serviços", "160000", "16%", N, N),
        line("  Transferências Correntes", "170000", "17%", N, N),
        line("  Outras Receitas Correntes", "190000", "19%", N, N),
        line(" Receita de Capital", "2000", "2%", N, N),
        line("RECEITAS INTRA-ORÇAMENTÁRIAS", "2100", "7%", S, N),
        line(" Deduções da Receita Bruta", "9700", "97%' or X.CODRE like '95%", N, N),
        line("EXTRA-ORÇAMENTÁRIA", "24", "", S, S),
        line(" Restos a Pagar", "", "", N, S),
        line("  (Contrapartida de despesa a pagar)", "", "", N, S),
        line(" Despesas orcam. do exercício a pagar", "2420", "", N, S),
        line(" Anulação emp. de meses anteriores", "2421", "", N, S),
        line(" Depósitos", "2430", " and (X.BALCO like '323%') and (X.BALCO not like '3237%')", N,
            S),
        line(" Transferencias Financeiras", "2430", " and (X.BALCO like '3237%') ", N, S),
        line(" Outras Operações", "2440", " and (not X.BALCO like '323%') ", N, S),
        line("", "", "", N, S),
        line("SALDO MES ANTERIOR", "25", "311%' or X.BALCO like '312%", S, N),
        line(" Disponível", "2510", "311%' or X.BALCO like '312%", N, N),
        line("  Caixa", "251101", "3111%", N, N),
        // Every alternative a plain prefix: "3115%" followed by a blank would match no code.
        line("  Bancos e Correspondentes", "251102",
            "3112%' or X.BALCO like '3113%' or X.BALCO like '3114%' or X.BALCO like '3115%", N, N),
        line("  Vinculado do C/C Bancárias", "251105", "312%", N, N),
        line("  Exatores", "", "", N, N),
    };
    return lines;
}

const std::vector<AnexoIVLine> &anexoIVExpenditureLines()
{
    constexpr bool S = true, N = false;
    static const std::vector<AnexoIVLine> lines = [] {
        static const char *const functions[] = {" Legislativa", " Judiciária",
            " Essencial à Justiça", " Administração", " Defesa Nacional", " Segurança Pública",
            " Relações Exteriores", " Assistência Social", " Previdência Social", " Saúde",
            " Trabalho", " Educação", " Cultura", " Direitos da Cidadania", " Urbanismo",
            " Habitação", " Saneamento", " Gestão Ambiental", " Ciência e Tecnologia",
            " Agricultura", " Organização Agrária", " Indústria", " Comércio e Serviços",
            " Comunicações", " Energia", " Transporte", " Desporto e Lazer", " Encargos Especiais"};
        std::vector<AnexoIVLine> l;
        l.push_back(
            line("ORÇAMENTÁRIO", "21", "0%' or X.CFPRO like '1%' or X.CFPRO like '2%", S, N));
        for (int f = 1; f <= 28; ++f) {
            const QString nn = QStringLiteral("%1").arg(f, 2, 10, QLatin1Char('0'));
            l.push_back({QString::fromUtf8(functions[f - 1]), QStringLiteral("2111") + nn,
                nn + QLatin1Char('%'), N, N});
        }
        l.push_back(line("EXTRA-ORÇAMENTÁRIA", "23", "", S, S));
        l.push_back(line(" Restos a Pagar", "2310", "", N, S));
        l.push_back(line("  (Pagamento no Exercício)", "", "", S, N));
        l.push_back(line(" Empenhos anter. pagos no mês", "2331", "", N, S));
        l.push_back(line(" Anulação pgto de meses anteriores", "2332", "", N, S));
        l.push_back(line(" Depósitos", "2330",
            " and (DESDIS.BALCO like '323%') and (DESDIS.BALCO not like '3237%') ", N, S));
        l.push_back(
            line(" Transferencia Financeiras", "2330", " and (DESDIS.BALCO like '3237%') ", N, S));
        l.push_back(line(" Outras Operações", "2340",
            " and (DESDIS.BALCO not like '323%') and (DESDIS.BALCO not like '3211%')", N, S));
        l.push_back(line("", "", "", N, S));
        l.push_back(line("SALDO PARA O MES SEGUINTE", "25", "311%' or X.BALCO like '312%", S, N));
        l.push_back(line(" Disponível", "2510", "311%' or X.BALCO like '312%", N, N));
        l.push_back(line("  Caixa", "251101", "3111%", N, N));
        l.push_back(line("  Bancos e Correspondentes", "251102",
            "3112%' or X.BALCO like '3113%' or X.BALCO like '3114%' or X.BALCO like '3115%", N, N));
        l.push_back(line("  Vinculado em C/C Bancárias", "251105", "312%", N, N));
        l.push_back(line("  Exatores", "", "", N, N));
        return l;
    }();
    return lines;
}

QStringList anexoIVColumns()
{
    return {QStringLiteral("TITULO"), QStringLiteral("EXTRA"), QStringLiteral("balco"),
        QStringLiteral("Nome_Conta"), QStringLiteral("Valor1"), QStringLiteral("Valor2"),
        QStringLiteral("Valor3")};
}

QString anexoIVTotal(Money amount)
{
    return report::formatMoney(QStringLiteral("#,0.00;-#0,0.00"), amount);
}

namespace {

struct Amounts
{
    qint64 month = 0; // vm
    qint64 year = 0; // vy
};

enum class Side { Revenue, Expenditure };

class Reader
{
public:
    Reader(db::Transaction &tx, const AnnexSelection &s)
        : m_tx(tx)
        , m_movementFrom(movementStart(s.period))
        , m_monthEndDate(s.period.last())
        , m_m(s.month())
        , m_consolidated(s.consolidated())
        , m_empresa(s.entity.number)
        , m_group(s.trimmedGroup() + QLatin1Char('%'))
        , m_code(s.trimmedCode() + QLatin1Char('%'))
    {
    }

    Amounts row(Side side, const AnexoIVLine &l)
    {
        const QString &c = l.codigo;
        if (c.startsWith(QLatin1String("25")))
            return side == Side::Revenue ? balanceBroughtForward(l.filtro)
                                         : balanceCarriedForward(l.filtro);
        if (c == QLatin1String("2430") || c == QLatin1String("2440"))
            return extraReceipts(l.filtro);
        if (c == QLatin1String("2420"))
            return unpaidCommitments();
        if (c == QLatin1String("2421"))
            return annulledEarlierCommitments();
        if (c == QLatin1String("2330") || c == QLatin1String("2340"))
            return extraPayments(l.filtro);
        if (c == QLatin1String("2331"))
            return otherMonthsPaid();
        if (c == QLatin1String("2332"))
            return otherMonthsCancelled();
        if (c == QLatin1String("2310"))
            return carriedOverPaid();
        if (c == QLatin1String("2100"))
            return intraBudgetRevenue();
        if (l.filtro.trimmed().isEmpty())
            return {};
        return side == Side::Revenue ? budgetRevenue(l.filtro) : budgetExpenditure(l.filtro);
    }

private:
    // " AND (A.VINGRUPO LIKE g% AND A.VINCODIGO LIKE c%)": a NULL link never matches.
    db::Sql link(const QString &alias, bool leadingAnd = true) const
    {
        db::Sql f;
        f.like(QStringLiteral("%1 (%2.VINGRUPO LIKE ")
                   .arg(leadingAnd ? QStringLiteral(" AND") : QString(), alias),
            m_group);
        f.like(
            QStringLiteral(" AND %1.VINCODIGO LIKE ").arg(alias), m_code, 1, QStringLiteral(") "));
        return f;
    }
    // " AND column = entity", nothing when consolidated.
    db::Sql entity(const QString &column) const
    {
        db::Sql f;
        if (!m_consolidated)
            f.bind(
                QStringLiteral(" AND %1 = ").arg(column), qint64(m_empresa), QStringLiteral(" "));
        return f;
    }

    qint64 one(const db::Sql &q)
    {
        db::Cursor c = m_tx.query(q);
        return c.next() ? c.cents(0) : 0;
    }

    // Cash movements are credits minus debits; a movement with one side NULL counts its other.
    static QString cashBalance()
    {
        return QStringLiteral("SELECT SUM(COALESCE(CAST(O.CREDI AS NUMERIC(14,2)), 0) - "
                              "COALESCE(CAST(O.DEBIT AS NUMERIC(14,2)), 0)) AS VALOR FROM ORDCAI "
                              "O LEFT JOIN DESCON X ON X.CONTA=O.CONTA WHERE O.DTLAN");
    }

    // The cash balances before the period and up to its end, per ledger account, read once for
    // every balance row: each row adds the accounts its filter's prefixes select. Every movement
    // is rounded to cents as the per-row statement rounds it, so the sums stay exact.
    // The reading starts from the accounts the selection keeps and reaches each one's movements
    // through the account (the outer join fixes that order, and "+ 0" keeps the date out of the
    // way), rather than walking the whole year's movements by date and looking up each one's
    // account; an account without movements up to the end adds nothing, as before.
    struct LedgerBalance
    {
        QString balco;
        qint64 before = 0;
        qint64 upToEnd = 0;
    };
    const std::vector<LedgerBalance> &ledgerBalances()
    {
        if (m_balancesRead)
            return m_balances;
        const QString movement = QStringLiteral("(COALESCE(CAST(O.CREDI AS NUMERIC(14,2)), 0) - "
                                                "COALESCE(CAST(O.DEBIT AS NUMERIC(14,2)), 0))");
        db::Sql q;
        q << "SELECT X.BALCO, SUM(CASE WHEN O.DTLAN<";
        q.value(m_movementFrom) << " THEN " << movement << " END), SUM(" << movement
                                << ") FROM DESCON X LEFT JOIN ORDCAI O ON O.CONTA=X.CONTA AND "
                                   "O.DTLAN + 0<=";
        q.value(m_monthEndDate) << " WHERE X.BALCO IS NOT NULL " << link("X") << " "
                                << entity("X.EMPRESA") << " GROUP BY X.BALCO";
        db::Cursor c = m_tx.query(q);
        while (c.next())
            m_balances.push_back({c.text(0), c.cents(1), c.cents(2)});
        m_balancesRead = true;
        return m_balances;
    }

    // The prefixes of a filter made only of "p%" alternatives on one column ("311%' or X.BALCO
    // like '312%"); nothing when it holds anything else.
    static std::optional<QStringList> prefixes(const QString &filtro, const QString &column)
    {
        QStringList out;
        for (QString p : filtro.split(QStringLiteral("' or %1 like '").arg(column))) {
            if (!p.endsWith(QLatin1Char('%')))
                return std::nullopt;
            p.chop(1);
            if (p.isEmpty() || p.contains(QLatin1Char('%')) || p.contains(QLatin1Char('_'))
                || p.contains(QLatin1Char('\'')))
                return std::nullopt;
            out << p;
        }
        return out;
    }

    // The balance of the accounts a filter selects, before the period or up to its end.
    std::optional<qint64> cashBalance(const QString &filtro, bool upToEnd)
    {
        const std::optional<QStringList> p = prefixes(filtro, QStringLiteral("X.BALCO"));
        if (!p)
            return std::nullopt;
        qint64 sum = 0;
        for (const LedgerBalance &b : ledgerBalances())
            if (std::any_of(
                    p->begin(), p->end(), [&](const QString &x) { return b.balco.startsWith(x); }))
                sum += upToEnd ? b.upToEnd : b.before;
        return sum;
    }

    Amounts balanceBroughtForward(const QString &filtro)
    {
        db::Sql vy;
        vy << "SELECT SUM(CAST(X.SALDOINICIAL AS NUMERIC(14,2))) AS VALOR FROM DESCON X WHERE "
              "(X.BALCO LIKE '"
           << filtro << "') " << link("X") << " " << entity("X.EMPRESA");
        if (const std::optional<qint64> vm = cashBalance(filtro, false))
            return {*vm, one(vy)};
        db::Sql vm;
        vm << cashBalance() << "<";
        vm.value(m_movementFrom) << " AND (X.BALCO LIKE '" << filtro << "') " << link("X") << " "
                                 << entity("X.EMPRESA");
        return {one(vm), one(vy)};
    }

    Amounts balanceCarriedForward(const QString &filtro)
    {
        if (const std::optional<qint64> v = cashBalance(filtro, true))
            return {*v, *v};
        db::Sql vm;
        vm << cashBalance() << "<=";
        vm.value(m_monthEndDate) << " AND (X.BALCO LIKE '" << filtro << "')" << link("X") << " "
                                 << entity("X.EMPRESA");
        const qint64 v = one(vm);
        return {v, v};
    }

    // Receipts on extra-budget revenue lines only: the ledger account of a budget line would
    // otherwise count its receipts a second time among the extra-budget inflows.
    Amounts extraReceipts(const QString &filtro)
    {
        const QString head = QStringLiteral(
            "SELECT CAST(SUM(R.VAREC) AS NUMERIC(14,2)) AS VALOR FROM RECEIT R INNER JOIN "
            "RECDIS X ON X.FICHA=R.FICHA WHERE X.EXTRA = 'S' AND ");
        db::Sql vm;
        vm << head << "R.DTLAN>=";
        vm.value(m_movementFrom) << " AND R.DTLAN<=";
        vm.value(m_monthEndDate) << " " << filtro << link("X") << " " << entity("X.EMPRESA");
        db::Sql vy;
        vy << head << "R.DTLAN<=";
        vy.value(m_monthEndDate) << " " << filtro << link("X") << " " << entity("X.EMPRESA");
        return {one(vm), one(vy)};
    }

    // The values of each month 1..M of each of the n value columns of a reading grouped by
    // month (month, values...); a month without a row, or a NULL sum, is 0.
    std::vector<std::vector<qint64>> monthly(const db::Sql &q, int n)
    {
        std::vector<std::vector<qint64>> w(
            size_t(n), std::vector<qint64>(size_t(std::max(m_m, 0)) + 1, 0));
        db::Cursor c = m_tx.query(q);
        while (c.next()) {
            const qint64 i = c.integer(0);
            if (!c.isNull(0) && i >= 1 && i <= m_m)
                for (int k = 0; k < n; ++k)
                    w[size_t(k)][size_t(i)] += c.cents(k + 1);
        }
        return w;
    }
    std::vector<qint64> monthly(const db::Sql &q) { return monthly(q, 1)[0]; }

    // vm is w(M), vy the sum of w(1..M).
    Amounts fromMonths(const std::vector<qint64> &w) const
    {
        Amounts a;
        for (int i = 1; i <= m_m; ++i)
            a.year += w[size_t(i)];
        if (m_m >= 1)
            a.month = w[size_t(m_m)];
        return a;
    }

    // The year's commitments read once for the function rows and the month-by-month rows of
    // the commitments ("2420", "2421"), grouped by the first two characters of the programme
    // code (CFPRO) and by the commitment's month. Each conditional sum is one statement's
    // conditions; the link and entity conditions, the same in all, stand in the WHERE.
    // - Function rows: each row adds the codes its filter's prefixes select, which is what its
    //   LIKE selects ("04%" and "0%' or X.CFPRO like '1%..." are prefixes of at most two
    //   characters), over every month: the month's commitments (annulments of the month
    //   included), and those up to the end of the month with annulments counted only against a
    //   commitment of a month up to M.
    // - Month by month, over every code: the month of the commitment stands where each month of
    //   the loop would, so every month gets exactly the rows it would select on its own. On the
    //   budget lines (EXTRA 'N'): the commitments net of their annulments of the same month and
    //   the payments of the same month (both of "2420"), and the annulments of commitments of
    //   earlier months ("2421").
    // "annulled commitment of month m" asks for the commitment the row points at (PKEMPA) with
    // EXISTS against that commitment instead of "PKEMPA IN (every commitment of month m)": the
    // same rows (a NULL PKEMPA or a commitment without date matches neither way, and EXISTS
    // cannot count a row twice), without a list of the year's commitments per row. "+ 0" keeps
    // the date index out: every commitment of the year is up to December, and crossing that
    // index with the budget line's, line by line, costs more than it saves.
    struct Commitments
    {
        std::map<QString, Amounts> functions; // per code, added over the months
        std::vector<qint64> net; // A of "2420", per month
        std::vector<qint64> paid; // B of "2420", per month
        std::vector<qint64> annulledEarlier; // "2421", per month
    };
    const Commitments &commitments()
    {
        if (m_commitments)
            return *m_commitments;
        // An annulment (negative VADEM) or cancelled payment (negative VAPAG) whose annulled
        // commitment's month compares so with the row's own month.
        const auto annulled = [](const char *vaField, const char *monthComparison) {
            return QStringLiteral(
                "DP.%1<0 AND EXISTS (SELECT 1 FROM DESPES P WHERE "
                "P.PKEMP=DP.PKEMPA AND EXTRACT(MONTH FROM P.DATAE)%2EXTRACT(MONTH "
                "FROM DP.DATAE))")
                .arg(QLatin1String(vaField), QLatin1String(monthComparison));
        };
        // The sums are taken per budget line and month first, from the commitments alone, and
        // the lines (their programme code, EXTRA and entity) joined to those few groups: the
        // conditions on EXTRA move out of the inner sums to the outer ones, since every
        // commitment of a line shares its line's EXTRA, and sums of exact NUMERIC amounts add
        // up the same in two steps. A commitment whose line is missing counts nowhere, as with
        // the inner join on every commitment.
        db::Sql q;
        q << "SELECT SUBSTRING(X.CFPRO FROM 1 FOR 2), G.MES, SUM(G.FMONTH), SUM(G.FYEAR), "
             "SUM(CASE WHEN X.EXTRA='N' THEN G.NET END), SUM(CASE WHEN X.EXTRA='N' THEN G.PAID "
             "END), SUM(CASE WHEN X.EXTRA='N' THEN G.ANNULLED END) FROM (SELECT DP.FICHA, "
             "EXTRACT(MONTH FROM DP.DATAE) AS MES, SUM(CASE WHEN DP.DATAE>=";
        q.value(m_movementFrom) << " AND DP.DATAE<=";
        q.value(m_monthEndDate) << " THEN DP.VADEM END) AS FMONTH, SUM(CASE WHEN DP.DATAE<=";
        q.value(m_monthEndDate) << " AND (DP.VADEM>0 OR (DP.VADEM<0 AND EXISTS (SELECT 1 FROM "
                                   "DESPES P WHERE P.PKEMP=DP.PKEMPA AND EXTRACT(MONTH FROM "
                                   "P.DATAE)<=";
        q.value(qint64(m_m)) << "))) THEN DP.VADEM END) AS FYEAR, ";
        q << "SUM(CASE WHEN DP.VADEM>0 OR (" << annulled("VADEM", "=")
          << ") THEN DP.VADEM END) AS NET, SUM(CASE WHEN DP.SUBEM=0 AND EXTRACT(MONTH FROM "
             "DP.DTPAG)=EXTRACT(MONTH FROM DP.DATAE) AND (DP.VAPAG>0 OR ("
          << annulled("VAPAG", "=") << ")) THEN DP.VAPAG END) AS PAID, SUM(CASE WHEN "
          << annulled("VADEM", "<")
          << " THEN DP.VADEM END) AS ANNULLED FROM DESPES DP WHERE (DP.DATAE + 0<=";
        q.value(m_monthEndDate) << " OR EXTRACT(MONTH FROM DP.DATAE)<=";
        q.value(qint64(m_m)) << ") " << link(QStringLiteral("DP"))
                             << " GROUP BY 1, 2) G INNER JOIN DESDIS X ON X.FICHA=G.FICHA "
                             << entity(QStringLiteral("X.EMPRESA")) << " GROUP BY 1, 2";
        Commitments r;
        r.net.assign(size_t(std::max(m_m, 0)) + 1, 0);
        r.paid = r.annulledEarlier = r.net;
        db::Cursor c = m_tx.query(q);
        while (c.next()) {
            if (!c.isNull(0)) {
                Amounts &f = r.functions[c.text(0)];
                f.month += c.cents(2);
                f.year += c.cents(3);
            }
            const qint64 i = c.integer(1);
            if (!c.isNull(1) && i >= 1 && i <= m_m) {
                r.net[size_t(i)] += c.cents(4);
                r.paid[size_t(i)] += c.cents(5);
                r.annulledEarlier[size_t(i)] += c.cents(6);
            }
        }
        m_commitments = std::move(r);
        return *m_commitments;
    }

    // The commitments of each month net of their annulments and of what was paid in the same
    // month, whole or by parcels. The parcels' reading is grouped by the parcel's payment month.
    Amounts unpaidCommitments()
    {
        if (m_m <= 0)
            return {};
        const db::Sql vdp = link(QStringLiteral("DP"));
        const db::Sql e2 = entity(QStringLiteral("DESDIS.EMPRESA"));
        db::Sql c;
        c << "SELECT EXTRACT(MONTH FROM DESSUB.DTPAG) AS MES, SUM(CAST(DESSUB.VAPAG AS "
             "NUMERIC(14,2))) AS NOMES FROM DESSUB INNER JOIN DESPES DP ON DP.PKEMP=DESSUB.PKEMP "
             "INNER JOIN DESDIS ON DESDIS.FICHA=DP.FICHA WHERE EXTRACT(MONTH FROM DESSUB.DTPAG)<=";
        c.value(qint64(m_m))
            << " AND ((DESSUB.VAPAG>0 AND DESDIS.EXTRA='N' " << vdp << " " << e2
            << " AND EXTRACT(MONTH FROM DP.DATAE)=EXTRACT(MONTH FROM DESSUB.DTPAG)) OR "
               "(DESSUB.VAPAG<0 AND DESDIS.EXTRA='N' AND (EXISTS (SELECT 1 FROM DESPES P WHERE "
               "EXTRACT(MONTH FROM P.DATAE)=EXTRACT(MONTH FROM DESSUB.DTPAG) AND P.PKEMP=DP.PKEMP "
               "AND P.VADEM>=0) OR EXISTS (SELECT 1 FROM DESPES P WHERE EXTRACT(MONTH FROM "
               "P.DATAE)=EXTRACT(MONTH FROM DESSUB.DTPAG) AND P.PKEMP=DP.PKEMPA AND EXTRACT(MONTH "
               "FROM DP.DATAE)=EXTRACT(MONTH FROM DESSUB.DTPAG))) "
            << vdp << " " << e2 << ")) GROUP BY 1";
        const Commitments &cm = commitments();
        const std::vector<qint64> vc = monthly(c);
        std::vector<qint64> w(vc.size());
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = cm.net[i] - cm.paid[i] - vc[i];
        return fromMonths(w);
    }

    Amounts annulledEarlierCommitments()
    {
        if (m_m <= 0)
            return {};
        return fromMonths(commitments().annulledEarlier);
    }

    // Both readings grouped by the month of payment, which stands where each month of the loop
    // would. The parcels join their commitment and its line as inner joins: the conditions on
    // both (fund link, EXTRA = 'S') already leave out a parcel without them, and an inner join
    // lets the few extra-budget lines lead instead of every parcel of the year.
    Amounts extraPayments(const QString &filtro)
    {
        if (m_m <= 0)
            return {};
        const db::Sql vd = link(QStringLiteral("DESPES"), false);
        const db::Sql e3 = entity(QStringLiteral("DESDIS.EMPRESA"));
        db::Sql a;
        a << "SELECT EXTRACT(MONTH FROM DESPES.DTPAG) AS MES, SUM(CAST(DESPES.VAPAG AS "
             "NUMERIC(14,2))) AS NOMES FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA "
             "WHERE "
          << vd << " " << filtro << " " << e3
          << " AND DESPES.SUBEM=0 AND (DESDIS.EXTRA='S') AND EXTRACT(MONTH FROM DESPES.DTPAG)<=";
        a.value(qint64(m_m)) << " GROUP BY 1";
        db::Sql b;
        b << "SELECT EXTRACT(MONTH FROM DESSUB.DTPAG) AS MES, SUM(CAST(DESSUB.VAPAG AS "
             "NUMERIC(14,2))) AS NOMES FROM DESSUB INNER JOIN DESPES ON DESPES.PKEMP=DESSUB.PKEMP "
             "INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA WHERE "
          << vd << " " << filtro << " " << e3
          << " AND DESDIS.EXTRA='S' AND EXTRACT(MONTH FROM DESSUB.DTPAG)<=";
        b.value(qint64(m_m)) << " GROUP BY 1";
        const std::vector<qint64> va = monthly(a), vb = monthly(b);
        std::vector<qint64> w(va.size());
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = va[i] + vb[i];
        return fromMonths(w);
    }

    // The payments of the view VIEWVAPAG read once for three rows, grouped by the month of
    // payment, which stands where each month of the loop would: commitments of other months paid
    // in each month ("2331"), cancelled payments of other months ("2332"), and the payments of
    // carried-over commitments ("2310", extra-budget lines of ledger account 3211, in the
    // period and up to its end, added over the months). Each conditional sum is one of those
    // statements' conditions; the link and entity conditions, the same in all, stand in the
    // WHERE. Every payment of the view belongs to a commitment (PKEMP is DESPES's key), so the
    // join to DESPES that the first two need neither drops nor repeats a payment of the third.
    // The whole year's payments come out of the view, so the commitments are read once and
    // matched to them by hashing ("+ 0" keeps DESPES's key out of the join) instead of being
    // looked up by key for every payment; hashing the lines as well saves little more and holds
    // the year's payments in memory. Reaching the view from the lines and commitments instead
    // would run the view's union and sort once per commitment.
    struct PaymentMonths
    {
        std::vector<qint64> otherMonthsPaid;
        std::vector<qint64> otherMonthsCancelled;
        Amounts carriedOver;
    };
    const PaymentMonths &paymentMonths()
    {
        if (m_paymentMonths)
            return *m_paymentMonths;
        const QString otherMonth
            = QStringLiteral("(EXTRACT(MONTH FROM P.DATAE)<>EXTRACT(MONTH FROM X.DTPAG))");
        db::Sql q;
        q << "SELECT EXTRACT(MONTH FROM X.DTPAG) AS MES, SUM(CASE WHEN EXTRACT(MONTH FROM "
             "X.DTPAG)<=";
        q.value(qint64(m_m))
            << " AND F.EXTRA='N' AND X.VAPAG>0 AND (EXTRACT(MONTH FROM DP.DATAE)<EXTRACT(MONTH "
               "FROM X.DTPAG) OR EXTRACT(MONTH FROM DP.DATAE)>EXTRACT(MONTH FROM X.DTPAG)) THEN "
               "X.VAPAG END), SUM(CASE WHEN EXTRACT(MONTH FROM X.DTPAG)<=";
        q.value(qint64(m_m)) << " AND F.EXTRA='N' AND X.VAPAG<0 AND (EXISTS(SELECT 1 FROM DESPES "
                                "P WHERE "
                             << otherMonth
                             << " AND P.PKEMP=DP.PKEMP) OR EXISTS(SELECT 1 FROM DESPES P WHERE "
                             << otherMonth
                             << " AND P.PKEMP=DP.PKEMPA)) THEN X.VAPAG END), SUM(CASE WHEN "
                                "X.DTPAG>=";
        q.value(m_movementFrom) << " AND X.DTPAG<=";
        q.value(m_monthEndDate) << " AND F.EXTRA='S' AND F.BALCO LIKE '3211%' THEN X.VAPAG END), "
                                   "SUM(CASE WHEN X.DTPAG<=";
        q.value(m_monthEndDate)
            << " AND F.EXTRA='S' AND F.BALCO LIKE '3211%' THEN X.VAPAG END) FROM VIEWVAPAG X "
               "INNER JOIN DESPES DP ON DP.PKEMP + 0=X.PKEMP INNER JOIN DESDIS F ON F.FICHA="
               "X.FICHA WHERE (EXTRACT(MONTH FROM X.DTPAG)<=";
        q.value(qint64(m_m)) << " OR X.DTPAG<=";
        q.value(m_monthEndDate) << ") " << entity(QStringLiteral("F.EMPRESA")) << " " << link("X")
                                << " GROUP BY 1";
        PaymentMonths p;
        p.otherMonthsPaid.assign(size_t(std::max(m_m, 0)) + 1, 0);
        p.otherMonthsCancelled = p.otherMonthsPaid;
        db::Cursor c = m_tx.query(q);
        while (c.next()) {
            const qint64 i = c.integer(0);
            if (!c.isNull(0) && i >= 1 && i <= m_m) {
                p.otherMonthsPaid[size_t(i)] += c.cents(1);
                p.otherMonthsCancelled[size_t(i)] += c.cents(2);
            }
            p.carriedOver.month += c.cents(3);
            p.carriedOver.year += c.cents(4);
        }
        m_paymentMonths = std::move(p);
        return *m_paymentMonths;
    }

    Amounts otherMonthsPaid()
    {
        if (m_m <= 0)
            return {};
        return fromMonths(paymentMonths().otherMonthsPaid);
    }

    Amounts otherMonthsCancelled()
    {
        if (m_m <= 0)
            return {};
        return fromMonths(paymentMonths().otherMonthsCancelled);
    }

    Amounts carriedOverPaid() { return paymentMonths().carriedOver; }

    // Every origin of intra-budget revenue counts, each rounded to cents as it comes.
    Amounts intraBudgetRevenue()
    {
        db::Sql q;
        q << "SELECT CAST(SUM(A.MES) AS DOUBLE PRECISION) MES, CAST(SUM(A.ATUAL) AS DOUBLE "
             "PRECISION) ATUAL FROM RECEITA_NIVEL(";
        q.value(m_movementFrom) << ", ";
        q.value(m_monthEndDate) << ") A INNER JOIN RECDIS X ON X.FICHA=A.FICHA WHERE A.N2 LIKE "
                                   "'7%' "
                                << link("X") << " " << entity(QStringLiteral("X.EMPRESA"))
                                << " GROUP BY A.N2,A.NOME2";
        Amounts a;
        db::Cursor c = m_tx.query(q);
        while (c.next()) {
            a.month += c.cents(0);
            a.year += c.cents(1);
        }
        return a;
    }

    // The budget revenue read once for every category row, per first two characters of the
    // revenue code (CODRE): each row adds the codes its filter's prefixes select, which is what
    // its LIKE selects ("11%", "97%' or X.CODRE like '95%" and the others are prefixes of at
    // most two characters); per code, the receipts of the month and those up to its end.
    const std::map<QString, Amounts> &revenueTotals()
    {
        if (m_revenueTotals)
            return *m_revenueTotals;
        db::Sql q;
        q << "SELECT SUBSTRING(X.CODRE FROM 1 FOR 2), SUM(CASE WHEN RECEIT.DTLAN>=";
        q.value(m_movementFrom) << " THEN RECEIT.VAREC END), SUM(RECEIT.VAREC) FROM RECEIT INNER "
                                   "JOIN RECDIS X ON X.FICHA=RECEIT.FICHA WHERE RECEIT.DTLAN<=";
        q.value(m_monthEndDate) << " AND X.CODRE IS NOT NULL " << link("X") << " "
                                << entity(QStringLiteral("X.EMPRESA")) << " GROUP BY 1";
        std::map<QString, Amounts> totals;
        db::Cursor c = m_tx.query(q);
        while (c.next()) {
            Amounts &t = totals[c.text(0)];
            t.month += c.cents(1);
            t.year += c.cents(2);
        }
        m_revenueTotals = std::move(totals);
        return *m_revenueTotals;
    }

    // The sum of the totals whose code begins with one of the filter's prefixes of at most two
    // characters; nothing when the filter is not made of such prefixes.
    static std::optional<Amounts> byPrefix(
        const std::map<QString, Amounts> &totals, const QString &filtro, const QString &column)
    {
        const std::optional<QStringList> p = prefixes(filtro, column);
        if (!p
            || !std::all_of(p->begin(), p->end(), [](const QString &x) { return x.size() <= 2; }))
            return std::nullopt;
        Amounts a;
        for (const auto &[code, amounts] : totals)
            if (std::any_of(
                    p->begin(), p->end(), [&](const QString &x) { return code.startsWith(x); })) {
                a.month += amounts.month;
                a.year += amounts.year;
            }
        return a;
    }

    Amounts budgetRevenue(const QString &filtro)
    {
        if (const std::optional<Amounts> a
            = byPrefix(revenueTotals(), filtro, QStringLiteral("X.CODRE")))
            return *a;
        const QString head = QStringLiteral(
            "SELECT CAST(SUM(RECEIT.VAREC) AS NUMERIC(14,2)) AS VALOR FROM RECEIT INNER JOIN "
            "RECDIS X ON X.FICHA=RECEIT.FICHA WHERE ");
        db::Sql vm;
        vm << head << "RECEIT.DTLAN>=";
        vm.value(m_movementFrom) << " AND RECEIT.DTLAN<=";
        vm.value(m_monthEndDate) << " AND (X.CODRE LIKE '" << filtro << "')" << link("X") << " "
                                 << entity(QStringLiteral("X.EMPRESA"));
        db::Sql vy;
        vy << head << "RECEIT.DTLAN<=";
        vy.value(m_monthEndDate) << " AND (X.CODRE LIKE '" << filtro << "')" << link("X") << " "
                                 << entity(QStringLiteral("X.EMPRESA"));
        return {one(vm), one(vy)};
    }

    Amounts budgetExpenditure(const QString &filtro)
    {
        if (const std::optional<Amounts> a
            = byPrefix(commitments().functions, filtro, QStringLiteral("X.CFPRO")))
            return *a;
        const db::Sql vda = link(QStringLiteral("DESPES"));
        const db::Sql e6 = entity(QStringLiteral("X.EMPRESA"));
        db::Sql vm;
        vm << "SELECT CAST(SUM(DESPES.VADEM) AS NUMERIC(14,2)) AS VALOR FROM DESPES INNER JOIN "
              "DESDIS X ON X.FICHA = DESPES.FICHA WHERE DESPES.DATAE>=";
        vm.value(m_movementFrom) << " AND  DESPES.DATAE<=";
        vm.value(m_monthEndDate) << " AND (X.CFPRO LIKE '" << filtro << "')" << vda << " " << e6;
        db::Sql vy;
        vy << "SELECT CAST(SUM(DESPES.VADEM) AS NUMERIC(14,2)) AS VALOR FROM DESPES INNER JOIN "
              "DESDIS X ON X.FICHA = DESPES.FICHA WHERE (DESPES.VADEM>0 OR (DESPES.VADEM<0 AND "
              "DESPES.PKEMPA IN (SELECT D.PKEMP FROM DESPES D WHERE EXTRACT(MONTH FROM "
              "D.DATAE)<=";
        vy.value(qint64(m_m)) << "))) AND  DESPES.DATAE<=";
        vy.value(m_monthEndDate) << " AND (X.CFPRO LIKE '" << filtro << "')" << vda << " " << e6;
        return {one(vm), one(vy)};
    }

    db::Transaction &m_tx;
    QDate m_movementFrom; // the first day of the month's movement
    QDate m_monthEndDate;
    int m_m;
    bool m_consolidated;
    int m_empresa;
    QString m_group;
    QString m_code;
    std::vector<LedgerBalance> m_balances;
    bool m_balancesRead = false;
    std::optional<Commitments> m_commitments;
    std::optional<PaymentMonths> m_paymentMonths;
    std::optional<std::map<QString, Amounts>> m_revenueTotals;
};

// A category or function without movement does not print; headings, captions, spacers, the
// extra-budget and balance rows always do.
bool keeps(const AnexoIVLine &l, const Amounts &a)
{
    const QString &c = l.codigo;
    return a.month != 0 || a.year != 0 || c.size() == 2 || c.startsWith(QLatin1String("23"))
        || c.startsWith(QLatin1String("24")) || c.startsWith(QLatin1String("25"))
        || c.startsWith(QLatin1String("31")) || c.startsWith(QLatin1String("9999"))
        || c.trimmed().isEmpty();
}

// Builds one side: the kept rows, the extra-budget heading overwritten with the sum of its
// block, and the side's totals over the heading rows.
std::shared_ptr<report::DataSet> side(Reader &st, Side which, const std::vector<AnexoIVLine> &lines,
    const QString &extraHeading, Money &totalMonth, Money &totalYear)
{
    struct Kept
    {
        const AnexoIVLine *line;
        Amounts amounts;
    };
    std::vector<Kept> kept;
    for (const AnexoIVLine &l : lines) {
        const Amounts a = st.row(which, l);
        if (keeps(l, a))
            kept.push_back({&l, a});
    }
    Amounts extra;
    for (const Kept &k : kept)
        if (k.line->extra) {
            extra.month += k.amounts.month;
            extra.year += k.amounts.year;
        }
    for (Kept &k : kept)
        if (k.line->codigo == extraHeading) {
            k.amounts = extra;
            break;
        }
    totalMonth = totalYear = Money();
    auto rows = std::make_shared<report::DataSet>(anexoIVColumns());
    for (const Kept &k : kept) {
        if (k.line->heading) {
            totalMonth += Money::fromCents(k.amounts.month);
            totalYear += Money::fromCents(k.amounts.year);
        }
        rows->addRow({k.line->heading ? QStringLiteral("S") : QStringLiteral("N"),
            k.line->extra ? QStringLiteral("S") : QStringLiteral("N"), k.line->codigo,
            k.line->titulo, QVariant(), Money::fromCents(k.amounts.month),
            Money::fromCents(k.amounts.year)});
    }
    return rows;
}

} // namespace

AnexoIVData computeAnexoIV(db::Transaction &tx, const AnnexSelection &selection, const NoOptions &)
{
    AnexoIVData d;
    Reader st(tx, selection);
    d.receita = side(st, Side::Revenue, anexoIVRevenueLines(), QStringLiteral("24"), d.revenueMonth,
        d.revenueYear);
    d.despesa = side(st, Side::Expenditure, anexoIVExpenditureLines(), QStringLiteral("23"),
        d.expenditureMonth, d.expenditureYear);
    d.totals = std::make_shared<report::DataSet>(
        QStringList {QStringLiteral("LADO"), QStringLiteral("Valor2"), QStringLiteral("Valor3")});
    d.totals->addRow({QStringLiteral("RECEITA"), d.revenueMonth, d.revenueYear});
    d.totals->addRow({QStringLiteral("DESPESA"), d.expenditureMonth, d.expenditureYear});
    return d;
}

void layoutAnexoIV(report::Report &r, const AnexoIVData &data, const AnnexFrame &frame)
{
    const double w = r.page.printableWidth();

    // Each half: title, month and year columns.
    const double half = w / 2;
    const double amount = 24;
    const double xMonth = half - 2 * amount; // within a half
    const double xYear = half - amount;
    const Font bold8 = Font::arial(8, true);
    const Font plain8 = Font::arial(8);
    const Font cell = Font::arial(7);
    const Font total = Font::arial(7, true);

    report::Section &sec = r.section();
    sec.header = Band(10);
    Band &h = sec.header;
    h.add(Element::box({0, 0.5, w, 9}, report::moneyGreen(), 0.2));
    h.add(Element::vline(half, 0.5, 9));
    const QString sides[] = {QStringLiteral("RECEITA"), QStringLiteral("DESPESA")};
    for (int s = 0; s < 2; ++s) {
        const double x0 = s * half;
        h.add(Element::label({x0, 0.7, half, 4}, sides[s], bold8, centred));
        h.add(Element::hline(x0, 4.8, half));
        h.add(Element::label(
            {x0 + 1, 4.8, xMonth - 2, 4.7}, QStringLiteral("Títulos"), plain8, left));
        h.add(Element::label(
            {x0 + xMonth, 4.8, amount, 4.7}, QStringLiteral("Mes R$"), plain8, centred));
        h.add(Element::label(
            {x0 + xYear, 4.8, amount, 4.7}, QStringLiteral("Até o Mês R$"), plain8, centred));
        h.add(Element::vline(x0 + xMonth, 4.8, 4.7));
        h.add(Element::vline(x0 + xYear, 4.8, 4.7));
    }

    const double rowHeight = 3.5;
    const std::shared_ptr<report::DataSet> lists[] = {data.receita, data.despesa};
    for (int s = 0; s < 2; ++s) {
        report::Body &body = sec.body(s);
        body.data = lists[s];
        body.x = s * half;
        body.width = half;
        body.detail = Band(rowHeight);
        Band &d = body.detail;
        d.add(report::fittedField(
            {1, 0, xMonth - 2, rowHeight}, QStringLiteral("Nome_Conta"), cell, left));
        d.add(Element::field({xMonth, 0, amount - 1, rowHeight}, QStringLiteral("Valor2"), cell,
            right, report::moneyFormat())
                  .blankZero());
        d.add(Element::field({xYear, 0, amount - 1, rowHeight}, QStringLiteral("Valor3"), cell,
            right, report::moneyFormat())
                  .blankZero());
    }
    // The rules run down the page beside both lists: the outer edges, the middle and the
    // amount columns of each half.
    sec.rules = {0, xMonth, xYear, half, half + xMonth, half + xYear, w};

    Band &sum = sec.summary;
    sum.add(Element::box({0, 0, w, 5}, report::moneyGreen(), 0.2));
    sum.add(Element::vline(half, 0, 5));
    const Money totals[2][2]
        = {{data.revenueMonth, data.revenueYear}, {data.expenditureMonth, data.expenditureYear}};
    const QString names[2][2] = {{QStringLiteral("pprecmes"), QStringLiteral("ppLabel14")},
        {QStringLiteral("ppdesmes"), QStringLiteral("ppLabel15")}};
    for (int s = 0; s < 2; ++s) {
        const double x0 = s * half;
        sum.add(Element::label({x0 + 1, 0, xMonth - 2, 5}, QStringLiteral("TOTAL"), bold8, left));
        sum.add(Element::label(
            {x0 + xMonth, 0, amount - 1, 5}, anexoIVTotal(totals[s][0]), total, right)
                    .named(names[s][0])
                    .asAmount());
        sum.add(
            Element::label({x0 + xYear, 0, amount - 1, 5}, anexoIVTotal(totals[s][1]), total, right)
                .named(names[s][1])
                .asAmount());
    }
    addSignatureBlock(sum, frame, w, 14, 5);
}

const AnnexDeclaration<AnexoIVData> &anexoIVDeclaration()
{
    static const AnnexDeclaration<AnexoIVData> d {
        .numeral = QStringLiteral("IV"),
        .title = QStringLiteral("DEMONSTRATIVO FINANCEIRO"),
        .page = {QPageSize::Letter, QPageLayout::Portrait, report::PreviewZoom::PageWidth},
        .compute = computeAnexoIV,
        .layout = layoutAnexoIV,
        .sheet =
            [](const AnexoIVData &data) {
                return std::vector<report::SheetBlock> {
                    {QStringLiteral("RECEITA"), data.receita, {}},
                    {QStringLiteral("DESPESA"), data.despesa, {}},
                    {QStringLiteral("TOTAL"), data.totals, {}}};
            },
    };
    return d;
}

} // namespace mirax::annexes
