// Demo books of the education fund: what the generator's ordinary movements leave out of the
// fund's monthly statement. Revenue coded 1325 (yield), 1922 (other current revenue) beside
// the generator's 1724 and 1990.98; consignações withheld and paid on the fund's own
// extra-budget lines; commitments of the year before carried over on the fund and paid in
// part in March; March commitments in sub-functions 361, 365, 366 and 367, one in 122 (the
// statement counts it nowhere) and one whose item is none of the listed ones; an RD
// commitment reversed in part while PARAMEDU excludes RD commitments; and one fund account
// per school, enough for the balances to run over a page.
#include "db/demo_fundeb.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <map>

namespace mirax::db {

namespace {

// A generator of its own, so these books stay the same whatever the others draw.
class Draw
{
public:
    // The state starts at the seed itself; each range() adds the SplitMix64 increment, mixes the
    // result and maps it onto lo..hi inclusive, e.g. range(2000, 25000) gives one of 23001 values.
    explicit Draw(quint64 seed)
        : m_state(seed)
    {
    }
    qint64 range(qint64 lo, qint64 hi)
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return lo + qint64(z % quint64(hi - lo + 1));
    }

private:
    quint64 m_state;
};

// An empty string binds as NULL, so a missing cheque or classification is stored as NULL rather
// than ''.
Param text(const QString &t)
{
    return t.isEmpty() ? Param(Null {}) : Param(t);
}

// Amounts are kept in integer cents and bound as reais: 150000 gives 1500.00.
double money(qint64 cents)
{
    return double(cents) / 100.0;
}

// Writes the fund's books through one borrowed transaction. The key members hold the last key used
// and are pre-incremented before each insert, and m_balance follows each account's running balance
// in cents.
class FundBooks
{
public:
    // The fixed seed makes every year draw the same sequence of numbers.
    FundBooks(Transaction &tx, int year)
        : m_tx(tx)
        , m_y(year)
        , m_draw(16052007)
    {
    }

    // Order matters: accounts() sets m_paying, the first account, which receive() and commit()
    // book on, and each step draws from m_draw in turn, so moving a step changes the amounts of
    // the ones after it.
    DemoAdded run()
    {
        DemoAdded added;
        const auto templ = m_tx.queryOne(QStringLiteral(
            "SELECT FIRST 1 * FROM DESDIS WHERE TIPO = 'FO' AND SUBFUNCAO = '366' AND EXTRA = 'N' "
            "ORDER BY FICHA"));
        const auto supplier = m_tx.queryOne(QStringLiteral(
            "SELECT FIRST 1 CODIF FROM DESFOR WHERE CHAR_LENGTH(INSMF) = 18 ORDER BY CODIF"));
        // Without a sub-function 366 template or a supplier whose INSMF is 18 characters long
        // nothing is written.
        if (!templ || !supplier)
            return added;
        m_codif = supplier->integer(0);
        // key() returns the maximum itself, not the next value, and 0 when no row comes back,
        // since the counters are incremented before use.
        m_desdis = key("SELECT MAX(FICHA) FROM DESDIS");
        m_recdis = key("SELECT MAX(FICHA) FROM RECDIS");
        m_pkemp = key("SELECT MAX(PKEMP) FROM DESPES");
        m_nempg = key("SELECT MAX(NEMPG) FROM DESPES");
        m_receit = key("SELECT MAX(ID) FROM RECEIT");
        m_ordcre = key("SELECT MAX(ORDCRE) FROM ORDCAI");
        m_ordpg = key("SELECT MAX(ORDPG) FROM ORDPAG");
        m_rateio = key("SELECT MAX(ID) FROM RATEIO_PAGAMENTO");

        accounts();
        revenue();
        consignacoes();
        carriedOver();
        march(*templ);
        // The education parameters exclude RD commitments from now on (the first row decides).
        m_tx.execute(QStringLiteral("UPDATE PARAMEDU SET RD = 'N'"));
        // Only commitments are counted; journalLines stays 0 as no journal entries are written
        // here.
        added.commitments = m_commitments;
        return added;
    }

private:
    qint64 key(const char *sql)
    {
        const auto row = m_tx.queryOne(QString::fromLatin1(sql));
        return row ? row->integer(0) : 0;
    }

    QDate d(int m, int day) const { return QDate(m_y, m, day); }

    // Each cash movement gets the next ORDCRE, and its credit minus debit is added to the
    // account's running balance, which accounts() reads to cap the spending.
    void move(const QString &conta, const QDate &date, qint64 credit, qint64 debit,
        const QString &cheque, const QString &nome)
    {
        m_tx.execute(QStringLiteral("INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CHEQN, NOME, CREDI, "
                                    "DEBIT) VALUES (?,?,?,?,?,?,?)"),
            {++m_ordcre, conta, date, text(cheque), nome, money(credit), money(debit)});
        m_balance[conta] += credit - debit;
    }

    // One fund account per school, FU and FA by turns, each with its opening balance on
    // 1 January and, every month, a transfer in spent on the school's upkeep within the month:
    // movements without a revenue or payment document of their own, so they leave the
    // financial statement's sides equal (none ends a month overdrawn).
    void accounts()
    {
        // Thirty accounts: i = 12 gives "47012-2", FA since i is even, with VINCODIGO 003; odd i
        // gives FU with 002. Account 1 is the paying account with a fixed opening of 90,000.00;
        // the others open with 2,000.00 to 25,000.00.
        for (int i = 1; i <= 30; ++i) {
            const QString conta = QStringLiteral("%1-%2").arg(47000 + i).arg(i % 10);
            const bool fu = i % 2 == 1;
            const qint64 opening = i == 1 ? 9000000 : m_draw.range(2000, 25000) * 100;
            m_tx.execute(
                QStringLiteral(
                    "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, RECUR, BALCO, "
                    "EMPRESA, TIPO, VINGRUPO, VINCODIGO, SALDOINICIAL, CREDI, DEBIT, "
                    "SALDO, DTLAN, DT_INSERIR) VALUES (?, '001', '1234-5', ?, ?, '312101', "
                    "1, ?, '002', ?, ?, 0, 0, ?, ?, ?)"),
                {conta, QStringLiteral("%1-X").arg(47000 + i),
                    i == 1 ? QStringLiteral("FUNDEB PAGAMENTO")
                           : QStringLiteral("FUNDEB ESCOLA %1").arg(i, 2, 10, QLatin1Char('0')),
                    fu ? QStringLiteral("FU") : QStringLiteral("FA"),
                    fu ? QStringLiteral("002") : QStringLiteral("003"), money(opening),
                    money(opening), d(1, 1), d(1, 2)});
            if (i == 1)
                m_paying = conta;
            move(conta, d(1, 1), opening, 0, {}, QStringLiteral("SALDO ANTERIOR"));
            for (int m = 1; m <= 12; ++m) {
                const qint64 in = m_draw.range(800, 4000) * 100;
                move(conta, d(m, 5), in, 0, {}, QStringLiteral("REPASSE FUNDEB"));
                // Spending is capped at the balance; as the balance never goes below zero here and
                // the transfer was just credited, out equals in, e.g. a 1,500.00 transfer is spent
                // in full on the 20th.
                const qint64 out = std::min(m_balance[conta], in);
                // Cheques are 600000 + 100·i + month, e.g. account 12 in March gives 601203,
                // distinct across the 30 accounts and 12 months.
                move(conta, d(m, 20), 0, out, QStringLiteral("%1").arg(600000 + i * 100 + m),
                    QStringLiteral("MANUTENÇÃO DA ESCOLA"));
            }
        }
    }

    // A revenue code's name, unless the chart already has one.
    void name(const QString &codre, const QString &nomre)
    {
        // Skips empty names, so the consignação line, passed {}, adds no RECTAB row, and skips
        // codes the chart already holds, so no code is inserted twice.
        if (!nomre.isEmpty()
            && !m_tx.queryOne(QStringLiteral("SELECT 1 FROM RECTAB WHERE CODRE = ?"), {codre}))
            m_tx.execute(
                QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?)"), {codre, nomre});
    }

    // Budget lines get a forecast (TOTOR) of 5,000.00, extra-budget ones 0; all sit on fund link
    // 002/002. Returns the new FICHA.
    qint64 recdis(const QString &codre, const QString &nomre, bool extra, const QString &balco,
        const QString &tce, const QString &tipo)
    {
        name(codre, nomre);
        m_tx.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, "
                                    "BALCO_TCE, EXP_TCE, TOTOR, TIPO, VINGRUPO, VINCODIGO) VALUES "
                                    "(?, ?, ?, 1, ?, ?, 'S', ?, ?, '002', '002')"),
            {++m_recdis, codre, extra ? QStringLiteral("S") : QStringLiteral("N"), balco, tce,
                extra ? 0.0 : 5000.0, tipo});
        return m_recdis;
    }

    // Each receipt lands on the paying account and is mirrored as a cash credit there, its name
    // cut to 50 characters.
    void receive(qint64 ficha, const QDate &date, qint64 cents, const QString &histo)
    {
        m_tx.execute(QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC, CONTA, HISTO) "
                                    "VALUES (?,?,?,?,?,?)"),
            {++m_receit, ficha, date, money(cents), m_paying, histo});
        move(m_paying, date, cents, 0, {}, histo.left(50));
    }

    void revenue()
    {
        // One yield receipt on the 28th of each month, 150.00 to 420.00.
        const qint64 yield = recdis(QStringLiteral("1325.01.00.00"),
            QStringLiteral("RENDIMENTOS DE APLICAÇÃO DOS RECURSOS DO FUNDEB"), false,
            QStringLiteral("411101"), QStringLiteral("1325.01.00.00"), QStringLiteral("FU"));
        for (int m = 1; m <= 12; ++m)
            receive(yield, d(m, 28), m_draw.range(15000, 42000),
                QStringLiteral("RENDIMENTO DA APLICAÇÃO FUNDEB"));
        // The levels above the item are named too, as the revenue execution statement prints
        // every level with its name.
        name(QStringLiteral("1920.00.00.00"), QStringLiteral("INDENIZAÇÕES E RESTITUIÇÕES"));
        name(QStringLiteral("1922.00.00.00"), QStringLiteral("RESTITUIÇÕES"));
        const qint64 other
            = recdis(QStringLiteral("1922.99.00.00"), QStringLiteral("OUTRAS RESTITUIÇÕES"), false,
                QStringLiteral("411101"), QStringLiteral("1922.99.00.00"), QStringLiteral("FU"));
        // Two fixed restitutions: 85.40 in February and 120.00 in March.
        receive(other, d(2, 14), 8540, QStringLiteral("DEVOLUÇÃO DE SALDO DE DIÁRIA"));
        receive(other, d(3, 17), 12000, QStringLiteral("RESTITUIÇÃO DE PAGAMENTO INDEVIDO"));
    }

    // A commitment; its payment (when `paid` > 0) by the fund's paying account.
    qint64 commit(qint64 ficha, const QString &tpem, const QString &tipo, const QDate &datae,
        qint64 cents, const QString &catec, const QString &produ, const QString &vc,
        qint64 pkempa = 0, qint64 paid = 0, const QDate &dtpag = {})
    {
        // Keys advance for reversals too. CATEC is split by position: "3.3.90.39.00" gives
        // categoria 3, grupo 3, modalidade 90, elemento 39, desdobro 00, and an empty CATEC gives
        // NULL in all five. DTPAG and DTLIQ are set only when something is paid, DTLIQ then taking
        // the commitment date.
        const qint64 pkemp = ++m_pkemp;
        const qint64 nempg = ++m_nempg;
        ++m_commitments;
        m_tx.execute(
            QStringLiteral(
                "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, CODIF, TPEM, TIPO, DATAE, VADEM, "
                "VAPAG, DTPAG, DTLIQ, SUBEM, PRODU, CATEC, CATEGORIA, GRUPO, MODALIDADE, "
                "ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,"
                "?,?,?,?,'002',?)"),
            {pkemp, pkempa ? Param(pkempa) : Param(Null {}), nempg, ficha, m_codif, text(tpem),
                text(tipo), datae, money(cents), money(paid), paid ? Param(dtpag) : Param(Null {}),
                paid ? Param(datae) : Param(Null {}), produ, text(catec), text(catec.left(1)),
                text(catec.mid(2, 1)), text(catec.mid(4, 2)), text(catec.mid(7, 2)),
                text(catec.mid(10, 2)), vc});
        // A payment writes a payment order, its single allocation line (item 1) against this
        // commitment and a debit on the paying account. The cheque is 700000 plus NEMPG's last
        // five digits, e.g. NEMPG 123456 gives 723456.
        if (paid > 0) {
            const QString cheque = QStringLiteral("%1").arg(700000 + nempg % 100000);
            ++m_ordpg;
            m_tx.execute(QStringLiteral("INSERT INTO ORDPAG (ORDPG, DTPAG, COMP, CONTA, CHEQN, "
                                        "VALOR, EMPRESA) VALUES (?, ?, 'S', ?, ?, ?, 1)"),
                {m_ordpg, dtpag, m_paying, cheque, money(paid)});
            m_tx.execute(
                QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, ITEM, PKEMP, NEMPG, "
                               "NUMSUB, DESCO, ANULA, CONTA, CHEQN, VALOR, DTLAN, EMPRESA) VALUES "
                               "(?, ?, 1, ?, ?, 0, 0, 'N', ?, ?, ?, ?, 1)"),
                {++m_rateio, m_ordpg, pkemp, nempg, m_paying, cheque, money(paid), dtpag});
            move(m_paying, dtpag, 0, paid, cheque, QStringLiteral("PAGTO EMP. %1").arg(nempg));
        }
        return pkemp;
    }

    // An extra-budget line with no budget, in the unit of the first FM or FO line, its CODLO split
    // by position: "203001" gives PODER 2, ORGAO 03, UNIDADE 001. With no such line every unit
    // column is NULL.
    qint64 extraLine(const QString &balco, const QString &tce, const QString &tipo)
    {
        const auto unit = m_tx.queryOne(QStringLiteral(
            "SELECT FIRST 1 CODLO FROM DESDIS WHERE TIPO IN ('FM','FO') ORDER BY FICHA"));
        const QString codlo = unit ? unit->text(0) : QString();
        m_tx.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, CODLO, PODER, ORGAO, UNIDADE, "
                                    "DOTAC, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE, TIPO, "
                                    "VINGRUPO, VINCODIGO, DT_INSERIR) VALUES (?, ?, ?, ?, ?, 0, "
                                    "'S', 1, ?, ?, 'S', ?, '002', '002', ?)"),
            {++m_desdis, text(codlo), text(codlo.left(1)), text(codlo.mid(1, 2)),
                text(codlo.mid(3, 3)), balco, tce, tipo, d(1, 2)});
        return m_desdis;
    }

    // Withheld from the teaching staff's pay (in) and paid on to the social security (out).
    void consignacoes()
    {
        // Each month's withholding of 600.00 to 950.00 is received on the 25th; only January to
        // March are paid on, by an EX commitment of the same amount paid the next day.
        const qint64 in = recdis(QStringLiteral("0100.01.00.00"), {}, true,
            QStringLiteral("323101"), QStringLiteral("10000010"), QStringLiteral("FM"));
        const qint64 out
            = extraLine(QStringLiteral("323101"), QStringLiteral("20000013"), QStringLiteral("FM"));
        for (int m = 1; m <= 12; ++m) {
            const qint64 v = m_draw.range(60000, 95000);
            receive(in, d(m, 25), v, QStringLiteral("INSS RETIDO - FOLHA DO MAGISTÉRIO"));
            if (m <= 3)
                commit(out, QStringLiteral("EX"), QStringLiteral("FM"), d(m, 26), v, {},
                    QStringLiteral("RECOLHIMENTO DO INSS RETIDO DA FOLHA DO MAGISTÉRIO"),
                    QStringLiteral("002"), 0, v, d(m, 27));
        }
    }

    // Commitments of the year before, carried over on the fund (DESPES.TIPO FM and FO), paid
    // in part in March.
    void carriedOver()
    {
        // Both commitments sit on one new extra-budget line, dated 2 January: 5,400.00 paid
        // 2,000.00 on 14 March, and 2,300.00 paid 1,000.00 on 21 March.
        const qint64 line
            = extraLine(QStringLiteral("321101"), QStringLiteral("20000010"), QStringLiteral("FO"));
        commit(line, QStringLiteral("OR"), QStringLiteral("FM"), d(1, 2), 540000,
            QStringLiteral("3.1.90.11.00"),
            QStringLiteral("RESTOS A PAGAR - FOLHA DO MAGISTÉRIO DE DEZEMBRO"),
            QStringLiteral("002"), 0, 200000, d(3, 14));
        commit(line, QStringLiteral("OR"), QStringLiteral("FO"), d(1, 2), 230000,
            QStringLiteral("3.3.90.30.00"), QStringLiteral("RESTOS A PAGAR - MATERIAL ESCOLAR"),
            QStringLiteral("003"), 0, 100000, d(3, 21));
    }

    // Reuses the first ordinary line of the sub-function and type, so later 361 calls in march()
    // find the line the first one created in this transaction. A new line copies the template with
    // a budget of 20,000.00, CFPRO built as FUNCAO.subfuncao.PROGRAMA.PROJATIV, and VINCODIGO 002
    // for FM, 003 otherwise.
    qint64 budgetLine(const Row &templ, const QString &subfuncao, const QString &tipo)
    {
        const auto row = m_tx.queryOne(QStringLiteral("SELECT FIRST 1 FICHA FROM DESDIS WHERE "
                                                      "SUBFUNCAO = ? AND TIPO = ? AND EXTRA = 'N' "
                                                      "ORDER BY FICHA"),
            {subfuncao, tipo});
        if (row)
            return row->integer(0);
        // A new line like the template in another sub-function.
        const QString cfpro = QStringLiteral("%1.%2.%3.%4")
                                  .arg(templ.text("FUNCAO"), subfuncao, templ.text("PROGRAMA"),
                                      templ.text("PROJATIV"));
        m_tx.execute(
            QStringLiteral("INSERT INTO DESDIS (FICHA, CODLO, PODER, ORGAO, UNIDADE, FUNCAO, "
                           "SUBFUNCAO, PROGRAMA, PROJATIV, CFPRO, CATEC, CATEGORIA, GRUPO, "
                           "MODALIDADE, ELEMENTO, DOTAC, EXTRA, EMPRESA, EXP_TCE, CREDITO, "
                           "ESPECIAL, TIPO, VINGRUPO, VINCODIGO, DT_INSERIR) VALUES (?,?,?,?,?,?,"
                           "?,?,?,?,?,?,?,?,?,?,'N',1,'S','OR','N',?,'002',?,?)"),
            {++m_desdis, templ.text("CODLO"), templ.text("PODER"), templ.text("ORGAO"),
                templ.text("UNIDADE"), templ.text("FUNCAO"), subfuncao, templ.text("PROGRAMA"),
                templ.text("PROJATIV"), cfpro, templ.text("CATEC"), templ.text("CATEGORIA"),
                templ.text("GRUPO"), templ.text("MODALIDADE"), templ.text("ELEMENTO"), 20000.0,
                tipo, tipo == QLatin1String("FM") ? QStringLiteral("002") : QStringLiteral("003"),
                d(3, 1)});
        return m_desdis;
    }

    void march(const Row &templ)
    {
        // FM commitments take fund code 002 and FO ones 003, matching the lines budgetLine
        // creates.
        const QString fm = QStringLiteral("FM"), fo = QStringLiteral("FO");
        const QString vm = QStringLiteral("002"), vo = QStringLiteral("003");
        // Only this commitment and the February merenda one are paid; the other March commitments
        // stay unpaid.
        commit(budgetLine(templ, QStringLiteral("365"), fm), QStringLiteral("OR"), fm, d(3, 4),
            320000, QStringLiteral("3.1.90.04.00"),
            QStringLiteral("CONTRATAÇÃO DE PROFESSORES DA EDUCAÇÃO INFANTIL"), vm, 0, 320000,
            d(3, 28));
        commit(budgetLine(templ, QStringLiteral("361"), fo), QStringLiteral("OR"), fo, d(3, 6),
            35000, QStringLiteral("3.3.90.47.00"),
            QStringLiteral("OBRIGAÇÕES TRIBUTÁRIAS DA MANUTENÇÃO DO ENSINO"), vo);
        commit(budgetLine(templ, QStringLiteral("366"), fo), QStringLiteral("OR"), fo, d(3, 7),
            90000, QStringLiteral("3.3.90.36.00"),
            QStringLiteral("SERVIÇOS DE INSTRUTOR DE EDUCAÇÃO DE JOVENS E ADULTOS"), vo);
        commit(budgetLine(templ, QStringLiteral("367"), fo), QStringLiteral("OR"), fo, d(3, 10),
            150000, QStringLiteral("3.3.90.39.00"),
            QStringLiteral("TRANSPORTE DE ALUNOS DA EDUCAÇÃO ESPECIAL"), vo);
        commit(budgetLine(templ, QStringLiteral("122"), fo), QStringLiteral("OR"), fo, d(3, 11),
            70000, QStringLiteral("3.3.90.30.00"),
            QStringLiteral("MATERIAL DE EXPEDIENTE DA SECRETARIA"), vo);
        // Committed in February, paid in March.
        commit(budgetLine(templ, QStringLiteral("361"), fo), QStringLiteral("OR"), fo, d(2, 18),
            125000, QStringLiteral("3.3.90.30.00"), QStringLiteral("MERENDA ESCOLAR"), vo, 0,
            125000, d(3, 6));
        // An RD commitment reversed in part; the exclusion leaves both out.
        const qint64 rd = commit(budgetLine(templ, QStringLiteral("361"), fm), QStringLiteral("RD"),
            fm, d(3, 3), 400000, QStringLiteral("3.1.90.11.00"),
            QStringLiteral("FOLHA DO MAGISTÉRIO - RATEIO DE DESPESA"), vm);
        // The reversal is a negative commitment of -1,500.00 whose PKEMPA points to the 4,000.00
        // RD commitment.
        commit(budgetLine(templ, QStringLiteral("361"), fm), QStringLiteral("RD"), fm, d(3, 24),
            -150000, QStringLiteral("3.1.90.11.00"),
            QStringLiteral("ANULAÇÃO PARCIAL DO EMPENHO DE RATEIO"), vm, rd);
    }

    Transaction &m_tx;
    int m_y;
    Draw m_draw;
    qint64 m_codif = 0;
    qint64 m_desdis = 0, m_recdis = 0, m_pkemp = 0, m_nempg = 0, m_receit = 0, m_ordcre = 0,
           m_ordpg = 0, m_rateio = 0;
    qint64 m_commitments = 0;
    QString m_paying;
    // Running balance per account number, in cents, kept only for the movements this class writes.
    std::map<QString, qint64> m_balance;
};

} // namespace

// The transaction is committed even when run() wrote nothing for lack of a template or supplier.
DemoAdded addDemoFundeb(Connection &connection, int year)
{
    Transaction tx = connection.begin();
    const DemoAdded added = FundBooks(tx, year).run();
    tx.commit();
    return added;
}

} // namespace mirax::db
