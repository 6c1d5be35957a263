// Files 19-23: budget revenue, extra-budget receipts and payments, and the transfers with the
// legislative chamber. The chamber's ledger prefixes (CAM_REC_EXTRA, CAM_DEP_EXTRA) split the
// extra-budget movements: an account under the prefix goes to the transfer file only.
#include "base/db/sql_like.h"
#include "export/derived_codes.h"
#include "export/field_format.h"
#include "export/sagres_file.h"

namespace mirax::sagres {

namespace {

// Length of the ledger-account columns (RECDIS.BALCO, DESDIS.BALCO).
constexpr int kBalcoLength = 6;

// Builds file 19 from the month's revenue of the non-extra fichas (R.EXTRA = 'N'), summed per the
// first 10 characters of N6 and leaving out level rows whose MES is zero. Each group gives one
// record: the code through SoNumeros in 9 positions, a kind that revenueKind takes from both the
// sum and the code, and the sum in 16 positions.
void writeReceitaOrcamentaria(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral("SELECT SUBSTRING(A.N6 FROM 1 FOR 10) AS CODRE, SUM(A.MES) AS VAREC  "
                             "FROM RECEITA_NIVEL(?,?) A "
                             " INNER JOIN RECDIS R ON R.FICHA = A.FICHA "
                             " WHERE "
                             " R.EXTRA = 'N' "
                             " AND A.MES <> 0 "),
        {run.start, run.end});
    // The entity term has to be appended here, after the fixed WHERE terms and before GROUP BY,
    // since SQL takes no filter after the grouping.
    q.add(run.entityTerm(QStringLiteral(" AND R.EMPRESA = ")));
    // The grouping repeats the SELECT expression, so all level rows sharing one 10-character
    // prefix add up into a single record.
    q.add(QStringLiteral(" GROUP BY  SUBSTRING(A.N6 FROM 1 FOR 10) "));

    ctx.eachRow(q, [&](const db::Row &row) {
        const QString codre = row.text("CODRE");
        const double varec = row.amount("VAREC");
        Record rec;
        rec.filler()
            .field(9, SoNumeros(codre))
            .field(1, revenueKind(varec, codre))
            .field(16, amountField(varec))
            .filler();
        ctx.writeRecord(rec);
    });
}

// Shared by files 20 and 21, which differ only in the amount column (VAREC or VAPAG). The
// identifier comes from the ledger account and the entity together, and movementKind gets the same
// amount that goes into the record.
void writeExtraRecord(FileContext &ctx, const db::Row &row, const QString &amountColumn)
{
    const double amount = row.amount(amountColumn);
    Record rec;
    rec.filler()
        .field(14, accountIdentifier(row.text("BALCO"), row.integer("EMPRESA")))
        .field(1, movementKind(amount))
        .field(16, amountField(amount))
        .filler();
    ctx.writeRecord(rec);
}

// Builds file 20 from the month's receipts of the extra fichas (B.EXTRA = 'S'), one record per
// ledger account and entity. The HAVING drops accounts whose receipts cancel out, so receipts of
// 100 and -100 on one account in the month write nothing.
void writeReceitaExtra(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral("SELECT B.BALCO, B.EMPRESA, SUM(A.VAREC) AS VAREC  FROM RECEIT A  "
                             "INNER JOIN RECDIS B ON B.FICHA = A.FICHA  WHERE B.EXTRA = 'S'  AND "
                             "(A.DTLAN >= ? AND A.DTLAN <= ?) "),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND B.EMPRESA = ")));
    // Leaves out the accounts under the CAM_REC_EXTRA prefix; file 22 selects the same prefix with
    // LIKE.
    q.like(QStringLiteral(" AND (BALCO NOT LIKE "), db::prefixPattern(run.camRecExtra),
        kBalcoLength, QStringLiteral(") "));
    q.add(QStringLiteral(" GROUP BY B.BALCO, B.EMPRESA "
                         " HAVING SUM(A.VAREC) <> 0"));

    ctx.eachRow(
        q, [&](const db::Row &row) { writeExtraRecord(ctx, row, QStringLiteral("VAREC")); });
}

// Builds file 21 the same way from payments: VIEWVAPAG rows by payment date, fichas in DESDIS
// marked extra, accounts under the CAM_DEP_EXTRA prefix left out, and zero sums dropped.
void writeDespesaExtra(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral("SELECT B.BALCO, B.EMPRESA, SUM(A.VAPAG) AS VAPAG  FROM VIEWVAPAG A  "
                             "INNER JOIN DESDIS B ON B.FICHA = A.FICHA  WHERE B.EXTRA = 'S'  AND "
                             "(A.DTPAG >= ? AND A.DTPAG <= ?) "),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND   B.EMPRESA = ")));
    q.like(QStringLiteral(" AND (BALCO NOT LIKE "), db::prefixPattern(run.camDepExtra),
        kBalcoLength, QStringLiteral(") "));
    q.add(QStringLiteral(" GROUP BY B.BALCO, B.EMPRESA "
                         " HAVING SUM(A.VAPAG) <> 0"));

    ctx.eachRow(
        q, [&](const db::Row &row) { writeExtraRecord(ctx, row, QStringLiteral("VAPAG")); });
}

// Transfers are sent for all entities together, whatever the consolidation option says.
void writeTransfRecebida(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    // Unlike file 20, there is no entity term and no EXTRA filter. Only fichas whose entity is in
    // TABEMPRESA count, negative receipt lines are dropped before summing, and the sums are
    // grouped by the first 4 characters of the account.
    db::Sql q(QStringLiteral("SELECT SUBSTRING(B.BALCO FROM 1 FOR 4) AS BALCO, SUM(A.VAREC) AS "
                             "VAREC        FROM RECEIT A        INNER JOIN RECDIS B ON B.FICHA = "
                             "A.FICHA        INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA     "
                             "   WHERE        (A.DTLAN >= ? AND A.DTLAN <= ?) "),
        {run.start, run.end});
    q.like(QStringLiteral(" AND (BALCO LIKE "), db::prefixPattern(run.camRecExtra), kBalcoLength,
        QStringLiteral(") "));
    q.add(QStringLiteral("       AND A.VAREC > 0 "
                         "       GROUP BY SUBSTRING(B.BALCO FROM 1 FOR 4)"));

    // Computed once for every record. An empty code still goes through transferringEntity.
    const QString entity = transferringEntity(run.enteTrans);
    ctx.eachRow(q, [&](const db::Row &row) {
        // Checked inside the loop, so the problem is reported once per row, three rows giving
        // three reports. The record is written either way.
        if (run.enteTrans.isEmpty()) {
            ctx.problem(
                QStringLiteral(
                    "22. TRANSFRECEBIDA == NENHUM CÓDIGO INFORMADO PARA ENTRE TRANSFERIDOR"),
                QStringLiteral("INFORME NO MODULO ATUAL MENU RELACIONAMENTO DAS TABELAS, CODIGO "
                               "DO ENTE TRANSFERIDOR"));
        }
        const double varec = row.amount("VAREC");
        Record rec;
        rec.filler()
            .field(6, entity)
            .field(1, transferReceivedKind(row.text("BALCO")))
            .field(16, amountField(varec))
            .filler();
        ctx.writeRecord(rec);
    });
}

void writeTransfConcedida(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    // Builds file 23 from the month's payments of extra fichas under the CAM_DEP_EXTRA prefix,
    // grouped by the whole account rather than by 4 characters as in file 22. There is no HAVING
    // and no sign filter, so an account whose payments net to zero still gets a record.
    db::Sql q(QStringLiteral("SELECT B.BALCO, SUM(A.VAPAG) AS VAPAG        FROM VIEWVAPAG A      "
                             "  INNER JOIN DESDIS B ON B.FICHA = A.FICHA        WHERE B.EXTRA = "
                             "'S'        AND (A.DTPAG >= ? AND A.DTPAG <= ?) "),
        {run.start, run.end});
    q.like(QStringLiteral(" AND (B.BALCO LIKE "), db::prefixPattern(run.camDepExtra), kBalcoLength,
        QStringLiteral(") "));
    q.add(QStringLiteral("       GROUP BY B.BALCO"));

    const QString entity = transferringEntity(run.enteTrans);
    ctx.eachRow(q, [&](const db::Row &row) {
        Record rec;
        rec.filler()
            .field(6, entity)
            .field(1, transferGrantedKind(row.text("BALCO")))
            .field(16, amountField(row.amount("VAPAG")))
            .filler();
        ctx.writeRecord(rec);
    });
}

} // namespace

// None of these files is given a skip rule, unlike file 29.
void addRevenueFiles(FileTable &table)
{
    table.add({19, QStringLiteral("ReceitaOrcamentaria.txt"),
        QStringLiteral("19. RECEITAORCAMENTARIA"), writeReceitaOrcamentaria});
    table.add({20, QStringLiteral("ReceitaExtra.txt"), QStringLiteral("20. RECEITAEXTRA"),
        writeReceitaExtra});
    table.add({21, QStringLiteral("DespesaExtra.txt"), QStringLiteral("21. DESPESAEXTRA"),
        writeDespesaExtra});
    table.add({22, QStringLiteral("TransfRecebida.txt"), QStringLiteral("22. TRANSFRECEBIDA"),
        writeTransfRecebida});
    table.add({23, QStringLiteral("TransfConcedida.txt"), QStringLiteral("23. TRANSFCONCEDIDA"),
        writeTransfConcedida});
}

} // namespace mirax::sagres
