// Files 28-32 and 42: bank reconciliation, opening and monthly balances of the bank and cash
// accounts, the journal entries and their amounts per ledger account, and the suppliers.
#include "export/derived_codes.h"
#include "export/field_format.h"
#include "export/sagres_file.h"

namespace mirax::sagres {

namespace {

const QString kZeroAccount = QStringLiteral("000000000000");

bool isCashAccount(const QString &balco)
{
    return balco.startsWith(QLatin1String("3111"));
}

void writeConciliacaoBancaria(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral("SELECT A.CONTA, A.GRUPO, A.NOME, A.DTLAN, A.CHEQN, (A.CREDI+A.DEBIT) "
                             "AS VALOR, A.SALDO, B.BALCO  FROM CONCILIA(?) A "
                             " INNER JOIN DESCON B ON B.CONTA = A.CONTA "
                             " WHERE GRUPO < 5 "
                             " AND B.BALCO NOT LIKE '3111%' "
                             " AND (A.DTLAN >= ? AND A.DTLAN <= ?) "),
        {run.end, run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND B.EMPRESA = ")));

    // The sequence number counts every line read, also the zero lines that are not written.
    int sequence = 0;
    ctx.eachRow(q, [&](const db::Row &row) {
        ++sequence;
        const qint64 grupo = row.integer("GRUPO");
        const double amount = grupo == 0 ? row.amount("SALDO") : row.amount("VALOR");
        if (amountIsZero(amount))
            return;
        QString name = LimpaTexto(row.text("NOME"));
        if (name.isEmpty())
            name = QStringLiteral("SEM DESCRICAO");
        Record rec;
        rec.filler()
            .field(12,
                isCashAccount(row.text("BALCO")) ? kZeroAccount : codeField(row.text("CONTA"), 12))
            .field(8, codeField(QString::number(sequence), 8))
            .field(1, reconciliationLineKind(grupo))
            .field(150, name)
            .field(8, reconciliationDate(row.date("DTLAN"), run.end))
            .field(6, codeField(row.text("CHEQN"), 6))
            .field(11, QStringLiteral("00000000000"))
            .field(16, amountField(amount))
            .filler();
        ctx.writeRecord(rec);
    });
}

void writeSaldoInicial(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral("SELECT A.CONTA, SUM(A.SALDOINICIAL) AS SALDOINICIAL FROM DESCON A   "
                             "   WHERE   A.BALCO NOT LIKE '3111%' "));
    q.add(run.entityTerm(QStringLiteral("     AND A.EMPRESA = ")));
    q.add(QStringLiteral("     GROUP BY A.CONTA "
                         "UNION ALL "
                         "SELECT CAST('000000000000' AS VARCHAR(12)), SUM(A.SALDOINICIAL) AS "
                         "SALDOINICIAL FROM DESCON A "
                         "     WHERE "
                         "  A.BALCO LIKE '3111%' "));
    q.add(run.entityTerm(QStringLiteral("     AND A.EMPRESA = ")));

    ctx.eachRow(q, [&](const db::Row &row) {
        Record rec;
        rec.filler()
            .field(12, codeField(row.text(0), 12))
            .field(16, amountField(row.amount("SALDOINICIAL")))
            .filler();
        ctx.writeRecord(rec);
    });
}

void writeSaldoRecord(FileContext &ctx, const QString &account, double balance)
{
    Record rec;
    rec.filler().field(12, account).field(16, amountField(balance)).filler();
    ctx.writeRecord(rec);
}

void writeSaldoMensal(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    const std::vector<db::Row> bankAccounts = ctx.rows(balancesQuery(run, false));
    ctx.eachRow(bankAccounts, [&](const db::Row &row) {
        writeSaldoRecord(ctx,
            isCashAccount(row.text("BALCO")) ? kZeroAccount : codeField(row.text("CONTA"), 12),
            row.amount("VALOR"));
    });
    // Without any bank account the file says "nothing found", cash accounts or not.
    if (bankAccounts.empty())
        return;

    const std::vector<db::Row> cashAccounts = ctx.rows(balancesQuery(run, true));
    if (cashAccounts.empty())
        return;
    // All cash accounts in one record, summed in cents; an account whose balance is NULL adds 0.
    qint64 total = 0;
    for (const db::Row &row : cashAccounts)
        total += row.cents("VALOR");
    writeSaldoRecord(ctx, kZeroAccount, double(total) / 100.0);
}

// Journal files: all entities together, whatever the consolidation option says.
void writeDiarioFinanceiro(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    const QString date = FormataData(run.end);
    ctx.eachRow(journalEntriesQuery(run), [&](const db::Row &row) {
        Record rec;
        rec.filler()
            .field(8, journalEntryNumber(run.period.month, row.integer("IMP")))
            .field(8, date)
            .field(1, QStringLiteral("1"))
            .field(1, journalEntryKind(row.integer("IE")))
            .field(150, QStringLiteral("NADA INFORMADO"))
            .filler();
        ctx.writeRecord(rec);
    });
}

void writeLancamentoContabil(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    ctx.eachRow(ledgerAmountsQuery(run), [&](const db::Row &row) {
        const double valor = row.amount("VALOR");
        if (amountIsZero(valor))
            return;
        Record rec;
        rec.filler()
            .field(8, journalEntryNumber(run.period.month, row.integer("IMP")))
            .field(14, accountIdentifier(row.text("BALCO"), row.integer("EMPRESA")))
            .field(1, valor > 0 ? QStringLiteral("2") : QStringLiteral("1"))
            .field(16, amountField(valor))
            .filler();
        ctx.writeRecord(rec);
    });
}

void writeFornecedores(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    const db::Sql q = suppliersQuery(run);

    const QString solution
        = QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES");
    ctx.eachRow(q, [&](const db::Row &row) {
        // INSMF is the document as typed, punctuation included.
        const QString insmf = row.text("INSMF");
        const QString nome = row.text("NOME");
        const QString codif = row.text("CODIF");
        if (insmf.isEmpty()) {
            ctx.problem(QStringLiteral("42. FORNECEDORES == (") + codif + QStringLiteral(" - ")
                    + nome + QStringLiteral(") CPF/CNPJ DO FORNECEDOR INVALIDO"),
                solution);
        } else if (nome.isEmpty()) {
            ctx.problem(QStringLiteral("42. FORNECEDORES == (") + codif + QStringLiteral(" - ")
                    + insmf + QStringLiteral(") NOME DO FORNECEDOR INVALIDO"),
                solution);
        } else if (insmf.size() < 14) {
            ctx.problem(QStringLiteral("42. FORNECEDORES == (") + codif + QStringLiteral(" - ")
                    + nome + QStringLiteral(") CPF/CNPJ DO FORNECEDOR INVALIDO"),
                solution);
        }
        Record rec;
        rec.filler()
            .field(14, creditorDocument(insmf, codif))
            .field(80, LimpaTexto(nome))
            .field(1, personKind(insmf))
            .filler();
        ctx.writeRecord(rec);
    });
}

} // namespace

// The accounts as the DISTINCT statement gives them, each with the sum of its own movements
// up to the end of the month read beside it (no lookup per account, and no sort of the
// movements). The date is compared as an expression so that the engine reaches the movements
// through the account, whatever the index statistics say; the entity applies to the accounts,
// never to the movements.
db::Sql balancesQuery(const RunValues &run, bool cash)
{
    db::Sql accounts(cash ? QStringLiteral("SELECT DISTINCT A.CONTA, A.BALCO FROM DESCON A    "
                                           "WHERE    A.BALCO LIKE '3111%' ")
                          : QStringLiteral("SELECT DISTINCT A.CONTA, A.BALCO FROM DESCON A    "
                                           "WHERE    A.BALCO NOT LIKE '3111%' "));
    accounts.add(run.entityTerm(QStringLiteral(" AND A.EMPRESA = ")));
    db::Sql q(cash ? QStringLiteral("SELECT A.CONTA, A.BALCO, (SELECT (SUM(B.CREDI)-SUM(B.DEBIT)) ")
                   : QStringLiteral("SELECT A.CONTA, A.BALCO, (SELECT (COALESCE(SUM(B.CREDI),0)- "
                                    "COALESCE(SUM(B.DEBIT),0)) "));
    q.add(QStringLiteral("FROM ORDCAI B WHERE B.CONTA = A.CONTA AND B.DTLAN + 0 <= ?) AS VALOR "
                         "FROM ("),
        {run.end});
    q.add(accounts);
    q.add(QStringLiteral(") A ORDER BY A.CONTA, A.BALCO"));
    return q;
}

// The month's journal entries of file 31: entries up to 405 as kind 1, the others with their
// own kind, each (entry, kind) once, of lines whose ledger account is in the chart. Read in
// one pass over the month: the lines are first reduced to their (entry, kind, account,
// entity), so the chart is looked up once per account of an entry instead of once per line.
// The DISTINCT sorts by entry, so the entries up to 405 still come before the others.
db::Sql journalEntriesQuery(const RunValues &run)
{
    return db::Sql(
        QStringLiteral("SELECT DISTINCT X.IMP, X.IE FROM (SELECT A.IMP, CASE WHEN A.IMP "
                       "<= 405 THEN 1 ELSE A.IE END AS IE, A.BALCO, A.EMPRESA FROM "
                       "CONDIA A WHERE A.DATAE >= ? AND A.DATAE <= ? AND A.IMP IS NOT "
                       "NULL AND NOT A.BALCO IS NULL GROUP BY 1, 2, 3, 4) X WHERE EXISTS "
                       "(SELECT 1 FROM CONPLA_ORBE B WHERE B.BALCO = X.BALCO AND "
                       "B.EMPRESA = X.EMPRESA)"),
        {run.start, run.end});
}

// The month's amounts of file 32 per (entry, ledger account, entity), credits minus debits,
// of the accounts in the chart. The lines are summed first and the sums joined to the chart
// (one look-up per sum, not per line); a chart row present twice still counts the lines twice,
// as joining every line did, since the sums are summed again per chart row.
db::Sql ledgerAmountsQuery(const RunValues &run)
{
    return db::Sql(
        QStringLiteral("SELECT X.IMP, X.BALCO, X.EMPRESA, SUM(X.VALOR) AS VALOR FROM "
                       "(SELECT A.IMP, A.BALCO, A.EMPRESA, SUM(A.CREDI-A.DEBIT) AS VALOR "
                       "FROM CONDIA A WHERE A.DATAE >= ? AND A.DATAE <= ? GROUP BY "
                       "A.IMP, A.BALCO, A.EMPRESA) X INNER JOIN CONPLA_ORBE B ON B.BALCO "
                       "= X.BALCO AND B.EMPRESA = X.EMPRESA GROUP BY X.IMP, X.BALCO, "
                       "X.EMPRESA"),
        {run.start, run.end});
}

// The suppliers with a commitment up to the end of the month: each row of DESFOR is taken once
// and asked whether one of its commitments (found through the supplier's code) qualifies, so
// the search stops at the first one instead of reading and grouping every commitment of the
// year ("+ 0" keeps the engine from also walking the dates of the whole year for each
// supplier). The UNION with the bidders of the month removes duplicates and orders the rows
// as before.
db::Sql suppliersQuery(const RunValues &run)
{
    db::Sql q(QStringLiteral("SELECT A.INSMF, A.NOME, A.CODIF FROM DESFOR A WHERE EXISTS (SELECT "
                             "1 FROM DESPES E INNER JOIN DESDIS D ON D.FICHA = E.FICHA WHERE "
                             "E.CODIF = A.CODIF AND E.DATAE + 0 <= ?"),
        {run.end});
    q.add(run.entityTerm(QStringLiteral(" AND D.EMPRESA = ")));
    q.add(QStringLiteral(")"
                         " UNION "
                         "SELECT DISTINCT A.INSMF, A.NOME, A.CODIF"
                         "        FROM DESFOR A"
                         "        INNER JOIN MIRAX_PARTICIPANTES P ON P.DOCUMENTO = A.INSMF"
                         "        INNER JOIN MIRAX_LICIT L ON P.EMPRESA = L.EMPRESA AND P.NUMERO "
                         "= L.NUMERO AND P.MODALIDADE = L.MODALIDADE"
                         "        WHERE"
                         "           (L.DATAHOMO >= ? AND L.DATAHOMO <= ?) "),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND P.EMPRESA = ")));
    q.add(QStringLiteral(" GROUP BY 1,2,3"));
    return q;
}

void addLedgerFiles(FileTable &table)
{
    table.add({28, QStringLiteral("ConciliacaoBancaria.txt"),
        QStringLiteral("28. CONCILIACAOBANCARIA"), writeConciliacaoBancaria});
    table.add({29, QStringLiteral("SaldoInicial.txt"), QStringLiteral("29. SALDOINICIAL"),
        writeSaldoInicial, SkipRule::InitialFiles});
    table.add({30, QStringLiteral("SaldoMensal.txt"), QStringLiteral("30. SALDOMENSAL"),
        writeSaldoMensal});
    table.add({31, QStringLiteral("DiarioFinanceiro.txt"), QStringLiteral("31. DIARIOFINANCEIRO"),
        writeDiarioFinanceiro});
    table.add({32, QStringLiteral("LancamentoContabil.txt"),
        QStringLiteral("32. LANCAMENTOCONTABIL"), writeLancamentoContabil});
    table.add({42, QStringLiteral("Fornecedores.txt"), QStringLiteral("42. FORNECEDORES"),
        writeFornecedores});
}

} // namespace mirax::sagres
