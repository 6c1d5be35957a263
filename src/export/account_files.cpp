// Files 7-13: bank accounts, code relationships, revenue forecast, budget updates, decrees.
#include "export/account_files.h"

#include "base/db/sql_like.h"
#include "export/field_format.h"
#include "export/sagres_file.h"

namespace mirax::sagres {

// Chooses the two-digit SAGRES update code from the change kind ie, whether the budget line
// already had an appropriation and, for kind 1, the sign of the value. For example, ie "1" with
// dotac 0 and valor 500 gives "8", the same with dotac 1000 gives "4", and valor -500 gives "11"
// either way. Only the exact strings "1" to "5" match, so any other text, including padded or
// zero-led forms, gives the empty string.
QString codigoAtualizacao(qint64 dotacCents, const QString &ie, qint64 valorCents)
{
    // Any nonzero appropriation counts as existing, a negative one included.
    const bool existing = dotacCents != 0;
    // For kind 1 a zero or negative value gives "11" whatever the appropriation.
    if (ie == QLatin1String("1"))
        return valorCents > 0 ? (existing ? QStringLiteral("4") : QStringLiteral("8"))
                              : QStringLiteral("11");
    if (ie == QLatin1String("2"))
        return existing ? QStringLiteral("3") : QStringLiteral("9");
    if (ie == QLatin1String("3"))
        return existing ? QStringLiteral("2") : QStringLiteral("7");
    if (ie == QLatin1String("4"))
        return existing ? QStringLiteral("1") : QStringLiteral("6");
    // Kind 5 ignores the appropriation and shares code "2" with kind 3 on an existing line.
    if (ie == QLatin1String("5"))
        return QStringLiteral("2");
    return QString(); // a change kind SAGRES has no code for
}

namespace {

// The entity as two digits after an account code ("311101" + "01").
QString entityPair(const db::Row &row)
{
    // Pads EMPRESA to two digits, so 3 becomes "03". The width is a minimum, so 123 stays "123"
    // and the appended code grows by one character.
    return QStringLiteral("%1").arg(
        row.integer(QStringLiteral("EMPRESA")), 2, 10, QLatin1Char('0'));
}

QString numberOfYear(const QString &number, const RunValues &run)
{
    // The number shaped by FormataNumero to width 4, followed by the exercise; these values go
    // into the 8-wide fields of files 12 and 13.
    return FormataNumero(number, 4) + run.exercise;
}

// Length of the BALCO columns the transfer prefixes are compared with.
constexpr int kBalcoLength = 6;

// File 7 comes from DESCON. It leaves out accounts whose BALCO starts with 3111, checks the branch
// and the title, and writes one record per account.
void writeCadastroContas(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral("SELECT  DESCON.CONTA, DESCON.BANCO, DESCON.AGENCIA, DESCON.RECUR, "
                             "DESCON.BALCO, DESCON.EMPRESA,  DESCON.CONTAC  FROM DESCON "));
    // January sends the whole register; later months send only accounts whose DT_INSERIR falls
    // within run.start and run.end.
    if (run.january())
        q.add(QStringLiteral(" WHERE DESCON.BALCO NOT LIKE '3111%' "));
    else
        q.add(QStringLiteral(" WHERE DESCON.BALCO NOT LIKE '3111%'  AND (DESCON.DT_INSERIR >= ? "
                             "AND DESCON.DT_INSERIR<= ?)"),
            {run.start, run.end});
    // The entity restriction comes from run.entityTerm with this AND prefix, which is why both
    // WHERE forms above already end in a complete condition.
    q.add(run.entityTerm(QStringLiteral(" AND DESCON.EMPRESA = ")));
    // By account, whatever plan the engine picks.
    q.add(QStringLiteral(" ORDER BY DESCON.CONTA"));
    const QString solution
        = QStringLiteral("INFORME NO MODULO CONTAS MENU CONTAS CORRENTES, MANUTENCAO");
    ctx.eachRow(q, [&](const db::Row &row) {
        const QString conta = row.text(QStringLiteral("CONTA"));
        const QString agencia = row.text(QStringLiteral("AGENCIA"));
        const QString recur = row.text(QStringLiteral("RECUR"));
        const QString prefix = QStringLiteral("7. CADASTRO DE CONTA BANCARIA == (") + conta;
        // Problems are logged but do not stop the record; the account is written with whatever
        // values it has.
        if (agencia.isEmpty())
            ctx.problem(prefix + QStringLiteral(") NUMERO DA AGENCIA INVALIDO"), solution);
        if (recur.isEmpty())
            ctx.problem(prefix + QStringLiteral(") TITULO DA CONTA INVALIDO"), solution);
        // Titles shorter than five characters are reported as invalid as well.
        if (recur.size() < 5)
            ctx.problem(prefix + QStringLiteral(") TITULO DA CONTA INVALIDO"), solution);
        // Layout after the filler: account 12, bank 3, branch 6, title 60 cleaned by LimpaTexto,
        // then BALCO with the entity pair in 14. For example, BALCO "111201" with entity 3 becomes
        // "11120103" before FormataNumero widens it to 14.
        ctx.writeRecord(
            Record()
                .filler()
                .field(12, FormataNumero(conta, 12))
                .field(3, FormataNumero(row.text(QStringLiteral("BANCO")), 3))
                .field(6, FormataNumero(agencia, 6))
                .field(60, LimpaTexto(recur))
                .field(14, FormataNumero(row.text(QStringLiteral("BALCO")) + entityPair(row), 14))
                .filler());
    });
}

const QString kStopTail = QStringLiteral(
    "\rentão Será Exibido a Mensagem: \r        Informações Salvas Com Sucesso!\r\rCaso não "
    "tenha Relacionado Ainda Será Necessário Relacionar...");

// Builds the text for stopForMissingRelationship, naming the relationship that has unlinked rows
// and the menu item where it is set.
QString stopMessage(const QString &what, const QString &menuItem)
{
    return QStringLiteral("Existem Registro Sem Relacionamento de ") + what
        + QStringLiteral(" \r\rCaso tenha Efetuado o Relacionamento Anteriormente basta "
                         "acessar o Menu >>\rRelacionamento das Tabelas >>\r        ")
        + menuItem + kStopTail;
}

// Reads the first column of the first row, and gives 0 when the query returns no row.
qint64 count(FileContext &ctx, const db::Sql &q)
{
    const auto row = ctx.firstRow(q);
    return row ? row->integer(0) : 0;
}

// File 8. Exported revenue lines whose BALCO_TCE is still null trigger stopForMissingRelationship
// before the detail query is built. Otherwise one record is written per ten-character N6 prefix,
// with its name and contabil code.
void writeRelacionamentoReceitaOrcamentaria(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql check(QStringLiteral("SELECT COUNT(*) AS TOT FROM RECEITA_NIVEL(?,?) A   INNER JOIN "
                                 "RECDIS R ON R.FICHA = A.FICHA   WHERE  (A.N6 <> '') "),
        {run.start, run.end});
    check.add(run.entityTerm(QStringLiteral(" AND R.EMPRESA = ")));
    check.add(QStringLiteral(" AND (R.EXP_TCE = 'S')  AND (R.BALCO_TCE IS NULL)"));
    // The check uses the same period and entity term as the detail query, so both cover the same
    // RECDIS rows.
    if (count(ctx, check) > 0)
        ctx.stopForMissingRelationship(stopMessage(QStringLiteral("Receita Orçamentária"),
            QStringLiteral("11. Relacionamento Receita Orçamentária")));

    // CONTAB is "111", the first N6 digit, "0" and the second N6 digit; N6 "4112500000" gives
    // "111401". Column 4, the summed initial budget, is left out of GROUP BY, so rows with the
    // same prefix, relation, flag and entity collapse into one.
    db::Sql q(
        QStringLiteral(
            "SELECT SUBSTRING(A.N6 FROM 1 FOR 10) AS N6, SUBSTRING(R.BALCO_TCE FROM 1 FOR 10) "
            "AS BALCO_TCE, ('111'||SUBSTRING(A.N6 FROM 1 FOR 1)||'0'||SUBSTRING(A.N6 FROM 2 "
            "FOR 1)) AS CONTAB, SUM(A.ORCADA_INICIAL), R.EXP_TCE, R.EMPRESA       FROM "
            "RECEITA_NIVEL(?,?) A        INNER JOIN RECDIS R ON R.FICHA = A.FICHA        "
            "WHERE        A.N6 <> '' "),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND R.EMPRESA = ")));
    q.add(QStringLiteral("       GROUP BY 1, 2, 3, 5, 6 "));

    // Prepared once and bound per row. It finds the name of the RECTAB code formed by the
    // ten-character prefix plus ".00"; a prefix with no such code yields no row, and its name is
    // written empty.
    db::Statement name = ctx.transaction().prepare(QStringLiteral(
        "SELECT DISTINCT N6.NOMRE AS NOME6 FROM RECDIS R LEFT JOIN RECTAB N6 ON "
        "N6.CODRE=SUBSTRING(R.CODRE FROM 1 FOR 10)||'.00'  WHERE SUBSTRING(R.CODRE FROM 1 FOR "
        "10) = ?"));
    ctx.eachRow(q, [&](const db::Row &row) {
        // The detail query does not filter EXP_TCE, so lines not flagged S are dropped here.
        if (row.text(QStringLiteral("EXP_TCE")) != QLatin1String("S"))
            return;
        const QString n6 = row.text(QStringLiteral("N6"));
        const QString balcoTce = row.text(QStringLiteral("BALCO_TCE"));
        // An empty relation is logged, and the record is still written with an empty code field.
        if (balcoTce.isEmpty())
            ctx.problem(QStringLiteral("11. RELACIONAMENTO RECEITA ORÇAMENTÁRIA == (") + n6
                    + QStringLiteral(") CODIGO DA RECEITA INVALIDO"),
                QStringLiteral("INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, 11. "
                               "RELACIONAMENTO RECEITA ORÇAMENTÁRIA"));
        name.bind(0, n6);
        db::Cursor c = name.query();
        const QString nome6 = c.next() ? c.text(0) : QString();
        // Closed before the next row binds and queries the same statement again.
        c.close();
        // Layout: revenue digits 9, name 80, related code digits 9, then CONTAB with the entity
        // pair zero-filled to 14.
        ctx.writeRecord(
            Record()
                .filler()
                .field(9, SoNumeros(n6))
                .field(80, LimpaTexto(nome6))
                .field(9, SoNumeros(balcoTce))
                .field(14, ZeroEsquerda(row.text(QStringLiteral("CONTAB")) + entityPair(row), 14))
                .filler());
    });
}

// Files 9 and 10 share their checks and layout.
void writeExtraRows(FileContext &ctx, const db::Sql &q, const QString &problemPrefix,
    const QString &codeProblem, const QString &solution)
{
    // File 9's query already keeps only EXP_TCE 'S', but file 10's does not, so this test is what
    // excludes those rows for file 10.
    ctx.eachRow(q, [&](const db::Row &row) {
        if (row.text(QStringLiteral("EXP_TCE")) != QLatin1String("S"))
            return;
        const QString balco = row.text(QStringLiteral("BALCO"));
        const QString balcoTce = row.text(QStringLiteral("BALCO_TCE"));
        // An empty BALCO gets a message without the code in brackets, since there is no code to
        // show.
        if (balco.isEmpty())
            ctx.problem(
                problemPrefix + QStringLiteral(" == CODIGO DA CONTA CONTABIL INVALIDO"), solution);
        if (balcoTce.isEmpty())
            ctx.problem(problemPrefix + QStringLiteral(" == (") + balco + QStringLiteral(") ")
                    + codeProblem,
                solution);
        // Layout: BALCO with the entity pair in 14, then the related code in 8.
        ctx.writeRecord(Record()
                            .filler()
                            .field(14, FormataNumero(balco + entityPair(row), 14))
                            .field(8, FormataNumero(balcoTce, 8))
                            .filler());
    });
}

// File 9: extra revenue accounts and their SAGRES codes, with a stop when an exported one has no
// relation.
void writeRelacionamentoReceitaExtra(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    // The revenue code of the transfers with the council goes to the transfer files instead.
    auto exclusion = [&](db::Sql &q) {
        // The same exclusion goes into the check and the detail query, so the stop test and the
        // file agree on their rows. It adds nothing when camRecExtra is empty.
        if (!run.camRecExtra.isEmpty())
            q.like(QStringLiteral(" AND (RECDIS.BALCO NOT LIKE "),
                db::prefixPattern(run.camRecExtra), kBalcoLength, QStringLiteral(") "));
    };
    db::Sql check(QStringLiteral("SELECT COUNT(*) AS TOT FROM RECDIS INNER JOIN RECTAB ON "
                                 "RECTAB.CODRE=RECDIS.CODRE WHERE (RECDIS.EXTRA='S') "));
    check.add(run.entityTerm(QStringLiteral(" AND RECDIS.EMPRESA = ")));
    check.add(QStringLiteral(" AND (RECDIS.EXP_TCE = 'S')  AND (RECDIS.BALCO_TCE IS NULL) "));
    exclusion(check);
    if (count(ctx, check) > 0)
        ctx.stopForMissingRelationship(stopMessage(
            QStringLiteral("Receita Extra"), QStringLiteral("09. Relacionamento Receita Extra")));

    // GROUP BY on every selected column removes duplicate lines that the join with RECTAB can
    // produce.
    db::Sql q(
        QStringLiteral("SELECT RECDIS.BALCO_TCE, RECDIS.BALCO, RECDIS.EMPRESA, RECDIS.EXP_TCE "
                       " FROM RECDIS  INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE  WHERE  "
                       "RECDIS.EXTRA='S' "));
    q.add(run.entityTerm(QStringLiteral(" AND RECDIS.EMPRESA = ")));
    q.add(QStringLiteral(" AND RECDIS.EXP_TCE = 'S' "));
    exclusion(q);
    q.add(QStringLiteral(" GROUP BY  RECDIS.BALCO_TCE, RECDIS.BALCO, RECDIS.EMPRESA, "
                         "RECDIS.EXP_TCE"));
    writeExtraRows(ctx, q, QStringLiteral("9. RELACIONAMENTO RECEITA EXTRA"),
        QStringLiteral("CODIGO DA RECEITA EXTRA INVALIDO"),
        QStringLiteral("INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, 09. "
                       "RELACIONAMENTO DE RECEITA EXTRA"));
}

// File 10: the extra expense counterpart of file 9, driven by DESDIS joined to TABUNIDADE and
// excluding the camDepExtra prefix.
void writeRelacionamentoDespesaExtra(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    auto exclusion = [&](db::Sql &q) {
        if (!run.camDepExtra.isEmpty())
            q.like(QStringLiteral(" AND (DESDIS.BALCO NOT LIKE "),
                db::prefixPattern(run.camDepExtra), kBalcoLength, QStringLiteral(") "));
    };
    // Unlike the detail query, the check filters EXP_TCE 'S' itself.
    db::Sql check(QStringLiteral("SELECT COUNT(*)  AS TOT FROM DESDIS INNER JOIN TABUNIDADE ON "
                                 "TABUNIDADE.CODLO=DESDIS.CODLO WHERE (DESDIS.EXTRA='S')  AND "
                                 "(DESDIS.EXP_TCE = 'S') "));
    check.add(run.entityTerm(QStringLiteral(" AND DESDIS.EMPRESA = ")));
    exclusion(check);
    check.add(QStringLiteral(" AND (DESDIS.BALCO_TCE IS NULL)"));
    if (count(ctx, check) > 0)
        ctx.stopForMissingRelationship(stopMessage(
            QStringLiteral("Despesa Extra"), QStringLiteral("10. Relacionamento Despesa Extra")));

    db::Sql q(
        QStringLiteral("SELECT DESDIS.BALCO_TCE, DESDIS.BALCO, DESDIS.EMPRESA, "
                       "DESDIS.EXP_TCE        FROM DESDIS        INNER JOIN TABUNIDADE ON "
                       "TABUNIDADE.CODLO=DESDIS.CODLO        WHERE        DESDIS.EXTRA='S' "));
    exclusion(q);
    q.add(run.entityTerm(QStringLiteral(" AND DESDIS.EMPRESA = ")));
    q.add(QStringLiteral("       GROUP BY DESDIS.BALCO_TCE, DESDIS.BALCO, DESDIS.EMPRESA, "
                         "DESDIS.EXP_TCE"));
    writeExtraRows(ctx, q, QStringLiteral("10. RELACIONAMENTO DESPESA EXTRA"),
        QStringLiteral("CODIGO DA DESPESA EXTRA INVALIDO"),
        QStringLiteral("INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, 10. "
                       "RELACIONAMENTO DE DESPESA EXTRA"));
}

// File 11: initial revenue forecast summed per ten-character code. Source rows with a zero initial
// amount are dropped before grouping.
void writeReceitaPrevista(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral("SELECT SUBSTRING(A.N6 FROM 1 FOR 10) AS CODRE, SUM(A.ORCADA_INICIAL) "
                             "AS TOTOR FROM RECEITA_NIVEL(?,?) A INNER JOIN RECDIS R ON R.FICHA = "
                             "A.FICHA WHERE  A.N6 <> '' "),
        {run.start, run.end});
    q.add(run.entityTerm(QStringLiteral(" AND R.EMPRESA = ")));
    q.add(QStringLiteral(" AND A.ORCADA_INICIAL <> 0 GROUP BY 1"));
    ctx.eachRow(q, [&](const db::Row &row) {
        // Layout: exercise 4, code digits 9, then the sum formatted with two decimals and widened
        // to 16.
        ctx.writeRecord(
            Record()
                .filler()
                .field(4, run.exercise)
                .field(9, SoNumeros(row.text(QStringLiteral("CODRE"))))
                .field(
                    16, FormataNumero(FormataDecimal(2, row.amount(QStringLiteral("TOTOR"))), 16))
                .filler());
    });
}

// File 12: budget changes dated within the period, summed per program line, decree and change
// kind. Groups whose changes net to zero are left out by HAVING.
void writeAtualizacaoOrcamentaria(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral(
                  "SELECT SUBSTRING(C.CODLO FROM 2 FOR 5) AS CODLO, C.FUNCAO, C.SUBFUNCAO, "
                  "C.PROGRAMA, C.PROJATIV, C.CREDITO, B.DECRETO, B.IE, C.CATEGORIA, C.GRUPO, "
                  "C.MODALIDADE, C.ELEMENTO, SUM(COALESCE(B.VALOR,0)) AS VALOR, "
                  "SUM(COALESCE(C.DOTAC,0)) AS DOTAC         FROM DESDIS C         INNER JOIN "
                  "DESALD B ON B.FICHA = C.FICHA         INNER JOIN CADDECRETO D ON D.DECRETO = "
                  "B.DECRETO         WHERE         (B.DTLAN >= ? AND B.DTLAN <= ?) "),
        {run.start, run.end});
    // The entity term here is wrapped in its own parentheses through the closing argument.
    q.add(run.entityTerm(QStringLiteral(" AND (C.EMPRESA = "), QStringLiteral(")")));
    q.add(QStringLiteral(
        "        GROUP BY SUBSTRING(C.CODLO FROM 2 FOR 5), C.FUNCAO, C.SUBFUNCAO, C.PROGRAMA, "
        "C.PROJATIV, C.CREDITO,                  B.DECRETO, B.IE, C.CATEGORIA, C.GRUPO, "
        "C.MODALIDADE, C.ELEMENTO         HAVING (SUM(B.VALOR) <> 0)"));
    ctx.eachRow(q, [&](const db::Row &row) {
        const QString decreto = row.text(QStringLiteral("DECRETO"));
        const QString ie = row.text(QStringLiteral("IE"));
        // DOTAC is summed once per joined DESALD row, but codigoAtualizacao only tests whether it
        // is nonzero. The amount field below uses row.amount, while the code choice uses cents.
        QString code = codigoAtualizacao(
            row.cents(QStringLiteral("DOTAC")), ie, row.cents(QStringLiteral("VALOR")));
        if (code.isEmpty()) {
            // No SAGRES code fits: send "00", which the court's system rejects visibly, and
            // tell the user which decree carries the unknown change.
            code = QStringLiteral("00");
            ctx.problem(QStringLiteral("12. ATUALIZACAO ORCAMENTARIA == (") + decreto
                    + QStringLiteral(") TIPO DE ALTERACAO ORCAMENTARIA (") + ie
                    + QStringLiteral(") INVALIDO"),
                QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA, 5-MONUTENCAO DE "
                               "DOTACAO, 1-SUPLEMENTACAO"));
        }
        // Layout: exercise 4, unit 5 taken from CODLO characters 2 to 6, function 2, subfunction
        // 3, program 4, project 4, filler, decree and year 8, code 2, category 1, group 1,
        // modality 2, element 2, value 16.
        ctx.writeRecord(
            Record()
                .filler()
                .field(4, run.exercise)
                .field(5, FormataNumero(row.text(QStringLiteral("CODLO")), 5))
                .field(2, FormataNumero(row.text(QStringLiteral("FUNCAO")), 2))
                .field(3, FormataNumero(row.text(QStringLiteral("SUBFUNCAO")), 3))
                .field(4, FormataNumero(row.text(QStringLiteral("PROGRAMA")), 4))
                .field(4, FormataNumero(row.text(QStringLiteral("PROJATIV")), 4))
                .filler()
                .field(8, numberOfYear(decreto, run))
                .field(2, FormataNumero(code, 2))
                .field(1, FormataNumero(row.text(QStringLiteral("CATEGORIA")), 1))
                .field(1, FormataNumero(row.text(QStringLiteral("GRUPO")), 1))
                .field(2, FormataNumero(row.text(QStringLiteral("MODALIDADE")), 2))
                .field(2, FormataNumero(row.text(QStringLiteral("ELEMENTO")), 2))
                // A reduction goes without its sign: the update code tells its direction.
                .field(
                    16, FormataNumero(FormataDecimal(2, row.amount(QStringLiteral("VALOR"))), 16))
                .filler());
    });
}

// File 13: decrees dated within the period, in decree order. An empty law number is logged and the
// record is still written.
void writeDecretos(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    const db::Sql q(QStringLiteral("SELECT DECRETO, LEI FROM CADDECRETO WHERE (DTLAN >= ? AND "
                                   "DTLAN <= ?) ORDER BY DECRETO"),
        {run.start, run.end});
    ctx.eachRow(q, [&](const db::Row &row) {
        const QString decreto = row.text(QStringLiteral("DECRETO"));
        const QString lei = row.text(QStringLiteral("LEI"));
        if (lei.isEmpty())
            ctx.problem(QStringLiteral("13. DECRETOS == (") + decreto
                    + QStringLiteral(") NUMERO DA LEI INVALIDO"),
                QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA, 5-MONUTENCAO DE "
                               "DOTACAO, 1-SUPLEMENTACAO"));
        ctx.writeRecord(Record()
                            .filler()
                            .field(4, run.exercise)
                            .field(8, numberOfYear(decreto, run))
                            .field(8, numberOfYear(lei, run))
                            .filler());
    });
}

} // namespace

// Adds files 7 to 13 to the table with number, file name, caption and writer. Only file 11 carries
// SkipRule::InitialFiles.
void addAccountFiles(FileTable &table)
{
    table.add({7, QStringLiteral("CadastroContas.txt"),
        QStringLiteral("7. CADASTRO DE CONTA BANCÁRIA"), writeCadastroContas});
    table.add({8, QStringLiteral("RelacionamentoReceitaOrcamentaria.txt"),
        QStringLiteral("8. RELACIONAMENTO RECEITA ORÇAMENTÁRIA"),
        writeRelacionamentoReceitaOrcamentaria});
    table.add({9, QStringLiteral("RelacionamentoReceitaExtra.txt"),
        QStringLiteral("9. RELACIONAMENTO RECEITA EXTRA"), writeRelacionamentoReceitaExtra});
    table.add({10, QStringLiteral("RelacionamentoDespesaExtra.txt"),
        QStringLiteral("10. RELACIONAMENTO DESPESA EXTRA"), writeRelacionamentoDespesaExtra});
    table.add({11, QStringLiteral("ReceitaPrevista.txt"), QStringLiteral("11. RECEITA PREVISTA "),
        writeReceitaPrevista, SkipRule::InitialFiles});
    table.add({12, QStringLiteral("AtualizacaoOrcamentaria.txt"),
        QStringLiteral("12. ATUALIZACAO ORCAMENTARIA "), writeAtualizacaoOrcamentaria});
    table.add({13, QStringLiteral("Decretos.txt"), QStringLiteral("13. DECRETOS "), writeDecretos});
}

} // namespace mirax::sagres
