/*
 * Adds, in one transaction, the synthetic chart levels and the journal entries the analytic
 * statement reads to a database that already holds a year of demo books. Every amount comes from a
 * small generator seeded from the year, so the same books and year give the same rows. Missing
 * kSynthetic accounts go into CONPLA first. Then, for each TABEMPRESA entity in code order, the
 * entry helper writes one opening pair and two month-end result pairs, numbering the CONDIA lines
 * after the ones already there.
 */
#include "db/demo_analytic.h"

#include <QDate>
#include <QString>

#include <algorithm>

namespace mirax::db {

namespace {

// One synthetic account row: balco is written to CONPLA.BALCO, titco (UTF-8 text) to TITCO, and
// dc, "D" or "C", to D_C.
struct Synthetic
{
    const char *balco;
    const char *titco;
    const char *dc;
};

// The common chart's synthetic accounts: the two-character level of every branch with
// entries, and a few levels below it.
const Synthetic kSynthetic[] = {
    {"310000", "ATIVO FINANCEIRO", "D"},
    {"311000", "DISPONÍVEL", "D"},
    {"311100", "CAIXA", "D"},
    {"311200", "BANCOS CONTA MOVIMENTO", "D"},
    {"312000", "BANCOS CONTAS VINCULADAS", "D"},
    {"320000", "PASSIVO FINANCEIRO", "C"},
    {"321000", "RESTOS A PAGAR", "C"},
    {"322000", "CREDORES A PAGAR", "C"},
    {"323000", "CONSIGNAÇÕES E DEPÓSITOS", "C"},
    {"350000", "SALDO PATRIMONIAL ATIVO", "D"},
    {"360000", "SALDO PATRIMONIAL PASSIVO", "C"},
    {"390000", "RESULTADO FINANCEIRO", "C"},
    {"410000", "RECEITAS", "C"},
    {"411000", "RECEITAS CORRENTES", "C"},
    {"420000", "DESPESAS", "D"},
    {"421000", "DESPESAS CORRENTES", "D"},
    {"450000", "RESULTADO PATRIMONIAL POSITIVO", "D"},
    {"460000", "RESULTADO PATRIMONIAL NEGATIVO", "C"},
    {"490000", "RESULTADO DO EXERCÍCIO", "C"},
};

} // namespace

DemoAdded addDemoAnalytic(Connection &connection, int year)
{
    // A 64-bit linear congruential generator. rnd(lo, hi) takes the top 31 bits modulo the width,
    // so both ends are inclusive (rnd(0, 9) yields 0 to 9) and hi must not be below lo.
    quint64 seed = 3511361ull + quint64(year);
    const auto rnd = [&seed](qint64 lo, qint64 hi) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return lo + qint64((seed >> 33) % quint64(hi - lo + 1));
    };

    DemoAdded added;
    Transaction tx = connection.begin();
    // Accounts the chart already holds are skipped, so a level is never inserted twice.
    for (const Synthetic &s : kSynthetic) {
        const QString balco = QString::fromLatin1(s.balco);
        if (tx.queryOne(QStringLiteral("SELECT 1 FROM CONPLA WHERE BALCO = ?"), {balco}))
            continue;
        tx.execute(QStringLiteral("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES (?, ?, ?)"),
            {balco, QString::fromUtf8(s.titco), QString::fromLatin1(s.dc)});
    }

    // New lines take numbers after the highest SEQUENCIA already in the diary, so they don't
    // collide with the year's books.
    const auto next = tx.queryOne(QStringLiteral("SELECT MAX(SEQUENCIA) FROM CONDIA"));
    qint64 sequencia = (next ? next->integer(0) : 0) + 1;
    Statement line = tx.prepare(QStringLiteral(
        "INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, HISTO, DEBIT, CREDI, IE, DISCRI, IMP, SEQ, "
        "TIPO, AUTOMA, EMPRESA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'S', ?)"));
    // A balanced entry: the first account debited, the second credited.
    const auto entry = [&](int empresa, const QDate &date, int imp, int ie, const QString &histo,
                           const QString &discri, const QString &debit, const QString &credit,
                           qint64 cents) {
        // Cents become a decimal value, so 123456 gives 1234.56. The two lines share date,
        // history, IMP and IE, and differ only in side and in SEQ 1 or 2.
        const double value = double(cents) / 100.0;
        line.bindAll({sequencia++, debit, date, histo, value, 0.0, ie, discri, imp, 1, empresa})
            .execute();
        line.bindAll({sequencia++, credit, date, histo, 0.0, value, ie, discri, imp, 2, empresa})
            .execute();
        added.journalLines += 2;
    };

    // Position in this code-ordered list picks the role: index 0 gets the large surplus, index 1
    // the deficit, and every later entity a smaller surplus.
    std::vector<int> entities;
    for (const Row &r : tx.queryAll(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA ORDER BY 1")))
        entities.push_back(int(r.integer(0)));
    const QDate jan1(year, 1, 1);
    for (size_t i = 0; i < entities.size(); ++i) {
        const int e = entities[i];
        // The net assets brought forward: 351101 ends the opening in debit.
        const auto opening = tx.queryOne(
            QStringLiteral("SELECT SUM(DEBIT), SUM(CREDI) FROM CONDIA WHERE BALCO = '351101' AND "
                           "IE IN (1, 2, 3) AND DATAE = ? AND EMPRESA = ?"),
            {jan1, e});
        // For example, opening lines debiting 100000 and crediting 300000 cents give net -200000.
        // brought is then 200000 plus a draw of 5000.00 to 60000.00 in cents, so 351101 ends in
        // debit by exactly the drawn part. A net of zero or above adds only the draw.
        const qint64 net = opening ? opening->cents(0) - opening->cents(1) : 0;
        const qint64 brought = std::max<qint64>(0, -net) + rnd(500000, 6000000);
        entry(e, jan1, 1, 1, QStringLiteral("4"),
            QStringLiteral("SALDO PATRIMONIAL DO EXERCÍCIO ANTERIOR"), QStringLiteral("351101"),
            QStringLiteral("361101"), brought);
        // The result of January and February: the second entity spends more than it collects.
        const bool deficit = i == 1;
        for (int m = 1; m <= 2; ++m) {
            // The last day of month m; February 2008 ends on the 29th.
            const QDate end(year, m, QDate(year, m, 1).daysInMonth());
            const qint64 v = i == 0 ? rnd(15000000, 30000000)
                                    : (deficit ? rnd(200000, 800000) : rnd(2000000, 6000000));
            // A deficit entity debits 491101 and credits 421101. The others debit 411101 and
            // credit 491101.
            entry(e, end, 900, 3, QStringLiteral("900"),
                QStringLiteral("APURAÇÃO PARCIAL DO RESULTADO"),
                deficit ? QStringLiteral("491101") : QStringLiteral("411101"),
                deficit ? QStringLiteral("421101") : QStringLiteral("491101"), v);
        }
    }
    tx.commit();
    return added;
}

} // namespace mirax::db
