// Files 1-6: plan and budget laws, budget units, programs, actions, appropriations, chart of
// accounts.
#include "export/budget_files.h"

#include "export/field_format.h"
#include "export/sagres_file.h"

namespace mirax::sagres {

// The rules are tried in table order and the first prefix the account starts with decides the
// digit. No prefix in one rule begins a prefix of another rule, so the order does not change the
// result. For example, "11190..." misses "1111" and "1112" of digit 2 and matches "1119", giving
// "4". "1113..." matches nothing and gives "7".
QString ClassificaConta(const QString &account)
{
    struct Rule
    {
        const char *digit;
        std::initializer_list<const char *> prefixes;
    };
    // Static, so the table is built once and shared by every call, including calls from the
    // carry-over and other files.
    static const Rule rules[] = {
        {"1", {"311", "25", "26", "312"}},
        {"2", {"1111", "1112", "153", "1411", "1412", "2211", "2212", "4111", "4112", "162"}},
        {"3", {"121", "163", "151", "152"}},
        {"4", {"1119", "1419", "2219", "4119"}},
        {"5", {"24"}},
        {"6", {"32"}},
    };
    for (const Rule &rule : rules) {
        for (const char *prefix : rule.prefixes) {
            if (account.startsWith(QLatin1String(prefix)))
                return QLatin1String(rule.digit);
        }
    }
    // Also reached for an empty account, since an empty string starts with none of the prefixes.
    return QStringLiteral("7");
}

namespace {

// Registry files send the whole registry in January and only the rows inserted during the
// month otherwise.
void registryCondition(db::Sql &q, const RunValues &run, const QString &column)
{
    // Appends its own " WHERE", so the query handed in must not have a WHERE clause yet. Both
    // bounds are inclusive, and run.start and run.end are bound in that order to the two
    // placeholders.
    if (run.january())
        return;
    q.add(QStringLiteral(" WHERE (") + column + QStringLiteral(" >= ? AND ") + column
            + QStringLiteral("<= ?)"),
        {run.start, run.end});
}

// A law or decree number as SAGRES wants it: four digits and the exercise.
QString numberOfYear(const QString &number, const RunValues &run)
{
    // The result fills the 8-wide law fields of file 1: four places of number followed by the
    // four-place exercise that the same record writes on its own.
    return FormataNumero(number, 4) + run.exercise;
}

// Only the PPA row is selected. The LDO law and date come from scalar subqueries over the same
// table, so one row carries both laws.
void writeOrcamento(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    const auto rows = ctx.rows(db::Sql(QStringLiteral(
        "SELECT P.LEI, P.DTAPROV AS DTVIGENCIA_PPA, (SELECT P.LEI FROM PPA_CADASTRO P WHERE "
        "P.TIPO_LANC = 'NV' AND P.MODULO = 'LDO')  AS LEI_LDO, (SELECT P.DTAPROV FROM "
        "PPA_CADASTRO P WHERE P.TIPO_LANC = 'NV' AND P.MODULO = 'LDO') AS DTVIGENCIA_LDO FROM "
        "PPA_CADASTRO P WHERE P.TIPO_LANC = 'NV' AND P.MODULO = 'PPA'")));
    // With no PPA registry nothing can be written, so the problem is recorded, the row count is
    // zeroed and the file stays without records.
    if (rows.empty()) {
        ctx.problem(QStringLiteral("1. PPA/LDO == CADASTRO NÃO ENCONTRADO"),
            QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO"));
        ctx.setRowCount(0);
        return;
    }
    ctx.setRowCount(int(rows.size()));
    // Only the first row becomes a record, even when several PPA rows exist.
    const db::Row &row = rows.front();
    const QString ppaSolution
        = QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DO PPA, LEI DO PPA");
    const QString ldoSolution
        = QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO");
    const QDate ppaDate = row.date(QStringLiteral("DTVIGENCIA_PPA"));
    const QDate ldoDate = row.date(QStringLiteral("DTVIGENCIA_LDO"));
    const QString lei = row.text(QStringLiteral("LEI"));
    const QString leiLdo = row.text(QStringLiteral("LEI_LDO"));
    // Each failed check only records a problem. The record below is still written with whatever
    // dates and numbers were found.
    if (!DataValida(ppaDate))
        ctx.problem(QStringLiteral("1. PPA/LDO == DATA DA APROVAÇÃO DO PPA INVALIDA"), ppaSolution);
    if (!DataValida(ldoDate))
        ctx.problem(QStringLiteral("1. PPA/LDO == DATA DA APROVAÇÃO DA LDO INVALIDA"), ldoSolution);
    if (lei.isEmpty())
        ctx.problem(
            QStringLiteral("1. PPA/LDO == NUMERO DA LEI ORCAMENTARIA INVALIDO"), ppaSolution);
    if (leiLdo.isEmpty())
        ctx.problem(QStringLiteral("1. PPA/LDO == NUMERO DA LEI LDO INVALIDO"), ldoSolution);
    ctx.writeRecord(Record()
                        .filler()
                        .field(4, run.exercise)
                        .field(8, FormataData(ppaDate))
                        .field(8, numberOfYear(lei, run))
                        .field(8, FormataData(ldoDate))
                        .field(8, numberOfYear(leiLdo, run))
                        .filler());
    ctx.rowDone();
}

void writeUnidadeOrcamentaria(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    // The substring drops the first character of CODLO and keeps the next five. DISTINCT folds the
    // repeated units that the LEFT JOIN to DESORC produces, since that join adds no column.
    db::Sql q(QStringLiteral("SELECT DISTINCT SUBSTRING(TABUNIDADE.CODLO FROM 2 FOR 5) AS CODLO, "
                             "TABUNIDADE.NOME FROM TABUNIDADE LEFT JOIN DESORC ON DESORC.CODLO = "
                             "TABUNIDADE.CODLO "));
    registryCondition(q, run, QStringLiteral("TABUNIDADE.DT_INSERIR"));
    const QString solution
        = QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTRO AUXILIARES, TABELA DA DESPESA");
    // The secretary, CPF and act are taken from the run once and repeated on every unit's record.
    // Only the first character of the act text is sent.
    const QString secretary = LimpaTexto(run.secretaryName);
    const QString cpf = FormataNumero(run.cpf, 11);
    const QString act = run.actText.left(1);
    ctx.eachRow(q, [&](const db::Row &row) {
        const QString codlo = row.text(QStringLiteral("CODLO"));
        const QString nome = row.text(QStringLiteral("NOME"));
        // An empty code or name is reported, but the record is still written with the blank value.
        if (codlo.isEmpty())
            ctx.problem(QStringLiteral("2. UNIDADE ORCAMENTARIA == CODIGO DA UNIDADE ORCAMENTARIA "
                                       "INVALIDO"),
                solution);
        if (nome.isEmpty())
            ctx.problem(QStringLiteral("2. UNIDADE ORCAMENTARIA == (") + codlo
                    + QStringLiteral(") DENOMINACAO DA UNIDADE ORCAMENTARIA INVALIDO"),
                solution);
        ctx.writeRecord(Record()
                            .filler()
                            .field(5, FormataNumero(codlo, 5))
                            .field(50, LimpaTexto(nome))
                            .field(60, secretary)
                            .field(11, cpf)
                            .field(1, act)
                            .filler());
    });
}

void writeProgramas(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    // DISTINCT runs over the objectives too, so a program with two different objective rows in
    // PPATABPROGRAMAS gives two records. The LEFT JOIN leaves objectives null for a program
    // without a PPA row.
    db::Sql q(QStringLiteral("SELECT DISTINCT A.PROGRAMA, A.NOME, B.OBJETIVOS FROM TABPROGRAMA A "
                             "LEFT JOIN PPATABPROGRAMAS B ON B.PROGRAMA = A.PROGRAMA "));
    registryCondition(q, run, QStringLiteral("A.DT_INSERIR"));
    ctx.eachRow(q, [&](const db::Row &row) {
        const QString programa = row.text(QStringLiteral("PROGRAMA"));
        const QString nome = row.text(QStringLiteral("NOME"));
        QString objetivos = row.text(QStringLiteral("OBJETIVOS"));
        if (nome.isEmpty())
            ctx.problem(QStringLiteral("3. PROGRAMAS == (") + programa
                    + QStringLiteral(") DENOMINACAO DO PROGRAMA INVALIDO"),
                QStringLiteral("INFORME NO MODULO PPA/LDO MENU CADASTRO, TABELA DE PROGRAMAS"));
        // Missing objectives are replaced rather than reported, so only the name can raise a
        // problem here.
        if (objetivos.isEmpty())
            objetivos = QStringLiteral("NADA INFORMADO");
        // SAGRES wants the last position of both texts blank.
        ctx.writeRecord(Record()
                            .filler()
                            .field(4, FormataNumero(programa, 4))
                            .field(70, TiraEnter(LimpaTexto(nome)).left(69))
                            .field(150, TiraEnter(LimpaTexto(objetivos)).left(149))
                            .filler());
    });
}

void writeAcao(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral(
        "SELECT DISTINCT TABPROJATIV.PROJATIV, TABPROJATIV.NOME,  SUBSTRING(TABPROJATIV.PROJATIV "
        "FROM 1 FOR 1) AS TIPO  FROM TABPROJATIV  LEFT JOIN DESORC ON DESORC.PROJATIV = "
        "TABPROJATIV.PROJATIV "));
    registryCondition(q, run, QStringLiteral("TABPROJATIV.DT_INSERIR"));
    ctx.eachRow(q, [&](const db::Row &row) {
        const QString projativ = row.text(QStringLiteral("PROJATIV"));
        const QString nome = row.text(QStringLiteral("NOME"));
        const QString tipo = row.text(QStringLiteral("TIPO"));
        if (nome.isEmpty())
            ctx.problem(QStringLiteral("4. ACAO == (") + projativ
                    + QStringLiteral(") DENOMINACAO DA ACAO INVALIDA"),
                QStringLiteral(
                    "INFORME NO MODULO CONTAS MENU CADASTRO AUXILIARES, TABELA DA DESPESA"));
        // The kind comes from the first character of the action code. For example, "2005" gives
        // TIPO "2" and kind "1", while "0001" gives kind "0". An empty TIPO also falls to "0".
        const QString kind = (tipo == QLatin1String("1") || tipo == QLatin1String("2"))
            ? QStringLiteral("1")
            : QStringLiteral("0");
        ctx.writeRecord(Record()
                            .filler()
                            .field(4, FormataNumero(projativ, 4))
                            .field(70, LimpaTexto(nome))
                            .field(1, kind)
                            .filler());
    });
}

// Sums the appropriation of every DESDIS line sharing the same unit and classification into one
// record. COALESCE keeps a null DOTAC from counting as anything but zero.
void writeDotacao(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    db::Sql q(QStringLiteral(
        "SELECT SUBSTRING(D.CODLO FROM 2 FOR 5) AS CODLO, D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, "
        "D.PROJATIV,        D.CATEGORIA, D.GRUPO, D.MODALIDADE, D.ELEMENTO,        "
        "SUM(COALESCE(D.DOTAC,0)) AS DOTAC       FROM DESDIS D "));
    // registryCondition is not used because EXTRA = 'N' must be added in both cases: January takes
    // every non-extra line, and other months take only those inserted in the period.
    if (run.january())
        q.add(QStringLiteral(" WHERE  D.EXTRA = 'N' "));
    else
        q.add(QStringLiteral(" WHERE (D.DT_INSERIR>= ? AND D.DT_INSERIR<= ?) AND D.EXTRA = 'N' "),
            {run.start, run.end});
    // The GROUP BY repeats the SUBSTRING expression, because the grouping must match the selected
    // CODLO column exactly.
    q.add(QStringLiteral(
        " GROUP BY        SUBSTRING(D.CODLO FROM 2 FOR 5), D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, "
        "D.PROJATIV,        D.CATEGORIA, D.GRUPO, D.MODALIDADE, D.ELEMENTO"));
    ctx.eachRow(q, [&](const db::Row &row) {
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
                .field(1, row.text(QStringLiteral("CATEGORIA")))
                .field(1, row.text(QStringLiteral("GRUPO")))
                .field(2, FormataNumero(row.text(QStringLiteral("MODALIDADE")), 2))
                .field(2, FormataNumero(row.text(QStringLiteral("ELEMENTO")), 2))
                // The appropriation goes without its sign.
                .field(
                    16, FormataNumero(FormataDecimal(2, row.amount(QStringLiteral("DOTAC"))), 16))
                .filler());
    });
}

void writeElencoContaContabil(FileContext &ctx)
{
    const RunValues &run = ctx.run();
    const db::Sql q = chartOfAccountsQuery(run);
    const QString solution = QStringLiteral("INFORME NO MODULO DIARIO/RAZAO MENU PLANO DE CONTAS");
    ctx.eachRow(q, [&](const db::Row &row) {
        const QString balco = row.text(QStringLiteral("BALCO"));
        const QString titco = row.text(QStringLiteral("TITCO"));
        const QString dc = row.text(QStringLiteral("D_C"));
        const QString contabil = row.text(QStringLiteral("CONTABIL"));
        QString funcao = row.text(QStringLiteral("FUNCAO"));
        QString funcionamento = row.text(QStringLiteral("FUNCIONAMENTO"));
        const qint64 empresa = row.integer(QStringLiteral("EMPRESA"));

        // The title is measured after LimpaTexto, so a title that only reaches five characters
        // through characters LimpaTexto removes is still reported.
        if (LimpaTexto(titco).size() < 5)
            ctx.problem(QStringLiteral("6. ELENCO CONTA CONTABIL == (") + balco
                    + QStringLiteral(") TITULO DA CONTA CONTABIL INVALIDO"),
                solution);
        if (dc.isEmpty())
            ctx.problem(QStringLiteral("6. ELENCO CONTA CONTABIL == (") + balco
                    + QStringLiteral(") NATUREZA DO SALDO INVALIDO"),
                solution);
        // An account that does not start with a digit cannot be classified either.
        bool digit = false;
        // CONTABIL is the first character of BALCO. toInt fails on an empty or non-digit value,
        // and a digit above 4, such as "5", is also reported. Both cases use the same message as
        // the D_C check.
        const int group = contabil.toInt(&digit);
        if (!digit || group > 4)
            ctx.problem(QStringLiteral("6. ELENCO CONTA CONTABIL == (") + balco
                    + QStringLiteral(") NATUREZA DO SALDO INVALIDO"),
                solution);

        if (funcao.isEmpty())
            funcao = QStringLiteral("NADA DEFINIDO");
        if (funcionamento.isEmpty())
            funcionamento = QStringLiteral("NADA DEFINIDO");
        // "D" gives "0" and "C" gives "1". Anything else gives "2", including the empty value
        // reported above.
        const QString nature = dc == QLatin1String("D") ? QStringLiteral("0")
            : dc == QLatin1String("C")                  ? QStringLiteral("1")
                                                        : QStringLiteral("2");
        // ESCRITURADA is characters 5 and 6 of BALCO. Only "00" gives "N", so a BALCO too short to
        // have those characters is sent as "S".
        const QString posting = row.text(QStringLiteral("ESCRITURADA")) == QLatin1String("00")
            ? QStringLiteral("N")
            : QStringLiteral("S");
        // The entity is appended as at least two digits. For example, BALCO "111110100" with
        // EMPRESA 3 gives "11111010003". An entity of 123 is kept whole, not cut to two digits.
        const QString key = balco + QStringLiteral("%1").arg(empresa, 2, 10, QLatin1Char('0'));
        // The same key fills the 14-wide account field and, cut to its first 8 characters, the
        // 8-wide one. ClassificaConta sees BALCO without the entity suffix.
        ctx.writeRecord(Record()
                            .filler()
                            .field(4, run.exercise)
                            .field(14, FormataNumero(key, 14))
                            .field(80, LimpaTexto(titco))
                            .field(8, FormataNumero(key, 8).left(8))
                            .field(120, LimpaTexto(funcao))
                            .field(1, nature)
                            .field(200, LimpaTexto(funcionamento))
                            .field(1, posting)
                            .field(1, contabil)
                            .field(1, ClassificaConta(balco))
                            .filler());
    });
}

} // namespace

// No column comes from the journal: a LEFT JOIN to CONDIA under DISTINCT only multiplied the
// rows that DISTINCT then removed, reading every journal line of the account for nothing.
db::Sql chartOfAccountsQuery(const RunValues &run)
{
    // The LEFT JOIN to CONPLA_FUNCAO keeps accounts without function text; their FUNCAO and
    // FUNCIONAMENTO come back null and become "NADA DEFINIDO" in file 6.
    db::Sql q(QStringLiteral(
        "SELECT DISTINCT CONPLA_ORBE.BALCO, CONPLA_ORBE.TITCO, CONPLA_ORBE.D_C,        "
        "SUBSTRING(CONPLA_ORBE.BALCO FROM 5 FOR 2) AS ESCRITURADA,        "
        "SUBSTRING(CONPLA_ORBE.BALCO FROM 1 FOR 1) AS CONTABIL,        CONPLA_FUNCAO.FUNCAO, "
        "CONPLA_FUNCAO.FUNCIONAMENTO , CONPLA_ORBE.EMPRESA        FROM CONPLA_ORBE        "
        "LEFT JOIN CONPLA_FUNCAO ON CONPLA_FUNCAO.BALCO = CONPLA_ORBE.BALCO "));
    // With fullChart every account is sent in any month. Otherwise the
    // January-or-inserted-in-the-period rule of the other registry files applies.
    if (!run.fullChart)
        registryCondition(q, run, QStringLiteral("CONPLA_ORBE.DT_INSERIR"));
    return q;
}

void addBudgetFiles(FileTable &table)
{
    // Only file 1 passes SkipRule::InitialFiles and LineEnd::None. The other five rely on the
    // entry's defaults for both.
    table.add({1, QStringLiteral("Orcamento.txt"), QStringLiteral("1. ORCAMENTO"), writeOrcamento,
        SkipRule::InitialFiles, LineEnd::None});
    table.add({2, QStringLiteral("UnidadeOrcamentaria.txt"),
        QStringLiteral("2. UNIDADE ORCAMENTARIA"), writeUnidadeOrcamentaria});
    table.add({3, QStringLiteral("Programas.txt"), QStringLiteral("3. PROGRAMAS"), writeProgramas});
    table.add({4, QStringLiteral("Acao.txt"), QStringLiteral("4. AÇÃO"), writeAcao});
    table.add({5, QStringLiteral("Dotacao.txt"), QStringLiteral("5. DOTAÇÃO"), writeDotacao});
    table.add({6, QStringLiteral("ElencoContaContabil.txt"),
        QStringLiteral("6. ELENCO CONTA CONTABIL"), writeElencoContaContabil});
}

} // namespace mirax::sagres
