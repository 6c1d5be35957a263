// Readings that replace longer ones give the same rows, in the same order: each runs side by
// side with the reading it replaces, on small books built to tell them apart (NULL amounts,
// duplicate rows, an account without movements, two entities, an account under two ledger
// accounts) and on the demo's books.
#include "writer_fixture.h"

#include "db/demo.h"

#include <QTemporaryDir>

#include <algorithm>

using namespace mirax;
using namespace mirax::test::writers;
using mirax::db::Null;

namespace {

using Rows = std::vector<QStringList>;

QString cell(const db::Cursor &c, int i)
{
    return c.isNull(i) ? QStringLiteral("<NULL>") : c.text(i);
}

Rows readAll(db::Transaction &tx, const db::Sql &q)
{
    Rows out;
    db::Cursor c = tx.query(q);
    while (c.next()) {
        QStringList row;
        for (int i = 0; i < c.columnCount(); ++i)
            row << cell(c, i);
        out.push_back(row);
    }
    return out;
}

// The chart of accounts as it was read: joined to every journal line of the account.
db::Sql chartAsWritten(const sagres::RunValues &run)
{
    db::Sql q(QStringLiteral(
        "SELECT DISTINCT CONPLA_ORBE.BALCO, CONPLA_ORBE.TITCO, CONPLA_ORBE.D_C,        "
        "SUBSTRING(CONPLA_ORBE.BALCO FROM 5 FOR 2) AS ESCRITURADA,        "
        "SUBSTRING(CONPLA_ORBE.BALCO FROM 1 FOR 1) AS CONTABIL,        CONPLA_FUNCAO.FUNCAO, "
        "CONPLA_FUNCAO.FUNCIONAMENTO , CONPLA_ORBE.EMPRESA        FROM CONPLA_ORBE        LEFT "
        "JOIN CONDIA ON CONDIA.BALCO = CONPLA_ORBE.BALCO AND CONDIA.EMPRESA = "
        "CONPLA_ORBE.EMPRESA        LEFT JOIN CONPLA_FUNCAO ON CONPLA_FUNCAO.BALCO = "
        "CONPLA_ORBE.BALCO "));
    if (!run.fullChart && !run.january())
        q.add(QStringLiteral(" WHERE (CONPLA_ORBE.DT_INSERIR >= ? AND CONPLA_ORBE.DT_INSERIR<= ?)"),
            {run.start, run.end});
    return q;
}

// The balances as they were read: the DISTINCT accounts, then one lookup per account.
Rows balancesAsWritten(db::Transaction &tx, const sagres::RunValues &run, bool cash)
{
    db::Sql accounts(cash ? QStringLiteral("SELECT DISTINCT A.CONTA, A.BALCO FROM DESCON A    "
                                           "WHERE    A.BALCO LIKE '3111%' ")
                          : QStringLiteral("SELECT DISTINCT A.CONTA, A.BALCO FROM DESCON A    "
                                           "WHERE    A.BALCO NOT LIKE '3111%' "));
    accounts.add(run.entityTerm(QStringLiteral(" AND A.EMPRESA = ")));
    const QString lookup = cash
        ? QStringLiteral("SELECT (SUM(B.CREDI)-SUM(B.DEBIT)) AS VALOR FROM ORDCAI B  "
                         "WHERE B.DTLAN <= ? AND B.CONTA =?")
        : QStringLiteral("SELECT (COALESCE(SUM(B.CREDI),0)- COALESCE(SUM(B.DEBIT),0)) "
                         "AS VALOR FROM ORDCAI B  WHERE B.DTLAN <= ? AND B.CONTA =?");
    Rows out;
    for (QStringList row : readAll(tx, accounts)) {
        db::Cursor c = tx.query(
            lookup, {run.end, row[0] == u"<NULL>" ? db::Param(Null {}) : db::Param(row[0])});
        row << (c.next() ? cell(c, 0) : QStringLiteral("<NO ROW>"));
        out.push_back(row);
    }
    return out;
}

// The suppliers as they were read: DISTINCT over every commitment of every supplier, a
// DISTINCT and a GROUP BY over the bidders, and the UNION.
db::Sql suppliersAsWritten(const sagres::RunValues &run)
{
    db::Sql q(QStringLiteral("SELECT DISTINCT A.INSMF, A.NOME, A.CODIF   FROM DESFOR A  "
                             "INNER JOIN DESPES E ON E.CODIF = A.CODIF  INNER JOIN DESDIS D "
                             "ON D.FICHA = E.FICHA  WHERE     E.DATAE <= ? "),
        {run.end});
    q.add(run.entityTerm(QStringLiteral(" AND D.EMPRESA = ")));
    q.add(QStringLiteral(" UNION SELECT DISTINCT A.INSMF, A.NOME, A.CODIF        FROM DESFOR A  "
                         "      INNER JOIN MIRAX_PARTICIPANTES P ON P.DOCUMENTO = A.INSMF      "
                         "  INNER JOIN MIRAX_LICIT L ON P.EMPRESA = L.EMPRESA AND P.NUMERO = "
                         "L.NUMERO AND P.MODALIDADE = L.MODALIDADE        WHERE           "
                         "(L.DATAHOMO >= ? AND L.DATAHOMO <= ?) "),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND P.EMPRESA = ")));
    q.add(QStringLiteral(" GROUP BY 1,2,3"));
    return q;
}

// The journal entries of file 31 as they were read: two passes over the month, every line
// joined to the chart.
db::Sql journalEntriesAsWritten(const sagres::RunValues &run)
{
    return db::Sql(
        QStringLiteral("SELECT DISTINCT A.IMP, 1 AS IE        FROM CONDIA A        INNER JOIN "
                       "CONPLA_ORBE B ON B.BALCO = A.BALCO AND B.EMPRESA = A.EMPRESA        "
                       "WHERE        A.DATAE >= ? AND A.DATAE <= ?"
                       "       AND A.IMP <= 405 "
                       "       AND NOT A.BALCO IS NULL "
                       "UNION ALL "
                       "SELECT DISTINCT A.IMP, A.IE "
                       "       FROM CONDIA A "
                       "       INNER JOIN CONPLA_ORBE B ON B.BALCO = A.BALCO AND B.EMPRESA = "
                       "A.EMPRESA"
                       "       WHERE "
                       "       A.DATAE >= ? AND A.DATAE <= ?"
                       "       AND A.IMP > 405 "
                       "       AND NOT A.BALCO IS NULL"),
        {run.start, run.end, run.start, run.end});
}

// The amounts of file 32 as they were read: every line joined to the chart, then grouped.
db::Sql ledgerAmountsAsWritten(const sagres::RunValues &run)
{
    return db::Sql(
        QStringLiteral("SELECT A.IMP, A.BALCO, A.EMPRESA, SUM(A.CREDI-A.DEBIT) AS VALOR      "
                       "        FROM CONDIA A              INNER JOIN CONPLA_ORBE B ON "
                       "B.BALCO = A.BALCO AND B.EMPRESA = A.EMPRESA              WHERE "
                       "A.DATAE >= ? AND A.DATAE <= ?"
                       "             GROUP BY A.IMP, A.BALCO, A.EMPRESA"),
        {run.start, run.end});
}

// File 26's payments as they were sent: the bank accounts' payments, then the cash accounts'
// in a second pass over the month, each reaching the payments through the accounts.
db::Sql carryoverPaymentsAsSent(const sagres::RunValues &run)
{
    const QString document = QStringLiteral(
        " CASE WHEN "
        "   A.NUMSUB = 0 THEN "
        "     (SELECT FIRST 1 G.DOCUM FROM DESPES G WHERE G.PKEMP = A.PKEMP ORDER BY G.PKEMP) "
        "   ELSE "
        "     (SELECT FIRST 1 H.DOC FROM DESSUB H WHERE H.PKEMP = A.PKEMP ORDER BY H.NUMSUB) "
        " END AS NRNOTA ");
    db::Sql q(QStringLiteral("SELECT SUBSTRING(B.CODLO_ANT FROM 2 FOR 5) AS CODLO, A.NEMPG, A.ID, "
                             "A.DTLAN, A.VALOR, A.CONTA, A.CHEQN, B.DATAE, ")
            + document
            + QStringLiteral("       FROM RATEIO_PAGAMENTO A        INNER JOIN DESPES B ON "
                             "B.PKEMP = A.PKEMP        INNER JOIN DESDIS C ON C.FICHA = "
                             "B.FICHA        INNER JOIN DESCON D ON A.CONTA = D.CONTA       "
                             " WHERE C.EXTRA = 'S'        AND (A.DTLAN >= ? AND A.DTLAN <= "
                             "?)"),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND C.EMPRESA =  ")));
    q.add(QStringLiteral("       AND C.BALCO LIKE  '3211%'"
                         "       AND NOT D.BALCO LIKE '3111%' "));
    q.add(QStringLiteral("UNION ALL "
                         "SELECT SUBSTRING(B.CODLO_ANT FROM 2 FOR 5) AS CODLO, A.NEMPG, A.ID, "
                         "A.DTLAN, A.VALOR, CAST('000000000000' AS VARCHAR(12)) AS CONTA, "
                         "A.CHEQN, B.DATAE, ")
            + document
            + QStringLiteral("       FROM RATEIO_PAGAMENTO A "
                             "       INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                             "       INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
                             "       INNER JOIN DESCON D ON A.CONTA = D.CONTA "
                             "       WHERE C.EXTRA = 'S' "
                             "       AND (A.DTLAN >= ? AND A.DTLAN <= ?)"),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND C.EMPRESA =  ")));
    q.add(QStringLiteral("      AND C.BALCO LIKE  '3211%' "
                         "       AND D.BALCO LIKE  '3111%' "
                         "ORDER BY 2, 3"));
    return q;
}

// File 17's payments as they were sent: the bank accounts' payments, then the cash accounts'
// in a second pass over the month, each reaching the payments through the accounts, and each
// payment's document looked up apart.
db::Sql paymentsAsSent(const sagres::RunValues &run)
{
    const QString document = QStringLiteral(
        " CASE WHEN "
        "   A.NUMSUB = 0 THEN "
        "     (SELECT FIRST 1 G.DOCUM FROM DESPES G WHERE G.PKEMP = A.PKEMP ORDER BY G.PKEMP) "
        "   ELSE "
        "     (SELECT FIRST 1 H.DOC FROM DESSUB H WHERE H.PKEMP = A.PKEMP ORDER BY H.NUMSUB) "
        " END AS NRNOTA, G.VINCODIGO_TCE ");
    const QString from
        = QStringLiteral(" FROM RATEIO_PAGAMENTO A "
                         "        INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                         "        INNER JOIN DESFOR D ON D.CODIF = B.CODIF "
                         "        INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
                         "        INNER JOIN DESCON E ON E.CONTA = A.CONTA "
                         "        INNER JOIN VINCODIGO G ON B.VINGRUPO = G.VINGRUPO AND "
                         "B.VINCODIGO = G.VINCODIGO "
                         " WHERE (A.DTLAN >= ? AND A.DTLAN <= ?)");
    db::Sql q(QStringLiteral("SELECT  A.ID, A.ORDPG, A.ITEM, A.PKEMP, A.NEMPG, A.NUMSUB, A.DESCO, "
                             "A.ANULA, A.CONTA,  A.CHEQN, A.VALOR, A.DTLAN, A.EMPRESA, "
                             "SUBSTRING(C.CODLO FROM 2 FOR 5) AS CODLO, E.BALCO, E.EMPRESA, ")
            + document + from,
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral("AND C.EMPRESA = ")));
    q.add(QStringLiteral(" AND C.EXTRA = 'N'  AND B.VADEM > 0  AND NOT E.BALCO LIKE '3111%' "));
    q.add(QStringLiteral(" UNION ALL  SELECT  A.ID, A.ORDPG, A.ITEM, A.PKEMP, A.NEMPG, A.NUMSUB, "
                         "A.DESCO, A.ANULA, CAST('000000000000' AS VARCHAR(12)) AS CONTA,  "
                         "A.CHEQN, A.VALOR, A.DTLAN, A.EMPRESA, SUBSTRING(C.CODLO FROM 2 FOR 5), "
                         "E.BALCO, E.EMPRESA, ")
            + document + from,
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral("AND C.EMPRESA = ")));
    q.add(QStringLiteral(" AND C.EXTRA = 'N'  AND B.VADEM > 0   AND E.BALCO LIKE  '3111%' "
                         " ORDER BY 5, 1"));
    return q;
}

// The columns of paymentsAsSent that file 17's record reads, in the order paymentsQuery gives
// them (CODLO, NEMPG, ID, DTLAN, VALOR, CONTA, CHEQN, VINCODIGO_TCE, NRNOTA); the others (the
// payment order, its item and entity, the discount, the account's own entity) go nowhere.
Rows paymentColumns(Rows rows)
{
    for (QStringList &row : rows)
        row = QStringList {
            row[13], row[4], row[0], row[11], row[10], row[8], row[9], row[17], row[16]};
    return rows;
}

// Rows cut into runs of equal `key` columns, each run's rows sorted: what a statement whose
// ORDER BY is `key` fixes, whatever order its plan gives rows with the same key.
std::vector<std::pair<QStringList, Rows>> runsByKey(Rows rows, const std::vector<int> &key)
{
    std::vector<std::pair<QStringList, Rows>> runs;
    for (QStringList &row : rows) {
        QStringList k;
        for (int i : key)
            k << row.value(i);
        if (runs.empty() || runs.back().first != k)
            runs.push_back({k, {}});
        runs.back().second.push_back(std::move(row));
    }
    for (auto &run : runs)
        std::sort(run.second.begin(), run.second.end());
    return runs;
}

// The bank reconciliation procedure as the demo's books had it before: its second reading
// goes over every movement of the account up to DTFIM.
const char *const kConciliaBefore = R"(CREATE PROCEDURE CONCILIA_ANTES (DTFIM DATE)
RETURNS (
    CONTA VARCHAR(12),
    GRUPO INTEGER,
    NOME VARCHAR(100),
    DTLAN DATE,
    CHEQN VARCHAR(10),
    CREDI NUMERIC(15,2),
    DEBIT NUMERIC(15,2),
    SALDO NUMERIC(15,2))
AS
DECLARE VARIABLE LIVRO NUMERIC(15,2);
DECLARE VARIABLE ABERTO_C NUMERIC(15,2);
DECLARE VARIABLE ABERTO_D NUMERIC(15,2);
DECLARE VARIABLE VCRED NUMERIC(15,2);
DECLARE VARIABLE VDEB NUMERIC(15,2);
BEGIN
    FOR SELECT C.CONTA FROM DESCON C
         WHERE C.BALCO NOT LIKE '3111%'
         ORDER BY C.CONTA
          INTO :CONTA
    DO BEGIN
        SELECT COALESCE(SUM(O.CREDI), 0) - COALESCE(SUM(O.DEBIT), 0),
               COALESCE(SUM(CASE WHEN O.DTCONC IS NULL OR O.DTCONC > :DTFIM
                                 THEN O.CREDI ELSE 0 END), 0),
               COALESCE(SUM(CASE WHEN O.DTCONC IS NULL OR O.DTCONC > :DTFIM
                                 THEN O.DEBIT ELSE 0 END), 0)
          FROM ORDCAI O
         WHERE O.CONTA = :CONTA AND O.DTLAN <= :DTFIM
          PLAN (O INDEX (IX_ORDCAI_CONTA_DTLAN))
          INTO :LIVRO, :ABERTO_C, :ABERTO_D;
        GRUPO = 0;
        NOME = 'SALDO DO EXTRATO BANCARIO';
        DTLAN = DTFIM;
        CHEQN = NULL;
        CREDI = 0;
        DEBIT = 0;
        SALDO = LIVRO - ABERTO_C + ABERTO_D;
        SUSPEND;
        FOR SELECT CASE
                     WHEN O.CREDI > 0 THEN 1
                     WHEN COALESCE(TRIM(O.CHEQN), '') = '' THEN 2
                     ELSE 3
                   END AS G,
                   O.NOME, O.DTLAN, O.CHEQN, COALESCE(O.CREDI, 0), COALESCE(O.DEBIT, 0)
              FROM ORDCAI O
             WHERE O.CONTA = :CONTA AND O.DTLAN <= :DTFIM
               AND (O.DTCONC IS NULL OR O.DTCONC > :DTFIM)
               AND (O.CREDI > 0 OR O.DEBIT > 0)
             PLAN SORT (O INDEX (IX_ORDCAI_CONTA_DTLAN))
             ORDER BY 1, O.DTLAN, O.CHEQN, O.ORDCRE
              INTO :GRUPO, :NOME, :DTLAN, :CHEQN, :VCRED, :VDEB
        DO BEGIN
            IF (GRUPO = 1) THEN BEGIN CREDI = VCRED; DEBIT = 0; END
            ELSE BEGIN CREDI = 0; DEBIT = VDEB; END
            SALDO = 0;
            SUSPEND;
        END
    END
END)";

// File 28's statement, on the reconciliation procedure `procedure`.
db::Sql reconciliationStatement(const sagres::RunValues &run, const QString &procedure)
{
    db::Sql q(QStringLiteral("SELECT A.CONTA, A.GRUPO, A.NOME, A.DTLAN, A.CHEQN, "
                             "(A.CREDI+A.DEBIT) AS VALOR, A.SALDO, B.BALCO  FROM %1(?) A "
                             " INNER JOIN DESCON B ON B.CONTA = A.CONTA "
                             " WHERE GRUPO < 5 "
                             " AND B.BALCO NOT LIKE '3111%' "
                             " AND (A.DTLAN >= ? AND A.DTLAN <= ?) ")
                  .arg(procedure),
        {run.end, run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND B.EMPRESA = ")));
    return q;
}

// Every line of the reconciliation procedure `procedure` at `date`, in its order.
db::Sql reconciliationLines(const QString &procedure, QDate date)
{
    return db::Sql(QStringLiteral("SELECT * FROM %1(?)").arg(procedure), {date});
}

std::vector<sagres::RunValues> runsToCompare()
{
    std::vector<sagres::RunValues> runs;
    for (int month : {1, 3, 12})
        for (std::optional<int> entity :
            {std::optional<int> {}, std::optional<int> {1}, std::optional<int> {2}}) {
            runs.push_back(runValues(month, entity));
            if (month == 3 && !entity) {
                runs.push_back(runValues(month, entity));
                runs.back().fullChart = true;
            }
        }
    return runs;
}

QString describe(const sagres::RunValues &run)
{
    return QStringLiteral("month %1 entity %2 fullChart %3")
        .arg(run.period.month)
        .arg(run.consolidated ? QStringLiteral("all") : QString::number(run.entityNumber))
        .arg(run.fullChart);
}

// Compares every replaced reading with the one it replaces, for every run of runsToCompare().
// Returns how many rows the comparisons saw, so a caller can tell they were not empty.
size_t compareAll(db::Connection &conn)
{
    {
        db::Transaction ddl = conn.begin();
        ddl.execute(QString::fromUtf8(kConciliaBefore));
        ddl.commit();
    }
    size_t seen = 0;
    db::Transaction tx = conn.begin(db::TxOptions::snapshotReadOnly());
    // The reconciliation at the end of every month and on a few days within one.
    for (int month = 1; month <= 12; ++month) {
        const QDate end = sagres::RunValues::forMonth(2008, month).end;
        for (QDate date : {end, end.addDays(-11), QDate(end.year(), end.month(), 1)}) {
            SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
            const Rows lines = readAll(tx, reconciliationLines(QStringLiteral("CONCILIA"), date));
            EXPECT_EQ(
                lines, readAll(tx, reconciliationLines(QStringLiteral("CONCILIA_ANTES"), date)));
            seen += lines.size();
        }
    }
    for (const sagres::RunValues &run : runsToCompare()) {
        SCOPED_TRACE(describe(run).toStdString());
        const Rows chart = readAll(tx, sagres::chartOfAccountsQuery(run));
        EXPECT_EQ(chart, readAll(tx, chartAsWritten(run)));
        seen += chart.size();
        const Rows suppliers = readAll(tx, sagres::suppliersQuery(run));
        EXPECT_EQ(suppliers, readAll(tx, suppliersAsWritten(run)));
        seen += suppliers.size();
        const Rows entries = readAll(tx, sagres::journalEntriesQuery(run));
        EXPECT_EQ(entries, readAll(tx, journalEntriesAsWritten(run)));
        seen += entries.size();
        const Rows amounts = readAll(tx, sagres::ledgerAmountsQuery(run));
        EXPECT_EQ(amounts, readAll(tx, ledgerAmountsAsWritten(run)));
        seen += amounts.size();
        const Rows reconciliation
            = readAll(tx, reconciliationStatement(run, QStringLiteral("CONCILIA")));
        EXPECT_EQ(reconciliation,
            readAll(tx, reconciliationStatement(run, QStringLiteral("CONCILIA_ANTES"))));
        seen += reconciliation.size();
        // File 26 as sent orders by (NEMPG, ID) only: splits with the same two come in the
        // order of its plan, which ours fixes; every row and the order of the keys must match.
        const Rows carryoverPayments = readAll(tx, sagres::carryoverPaymentsQuery(run));
        EXPECT_EQ(runsByKey(carryoverPayments, {1, 2}),
            runsByKey(readAll(tx, carryoverPaymentsAsSent(run)), {1, 2}));
        seen += carryoverPayments.size();
        // File 17 as sent orders by (NEMPG, ID) only, as file 26 did.
        const Rows payments = readAll(tx, sagres::paymentsQuery(run));
        EXPECT_EQ(runsByKey(payments, {1, 2}),
            runsByKey(paymentColumns(readAll(tx, paymentsAsSent(run))), {1, 2}));
        seen += payments.size();
        for (bool cash : {false, true}) {
            SCOPED_TRACE(cash ? "cash accounts" : "bank accounts");
            const Rows ours = readAll(tx, sagres::balancesQuery(run, cash));
            EXPECT_EQ(ours, balancesAsWritten(tx, run, cash));
            seen += ours.size();
        }
    }
    tx.rollback();
    return seen;
}

class EquivalentStatements : public WriterTest
{
protected:
    // A customer's database may lack the keys the project's schema has.
    void dropPrimaryKey(const char *table)
    {
        QString name;
        {
            db::Transaction tx = m_db.connection().begin();
            const auto row = tx.queryOne(
                QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                               "WHERE RDB$RELATION_NAME = ? AND RDB$CONSTRAINT_TYPE = 'PRIMARY "
                               "KEY'"),
                {QString::fromLatin1(table)});
            ASSERT_TRUE(row.has_value()) << table;
            name = row->text(0);
            tx.commit();
        }
        exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(QLatin1String(table), name));
    }

    void account(const char *conta, const char *balco, int empresa)
    {
        exec("INSERT INTO DESCON (CONTA, BALCO, EMPRESA) VALUES (?, ?, ?)",
            {QString::fromLatin1(conta), QString::fromLatin1(balco), empresa});
    }

    void movement(const char *conta, QDate dtlan, const db::Param &credi, const db::Param &debit)
    {
        exec("INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CREDI, DEBIT) VALUES (?, ?, ?, ?, ?)",
            {++m_ordcre, QString::fromLatin1(conta), dtlan, credi, debit});
    }

    // A movement with its bank statement date and cheque.
    void movement(const char *conta, QDate dtlan, const db::Param &credi, const db::Param &debit,
        const db::Param &dtconc, const db::Param &cheqn)
    {
        exec("INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CREDI, DEBIT, DTCONC, CHEQN, NOME) VALUES "
             "(?, ?, ?, ?, ?, ?, ?, ?)",
            {++m_ordcre, QString::fromLatin1(conta), dtlan, credi, debit, dtconc, cheqn,
                QStringLiteral("MOVIMENTO %1").arg(m_ordcre)});
    }

    // A journal line of entry `imp`.
    void journalLine(const db::Param &imp, const db::Param &ie, const db::Param &balco,
        const db::Param &empresa, QDate datae, const db::Param &debit, const db::Param &credi)
    {
        exec("INSERT INTO CONDIA (SEQUENCIA, IMP, IE, BALCO, EMPRESA, DATAE, DEBIT, CREDI) VALUES "
             "(?, ?, ?, ?, ?, ?, ?, ?)",
            {++m_sequencia, imp, ie, balco, empresa, datae, debit, credi});
    }

    void chartAccount(
        int empresa, const char *balco, const db::Param &titco, const db::Param &dc, QDate inserted)
    {
        exec("INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES (?, ?, ?, "
             "?, ?)",
            {empresa, QString::fromLatin1(balco), titco, dc, inserted});
    }

    void journalLine(const char *balco, const db::Param &empresa)
    {
        exec("INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, DEBIT, CREDI, EMPRESA) VALUES (?, ?, "
             "'2008-03-10', 1, 0, ?)",
            {++m_sequencia, QString::fromLatin1(balco), empresa});
    }

    void supplier(int codif, const db::Param &insmf, const db::Param &nome)
    {
        exec("INSERT INTO DESFOR (CODIF, INSMF, NOME) VALUES (?, ?, ?)", {codif, insmf, nome});
    }

    void commitment(const db::Param &codif, int ficha, QDate datae)
    {
        ++m_pkemp;
        exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM) VALUES (?, ?, ?, ?, "
             "?, 10)",
            {m_pkemp, m_pkemp, ficha, codif, datae});
    }

    void bidding(int empresa, const char *numero, QDate homologated,
        std::initializer_list<const char *> documents)
    {
        exec("INSERT INTO MIRAX_LICIT (EMPRESA, NUMERO, MODALIDADE, DATAHOMO) VALUES (?, ?, "
             "'01', ?)",
            {empresa, QString::fromLatin1(numero), homologated});
        for (const char *document : documents)
            exec("INSERT INTO MIRAX_PARTICIPANTES (EMPRESA, NUMERO, MODALIDADE, DOCUMENTO) "
                 "VALUES (?, ?, '01', ?)",
                {empresa, QString::fromLatin1(numero), QString::fromLatin1(document)});
    }

    // An appropriation of commitments (EXTRA 'S' for carried-over ones).
    void appropriation(int ficha, const db::Param &empresa, const char *extra, const char *balco)
    {
        exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (?, ?, ?, ?)",
            {ficha, empresa, QString::fromLatin1(extra), QString::fromLatin1(balco)});
    }

    void carriedCommitment(int pkemp, int nempg, int ficha, const db::Param &docum)
    {
        exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DOCUM, CODLO_ANT, DATAE, VADEM) VALUES "
             "(?, ?, ?, ?, '0020100', '2007-12-20', 10)",
            {pkemp, nempg, ficha, docum});
    }

    // A split of a payment order over commitment `pkemp`, paid from account `conta`.
    void payment(const db::Param &id, int pkemp, const db::Param &nempg, int numsub,
        const char *conta, const db::Param &valor, const db::Param &dtlan)
    {
        ++m_ordpg;
        exec("INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, ITEM, PKEMP, NEMPG, NUMSUB, CONTA, CHEQN, "
             "VALOR, DTLAN) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?)",
            {id, m_ordpg, pkemp, nempg, numsub, QString::fromLatin1(conta),
                QStringLiteral("%1").arg(m_ordpg, 6, 10, QLatin1Char('0')), valor, dtlan});
    }

    // A budget commitment: its appropriation, creditor, fund link, amount and document.
    void budgetCommitment(int pkemp, int nempg, int ficha, int codif, const char *vingrupo,
        const db::Param &vadem, const db::Param &docum)
    {
        exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, VINGRUPO, VINCODIGO, DATAE, VADEM, "
             "DOCUM) VALUES (?, ?, ?, ?, ?, '001', '2008-01-10', ?, ?)",
            {pkemp, nempg, ficha, codif, QString::fromLatin1(vingrupo), vadem, docum});
    }

    // A split of a payment order over budget commitment `pkemp`, every column free to be NULL.
    void budgetPayment(const db::Param &id, int pkemp, const db::Param &nempg,
        const db::Param &numsub, const db::Param &conta, const db::Param &valor, QDate dtlan)
    {
        ++m_ordpg;
        exec("INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, ITEM, PKEMP, NEMPG, NUMSUB, CONTA, CHEQN, "
             "VALOR, DTLAN) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?)",
            {id, m_ordpg, pkemp, nempg, numsub, conta,
                QStringLiteral("%1").arg(m_ordpg, 6, 10, QLatin1Char('0')), valor, dtlan});
    }

    int m_ordpg = 0;
    int m_pkemp = 0;
    int m_ordcre = 0;
    int m_sequencia = 0;
};

} // namespace

TEST_F(EquivalentStatements, GiveTheRowsOfTheReadingsTheyReplaceOnBooksBuiltToBreakThem)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    for (const char *table : {"DESCON", "CONPLA_ORBE", "CONPLA_FUNCAO", "DESFOR"})
        dropPrimaryKey(table);

    // Bank accounts: one under two ledger accounts, a duplicate row, one without movements,
    // one moved only after the year, two entities, NULL sides.
    account("0000100", "311201", 1);
    account("0000100", "312101", 1);
    account("0000200", "311201", 2);
    account("0000300", "311201", 1);
    account("0000300", "311201", 1);
    account("0000400", "312101", 2);
    movement("0000100", QDate(2008, 1, 2), 1000.10, 0.0);
    movement("0000100", QDate(2008, 3, 31), Null {}, 250.05);
    movement("0000100", QDate(2008, 4, 1), 99.0, 0.0);
    movement("0000300", QDate(2009, 1, 1), 5.0, 0.0);
    movement("0000400", QDate(2008, 2, 1), Null {}, Null {});
    movement("0000400", QDate(2008, 12, 31), 0.01, Null {});
    movement("0000999", QDate(2008, 2, 1), 7.0, 0.0); // no account of its own
    // Cash accounts: both sides, a whole NULL side, no movement, a duplicate row.
    account("0000001", "311101", 1);
    account("0000001", "311101", 1);
    account("0000002", "311101", 2);
    account("0000003", "311101", 2);
    movement("0000001", QDate(2008, 1, 1), 35.0, 10.0);
    movement("0000001", QDate(2008, 3, 5), Null {}, 5.0);
    movement("0000002", QDate(2008, 1, 1), 12.0, Null {});
    movement("0000002", QDate(2008, 6, 1), 3.0, Null {});

    // Chart: an account with many journal lines, one with none, one whose lines belong to
    // the other entity, a line without entity, duplicate rows, NULL title and nature, a
    // function row duplicated and one different.
    chartAccount(1, "111101", QString("CAIXA"), QString("D"), QDate(2008, 3, 2));
    chartAccount(1, "111101", QString("CAIXA"), QString("D"), QDate(2008, 3, 2));
    chartAccount(2, "111101", QString("CAIXA"), QString("D"), QDate(2008, 1, 2));
    chartAccount(1, "211100", Null {}, Null {}, QDate(2008, 3, 20));
    chartAccount(2, "521100", QString("RECEITA"), QString("C"), QDate(2008, 12, 1));
    chartAccount(1, "611100", QString("DESPESA"), QString("D"), QDate(2008, 3, 31));
    for (int i = 0; i < 3; ++i)
        journalLine("111101", 1);
    journalLine("111101", Null {});
    journalLine("521100", 1);
    journalLine("611100", 2);
    exec("INSERT INTO CONPLA_FUNCAO (BALCO, FUNCAO, FUNCIONAMENTO) VALUES ('111101', 'F', 'X')");
    exec("INSERT INTO CONPLA_FUNCAO (BALCO, FUNCAO, FUNCIONAMENTO) VALUES ('111101', 'F', 'X')");
    exec("INSERT INTO CONPLA_FUNCAO (BALCO, FUNCAO, FUNCIONAMENTO) VALUES ('111101', 'G', NULL)");

    // Suppliers: many commitments of one supplier, a supplier row twice and one code under two
    // names, NULL document and name, commitments of two entities, after the month, of an
    // appropriation that does not exist and without a supplier; bidders of the month (one also
    // a creditor, one a document of two suppliers, one in the other entity) and of another
    // month.
    for (int ficha : {10, 20})
        exec("INSERT INTO DESDIS (FICHA, EMPRESA) VALUES (?, ?)", {ficha, ficha / 10});
    exec("INSERT INTO DESDIS (FICHA, EMPRESA) VALUES (30, NULL)");
    supplier(1, QString("123.456.789-01"), QString("ANA"));
    supplier(2, QString("12.345.678/0001-95"), QString("BETA LTDA"));
    supplier(2, QString("12.345.678/0001-95"), QString("BETA LTDA"));
    supplier(3, Null {}, QString("SEM DOCUMENTO"));
    supplier(4, QString("98.765.432/0001-10"), Null {});
    supplier(5, QString("98.765.432/0001-10"), QString("GAMA"));
    supplier(6, QString("111.222.333-44"), QString("DELTA"));
    supplier(6, QString("111.222.333-44"), QString("DELTA S/A"));
    supplier(7, QString("555.666.777-88"), QString("SO LICITANTE"));
    supplier(8, QString("999.888.777-66"), QString("DEPOIS DO ANO"));
    for (int i = 0; i < 4; ++i)
        commitment(1, 10, QDate(2008, 1 + i, 5));
    commitment(2, 20, QDate(2008, 3, 1));
    commitment(3, 10, QDate(2008, 2, 1));
    commitment(4, 30, QDate(2008, 1, 9));
    commitment(5, 99, QDate(2008, 1, 9));
    commitment(6, 10, QDate(2008, 12, 31));
    commitment(8, 10, QDate(2009, 1, 2));
    commitment(Null {}, 10, QDate(2008, 1, 3));
    bidding(1, "1/2008", QDate(2008, 3, 15), {"555.666.777-88", "123.456.789-01"});
    bidding(1, "2/2008", QDate(2008, 3, 31), {"98.765.432/0001-10"});
    bidding(2, "1/2008", QDate(2008, 3, 2), {"999.888.777-66"});
    bidding(1, "3/2008", QDate(2008, 4, 1), {"999.888.777-66"});

    EXPECT_GT(compareAll(m_db.connection()), 0u);

    // The figures themselves, for one run: a CONTA under two ledger accounts counts twice, an
    // account without movements gives 0 (banks) or NULL (cash), a whole NULL side gives NULL.
    db::Transaction tx = m_db.connection().begin(db::TxOptions::snapshotReadOnly());
    const sagres::RunValues march = runValues(3);
    EXPECT_EQ(readAll(tx, sagres::balancesQuery(march, false)),
        (Rows {{"0000100", "311201", "750.05"}, {"0000100", "312101", "750.05"},
            {"0000200", "311201", "0.00"}, {"0000300", "311201", "0.00"},
            {"0000400", "312101", "0.00"}}));
    EXPECT_EQ(readAll(tx, sagres::balancesQuery(march, true)),
        (Rows {{"0000001", "311101", "20.00"}, {"0000002", "311101", "<NULL>"},
            {"0000003", "311101", "<NULL>"}}));
    tx.rollback();
}

TEST_F(EquivalentStatements, ReconciliationAndJournalReadingsMatchOnBooksBuiltToBreakThem)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    for (const char *table : {"DESCON", "CONPLA_ORBE"})
        dropPrimaryKey(table);
    const Null none;

    // Bank accounts: a CONTA twice and under two ledger accounts, one without movements, two
    // entities, a cash account (left out of the reconciliation).
    account("0000100", "311201", 1);
    account("0000100", "312101", 1);
    account("0000200", "311201", 2);
    account("0000300", "311201", 1);
    account("0000300", "311201", 1);
    account("0000001", "311101", 1);
    // Reconciled on the day, at the end of the month, after it; never reconciled; NULL and
    // zero and negative sides; the same date and cheque twice; a cheque of blanks.
    movement("0000100", QDate(2008, 1, 1), 1000.10, 0.0, QDate(2008, 1, 1), none);
    movement("0000100", QDate(2008, 1, 31), 0.0, 200.0, QDate(2008, 2, 1), QString("000101"));
    movement("0000100", QDate(2008, 2, 10), 0.0, 20.0, none, QString("000102"));
    movement("0000100", QDate(2008, 3, 1), 40.0, none, QDate(2008, 3, 31), none);
    movement("0000100", QDate(2008, 3, 31), none, 12.5, QDate(2008, 4, 1), QString("   "));
    movement("0000100", QDate(2008, 3, 31), none, 12.5, QDate(2008, 4, 1), QString("   "));
    movement("0000100", QDate(2008, 12, 31), 5.0, 0.0, QDate(2009, 1, 2), none);
    movement("0000100", QDate(2009, 1, 5), 9.0, 0.0, none, none);
    movement("0000300", QDate(2008, 6, 10), -5.0, 0.0, none, none);
    movement("0000300", QDate(2008, 6, 11), 0.0, 0.0, none, QString("7"));
    movement("0000300", QDate(2008, 6, 12), none, none, none, none);
    movement("0000300", QDate(2008, 12, 1), 0.0, 3.0, none, QString(""));
    movement("0000300", QDate(2008, 12, 1), 0.0, 3.0, none, QString("000900"));
    movement("0000001", QDate(2008, 3, 5), 50.0, 0.0, none, none);
    movement("0000999", QDate(2008, 3, 5), 50.0, 0.0, none, none); // no account of its own

    // Chart: a row twice, one per entity, an account of the journal missing from it.
    chartAccount(1, "111101", QString("CAIXA"), QString("D"), QDate(2008, 1, 2));
    chartAccount(1, "111101", QString("CAIXA"), QString("D"), QDate(2008, 1, 2));
    chartAccount(2, "111101", QString("CAIXA"), QString("D"), QDate(2008, 1, 2));
    chartAccount(1, "211100", QString("FORNECEDORES"), QString("C"), QDate(2008, 1, 2));
    // Journal: entries 405 and 406 on both sides of the kind rule, the first and last day of
    // the month and the days around it, NULL entry, kind, account, entity and sides, an
    // entry over two entities, one line of an account out of the chart.
    const QDate first(2008, 3, 1), last(2008, 3, 31);
    journalLine(405, 2, QString("111101"), 1, first, 10.0, 0.0);
    journalLine(405, 3, QString("211100"), 1, last, 0.0, 10.0);
    journalLine(406, 2, QString("111101"), 1, first, 4.0, 0.0);
    journalLine(406, 3, QString("111101"), 2, first, none, 4.0);
    journalLine(406, none, QString("211100"), 1, last, 0.0, 4.0);
    journalLine(406, none, QString("211100"), 1, last, 0.0, 4.0);
    journalLine(12, 1, QString("111101"), 1, QDate(2008, 2, 29), 1.0, 0.0);
    journalLine(13, 1, QString("111101"), 1, QDate(2008, 4, 1), 1.0, 0.0);
    journalLine(none, 1, QString("111101"), 1, first, 1.0, 0.0);
    journalLine(500, 1, none, 1, first, 1.0, 0.0);
    journalLine(501, 1, QString("111101"), none, first, 1.0, 0.0);
    journalLine(502, 1, QString("311111"), 1, first, 1.0, 0.0);
    journalLine(7, 1, QString("211100"), 1, last, 3.0, 3.0);
    journalLine(1, 4, QString("111101"), 1, QDate(2008, 1, 1), none, none);
    journalLine(2, 4, QString("111101"), 1, QDate(2008, 12, 31), 2.0, 0.0);

    EXPECT_GT(compareAll(m_db.connection()), 0u);

    // The cases are there: account 0000100's cheque of February is still open in December, so
    // its second reading starts in February; the account is written once per row of DESCON.
    db::Transaction tx = m_db.connection().begin(db::TxOptions::snapshotReadOnly());
    const Rows lines
        = readAll(tx, reconciliationLines(QStringLiteral("CONCILIA"), QDate(2008, 12, 31)));
    const Rows account {{"0000100", "0", "SALDO DO EXTRATO BANCARIO", "31/12/2008", "<NULL>",
                            "0.00", "0.00", "815.10"},
        {"0000100", "1", "MOVIMENTO 7", "31/12/2008", "<NULL>", "5.00", "0.00", "0.00"},
        {"0000100", "3", "MOVIMENTO 3", "10/02/2008", "000102", "0.00", "20.00", "0.00"}};
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(Rows(lines.begin(), lines.begin() + 3), account);
    EXPECT_EQ(Rows(lines.begin() + 3, lines.begin() + 6), account);
    tx.rollback();
}

TEST_F(EquivalentStatements, CarriedOverPaymentsMatchOnBooksBuiltToBreakThem)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    dropPrimaryKey("DESCON");
    const Null none;

    // Accounts: a bank and a cash account, one under a bank and a cash ledger account, one
    // without ledger account, a row twice.
    account("0000100", "312101", 1);
    account("0000001", "311101", 1);
    account("0000200", "312101", 1);
    account("0000200", "311101", 1);
    exec("INSERT INTO DESCON (CONTA, EMPRESA) VALUES ('0000300', 1)");
    account("0000400", "312101", 2);
    account("0000400", "312101", 2);
    // Appropriations: carried over in each entity and without one, a budget one, one out of 3211.
    appropriation(40, 1, "S", "321101");
    appropriation(41, 2, "S", "321102");
    appropriation(42, 1, "N", "321101");
    appropriation(43, 1, "S", "331101");
    appropriation(44, none, "S", "321101");
    carriedCommitment(1, 7, 40, QString("NF-1"));
    carriedCommitment(2, 7, 41, none);
    carriedCommitment(3, 8, 40, QString("NF-3"));
    carriedCommitment(4, 9, 42, QString("NF-4"));
    carriedCommitment(5, 9, 43, QString("NF-5"));
    carriedCommitment(6, 9, 44, QString("NF-6"));
    carriedCommitment(7, 7, 40, none);
    // Sub-commitment documents: the lowest NUMSUB wins; one without document.
    exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DOC) VALUES (3, 2, 'SUB-2')");
    exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DOC) VALUES (3, 1, 'SUB-1')");
    exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DOC) VALUES (1, 1, NULL)");

    // Payments: ties of (NEMPG, ID) between a bank and a cash account and within each, NULL
    // IDs, a NULL number, a NULL amount, the first and last day of months, after the month,
    // and every kind left out.
    const QDate first(2008, 3, 1), last(2008, 3, 31);
    payment(10, 1, 7, 0, "0000100", 100.0, first);
    payment(10, 1, 7, 1, "0000001", 50.0, last);
    payment(10, 1, 7, 0, "0000100", 25.0, QDate(2008, 3, 15));
    payment(11, 7, 7, 0, "0000200", 30.0, QDate(2008, 3, 15));
    payment(none, 3, 8, 2, "0000100", 8.0, QDate(2008, 3, 10));
    payment(none, 3, 8, 0, "0000001", 9.0, QDate(2008, 3, 11));
    payment(none, 3, 8, 1, "0000100", none, QDate(2008, 3, 12));
    payment(12, 3, 8, 1, "0000300", 1.0, first);
    payment(13, 3, 8, 0, "0000999", 1.0, first);
    payment(14, 4, 9, 0, "0000100", 1.0, first);
    payment(15, 5, 9, 0, "0000100", 1.0, first);
    payment(16, 6, 9, 0, "0000400", 2.0, last);
    payment(17, 1, none, 0, "0000100", 3.0, last);
    payment(18, 1, 7, 0, "0000100", 4.0, QDate(2008, 4, 1));
    payment(19, 2, 7, 0, "0000001", 5.0, QDate(2008, 2, 29));
    payment(20, 2, 7, 0, "0000400", 6.0, QDate(2008, 12, 31));
    payment(21, 1, 7, 0, "0000100", 7.0, QDate(2008, 1, 1));
    payment(22, 1, 7, 0, "0000100", 7.0, none);

    EXPECT_GT(compareAll(m_db.connection()), 0u);

    // The cases are there, in their order: March of entity 1, splits of the same number and ID
    // by payment order, the account under both ledger accounts once each way (cash first),
    // the documents by NUMSUB.
    db::Transaction tx = m_db.connection().begin(db::TxOptions::snapshotReadOnly());
    Rows march = readAll(tx, sagres::carryoverPaymentsQuery(runValues(3, 1)));
    for (QStringList &row : march)
        row = QStringList {row[1], row[2], row[4], row[5], row[8]};
    EXPECT_EQ(march,
        (Rows {{"<NULL>", "17", "3.00", "0000100", "NF-1"},
            {"7", "10", "100.00", "0000100", "NF-1"},
            {"7", "10", "50.00", "000000000000", "<NULL>"}, {"7", "10", "25.00", "0000100", "NF-1"},
            {"7", "11", "30.00", "000000000000", "<NULL>"},
            {"7", "11", "30.00", "0000200", "<NULL>"}, {"8", "<NULL>", "8.00", "0000100", "SUB-1"},
            {"8", "<NULL>", "9.00", "000000000000", "NF-3"},
            {"8", "<NULL>", "<NULL>", "0000100", "SUB-1"}}));
    tx.rollback();
}

TEST_F(EquivalentStatements, PaymentsMatchOnBooksBuiltToBreakThem)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    dropPrimaryKey("DESCON");
    const Null none;

    // Accounts: a bank and a cash account, one under a bank and a cash ledger account, one
    // without ledger account, one whose ledger account is "311" (a bank's), a row twice in the
    // other entity.
    account("0000100", "312101", 1);
    account("0000001", "311101", 1);
    account("0000200", "312101", 1);
    account("0000200", "311101", 1);
    exec("INSERT INTO DESCON (CONTA, EMPRESA) VALUES ('0000300', 1)");
    account("0000500", "311", 1);
    account("0000400", "311201", 2);
    account("0000400", "311201", 2);
    // Fund links: with a SAGRES code, without one (NULL), with an empty one.
    exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('01', '001', '0101')");
    exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('02', '001', NULL)");
    exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('03', '001', '')");
    supplier(1, QString("123.456.789-01"), QString("ANA"));
    supplier(2, none, none);
    // Appropriations: a budget one in each entity, a carried-over one, one without entity and
    // one without the budget flag.
    exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (50, 1, 'N', '0020100')");
    exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (51, 2, 'N', '0030200')");
    exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (52, 1, 'S', '0020100')");
    exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (53, NULL, 'N', '0020100')");
    exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (54, 1, NULL, NULL)");
    // Commitments: number 7 three times (two entities, two of entity 1), a negative one, a
    // NULL amount, one carried over, one without entity, one without budget flag, one whose
    // creditor and one whose fund link are missing, a NULL document.
    budgetCommitment(1, 7, 50, 1, "01", 100.0, QString("NF 1"));
    budgetCommitment(2, 7, 51, 2, "02", 50.0, none);
    budgetCommitment(3, 7, 50, 2, "03", 20.0, QString("S/N"));
    budgetCommitment(4, 8, 50, 1, "01", -5.0, QString("NF 4"));
    budgetCommitment(5, 9, 50, 1, "01", none, QString("NF 5"));
    budgetCommitment(6, 10, 52, 1, "01", 10.0, QString("NF 6"));
    budgetCommitment(7, 11, 53, 1, "01", 10.0, QString("NF 7"));
    budgetCommitment(8, 12, 54, 1, "01", 10.0, QString("NF 8"));
    budgetCommitment(9, 13, 50, 3, "01", 10.0, QString("NF 9"));
    budgetCommitment(10, 14, 50, 1, "09", 10.0, QString("NF 10"));
    budgetCommitment(11, 6, 50, 1, "02", 10.0, QString("NF 11"));
    // Sub-commitment documents: the lowest NUMSUB wins; one without document.
    exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DOC) VALUES (1, 2, 'SUB-2')");
    exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DOC) VALUES (1, 1, 'SUB-1')");
    exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DOC) VALUES (3, 1, NULL)");

    // Payments: the first and last day of the month and the days around it, ties of (NEMPG,
    // ID) between a bank and a cash account and within each, an account under both ledger
    // accounts, one without ledger account, one missing, a NULL and a blank-padded account,
    // NULL and negative amounts, NULL ID, number and instalment, instalments 0, 1 and 2.
    const QDate first(2008, 3, 1), last(2008, 3, 31);
    const QString bank("0000100"), cash("0000001"), both("0000200");
    budgetPayment(20, 1, 7, 0, bank, 100.0, first);
    budgetPayment(20, 1, 7, 1, cash, 50.0, last);
    budgetPayment(20, 1, 7, 2, bank, -25.0, QDate(2008, 3, 15));
    budgetPayment(21, 2, 7, 0, QString("0000400"), 30.0, QDate(2008, 3, 15));
    budgetPayment(21, 3, 7, 0, both, 30.0, QDate(2008, 3, 16));
    budgetPayment(22, 3, 7, 1, cash, -0.01, first);
    budgetPayment(22, 3, 7, none, bank, none, last);
    budgetPayment(none, 1, 7, 0, QString("0000500"), 8.0, QDate(2008, 3, 10));
    budgetPayment(none, 1, 7, 0, cash, 9.0, QDate(2008, 3, 11));
    budgetPayment(23, 1, none, 0, bank, 3.0, last);
    budgetPayment(24, 11, 6, 0, QString("0000100 "), 4.0, first);
    budgetPayment(25, 11, 6, 0, QString("0000300"), 5.0, first);
    budgetPayment(26, 11, 6, 0, QString("0000999"), 6.0, first);
    budgetPayment(27, 11, 6, 0, none, 7.0, first);
    for (int pkemp : {4, 5, 6, 7, 8, 9, 10})
        budgetPayment(30 + pkemp, pkemp, 8, 0, bank, 1.0, QDate(2008, 3, 20));
    budgetPayment(40, 1, 7, 0, bank, 11.0, QDate(2008, 2, 29));
    budgetPayment(41, 1, 7, 0, cash, 12.0, QDate(2008, 4, 1));
    budgetPayment(42, 2, 7, 0, QString("0000400"), 13.0, QDate(2008, 12, 31));
    budgetPayment(43, 1, 7, 0, bank, 14.0, QDate(2008, 1, 1));

    EXPECT_GT(compareAll(m_db.connection()), 0u);

    // The cases are there, in their order: March of entity 1; a NULL number and NULL IDs
    // first; splits of the same number and ID by payment order; the account under both ledger
    // accounts once each way, cash first; the account with a blank after it found; the
    // documents of the commitment or of its first sub-commitment; the fund codes as they are.
    db::Transaction tx = m_db.connection().begin(db::TxOptions::snapshotReadOnly());
    EXPECT_EQ(readAll(tx, sagres::paymentsQuery(runValues(3, 1))),
        (Rows {{"02010", "<NULL>", "23", "31/03/2008", "3.00", "0000100", "000010", "0101", "NF 1"},
            {"02010", "6", "24", "01/03/2008", "4.00", "0000100 ", "000011", "<NULL>", "NF 11"},
            {"02010", "7", "<NULL>", "10/03/2008", "8.00", "0000500", "000008", "0101", "NF 1"},
            {"02010", "7", "<NULL>", "11/03/2008", "9.00", "000000000000", "000009", "0101",
                "NF 1"},
            {"02010", "7", "20", "01/03/2008", "100.00", "0000100", "000001", "0101", "NF 1"},
            {"02010", "7", "20", "31/03/2008", "50.00", "000000000000", "000002", "0101", "SUB-1"},
            {"02010", "7", "20", "15/03/2008", "-25.00", "0000100", "000003", "0101", "SUB-1"},
            {"02010", "7", "21", "16/03/2008", "30.00", "000000000000", "000005", "", "S/N"},
            {"02010", "7", "21", "16/03/2008", "30.00", "0000200", "000005", "", "S/N"},
            {"02010", "7", "22", "01/03/2008", "-0.01", "000000000000", "000006", "", "<NULL>"},
            {"02010", "7", "22", "31/03/2008", "<NULL>", "0000100", "000007", "", "<NULL>"}}));
    tx.rollback();
}

TEST(EquivalentStatementsOnTheDemo, GiveTheRowsOfTheReadingsTheyReplace)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const db::DemoResult demo
        = db::createDemoInstallation(dir.filePath(QStringLiteral("orbe")), {});
    db::ConnectParams params;
    params.database = demo.database;
    params.user = QStringLiteral("ADMORBE8");
    params.password = QStringLiteral("tavu");
    db::Connection conn = db::Connection::open(params);
    EXPECT_GT(compareAll(conn), 100u);
    conn.close();
}
