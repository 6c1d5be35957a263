// The command line of the annexes from their declarations, the answers to an annex's
// questions, and the "no report" outcome, run in-process over an annex entry of the test's own.
#include "annexes/annex_files.h"
#include "annexes/ui/annex_page.h"
#include "cli/annex_arguments.h"
#include "support/pdf_structure.h"
#include "support/recording_messenger.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mirax;
using namespace mirax::annexes;
using namespace mirax::cli;

namespace {

// An annex with one option of each sort: a value with allowed values and a default, a value
// answering a question, a flag, and a flag that excludes it.
std::vector<AnnexEntry> entries()
{
    using K = AnnexOption::Kind;
    // The built annexes supply the I, II, XVI and XVII used below. The test's own VII is appended
    // last, which the later all.back() calls rely on.
    std::vector<AnnexEntry> list = builtAnnexes();
    AnnexEntry e;
    e.numeral = QStringLiteral("VII");
    e.title = QStringLiteral("DEMONSTRATIVO DA CONTA CAIXA");
    // Fields go in declaration order, and the usage text shows the third as the value's name, the
    // fourth as help, the sixth as allowed values and the seventh as the default. The ninth lists
    // summary as excluded by detail, and carry's last field is the question it answers.
    e.options = {
        {QStringLiteral("order"), K::Value, QStringLiteral("ORDEM"), QStringLiteral("print order"),
            QStringLiteral("rgOrdem"), {QStringLiteral("data"), QStringLiteral("conta")},
            QStringLiteral("data"), 0, {}, {}},
        {QStringLiteral("carry"), K::Value, QStringLiteral("S|N"),
            QStringLiteral("answer to the carry-over question"), {},
            {QStringLiteral("S"), QStringLiteral("N")}, QStringLiteral("N"), 0, {},
            QStringLiteral("Deseja incluir os restos?")},
        {QStringLiteral("detail"), K::Flag, {}, QStringLiteral("one line per entry"),
            QStringLiteral("chkDetalhe"), {}, {}, 0, {QStringLiteral("summary")}, {}},
        {QStringLiteral("summary"), K::Flag, {}, QStringLiteral("totals only"), {}, {}, {}, 0, {},
            {}},
    };
    // The build asks the carry question and tells the answer when it is yes. It returns the
    // no-report outcome on every path, so it never touches the connection.
    e.build = [](db::Connection &, const AnnexSelection &, const AnnexOptions &o, Messenger &m) {
        if (m.ask(QStringLiteral("Atenção"), QStringLiteral("Deseja incluir os restos?")))
            m.info(QStringLiteral("Atenção"), QStringLiteral("com restos"));
        // Called without an icon, nothing gives the Warning that the writer shows later in
        // NoReportWritesNoFileAndShowsTheMessage.
        return AnnexOutput::nothing(QStringLiteral("Atenção"),
            QStringLiteral("Não existe movimentação no periodo especificado"));
    };
    list.push_back(e);
    return list;
}

TEST(AnnexArguments, OptionsDeclaredPerAnnexAndRefused)
{
    const std::vector<AnnexEntry> all = entries();
    // The numeral matches without regard to case, "--month=3" reads as "--month 3", and the value
    // CONTA is taken as the allowed value conta.
    ParsedArguments p = parseAnnexArguments(
        {QStringLiteral("vii"), QStringLiteral("--month=3"), QStringLiteral("--order"),
            QStringLiteral("CONTA"), QStringLiteral("--detail")},
        all);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    ASSERT_TRUE(p.arguments.entry);
    EXPECT_EQ(p.arguments.entry->numeral, QStringLiteral("VII"));
    // The month is kept as given, without a leading zero.
    EXPECT_EQ(p.arguments.month, QStringLiteral("3"));
    EXPECT_EQ(p.arguments.options.value(QStringLiteral("order")), QStringLiteral("conta"));
    EXPECT_EQ(p.arguments.options.value(QStringLiteral("detail")), QStringLiteral("1"));
    EXPECT_EQ(p.arguments.options.value(QStringLiteral("carry")), QStringLiteral("N")); // default
    // An absent flag gets no entry at all, unlike an option that has a default.
    EXPECT_FALSE(p.arguments.options.contains(QStringLiteral("summary")));

    // Annex II's own --by-entity and the shared --pdf, each with its value as a separate word,
    // parse as well.
    p = parseAnnexArguments(
        {QStringLiteral("II"), QStringLiteral("--month"), QStringLiteral("03"),
            QStringLiteral("--by-entity"), QStringLiteral("--pdf"), QStringLiteral("a.pdf")},
        all);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    EXPECT_EQ(p.arguments.options.value(QStringLiteral("by-entity")), QStringLiteral("1"));
    EXPECT_EQ(p.arguments.pdf, QStringLiteral("a.pdf"));

    struct Case
    {
        QStringList args;
        const char *error;
    };
    // Each error is checked by containment, so the parser may add text around it. The cases cover
    // an option of another annex, two excluded flags together, a flag given a value, a second
    // numeral, month 00, and an annex still in development.
    const std::vector<Case> refused {
        {{"VII", "--month", "03", "--order", "valor"}, "Valor inválido para --order: valor"},
        {{"VII", "--month", "03", "--carry", "SIM"}, "Valor inválido para --carry: SIM (use S, N)"},
        {{"VII", "--month", "03", "--account", "1001-1"}, "O Anexo VII não tem a opção --account"},
        {{"I", "--month", "03", "--order", "data"}, "O Anexo I não tem a opção --order"},
        {{"II", "--month", "03", "--detail"}, "O Anexo II não tem a opção --detail"},
        {{"VII", "--month", "03", "--detail", "--summary"}, "Use --detail ou --summary"},
        {{"VII", "--month", "03", "--nada"}, "Argumento inesperado: --nada"},
        {{"VII", "--month"}, "--month precisa de um valor"},
        {{"VII", "--month", "03", "--detail=S"}, "--detail não leva valor"},
        {{"VII", "VIII", "--month", "03"}, "Argumento inesperado: VIII"},
        {{"VII", "--month", "00"}, "Mês inválido"},
        {{"II", "--month", "03", "--unit", "0000000001"}, "Valor inválido para --unit"},
        {{"XVII", "--month", "03"}, "Anexo XVII: EM DESENVOLVIMENTO"},
        {{"--month", "03"}, "Falta o anexo"},
    };
    for (const Case &c : refused) {
        const ParsedArguments r = parseAnnexArguments(c.args, all);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error)))
            << c.args.join(' ').toStdString() << " -> " << r.error.toStdString();
    }
}

TEST(AnnexArguments, HelpListsTheSharedOptionsAndTheAnnexOwn)
{
    const std::vector<AnnexEntry> all = entries();
    // --help parses without error and still sets the entry, so that entry's usage can be built.
    const ParsedArguments p
        = parseAnnexArguments({QStringLiteral("vii"), QStringLiteral("--help")}, all);
    ASSERT_TRUE(p.error.isEmpty());
    EXPECT_TRUE(p.arguments.help);
    // The usage of one annex holds the shared options and VII's own, each with help, allowed
    // values and default, but none of the other annexes' options.
    const QString seven = annexUsage(p.arguments.entry, all);
    for (const char *s : {"--month MM", "--entity N", "--pdf FILE", "--order ORDEM",
             "print order (data, conta) [default: data]", "--detail", "--carry S|N"})
        EXPECT_TRUE(seven.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(seven.contains(QStringLiteral("--account")));
    EXPECT_FALSE(seven.contains(QStringLiteral("--by-entity")));
    // With no entry, the usage gathers the options of every annex.
    const QString general = annexUsage(nullptr, all);
    for (const char *s : {"--account CONTA", "--unit CODE", "--by-entity", "--order ORDEM"})
        EXPECT_TRUE(general.contains(QString::fromUtf8(s))) << s;
}

TEST(AnnexArguments, QuestionsTakeTheAnswerOfTheirOption)
{
    const std::vector<AnnexEntry> all = entries();
    const AnnexEntry &seven = all.back();
    // S answers yes and N answers no; with no value in the options, the answer is also no, even
    // though the inner messenger would say yes.
    for (const auto &[value, yes] : std::vector<std::pair<QString, bool>> {
             {QStringLiteral("S"), true}, {QStringLiteral("N"), false}, {QString(), false}}) {
        test::RecordingMessenger inner;
        AnnexOptions options;
        if (!value.isEmpty())
            options.insert(QStringLiteral("carry"), value);
        // OptionAnswers wraps the messenger and answers the question declared by carry from the
        // value in the options map.
        OptionAnswers answers(inner, seven, options);
        inner.defaultAnswer = !yes; // the option answers, not the messenger behind it
        EXPECT_EQ(
            answers.ask(QStringLiteral("Atenção"), QStringLiteral("Deseja incluir os restos?")),
            yes)
            << value.toStdString();
        // Another question is the inner messenger's to answer; messages pass through.
        EXPECT_EQ(answers.ask(QStringLiteral("Atenção"), QStringLiteral("Outra?")), !yes);
        // A plain message goes on to the inner messenger unchanged, icon included.
        answers.info(QStringLiteral("Atenção"), QStringLiteral("aviso"));
        ASSERT_FALSE(inner.empty());
        EXPECT_EQ(inner.last().text, QStringLiteral("aviso"));
        EXPECT_EQ(inner.last().icon, MessageIcon::Information);
    }
}

TEST(AnnexArguments, NoReportWritesNoFileAndShowsTheMessage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    const QString csv = dir.filePath(QStringLiteral("a.csv"));
    const std::vector<AnnexEntry> all = entries();
    test::RecordingMessenger msg;
    // The build's question gets yes, so it also records its info message; the clear below keeps
    // that message out of the writer's count.
    msg.queueAnswer(true);
    db::Connection none;
    // An empty connection is enough, because this build never uses it.
    const AnnexOutput out = all.back().build(none, AnnexSelection {}, {}, msg);
    ASSERT_TRUE(out.noReport.has_value());

    msg.clear();
    // Writing a no-report output creates neither file and shows its message exactly once, as a
    // warning.
    AnnexFiles files = writeAnnexFiles(out, pdf, csv, msg);
    EXPECT_EQ(files.outcome, AnnexFiles::Outcome::NoReport);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(csv));
    ASSERT_EQ(msg.messages.size(), 1u) << msg.transcript().toStdString();
    EXPECT_EQ(msg.last().text, QStringLiteral("Não existe movimentação no periodo especificado"));
    EXPECT_EQ(msg.last().icon, MessageIcon::Warning);

    // The window shows the same message, with the annex's icon, and no preview.
    msg.clear();
    AnnexOutput info = AnnexOutput::nothing(
        QStringLiteral("Aviso"), QStringLiteral("Nada a imprimir"), MessageIcon::Information);
    // With a null parent, showAnnex still sends the message through the messenger, carrying the
    // Information icon given to nothing.
    showAnnex(info, msg, nullptr);
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.last().icon, MessageIcon::Information);

    // A report without rows that asks for no report comes to the same outcome.
    AnnexOutput empty;
    // A data set with a column but no rows, under NoReport, reaches the same outcome, with
    // noDataText as the message.
    empty.report.noData = report::NoDataMode::NoReport;
    empty.report.noDataText = QStringLiteral("Sem movimento");
    empty.report.section().body().data = std::make_shared<report::DataSet>(QStringList {"A"});
    empty.report.section().body().detail = report::Band(4);
    msg.clear();
    files = writeAnnexFiles(empty, pdf, csv, msg);
    EXPECT_EQ(files.outcome, AnnexFiles::Outcome::NoReport);
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_FALSE(msg.empty());
    EXPECT_EQ(msg.last().text, QStringLiteral("Sem movimento"));

    // A report with pages is written.
    AnnexOutput page;
    // Without a data set, the detail band with one label lays out one page and the PDF is written.
    page.report.section().body().detail = report::Band(4);
    page.report.section().body().detail.add(report::Element::label({0, 0, 40, 4}, "texto"));
    files = writeAnnexFiles(page, pdf, QString(), msg);
    EXPECT_EQ(files.outcome, AnnexFiles::Outcome::Written);
    EXPECT_EQ(files.pages, 1);
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST(AnnexArguments, ASpreadsheetAloneLaysOutNoPage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    const QString csv = dir.filePath(QStringLiteral("a.csv"));
    test::RecordingMessenger msg;

    // Each detail band laid out calls the computed element once.
    int laidOut = 0;
    AnnexOutput out;
    auto rows = std::make_shared<report::DataSet>(QStringList {"A"});
    rows->addRow({QStringLiteral("um")});
    rows->addRow({QStringLiteral("dois")});
    out.report.section().body().data = rows;
    out.report.section().body().detail = report::Band(4);
    out.report.section().body().detail.add(
        report::Element::computed({0, 0, 40, 4}, [&](const report::PrintContext &c) {
            ++laidOut;
            return c.text(QStringLiteral("A"));
        }));
    // The sheet shares the report's data set, so the CSV takes the same two rows.
    out.sheet.push_back({QStringLiteral("LINHAS"), rows, {}});

    // An empty PDF path with a CSV path writes the spreadsheet without laying out any page, which
    // leaves the counter at 0.
    AnnexFiles files = writeAnnexFiles(out, QString(), csv, msg);
    EXPECT_EQ(files.outcome, AnnexFiles::Outcome::Written);
    EXPECT_EQ(laidOut, 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("um") && text.contains("dois")) << text.toStdString();
    EXPECT_TRUE(msg.empty()) << msg.transcript().toStdString();

    // The PDF lays out every row.
    files = writeAnnexFiles(out, pdf, QString(), msg);
    EXPECT_EQ(files.outcome, AnnexFiles::Outcome::Written);
    // Two rows give at least two layouts; more are allowed.
    EXPECT_GE(laidOut, 2);
    EXPECT_TRUE(QFile::exists(pdf));
    // expectSoundPdf checks the structure of the written file.
    test::expectSoundPdf(pdf);

    // Without rows, under "no report", the spreadsheet alone gets the message and no file.
    AnnexOutput empty;
    empty.report.noData = report::NoDataMode::NoReport;
    empty.report.noDataText = QStringLiteral("Sem movimento");
    empty.report.section().body().data = std::make_shared<report::DataSet>(QStringList {"A"});
    empty.report.section().body().detail = report::Band(4);
    // The sheet points at the report's own empty data set, so the report's no-data rule decides
    // for the CSV too.
    empty.sheet.push_back({QStringLiteral("LINHAS"), empty.report.section().body().data, {}});
    const QString csv2 = dir.filePath(QStringLiteral("b.csv"));
    // The messenger is not cleared first, so only the last message is checked, not the count.
    files = writeAnnexFiles(empty, QString(), csv2, msg);
    EXPECT_EQ(files.outcome, AnnexFiles::Outcome::NoReport);
    EXPECT_EQ(files.message, QStringLiteral("Sem movimento"));
    EXPECT_FALSE(QFile::exists(csv2));
    ASSERT_FALSE(msg.empty());
    EXPECT_EQ(msg.last().text, QStringLiteral("Sem movimento"));
    EXPECT_EQ(msg.last().icon, MessageIcon::Warning);
}

TEST(AnnexArguments, ASpreadsheetAloneKeepsTheNoReportOutcome)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("a.csv"));
    test::RecordingMessenger msg;
    // Builds an output whose report and sheet share one data set of the given number of rows,
    // named "linha 0" and onward, under the given no-data mode.
    const auto withRows = [](int rows, report::NoDataMode mode) {
        AnnexOutput out;
        out.report.noData = mode;
        out.report.noDataText = QStringLiteral("Sem movimento");
        auto data = std::make_shared<report::DataSet>(QStringList {"A"});
        for (int i = 0; i < rows; ++i)
            data->addRow({QStringLiteral("linha %1").arg(i)});
        out.report.section().body().data = data;
        out.report.section().body().detail = report::Band(4);
        out.sheet.push_back({QStringLiteral("LINHAS"), data, {}});
        return out;
    };
    // Without rows and asking for no report: the message, no file, as with a PDF asked for.
    AnnexFiles files
        = writeAnnexFiles(withRows(0, report::NoDataMode::NoReport), QString(), csv, msg);
    EXPECT_EQ(files.outcome, AnnexFiles::Outcome::NoReport);
    EXPECT_EQ(files.message, QStringLiteral("Sem movimento"));
    EXPECT_FALSE(QFile::exists(csv));
    ASSERT_FALSE(msg.empty());
    EXPECT_EQ(msg.last().text, QStringLiteral("Sem movimento"));
    // Without rows under the other modes, and with rows: the spreadsheet is written.
    for (const auto &[rows, mode] : {std::pair {0, report::NoDataMode::MessagePage},
             std::pair {0, report::NoDataMode::BlankPage},
             std::pair {3, report::NoDataMode::NoReport}}) {
        // The file is removed first, so the exists check below proves this pass wrote it.
        QFile::remove(csv);
        msg.clear();
        // Zero rows under MessagePage or BlankPage, and three rows under NoReport, each write the
        // CSV with no message.
        files = writeAnnexFiles(withRows(rows, mode), QString(), csv, msg);
        EXPECT_EQ(files.outcome, AnnexFiles::Outcome::Written) << rows;
        // No PDF path is given, so no page is counted.
        EXPECT_EQ(files.pages, 0);
        EXPECT_TRUE(QFile::exists(csv)) << rows;
        EXPECT_TRUE(msg.empty()) << msg.transcript().toStdString();
    }
}

TEST(AnnexPackArguments, EachOptionGoesToItsAnnexAndRefusalsSayWhich)
{
    // The pack form takes all, a month, an output folder and the options of any annex. Each option
    // is kept only for the annexes that declare it, and --csv is a flag of the pack itself.
    const ParsedPack ok = parsePackArguments(
        {"all", "--month", "03", "--output", "/tmp/x", "--saldos", "--account", "1001-1", "--csv"});
    ASSERT_TRUE(ok.error.isEmpty()) << ok.error.toStdString();
    EXPECT_TRUE(ok.arguments.csv);
    EXPECT_EQ(ok.arguments.options.value("XVI").value("saldos"), QStringLiteral("1"));
    EXPECT_FALSE(ok.arguments.options.value("I").contains("saldos"));
    EXPECT_EQ(ok.arguments.options.value("I").value("account"), QStringLiteral("1001-1"));
    EXPECT_FALSE(ok.arguments.options.value("XVI").contains("account"));
    // namesPack finds all in any letter case and at any position; a single numeral does not make a
    // pack.
    EXPECT_TRUE(namesPack({"--month", "03", "ALL"}));
    EXPECT_FALSE(namesPack({"--month", "03", "xvi"}));

    struct Case
    {
        QStringList args;
        const char *error;
    };
    // A refusal tied to one annex starts with that annex's name. --pdf is not a pack option, and a
    // missing --output gives "Falta a pasta".
    const std::vector<Case> refused {
        {{"all", "--month", "03", "--output", "/tmp/x", "--nonsense"},
            "Argumento inesperado: --nonsense"},
        {{"all", "--month", "03", "--output", "/tmp/x", "--account", "1234567890123"},
            "Anexo I: Valor inválido para --account"},
        {{"all", "--month", "03", "--output", "/tmp/x", "--unit", "1", "--by-entity"},
            "Anexo II: Use --unit ou --by-entity"},
        {{"all", "--month", "13", "--output", "/tmp/x"}, "Mês inválido"},
        {{"all", "--month", "03"}, "Falta a pasta"},
        {{"all", "--month", "03", "--output", "/tmp/x", "--pdf", "a.pdf"},
            "Argumento inesperado: --pdf"},
        {{"all", "--month", "03", "--output"}, "--output precisa de um valor"},
        {{"all", "--month", "03", "--output", "/tmp/x", "--csv=1"}, "--csv não leva valor"},
    };
    for (const Case &c : refused) {
        const ParsedPack p = parsePackArguments(c.args);
        // The check uses startsWith, so the annex prefix has to come first in the error.
        EXPECT_TRUE(p.error.startsWith(QString::fromUtf8(c.error)))
            << c.args.join(' ').toStdString() << " -> " << p.error.toStdString();
    }
}

} // namespace
