// Demo books for the financial statement: the demo's other bank accounts all sit on ledger
// accounts 3112 and 312, and its only intra-budget revenue is the employer's contribution
// (origin 72). Here a collection account on 311501 with an opening balance, and the services
// rendered between the municipality's own bodies (origin 76), collected into it monthly. Each
// movement has its cash line and its journal entry, so the statement and the journal stay
// balanced.
#include "db/demo_financial.h"

namespace mirax::db {

namespace {

qint64 nextKey(Transaction &tx, const char *sql)
{
    const auto row = tx.queryOne(QString::fromLatin1(sql));
    return (row ? row->integer(0) : 0) + 1;
}

// SplitMix64: the same seed gives the same amounts.
class Numbers
{
public:
    explicit Numbers(quint64 seed)
        : m_state(seed ^ 0x4D1A2F0C55AA3E17ull)
    {
    }
    qint64 range(qint64 low, qint64 high)
    {
        m_state += 0x9E3779B97F4A7C15ull;
        quint64 z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return low + qint64(z % quint64(high - low + 1));
    }

private:
    quint64 m_state;
};

double money(qint64 cents)
{
    return double(cents) / 100.0;
}

} // namespace

DemoAdded addDemoFinancialBooks(Connection &connection, int year, quint64 seed)
{
    DemoAdded added;
    Numbers numbers(seed);
    Transaction tx = connection.begin();
    const QString balco = QStringLiteral("311501");
    const QString titco = QStringLiteral("BANCOS CONTA ARRECADAÇÃO");
    const QString vg = QStringLiteral("001");
    const QString vc = QStringLiteral("001");
    const int empresa = 1;

    tx.execute(QStringLiteral("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES (?, ?, 'D')"),
        {balco, titco});
    const auto entities = tx.queryAll(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA ORDER BY 1"));
    for (const Row &e : entities)
        tx.execute(QStringLiteral("INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C, "
                                  "DT_INSERIR) VALUES (?, ?, ?, 'D', ?)"),
            {e.integer(0), balco, titco, QDate(year, 1, 5)});

    // The account, its opening balance a 1 January movement with its journal entry.
    const QString conta = QStringLiteral("000000011133");
    const QString recur = QStringLiteral("BB ARRECADAÇÃO");
    const qint64 opening = numbers.range(120, 240) * 10000;
    tx.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, RECUR, BALCO, "
                              "EMPRESA, TIPO, VINGRUPO, VINCODIGO, SALDOINICIAL, CREDI, DEBIT, "
                              "SALDO, DTLAN, DT_INSERIR) VALUES (?, '001', '1234-5', ?, ?, ?, ?, "
                              "'MO', ?, ?, ?, 0, 0, ?, ?, ?)"),
        {conta, conta.right(6) + QStringLiteral("-X"), recur, balco, empresa, vg, vc,
            money(opening), money(opening), QDate(year, 1, 1), QDate(year, 1, 7)});

    qint64 ordcre = nextKey(tx, "SELECT MAX(ORDCRE) FROM ORDCAI");
    qint64 sequencia = nextKey(tx, "SELECT MAX(SEQUENCIA) FROM CONDIA");
    const QString cash = QStringLiteral(
        "INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CREDI, DEBIT, NOME, DTCONC) VALUES (?, ?, ?, "
        "?, 0, ?, ?)");
    const QString journal = QStringLiteral(
        "INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, HISTO, DEBIT, CREDI, IE, DISCRI, IMP, SEQ, "
        "TIPO, VINGRUPO, VINCODIGO, AUTOMA, EMPRESA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', "
        "?, ?, 'S', ?)");
    struct Line
    {
        QString balco;
        qint64 cents; // debit when positive
    };
    const auto entry = [&](const QDate &date, int imp, int ie, const QString &histo,
                           const QString &discri, const std::vector<Line> &lines, const Param &g,
                           const Param &c) {
        int seq = 0;
        for (const Line &l : lines) {
            tx.execute(journal,
                {sequencia++, l.balco, date, histo, money(l.cents > 0 ? l.cents : 0),
                    money(l.cents < 0 ? -l.cents : 0), ie, discri, imp, ++seq, g, c, empresa});
            ++added.journalLines;
        }
    };
    const QDate jan1(year, 1, 1);
    tx.execute(cash,
        {ordcre++, conta, jan1, money(opening), QStringLiteral("SALDO INICIAL DO EXERCÍCIO"),
            jan1});
    entry(jan1, 1, 1, QStringLiteral("1"), QStringLiteral("SALDO INICIAL - ") + recur,
        {{balco, opening}, {QStringLiteral("351101"), -opening}}, Null {}, Null {});

    // The second intra-budget origin and its monthly collection.
    const QString codre = QStringLiteral("7610.99.00.00");
    for (const auto &[code, name] :
        {std::pair {"7600.00.00.00", "RECEITA DE SERVIÇOS INTRA-ORÇAMENTÁRIAS"},
            {"7610.00.00.00", "SERVIÇOS INTRA-ORÇAMENTÁRIOS"},
            {"7610.99.00.00", "OUTROS SERVIÇOS INTRA-ORÇAMENTÁRIOS"}})
        tx.execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?)"),
            {QString::fromLatin1(code), QString::fromUtf8(name)});
    const qint64 ficha = nextKey(tx, "SELECT MAX(FICHA) FROM RECDIS");
    qint64 id = nextKey(tx, "SELECT MAX(ID) FROM RECEIT");
    std::vector<std::pair<QDate, qint64>> receipts;
    qint64 collected = 0;
    for (int m = 1; m <= 12; ++m) {
        const qint64 v = numbers.range(1500, 3500) * 100 + numbers.range(0, 99);
        receipts.push_back({QDate(year, m, int(numbers.range(5, 25))), v});
        collected += v;
    }
    tx.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, "
                              "BALCO_TCE, EXP_TCE, TOTOR, VINGRUPO, VINCODIGO) VALUES (?, ?, "
                              "'N', ?, '411101', ?, 'S', ?, ?, ?)"),
        {ficha, codre, empresa, codre, money(collected / 100000 * 100000), vg, vc});
    for (const auto &[date, v] : receipts) {
        tx.execute(QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC, CONTA, HISTO) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
            {id++, ficha, date, money(v), conta, QStringLiteral("ARRECADAÇÃO ") + codre});
        tx.execute(cash,
            {ordcre++, conta, date, money(v), QStringLiteral("RECEITA ") + codre, date.addDays(1)});
        // As every revenue entry of the demo: it balances within the financial system
        // (391101) and within the result system (451101), each on its own.
        entry(date, 101, 2, QStringLiteral("101"),
            QStringLiteral("ARRECADAÇÃO DA RECEITA ") + codre,
            {{balco, v}, {QStringLiteral("411101"), -v}, {QStringLiteral("111101"), v},
                {QStringLiteral("112101"), -v}, {QStringLiteral("391101"), -v},
                {QStringLiteral("451101"), v}},
            vg, vc);
    }
    tx.commit();
    return added;
}

} // namespace mirax::db
