/*
 * Builds a complete demo installation: a folder tree, a new database with its schema, one
 * generated year of municipal books, and two ini files. A seeded splitmix64 Random drives every
 * draw in Generator, so the same options give the same generated rows. Generator first writes
 * registries, then walks twelve months of revenues, commitments with their liquidations and
 * payments, extra-budget movements, decrees, biddings and stores. Only after that does it write
 * appropriations, whose amounts come from what was committed and collected. Rows go through a
 * Writer that reuses prepared inserts and commits in batches. createDemoInstallation then runs the
 * other demo passes, can refresh index statistics, and writes the marker ini last.
 */
#include "db/demo.h"

#include "db/demo_credits_contracts.h"
#include "db/demo_stores.h"

#include "base/db/database.h"
#include "base/ini.h"
#include "db/demo_analytic.h"
#include "db/demo_catalogue.h"
#include "db/demo_expenditure.h"
#include "db/demo_financial.h"
#include "db/demo_fundeb.h"
#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace mirax::db {

namespace {

// splitmix64: tiny, fast and the same on every platform and library version.
class Random
{
public:
    // The seed is scaled and offset before it becomes the state, so neighbouring seeds, and a seed
    // of zero, start from states that differ.
    explicit Random(quint64 seed)
        : m_state(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull)
    {
    }
    // The state works as a plain counter that grows by a fixed step on each call. The returned
    // value is that counter scrambled by two xor-shift-multiply rounds and a final xor-shift. Each
    // call therefore costs one addition and a few shifts and multiplies, and all later draws
    // depend on how many calls came before.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Inclusive range.
    qint64 range(qint64 lo, qint64 hi) { return lo + qint64(next() % quint64(hi - lo + 1)); }
    // Compares a uniform draw from 0 to 99 with percent. So chance(0) is never true, chance(100)
    // is always true, and chance(35) holds for 35 of the 100 values.
    bool chance(int percent) { return range(0, 99) < percent; }
    template<typename T>
    const T &pick(const std::vector<T> &v)
    {
        // Draws a uniform index over the whole vector. The vector must not be empty, because the
        // range would then end below its start.
        return v[size_t(range(0, qint64(v.size()) - 1))];
    }
    // An amount in cents between lo and hi reais, skewed towards the small end.
    qint64 amount(qint64 loReais, qint64 hiReais)
    {
        // Draws twice over the same range and keeps the smaller value, so results lean towards the
        // low end. For example, amount(80, 15000) yields cents from 8000 to 1500000, and three
        // times in four it lands below the midpoint.
        const qint64 a = range(loReais * 100, hiReais * 100);
        const qint64 b = range(loReais * 100, hiReais * 100);
        return std::min(a, b);
    }

private:
    // The only state: the whole sequence follows from the seed and the number of next() calls made
    // so far.
    quint64 m_state;
};

double money(qint64 cents)
{
    // Converts integer cents to reais as a double for binding. For example, 12345 cents becomes
    // 123.45.
    return double(cents) / 100.0;
}

QString digits(Random &rnd, int n)
{
    // Builds n random decimal characters, one draw each. Leading zeros are kept, so the length is
    // always n.
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar('0' + int(rnd.range(0, 9)));
    return s;
}

int checkDigit(const QString &base, const std::vector<int> &weights)
{
    // Weighted sum of the digits, reduced modulo 11. Weights must hold at least base.size()
    // entries. A remainder of 0 or 1 gives check digit 0, any other r gives 11 - r. For example, a
    // sum of 95 leaves r = 7 and digit 4, and a sum of 100 leaves r = 1 and digit 0.
    int sum = 0;
    for (int i = 0; i < base.size(); ++i)
        sum += (base[i].unicode() - '0') * weights[size_t(i)];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

QString cpfDigits(Random &rnd)
{
    // Nine random digits, then two check digits. The second one is weighted over ten characters,
    // so it covers the first check digit as well.
    QString b = digits(rnd, 9);
    std::vector<int> w1 {10, 9, 8, 7, 6, 5, 4, 3, 2};
    b += QChar('0' + checkDigit(b, w1));
    std::vector<int> w2 {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    b += QChar('0' + checkDigit(b, w2));
    return b;
}

QString formatCpf(const QString &d)
{
    // Expects the 11 digits made by cpfDigits and groups them as ddd.ddd.ddd-dd.
    return d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
}

QString cnpjFormatted(Random &rnd)
{
    // Eight random digits followed by the fixed block 0001 make the 12-digit base. Two check
    // digits follow, the second weighted over 13 characters including the first. The 14 digits are
    // then punctuated as dd.ddd.ddd/dddd-dd.
    QString b = digits(rnd, 8) + QStringLiteral("0001");
    std::vector<int> w1 {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    b += QChar('0' + checkDigit(b, w1));
    std::vector<int> w2 {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    b += QChar('0' + checkDigit(b, w2));
    return b.mid(0, 2) + '.' + b.mid(2, 3) + '.' + b.mid(5, 3) + '/' + b.mid(8, 4) + '-'
        + b.mid(12, 2);
}

QString pad(qint64 n, int width)
{
    // Left-pads with zeros: pad(7, 4) gives "0007". A number with more digits than width comes
    // back whole, because rightJustified does not truncate by default.
    return QString::number(n).rightJustified(width, QLatin1Char('0'));
}

// Prepared inserts, one per table, re-bound per row; the transaction is committed every
// batch rows so a large city does not build one enormous transaction.
class Writer
{
public:
    // Begins the first transaction straight away. The Connection must outlive the Writer, which
    // holds only a reference to it.
    Writer(Connection &c, int batch)
        : m_conn(c)
        , m_batch(batch)
    {
        m_tx = m_conn.begin();
    }

    void row(const char *sql, const std::vector<Param> &values)
    {
        // The cache key is the pointer value, not the text. Callers reuse a statement only by
        // passing the same constant, which is why the CONDIA, DESPES and other inserts below live
        // in named constants.
        auto it = m_statements.find(sql);
        if (it == m_statements.end())
            it = m_statements.emplace(sql, m_tx.prepare(QString::fromLatin1(sql))).first;
        it->second.bindAll(values);
        it->second.execute();
        // Once the batch count is reached, the rows so far are committed and counting starts
        // again, which keeps each transaction bounded.
        if (++m_rows >= m_batch)
            commit();
    }
    void commit()
    {
        // The statements were prepared on the transaction about to end, so they are dropped before
        // it commits. The next row() prepares again on the new transaction.
        m_statements.clear();
        m_tx.commit();
        m_tx = m_conn.begin();
        m_rows = 0;
    }
    void finish()
    {
        // Commits the last partial batch without opening another transaction. Neither row() nor
        // tx() has a live transaction after this.
        m_statements.clear();
        m_tx.commit();
    }
    // The current batch transaction, for one-off executes. After any commit() it is a different
    // transaction than before.
    Transaction &tx() { return m_tx; }

private:
    Connection &m_conn;
    Transaction m_tx;
    std::map<const char *, Statement> m_statements;
    int m_batch;
    int m_rows = 0;
};

// Fifteen columns and fifteen placeholders. journal fills them in this order, one row per non-zero
// line.
const char *kInsCondia
    = "INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, HISTO, DEBIT, CREDI, IE, DISCRI, IMP, SEQ, "
      "TIPO, VINGRUPO, VINCODIGO, AUTOMA, EMPRESA) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char *kInsOrdcai
    = "INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, NTRANSF, CHEQN, NOME, CREDI, DEBIT, DTCONC) "
      "VALUES (?,?,?,?,?,?,?,?,?)";
const char *kInsReceit
    = "INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC, CONTA, PKEMP, NUMSUB, HISTO) "
      "VALUES (?,?,?,?,?,?,?,?)";
const char *kInsDespes
    = "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, CODIF, TPEM, TIPO, DATAE, VADEM, VAPAG, "
      "DTPAG, DTLIQ, SUBEM, PRODU, DOCUM, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, "
      "LICIT, NUMLIC, PROC, CONTRATO, CODOBRA, VINGRUPO, VINCODIGO, CODLO_ANT, CFPRO_ANT, "
      "CATEC_ANT) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char *kInsDessub = "INSERT INTO DESSUB (PKEMP, NUMSUB, DOC, VADEM, DTLIQ, VAPAG, DTPAG) "
                         "VALUES (?,?,?,?,?,?,?)";
const char *kInsOrdpag = "INSERT INTO ORDPAG (ORDPG, DTPAG, COMP, CONTA, CHEQN, VALOR, EMPRESA) "
                         "VALUES (?,?,?,?,?,?,?)";
const char *kInsRateio
    = "INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, ITEM, PKEMP, NEMPG, NUMSUB, DESCO, ANULA, CONTA, "
      "CHEQN, VALOR, DTLAN, EMPRESA) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Entity codes run 1, 2, 3 in the order of m_entities, because entity() finds an entity by code -
// 1.
struct Entity
{
    int code;
    QString name;
    // Left empty for the council, which is written to TABEMPRESA as NULL.
    std::optional<int> codaudesp;
    // The budget unit whose codlo the entity's extra-budget appropriations take.
    QString mainUnit;
};

// A bank or cash account. conta is also the key of the running balance in m_balance.
struct Account
{
    QString conta;
    int empresa;
    QString banco;
    QString agencia;
    QString recur;
    QString balco;
    QString tipo;
    QString vingrupo, vincodigo;
    // Cents, already multiplied by the scale. Twins always start at zero.
    qint64 saldoInicial = 0;
    // Set when the ledger account starts with 3111. A cash account's conta is the entity code
    // padded to 12 digits.
    bool cash = false;
    bool twin = false; // an extra account taking turns with one of the demo's own
};

// An account of the education fund (FUNDEB): its money pays the fund's expenditure only.
bool fundAccount(const Account &a)
{
    // Fund accounts only cover one another in cover(), and a payment tied to a fund link never
    // leaves from cash.
    return a.tipo == QLatin1String("FU") || a.tipo == QLatin1String("FA");
}

// The demo's own bank and cash accounts.
constexpr int kDemoAccounts = 18;

// One expenditure appropriation. For the budget ones in m_budget, ficha equals index + 1, because
// they are numbered from 1 before any extra appropriation takes a number.
struct Approp
{
    int ficha = 0;
    int empresa = 0;
    QString codlo, poder, orgao, unidade, funcao, subfuncao, programa, projativ;
    // The element, two characters at position 7 (here "11"), decides value ranges, parcels,
    // retentions and descriptions in commitment().
    QString catec; // "3.1.90.11.00"
    QString tipo;
    QString vingrupo, vincodigo;
    QString credito = QStringLiteral("OR");
    QString especial = QStringLiteral("N");
    bool extra = false;
    QString balco;
    QString balcoTce;
    QString expTce = QStringLiteral("S");
    qint64 fixedDotac = -1; // -1: from what is committed on it
    // Cents committed after reversals. writeAppropriations uses it to derive the authorised
    // amount.
    qint64 committed = 0;
    // How many times the appropriation appears in the monthly draw pool. A weight of 0 keeps it
    // out of random draws.
    int weight = 1;
};

// One revenue appropriation, either budget or extra-budget.
struct RevApprop
{
    int ficha = 0;
    int empresa = 0;
    QString codre;
    bool extra = false;
    QString balco;
    QString balcoTce;
    QString expTce = QStringLiteral("S");
    QString tipo;
    QString vingrupo = QStringLiteral("001"), vincodigo = QStringLiteral("001");
    // A negative value marks a deduction. revenues() then writes negative collections and outflows
    // from the account.
    qint64 monthly = 0; // typical collection of a month, cents
    int entriesPerMonth = 1;
    // Cents collected through revenues(), retentions in pay() and the council's share.
    // writeRevenueAppropriations derives TOTOR from it.
    qint64 collected = 0;
};

// Holds all state for one generated year. Counters, balances and the Random carry on from step to
// step and are never reset, so run() is meant for a fresh Generator on an empty schema.
class Generator
{
public:
    // The batch size of 20000 rows bounds each transaction. The members are listed in this same
    // order, so the Writer is built after the Random.
    Generator(Connection &conn, const DemoOptions &o,
        const std::function<void(const QString &)> &progress)
        : m_conn(conn)
        , m_opt(o)
        , m_rnd(o.seed)
        , m_w(conn, 20000)
        , m_progress(progress)
    {
        m_y = o.year;
        // The scale is floored at 1 here, so every multiplication by m_s below is at least the
        // base amount.
        m_s = std::max(1, o.scale);
    }

    // Registries come first because every later step draws from them: entities, appropriations,
    // revenue slots, accounts and suppliers. Opening balances come before the months so that
    // cover() finds money to move. Appropriations and revenue appropriations are written after the
    // twelve months because their amounts come from the committed and collected totals. finish()
    // then commits the last batch.
    DemoResult run()
    {
        say(QStringLiteral("cadastros"));
        clientAndEntities();
        fundLinks();
        chartOfAccounts();
        budgetStructure();
        revenueStructure();
        bankAccounts();
        suppliers();
        registryDates();
        say(QStringLiteral("saldos iniciais e restos a pagar"));
        openingBalances();
        carriedOver();
        // Every step draws from the same Random, so changing the order of these calls changes all
        // the values that follow.
        for (int m = 1; m <= 12; ++m) {
            say(QStringLiteral("movimento do mes %1").arg(m, 2, 10, QLatin1Char('0')));
            revenues(m);
            commitments(m);
            extraBudget(m);
            decrees(m);
            biddings(m);
            stores(m);
        }
        closing();
        say(QStringLiteral("dotacoes"));
        writeAppropriations();
        writeRevenueAppropriations();
        m_w.finish();
        DemoResult r;
        // The journal-line count is the last CONDIA sequence number, which rises by one per
        // written line.
        r.journalLines = m_condiaSeq;
        r.commitments = m_commitments;
        return r;
    }

private:
    void say(const QString &t)
    {
        // The progress callback is optional and is skipped when empty.
        if (m_progress)
            m_progress(t);
    }
    QDate d(int m, int day) const
    {
        // Clamps the day to the month's length. For example, d(2, 31) in a non-leap year gives 28
        // February, so callers can ask for day 31 in any month.
        return QDate(m_y, m, std::min(day, QDate(m_y, m, 1).daysInMonth()));
    }
    // A uniform day within month m of the demo year.
    QDate dayIn(int m) { return d(m, int(m_rnd.range(1, QDate(m_y, m, 1).daysInMonth()))); }
    QDate yearEnd() const { return QDate(m_y, 12, 31); }
    // An invalid date is bound as NULL. A null QString is also bound as NULL, but an empty
    // non-null string stays an empty value.
    static Param opt(const QDate &x) { return x.isValid() ? Param(x) : Param(Null {}); }
    static Param opt(const QString &s) { return s.isNull() ? Param(Null {}) : Param(s); }

    // Runs on the Writer's current transaction without counting towards its batch, so these rows
    // commit with the next batch or at finish().
    void exec(const QString &sql, const std::vector<Param> &v = {}) { m_w.tx().execute(sql, v); }

    // ---- journal ----------------------------------------------------------------------
    struct Line
    {
        QString balco;
        // Positive cents are a debit and negative cents a credit.
        qint64 cents; // > 0 debit, < 0 credit
    };
    void journal(int empresa, const QDate &date, int imp, int ie, const QString &histo,
        const QString &discri, const std::vector<Line> &lines, const QString &vg = QString(),
        const QString &vc = QString())
    {
        // SEQ restarts at 1 for each entry, while SEQUENCIA (m_condiaSeq) runs across the whole
        // book.
        int seq = 0;
        for (const Line &l : lines) {
            // Zero lines are skipped before numbering, so SEQ stays contiguous. An entry whose
            // lines are all zero writes nothing.
            if (l.cents == 0)
                continue;
            ++m_condiaSeq;
            // The sign chooses the column. For example, {x, 500} writes DEBIT 5.00 and CREDI 0,
            // and {x, -500} writes CREDI 5.00. DISCRI is cut to 120 characters, and missing
            // fund-link codes are bound as NULL.
            m_w.row(kInsCondia,
                {qint64(m_condiaSeq), l.balco, date, histo, money(l.cents > 0 ? l.cents : 0),
                    money(l.cents < 0 ? -l.cents : 0), ie, discri.left(120), imp, ++seq,
                    QStringLiteral("N"), opt(vg), opt(vc), QStringLiteral("S"), empresa});
        }
    }

    // An entry between the financial system (3) and the result system (4) balances in each
    // of them: the money or debt of system 3 is met there by the financial result 391101, the
    // revenue or expense of system 4 by the result account of its side (451101 for revenue,
    // 461101 for expense). `financial` is 391101's amount: a credit (negative) for revenue, a
    // debit for expense.
    static std::vector<Line> withResult(std::vector<Line> lines, qint64 financial, bool revenue)
    {
        // For a revenue of 1000 cents, financial is -1000: 391101 is credited 1000 and 451101
        // debited 1000. The two added lines cancel, so the entry still balances whenever the given
        // lines did.
        lines.push_back({QStringLiteral("391101"), financial});
        lines.push_back(
            {revenue ? QStringLiteral("451101") : QStringLiteral("461101"), -financial});
        return lines;
    }

    // ---- cash and bank movements ------------------------------------------------------
    QDate clearing(const QDate &date, bool cash)
    {
        // Cash clears on its own date. A bank movement clears 0 to 12 days later, and one that
        // would clear after 31 December is left uncleared, written as NULL.
        if (cash)
            return date;
        QDate c = date.addDays(m_rnd.range(0, 12));
        return c > yearEnd() ? QDate() : c;
    }
    void cashMove(const Account &a, const QDate &date, qint64 in, qint64 out, const QString &cheqn,
        const QString &nome, int ntransf = 0)
    {
        // The running balance is updated before the row is written, so cover() sees it on the next
        // payment. ORDCAI numbers are sequential, and a transfer number of 0 is bound as NULL.
        m_balance[a.conta] += in - out;
        ++m_ordcai;
        m_w.row(kInsOrdcai,
            {qint64(m_ordcai), a.conta, date, ntransf ? Param(ntransf) : Param(Null {}), opt(cheqn),
                nome.left(50), money(in), money(out), opt(clearing(date, a.cash))});
    }

    // A payment that the account cannot bear is covered first by a transfer from the
    // entity's best-funded account, as the treasury does, so no account goes negative. The
    // education fund's money stays in the fund: its accounts (FU, FA) cover one another only,
    // and no other account draws on them.
    void cover(const Account &acc, qint64 need, const QDate &date)
    {
        // Nothing happens when the balance already covers the need. A need equal to the balance
        // moves nothing.
        const qint64 have = m_balance[acc.conta];
        if (have >= need)
            return;
        const Account *from = nullptr;
        // The source must be a bank account of the same entity, be a different account, and sit on
        // the same side of the education fund. Of these, the highest running balance wins, and on
        // a tie the earlier account in the list is kept.
        for (const Account &a : m_accounts)
            if (a.empresa == acc.empresa && !a.cash && a.conta != acc.conta
                && fundAccount(a) == fundAccount(acc)
                && (!from || m_balance[a.conta] > m_balance[from->conta]))
                from = &a;
        // With no eligible source, no transfer is made.
        if (!from)
            return;
        // Moves the shortfall plus a margin of a tenth of the need, at least 100000 cents, capped
        // at the source's positive balance. For example, with have = 100000 and need = 500000 the
        // margin is 100000, so 500000 cents move if the source holds that much.
        qint64 amount = need - have + std::max<qint64>(need / 10, 100000);
        amount = std::min(amount, std::max<qint64>(m_balance[from->conta], 0));
        if (amount <= 0)
            return;
        // Both ORDCAI rows share one transfer number, which pairs the outflow with the inflow.
        const int ntransf = ++m_ntransf;
        cashMove(*from, date, 0, amount, QString(),
            QStringLiteral("TRANSFERÊNCIA PARA %1").arg(acc.recur), ntransf);
        cashMove(acc, date, amount, 0, QString(),
            QStringLiteral("TRANSFERÊNCIA DE %1").arg(from->recur), ntransf);
        // Debits the receiving account's ledger line and credits the source's, so the books follow
        // the cash movement.
        journal(acc.empresa, date, 440, 41, QStringLiteral("440"),
            QStringLiteral("TRANSFERÊNCIA ENTRE CONTAS"),
            {{acc.balco, amount}, {from->balco, -amount}});
    }

    // ---- structure ----------------------------------------------------------------------
    void clientAndEntities()
    {
        // One CADCLI row, with the demo year as text in MEXER and a newly drawn CNPJ.
        exec(QStringLiteral(
                 "INSERT INTO CADCLI (CLNT1, MEXER, ENDERE, CID, CGC, SECN, AUTORIZN, AUTORIZC, "
                 "CONN, CON, TESN, TES, PREN, PRE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO PIAUÍ"), QString::number(m_y),
                QStringLiteral("PRAÇA JOÃO FERREIRA, 120 - CENTRO"),
                QStringLiteral("São João do Piauí"), cnpjFormatted(m_rnd),
                QStringLiteral("José Ribamar de Araújo Sousa"),
                QStringLiteral("Antônio Conceição Nogueira"), QStringLiteral("Prefeito Municipal"),
                QStringLiteral("Maria das Graças Leal Brandão"),
                QStringLiteral("Contadora - CRC/PI 4.321"),
                QStringLiteral("Francisco de Assis Moura"), QStringLiteral("Tesoureiro"),
                QStringLiteral("Antônio Conceição Nogueira"),
                QStringLiteral("Prefeito Municipal")});
        // The order gives codes 1, 2, 3 at indexes 0, 1, 2, which entity() relies on.
        m_entities = {
            {1, QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO PIAUÍ"), 201,
                QStringLiteral("203001")},
            {2, QStringLiteral("CÂMARA MUNICIPAL DE SÃO JOÃO DO PIAUÍ"), std::nullopt,
                QStringLiteral("101001")},
            {3, QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"), 203, QStringLiteral("205001")},
        };
        for (const Entity &e : m_entities)
            exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (?,?,?)"),
                {e.code, e.name, e.codaudesp ? Param(*e.codaudesp) : Param(Null {})});
        exec(
            QStringLiteral("INSERT INTO TABPODER (PODER, NOME) VALUES ('1', 'PODER LEGISLATIVO')"));
        exec(QStringLiteral("INSERT INTO TABPODER (PODER, NOME) VALUES ('2', 'PODER EXECUTIVO')"));
        // Organ rows come from demoOrgans() as (power, organ, name) triples.
        for (const auto &[p, o, n] : demoOrgans())
            exec(QStringLiteral("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES (?,?,?)"),
                {p, o, n});
        // Law 512, dated 18 December of the previous year. decrees() cites the same number and
        // date.
        exec(QStringLiteral("INSERT INTO PARAMORC (LEI, DTLEI, PERCE) VALUES (?,?,?)"),
            {512, QDate(m_y - 1, 12, 18), 30.0});
        exec(QStringLiteral("INSERT INTO PARAMEDU (RD) VALUES ('T')"));
        // Plan and guidelines laws; the LDO's approval date is missing on purpose.
        exec(QStringLiteral("INSERT INTO PPA_CADASTRO (ID, MODULO, TIPO_LANC, LEI, DTAPROV) VALUES "
                            "(?,?,?,?,?)"),
            {1, QStringLiteral("PPA"), QStringLiteral("NV"), QStringLiteral("401"),
                QDate(m_y - 3, 12, 20)});
        exec(QStringLiteral("INSERT INTO PPA_CADASTRO (ID, MODULO, TIPO_LANC, LEI, DTAPROV) VALUES "
                            "(?,?,?,?,?)"),
            {2, QStringLiteral("LDO"), QStringLiteral("NV"), QStringLiteral("498"), Null {}});
        exec(QStringLiteral("INSERT INTO PPA_CADASTRO (ID, MODULO, TIPO_LANC, LEI, DTAPROV) VALUES "
                            "(?,?,?,?,?)"),
            {3, QStringLiteral("LDO"), QStringLiteral("AL"), QStringLiteral("455"),
                QDate(m_y - 2, 7, 2)});
        // Bank codes for the treasury and three banks. demoBankAccounts rows refer to these codes.
        exec(QStringLiteral("INSERT INTO BANCOS (BANCO, NOME) VALUES ('000', 'TESOURARIA')"));
        exec(QStringLiteral(
            "INSERT INTO BANCOS (BANCO, NOME) VALUES ('001', 'BANCO DO BRASIL S.A.')"));
        exec(QStringLiteral(
            "INSERT INTO BANCOS (BANCO, NOME) VALUES ('104', 'CAIXA ECONÔMICA FEDERAL')"));
        exec(QStringLiteral(
            "INSERT INTO BANCOS (BANCO, NOME) VALUES ('237', 'BANCO BRADESCO S.A.')"));
    }

    void fundLinks()
    {
        // Fund groups go in first, then the codes that belong to them.
        for (const auto &[g, n] : demoFundGroups())
            exec(QStringLiteral("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES (?,?)"),
                {g, n});
        for (const auto &[g, c, n, t] : demoFundCodes())
            exec(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, "
                                "VINCODIGO_TCE) VALUES (?,?,?,?)"),
                {g, c, n, t.isEmpty() ? Param(Null {}) : Param(t)});
    }

    void chartOfAccounts()
    {
        // The plan is kept because writeAppropriations repeats it for each entity in CONPLA_ORBE.
        m_plan = demoChartOfAccounts();
        for (const DemoPlanAccount &a : m_plan) {
            exec(QStringLiteral("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES (?,?,?)"),
                {a.balco, a.titco, a.dc});
            // Only accounts with a function get a CONPLA_FUNCAO row.
            if (!a.funcao.isEmpty())
                exec(QStringLiteral(
                         "INSERT INTO CONPLA_FUNCAO (BALCO, FUNCAO, FUNCIONAMENTO) VALUES (?,?,?)"),
                    {a.balco, a.funcao, a.funcionamento});
        }
    }

    void budgetStructure()
    {
        // The units are kept for registryDates(), which spreads their DT_INSERIR over the year.
        m_units = demoBudgetUnits();
        for (const DemoUnit &u : m_units) {
            exec(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES (?,?,?)"),
                {u.codlo, u.name, QDate(m_y, 1, 2)});
            for (const DemoUnit::Line &l : u.lines) {
                for (const QString &e : l.elements) {
                    Approp a;
                    // Fichas are numbered from 1 in creation order, which makes ficha equal index
                    // + 1 in m_budget.
                    a.ficha = ++m_desdisFicha;
                    a.empresa = u.empresa;
                    a.codlo = u.codlo;
                    // The six-character codlo is split into power, organ and unit. For example,
                    // "203001" gives "2", "03" and "001".
                    a.poder = u.codlo.left(1);
                    a.orgao = u.codlo.mid(1, 2);
                    a.unidade = u.codlo.mid(3, 3);
                    a.funcao = l.funcao;
                    a.subfuncao = l.subfuncao;
                    a.programa = l.programa;
                    a.projativ = l.projativ;
                    a.catec = e;
                    a.tipo = l.tipo;
                    a.vingrupo = l.vingrupo;
                    a.vincodigo = l.vincodigo;
                    // Personnel (3.1) is drawn three times as often as a capital element, and
                    // other current expenses (3.3) four times as often.
                    a.weight = e.startsWith(QLatin1String("3.1")) ? 3
                        : e.startsWith(QLatin1String("3.3"))      ? 4
                                                                  : 1;
                    m_budget.push_back(a);
                }
                // The set keeps one DESORC row per unit and action pair, however many elements
                // share it.
                m_desorc.insert({u.codlo, l.projativ});
            }
        }
        // Two special credits, opened by decree during the year.
        for (int i = 0; i < 2; ++i) {
            // Copies the classification of the 21st and 41st budget appropriations, so at least 41
            // must exist. The copies are appended last, which lets decrees() leave the last two
            // out of its draws.
            Approp a = m_budget[i == 0 ? 20 : 40];
            a.ficha = ++m_desdisFicha;
            a.catec = i == 0 ? QStringLiteral("4.4.90.52.00") : QStringLiteral("3.3.90.39.00");
            a.credito = QStringLiteral("ES");
            a.especial = QStringLiteral("S");
            // Zero authorisation and zero weight: random draws never pick these. Money reaches
            // them only through the March and September decrees, and commitments only through
            // m_special.
            a.fixedDotac = 0;
            a.weight = 0;
            // Stores the ficha. commitments() turns it back into an index as ficha - 1.
            m_special.push_back(a.ficha);
            m_budget.push_back(a);
        }
        for (const auto &[p, n] : demoProgrammes()) {
            exec(QStringLiteral(
                     "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES (?,?,?)"),
                {p, n, QDate(m_y, 1, 2)});
            // Programmes 0099 and 0004 get no PPA objectives row.
            if (p != QLatin1String("0099") && p != QLatin1String("0004"))
                exec(QStringLiteral(
                         "INSERT INTO PPATABPROGRAMAS (PROGRAMA, OBJETIVOS) VALUES (?,?)"),
                    {p,
                        QStringLiteral(
                            "Garantir à população de São João do Piauí o acesso a serviços "
                            "públicos de qualidade na área de %1,\r\nampliando a cobertura e "
                            "a eficiência do gasto público.")
                            .arg(n.toLower())});
        }
        for (const auto &[p, n] : demoActions())
            exec(QStringLiteral(
                     "INSERT INTO TABPROJATIV (PROJATIV, NOME, DT_INSERIR) VALUES (?,?,?)"),
                {p, n, QDate(m_y, 1, 2)});
        // Zero-valued DESORC rows, one per distinct unit and action.
        for (const auto &[codlo, projativ] : m_desorc)
            exec(QStringLiteral("INSERT INTO DESORC (CODLO, PROJATIV, VALOR) VALUES (?,?,?)"),
                {codlo, projativ, 0.0});
    }

    Approp &extraApprop(int empresa, const QString &balco)
    {
        // Looks up an existing appropriation by entity and ledger account, so each pair gets one
        // ficha however often it is asked for.
        for (Approp &a : m_extra)
            if (a.empresa == empresa && a.balco == balco)
                return a;
        Approp a;
        // Shares the ficha counter with the budget appropriations. Extra fichas are numbered in
        // the order first requested, all after the budget ones.
        a.ficha = ++m_desdisFicha;
        a.empresa = empresa;
        a.extra = true;
        a.balco = balco;
        a.credito = QString();
        a.especial = QString();
        a.codlo = entity(empresa).mainUnit;
        a.vingrupo = QStringLiteral("001");
        a.vincodigo = QStringLiteral("001");
        // Ledger accounts missing from this table get a null BALCO_TCE, for example 323701 used
        // for the council's share.
        static const std::map<QString, QString> tce {{"321101", "20000010"}, {"321102", "20000010"},
            {"323101", "20000013"}, {"323102", "20000015"}, {"323103", "20000016"},
            {"323201", "20000018"}};
        auto it = tce.find(balco);
        a.balcoTce = it == tce.end() ? QString() : it->second;
        a.fixedDotac = 0;
        m_extra.push_back(a);
        // A reference into the deque, which stays valid while later calls append more
        // appropriations.
        return m_extra.back();
    }

    // Code 1 is index 0. Only codes 1 to 3 exist.
    const Entity &entity(int code) const { return m_entities[size_t(code - 1)]; }

    void revenueStructure()
    {
        for (const auto &[c, n] : demoRevenueCodes())
            exec(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?,?)"), {c, n});
        // Returns an index rather than a reference, because later pushes may move the vector's
        // elements. Codes starting with 2 take ledger account 412101 and the rest 411101. The
        // monthly amount is reais times 100 times the scale: 9000 at scale 2 gives 1800000 cents.
        auto budget = [&](int emp, const QString &codre, qint64 monthlyReais, int entries,
                          const QString &tipo = QString(),
                          const QString &vg = QStringLiteral("001"),
                          const QString &vc = QStringLiteral("001")) {
            RevApprop r;
            r.ficha = ++m_recdisFicha;
            r.empresa = emp;
            r.codre = codre;
            r.balco = codre.startsWith('2') ? QStringLiteral("412101") : QStringLiteral("411101");
            r.balcoTce = codre;
            r.monthly = monthlyReais * 100 * m_s;
            r.entriesPerMonth = entries;
            r.tipo = tipo;
            r.vingrupo = vg;
            r.vincodigo = vc;
            m_revenue.push_back(r);
            return m_revenue.size() - 1;
        };
        // Some slots split their month into more entries as the scale grows, for example 3 * m_s.
        budget(1, "1112.02.00.00", 9000, 3 * m_s);
        // The index is kept so pay() can credit withheld income tax of entity 1 to this budget
        // revenue.
        m_revIrrf = budget(1, "1112.04.31.00", 3000, 1);
        m_revIss = budget(1, "1113.05.00.00", 12000, 3 * m_s);
        budget(1, "1121.25.00.00", 2500, 2 * m_s);
        budget(1, "1210.29.00.00", 4000, 1);
        budget(1, "1325.00.00.00", 900, 1, QString(), "001", "002");
        budget(1, "1721.01.02.00", 420000, 3, QString(), "001", "002");
        budget(1, "1722.01.01.00", 150000, 4, QString(), "001", "002");
        budget(1, "1724.01.00.00", 260000, 4, QStringLiteral("FU"), "002", "002");
        budget(1, "1990.98.00.00", 300, 1, QStringLiteral("FU"), "002", "003");
        budget(1, "2471.00.00.00", 35000, 1, QString(), "004", "001");
        budget(1, "7210.29.00.00", 6000, 1);
        // A negative monthly amount: the deduction draws money out of the account each month.
        m_revDedFpm = budget(1, "9721.01.02.00", -84000, 3, QString(), "001", "002");
        m_revDedIcms = budget(1, "9722.01.01.00", -30000, 4, QString(), "001", "002");
        budget(3, "1721.33.00.00", 190000, 2, QString(), "003", "002");
        budget(3, "1325.00.00.00", 300, 1, QString(), "003", "002");
        budget(2, "1325.00.00.00", 50, 1);
        // Budget revenue of the health fund without a SAGRES code: it must be related by the
        // user before file 8 runs (EXP_TCE 'N' keeps it out of the count).
        m_revenue.back().balcoTce = QString();
        m_revenue.back().expTce = QStringLiteral("N");

        // Extra-budget slots keep the default 001/001 fund link, and their TCE code is given
        // explicitly.
        auto extra = [&](int emp, const QString &codre, const QString &balco, const QString &tce,
                         qint64 monthlyReais) {
            RevApprop r;
            r.ficha = ++m_recdisFicha;
            r.empresa = emp;
            r.codre = codre;
            r.extra = true;
            r.balco = balco;
            r.balcoTce = tce;
            r.monthly = monthlyReais * 100 * m_s;
            m_revenue.push_back(r);
            return m_revenue.size() - 1;
        };
        // Each entity gets its own retention slots, with monthly 0 so revenues() skips them and
        // they are filled only by pay(). It also gets a deposit slot of 1500 reais a month.
        for (int e = 1; e <= 3; ++e) {
            m_revInss[e] = extra(e, "0100.01.00.00", "323101", "10000010", 0);
            m_revIssExtra[e] = extra(e, "0100.02.00.00", "323102", "10000012", 0);
            m_revIrExtra[e] = extra(e, "0100.03.00.00", "323103", "10000013", 0);
            m_revDeposit[e] = extra(e, "0100.04.00.00", "323201", "10000016", 1500);
        }
        // The transfer received by the council: CAM_REC_EXTRA, never related.
        m_revTransfer = extra(2, "0100.05.00.00", "323601", QString(), 0);
    }

    void bankAccounts()
    {
        // Counts only bank accounts, giving each a distinct number.
        int n = 0;
        for (const DemoBankAccount &s : demoBankAccounts()) {
            Account a;
            a.empresa = s.emp;
            a.cash = s.balco.startsWith(QLatin1String("3111"));
            // A cash account is numbered by its entity alone. A bank account of entity 1 drawn
            // first gets 10000 + 1000 + 7 = 11007, written as 000000011007.
            a.conta = a.cash ? pad(s.emp, 12) : pad(10000 + s.emp * 1000 + (++n) * 7, 12);
            a.banco = s.banco;
            a.agencia = s.agencia;
            a.recur = s.recur;
            a.balco = s.balco;
            a.tipo = s.tipo;
            a.vingrupo = s.vg;
            a.vincodigo = s.vc;
            a.saldoInicial = s.saldo * 100 * m_s;
            m_accounts.push_back(a);
        }
        // Extra accounts, when asked: twins of the bank accounts that receive movements, each
        // source in turn, opened without balance.
        std::vector<size_t> sources;
        // Twins copy only bank accounts that are not of type AP.
        for (size_t i = 0; i < m_accounts.size(); ++i)
            if (!m_accounts[i].cash && m_accounts[i].tipo != QLatin1String("AP"))
                sources.push_back(i);
        // Twins make up the difference between the requested count and the demo's own accounts. A
        // request of 0 adds none. For example, 20 requested against 18 accounts adds two twins, of
        // the first and second source.
        const int extra = std::max(0, m_opt.bankAccounts - int(m_accounts.size()));
        for (int i = 0; i < extra; ++i) {
            // Sources are used in turn, wrapping round when there are more twins than sources.
            const size_t source = sources[size_t(i) % sources.size()];
            Account a = m_accounts[source];
            a.conta = pad(100000 + i, 12);
            const QString suffix = QStringLiteral(" %1").arg(i + 2);
            // The suffix is counted inside the 16 characters. For twin index 0 the suffix " 2"
            // leaves 14 characters of the name.
            a.recur = a.recur.left(16 - suffix.size()) + suffix; // RECUR holds 16
            a.saldoInicial = 0;
            a.twin = true;
            // Positions in m_accounts are recorded, since these pushes may move the elements.
            m_twins[source].push_back(m_accounts.size());
            m_accounts.push_back(a);
        }
    }

    // The account itself, or in turn one of its twins.
    const Account &inTurn(const Account &a)
    {
        // a must be an element of m_accounts, because its index is found from its address.
        const size_t i = size_t(&a - m_accounts.data());
        const auto twins = m_twins.find(i);
        if (twins == m_twins.end())
            return a;
        // Cycles through the account and its twins. With two twins, successive calls give the
        // account, twin 1, twin 2, then the account again.
        const size_t turn = m_turn[i]++ % (twins->second.size() + 1);
        return turn == 0 ? a : m_accounts[twins->second[turn - 1]];
    }

    // True when the entity's bank account of fund link vg/vc is one of the education fund's.
    bool fundLink(int emp, const QString &vg, const QString &vc) const
    {
        // The first own bank account of that entity and fund link, excluding type AP, decides.
        // With none, the link counts as outside the fund.
        for (const Account &a : m_accounts)
            if (a.empresa == emp && !a.cash && !a.twin && a.vingrupo == vg && a.vincodigo == vc
                && a.tipo != QLatin1String("AP"))
                return fundAccount(a);
        return false;
    }

    // Cash takes the entity's first cash account, with no rotation. Bank prefers the exact fund
    // link, then the entity's first MO account, both rotated through their twins.
    const Account &accountFor(int emp, const QString &vg, const QString &vc, bool cash)
    {
        const Account *best = nullptr;
        for (const Account &a : m_accounts) {
            if (a.empresa != emp || a.cash != cash)
                continue;
            if (cash)
                return a;
            if (a.twin)
                continue;
            if (a.vingrupo == vg && a.vincodigo == vc && a.tipo != QLatin1String("AP"))
                return inTurn(a);
            if (!best && a.tipo == QLatin1String("MO"))
                best = &a;
        }
        // With neither match, falls back to the first account in the list, whatever its entity.
        return best ? inTurn(*best) : m_accounts.front();
    }

    void suppliers()
    {
        const DemoNames &names = demoSupplierNames();
        // 75 suppliers at scale 1, and 15 more per step of scale.
        const int count = 60 + 15 * m_s;
        for (int i = 1; i <= count; ++i) {
            QString nome, insmf;
            // 45 in 100 suppliers are people with a CPF. The rest are firms with a CNPJ and a LTDA
            // or ME suffix.
            if (m_rnd.chance(45)) {
                nome = (m_rnd.pick(names.first) + ' ' + m_rnd.pick(names.last)).toUpper();
                insmf = formatCpf(cpfDigits(m_rnd));
            } else {
                nome = m_rnd.pick(names.firms)
                    + (m_rnd.chance(50) ? QStringLiteral(" LTDA") : QStringLiteral(" - ME"));
                insmf = cnpjFormatted(m_rnd);
            }
            // Deliberate faults: no document, a CPF without punctuation, no name.
            if (i == 5)
                insmf = QString();
            if (i == 9)
                insmf = cpfDigits(m_rnd);
            if (i == 13)
                nome = QString();
            exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (?,?,?)"),
                {i, nome, insmf});
            // Each entry is kept as (code, document). Commitments draw codes from it and biddings
            // draw documents.
            m_suppliers.push_back({i, insmf});
        }
        // Fixed creditors 9001 to 9004 are not in m_suppliers, so random draws never pick them.
        // extraBudget() names them directly for remittances and the council's share.
        exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (?,?,?)"),
            {9001, QStringLiteral("INSTITUTO NACIONAL DO SEGURO SOCIAL - INSS"),
                QStringLiteral("29.979.036/0001-40")});
        exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (?,?,?)"),
            {9002, QStringLiteral("SECRETARIA DA RECEITA FEDERAL"),
                QStringLiteral("00.394.460/0001-41")});
        exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (?,?,?)"),
            {9003, QStringLiteral("CÂMARA MUNICIPAL DE SÃO JOÃO DO PIAUÍ"), cnpjFormatted(m_rnd)});
        exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (?,?,?)"),
            {9004, QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO PIAUÍ"),
                cnpjFormatted(m_rnd)});
        // Works 1 to 4. Element 51 commitments draw CODOBRA from the same 1 to 4.
        for (int i = 1; i <= 4; ++i)
            exec(QStringLiteral(
                     "INSERT INTO CADOBRA (SEQUENCIAL, NUMERO, ANO, DESCRICAO) VALUES (?,?,?,?)"),
                {i, pad(i, 3), QString::number(m_y),
                    QStringLiteral("OBRA Nº %1 - PAVIMENTAÇÃO E DRENAGEM").arg(i)});
    }

    // Registry rows spread over the months: most rows came in January, and every month has
    // some units, programmes, actions, accounts and appropriations of its own.
    void registryDates()
    {
        // The i-th key gets month i % 12 + 1 and day 3 + i % 20. For example, i = 13 gives 16
        // February. A key with no row updates nothing.
        auto spread = [&](const QString &table, const QString &key,
                          const std::vector<QString> &keys) {
            for (size_t i = 0; i < keys.size(); ++i) {
                const int month = int(i % 12) + 1;
                exec(QStringLiteral("UPDATE %1 SET DT_INSERIR = ? WHERE %2 = ?").arg(table, key),
                    {d(month, 3 + int(i % 20)), keys[i]});
            }
        };
        std::vector<QString> k;
        for (const DemoUnit &u : m_units)
            k.push_back(u.codlo);
        spread(QStringLiteral("TABUNIDADE"), QStringLiteral("CODLO"), k);
        k.clear();
        // Programme keys 0001 to 0019 plus 0099, padded like the inserted codes.
        for (int p = 1; p <= 19; ++p)
            k.push_back(pad(p, 4));
        k.push_back(QStringLiteral("0099"));
        spread(QStringLiteral("TABPROGRAMA"), QStringLiteral("PROGRAMA"), k);
        k = {"2001", "2002", "2003", "2004", "2005", "2006", "2007", "2008", "2009", "2010", "2011",
            "2012", "2013", "2014", "2015", "2016", "2017", "2018", "2019", "2020", "2021", "2099",
            "1001", "1002", "1003", "1004", "1005", "0001"};
        spread(QStringLiteral("TABPROJATIV"), QStringLiteral("PROJATIV"), k);
    }

    // ---- the year's books ---------------------------------------------------------------
    void openingBalances()
    {
        const QDate jan1(m_y, 1, 1);
        std::map<int, qint64> byEntity;
        // Twins have no opening balance and get no row. Each own account gets an ORDCAI inflow and
        // a journal entry against 351101, and its running balance is seeded.
        for (const Account &a : m_accounts) {
            if (a.twin)
                continue;
            cashMove(a, jan1, a.saldoInicial, 0, QString(),
                QStringLiteral("SALDO INICIAL DO EXERCÍCIO"));
            byEntity[a.empresa] += a.saldoInicial;
            journal(a.empresa, jan1, 1, 1, QStringLiteral("1"),
                QStringLiteral("SALDO INICIAL - ") + a.recur,
                {{a.balco, a.saldoInicial}, {QStringLiteral("351101"), -a.saldoInicial}});
        }
        // A second entry per entity for a tenth of its total. For example, a total of 1000000
        // cents books 100000.
        for (auto &[e, total] : byEntity)
            journal(e, jan1, 1, 1, QStringLiteral("2"),
                QStringLiteral("ABERTURA DO ATIVO FINANCEIRO"),
                {{QStringLiteral("351101"), total / 10}, {QStringLiteral("361101"), -total / 10}});
    }

    // Commitments of earlier years still to be paid, booked on extra-budget appropriations of
    // ledger accounts 3211...
    void carriedOver()
    {
        // The short "04.122" has no programme or action. i == 3 always takes it, and other indexes
        // may draw it too.
        const std::vector<QString> cfpros {"04.122.0002.2003", "12.361.0005.2005",
            "10.301.0009.2012", "15.451.0012.1003", "04.122", "01.031.0001.2001"};
        const std::vector<QString> catecs {
            "3.3.90.30.00", "3.3.90.39.00", "4.4.90.51.00", "3.3.90.36.00", "3.1.90.11.00"};
        const int count = 25 * m_s;
        for (int i = 0; i < count; ++i) {
            // Every seventh index (i % 7 == 6) goes to the council, otherwise i % 5 == 4 goes to
            // the health fund, and the rest to the town hall. For example, i = 6 and i = 34 go to
            // entity 2, and i = 4 to entity 3.
            const int emp = i % 7 == 6 ? 2 : (i % 5 == 4 ? 3 : 1);
            const bool processed = m_rnd.chance(60);
            // Processed amounts sit under 321101 and unprocessed ones under 321102, each with its
            // own extra appropriation per entity.
            Approp &ap
                = extraApprop(emp, processed ? QStringLiteral("321101") : QStringLiteral("321102"));
            const int fromYear = m_y - int(m_rnd.range(1, 2));
            // Days stop at 28 so every month gives a valid date.
            const QDate datae(fromYear, int(m_rnd.range(1, 12)), int(m_rnd.range(1, 28)));
            QString cfpro = i == 3 ? QStringLiteral("04.122") : m_rnd.pick(cfpros);
            if (emp == 2)
                cfpro = QStringLiteral("01.031.0001.2001");
            const QString catec = m_rnd.pick(catecs);
            const qint64 value = m_rnd.amount(300, 40000);
            const int pkemp = ++m_pkemp;
            const int nempg = ++m_nempg;
            const int codif
                = i == 5 ? 0 : m_rnd.pick(m_suppliers).first; // 0: no creditor, on purpose
            QDate dtpag;
            qint64 paid = 0;
            // 70 in 100 are paid in full on a date between January and November of the demo year.
            if (m_rnd.chance(70)) {
                dtpag = QDate(m_y, int(m_rnd.range(1, 11)), int(m_rnd.range(1, 28)));
                paid = value;
            }
            const QString codlo = emp == 2 ? QStringLiteral("101001")
                : emp == 3                 ? QStringLiteral("205001")
                                           : QStringLiteral("203001");
            const QString docum = m_rnd.chance(70)
                ? QStringLiteral("NF %1").arg(m_rnd.range(100, 9999))
                : QString();
            // CATEC is split into its parts: "3.3.90.30.00" gives 3, 3, 90, 30 and 00. Only
            // processed amounts carry a liquidation date, 10 days after the commitment.
            m_w.row(kInsDespes,
                {pkemp, Null {}, nempg, ap.ficha, codif ? Param(codif) : Param(Null {}),
                    i % 9 == 0 ? QStringLiteral("EX") : QStringLiteral("OR"), Null {}, datae,
                    money(value), money(paid), opt(dtpag),
                    processed ? Param(datae.addDays(10)) : Param(Null {}), 0,
                    QStringLiteral(
                        "RESTOS A PAGAR DE %1 - FORNECIMENTO DE MATERIAL E SERVIÇOS À %2")
                        .arg(fromYear)
                        .arg(entity(emp).name),
                    opt(docum), catec, catec.left(1), catec.mid(2, 1), catec.mid(4, 2),
                    catec.mid(7, 2), catec.mid(10, 2), Null {}, Null {}, Null {}, Null {}, Null {},
                    ap.vingrupo, ap.vincodigo, codlo, cfpro, catec});
            // The whole value enters the inscription, including any part later cancelled.
            m_restos[emp] += value;
            // Paid against the appropriation's own ledger account. Any INSS retention goes through
            // pay().
            if (dtpag.isValid())
                pay(emp, pkemp, nempg, 0, value, dtpag, ap.vingrupo, ap.vincodigo, true, ap.balco,
                    codif, m_rnd.chance(40) ? RetentionInss : RetentionNone);
            else if (m_rnd.chance(30)) {
                // Cancelled in the year.
                const QDate dc(m_y, int(m_rnd.range(2, 11)), int(m_rnd.range(1, 28)));
                // Half the value, truncated, as a negative amount. For example, 10001 cents gives
                // -5000.
                const qint64 part = -value / 2;
                // The cancellation is its own DESPES row. PKEMPA points to the cancelled
                // commitment, and it has a new number and no payment.
                m_w.row(kInsDespes,
                    {++m_pkemp, pkemp, ++m_nempg, ap.ficha, codif ? Param(codif) : Param(Null {}),
                        QStringLiteral("OR"), Null {}, dc, money(part), 0.0, Null {}, Null {}, 0,
                        QStringLiteral("CANCELAMENTO DE RESTOS A PAGAR\r\nPRESCRIÇÃO"), Null {},
                        catec, catec.left(1), catec.mid(2, 1), catec.mid(4, 2), catec.mid(7, 2),
                        catec.mid(10, 2), Null {}, Null {}, Null {}, Null {}, Null {}, ap.vingrupo,
                        ap.vincodigo, codlo, cfpro, catec});
                // Debits the ledger account by the cancelled half and credits 391101 by the same
                // amount.
                journal(emp, dc, 203, 7, QStringLiteral("203"),
                    QStringLiteral("CANCELAMENTO DE RESTOS A PAGAR"),
                    {{ap.balco, -part}, {QStringLiteral("391101"), part}});
            }
        }
        const QDate jan1(m_y, 1, 1);
        // One inscription per entity, dated 1 January, for all that entity's carried-over values.
        for (auto &[e, total] : m_restos)
            journal(e, jan1, 1, 1, QStringLiteral("3"),
                QStringLiteral("INSCRIÇÃO DE RESTOS A PAGAR"),
                {{QStringLiteral("351101"), total}, {QStringLiteral("321101"), -total}});
    }

    // Chooses the rate and the revenue slot that receives the withheld amount in pay().
    enum Retention { RetentionNone, RetentionInss, RetentionIss, RetentionIr };

    // A payment of a commitment (or of one of its parcels): payment order, its split over the
    // commitment (net part by cheque, withheld part as "DESCONTO"), the bank movement, the
    // retention's revenue entry and the journal.
    void pay(int emp, int pkemp, int nempg, int numsub, qint64 gross, const QDate &date,
        const QString &vg, const QString &vc, bool extraBudget, const QString &payable, int codif,
        Retention ret)
    {
        // A small payment may leave the treasury's cash, but not one of the fund: the fund
        // pays from its own accounts.
        const bool cash = gross < 50000 && m_rnd.chance(10) && !fundLink(emp, vg, vc);
        // Payments under 50000 cents may, 10 times in 100, leave from the entity's cash, unless
        // the fund link belongs to the education fund.
        const Account &acc = accountFor(emp, vg, vc, cash);
        // The retention lines here are the treasury's; what the fund withholds goes to its own
        // consignação lines (demo_fundeb), so a payment from the fund's accounts withholds
        // nothing here and the fund's statement keeps all its money in view.
        if (fundAccount(acc))
            ret = RetentionNone;
        // For a gross of 200000 cents: INSS withholds 22000 (11%), ISS 10000 (5%), income tax 3000
        // (1.5%). revIndex is only read when something is withheld.
        qint64 retained = 0;
        size_t revIndex = 0;
        switch (ret) {
        case RetentionNone:
            break;
        case RetentionInss:
            retained = gross * 11 / 100;
            revIndex = m_revInss[emp];
            break;
        case RetentionIss:
            retained = gross * 5 / 100;
            // The town hall's ISS and income tax are budget revenue. For the other entities they
            // go to extra-budget slots.
            revIndex = emp == 1 ? m_revIss : m_revIssExtra[emp];
            break;
        case RetentionIr:
            retained = gross * 15 / 1000;
            revIndex = emp == 1 ? m_revIrrf : m_revIrExtra[emp];
            break;
        }
        const qint64 net = gross - retained;
        // Cash payments have no cheque number. The counter starts at 100000, so the first cheque
        // is 100001, and the modulo keeps it to six digits.
        const QString cheque = cash ? QString() : pad(++m_cheque % 1000000, 6);
        const int ordpg = ++m_ordpg;
        // The payment order carries the gross amount, and the split rows below add up to it.
        m_w.row(kInsOrdpag,
            {ordpg, date, QStringLiteral("S"), acc.conta, opt(cheque), money(gross), emp});
        // Item 1 is the net part paid by cheque. Item 2, written only when something is withheld,
        // carries the withheld amount with DESCONTO in place of a cheque.
        m_w.row(kInsRateio,
            {++m_rateioId, ordpg, 1, pkemp, nempg, numsub, 0.0, QStringLiteral("N"), acc.conta,
                opt(cheque), money(net), date, emp});
        if (retained > 0)
            m_w.row(kInsRateio,
                {++m_rateioId, ordpg, 2, pkemp, nempg, numsub, money(retained), QStringLiteral("N"),
                    acc.conta, QStringLiteral("DESCONTO"), money(retained), date, emp});
        // Only the net amount leaves the bank, so that is what cover() has to secure. The withheld
        // part never moves cash.
        cover(acc, net, date);
        cashMove(acc, date, 0, net, cheque, QStringLiteral("PAGTO EMP. %1").arg(nempg));
        // Settles the payable by the net amount against the paying account's ledger line.
        journal(emp, date, 401, 12, QStringLiteral("401"),
            QStringLiteral("PAGAMENTO DO EMPENHO %1").arg(nempg),
            {{payable, net}, {acc.balco, -net}}, vg, vc);
        if (retained > 0) {
            // The withheld amount counts as collected in its slot. The RECEIT row links back to
            // the commitment and, for a parcel, to its number.
            RevApprop &r = m_revenue[revIndex];
            r.collected += retained;
            ++m_receitId;
            m_w.row(kInsReceit,
                {m_receitId, r.ficha, date, money(retained), acc.conta, pkemp,
                    numsub > 0 ? Param(numsub) : Param(Null {}),
                    QStringLiteral("RETENÇÃO S/ PAGAMENTO DO EMPENHO %1").arg(nempg)});
            // An extra-budget slot is credited directly. A budget slot goes through 411101 and the
            // result accounts, as a collected revenue does.
            journal(emp, date, 402, 12, QStringLiteral("402"),
                QStringLiteral("RETENÇÃO NO EMPENHO %1").arg(nempg),
                r.extra ? std::vector<Line> {{payable, retained}, {r.balco, -retained}}
                        : withResult({{payable, retained}, {QStringLiteral("411101"), -retained}},
                            -retained, true),
                vg, vc);
            // Only extra-budget retentions are kept for remittance, by entity, ledger account and
            // month. extraBudget() pays them over the next month.
            if (r.extra)
                m_retained[{emp, r.balco}][date.month()] += retained;
        }
        (void)extraBudget;
        (void)codif;
    }

    void revenues(int m)
    {
        // Slots with a monthly amount of 0, such as the retention slots, are never collected here.
        for (RevApprop &r : m_revenue) {
            if (r.monthly == 0)
                continue;
            for (int k = 0; k < r.entriesPerMonth; ++k) {
                // An even share of the month, scaled by a random 70 to 130 percent with integer
                // truncation. For example, 900000 over 3 entries at 85 percent gives 255000 cents.
                // A share that comes to 0 is skipped.
                qint64 v = r.monthly / r.entriesPerMonth;
                v = v * m_rnd.range(70, 130) / 100;
                if (v == 0)
                    continue;
                // No bank credits a revenue on 1 January, a holiday: that day's movements are
                // the opening balances, which the fund's statement brings forward as such.
                QDate date = dayIn(m);
                // The shift is to 2 January, still within the month.
                if (date == QDate(m_y, 1, 1))
                    date = date.addDays(1);
                // Only codes starting with 1121 may be received in cash, 30 times in 100.
                const bool cash = r.codre.startsWith(QLatin1String("1121")) && m_rnd.chance(30);
                const Account &acc = accountFor(r.empresa, r.vingrupo, r.vincodigo, cash);
                ++m_receitId;
                m_w.row(kInsReceit,
                    {m_receitId, r.ficha, date, money(v), acc.conta, Null {}, Null {},
                        QStringLiteral("ARRECADAÇÃO %1").arg(r.codre)});
                r.collected += v;
                // A positive value enters the account and a negative (deduction) value leaves it.
                cashMove(acc, date, v > 0 ? v : 0, v < 0 ? -v : 0, QString(),
                    QStringLiteral("RECEITA %1").arg(r.codre));
                // Extra-budget receipts move only the account and the slot's ledger line. Budget
                // revenue also books the 111101/112101 pair and the result pair.
                if (r.extra) {
                    journal(r.empresa, date, 410, 33, QStringLiteral("410"),
                        QStringLiteral("RECEITA EXTRA-ORÇAMENTÁRIA"),
                        {{acc.balco, v}, {r.balco, -v}});
                } else {
                    journal(r.empresa, date, 101, 2, QStringLiteral("101"),
                        QStringLiteral("ARRECADAÇÃO DA RECEITA %1").arg(r.codre),
                        withResult({{acc.balco, v}, {r.balco, -v}, {QStringLiteral("111101"), v},
                                       {QStringLiteral("112101"), -v}},
                            -v, true),
                        r.vingrupo, r.vincodigo);
                }
            }
        }
    }

    QString description(const QString &element, int nempg)
    {
        // Keyed by the two-digit element. Elements missing here get a generic maintenance text.
        static const std::map<QString, std::vector<QString>> texts {
            {"11",
                {"FOLHA DE PAGAMENTO DOS SERVIDORES EFETIVOS",
                    "VENCIMENTOS E VANTAGENS FIXAS DO PESSOAL CIVIL"}},
            {"13",
                {"OBRIGAÇÕES PATRONAIS - CONTRIBUIÇÃO AO INSS", "ENCARGOS SOCIAIS SOBRE A FOLHA"}},
            {"04", {"CONTRATAÇÃO POR TEMPO DETERMINADO DE PROFESSORES"}},
            {"14", {"DIÁRIAS PARA VIAGEM A TERESINA A SERVIÇO DO MUNICÍPIO"}},
            {"30",
                {"AQUISIÇÃO DE MATERIAL DE EXPEDIENTE E LIMPEZA",
                    "COMBUSTÍVEL PARA A FROTA MUNICIPAL",
                    "GÊNEROS ALIMENTÍCIOS PARA A MERENDA ESCOLAR",
                    "MEDICAMENTOS PARA A FARMÁCIA BÁSICA"}},
            {"32", {"DISTRIBUIÇÃO DE CESTAS BÁSICAS ÀS FAMÍLIAS CARENTES"}},
            {"36",
                {"SERVIÇOS DE PEDREIRO PRESTADOS POR PESSOA FÍSICA",
                    "LOCAÇÃO DE IMÓVEL DE PESSOA FÍSICA"}},
            {"39",
                {"SERVIÇOS DE MANUTENÇÃO DE VEÍCULOS", "CONSULTORIA CONTÁBIL E ASSESSORIA JURÍDICA",
                    "SERVIÇOS DE ENERGIA ELÉTRICA", "LOCAÇÃO DE SOM E PALCO PARA OS FESTEJOS"}},
            {"51", {"EXECUÇÃO DE PAVIMENTAÇÃO EM PARALELEPÍPEDO", "CONSTRUÇÃO DE SALA DE AULA"}},
            {"52", {"AQUISIÇÃO DE MOBILIÁRIO E EQUIPAMENTOS DE INFORMÁTICA"}},
            {"21", {"JUROS DO PARCELAMENTO DO INSS"}},
            {"71", {"AMORTIZAÇÃO DO PARCELAMENTO DO INSS"}},
        };
        auto it = texts.find(element);
        QString t
            = it == texts.end() ? QStringLiteral("DESPESA COM MANUTENÇÃO") : m_rnd.pick(it->second);
        // Commitment numbers divisible by 17 get a process reference on a second line. Numbers
        // divisible by 53 get the text repeated six times and cut to 300 characters. For 901,
        // which is 17 times 53, both apply, so the reference is repeated too.
        if (nempg % 17 == 0)
            t += QStringLiteral("\r\nCONFORME PROCESSO ADMINISTRATIVO Nº %1/%2")
                     .arg(nempg)
                     .arg(m_y);
        if (nempg % 53 == 0)
            t = t.repeated(6).left(300); // a description longer than one field
        return t;
    }

    void commitments(int m)
    {
        // Indexed by entity code, with index 0 unused. At scale 2 the counts are 116, 10 and 28 a
        // month.
        const int perEntity[4] = {0, 58 * m_s, 5 * m_s, 14 * m_s};
        // Rebuilt every month. Each appropriation appears as many times as its weight, so special
        // credits (weight 0) never appear.
        std::vector<std::vector<size_t>> pool(4);
        for (size_t i = 0; i < m_budget.size(); ++i)
            for (int w = 0; w < m_budget[i].weight; ++w)
                pool[size_t(m_budget[i].empresa)].push_back(i);
        for (int emp = 1; emp <= 3; ++emp) {
            int n = perEntity[emp];
            // March and September each get one more town-hall commitment, taken by the extra draw
            // below.
            if (emp == 1 && (m == 3 || m == 9))
                n += 1; // each special credit is used in the month of its decree
            for (int k = 0; k < n; ++k) {
                size_t ai = m_rnd.pick(pool[size_t(emp)]);
                // The extra draw still uses the pool first, keeping the sequence of draws, then
                // switches to the special credit opened that month. Its index is ficha - 1.
                if (emp == 1 && k >= perEntity[emp])
                    ai = size_t(m_special[m == 3 ? 0 : 1] - 1);
                Approp &ap = m_budget[ai];
                commitment(ap, m);
            }
        }
    }

    void commitment(Approp &ap, int m)
    {
        const QString element = ap.catec.mid(7, 2);
        const QDate datae = dayIn(m);
        qint64 value;
        // Personnel elements 11 and 13 run from 2000 to 60000 reais, capital elements starting
        // with 5 and element 71 from 5000 to 120000, and the rest from 80 to 15000.
        if (element == QLatin1String("11") || element == QLatin1String("13"))
            value = m_rnd.amount(2000, 60000);
        else if (element.startsWith('5') || element == QLatin1String("71"))
            value = m_rnd.amount(5000, 120000);
        else
            value = m_rnd.amount(80, 15000);
        // Elements 11 and 39 are split into parcels 35 times in 100. Element 11 is then typed GL
        // and element 39 ES. Others are typed AD 4 times in 100 and OR otherwise.
        const bool parcels = (element == QLatin1String("11") || element == QLatin1String("39"))
            && m_rnd.chance(35);
        const QString tpem = parcels
            ? (element == QLatin1String("11") ? QStringLiteral("GL") : QStringLiteral("ES"))
            : (m_rnd.chance(4) ? QStringLiteral("AD") : QStringLiteral("OR"));
        const int pkemp = ++m_pkemp;
        const int nempg = ++m_nempg;
        ++m_commitments;
        const auto &sup = m_rnd.pick(m_suppliers);
        const int codif = sup.first;
        const QString docum = m_rnd.chance(75)
            ? QStringLiteral("NF %1").arg(m_rnd.range(1, 99999))
            : (m_rnd.chance(50) ? QStringLiteral("S/N") : QString());
        // Six in 100 commitments are reversed. Of those, 30 in 100 are reversed in full and the
        // rest by 10 to 60 percent.
        const bool reversed = m_rnd.chance(6);
        qint64 reversal = 0;
        if (reversed)
            reversal = m_rnd.chance(30) ? value : value * m_rnd.range(10, 60) / 100;
        // The effective value is what gets liquidated, paid and counted as committed. The DESPES
        // row itself keeps the original value.
        const qint64 effective = value - reversal;
        const int subem = parcels ? int(m_rnd.range(2, 4)) : 0;
        // Capital appropriations (category 4) liquidate against 422101, current ones against
        // 421101.
        const bool capital = ap.catec.startsWith('4');
        const QString expense = capital ? QStringLiteral("422101") : QStringLiteral("421101");
        QString contrato;
        if ((element == QLatin1String("39") || element == QLatin1String("51"))
            && m_rnd.chance(20)) {
            // 901 and 902 are the two contracts the credits pass adds for Anexo XI; a large
            // city's year reaches them.
            if (++m_contrato == 901)
                m_contrato = 903;
            // A code such as "007/08" for the seventh contract of a year ending in 08. The
            // contract's value is three times the commitment and runs twelve months.
            contrato = QStringLiteral("%1/%2")
                           .arg(pad(m_contrato, 3))
                           .arg(m_y % 100, 2, 10, QLatin1Char('0'));
            exec(QStringLiteral("INSERT INTO CONTRATOS (CODIGO, NPROLI, DTASSI, OBJETO, VALCON, "
                                "CODIF, VIGENF) VALUES (?,?,?,?,?,?,?)"),
                {contrato, QStringLiteral("TP %1/%2").arg(m_contrato).arg(m_y), datae.addDays(-2),
                    description(element, 1).left(60), money(value * 3), codif,
                    datae.addMonths(12)});
        }
        // Liquidation and payment dates of the whole commitment or of each parcel.
        struct Part
        {
            qint64 value;
            QDate liq, pag;
        };
        std::vector<Part> parts;
        // Without parcels the whole commitment is one part.
        const int nparts = std::max(1, subem);
        qint64 left = effective;
        for (int i = 0; i < nparts; ++i) {
            // Even shares, with the last taking the remainder. For example, 100000 cents in 3
            // parts gives 33333, 33333 and 33334.
            const qint64 v = i == nparts - 1 ? left : effective / nparts;
            left -= v;
            // Each parcel is liquidated 30 days after the one before plus 0 to 12 days, and paid 1
            // to 20 days after its liquidation.
            QDate liq = datae.addDays(m_rnd.range(0, 12) + i * 30);
            QDate pag = liq.addDays(m_rnd.range(1, 20));
            // A part beyond the year or with no value (full reversal) is not liquidated. An
            // unliquidated part is never paid, and 3 in 100 others stay unpaid.
            if (liq > yearEnd() || v <= 0)
                liq = QDate();
            if (!liq.isValid() || pag > yearEnd() || m_rnd.chance(3))
                pag = QDate();
            parts.push_back({v, liq, pag});
        }
        // VAPAG sums the paid parts, and DTPAG is the date of the last paid part in parcel order.
        qint64 paidTotal = 0;
        QDate lastPag;
        for (const Part &p : parts)
            if (p.pag.isValid()) {
                paidTotal += p.value;
                lastPag = p.pag;
            }
        const QString produ = description(element, nempg);
        // DTLIQ is the first part's liquidation date, and NUMLIC and PROC come from the month and
        // commitment number. Only element 51 draws a work code, from 1 to 4.
        m_w.row(kInsDespes,
            {pkemp, Null {}, nempg, ap.ficha, codif, tpem,
                opt(ap.tipo.isEmpty() ? QString() : ap.tipo), datae, money(value), money(paidTotal),
                subem == 0 ? opt(lastPag) : opt(lastPag), opt(parts.front().liq), subem, produ,
                opt(docum), ap.catec, ap.catec.left(1), ap.catec.mid(2, 1), ap.catec.mid(4, 2),
                ap.catec.mid(7, 2), ap.catec.mid(10, 2), QStringLiteral("CV"),
                QStringLiteral("%1/%2").arg(m).arg(m_y),
                QStringLiteral("%1/%2").arg(pad(nempg, 5)).arg(m_y), opt(contrato),
                element == QLatin1String("51") ? Param(int(m_rnd.range(1, 4))) : Param(Null {}),
                ap.vingrupo, ap.vincodigo, Null {}, Null {}, Null {}});
        // Only the effective value counts towards the appropriation's derived authorisation.
        ap.committed += effective;
        // The commitment is booked at its full value, and any reversal is booked back in its own
        // entry.
        journal(ap.empresa, datae, 201, 5, QStringLiteral("201"),
            QStringLiteral("EMPENHO %1").arg(nempg),
            {{QStringLiteral("122101"), value}, {QStringLiteral("121101"), -value}}, ap.vingrupo,
            ap.vincodigo);
        // The reversal is a negative DESPES row linked by PKEMPA to the original. It is dated 1 to
        // 40 days later and clamped to 31 December.
        if (reversed) {
            QDate dr = datae.addDays(m_rnd.range(1, 40));
            if (dr > yearEnd())
                dr = yearEnd();
            m_w.row(kInsDespes,
                {++m_pkemp, pkemp, ++m_nempg, ap.ficha, codif, tpem,
                    opt(ap.tipo.isEmpty() ? QString() : ap.tipo), dr, money(-reversal), 0.0,
                    Null {}, m_rnd.chance(20) ? Param(dr) : Param(Null {}), 0,
                    QStringLiteral("ANULAÇÃO PARCIAL DO EMPENHO %1").arg(nempg), Null {}, ap.catec,
                    ap.catec.left(1), ap.catec.mid(2, 1), ap.catec.mid(4, 2), ap.catec.mid(7, 2),
                    ap.catec.mid(10, 2), Null {}, Null {}, Null {}, Null {}, Null {}, ap.vingrupo,
                    ap.vincodigo, Null {}, Null {}, Null {}});
            journal(ap.empresa, dr, 202, 6, QStringLiteral("202"),
                QStringLiteral("ANULAÇÃO DO EMPENHO %1").arg(nempg),
                {{QStringLiteral("121101"), reversal}, {QStringLiteral("122101"), -reversal}},
                ap.vingrupo, ap.vincodigo);
        }
        // One retention choice for the whole commitment, applied to each paid parcel.
        Retention ret = RetentionNone;
        if (element == QLatin1String("36") && m_rnd.chance(60))
            ret = RetentionInss;
        else if (element == QLatin1String("39") && m_rnd.chance(40))
            ret = m_rnd.chance(50) ? RetentionIss : RetentionIr;
        else if (element == QLatin1String("11") && m_rnd.chance(30))
            ret = RetentionIr;
        for (int i = 0; i < int(parts.size()); ++i) {
            const Part &p = parts[size_t(i)];
            // Parcel rows exist only for commitments with parcels. Each is numbered from 1, with
            // the paid amount 0 while unpaid.
            if (subem > 0)
                m_w.row(kInsDessub,
                    {pkemp, i + 1, QStringLiteral("NF %1").arg(m_rnd.range(1, 99999)),
                        money(p.value), opt(p.liq), money(p.pag.isValid() ? p.value : 0),
                        opt(p.pag)});
            // The liquidation debits the expense, credits the payable 322101, and adds the result
            // pair with a debit to 391101.
            if (p.liq.isValid())
                journal(ap.empresa, p.liq, 301, 10, QStringLiteral("301"),
                    QStringLiteral("LIQUIDAÇÃO DO EMPENHO %1").arg(nempg),
                    withResult(
                        {{expense, p.value}, {QStringLiteral("322101"), -p.value}}, p.value, false),
                    ap.vingrupo, ap.vincodigo);
            // Pays the payable 322101. A parcel passes its number, a whole commitment passes 0.
            if (p.pag.isValid())
                pay(ap.empresa, pkemp, nempg, subem > 0 ? i + 1 : 0, p.value, p.pag, ap.vingrupo,
                    ap.vincodigo, false, QStringLiteral("322101"), codif, ret);
        }
    }

    // Extra-budget movements of a month: the withheld amounts of the month before are paid
    // over, the town hall transfers the council's share, deposits are received.
    void extraBudget(int m)
    {
        for (auto &[key, months] : m_retained) {
            const int emp = key.first;
            const QString balco = key.second;
            // months is indexed by calendar month, so months[m - 1] holds what was withheld the
            // month before. January is skipped, having no month before it in the year.
            const qint64 due = months[m - 1];
            if (due <= 0 || m == 1)
                continue;
            // The remittance is a paid extra-budget commitment on the same ledger account that
            // received the retention.
            Approp &ap = extraApprop(emp, balco);
            const QDate date = d(m, int(m_rnd.range(10, 20)));
            const int pkemp = ++m_pkemp;
            const int nempg = ++m_nempg;
            // INSS withholdings (323101) are paid to creditor 9001, and every other withholding to
            // 9002.
            const int codif = balco == QLatin1String("323101") ? 9001 : 9002;
            m_w.row(kInsDespes,
                {pkemp, Null {}, nempg, ap.ficha, codif, QStringLiteral("OR"), Null {}, date,
                    money(due), money(due), date, date, 0,
                    QStringLiteral("RECOLHIMENTO DAS CONSIGNAÇÕES DO MÊS ANTERIOR"), Null {},
                    Null {}, Null {}, Null {}, Null {}, Null {}, Null {}, Null {}, Null {}, Null {},
                    Null {}, Null {}, ap.vingrupo, ap.vincodigo, Null {}, Null {}, Null {}});
            // Paying debits the retention's ledger account itself, which clears what the retention
            // credited to it.
            pay(emp, pkemp, nempg, 0, due, date, ap.vingrupo, ap.vincodigo, true, balco, codif,
                RetentionNone);
        }
        // The council's monthly share (duodécimo).
        const qint64 share = 70000 * 100 * m_s;
        // The share is paid on the 20th of each month, including January.
        const QDate date = d(m, 20);
        Approp &granted = extraApprop(1, QStringLiteral("323701"));
        const int pkemp = ++m_pkemp;
        const int nempg = ++m_nempg;
        m_w.row(kInsDespes,
            {pkemp, Null {}, nempg, granted.ficha, 9003, QStringLiteral("OR"), Null {}, date,
                money(share), money(share), date, date, 0,
                QStringLiteral("REPASSE DO DUODÉCIMO À CÂMARA MUNICIPAL"), Null {}, Null {},
                Null {}, Null {}, Null {}, Null {}, Null {}, Null {}, Null {}, Null {}, Null {},
                Null {}, granted.vingrupo, granted.vincodigo, Null {}, Null {}, Null {}});
        // Leaves the town hall's account through pay(), with cover() securing the amount first.
        pay(1, pkemp, nempg, 0, share, date, granted.vingrupo, granted.vincodigo, true,
            QStringLiteral("323701"), 9003, RetentionNone);
        RevApprop &received = m_revenue[m_revTransfer];
        // The council receives the share into its account of fund link 001/001. The ORDCAI
        // transfer number carries the month.
        const Account &acc = accountFor(2, QStringLiteral("001"), QStringLiteral("001"), false);
        ++m_receitId;
        m_w.row(kInsReceit,
            {m_receitId, received.ficha, date, money(share), acc.conta, Null {}, Null {},
                QStringLiteral("DUODÉCIMO RECEBIDO DA PREFEITURA")});
        received.collected += share;
        cashMove(acc, date, share, 0, QString(), QStringLiteral("DUODÉCIMO RECEBIDO"), m);
        // Debits the receiving account and credits 323601, the council's extra-budget slot.
        journal(2, date, 430, 40, QStringLiteral("430"),
            QStringLiteral("TRANSFERÊNCIA FINANCEIRA RECEBIDA"),
            {{acc.balco, share}, {QStringLiteral("323601"), -share}});
    }

    // Decrees of additional credits: supplementation by annulment, excess of revenue, surplus,
    // special credits and reallocations.
    void decrees(int m)
    {
        // There are no decrees in January.
        if (m == 1)
            return;
        // Two decrees a month up to scale 9. From scale 10 one more per ten steps of scale: scale
        // 20 gives 4.
        const int count = m_s > 1 ? 2 + m_s / 10 : 2;
        for (int k = 0; k < count; ++k) {
            const int decreto = ++m_decreto;
            const QDate dtlan = dayIn(m);
            const bool noLaw = decreto == 3; // a decree without its law, on purpose
            exec(QStringLiteral(
                     "INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DTLAN) VALUES (?,?,?,?)"),
                {decreto, noLaw ? Param(Null {}) : Param(512),
                    noLaw ? Param(Null {}) : Param(QDate(m_y - 1, 12, 18)), dtlan});
            // The first decree of each month is always kind 1. Kinds 1 and 6 move v from
            // appropriation b to a, and kinds 2 to 5 only add to a.
            const int kind = k == 0 ? 1 : int(m_rnd.range(2, 6));
            // The range stops two short of the end, leaving out the two special credits appended
            // last.
            const size_t a = size_t(m_rnd.range(0, qint64(m_budget.size()) - 3));
            const size_t b = size_t(m_rnd.range(0, qint64(m_budget.size()) - 3));
            // Cents between 1000 and 30000 reais, multiplied by the scale.
            const qint64 v = m_rnd.amount(1000, 30000) * m_s;
            auto desald = [&](int ficha, int ie, qint64 valor) {
                exec(QStringLiteral("INSERT INTO DESALD (ID, FICHA, DECRETO, IE, VALOR, DTLAN) "
                                    "VALUES (?,?,?,?,?,?)"),
                    {++m_desald, ficha, decreto, ie, money(valor), dtlan});
            };
            if (kind == 1) {
                desald(m_budget[a].ficha, 1, v);
                desald(m_budget[b].ficha, 1, -v);
            } else if (kind == 6) {
                desald(m_budget[a].ficha, 6, v);
                desald(m_budget[b].ficha, 6, -v);
            } else {
                desald(m_budget[a].ficha, kind, v);
            }
            // The special credits receive money in the months they are first used: the first in
            // March, as kind 3, and the second in September, as kind 4.
            if (m == 3 && k == 0)
                desald(m_special[0], 3, 40000 * 100 * m_s);
            if (m == 9 && k == 0)
                desald(m_special[1], 4, 25000 * 100 * m_s);
        }
    }

    void biddings(int m)
    {
        // Two biddings a month, by entity 1 (CV) and entity 3 (TP). Both take their numbers from
        // the one counter.
        for (int k = 0; k < 2; ++k) {
            const QString numero = QStringLiteral("%1/%2").arg(pad(++m_licit, 3)).arg(m_y);
            const int emp = k == 0 ? 1 : 3;
            const QDate homo = dayIn(m);
            exec(QStringLiteral("INSERT INTO MIRAX_LICIT (EMPRESA, NUMERO, MODALIDADE, OBJETO, "
                                "DATAABER, DATAHOMO, VALOR) VALUES (?,?,?,?,?,?,?)"),
                {emp, numero, k == 0 ? QStringLiteral("CV") : QStringLiteral("TP"),
                    QStringLiteral("AQUISIÇÃO DE MATERIAL PARA AS SECRETARIAS"), homo.addDays(-15),
                    homo, money(m_rnd.amount(8000, 150000))});
            // Documents already used in this bidding are skipped, and so are empty ones. The third
            // participant is always a newly drawn CNPJ. Only the first participant wins, so a
            // bidding whose first draw is skipped has no winner.
            std::set<QString> used;
            for (int p = 0; p < 3; ++p) {
                QString doc = m_rnd.pick(m_suppliers).second;
                if (p == 2)
                    doc = cnpjFormatted(m_rnd); // a bidder that never supplied anything
                if (doc.isEmpty() || !used.insert(doc).second)
                    continue;
                exec(QStringLiteral("INSERT INTO MIRAX_PARTICIPANTES (EMPRESA, NUMERO, MODALIDADE, "
                                    "DOCUMENTO, NOME, VENCEDOR) VALUES (?,?,?,?,?,?)"),
                    {emp, numero, k == 0 ? QStringLiteral("CV") : QStringLiteral("TP"), doc,
                        QStringLiteral("PARTICIPANTE %1").arg(p + 1),
                        p == 0 ? QStringLiteral("S") : QStringLiteral("N")});
            }
        }
    }

    void stores(int m)
    {
        // Registries are written once, in January: 12 items coded with 11 digits and 6
        // destinations with two cost centres each. That numbers the centres 1 to 12, the same
        // range the requisitions draw from.
        if (m == 1) {
            const std::vector<std::pair<QString, QString>> items {{"PAPEL A4 RESMA", "RESMA"},
                {"CANETA ESFEROGRÁFICA AZUL", "UND"}, {"ÁLCOOL EM GEL 500ML", "UND"},
                {"ARROZ TIPO 1", "KG"}, {"FEIJÃO CARIOCA", "KG"}, {"ÓLEO DE SOJA 900ML", "UND"},
                {"CAFÉ TORRADO E MOÍDO", "PCT"}, {"AÇÚCAR CRISTAL", "KG"}, {"DIPIRONA 500MG", "CX"},
                {"GASOLINA COMUM", "LT"}, {"ÓLEO DIESEL", "LT"}, {"DETERGENTE NEUTRO", "UND"}};
            for (size_t i = 0; i < items.size(); ++i)
                exec(QStringLiteral("INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES (?,?,?)"),
                    {pad(qint64(i + 1), 11), items[i].first, items[i].second});
            const std::vector<std::tuple<QString, QString, int>> destinos {
                {"000000011", "SECRETARIA DE ADMINISTRAÇÃO", 1},
                {"000000012", "SECRETARIA DE SAÚDE", 3}, {"000000013", "SECRETARIA DE EDUCAÇÃO", 1},
                {"000000014", "ALMOXARIFADO CENTRAL", 1}, {"000000015", "GARAGEM MUNICIPAL", 1},
                {"000000016", "CÂMARA MUNICIPAL", 2}};
            int cc = 0;
            for (const auto &[cod, nome, emp] : destinos) {
                exec(QStringLiteral(
                         "INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES (?,?,?,?)"),
                    {cod, nome, QStringLiteral("RESPONSÁVEL PELO SETOR"), emp});
                for (int k = 0; k < 2; ++k)
                    exec(QStringLiteral(
                             "INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (?,?,?)"),
                        {++cc,
                            QStringLiteral("%1 - %2").arg(
                                nome, k == 0 ? QStringLiteral("SEDE") : QStringLiteral("POSTO")),
                            cod});
            }
        }
        // The month's requisitions are drawn first (the draws keep the order the rest of the
        // books depend on), then written in the order of their dates, receipts of a day before
        // its issues, so that each issue finds the stock its cost centre holds.
        struct Line
        {
            QString cadpro;
            int centre;
            qint64 q;
            double value;
        };
        struct Requisition
        {
            int requi;
            bool entrada;
            QDate date;
            std::vector<Line> lines;
        };
        std::vector<Requisition> month;
        // Three requisitions per step of scale. Every third one, starting with the first, is a
        // receipt.
        const int reqs = 3 * m_s;
        for (int k = 0; k < reqs; ++k) {
            Requisition r {++m_requi, k % 3 == 0, dayIn(m), {}};
            for (int i = 1; i <= 3; ++i) {
                const qint64 q = m_rnd.range(1, 40);
                const QString cadpro = pad(m_rnd.range(1, 12), 11);
                const int centre = int(m_rnd.range(1, 12));
                // Only receipts carry a value. The quantity received is three times the drawn q.
                const double value = r.entrada ? money(q * 3 * m_rnd.range(150, 5000)) : 0.0;
                r.lines.push_back({cadpro, centre, q, value});
            }
            month.push_back(std::move(r));
        }
        // Requisitions are ordered by date, receipts before issues on the same day. Otherwise the
        // draw order is kept.
        std::stable_sort(
            month.begin(), month.end(), [](const Requisition &a, const Requisition &b) {
                return a.date != b.date ? a.date < b.date : a.entrada && !b.entrada;
            });
        for (const Requisition &r : month) {
            std::vector<std::vector<Param>> lines;
            for (const Line &l : r.lines) {
                if (r.entrada) {
                    // Stock grows by the received quantity, three times q, matching QUAN1 on the
                    // line.
                    m_stock.receive(l.cadpro, l.centre, double(l.q * 3));
                    lines.push_back({r.requi, int(lines.size()) + 1, l.cadpro, l.centre,
                        double(l.q * 3), 0.0, l.value});
                    continue;
                }
                // An issue line is written with the centre and quantity the stock reports. A line
                // with nothing issued is dropped, and numbering continues from the lines kept.
                const CostCentreStock::Issue issue = m_stock.issue(l.cadpro, l.centre, double(l.q));
                if (issue.quantity > 0)
                    lines.push_back({r.requi, int(lines.size()) + 1, l.cadpro, issue.centre, 0.0,
                        issue.quantity, 0.0});
            }
            // The number drawn for the requisition stays used, so REQUI numbers can have gaps.
            if (lines.empty())
                continue; // nothing in stock to issue: no requisition
            // Receipts carry DTPAG and are flagged as entries, issues as exits.
            exec(QStringLiteral(
                     "INSERT INTO REQUI (REQUI, DATAE, DTPAG, ENTR, SAID) VALUES (?,?,?,?,?)"),
                {r.requi, r.date, r.entrada ? Param(r.date) : Param(Null {}),
                    r.entrada ? QStringLiteral("S") : QStringLiteral("N"),
                    r.entrada ? QStringLiteral("N") : QStringLiteral("S")});
            for (const std::vector<Param> &line : lines)
                exec(QStringLiteral("INSERT INTO ICADREQ (REQUI, ITEM, CADPRO, CODCCUSTO, QUAN1, "
                                    "QUAN2, VATO1) VALUES (?,?,?,?,?,?,?)"),
                    line);
        }
    }

    // The year closes on 31 December: the result is found and the journal reaches the end.
    void closing()
    {
        // One 100-cent entry per entity dated 31 December, debit 411101 and credit 491101.
        for (const Entity &e : m_entities)
            journal(e.code, yearEnd(), 900, 3, QStringLiteral("900"),
                QStringLiteral("APURAÇÃO DO RESULTADO DO EXERCÍCIO"),
                {{QStringLiteral("411101"), 100}, {QStringLiteral("491101"), -100}});
    }

    void writeAppropriations()
    {
        const char *sql = "INSERT INTO DESDIS (FICHA, CODLO, PODER, ORGAO, UNIDADE, FUNCAO, "
                          "SUBFUNCAO, PROGRAMA, "
                          "PROJATIV, CFPRO, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DOTAC, "
                          "EXTRA, EMPRESA, "
                          "BALCO, BALCO_TCE, EXP_TCE, CREDITO, ESPECIAL, TIPO, VINGRUPO, "
                          "VINCODIGO, DT_INSERIR) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        int i = 0;
        for (const Approp &a : m_budget) {
            // A fixed amount is used as is, for special credits and extras. Otherwise the
            // committed total is raised by 5 to 25 percent, 500000 cents added, and the result
            // truncated to a multiple of 100000. For example, 1000000 at 110 percent gives 1100000
            // + 500000 = 1600000.
            qint64 dotac = a.fixedDotac >= 0
                ? a.fixedDotac
                : (a.committed * m_rnd.range(105, 125) / 100 + 500000) / 100000 * 100000;
            // Every eleventh appropriation, from index 5 (5, 16, 27 and so on), is written with a
            // null ESPECIAL.
            const QString esp = (i % 11 == 5) ? QString() : a.especial; // normalised by Anexo X
            m_w.row(sql,
                {a.ficha, a.codlo, a.poder, a.orgao, a.unidade, a.funcao, a.subfuncao, a.programa,
                    a.projativ,
                    QStringLiteral("%1.%2.%3.%4")
                        .arg(a.funcao, a.subfuncao, a.programa, a.projativ),
                    a.catec, a.catec.left(1), a.catec.mid(2, 1), a.catec.mid(4, 2),
                    a.catec.mid(7, 2), money(dotac), QStringLiteral("N"), a.empresa, Null {},
                    Null {}, QStringLiteral("S"), a.credito, esp,
                    opt(a.tipo.isEmpty() ? QString() : a.tipo), a.vingrupo, a.vincodigo,
                    d(i % 12 + 1, 2 + i % 25)});
            ++i;
        }
        // Extra-budget appropriations carry no classification, zero authorisation, EXTRA 'S' and
        // their ledger and TCE accounts.
        for (const Approp &a : m_extra)
            m_w.row(sql,
                {a.ficha, a.codlo, a.codlo.left(1), a.codlo.mid(1, 2), a.codlo.mid(3, 3), Null {},
                    Null {}, Null {}, Null {}, Null {}, Null {}, Null {}, Null {}, Null {}, Null {},
                    0.0, QStringLiteral("S"), a.empresa, a.balco, opt(a.balcoTce), a.expTce,
                    Null {}, Null {}, Null {}, a.vingrupo, a.vincodigo, QDate(m_y, 1, 2)});
        // Chart of accounts per entity and the bank accounts, with registry dates spread over
        // the months.
        int k = 0;
        // The whole plan is repeated for each entity. The running k spreads DT_INSERIR over the
        // months on day 5.
        for (const Entity &e : m_entities)
            for (const DemoPlanAccount &p : m_plan)
                m_w.row("INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES "
                        "(?,?,?,?,?)",
                    {e.code, p.balco, p.titco, p.dc, d((k++) % 12 + 1, 5)});
        k = 0;
        for (const Account &a : m_accounts) {
            // This one account is written with an empty agency.
            const bool noAgency = a.recur == QLatin1String("BRADESCO ARRECAD");
            // CONTAC is the last six digits of conta plus "-X". SALDO repeats the opening balance,
            // and CREDI and DEBIT are 0, so the year's movements are not totalled here. Cash
            // accounts date from 2 January and the rest are spread by k on day 7.
            m_w.row("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, RECUR, BALCO, EMPRESA, "
                    "TIPO, VINGRUPO, "
                    "VINCODIGO, SALDOINICIAL, CREDI, DEBIT, SALDO, DTLAN, DT_INSERIR) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {a.conta, a.banco, noAgency ? QString() : a.agencia,
                    a.conta.right(6) + QStringLiteral("-X"), a.recur, a.balco, a.empresa, a.tipo,
                    a.vingrupo, a.vincodigo, money(a.saldoInicial), 0.0, 0.0, money(a.saldoInicial),
                    QDate(m_y, 1, 1), a.cash ? QDate(m_y, 1, 2) : d((k++) % 12 + 1, 7)});
        }
    }

    void writeRevenueAppropriations()
    {
        for (const RevApprop &r : m_revenue) {
            // Extra-budget slots get 0. Budget slots take the collected total adjusted by 90 to
            // 110 percent and truncated to 100000 cents. For example, 1234567 at 100 percent gives
            // 1200000.
            const qint64 totor
                = r.extra ? 0 : (r.collected * m_rnd.range(90, 110) / 100) / 100000 * 100000;
            m_w.row("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE, "
                    "TOTOR, TIPO, "
                    "VINGRUPO, VINCODIGO) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                {r.ficha, r.codre, r.extra ? QStringLiteral("S") : QStringLiteral("N"), r.empresa,
                    r.balco, opt(r.balcoTce.isEmpty() ? QString() : r.balcoTce), r.expTce,
                    money(totor), opt(r.tipo.isEmpty() ? QString() : r.tipo), r.vingrupo,
                    r.vincodigo});
        }
    }

    Connection &m_conn;
    DemoOptions m_opt;
    Random m_rnd;
    // Declared after the Random and the connection, which is also the order they are built in.
    Writer m_w;
    std::function<void(const QString &)> m_progress;
    // Replaced by the requested year in the constructor.
    int m_y = 2008;
    int m_s = 1;

    std::vector<Entity> m_entities;
    std::vector<DemoPlanAccount> m_plan;
    std::vector<DemoUnit> m_units;
    std::set<std::pair<QString, QString>> m_desorc;
    std::vector<Approp> m_budget;
    std::deque<Approp> m_extra; // a deque keeps references valid while it grows
    std::vector<int> m_special;
    std::vector<RevApprop> m_revenue;
    std::vector<Account> m_accounts;
    std::map<size_t, std::vector<size_t>> m_twins; // account -> its twins
    std::map<size_t, size_t> m_turn; // account -> movements given so far
    // (supplier code, document) for the generated suppliers only.
    std::vector<std::pair<int, QString>> m_suppliers;
    // Carried-over totals in cents per entity, booked as one inscription each on 1 January.
    std::map<int, qint64> m_restos;
    // Running balance in cents per account number. cashMove updates it and cover() reads it.
    std::map<QString, qint64> m_balance;
    // Indexed by calendar month 1 to 12, with index 0 unused.
    std::map<std::pair<int, QString>, std::array<qint64, 13>> m_retained;
    // Indexes into m_revenue, which stay valid because the vector only grows before the months
    // start.
    size_t m_revIrrf = 0, m_revIss = 0, m_revDedFpm = 0, m_revDedIcms = 0, m_revTransfer = 0;
    // Keyed by entity code 1 to 3.
    std::map<int, size_t> m_revInss, m_revIssExtra, m_revIrExtra, m_revDeposit;

    // Also the count of journal lines reported in the result.
    qint64 m_condiaSeq = 0;
    qint64 m_commitments = 0;
    int m_ordcai = 0, m_receitId = 0, m_pkemp = 0, m_nempg = 0, m_ordpg = 0, m_rateioId = 0;
    // The cheque counter starts at 100000, so the first cheque is 100001.
    int m_cheque = 100000, m_desdisFicha = 0, m_recdisFicha = 0, m_decreto = 0, m_desald = 0;
    int m_contrato = 0, m_licit = 0, m_requi = 0, m_ntransf = 0;
    CostCentreStock m_stock; // the stores held by each cost centre, month after month
};

// Recomputes the selectivity of every user index from the data now loaded.
void computeIndexStatistics(Connection &conn)
{
    // Index names are read and committed in one transaction before any statistics statement runs
    // in a second one. Only user indexes are listed, where the system flag is 0 or null, and TRIM
    // removes the padding the system table keeps.
    QStringList names;
    {
        Transaction tx = conn.begin();
        Cursor c = tx.query(QStringLiteral(
            "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "ORDER BY RDB$INDEX_NAME"));
        // Reads every name before leaving the block, where the first transaction ends.
        while (c.next())
            names << c.text(0);
        tx.commit();
    }
    // Inner double quotes are doubled. A name a"b is written as "a""b".
    Transaction tx = conn.begin();
    // Names come from the system table, never from outside; quoted as identifiers all the same.
    for (const QString &name : names)
        tx.execute(QStringLiteral("SET STATISTICS INDEX \"%1\"")
                       .arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    tx.commit();
}

void writeIni(const QString &path, const QString &section,
    const std::vector<std::pair<QString, QString>> &values)
{
    // Writes keys one at a time and stops at the first failure with a runtime_error. Keys written
    // before it stay in the file.
    IniFile ini(path);
    for (const auto &[k, v] : values)
        if (!ini.writeString(section, k, v))
            throw std::runtime_error(
                QStringLiteral("Não foi possível gravar %1").arg(path).toStdString());
}

} // namespace

bool holdsInstallation(const QString &dir)
{
    // A missing folder holds nothing.
    QDir d(dir);
    if (!d.exists())
        return false;
    // The marker ini alone counts as an installation.
    if (QFileInfo::exists(d.filePath(QStringLiteral("Orbe.ini"))))
        return true;
    // So does any ARQ* subfolder holding a database file in either case of extension, even without
    // the marker.
    const QStringList arq = d.entryList({QStringLiteral("ARQ*")}, QDir::Dirs);
    for (const QString &a : arq)
        if (!QDir(d.filePath(a))
                 .entryList({QStringLiteral("*.FDB"), QStringLiteral("*.fdb")}, QDir::Files)
                 .isEmpty())
            return true;
    return false;
}

DemoResult createDemoInstallation(const QString &dir, const DemoOptions &options,
    const std::function<void(const QString &)> &progress)
{
    // Checks run before anything touches the disk: year, scale, account count, then an existing
    // installation.
    if (options.year < 1900 || options.year > 9999)
        throw DemoRefused(QStringLiteral("Exercício inválido: %1").arg(options.year));
    if (options.scale < 1)
        throw DemoRefused(QStringLiteral("Escala inválida: %1").arg(options.scale));
    // A count of 0 adds no twins. Any other count must be at least the demo's own 18 accounts.
    if (options.bankAccounts != 0 && options.bankAccounts < kDemoAccounts)
        throw DemoRefused(QStringLiteral("Número de contas inválido: %1 (mínimo %2)")
                              .arg(options.bankAccounts)
                              .arg(kDemoAccounts));
    if (holdsInstallation(dir))
        throw DemoRefused(QStringLiteral("A pasta %1 já contém uma instalação.")
                              .arg(QDir::toNativeSeparators(dir)));
    QDir root(dir);
    // Creates the folder, including missing parents, when it does not exist yet.
    if (!root.exists() && !QDir().mkpath(dir))
        throw std::runtime_error(
            QStringLiteral("Não é possível criar o diretório: %1").arg(dir).toStdString());
    // Absolute path ending in a slash, so the file names below are appended directly.
    const QString base = QDir(root.absolutePath()).absolutePath() + QLatin1Char('/');
    const QString year = QString::number(options.year);
    const QString arq = base + QStringLiteral("ARQ") + year + QLatin1Char('/');
    // The year's folder, its export subfolder and TABDEF are created up front. Any failure stops
    // the run before a database exists.
    for (const QString &folder :
        {arq, arq + QStringLiteral("EXPORTA/"), base + QStringLiteral("TABDEF/")})
        if (!QDir().mkpath(folder))
            throw std::runtime_error(
                QStringLiteral("Não é possível criar o diretório: %1").arg(folder).toStdString());

    DemoResult result;
    // Paths go into the result early, so the catch block knows which file to remove.
    result.orbeIni = base + QStringLiteral("Orbe.ini");
    result.database = arq + QStringLiteral("ORBE") + year + QStringLiteral(".FDB");
    result.settingsIni = arq + QStringLiteral("MIRAXPARAM.ini");

    ConnectParams params;
    params.database = result.database;
    params.user = QStringLiteral("ADMORBE8");
    params.password = QStringLiteral("tavu");
    // The load runs with forced writes off (a page is written when the cache needs it, not at
    // every commit); the finished database gets them back on, as an installation has them.
    params.forcedWrites = false;
    try {
        Connection conn = Connection::create(params);
        if (progress)
            progress(QStringLiteral("esquema"));
        // The schema must exist before Generator writes its first row.
        createSchema(conn);
        Generator gen(conn, options, progress);
        // Generator's totals are copied first. The passes after it add their own journal lines and
        // commitments to the same result.
        const DemoResult books = gen.run();
        if (progress)
            progress(QStringLiteral("almoxarifado"));
        // The stores pass runs on the same connection after Generator has committed its last
        // batch.
        addDemoStores(conn, options.year);
        result.journalLines = books.journalLines;
        result.commitments = books.commitments;
        const DemoAdded late = addDemoLateInscriptions(conn, options.year);
        result.journalLines += late.journalLines;
        result.commitments += late.commitments;
        result.journalLines += addDemoAnalytic(conn, options.year).journalLines;
        // The financial books pass also takes the seed.
        result.journalLines += addDemoFinancialBooks(conn, options.year, options.seed).journalLines;
        addDemoCreditsContracts(conn, options.year);
        result.commitments += addDemoFundeb(conn, options.year).commitments;
        // Statistics are refreshed only when asked for, after every row is loaded.
        if (options.statistics) {
            if (progress)
                progress(QStringLiteral("estatisticas dos indices"));
            computeIndexStatistics(conn);
        }
        // The connection is closed, then the file is opened once more with forcedWrites set and
        // closed straight away.
        conn.close();
        params.forcedWrites = true;
        Connection::open(params).close();
    } catch (...) {
        // A half-written database would make the folder look installed: remove it.
        QFile::remove(result.database);
        // Only the database file is removed. The folders created above remain, and the original
        // exception is thrown again.
        throw;
    }

    // Orbe.ini last: its presence marks a finished installation.
    writeIni(result.settingsIni, QStringLiteral("PCEPI"),
        {{QStringLiteral("NOME"), QStringLiteral("José Ribamar de Araújo Sousa")},
            {QStringLiteral("CPF"), QStringLiteral("12345678909")},
            {QStringLiteral("TIPO"), QStringLiteral("2 - Decreto")},
            {QStringLiteral("CAMINHO"), arq + QStringLiteral("EXPORTA/")},
            {QStringLiteral("UNIDADE"), QStringLiteral("201")},
            // No transferring entity yet: file 22 reports it.
            {QStringLiteral("ENTE_TRANS"), QString()},
            {QStringLiteral("CAM_REC_EXTRA"), QStringLiteral("3236")},
            {QStringLiteral("CAM_DEP_EXTRA"), QStringLiteral("3237")},
            {QStringLiteral("LICITACAO"), QStringLiteral("0")}});
    // Records the year and the absolute base path, with empty DLL and server entries.
    writeIni(result.orbeIni, QStringLiteral("ORBE"),
        {{QStringLiteral("Ano"), year}, {QStringLiteral("Caminho_Base_Dados"), base},
            {QStringLiteral("DLL"), QString()}, {QStringLiteral("Servidor"), QString()}});
    // The result carries the three paths and the combined counts of all passes.
    return result;
}

} // namespace mirax::db
