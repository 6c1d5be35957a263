// mirax8-cli annex over an installation holding the test database.

#include "annex_fixture.h"
#include "support/file_size_limit.h"
#include "support/pdf_structure.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

using mirax::test::AnnexDatabase;

namespace {

// Runs the program's annex subcommand as a child process against a private installation built from
// the shared test database, then checks its exit code, its standard error, the text of the PDF and
// the bytes of the CSV. SetUpTestSuite writes an Orbe.ini whose base path is a temporary home,
// closes this process's connection and copies the database into the year folder ARQ2008 as
// ORBE2008.FDB. cli starts the program with MIRAX_HOME pointing at that home. Each test writes
// into its own temporary folder m_out, and pdfText checks a PDF's structure before reading its
// text with pdftotext. An exit code of 0 means success, 2 a refused argument and 3 a file error.
class AnnexCommand : public AnnexDatabase
{
protected:
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        AnnexDatabase::SetUpTestSuite();
        s_home = std::make_unique<QTemporaryDir>();
        const QString home = s_home->path() + QLatin1Char('/');
        QDir().mkpath(home + QStringLiteral("ARQ2008"));
        QFile ini(home + QStringLiteral("Orbe.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The ini uses CRLF line ends and sets Ano to 2008, which matches the ARQ2008 folder and
        // the ORBE2008.FDB name. home ends with a slash, so the base path names the folder itself.
        ini.write("[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + home.toLocal8Bit() + "\r\n");
        ini.close();
        // The program opens the file itself: this process lets it go first.
        s_db->closeConnection();
        // The program opens this copy, in the year folder under the name the year 2008 gives.
        ASSERT_TRUE(QFile::copy(s_db->path(), home + QStringLiteral("ARQ2008/ORBE2008.FDB")));
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite()
    {
        // The home is deleted before the base teardown releases s_db.
        s_home.reset();
        AnnexDatabase::TearDownTestSuite();
    }

    // Outcome of one run. When the program does not finish in time, code stays -1 and both texts
    // stay empty.
    struct Run
    {
        int code = -1;
        QString out, err;
    };
    // Puts "annex" in front of args and runs the program with the system environment plus
    // MIRAX_HOME. A non-empty traceFile also sets MIRAX_TRACE_SQL. A run that goes past 60 seconds
    // returns the default Run, and its code of -1 fails every check for 0, 2 or 3.
    static Run cli(const QStringList &args, const QString &traceFile = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), s_home->path());
        if (!traceFile.isEmpty())
            env.insert(QStringLiteral("MIRAX_TRACE_SQL"), traceFile);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH), QStringList {QStringLiteral("annex")} + args);
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
    }
    // The PDF's structure is checked before its text is read. -layout keeps each printed row on
    // one line, so a row's cells can be matched as one string.
    static QString pdfText(const QString &pdf)
    {
        mirax::test::expectSoundPdf(pdf);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Path inside this test's own output folder, which is deleted when the test ends.
    QString file(const QString &name) const { return m_out.filePath(name); }

    // Shared by every test of the suite. It is built in SetUpTestSuite and freed in
    // TearDownTestSuite.
    static std::unique_ptr<QTemporaryDir> s_home;
    QTemporaryDir m_out;
};

std::unique_ptr<QTemporaryDir> AnnexCommand::s_home;

TEST_F(AnnexCommand, WritesPdfAndSheet)
{
    const Run r = cli({"ii", "--month", "03", "--pdf", file("a2.pdf"), "--csv", file("a2.csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString text = pdfText(file("a2.pdf"));
    EXPECT_TRUE(text.contains("DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO")) << text.toStdString();
    EXPECT_TRUE(text.contains("Referência : MARÇO DE 2008"));
    QFile csv(file("a2.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The sheet starts with the UTF-8 byte order mark.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Item 00000000003 is the second of the two items named LÁPIS, so its row is told apart by
    // code. The Á is the UTF-8 bytes C3 81, and decimals use a comma. The figures trace the
    // fixture: 30 received in February, plus 6 in March, minus 5 issued in March, gives 31. 48,00
    // is the value of the March entry, and 8,00 is 48 over 6.
    EXPECT_TRUE(bytes.contains("1;00000000003;L\xC3\x81PIS;UND;30,00;6,00;5,00;31,00;8,00;48,00;"));
}

TEST_F(AnnexCommand, SelectionOptions)
{
    // Annex names are accepted in either case, and --month takes both "=3" and a separate "03".
    // Entity 1 with link group 001 keeps account 1001-1 and leaves out 2001-1, which belongs to
    // entity 2.
    Run r
        = cli({"I", "--month=3", "--entity", "1", "--link-group", "001", "--pdf", file("a1.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QString text = pdfText(file("a1.pdf"));
    EXPECT_TRUE(text.contains("Entidade: PREFEITURA MUNICIPAL DE VILA NOVA")) << text.toStdString();
    EXPECT_TRUE(text.contains("VINGRUPO = 001 VINCODIGO ="));
    EXPECT_TRUE(text.contains("1001-1"));
    EXPECT_FALSE(text.contains("2001-1"));

    r = cli({"i", "--month", "03", "--account", "2001-1", "--pdf", file("b.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    text = pdfText(file("b.pdf"));
    EXPECT_TRUE(text.contains("2001-1"));
    // 2.000,00 is the single January credit of 2000.0 on account 2001-1.
    EXPECT_TRUE(text.contains("2.000,00"));

    r = cli({"II", "--month", "03", "--by-entity", "--entity", "2", "--csv", file("c.csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({"II", "--month", "03", "--unit", "12", "--csv", file("d.csv")});
    EXPECT_EQ(r.code, 2); // codes are looked up as typed: nine digits
    // In the fixture, 000000012 is the health secretariat of entity 2.
    r = cli({"II", "--month", "03", "--unit", "000000012", "--pdf", file("d.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(pdfText(file("d.pdf")).contains("UNIDADE/SETOR: SECRETARIA DE SAÚDE"));
}

// The annexes whose dialogs have a month box of their own take --month as the others do.
TEST_F(AnnexCommand, TheMonthOfAnnexesWithTheirOwnMonthBox)
{
    struct Case
    {
        QStringList args;
        QStringList expected; // texts of the PDF
    };
    // Each case is January or December and must not mention March, the month the other tests use.
    // PAPEL A4 was received on 1 January and CANETA on 20 December. XVI prints the month's last
    // day.
    const Case cases[] = {
        {{"II", "--month", "01"}, {"Referência : JANEIRO DE 2008", "PAPEL A4"}},
        {{"ii", "--month", "12"}, {"Referência : DEZEMBRO DE 2008", "CANETA"}},
        {{"XVI", "--month", "01"}, {"Referência : JANEIRO DE 2008", "31 de janeiro de 2008"}},
        {{"xvi", "--month", "12"}, {"Referência : DEZEMBRO DE 2008", "31 de dezembro de 2008"}},
    };
    for (const Case &c : cases) {
        // The file name is the joined arguments, for example II_--month_01.pdf, so each case
        // writes its own file.
        const QString pdf = file(c.args.join(QLatin1Char('_')) + QStringLiteral(".pdf"));
        const Run r = cli(c.args + QStringList {QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(r.code, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
        const QString text = pdfText(pdf);
        for (const QString &e : c.expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("MARÇO"))) << c.args.join(' ').toStdString();
    }
}

TEST_F(AnnexCommand, NoRowsWritesTheNoDataPage)
{
    // The fixture has no requisitions in July, yet the command still succeeds and prints the
    // no-data page.
    const Run r = cli({"ii", "--month", "07", "--pdf", file("e.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(pdfText(file("e.pdf")).contains("Nenhum registro"));
}

TEST_F(AnnexCommand, Refusals)
{
    struct Case
    {
        QStringList args;
        const char *err;
    };
    // Each refusal must exit with 2 and print its fragment. Entity 7 and account 9999 are not in
    // the fixture, 13 is outside the months, and the link group holds a quote. Ten digits is one
    // more than a unit code has.
    const std::vector<Case> cases {
        {{"XVII", "--month", "03"}, "EM DESENVOLVIMENTO"},
        {{"XIX", "--month", "03"}, "desconhecido"},
        {{"I"}, "Mês"},
        {{"I", "--month", "13"}, "Mês"},
        {{"I", "--month", "03", "--unit", "000000011"}, "não tem a opção --unit"},
        {{"II", "--month", "03", "--unit", "000000011", "--by-entity"}, "--by-entity"},
        {{"I", "--month", "03", "--account", "9999"}, "Conta"},
        {{"I", "--month", "03", "--entity", "7"}, "Entidade"},
        {{"I", "--month", "03", "--link-group", "1'"}, "vínculo"},
        {{"I", "--month", "03", "--bogus"}, "inesperado"},
        {{"II", "--month", "03", "--account", "1001-1"}, "não tem a opção --account"},
        {{"II", "--month", "03", "--unit", "0000000012"}, "Valor inválido para --unit"},
        {{"II", "--month", "03", "--unit"}, "--unit precisa de um valor"},
    };
    for (const Case &c : cases) {
        const Run r = cli(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        // The fragment is read as UTF-8, so accented words such as Mês compare with the program's
        // output.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err)))
            << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // Top-level help succeeds and lists options of more than one annex.
    const Run help = cli({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("--by-entity"));
    EXPECT_TRUE(help.out.contains("--account"));
}

TEST_F(AnnexCommand, HelpPerAnnexListsTheSharedOptionsAndItsOwn)
{
    // Annex II's help lists the shared options plus --unit and --by-entity, but not annex I's
    // --account. Annex I's help, asked for with -h, is the other way round.
    const Run two = cli({"ii", "--help"});
    EXPECT_EQ(two.code, 0) << two.err.toStdString();
    for (const char *s : {"--month MM", "--entity N", "--link-group", "--pdf FILE", "--csv FILE",
             "--unit CODE", "--by-entity"})
        EXPECT_TRUE(two.out.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(two.out.contains("--account"));
    const Run one = cli({"I", "-h"});
    EXPECT_EQ(one.code, 0);
    EXPECT_TRUE(one.out.contains("--account CONTA"));
    EXPECT_FALSE(one.out.contains("--unit"));
}

TEST_F(AnnexCommand, SpreadsheetCarriesTheTotalsOfThePdf)
{
    const Run r = cli({"I", "--month", "03", "--account", "2001-1", "--csv", file("t.csv"), "--pdf",
        file("t.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile csv(file("t.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(csv.readAll());
    const QString pdf = pdfText(file("t.pdf"));
    // The totals section is the line TOTAIS followed by a header, with CRLF line ends.
    ASSERT_TRUE(sheet.contains("TOTAIS\r\nCONTA;NOME;LINHA;VALOR\r\n")) << sheet.toStdString();
    // Every total of the sheet is printed on the PDF, with the same amount.
    int lines = 0;
    for (const QString &line :
        sheet.mid(sheet.indexOf("CONTA;NOME;LINHA;VALOR")).split("\r\n").mid(1)) {
        const QStringList f = line.split(';');
        // Lines with fewer than four fields are skipped, such as the empty string left after the
        // final CRLF.
        if (f.size() < 4)
            continue;
        ++lines;
        // Turns the sheet's amount into the PDF's form. For -1234,56 the sign is set aside, the
        // whole part 1234 gets a dot to give 1.234, and the sign and decimals go back on, giving
        // -1.234,56.
        QString amount = f[3];
        const bool negative = amount.startsWith('-');
        amount.remove('-');
        const int comma = amount.indexOf(',');
        QString whole = amount.left(comma);
        // The loop starts three digits from the right and stops before position 0, so no dot goes
        // in front. 123 stays 123, and 1234567 becomes 1234.567 and then 1.234.567.
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, '.');
        const QString printed = (negative ? "-" : "") + whole + amount.mid(comma);
        EXPECT_TRUE(pdf.contains(printed)) << line.toStdString() << " / " << printed.toStdString();
    }
    EXPECT_GE(lines, 3); // opening balance, a kind's total, closing balance
}

} // namespace

#ifdef Q_OS_LINUX
// A disk that fills up under the report: exit 3 and a message naming the file and the
// system's reason, never a success over an empty or cut file.
TEST_F(AnnexCommand, AFullDiskIsAFileError)
{
    // Each output kind gets its own full disk, and SCOPED_TRACE names the one that failed.
    for (const char *option : {"--csv", "--pdf"}) {
        SCOPED_TRACE(option);
        // The path is in the local 8-bit encoding because the child calls POSIX functions with it.
        const QByteArray folder = QFile::encodeName(m_out.path());
        const QByteArray filler = folder + "/filler";
        const QString target
            = file(QLatin1String(option) == QLatin1String("--csv") ? "anexo.csv" : "anexo.pdf");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), s_home->path());
        p.setProcessEnvironment(env);
        // A small disk, full before the command starts.
        p.setChildProcessModifier([folder, filler] {
            // 97 tells the parent that the mount failed, and the parent turns it into a skip.
            // _exit leaves the forked child without running the parent's exit handlers.
            if (!mirax::test::mountSmallTmpfsInChild(folder.constData(), "size=65536,mode=0777"))
                ::_exit(97);
            const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT, 0644);
            static const char block[512] = {};
            // 512-byte blocks first, then single bytes, until even the last partial block of space
            // is used.
            while (fd >= 0 && ::write(fd, block, sizeof block) > 0) { }
            while (fd >= 0 && ::write(fd, block, 1) > 0) { }
            ::close(fd);
        });
        p.start(QStringLiteral(MIRAX_CLI_PATH),
            {QStringLiteral("annex"), QStringLiteral("II"), QStringLiteral("--month"),
                QStringLiteral("03"), QLatin1String(option), target});
        ASSERT_TRUE(p.waitForFinished(60000));
        if (p.exitCode() == 97)
            GTEST_SKIP() << "no private tmpfs on this machine (unshare/mount refused)";
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 3) << err.toStdString();
        EXPECT_TRUE(err.contains(target)) << err.toStdString();
        // This is the system's text for ENOSPC.
        EXPECT_TRUE(err.contains(QStringLiteral("No space left on device"))) << err.toStdString();
    }
}
#endif

// MIRAX_TRACE_SQL: whoever tunes a statement sees each one's engine time, runs and rows.
TEST_F(AnnexCommand, TraceListsEveryStatementWithItsRunsAndRows)
{
    // The trace goes into the test's output folder, apart from the CSV.
    const QString trace = file(QStringLiteral("trace.txt"));
    const Run r = cli({"ii", "--month", "03", "--csv", file("a2.csv")}, trace);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(trace);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no trace written";
    const QStringList lines
        = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // "   0.002 s       2 runs         2 rows  SELECT * FROM CADCLI", the slowest first.
    const QRegularExpression line(
        QStringLiteral(R"(^ *(\d+\.\d{3}) s +(\d+) runs +(\d+) rows  (.+)$)"));
    // previous starts high so the first line passes. After that each time must not be larger than
    // the one before: 0.002 then 0.001 passes, but 0.001 then 0.002 fails.
    double previous = 1e9;
    bool client = false;
    for (const QString &l : lines) {
        const QRegularExpressionMatch m = line.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        const double seconds = m.captured(1).toDouble();
        EXPECT_LE(seconds, previous) << "not the slowest first: " << l.toStdString();
        previous = seconds;
        // The fixture holds one CADCLI row, so each run of this statement must return exactly one
        // row.
        if (m.captured(4) == QStringLiteral("SELECT * FROM CADCLI")) {
            client = true;
            EXPECT_GE(m.captured(2).toInt(), 1);
            EXPECT_EQ(m.captured(3).toInt(), m.captured(2).toInt()) << "one client row per run";
        }
    }
    EXPECT_TRUE(client) << "the client record's reading is missing";
    // Without the variable nothing is written.
    QFile::remove(trace);
    // The first trace was removed, so a trace file now could only come from this run.
    ASSERT_EQ(cli({"ii", "--month", "03", "--csv", file("a2.csv")}).code, 0);
    EXPECT_FALSE(QFile::exists(trace));
}
