// The monthly run over a small database: files 1 to 13 byte for byte, the log, the status
// rows, the options, the preconditions and the endings.
#include "sagres_fixture.h"

#include "base/ini.h"

#include <QDate>
#include <QFileInfo>

#include <map>
#include <set>

using namespace mirax;
using namespace mirax::sagres;
using mirax::test::f;
using mirax::test::SagresFixture;

namespace {

// Every record except the single budget record ends with this pair, so both the expected contents
// and the width check use it.
const QByteArray CRLF("\r\n");

// Appends CRLF after each record, so a multi-record file is expected to end with a line end; an
// empty list gives an empty array, the content of a file with no rows.
QByteArray lines(std::initializer_list<QByteArray> records)
{
    QByteArray out;
    for (const QByteArray &r : records)
        out += r + CRLF;
    return out;
}

// The same secretary block closes every unit record in January and March. The name is uppercase
// and unaccented, while the saved header name is "José da Silva", as JournalMustReachTheMonth
// reads it back.
const QByteArray kSecretary = f("JOSE DA SILVA", 60) + "12345678901" + "2";

// Width in bytes of one record without its CRLF, for each of the 13 files. std::map walks these in
// name order, not file order. For example, 139 + 2 = 141 bytes per unit line is the basis of the
// "0,41 Kb" check.
const std::map<QString, int> kWidths = {
    {"Orcamento.txt", 48},
    {"UnidadeOrcamentaria.txt", 139},
    {"Programas.txt", 236},
    {"Acao.txt", 87},
    {"Dotacao.txt", 62},
    {"ElencoContaContabil.txt", 442},
    {"CadastroContas.txt", 107},
    {"RelacionamentoReceitaOrcamentaria.txt", 124},
    {"RelacionamentoReceitaExtra.txt", 34},
    {"RelacionamentoDespesaExtra.txt", 34},
    {"ReceitaPrevista.txt", 41},
    {"AtualizacaoOrcamentaria.txt", 72},
    {"Decretos.txt", 32},
};

// Reads the literal as UTF-8 so it compares against log entries as a QString.
QString problem(const char *line)
{
    return QString::fromUtf8(line);
}

// Problem lines of the log, in order.
QStringList problems(const QStringList &log)
{
    QStringList out;
    // Stops one short of the end so that log[i + 1] is always valid; a problem marker on the last
    // line adds nothing. Each marker contributes the line that follows it, which is the problem
    // text in the layout the March test spells out.
    for (int i = 0; i + 1 < log.size(); ++i) {
        if (log[i] == QLatin1String(kProblemLine))
            out << log[i + 1];
    }
    return out;
}

// Records every observer callback a run makes. rowsFound, rowsStreaming and rowProgress file their
// data under started.back(), so they rely on fileStarted having come first. The onStart and
// onFinish hooks let a test act in the middle of a run, either to cancel it or to write to the
// database.
class Recorder : public RunObserver
{
public:
    std::function<void(int)> onStart;
    std::function<void(const FileResult &)> onFinish;
    std::vector<int> started;
    std::vector<FileResult> finished;
    // Counts cleared() calls; the relationship stop expects two.
    int clears = 0;
    std::map<int, int> totals; // file -> the total rowsFound gave
    std::set<int> streamed; // files whose rows came without a total
    std::map<int, std::vector<int>> progress; // file -> rowProgress positions
    // Each row callback belongs to the latest file that fileStarted reported.
    void cleared() override { ++clears; }
    void rowsFound(int count) override { totals[started.back()] = count; }
    void rowsStreaming() override { streamed.insert(started.back()); }
    void rowProgress(int done) override { progress[started.back()].push_back(done); }
    // The number is pushed before the hook runs, so inside onStart started.back() already equals
    // number.
    void fileStarted(int number, const QString &, const QString &) override
    {
        started.push_back(number);
        if (onStart)
            onStart(number);
    }
    // The result is stored before the hook, so onFinish can read finished.back().
    void fileFinished(const FileResult &r, int) override
    {
        finished.push_back(r);
        if (onFinish)
            onFinish(r);
    }
};

} // namespace

// January sends every registered record. Empty names and invalid account fields are logged as
// problems, but the records are still written, which is why the outcome is CompletedWithErrors and
// not a refusal. The ASSERT prints the last message if the run ended some other way.
TEST_F(SagresFixture, JanuaryRunWritesFiles1To6ByteForByte)
{
    const RunResult r = run(input(1));
    ASSERT_EQ(r.outcome, RunOutcome::CompletedWithErrors) << messenger.lastText().toStdString();

    // The single budget record has no line end.
    EXPECT_EQ(file("Orcamento.txt", "01"),
        QByteArray("000000") + "2008" + "20122005" + "01232008" + "30062007" + "00452008"
            + "000000");
    // Unit 02002 has no name: its field is 50 blanks, and it also appears as a problem below.
    EXPECT_EQ(file("UnidadeOrcamentaria.txt", "01"),
        lines(
            {"000000" + QByteArray("02001") + f("SECRETARIA DE SAUDE", 50) + kSecretary + "000000",
                "000000" + QByteArray("02002") + f("", 50) + kSecretary + "000000",
                "000000" + QByteArray("03001") + f("SECRETARIA DE OBRAS", 50) + kSecretary
                    + "000000"}));
    // Each record is a fixed-width field run framed by six zeros at both ends.
    EXPECT_EQ(file("Programas.txt", "01"),
        lines({"000000" + QByteArray("0001") + f("GESTAO ADMINISTRATIVA", 70)
                + f("MANTER A MAQUINA", 150) + "000000",
            // a 100-character name keeps 69 characters and a blank
            "000000" + QByteArray("0002") + QByteArray(69, 'N') + " " + f("NADA INFORMADO", 150)
                + "000000"}));
    // Action 0001 has no name, so it is written with 70 blanks and logged at the ACAO problem
    // below.
    EXPECT_EQ(file("Acao.txt", "01"),
        lines({"000000" + QByteArray("0001") + f("", 70) + "0" + "000000",
            "000000" + QByteArray("1001") + f("CONSTRUCAO DE POSTO", 70) + "1" + "000000",
            "000000" + QByteArray("2001") + f("MANUTENCAO DA SECRETARIA", 70) + "1" + "000000"}));
    // January sends every budget line; the negative sum goes without its sign.
    EXPECT_EQ(file("Dotacao.txt", "01"),
        lines({"000000" + QByteArray("2008") + "02001" + "10" + "301" + "0001" + "2001" + "000000"
                + "3" + "3" + "90" + "30" + "0000000000010,00" + "000000",
            "000000" + QByteArray("2008") + "02001" + "10" + "301" + "0001" + "2001" + "000000"
                + "3" + "3" + "90" + "39" + "0000000002000,50" + "000000",
            "000000" + QByteArray("2008") + "02001" + "10" + "302" + "0001" + "1001" + "000000"
                + "4" + "4" + "90" + "52" + "0000000000000,00" + "000000"}));
    // Accounts with an invalid title or nature still get a record; only the log and the status
    // image show the fault.
    EXPECT_EQ(file("ElencoContaContabil.txt", "01"),
        lines({"000000" + QByteArray("2008") + "00000024100001" + f("ABC", 80) + "24100001"
                + f("NADA DEFINIDO", 120) + "1" + f("NADA DEFINIDO", 200) + "N" + "2" + "5"
                + "000000",
            "000000" + QByteArray("2008") + "00000031110101" + f("BANCO DO BRASIL S A", 80)
                + "31110101" + f("REGISTRA O BANCO", 120) + "0" + f("NADA DEFINIDO", 200) + "S"
                + "3" + "1" + "000000",
            "000000" + QByteArray("2008") + "00000091100002" + f("CONTA DE COMPENSACAO", 80)
                + "91100002" + f("NADA DEFINIDO", 120) + "2" + f("NADA DEFINIDO", 200) + "N" + "9"
                + "7" + "000000"}));

    // Problems are compared by membership, so their order and any other problems do not matter
    // here.
    const QStringList p = problems(log);
    EXPECT_TRUE(p.contains(problem(
        "2. UNIDADE ORCAMENTARIA == (02002) DENOMINACAO DA UNIDADE ORCAMENTARIA INVALIDO")));
    EXPECT_TRUE(p.contains(problem("4. ACAO == (0001) DENOMINACAO DA ACAO INVALIDA")));
    EXPECT_TRUE(p.contains(
        problem("6. ELENCO CONTA CONTABIL == (241000) TITULO DA CONTA CONTABIL INVALIDO")));
    EXPECT_TRUE(
        p.contains(problem("6. ELENCO CONTA CONTABIL == (911000) NATUREZA DO SALDO INVALIDO")));

    // Status rows: files with a failed row "0", the others "1".
    ASSERT_GE(r.files.size(), 13u);
    // Image 1 marks a file with no failed row. The list name changes with the month: February
    // gives "201022008Orcamento.txt".
    EXPECT_EQ(r.files[0].image, 1);
    EXPECT_EQ(r.files[0].lines, 1);
    EXPECT_EQ(r.files[0].listName, QStringLiteral("201012008Orcamento.txt"));
    // File 2 has image 0 because of the 02002 problem.
    EXPECT_EQ(r.files[1].image, 0);
    EXPECT_EQ(r.files[1].lines, 3);
    // 3 lines × (139 + 2) = 423 bytes, and 423 / 1024 ≈ 0.413, shown with two decimals and a
    // comma.
    EXPECT_EQ(r.files[1].size, QStringLiteral("0,41 Kb")); // 3 x 141 bytes
    // The date is the day of the run, so the expectation reads the clock too.
    EXPECT_EQ(r.files[1].date, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(r.files[2].image, 1);
    // File 4 gets image 0 because of action 0001, and file 6 because of its two account problems.
    EXPECT_EQ(r.files[3].image, 0);
    EXPECT_EQ(r.files[4].image, 1);
    EXPECT_EQ(r.files[5].image, 0);
    // Nothing was changed in January: file 12 and 13 are empty and show image 3.
    EXPECT_EQ(r.files[11].image, 3);
    EXPECT_EQ(r.files[11].lines, 0);
    EXPECT_TRUE(r.files[11].size.isEmpty());
    EXPECT_EQ(file("Decretos.txt", "01"), QByteArray());
}

// March sends only records dated in March, together with the bank, revenue, update and decree
// files.
TEST_F(SagresFixture, MarchRunWritesFiles7To13ByteForByte)
{
    const RunResult r = run(input(3));
    ASSERT_EQ(r.outcome, RunOutcome::CompletedWithErrors) << messenger.lastText().toStdString();
    // A run with logged problems ends on this warning message.
    EXPECT_EQ(messenger.lastText(),
        QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!"));
    EXPECT_EQ(messenger.messages.back().icon, MessageIcon::Warning);

    // Cash accounts (3111...) never go, and only accounts registered in March.
    EXPECT_EQ(file("CadastroContas.txt"),
        lines({"000000" + QByteArray("000000012345") + "001" + "001234" + f("CONTA MOVIMENTO", 60)
                + "00000011120101" + "000000",
            "000000" + QByteArray("000000099999") + "104" + "000000" + f("CX", 60)
                + "00000011120202" + "000000"}));
    // The revenue marked "N" writes nothing.
    EXPECT_EQ(file("RelacionamentoReceitaOrcamentaria.txt"),
        lines({"000000" + f("11120200", 9) + f("IPTU", 80) + f("11120200", 9) + "00000011110101"
            + "000000"}));
    // The council transfer codes (4121..., 2199...) are left out.
    EXPECT_EQ(file("RelacionamentoReceitaExtra.txt"),
        lines({"000000" + QByteArray("00000021120101") + "01234567" + "000000"}));
    // Only one extra expense relationship qualifies for March.
    EXPECT_EQ(file("RelacionamentoDespesaExtra.txt"),
        lines({"000000" + QByteArray("00000021180101") + "07654321" + "000000"}));
    EXPECT_EQ(file("ReceitaPrevista.txt"),
        lines({"000000" + QByteArray("2008") + f("11120200", 9) + "0000000050000,00" + "000000",
            "000000" + QByteArray("2008") + f("11130500", 9) + "0000000001000,00" + "000000"}));
    // The fourth row carries kind "00", while the log reports kind 9 as invalid for decree 16; the
    // row is still written.
    EXPECT_EQ(file("AtualizacaoOrcamentaria.txt"),
        lines({"000000" + QByteArray("2008") + "02001" + "10" + "301" + "0001" + "2001" + "000000"
                + "00152008" + "04" + "3" + "3" + "90" + "39" + "0000000000300,00" + "000000",
            "000000" + QByteArray("2008") + "02001" + "10" + "301" + "0001" + "2001" + "000000"
                + "00152008" + "01" + "3" + "3" + "90" + "30" + "0000000000100,00" + "000000",
            "000000" + QByteArray("2008") + "02001" + "10" + "302" + "0001" + "1001" + "000000"
                + "00162008" + "11" + "4" + "4" + "90" + "52" + "0000000000050,00" + "000000",
            // a change kind without a SAGRES code
            "000000" + QByteArray("2008") + "02001" + "10" + "302" + "0001" + "1001" + "000000"
                + "00162008" + "00" + "4" + "4" + "90" + "52" + "0000000000020,00" + "000000"}));
    // The second decree's law field is zeros, matching the NUMERO DA LEI problem logged for decree
    // 16.
    EXPECT_EQ(file("Decretos.txt"),
        lines({"000000" + QByteArray("2008") + "00152008" + "01202008" + "000000",
            "000000" + QByteArray("2008") + "00162008" + "00002008" + "000000"}));

    // March sends only what was registered in March.
    EXPECT_EQ(file("UnidadeOrcamentaria.txt"),
        lines({"000000" + QByteArray("03001") + f("SECRETARIA DE OBRAS", 50) + kSecretary
            + "000000"}));
    // No program was registered in March, so the file is empty and status row 3 shows image 3 and
    // NoData.
    EXPECT_EQ(file("Programas.txt"), QByteArray());
    EXPECT_EQ(file("Acao.txt"),
        lines({"000000" + QByteArray("1001") + f("CONSTRUCAO DE POSTO", 70) + "1" + "000000"}));
    EXPECT_EQ(file("Dotacao.txt"),
        lines({"000000" + QByteArray("2008") + "02001" + "10" + "302" + "0001" + "1001" + "000000"
            + "4" + "4" + "90" + "52" + "0000000000000,00" + "000000"}));
    // No account was registered in March; the full chart goes only with fullChart, as
    // SkipOptionsAndFullChart shows.
    EXPECT_EQ(file("ElencoContaContabil.txt"), QByteArray());

    // The whole log: header, the pairs in file order, the end line.
    const QString sol7
        = QStringLiteral("INFORME NO MODULO CONTAS MENU CONTAS CORRENTES, MANUTENCAO");
    const QString solDec = QStringLiteral(
        "INFORME NO MODULO CONTAS MENU DESPESA, 5-MONUTENCAO DE DOTACAO, 1-SUPLEMENTACAO");
    // Each problem adds six lines: a marker, the problem, a marker, the solution, an end marker
    // and a blank line.
    auto pair = [](const QString &p, const QString &s) {
        return QStringList {QLatin1String(kProblemLine), p, QLatin1String(kSolutionLine), s,
            QLatin1String(kSolutionEndLine), QString()};
    };
    // The log starts with the header line followed by a blank line.
    QStringList expected {QLatin1String(kLogHeaderLine), QString()};
    expected += pair(QStringLiteral("7. CADASTRO DE CONTA BANCARIA == (000099999) NUMERO DA "
                                    "AGENCIA INVALIDO"),
        sol7);
    expected += pair(QStringLiteral("7. CADASTRO DE CONTA BANCARIA == (000099999) TITULO DA "
                                    "CONTA INVALIDO"),
        sol7);
    expected += pair(QStringLiteral("12. ATUALIZACAO ORCAMENTARIA == (16) TIPO DE ALTERACAO "
                                    "ORCAMENTARIA (9) INVALIDO"),
        solDec);
    expected += pair(QStringLiteral("13. DECRETOS == (16) NUMERO DA LEI INVALIDO"), solDec);
    // The end line is written only when a run reaches its end; the cancel and relationship-stop
    // tests expect it to be absent.
    expected << QLatin1String(kEndLine);
    EXPECT_EQ(log, expected);
    // All five marker lines have the same width of 67 characters.
    for (const QLatin1String line :
        {QLatin1String(kLogHeaderLine), QLatin1String(kProblemLine), QLatin1String(kSolutionLine),
            QLatin1String(kSolutionEndLine), QLatin1String(kEndLine)})
        EXPECT_EQ(line.size(), 67);

    // File 7 fails on account 99999; file 8 writes its one row cleanly.
    EXPECT_EQ(r.files[6].image, 0);
    EXPECT_EQ(r.files[7].image, 1);
    EXPECT_EQ(r.files[2].image, 3); // no program in March
    EXPECT_EQ(r.files[2].status, FileStatus::NoData);
}

// The test runs January and March and checks every line of every non-empty file against kWidths.
// The inserted unit's name holds CR and LF, which would break a record in two if they were copied
// through.
TEST_F(SagresFixture, EveryRecordIsAsWideAsItsLayout)
{
    // A name with a line break inside must not split its record.
    exec("INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('104001', 'Secretaria' || "
         "ASCII_CHAR(13) || ASCII_CHAR(10) || 'de Cultura', '2008-03-03')");
    // The unit is dated March, so it belongs to the March run's files.
    for (int month : {1, 3}) {
        // Zero-pads to two digits, so 3 becomes "03", the suffix the file helper takes.
        const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        const RunResult r = run(input(month));
        ASSERT_EQ(r.outcome, RunOutcome::CompletedWithErrors);
        int nonEmpty = 0;
        for (const auto &[name, width] : kWidths) {
            QByteArray content = file(name, mm);
            // The comparison with this literal catches a file that was not written, so it does not
            // count as an empty one.
            ASSERT_NE(content, QByteArray("<missing>")) << name.toStdString();
            // Empty files are allowed and are not counted in nonEmpty.
            if (content.isEmpty())
                continue;
            ++nonEmpty;
            // The budget file is one record with no line end, so its whole size must equal 48.
            if (name == QLatin1String("Orcamento.txt")) {
                EXPECT_EQ(content.size(), width);
                continue;
            }
            // Removing the final CRLF keeps split from yielding an empty last element that would
            // fail the width check.
            ASSERT_TRUE(content.endsWith(CRLF)) << name.toStdString();
            content.chop(2);
            // The split is on LF and the CR is stripped afterwards, so a stray CR inside a record
            // is still caught by the contains('\r') check.
            for (const QByteArray &line : content.split('\n')) {
                QByteArray l = line;
                if (l.endsWith('\r'))
                    l.chop(1);
                EXPECT_EQ(l.size(), width) << name.toStdString() << " month " << month;
                EXPECT_FALSE(l.contains('\r')) << name.toStdString();
                EXPECT_TRUE(l.startsWith("000000")) << name.toStdString();
                EXPECT_TRUE(l.endsWith("000000")) << name.toStdString();
            }
        }
        // At least 9 of the 13 files must have rows in each month, so a run that writes almost
        // nothing cannot pass just by skipping empty files.
        EXPECT_GE(nonEmpty, 9) << "month " << month;
    }
    // The unit's record is one line with blanks where the line break was.
    const QByteArray units = file("UnidadeOrcamentaria.txt");
    EXPECT_EQ(units.count("\r\n"), 2);
    // The CR and the LF each became one blank, which gives the two spaces between the words.
    EXPECT_TRUE(units.contains("000000" + QByteArray("04001") + f("SECRETARIA  DE CULTURA", 50)));
}

// With consolidated off, only files that filter by entity shrink to entity 2's rows.
TEST_F(SagresFixture, OneEntityAgainstConsolidated)
{
    RunInput in = input(3);
    in.consolidated = false;
    in.empresa = QStringLiteral("2");
    // Account 12345 belongs to the other entity, so only account 99999 is written.
    const RunResult r = run(in);
    ASSERT_EQ(r.outcome, RunOutcome::CompletedWithErrors) << messenger.lastText().toStdString();
    EXPECT_EQ(file("CadastroContas.txt"),
        lines({"000000" + QByteArray("000000099999") + "104" + "000000" + f("CX", 60)
            + "00000011120202" + "000000"}));
    // Entity 2 has no related revenue: file 8 (its revenue is marked "N") stays empty.
    EXPECT_EQ(file("RelacionamentoReceitaOrcamentaria.txt"), QByteArray());
    EXPECT_EQ(file("RelacionamentoDespesaExtra.txt"), QByteArray());
    EXPECT_EQ(file("ReceitaPrevista.txt"),
        lines({"000000" + QByteArray("2008") + f("11130500", 9) + "0000000001000,00" + "000000"}));
    // Only the rows of decree 16 belong to entity 2: two lines, and nothing from decree 15.
    const QByteArray updates = file("AtualizacaoOrcamentaria.txt");
    EXPECT_EQ(updates.count("\r\n"), 2);
    EXPECT_FALSE(updates.contains("00152008"));
    // Files without an entity condition are the same as in a consolidated run.
    EXPECT_EQ(file("Decretos.txt").count("\r\n"), 2);
    EXPECT_EQ(file("Acao.txt").count("\r\n"), 1);
}

// skipInitial empties files 1 and 11 even in March, and fullChart sends the whole chart of
// accounts regardless of month.
TEST_F(SagresFixture, SkipOptionsAndFullChart)
{
    RunInput in = input(3);
    in.skipInitial = true;
    in.fullChart = true;
    Recorder rec;
    const RunResult r = run(in, &rec);
    ASSERT_EQ(r.outcome, RunOutcome::CompletedWithErrors);
    // Skipped files exist, empty, with image 3.
    EXPECT_TRUE(exists("Orcamento.txt"));
    EXPECT_EQ(file("Orcamento.txt"), QByteArray());
    EXPECT_EQ(file("ReceitaPrevista.txt"), QByteArray());
    // Indexes 0 and 10 are files 1 and 11.
    EXPECT_EQ(r.files[0].image, 3);
    EXPECT_EQ(r.files[10].image, 3);
    EXPECT_EQ(r.files[10].status, FileStatus::NoData);
    // The whole chart of accounts goes in March.
    EXPECT_EQ(file("ElencoContaContabil.txt").count("\r\n"), 3);
    // A skipped file is still reported as started, so the numbering still begins at 1.
    EXPECT_EQ(rec.started.front(), 1);
}

// This revenue is exported but has no relationship code, which stops the run at file 8 with an
// information message listing the file that needs it.
TEST_F(SagresFixture, MissingRelationshipStopsTheRun)
{
    exec("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO_TCE, EXP_TCE, TOTOR) VALUES "
         "(12, '1112.03.00.00', 'N', 1, NULL, 'S', 10.00)");
    Recorder rec;
    const RunResult r = run(input(3), &rec);
    EXPECT_EQ(r.outcome, RunOutcome::RelationshipStop);
    ASSERT_FALSE(messenger.messages.empty());
    EXPECT_EQ(messenger.messages.back().title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(messenger.messages.back().icon, MessageIcon::Information);
    // Lines in the message are separated by bare CR characters.
    EXPECT_TRUE(messenger.lastText().startsWith(
        QStringLiteral("Existem Registro Sem Relacionamento de Receita Orçamentária \r\r")));
    EXPECT_TRUE(messenger.lastText().contains(
        QStringLiteral("\r        11. Relacionamento Receita Orçamentária\r")));
    // List and log emptied, no end line; nothing of the run reaches the folder.
    EXPECT_TRUE(r.files.empty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(r.errorFlag);
    EXPECT_EQ(rec.clears, 2);
    // The stop happens while file 8 is in progress.
    EXPECT_EQ(rec.started.back(), 8);
    // Hidden entries are counted too, so no temporary file may be left behind.
    EXPECT_TRUE(QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(SagresFixture, MissingExtraRelationshipsStopAtTheirFile)
{
    // Revenue: a code outside the council prefix without relationship stops file 9.
    exec("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) VALUES "
         "(22, '2001', 'S', 1, '211299', NULL, 'S')");
    Recorder rec;
    // The result is not kept here; the message, the recorder and the folder show where the run
    // stopped.
    run(input(3), &rec);
    EXPECT_TRUE(messenger.lastText().contains(QStringLiteral("09. Relacionamento Receita Extra")));
    EXPECT_EQ(rec.started.back(), 9);
    // File 9 was never written; nothing reaches the folder when a run stops.
    EXPECT_FALSE(exists("RelacionamentoReceitaExtra.txt"));

    // Ficha 22 gets a relationship so file 9 passes, and an unrelated extra expense then stops the
    // run at file 10.
    exec("UPDATE RECDIS SET BALCO_TCE = '1' WHERE FICHA = 22");
    exec("INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) VALUES "
         "(33, '102001', 'S', 1, '211899', NULL, 'S')");
    const RunResult r = run(input(3));
    EXPECT_EQ(r.outcome, RunOutcome::RelationshipStop);
    EXPECT_TRUE(messenger.lastText().contains(QStringLiteral("10. Relacionamento Despesa Extra")));
    // File 11 comes after the stop, so it is never written.
    EXPECT_FALSE(exists("ReceitaPrevista.txt"));
}

TEST_F(SagresFixture, TransferPrefixIsDataAndKeepsItsMeaning)
{
    // An apostrophe in the INI value is plain data; the value still works as a prefix.
    MiraxParam param(dataFolder());
    // The parameters are read, changed in one field and written back, so every other transfer
    // setting stays as the fixture left it.
    TransferParams t = param.readTransfer();
    t.camRecExtra = QStringLiteral("21'");
    ASSERT_TRUE(param.writeTransfer(t));
    const RunResult r1 = run(input(3));
    ASSERT_EQ(r1.outcome, RunOutcome::RelationshipStop); // 412101 now counts, unrelated
    // With the prefix 2112, ficha 21 counts again, so it gets a relationship code.
    t.camRecExtra = QStringLiteral("2112");
    ASSERT_TRUE(param.writeTransfer(t));
    exec("UPDATE RECDIS SET BALCO_TCE = '7777777' WHERE FICHA = 21");
    const RunResult r2 = run(input(3));
    ASSERT_EQ(r2.outcome, RunOutcome::CompletedWithErrors);
    // The seven-digit code is zero-padded to eight: 7777777 becomes 07777777.
    EXPECT_EQ(file("RelacionamentoReceitaExtra.txt"),
        lines({"000000" + QByteArray("00000041210101") + "07777777" + "000000"}));
}

namespace {

// One refusal case. breakIt spoils either the input or, through the fixture, the database. A null
// text skips the message text check, and focus is the field the run asks the form to select.
struct PreconditionCase
{
    const char *name;
    std::function<void(RunInput &, SagresFixture *)> breakIt;
    const char *title;
    const char *text;
    MessageIcon icon;
    FocusField focus;
};

} // namespace

// Adds helpers that spoil parameters and data for the refusal tests.
class SagresPreconditions : public SagresFixture
{
public:
    // Three spaces make the key blank, which the run treats like a missing prefix.
    void clearKey(const char *key)
    {
        MiraxParam(dataFolder()).setValue(QLatin1String(key), QStringLiteral("   "));
    }
    // Inserts a payment order and one row in RATEIO_PAGAMENTO; the run refuses until that table is
    // emptied.
    void unsplitPayment()
    {
        execAll({"INSERT INTO ORDPAG (ORDPG, DTPAG, COMP, VALOR) VALUES (1, '2008-03-10', 'S', "
                 "10)",
            "INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, ITEM) VALUES (NULL, 1, 1)"});
    }
};

TEST_F(SagresPreconditions, EachRefusalWithItsMessageAndNothingWritten)
{
    // Both prefix refusals end with this text, which points to the transfer parameters menu.
    const QString tail = QStringLiteral(" para Transferência da Câmara\r\rPara isso Utilize o "
                                        "Menu:\r   >Parâmetros de Configuração\r   >    "
                                        ">Parâmetros de Transferência (SAGRES)");
    const std::vector<PreconditionCase> cases = {
        {"month", [](RunInput &in, SagresFixture *) { in.month = 0; }, "Atenção",
            "Escolha o Mês de Referência !", MessageIcon::Information, FocusField::Month},
        {"exercise", [](RunInput &in, SagresFixture *) { in.exercise = QStringLiteral("208"); },
            "Atenção", "O Exercício (208) não é Válido!", MessageIcon::Information,
            FocusField::None},
        {"nome", [](RunInput &in, SagresFixture *) { in.nome.clear(); }, "Atenção",
            "O Nome do Secretário Responsável não Pode Ficar Vázio!", MessageIcon::Information,
            FocusField::Nome},
        {"cpf", [](RunInput &in, SagresFixture *) { in.cpf.clear(); }, "Atenção",
            "O CPF do Secretário Responsável não Pode Ficar Vázio!", MessageIcon::Information,
            FocusField::Cpf},
        {"ato", [](RunInput &in, SagresFixture *) { in.ato.clear(); }, "Atenção",
            "Tipo de Ato  Juridico que nomeia o Secretario,\rNão Pode Ficar Vázio!",
            MessageIcon::Information, FocusField::Ato},
        {"empresa", [](RunInput &in, SagresFixture *) { in.empresa.clear(); }, "Atenção",
            "Entidade Contábil,\rNão Pode Ficar Vázio!", MessageIcon::Information,
            FocusField::Empresa},
        {"folder empty", [](RunInput &in, SagresFixture *) { in.caminho.clear(); }, "Atenção",
            "Informe a Pasta Onde Serão Salvos os Arquivos!", MessageIcon::Warning,
            FocusField::Caminho},
        {"folder missing",
            [](RunInput &in, SagresFixture *) { in.caminho += QStringLiteral("/nada"); }, "Atenção",
            nullptr, MessageIcon::Warning, FocusField::Caminho},
        {"entity unknown",
            [](RunInput &in, SagresFixture *) {
                // The entity lookup applies only when the run is not consolidated.
                in.consolidated = false;
                in.empresa = QStringLiteral("7");
            },
            "Atenção", "Entidade Contábil (7) não Encontrada!", MessageIcon::Warning,
            FocusField::Empresa},
        {"entity not a number",
            [](RunInput &in, SagresFixture *) {
                in.consolidated = false;
                // Text that is not a number is refused as an unknown entity, and is quoted back
                // unchanged.
                in.empresa = QStringLiteral("1 OR 1=1");
            },
            "Atenção", "Entidade Contábil (1 OR 1=1) não Encontrada!", MessageIcon::Warning,
            FocusField::Empresa},
        {"payments",
            [](RunInput &, SagresFixture *s) {
                // The cast holds because the pointer passed in is this, a SagresPreconditions.
                static_cast<SagresPreconditions *>(s)->unsplitPayment();
            },
            "Lançamento interrompido!!!",
            "Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre no módulo "
            "contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - \"6-Efetuar Rateio "
            "dos "
            "cheques p/ empenhos\"",
            MessageIcon::Warning, FocusField::None},
    };
    for (const PreconditionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a valid March input, so only one precondition fails at a time.
        RunInput in = input(3);
        c.breakIt(in, this);
        Recorder rec;
        const RunResult r = run(in, &rec);
        EXPECT_EQ(r.outcome, RunOutcome::Refused);
        EXPECT_EQ(r.focus, c.focus);
        // Exactly one message per run, so this expects the messages to hold only the latest run's.
        ASSERT_EQ(messenger.messages.size(), 1u);
        EXPECT_EQ(messenger.messages[0].title, QString::fromUtf8(c.title));
        if (c.text) {
            EXPECT_EQ(messenger.messages[0].text, QString::fromUtf8(c.text));
        }
        EXPECT_EQ(messenger.messages[0].icon, c.icon);
        EXPECT_TRUE(rec.started.empty());
        EXPECT_TRUE(log.isEmpty());
        EXPECT_TRUE(QDir(out.path()).isEmpty());
        // The header fields are saved only by a run that passes its preconditions.
        EXPECT_TRUE(MiraxParam(dataFolder()).readHeader().nome.isEmpty());
        // The payment row would refuse every later run, including the blank-key checks below.
        if (QLatin1String(c.name) == QLatin1String("payments"))
            exec("DELETE FROM RATEIO_PAGAMENTO");
    }

    // Blank prefixes are read from the INI file, not from the input, so they are tested outside
    // the table.
    clearKey("CAM_DEP_EXTRA");
    run(input(3));
    EXPECT_EQ(messenger.lastText(),
        QStringLiteral("Antes de Relacionar as Despesa-Extra Orçamentárias\"\rInforme a "
                       "Despesa Usada")
            + tail);
    EXPECT_EQ(messenger.messages.back().icon, MessageIcon::Warning);
    // The expense prefix is restored so that the revenue prefix is the only one left to fail.
    MiraxParam(dataFolder()).setValue(QStringLiteral("CAM_DEP_EXTRA"), QStringLiteral("2199"));
    clearKey("CAM_REC_EXTRA");
    run(input(3));
    EXPECT_EQ(messenger.lastText(),
        QStringLiteral("Antes de Relacionar as Receitas-Extra Orçamentárias\"\rInforme a "
                       "Receita Usada")
            + tail);
}

TEST_F(SagresPreconditions, CheckedInTheirOrder)
{
    // Everything wrong at once: each fix reveals the next refusal.
    RunInput in = input(3);
    in.month = 0;
    in.nome.clear();
    in.cpf.clear();
    in.ato.clear();
    in.empresa.clear();
    in.caminho.clear();
    clearKey("CAM_DEP_EXTRA");
    clearKey("CAM_REC_EXTRA");
    unsplitPayment();

    // Refusals come in this order: month, expense prefix, revenue prefix, payments, name, CPF,
    // act, entity, folder. That is not the order of the case table.
    const std::vector<std::pair<QString, std::function<void()>>> steps = {
        {QStringLiteral("Escolha o Mês"), [&] { in.month = 3; }},
        {QStringLiteral("Antes de Relacionar as Despesa-Extra"),
            [&] {
                MiraxParam(dataFolder())
                    .setValue(QStringLiteral("CAM_DEP_EXTRA"), QStringLiteral("2199"));
            }},
        {QStringLiteral("Antes de Relacionar as Receitas-Extra"),
            [&] {
                MiraxParam(dataFolder())
                    .setValue(QStringLiteral("CAM_REC_EXTRA"), QStringLiteral("4121"));
            }},
        {QStringLiteral("Foram encontrados alguns pagamentos"),
            [&] { exec("DELETE FROM RATEIO_PAGAMENTO"); }},
        {QStringLiteral("O Nome do Secretário"), [&] { in.nome = QStringLiteral("X"); }},
        {QStringLiteral("O CPF do Secretário"), [&] { in.cpf = QStringLiteral("1"); }},
        {QStringLiteral("Tipo de Ato"), [&] { in.ato = QStringLiteral("1 - Lei"); }},
        {QStringLiteral("Entidade Contábil,"), [&] { in.empresa = QStringLiteral("1"); }},
        {QStringLiteral("Informe a Pasta"), [&] { in.caminho = out.path(); }},
    };
    // Each run must refuse with the next message; its correction is applied only after the check,
    // so the run after it shows the following refusal.
    for (const auto &[start, fix] : steps) {
        const RunResult r = run(in);
        EXPECT_EQ(r.outcome, RunOutcome::Refused);
        EXPECT_TRUE(messenger.lastText().startsWith(start)) << start.toStdString();
        fix();
    }
    // With every precondition met, the run goes on to the usual March outcome.
    EXPECT_EQ(run(in).outcome, RunOutcome::CompletedWithErrors);
}

// April lies beyond the last journal date, so the run refuses. Unlike the refusals above, it has
// already saved the header fields and written the log header.
TEST_F(SagresFixture, JournalMustReachTheMonth)
{
    RunInput in = input(4);
    const RunResult r = run(in);
    EXPECT_EQ(r.outcome, RunOutcome::Refused);
    ASSERT_EQ(messenger.messages.size(), 1u);
    EXPECT_EQ(messenger.messages[0].title, QStringLiteral("TCE-PI"));
    // This refusal uses the title TCE-PI and no icon, unlike the Atenção refusals.
    EXPECT_EQ(messenger.messages[0].icon, MessageIcon::None);
    EXPECT_TRUE(messenger.lastText().startsWith(
        QStringLiteral("A data final informada para calculo do relatório é maior que a ultima "
                       "data encontrada nos \rlançamentos do Diário")));
    // The fields were saved and the log has its header before the check refused.
    EXPECT_EQ(MiraxParam(dataFolder()).readHeader().nome, QStringLiteral("José da Silva"));
    EXPECT_EQ(MiraxParam(dataFolder()).readHeader().tipo, QStringLiteral("2 - Decreto"));
    EXPECT_EQ(log, (QStringList {QLatin1String(kLogHeaderLine), QString()}));
    EXPECT_TRUE(QDir(out.path()).isEmpty());

    // No journal at all stops as well.
    exec("DELETE FROM CONDIA");
    // With the journal emptied, even January is refused.
    EXPECT_EQ(run(input(1)).outcome, RunOutcome::Refused);
    EXPECT_EQ(messenger.messages[0].title, QStringLiteral("TCE-PI"));
}

TEST_F(SagresFixture, CancelLetsTheFileInProgressFinish)
{
    // The engine is declared before the hook that captures it by reference, and created before the
    // run, so the pointer is set when file 5 starts.
    std::unique_ptr<SagresRun> engine;
    Recorder rec;
    rec.onStart = [&](int number) {
        if (number == 5)
            engine->requestCancel();
    };
    engine = std::make_unique<SagresRun>(conn, messenger, &rec, filesOneToThirteen());
    const RunResult r = engine->run(input(1));
    EXPECT_EQ(r.outcome, RunOutcome::Cancelled);
    EXPECT_EQ(messenger.lastText(),
        QStringLiteral("Operação Cancelada!!\rNenhum arquivo foi alterado na pasta de "
                       "destino."));
    // File 5 was finished (its row shows its three lines); nothing reached the folder.
    ASSERT_EQ(rec.finished.size(), 5u);
    EXPECT_EQ(rec.finished.back().number, 5);
    EXPECT_EQ(rec.finished.back().lines, 3);
    EXPECT_EQ(r.files.size(), 5u);
    // The output of the run is not in the folder after a cancel.
    EXPECT_FALSE(exists("Dotacao.txt", "01"));
    EXPECT_TRUE(QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // A cancelled run has no end line.
    EXPECT_FALSE(engine->log().contains(QLatin1String(kEndLine)));
}

TEST_F(SagresFixture, SecondRunRecreatesItsFilesOnly)
{
    ASSERT_EQ(run(input(3)).outcome, RunOutcome::CompletedWithErrors);
    const QByteArray decretos = file("Decretos.txt");
    {
        QFile junk(path("Decretos.txt"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The junk is longer than the real file, so a run that did not truncate would leave a tail
        // behind.
        junk.write("junk that is longer than the real file, to see it truncated.......");
        // A file of another month must survive a run that does not produce it.
        QFile other(path("Decretos.txt", "02"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("february");
    }
    ASSERT_EQ(run(input(3)).outcome, RunOutcome::CompletedWithErrors);
    EXPECT_EQ(file("Decretos.txt"), decretos);
    EXPECT_EQ(file("Decretos.txt", "02"), QByteArray("february"));
}

TEST_F(SagresFixture, RunReadsOneSnapshot)
{
    // The test needs a real second connection, so it is skipped without a database.
    MIRAX_SKIP_WITHOUT_DATABASE();
    Recorder rec;
    rec.onFinish = [&](const FileResult &r) {
        if (r.number != 2)
            return;
        // The accounting product commits a decree while the run is at file 2.
        db::Connection other = db::Connection::open(params);
        db::Transaction tx = other.begin();
        tx.execute(QStringLiteral(
            "INSERT INTO CADDECRETO (DECRETO, LEI, DTLAN) VALUES (18, 140, '2008-03-25')"));
        tx.commit();
    };
    ASSERT_EQ(run(input(3), &rec).outcome, RunOutcome::CompletedWithErrors);
    // The decree was committed after the run began and is absent, so the run reads everything from
    // one snapshot.
    EXPECT_FALSE(file("Decretos.txt").contains("00182008"));
    EXPECT_EQ(file("Decretos.txt").count("\r\n"), 2);

    // The next run sees it.
    ASSERT_EQ(run(input(3)).outcome, RunOutcome::CompletedWithErrors);
    EXPECT_TRUE(file("Decretos.txt")
                    .contains("000000" + QByteArray("2008") + "00182008" + "01402008" + "000000"));
}

// A file's rows are streamed: the part bar gets no total, moves row by row, and a file whose
// stream ends empty says "nothing found".
TEST_F(SagresFixture, RowsAreStreamedWithoutATotal)
{
    Recorder rec;
    ASSERT_EQ(run(input(3), &rec).outcome, RunOutcome::CompletedWithErrors);
    // File 13 reports streamed rows and never a total.
    EXPECT_TRUE(rec.streamed.count(13));
    EXPECT_FALSE(rec.totals.count(13));
    // One progress call per row: 1 and then 2 for the two March decrees.
    EXPECT_EQ(rec.progress[13], (std::vector<int> {1, 2}));
    // "Nothing found" exactly when the stream gave no row.
    int empty = 0;
    for (const FileResult &fr : rec.finished) {
        if (!rec.streamed.count(fr.number))
            continue;
        // A streamed file shows image 3 exactly when it gave no rows.
        EXPECT_EQ(fr.image == 3, rec.progress[fr.number].empty()) << fr.number;
        empty += rec.progress[fr.number].empty() ? 1 : 0;
    }
    // At least one streamed file must be empty, so the equivalence is checked on both sides.
    EXPECT_GT(empty, 0);
}

TEST_F(SagresFixture, RunTakesItsPeriodFromItsMonth)
{
    const RunResult r = run(input(2));
    // February may end with or without errors, but must not be refused.
    ASSERT_NE(r.outcome, RunOutcome::Refused) << messenger.lastText().toStdString();
    ASSERT_FALSE(r.files.empty());
    EXPECT_EQ(r.files[0].listName, QStringLiteral("201022008Orcamento.txt"));
    EXPECT_EQ(file("Decretos.txt", "02"),
        lines({"000000" + QByteArray("2008") + "00172008" + "01302008" + "000000"}));
    EXPECT_EQ(file("AtualizacaoOrcamentaria.txt", "02").count("\r\n"), 1);
    // February's update row belongs to decree 17 with kind 03.
    EXPECT_TRUE(file("AtualizacaoOrcamentaria.txt", "02").contains("00172008" + QByteArray("03")));
    EXPECT_EQ(file("CadastroContas.txt", "02").count("\r\n"), 1);
}

TEST_F(SagresFixture, NothingToExport)
{
    // With nothing left to send, and skipInitial removing files 1 and 11, no file has rows.
    execAll({"DELETE FROM PPA_CADASTRO", "DELETE FROM TABUNIDADE WHERE CODLO <> '102001'",
        "DELETE FROM DESCON", "DELETE FROM DESALD", "DELETE FROM CADDECRETO", "DELETE FROM RECDIS",
        "DELETE FROM TABPROJATIV", "DELETE FROM DESDIS"});
    RunInput in = input(3);
    in.skipInitial = true;
    const RunResult r = run(in);
    // NothingExported still writes the end line, unlike a stop or a cancel.
    EXPECT_EQ(r.outcome, RunOutcome::NothingExported);
    EXPECT_FALSE(r.dataFound);
    EXPECT_EQ(messenger.lastText(), QStringLiteral("Nenhum Arquivo para Ser Exportado....!"));
    EXPECT_EQ(log.last(), QLatin1String(kEndLine));
    for (const FileResult &fr : r.files)
        EXPECT_EQ(fr.image, 3) << fr.number;
}

TEST_F(SagresFixture, MissingBudgetLawIsLoggedAndNoDateIsTheZeroDate)
{
    // A missing approval date is written as 30121899 and a missing law number as zeros; both are
    // logged.
    exec("UPDATE PPA_CADASTRO SET DTAPROV = NULL, LEI = NULL WHERE MODULO = 'LDO'");
    run(input(1));
    EXPECT_EQ(file("Orcamento.txt", "01"),
        QByteArray("000000") + "2008" + "20122005" + "01232008" + "30121899" + "00002008"
            + "000000");
    const QStringList p = problems(log);
    EXPECT_TRUE(p.contains(QStringLiteral("1. PPA/LDO == DATA DA APROVAÇÃO DA LDO INVALIDA")));
    EXPECT_TRUE(p.contains(QStringLiteral("1. PPA/LDO == NUMERO DA LEI LDO INVALIDO")));

    // With no PPA record at all, file 1 is empty, shows image 3, and logs that the record was not
    // found.
    exec("DELETE FROM PPA_CADASTRO");
    const RunResult r = run(input(1));
    EXPECT_TRUE(problems(log).contains(QStringLiteral("1. PPA/LDO == CADASTRO NÃO ENCONTRADO")));
    EXPECT_EQ(file("Orcamento.txt", "01"), QByteArray());
    EXPECT_EQ(r.files[0].image, 3);
}
