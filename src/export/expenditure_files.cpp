// Files 14-18: commitments, reversals, liquidations, payments (split over commitments) and
// retentions of the month.
#include "export/derived_codes.h"
#include "export/field_format.h"
#include "export/sagres_file.h"

namespace mirax::sagres {

namespace {

// The document of a payment split over a sub-commitment: its commitment's first
// sub-commitment's, so a commitment with several sub-commitment documents always gives the same.
const char *const kFirstSubDocument
    = "(SELECT FIRST 1 H.DOC FROM DESSUB H WHERE H.PKEMP = A.PKEMP ORDER BY H.NUMSUB)";

void writeEmpenhos(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral(
        "SELECT  SUBSTRING(B.CODLO FROM 2 FOR 5) AS CODLO, B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, "
        "B.PROJATIV,  A.CATEGORIA, A.GRUPO, A.MODALIDADE, A.ELEMENTO, A.DESDOBRO,  A.LICIT, "
        "A.NUMLIC, A.NEMPG, A.TPEM, A.DATAE, A.VADEM,  C.INSMF, A.PRODU, O.NUMERO, O.ANO, "
        "C.CODIF  FROM DESPES A  INNER JOIN DESDIS B ON B.FICHA = A.FICHA  INNER JOIN DESFOR C "
        "ON C.CODIF = A.CODIF  LEFT JOIN CADOBRA O ON O.SEQUENCIAL = A.CODOBRA  WHERE  "
        "A.VADEM > 0 AND B.EXTRA = 'N'"));
    q.add(run.entityTerm(QStringLiteral(" AND B.EMPRESA = ")));
    q.add(QStringLiteral(" AND (A.DATAE >= ? AND A.DATAE <= ?)"), {run.start, run.end});
    // Commitment number, then key: equal numbers (one per entity) keep one order whatever
    // plan the engine picks.
    q.add(QStringLiteral(" ORDER BY A.NEMPG, A.PKEMP"));

    ctx.eachRow(q, [&](const db::Row &row) {
        const QString nempg = row.text("NEMPG");
        const QString insmf = row.text("INSMF");
        if (insmf.isEmpty()) {
            ctx.problem(QStringLiteral("14. EMPENHOS == (") + nempg
                    + QStringLiteral(") CPF/CNPJ DO CREDOR INVALIDO"),
                QStringLiteral(
                    "INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES"));
        }
        const QDate datae = row.date("DATAE");
        const auto [description1, description2] = commitmentDescription(row.text("PRODU"));
        Record rec;
        rec.filler()
            .field(4, yearOf(datae))
            .field(5, codeField(row.text("CODLO"), 5))
            .field(2, codeField(row.text("FUNCAO"), 2))
            .field(3, codeField(row.text("SUBFUNCAO"), 3))
            .field(4, codeField(row.text("PROGRAMA"), 4))
            .field(4, codeField(row.text("PROJATIV"), 4))
            .field(6, QStringLiteral("000000"))
            .field(1, codeField(row.text("CATEGORIA"), 1))
            .field(1, codeField(row.text("GRUPO"), 1))
            .field(2, codeField(row.text("MODALIDADE"), 2))
            .field(2, codeField(row.text("ELEMENTO"), 2))
            .field(2, QStringLiteral("99"))
            .field(1, QStringLiteral("9"))
            .field(9, QStringLiteral("000000000"))
            .field(7, codeField(nempg, 7))
            .field(1, commitmentKind(row.text("TPEM")))
            .field(8, FormataData(datae))
            .field(16, amountField(row.amount("VADEM")))
            .field(255, description1)
            .field(255, description2)
            .field(14, creditorDocument(insmf, row.text("CODIF")))
            .field(1, expenseClass(row.text("GRUPO"), row.text("ELEMENTO")))
            .field(8, QStringLiteral("00000000"))
            .filler();
        ctx.writeRecord(rec);
    });
}

void writeEstorno(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral(
        "SELECT SUBSTRING(B.CODLO FROM 2 FOR 5) AS CODLO, (SELECT D.NEMPG FROM DESPES D WHERE "
        "D.PKEMP = A.PKEMPA) AS NUMEST,  A.NEMPG, A.DATAE, A.VADEM, A.PRODU, A.DTLIQ   FROM "
        "DESPES A  INNER JOIN DESDIS B ON B.FICHA = A.FICHA  INNER JOIN DESFOR C ON C.CODIF = "
        "A.CODIF  WHERE  A.VADEM < 0 AND B.EXTRA = 'N' "));
    q.add(run.entityTerm(QStringLiteral(" AND B.EMPRESA = ")));
    q.add(QStringLiteral(" AND (A.DATAE >= ? AND A.DATAE <= ?)"), {run.start, run.end});
    // Without an order the records would follow the engine's plan, which changes with the
    // index statistics: by reversal number, then key.
    q.add(QStringLiteral(" ORDER BY A.NEMPG, A.PKEMP"));

    ctx.eachRow(q, [&](const db::Row &row) {
        Record rec;
        rec.filler()
            .field(4, run.exercise)
            .field(5, codeField(row.text("CODLO"), 5))
            .field(7, codeField(row.text("NUMEST"), 7))
            .field(7, codeField(row.text("NEMPG"), 7))
            .field(8, FormataData(row.date("DATAE")))
            .field(16, amountField(row.amount("VADEM")))
            .field(120, LimpaTexto(reversalDescription(row.text("PRODU"))))
            .field(1, DataValida(row.date("DTLIQ")) ? QStringLiteral("S") : QStringLiteral("N"))
            .filler();
        ctx.writeRecord(rec);
    });
}

void writeLiquidacao(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral(
                  "SELECT SUBSTRING(B.CODLO FROM 2 FOR 5) AS CODLO, P.NEMPG, A.DATAE, SUM(A.VADEM) "
                  "AS VADEM FROM VIEWLIQ A INNER JOIN DESPES P ON P.PKEMP = A.PKEMP INNER JOIN "
                  "DESDIS B ON B.FICHA = P.FICHA INNER JOIN DESFOR C ON C.CODIF = P.CODIF WHERE "
                  "(A.DATAE >= ? AND A.DATAE <= ?)"),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND B.EMPRESA = ")));
    q.add(QStringLiteral(" AND B.EXTRA = 'N'  AND A.VADEM > 0  AND C.INSMF <> ''  GROUP BY "
                         "SUBSTRING(B.CODLO FROM 2 FOR 5), P.NEMPG, A.DATAE"));

    ctx.eachRow(q, [&](const db::Row &row) {
        Record rec;
        rec.filler()
            .field(4, run.exercise)
            .field(5, codeField(row.text("CODLO"), 5))
            .field(7, codeField(row.text("NEMPG"), 7))
            .field(8, FormataData(row.date("DATAE")))
            .field(16, amountField(row.amount("VADEM")))
            .filler();
        ctx.writeRecord(rec);
    });
}

void writePagamentos(FileContext &ctx)
{
    const db::Sql q = paymentsQuery(ctx.run());

    ctx.eachRow(q, [&](const db::Row &row) {
        const QString fund = row.text("VINCODIGO_TCE");
        Record rec;
        rec.filler()
            .field(4, ctx.run().exercise)
            .field(5, codeField(row.text("CODLO"), 5))
            .field(7, codeField(row.text("NEMPG"), 7))
            .field(7, codeField(row.text("ID"), 7))
            .field(8, FormataData(row.date("DTLAN")))
            .field(16, signedAmountField(row.amount("VALOR")))
            .field(12, codeField(row.text("CONTA"), 12))
            .field(6, codeField(row.text("CHEQN"), 6))
            .field(11, QStringLiteral("00000000000"))
            .field(3, QStringLiteral("000"))
            .field(6, QStringLiteral("000000"))
            .field(12, QStringLiteral("000000000000"))
            .field(2, fund.isEmpty() ? QStringLiteral("99") : codeField(fund, 2))
            .filler()
            .field(28, invoiceFields(row.text("NRNOTA")));
        ctx.writeRecord(rec);
    });
}

void writeRetencao(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    // The retention kind comes from the retention entry's own revenue appropriation (A.FICHA),
    // not from the commitment's expense appropriation, which has nothing to do with RECDIS.
    db::Sql q(QStringLiteral("SELECT SUBSTRING(C.CODLO FROM 2 FOR 5) AS CODLO, B.NEMPG, A.NUMSUB, "
                             "A.VAREC, D.CODRE  FROM RECEIT A  INNER JOIN DESPES B ON B.PKEMP = "
                             "A.PKEMP  INNER JOIN DESFOR E ON E.CODIF = B.CODIF  INNER JOIN DESDIS "
                             "C ON C.FICHA = B.FICHA  LEFT JOIN RECDIS D ON D.FICHA = A.FICHA  "
                             "WHERE (A.DTLAN >= ? AND A.DTLAN <= ?)"),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND C.EMPRESA = ")));
    q.add(QStringLiteral(" AND C.EXTRA = 'N'"));
    // In entry order, whatever plan the engine picks.
    q.add(QStringLiteral(" ORDER BY A.ID"));

    ctx.eachRow(q, [&](const db::Row &row) {
        Record rec;
        rec.filler()
            .field(4, run.exercise)
            .field(5, codeField(row.text("CODLO"), 5))
            .field(7, codeField(row.text("NEMPG"), 7))
            .field(7, codeField(instalment(row.isNull("NUMSUB"), row.text("NUMSUB")), 7))
            .field(16, amountField(row.amount("VAREC")))
            .field(1, retentionKind(row.text("CODRE")))
            .filler();
        ctx.writeRecord(rec);
    });
}

} // namespace

db::Sql paymentsQuery(const RunValues &run)
{
    // One pass over the month's payments of budget commitments: a cash account's (ledger
    // account 3111...) goes out with twelve zeros instead of its account, an account without a
    // ledger account not at all. The payments are reached through the date, each found once;
    // the bank and cash accounts (DESCON) and the appropriations (DESDIS) are small tables the
    // engine reads once into a hash table ("|| ''" and "+ 0" keep it from walking every
    // account's payments of the month, or looking each up by its key, instead). A split paid
    // without a sub-commitment takes its commitment's own document (B is that commitment);
    // with one, the document of the commitment's first sub-commitment. Splits with the same
    // number and ID come by payment order and item, cash before bank for an account under both.
    db::Sql q(QStringLiteral(
                  "SELECT SUBSTRING(C.CODLO FROM 2 FOR 5) AS CODLO, A.NEMPG, A.ID, A.DTLAN, "
                  "A.VALOR, CASE WHEN E.BALCO LIKE '3111%' THEN CAST('000000000000' AS "
                  "VARCHAR(12)) ELSE A.CONTA END AS CONTA, A.CHEQN, G.VINCODIGO_TCE, CASE WHEN "
                  "A.NUMSUB = 0 THEN B.DOCUM ELSE ")
            + QLatin1String(kFirstSubDocument)
            + QStringLiteral(
                " END AS NRNOTA FROM RATEIO_PAGAMENTO A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                "INNER JOIN DESFOR D ON D.CODIF = B.CODIF INNER JOIN DESDIS C ON C.FICHA + 0 = "
                "B.FICHA + 0 INNER JOIN DESCON E ON E.CONTA || '' = A.CONTA || '' INNER JOIN "
                "VINCODIGO G ON B.VINGRUPO = G.VINGRUPO AND B.VINCODIGO = G.VINCODIGO WHERE "
                "(A.DTLAN >= ? AND A.DTLAN <= ?)"),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND C.EMPRESA = ")));
    q.add(QStringLiteral(" AND C.EXTRA = 'N' AND B.VADEM > 0 AND E.BALCO IS NOT NULL "
                         "ORDER BY A.NEMPG, A.ID, A.ORDPG, A.ITEM, E.BALCO"));
    return q;
}

void addExpenditureFiles(FileTable &table)
{
    table.add({14, QStringLiteral("Empenhos.txt"), QStringLiteral("14. EMPENHOS "), writeEmpenhos});
    table.add({15, QStringLiteral("Estorno.txt"), QStringLiteral("15. ESTORNO "), writeEstorno});
    table.add(
        {16, QStringLiteral("Liquidacao.txt"), QStringLiteral("16. LIQUIDACAO "), writeLiquidacao});
    table.add(
        {17, QStringLiteral("Pagamentos.txt"), QStringLiteral("17. PAGAMENTOS "), writePagamentos});
    table.add({18, QStringLiteral("Retecao.txt"), QStringLiteral("18. RETENCAO "), writeRetencao});
}

} // namespace mirax::sagres
