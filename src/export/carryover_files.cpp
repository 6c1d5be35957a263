// Files 24-27: commitments carried over from earlier years (appropriations whose ledger
// account starts with "3211"): inscription, cancellations, payments and retentions. They keep
// the budget classification of their year of origin in CODLO_ANT, CFPRO_ANT and CATEC_ANT.
#include "export/derived_codes.h"
#include "export/field_format.h"
#include "export/sagres_file.h"

namespace mirax::sagres {

namespace {

void writeRestosInscritos(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral(
        "SELECT SUBSTRING(A.CODLO_ANT FROM 2 FOR 5) AS CODLO,  SUBSTRING(A.CFPRO_ANT FROM 1 FOR "
        "2) AS FUNCAO,  SUBSTRING(A.CFPRO_ANT FROM 4 FOR 3) AS SUBFUNCAO,  SUBSTRING(A.CFPRO_ANT "
        "FROM 8 FOR 4) AS PROGRAMA,  SUBSTRING(A.CFPRO_ANT FROM 13 FOR 4) AS PROJATIV,  "
        "SUBSTRING(A.CATEC_ANT FROM 1 FOR 1) AS CATEGORIA,  SUBSTRING(A.CATEC_ANT FROM 3 FOR 1) "
        "AS GRUPO,  SUBSTRING(A.CATEC_ANT FROM 5 FOR 2) AS MODALIDADE,  SUBSTRING(A.CATEC_ANT "
        "FROM 8 FOR 2) AS ELEMENTO,  SUBSTRING(A.CATEC_ANT FROM 11 FOR 2) AS DESDOBRO,  A.LICIT, "
        "A.NUMLIC, A.NEMPG, A.TPEM, A.DATAE, A.VADEM, C.INSMF, C.CODIF, CAST(SUBSTRING(A.PRODU "
        "FROM 1 FOR 255)  AS VARCHAR (255)) PRODU  FROM DESPES A  INNER JOIN DESDIS B ON B.FICHA "
        "= A.FICHA  LEFT JOIN DESFOR C ON C.CODIF = A.CODIF  WHERE  B.BALCO LIKE '3211%'  AND "
        "A.VADEM > 0 "));
    // In January every carried-over commitment is sent, later only those dated in the month.
    if (!run.january())
        q.add(QStringLiteral(" AND (A.DATAE >= ? AND A.DATAE<= ?) "), {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral("AND B.EMPRESA = ")));
    // By commitment number, then key, whatever plan the engine picks.
    q.add(QStringLiteral(" ORDER BY A.NEMPG, A.PKEMP"));

    ctx.eachRow(q, [&](const db::Row &row) {
        const QString nempg = row.text("NEMPG");
        const QString insmf = row.text("INSMF");
        if (insmf.isEmpty()) {
            ctx.problem(QStringLiteral("24. RESTOSINSCRITOS == CODIGO(") + row.text("CODIF")
                    + QStringLiteral(") - CPF/CNPJ CREDOR INVALIDO"),
                QStringLiteral(
                    "INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES"));
        }
        const QString funcao = row.text("FUNCAO");
        const QString subfuncao = row.text("SUBFUNCAO");
        const QString programa = row.text("PROGRAMA");
        const QString projativ = row.text("PROJATIV");
        if (funcao.isEmpty() || subfuncao.isEmpty() || programa.isEmpty() || projativ.isEmpty()) {
            ctx.problem(QStringLiteral("24. RESTOSINSCRITOS == EMPENHO(") + nempg
                    + QStringLiteral(") - FUNCAO, SUB, PROG,PROJATIV IVALIDO"),
                QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA > 7 > 9 (CLIQUE EM "
                               "MANUTENCAO TIPO)"));
        }
        const QDate datae = row.date("DATAE");
        Record rec;
        rec.filler()
            .field(4, yearOf(datae))
            .field(5, codeField(row.text("CODLO"), 5))
            .field(2, codeField(funcao, 2))
            .field(3, codeField(subfuncao, 3))
            .field(4, codeField(programa, 4))
            .field(4, codeField(projativ, 4))
            .field(6, QStringLiteral("000000"))
            .field(1, codeField(row.text("CATEGORIA"), 1))
            .field(1, codeField(row.text("GRUPO"), 1))
            .field(2, codeField(row.text("MODALIDADE"), 2))
            .field(2, codeField(row.text("ELEMENTO"), 2))
            .field(1, QStringLiteral("9"))
            .field(9, QStringLiteral("000000000"))
            .field(7, codeField(nempg, 7))
            .field(1, commitmentKind(row.text("TPEM"), true))
            .field(8, FormataData(datae))
            .field(16, amountField(row.amount("VADEM")))
            .field(255, LimpaTexto(TiraEnter(row.text("PRODU"))))
            .field(255, QStringLiteral("NADA INFORMADO"))
            // No fallback to the creditor code here: a commitment without document is sent
            // with zeros.
            .field(14, codeField(LimpaTexto(insmf), 14))
            .field(1, expenseClass(row.text("GRUPO"), row.text("ELEMENTO")))
            .field(8, QStringLiteral("00000000"))
            .filler();
        ctx.writeRecord(rec);
    });
}

void writeCancelamentoRestos(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral(
                  "SELECT     SUBSTRING(A.CODLO_ANT FROM 2 FOR 5) AS CODLO,     (SELECT D.NEMPG "
                  "FROM DESPES D WHERE D.PKEMP = A.PKEMPA) AS NUMEST,     (SELECT D.DATAE FROM "
                  "DESPES D WHERE D.PKEMP = A.PKEMPA) AS DATAE,     (SELECT D.DTLIQ FROM DESPES D "
                  "WHERE D.PKEMP = A.PKEMPA) AS DTLIQ,     A.NEMPG, A.DATAE AS DATAEST, A.VADEM, "
                  "A.PRODU, A.DTLIQ AS DTLIQEST  FROM DESPES A  INNER JOIN DESDIS B ON B.FICHA = "
                  "A.FICHA  WHERE A.VADEM < 0  AND (A.DATAE >= ? AND A.DATAE <= ?)"),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral("AND B.EMPRESA = ")));
    q.add(QStringLiteral(" AND B.BALCO LIKE '3211%' "));
    // By reversal number, then key, whatever plan the engine picks.
    q.add(QStringLiteral(" ORDER BY A.NEMPG, A.PKEMP"));

    ctx.eachRow(q, [&](const db::Row &row) {
        Record rec;
        rec.filler()
            .field(4, yearOf(row.date("DATAE")))
            .field(5, codeField(row.text("CODLO"), 5))
            .field(7, codeField(row.text("NUMEST"), 7))
            .field(7, codeField(row.text("NEMPG"), 7))
            .field(8, FormataData(row.date("DATAEST")))
            .field(16, amountField(row.amount("VADEM")))
            .field(120, LimpaTexto(reversalDescription(row.text("PRODU"))))
            .field(1, DataValida(row.date("DTLIQ")) ? QStringLiteral("S") : QStringLiteral("N"))
            .filler();
        ctx.writeRecord(rec);
    });
}

void writePagamentosRestos(FileContext &ctx)
{
    const db::Sql q = carryoverPaymentsQuery(ctx.run());

    ctx.eachRow(q, [&](const db::Row &row) {
        Record rec;
        rec.filler()
            .field(4, yearOf(row.date("DATAE")))
            .field(5, codeField(row.text("CODLO"), 5))
            .field(7, codeField(row.text("NEMPG"), 7))
            .field(7, codeField(row.text("ID"), 7))
            .field(8, FormataData(row.date("DTLAN")))
            .field(16, signedAmountField(row.amount("VALOR")))
            .field(12, codeField(row.text("CONTA"), 12))
            .field(6, codeField(row.text("CHEQN"), 6))
            .field(11, FormataNumero(QStringLiteral("0"), 11))
            .field(3, QStringLiteral("000"))
            .field(6, QStringLiteral("000000"))
            .field(12, QStringLiteral("000000000000"))
            .field(2, QStringLiteral("99"))
            .filler()
            .field(28, invoiceFields(row.text("NRNOTA"), false));
        ctx.writeRecord(rec);
    });
}

void writeRetencaoRestos(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(
        QStringLiteral(
            "SELECT SUBSTRING(B.CODLO_ANT FROM 2 FOR 5) AS CODLO, B.NEMPG, A.PKEMP, "
            "B.DATAE, SUM(A.VAREC) AS VAREC        FROM RECEIT A        INNER JOIN DESPES B "
            "ON B.PKEMP = A.PKEMP        LEFT JOIN DESDIS C ON C.FICHA = B.FICHA        LEFT "
            "JOIN RECDIS D ON D.FICHA = A.FICHA        WHERE (A.DTLAN >= ? AND A.DTLAN <= ?)"),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND C.EMPRESA =  ")));
    q.add(QStringLiteral("       AND C.BALCO LIKE  '3211%' "
                         "       GROUP BY SUBSTRING(B.CODLO_ANT FROM 2 FOR 5), B.NEMPG, A.PKEMP, "
                         "B.DATAE"));

    // Two lookups per row, prepared once. Both take a fixed row when several qualify: the
    // lowest split, and the retention entry with the lowest key.
    db::Transaction &tx = ctx.transaction();
    db::Statement paymentLookup = tx.prepare(
        QStringLiteral("SELECT R.ID FROM RATEIO_PAGAMENTO R  WHERE R.PKEMP = ? AND (R.DTLAN >= ? "
                       "AND R.DTLAN <= ?) AND R.CHEQN = 'DESCONTO' ORDER BY R.ID"));
    db::Statement revenueLookup = tx.prepare(
        QStringLiteral("SELECT D.CODRE FROM RECEIT A LEFT JOIN RECDIS D ON D.FICHA = A.FICHA "
                       "WHERE A.PKEMP = ? ORDER BY A.ID"));

    ctx.eachRow(q, [&](const db::Row &row) {
        const qint64 pkemp = row.integer("PKEMP");
        QString paymentId;
        {
            db::Cursor c = paymentLookup.bind(0, pkemp).bind(1, run.start).bind(2, run.end).query();
            if (c.next())
                paymentId = c.text(0);
        }
        QString codre;
        {
            db::Cursor c = revenueLookup.bind(0, pkemp).query();
            if (c.next())
                codre = c.text(0);
        }
        Record rec;
        rec.filler()
            .field(4, yearOf(row.date("DATAE")))
            .field(5, codeField(row.text("CODLO"), 5))
            .field(7, codeField(row.text("NEMPG"), 7))
            .field(7, codeField(paymentId, 7))
            .field(16, amountField(row.amount("VAREC")))
            .field(1, retentionKind(codre))
            .filler();
        ctx.writeRecord(rec);
    });
}

} // namespace

db::Sql carryoverPaymentsQuery(const RunValues &run)
{
    // The payment's document: the commitment's own, or its first sub-commitment's (lowest key
    // first, so a commitment with several sub-commitment documents always gives the same).
    const QString document = QStringLiteral(
        " CASE WHEN "
        "   A.NUMSUB = 0 THEN "
        "     (SELECT FIRST 1 G.DOCUM FROM DESPES G WHERE G.PKEMP = A.PKEMP ORDER BY G.PKEMP) "
        "   ELSE "
        "     (SELECT FIRST 1 H.DOC FROM DESSUB H WHERE H.PKEMP = A.PKEMP ORDER BY H.NUMSUB) "
        " END AS NRNOTA ");
    // One pass over the month's payments of carried-over commitments: a cash account's payment
    // goes out with twelve zeros instead of its account, an account without a ledger account
    // not at all. These payments are few, so they are best reached from their appropriations
    // (C), commitments and splits, each account then found by its key: "|| ''" keeps the engine
    // from walking every account's payments of the month first. Splits with the same number
    // and ID come in the order of their payment order and item, whatever the plan.
    db::Sql q(QStringLiteral("SELECT SUBSTRING(B.CODLO_ANT FROM 2 FOR 5) AS CODLO, A.NEMPG, A.ID, "
                             "A.DTLAN, A.VALOR, CASE WHEN D.BALCO LIKE '3111%' THEN "
                             "CAST('000000000000' AS VARCHAR(12)) ELSE A.CONTA END AS CONTA, "
                             "A.CHEQN, B.DATAE, ")
            + document
            + QStringLiteral(" FROM RATEIO_PAGAMENTO A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                             "INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN DESCON D ON "
                             "D.CONTA = A.CONTA || '' WHERE C.EXTRA = 'S' AND (A.DTLAN >= ? AND "
                             "A.DTLAN <= ?)"),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND C.EMPRESA = ")));
    q.add(QStringLiteral(" AND C.BALCO LIKE '3211%' AND D.BALCO IS NOT NULL "
                         "ORDER BY 2, 3, A.ORDPG, A.ITEM, D.BALCO"));
    return q;
}

void addCarryoverFiles(FileTable &table)
{
    table.add({24, QStringLiteral("RestosInscritos.txt"), QStringLiteral("24. RESTOSINSCRITOS"),
        writeRestosInscritos});
    table.add({25, QStringLiteral("CancelamentoRestos.txt"),
        QStringLiteral("25. CANCELAMENTORESTO"), writeCancelamentoRestos});
    table.add({26, QStringLiteral("PagamentosRestos.txt"), QStringLiteral("26. PAGAMENTOSRESTOS"),
        writePagamentosRestos});
    table.add({27, QStringLiteral("RetencaoRestos.txt"), QStringLiteral("27. RETENCAORESTOS"),
        writeRetencaoRestos});
}

} // namespace mirax::sagres
