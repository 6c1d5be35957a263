#include <gtest/gtest.h>

#include "base/ini.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace mirax;

namespace {

class IniTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("TEST.ini")); }

    void put(const QByteArray &bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray contents() const
    {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll();
    }
};

} // namespace

TEST_F(IniTest, ReadsLikeThePrivateProfileFunctions)
{
    put("; comment=not a key\r\n"
        "[PCEPI]\r\n"
        "NOME=Maria da Silva\r\n"
        "  cpf   =   12345678901   \r\n"
        "TIPO=\"2 - Decreto\"\r\n"
        "QUOTE1=' single '\r\n"
        "QUOTE2=\"only left\r\n"
        "QUOTE3=\"\"twice\"\"\r\n"
        "MIXED=\"a'\r\n"
        "LIST=a,b,c\\n\r\n"
        "EMPTY=\r\n"
        "EQ=a=b\r\n"
        "TAB=\tx\t\r\n"
        "NOME=second one is ignored\r\n"
        "[Other]\r\n"
        "NOME=other section\r\n"
        "[pcepi]\r\n"
        "LATE=a repeated section is not read\r\n");
    const IniFile ini(path());
    const struct
    {
        const char *section, *key, *value;
    } cases[] = {
        {"PCEPI", "NOME", "Maria da Silva"},
        {"pcepi", "nome", "Maria da Silva"},
        {"PCEPI", "CPF", "12345678901"},
        {"PCEPI", "TIPO", "2 - Decreto"},
        {"PCEPI", "QUOTE1", " single "},
        {"PCEPI", "QUOTE2", "\"only left"},
        {"PCEPI", "QUOTE3", "\"twice\""},
        {"PCEPI", "MIXED", "\"a'"},
        {"PCEPI", "LIST", "a,b,c\\n"},
        {"PCEPI", "EMPTY", ""},
        {"PCEPI", "EQ", "a=b"},
        {"PCEPI", "TAB", "x"},
        {"Other", "NOME", "other section"},
        {"PCEPI", "LATE", "<default>"},
        {"PCEPI", "; comment", "<default>"},
        {"Missing", "NOME", "<default>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                      QStringLiteral("<default>")),
            QString::fromUtf8(c.value))
            << c.section << "/" << c.key;
    EXPECT_EQ(ini.readString(QStringLiteral("PCEPI"), QStringLiteral("NADA")), QString());
    EXPECT_EQ(ini.sections(), QStringList({"PCEPI", "Other"}));
    EXPECT_EQ(ini.keys(QStringLiteral("pcepi")),
        QStringList({"NOME", "cpf", "TIPO", "QUOTE1", "QUOTE2", "QUOTE3", "MIXED", "LIST", "EMPTY",
            "EQ", "TAB"}));
}

TEST_F(IniTest, MissingFileReadsEmpty)
{
    const IniFile ini(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("B")), QString());
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")),
        QStringLiteral("d"));
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_TRUE(ini.keys(QStringLiteral("A")).isEmpty());
}

TEST_F(IniTest, TextIsWindows1252)
{
    put("[S]\r\nK=Jos\xe9 Concei\xe7\xe3o \x80\r\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")),
        QString::fromUtf8("José Conceição €"));
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QString::fromUtf8("Órgão – nº")));
    EXPECT_EQ(contents(), QByteArray("[S]\r\nK=\xd3rg\xe3o \x96 n\xba\r\n"));
}

TEST_F(IniTest, ACharacterTheCodePageLacksIsWrittenAsAQuestionMark)
{
    // Not as Ctrl-Z (0x1A), which a text editor shows as nothing and which ends a file for
    // older readers; the line reads back as the file now holds it.
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("K"),
        QString::fromUtf8("\xce\xa9 \xf0\x9f\x98\x80 \xe2\x82\xac")));
    EXPECT_EQ(contents(), QByteArray("[S]\r\nK=? ? \x80\r\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")),
        QString::fromUtf8("? ? \xe2\x82\xac"));
}

TEST_F(IniTest, WritesCreateWhatIsMissing)
{
    const struct
    {
        const char *before;
        const char *section, *key, *value;
        const char *after;
    } cases[] = {
        // no file
        {nullptr, "PCEPI", "NOME", "Ana", "[PCEPI]\r\nNOME=Ana\r\n"},
        // replaced in place, with the key's spelling in the file; everything else kept
        {"; top\r\n[PCEPI]\r\n nome = old \r\nCPF=1\r\n\r\n[X]\r\nNOME=x\r\n", "pcepi", "NOME",
            "new", "; top\r\n[PCEPI]\r\nnome=new\r\nCPF=1\r\n\r\n[X]\r\nNOME=x\r\n"},
        // new key after the section's last line, before the blank line
        {"[PCEPI]\r\nCPF=1\r\n\r\n[X]\r\nA=1\r\n", "PCEPI", "NOME", "b",
            "[PCEPI]\r\nCPF=1\r\nNOME=b\r\n\r\n[X]\r\nA=1\r\n"},
        // new section at the end; a last line without a line end gets one
        {"[X]\r\nA=1", "PCEPI", "NOME", "c", "[X]\r\nA=1\r\n[PCEPI]\r\nNOME=c\r\n"},
        // section header is the last line
        {"[PCEPI]", "PCEPI", "NOME", "d", "[PCEPI]\r\nNOME=d\r\n"},
        // values are written as given: blanks, commas, quotes, backslashes
        {nullptr, "S", "K", "  a, b ; \"c\" \\ ", "[S]\r\nK=  a, b ; \"c\" \\ \r\n"},
        // a line break inside a value cannot become a line of its own
        {nullptr, "S", "K", "a\r\nb", "[S]\r\nK=a  b\r\n"},
        // LF-only files keep their line ends
        {"[S]\nA=1\n", "S", "B", "2", "[S]\nA=1\nB=2\n"},
    };
    for (const auto &c : cases) {
        QFile::remove(path());
        if (c.before)
            put(c.before);
        const IniFile ini(path());
        EXPECT_TRUE(ini.writeString(
            QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value)));
        EXPECT_EQ(contents(), QByteArray(c.after)) << (c.before ? c.before : "<no file>");
    }
}

TEST_F(IniTest, RoundTripOfVerbatimValues)
{
    const IniFile ini(path());
    const QString values[] = {QStringLiteral("a,b,c"), QStringLiteral("C:\\SAGRES\\"),
        QStringLiteral("x=y"), QStringLiteral("%1 @Variant(x)"), QStringLiteral("")};
    for (const QString &v : values) {
        ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("K"), v));
        EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("?")), v);
    }
}

TEST_F(IniTest, NothingIsCached)
{
    const IniFile ini(path());
    put("[S]\r\nK=1\r\n");
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("1"));
    put("[S]\r\nK=2\r\n");
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("2"));
}

TEST_F(IniTest, FailedWritesKeepTheFile)
{
    // Folder missing.
    const IniFile nowhere(dir.filePath(QStringLiteral("no/such/folder/x.ini")));
    EXPECT_FALSE(
        nowhere.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));

    // Read-only file: refused, contents untouched.
    put("[S]\r\nK=1\r\n");
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    const IniFile ini(path());
    EXPECT_FALSE(ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2")));
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(contents(), QByteArray("[S]\r\nK=1\r\n"));

    // A folder where the file should be.
    const IniFile folder(dir.path());
    EXPECT_FALSE(folder.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());

    // No section or key name.
    EXPECT_FALSE(ini.writeString(QString(), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_FALSE(ini.writeString(QStringLiteral("S"), QStringLiteral(" "), QStringLiteral("v")));
    EXPECT_EQ(contents(), QByteArray("[S]\r\nK=1\r\n"));
}

// Every kind of line end, mixed in one file: no value keeps a CR, and a write gives back
// every other line byte for byte.
TEST_F(IniTest, EveryLineEndEndsALine)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"CR LF", "[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=/srv/orbe/\r\n"},
        {"LF", "[ORBE]\nAno=2008\nCaminho_Base_Dados=/srv/orbe/\n"},
        {"CR", "[ORBE]\rAno=2008\rCaminho_Base_Dados=/srv/orbe/\r"},
        {"CR CR LF", "[ORBE]\r\r\nAno=2008\r\r\nCaminho_Base_Dados=/srv/orbe/\r\r\n"},
        {"mixed, no last line end", "[ORBE]\r\r\nAno=2008\rCaminho_Base_Dados=/srv/orbe/"},
        {"CR CR CR LF", "[ORBE]\r\r\r\nAno=2008\r\n\r\r\nCaminho_Base_Dados=/srv/orbe/\r\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        put(c.bytes);
        const IniFile ini(path());
        EXPECT_EQ(
            ini.readString(QStringLiteral("ORBE"), QStringLiteral("Ano")), QStringLiteral("2008"));
        EXPECT_EQ(ini.readString(QStringLiteral("ORBE"), QStringLiteral("Caminho_Base_Dados")),
            QStringLiteral("/srv/orbe/"));
        EXPECT_EQ(ini.keys(QStringLiteral("ORBE")),
            (QStringList {QStringLiteral("Ano"), QStringLiteral("Caminho_Base_Dados")}));

        ASSERT_TRUE(
            ini.writeString(QStringLiteral("ORBE"), QStringLiteral("Ano"), QStringLiteral("2009")));
        QByteArray expected = c.bytes;
        expected.replace("Ano=2008", "Ano=2009");
        EXPECT_EQ(contents(), expected);
        // The same through the bytes' own entry point.
        EXPECT_EQ(parseIniBytes(c.bytes).toBytes(), c.bytes);
    }
}

TEST_F(IniTest, AUtf8ByteOrderMarkMeansUtf8AndStays)
{
    put("\xEF\xBB\xBF[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=/dados/Concei\xC3\xA7\xC3\xA3o/\r\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.sections(), QStringList {QStringLiteral("ORBE")});
    EXPECT_EQ(ini.readString(QStringLiteral("ORBE"), QStringLiteral("Caminho_Base_Dados")),
        QString::fromUtf8("/dados/Conceição/"));
    ASSERT_TRUE(ini.writeString(
        QStringLiteral("ORBE"), QStringLiteral("Servidor"), QString::fromUtf8("São João")));
    EXPECT_EQ(contents(),
        QByteArray("\xEF\xBB\xBF[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=/dados/Concei\xC3\xA7\xC3"
                   "\xA3o/\r\nServidor=S\xC3\xA3o Jo\xC3\xA3o\r\n"));

    // Without the mark the same bytes are Windows-1252, as Windows reads them.
    put("[ORBE]\r\nK=Concei\xC3\xA7\xC3\xA3o\r\n");
    EXPECT_EQ(ini.readString(QStringLiteral("ORBE"), QStringLiteral("K")),
        QString::fromUtf8("ConceiÃ§Ã£o"));
}

TEST_F(IniTest, AFileOverOneMegabyteIsNotRead)
{
    QByteArray big = "[ORBE]\r\nAno=2008\r\n";
    big += QByteArray(kMaxIniFileSize, ';');
    put(big);
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("ORBE"), QStringLiteral("Ano"), QStringLiteral("-")),
        QStringLiteral("-"));
    IniText text;
    QString error;
    EXPECT_FALSE(ini.read(&text, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("1 MB"))) << error.toStdString();
    EXPECT_FALSE(ini.writeString(
        QStringLiteral("ORBE"), QStringLiteral("Ano"), QStringLiteral("2009"), &error));
    // The file as the user's system writes its name.
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path()))) << error.toStdString();
    EXPECT_EQ(contents().size(), big.size());

    // Just under the limit reads.
    big.chop(big.size() - kMaxIniFileSize);
    put(big);
    EXPECT_EQ(
        ini.readString(QStringLiteral("ORBE"), QStringLiteral("Ano")), QStringLiteral("2008"));
}

// A hand-edited file whose last line ends in a bare CR: what a write adds after that line
// must not join it (the written value could not be read back, and the last value would take
// the new lines into it).
TEST_F(IniTest, WriteAfterALastLineEndingInABareCarriageReturn)
{
    const struct
    {
        const char *before;
        const char *section; // of the last line
    } cases[] = {
        {"[X]\r\nA=1\r", "X"},
        {"[X]\rA=1\r", "X"}, // no LF anywhere
        {"[PCEPI]\r\nA=1\r", "PCEPI"},
        {"[PCEPI]\r\nA=1\r\r", "PCEPI"},
    };
    for (const auto &c : cases) {
        put(c.before);
        const IniFile ini(path());
        const QString section = QString::fromLatin1(c.section);
        const QString last = ini.readString(section, QStringLiteral("A"));
        ASSERT_TRUE(ini.writeString(
            QStringLiteral("PCEPI"), QStringLiteral("NOME"), QStringLiteral("Ana")));
        EXPECT_EQ(
            ini.readString(QStringLiteral("PCEPI"), QStringLiteral("NOME")), QStringLiteral("Ana"))
            << c.before;
        EXPECT_EQ(ini.readString(section, QStringLiteral("A")), last) << c.before;
        // and the next write finds what the first one wrote
        ASSERT_TRUE(
            ini.writeString(QStringLiteral("PCEPI"), QStringLiteral("CPF"), QStringLiteral("1")));
        EXPECT_EQ(
            ini.readString(QStringLiteral("PCEPI"), QStringLiteral("NOME")), QStringLiteral("Ana"))
            << c.before;
        EXPECT_EQ(
            ini.readString(QStringLiteral("PCEPI"), QStringLiteral("CPF")), QStringLiteral("1"))
            << c.before;
        EXPECT_EQ(ini.readString(section, QStringLiteral("A")), last) << c.before;
        EXPECT_EQ(contents().count("[PCEPI]"), 1) << contents().toStdString();
    }
}
