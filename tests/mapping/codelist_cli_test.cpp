// mirax8-cli codelist on a small installation of its own: Orbe.ini in MIRAX_HOME, the lists
// in <root>/TABDEF/, the exercise's data in <root>/ARQ2008/.
#include <gtest/gtest.h>

#include "mapping/code_list.h"
#include "mapping/code_list_printing.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace mirax;
using namespace mirax::mapping;

namespace {

// Outcome of one command run. exitCode stays -1 unless the process ended normally, so a crash or a
// hang never matches an expected 0, 2 or 3.
struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Each test gets a fresh temporary folder. It serves as MIRAX_HOME and holds Orbe.ini, whose base
// path points back at the same folder, so TABDEF and ARQ2008 sit beside the INI. QTemporaryDir
// removes the whole folder when the fixture is destroyed.
class CodeListCli : public ::testing::Test
{
protected:
    QTemporaryDir home;
    // Ends with a slash, so td() and d() can append folder names directly. The same string is
    // written into Orbe.ini as the base path.
    QString root() const { return home.path() + QLatin1Char('/'); }
    QString td() const { return root() + QStringLiteral("TABDEF/"); }
    QString d() const { return root() + QStringLiteral("ARQ2008/"); }

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        QFile ini(home.filePath(QStringLiteral("Orbe.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The INI uses CR LF line ends. The root path goes in local 8-bit encoding and keeps its
        // trailing slash.
        ini.write("[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + root().toLocal8Bit() + "\r\n");
        ini.close();
        // Both folders exist before any run, so the tests that expect nothing to be written can
        // check that ARQ2008 is empty rather than that it is absent.
        QDir().mkpath(td());
        QDir().mkpath(d());
    }

    // Places a user's copy of a list in TABDEF. QFile opened WriteOnly truncates, so a later call
    // with the same name replaces the earlier bytes. The file is closed when f goes out of scope,
    // before run() starts the command. ASSERT_TRUE here only leaves this helper, not the test.
    void writeList(const QString &name, const QByteArray &bytes)
    {
        QFile f(td() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Starts the built command at MIRAX_CLI_PATH. MIRAX_HOME and the working directory both point
    // at the temporary home, so anything written relative to the working directory shows up in the
    // root listing that NoInstallationNoList checks. Both streams are read after exit and decoded
    // as UTF-8.
    CliResult run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), home.path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(home.path());
        p.start(QStringLiteral(MIRAX_CLI_PATH), args);
        // EXPECT rather than ASSERT, so a timeout still collects and returns whatever output there
        // is.
        EXPECT_TRUE(p.waitForFinished(30000));
        CliResult r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

// Lines as the command prints them into a pipe or a file: each ends with the system's line end
// (CR LF on Windows, whose C runtime writes the standard output as text).
QString printed(QString lines)
{
#ifdef Q_OS_WIN
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
#endif
    return lines;
}

// Expected standard output for rows, in their order: code, a tab, the description, and one line
// end per row, with no header.
QString linesOf(const QList<CodeListRow> &rows)
{
    QString out;
    for (const CodeListRow &r : rows)
        out += r.codigo + QLatin1Char('\t') + r.descricao + QLatin1Char('\n');
    return printed(out);
}

} // namespace

// With no list 08 in TABDEF, the built-in defaults are printed and written under the upper-case
// name into the data folder, never into TABDEF.
TEST_F(CodeListCli, PrintsTheDefaultListAndWritesIt)
{
    const CliResult r = run({QStringLiteral("codelist"), QStringLiteral("08")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, linesOf(codeListInfo(QStringLiteral("08"))->defaults));
    EXPECT_TRUE(r.out.startsWith(printed(QStringLiteral("10000010\tCONSIGNAÇÕES - INSS\n"))));
    EXPECT_TRUE(QFile::exists(d() + QStringLiteral("MIRAXRECEITAEXT2008.XML")));
    EXPECT_FALSE(QFile::exists(td() + QStringLiteral("MIRAXRECEITAEXT2008.XML")));
}

TEST_F(CodeListCli, SearchPrintsWhatThePickerWouldShow)
{
    // A lower-case term matches the upper-case description, so the search ignores case. The value
    // can follow as a separate argument or after '='.
    CliResult r = run({QStringLiteral("codelist"), QStringLiteral("08"), QStringLiteral("--search"),
        QStringLiteral("inss")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, printed(QStringLiteral("10000010\tCONSIGNAÇÕES - INSS\n")));

    // Both rows whose descriptions contain FUNDEF are printed, in list order.
    r = run({QStringLiteral("codelist"), QStringLiteral("03"), QStringLiteral("--search=fundef")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
        printed(QStringLiteral("20000020\tCONDIGNAÇÕES PREVIDENCIÁRIAS - FUNDEF MAGISTÉRIO **\n"
                               "20000021\tCONDIGNAÇÕES PREVIDENCIÁRIAS - FUNDEF OUTRAS "
                               "DESPESAS **\n")));

    // An explicit empty argument after --search is accepted and prints 13 lines. A --search with
    // nothing after it is refused in ArgumentsAndHelp.
    r = run(
        {QStringLiteral("codelist"), QStringLiteral("01"), QStringLiteral("--search"), QString()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 13);
}

TEST_F(CodeListCli, ReadsAUsersCopyOfThePlatformsFile)
{
    // The name is lower-case but the command still finds it. The packet's description holds bytes
    // outside ASCII, and the expected output below shows how the command reads them.
    writeList(QStringLiteral("miraxreceitaorc2008.xml"),
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"256\"/>"
        "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"256\"/></FIELDS>"
        "<PARAMS/></METADATA><ROWDATA>"
        "<ROW CODIGO=\"11120200    \" DESCRICAO=\"IMPOSTO SOBRE A PROPRIEDADE PREDIAL "
        "E TERRITORIAL URBANA - IPTU      \"/>"
        "<ROW CODIGO=\"17210102\" DESCRICAO=\"COTA-PARTE DO FUNDO DE PARTICIPA\xC7\xC3"
        "O DOS MUNIC\xCDPIOS\"/>"
        "<ROW CODIGO=\"19990000\" DESCRICAO=\"LINHA&#13;&#10;QUEBRADA\tX\"/>"
        "</ROWDATA></DATAPACKET>");
    const CliResult r = run({QStringLiteral("codelist"), QStringLiteral("11")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Trailing blanks in CODIGO and DESCRICAO are trimmed. The CR and the LF of the encoded line
    // break each become one space, and the tab becomes a space, so "LINHA&#13;&#10;QUEBRADA\tX"
    // prints as "LINHA  QUEBRADA X". Each row stays one line with exactly one tab.
    EXPECT_EQ(r.out,
        printed(QStringLiteral(
            "11120200\tIMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA - IPTU\n"
            "17210102\tCOTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS\n"
            "19990000\tLINHA  QUEBRADA X\n")));
}

TEST_F(CodeListCli, PacketWithoutRowsIsAnEmptyList)
{
    // A packet with no rows prints nothing and exits 0. Because the list came from TABDEF, nothing
    // is copied into the data folder.
    writeList(QStringLiteral("MIRAXFONTE2008.XML"), codeListPacketBytes({}));
    const CliResult r = run({QStringLiteral("codelist"), QStringLiteral("01")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(QFile::exists(d() + QStringLiteral("MIRAXFONTE2008.XML")));
}

// Unlike 01 and 08, a missing list 11 is not replaced by defaults. The command ends with 2, prints
// nothing, names the expected upper-case file and writes nothing.
TEST_F(CodeListCli, MissingBudgetRevenueListIsRefused)
{
    const CliResult r = run({QStringLiteral("codelist"), QStringLiteral("11")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("Arquivo XML não encontrado")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("MIRAXRECEITAORC2008.XML"))) << r.err.toStdString();
    EXPECT_TRUE(QDir(d()).isEmpty());
}

TEST_F(CodeListCli, FileThatIsNotAPacketIsRefusedByName)
{
    // A full packet of list 03's defaults, so "cut short" is a real packet truncated at half its
    // size.
    const QByteArray whole = codeListPacketBytes(codeListInfo(QStringLiteral("03"))->defaults);
    const QList<QPair<const char *, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"cut short", whole.left(whole.size() / 2)},
        {"not xml", QByteArray("20000010;RESTOS A PAGAR\r\n")},
    };
    // The same file is rewritten each round. Every bad file ends with 2, prints nothing and names
    // the file by its full native path.
    for (const auto &[name, bytes] : cases) {
        writeList(QStringLiteral("MIRAXDESPESAEXT2008.XML"), bytes);
        const CliResult r = run({QStringLiteral("codelist"), QStringLiteral("03")});
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_TRUE(r.out.isEmpty()) << name;
        EXPECT_TRUE(r.err.contains(
            QDir::toNativeSeparators(td() + QStringLiteral("MIRAXDESPESAEXT2008.XML"))))
            << name << ": " << r.err.toStdString();
    }
    EXPECT_TRUE(QDir(d()).isEmpty());
}

// Exit code 3 means the list was printed but could not be written. Standard error names the file
// that failed.
TEST_F(CodeListCli, DefaultListThatCannotBeWrittenIsStillPrinted)
{
    // The data folder's place is taken by a file.
    QDir(d()).removeRecursively();
    QFile blocker(root() + QStringLiteral("ARQ2008"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const CliResult r = run({QStringLiteral("codelist"), QStringLiteral("01")});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, linesOf(codeListInfo(QStringLiteral("01"))->defaults));
    EXPECT_TRUE(r.err.contains(QStringLiteral("MIRAXFONTE2008.XML"))) << r.err.toStdString();
}

TEST_F(CodeListCli, ArgumentsAndHelp)
{
    // Help goes to standard output with exit 0 and nothing on standard error.
    CliResult r = run({QStringLiteral("codelist"), QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("codelist 01|03|08|11")));
    EXPECT_TRUE(r.err.isEmpty());

    // The refused cases are: no list; an unknown list; "8" without the leading zero; two lists;
    // --search with no value; an unknown option.
    const QList<QStringList> refused = {
        {QStringLiteral("codelist")},
        {QStringLiteral("codelist"), QStringLiteral("05")},
        {QStringLiteral("codelist"), QStringLiteral("8")},
        {QStringLiteral("codelist"), QStringLiteral("08"), QStringLiteral("03")},
        {QStringLiteral("codelist"), QStringLiteral("08"), QStringLiteral("--search")},
        {QStringLiteral("codelist"), QStringLiteral("08"), QStringLiteral("--bogus")},
    };
    for (const QStringList &args : refused) {
        r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // No refused call writes anything, including the ones that name list 08, which would otherwise
    // write its defaults.
    EXPECT_TRUE(QDir(d()).isEmpty());
}

TEST_F(CodeListCli, NoInstallationNoList)
{
    // Without Orbe.ini the command ends with 2 and names the INI.
    QFile::remove(home.filePath(QStringLiteral("Orbe.ini")));
    const CliResult r = run({QStringLiteral("codelist"), QStringLiteral("08")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("Orbe.ini"))) << r.err.toStdString();
    // Nothing written relative to where the command ran.
    EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({QStringLiteral("ARQ2008"), QStringLiteral("TABDEF")}));
    EXPECT_TRUE(QDir(d()).isEmpty());
}

// A full disk while the default list is written: the list is still printed, the command
// ends with 3 naming the file and the system's reason, and no empty or cut file is left.
TEST_F(CodeListCli, ADefaultListCutByAFullDiskIsNotLeftBehind)
{
    const QString file = d() + QStringLiteral("MIRAXFONTE2008.XML");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIRAX_HOME"), home.path());
    // With this limit, writing list 01's defaults fails the way a full disk does, as the expected
    // diskFullReason() text shows.
    env.insert(QStringLiteral("MIRAX8_TEST_FILE_LIMIT"), QStringLiteral("100"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MIRAX_CLI_PATH), {QStringLiteral("codelist"), QStringLiteral("01")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 3) << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
        linesOf(codeListInfo(QStringLiteral("01"))->defaults));
    EXPECT_TRUE(err.contains(QStringLiteral("MIRAXFONTE2008.XML"))) << err.toStdString();
    EXPECT_TRUE(err.contains(mirax::test::diskFullReason())) << err.toStdString();
    // No empty or partial file is left after the failure.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QDir(d()).isEmpty());

    // An earlier copy in the data folder stays as it was.
    {
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("<earlier/>");
    }
    // Returns the status detail only for DefaultsNotWritten. Any other status yields "written",
    // which lacks the disk-full reason, so the check below fails.
    const auto outcome = mirax::test::runWithFileSizeLimit(100, [&] {
        const CodeListOpen open = openCodeList(QStringLiteral("01"), td(), d());
        return open.status == CodeListStatus::DefaultsNotWritten ? open.detail
                                                                 : QStringLiteral("written");
    });
    // The body must have run under the limit. The text explains otherwise.
    ASSERT_TRUE(outcome.ran) << outcome.text.toStdString();
    EXPECT_TRUE(outcome.text.contains(mirax::test::diskFullReason())) << outcome.text.toStdString();
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The failed write of the defaults over the data folder's copy leaves the earlier bytes
    // unchanged.
    EXPECT_EQ(after.readAll(), QByteArray("<earlier/>"));
}
