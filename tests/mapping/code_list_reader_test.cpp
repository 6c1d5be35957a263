// The code-list packets as users bring them, and the default lists as we write them.
#include <gtest/gtest.h>

#include "base/messages.h"
#include "mapping/code_list.h"
#include "mapping/code_list_printing.h"
#include "support/recording_messenger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mirax;
using namespace mirax::mapping;

namespace {

// Field metadata that declares CODIGO and DESCRICAO as string fields. Most packets here reuse it;
// the "no fields" invalid case leaves METADATA out and must be refused with a message naming both
// fields.
const QByteArray kFields = "<METADATA><FIELDS>"
                           "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"256\"/>"
                           "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"256\"/>"
                           "</FIELDS><PARAMS/></METADATA>";

// Wraps rows in the DATAPACKET, METADATA and ROWDATA frame after the given declaration. An empty
// declaration gives a packet with no XML prolog. A custom `fields` lets a case vary the field list
// or its letter case.
QByteArray packet(
    const QByteArray &declaration, const QByteArray &rows, const QByteArray &fields = kFields)
{
    return declaration + "<DATAPACKET Version=\"2.0\">" + fields + "<ROWDATA>" + rows
        + "</ROWDATA></DATAPACKET>";
}

// Declares no encoding, so the reader has to choose one from the bytes. The windows1252 variant
// relies on this.
const QByteArray kPlainDeclaration = "<?xml version=\"1.0\" standalone=\"yes\"?>";

// Uses EXPECT rather than ASSERT, so a refused packet prints its error and still returns its
// (empty) rows. The caller's comparison then also reports what was expected.
QList<CodeListRow> rowsOf(const QByteArray &bytes)
{
    const CodeListPacket p = readCodeListPacket(bytes);
    EXPECT_TRUE(p.ok) << p.error.toStdString();
    return p.rows;
}

// Builds expected rows from UTF-8 source literals. Expectations stay readable whatever encoding
// the packet bytes under test use.
CodeListRow row(const char *codigo, const char *descricao)
{
    return {QString::fromUtf8(codigo), QString::fromUtf8(descricao)};
}

// Written as a void function because ASSERT_TRUE can only be used in functions returning void. A
// failed open stops this helper before the write.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// One well-formed packet and the rows it must give, in order. `name` both labels the failure
// output and becomes the generated test name.
struct PacketVariant
{
    const char *name;
    QByteArray bytes;
    QList<CodeListRow> expected;
};

// Lets gtest show a failing parameter by its name instead of dumping the packet bytes.
void PrintTo(const PacketVariant &v, std::ostream *os)
{
    *os << v.name;
}

class CodeListReaderVariants : public ::testing::TestWithParam<PacketVariant>
{
};

// Compares whole lists, so a missing, extra, reordered or untrimmed row fails the case.
TEST_P(CodeListReaderVariants, ReadsRowsAsThePlatformShowsThem)
{
    const PacketVariant &v = GetParam();
    EXPECT_EQ(rowsOf(v.bytes), v.expected) << v.name;
}

// The change-log case shows the merge rules. A RowState 1 row followed by RowState 8 takes the
// changed fields, so A gets "new a" and G gets code "G2" with "old g" kept. States 2, 3 and 6 are
// dropped; 4, 12 and 64 are kept. An 8 after a plain row is ignored: E stays and E2 is gone. A
// trailing 1 with no 8 after it (J) is kept. Padding cases expect both leading and trailing blanks
// trimmed, and an all-blank description becomes empty.
INSTANTIATE_TEST_SUITE_P(Packets, CodeListReaderVariants,
    ::testing::Values(
        // The platform's own form: 8-bit Windows-1252, no encoding declared.
        PacketVariant {"windows1252",
            packet(kPlainDeclaration,
                "<ROW CODIGO=\"10000010\" DESCRICAO=\"CONSIGNA\xC7\xD5"
                "ES - INSS\"/>"
                "<ROW CODIGO=\"10000015\" DESCRICAO=\"D\xC9"
                "BITOS \x96 \x80 \x93X\x94\"/>"),
            {row("10000010", "CONSIGNAÇÕES - INSS"), row("10000015", "DÉBITOS – € “X”")}},
        PacketVariant {"utf8 declared",
            packet("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
                "<ROW CODIGO=\"01\" DESCRICAO=\"Recursos de Conv\xC3\xAAnios\"/>"),
            {row("01", "Recursos de Convênios")}},
        PacketVariant {"iso-8859-1 declared",
            packet("<?xml version='1.0' encoding='ISO-8859-1'?>\r\n",
                "<ROW CODIGO=\"09\" DESCRICAO=\"Sa\xFA"
                "de\"/>"),
            {row("09", "Saúde")}},
        PacketVariant {"character references",
            packet(kPlainDeclaration,
                "<ROW CODIGO=\"&#49;0\" DESCRICAO=\"CONSIGNA&#199;&#xD5;ES &amp; "
                "&quot;IR&quot; &lt;x&gt; &apos;\"/>"),
            {row("10", "CONSIGNAÇÕES & \"IR\" <x> '")}},
        PacketVariant {"attribute order and case",
            packet(kPlainDeclaration,
                "<row descricao=\"Outros\" codigo=\"99\" rowstate=\"4\"/>"
                "<ROW DESCRICAO=\"SUS\" CODIGO=\"09\"/>",
                "<metadata><fields>"
                "<field width=\"256\" fieldtype=\"string\" attrname=\"descricao\"/>"
                "<FIELD WIDTH=\"256\" attrname=\"codigo\" FieldType=\"string\"/>"
                "</fields></metadata>"),
            {row("99", "Outros"), row("09", "SUS")}},
        PacketVariant {"extra attributes and fields",
            packet(kPlainDeclaration,
                "<ROW ID=\"7\" CODIGO=\"01\" ATIVO=\"S\" DESCRICAO=\"Um\" X=\"y\">"
                "<DETALHE><ROWDETALHE CODIGO=\"zz\" DESCRICAO=\"nested\"/>"
                "</DETALHE></ROW>"
                "<ROW CODIGO=\"02\" DESCRICAO=\"Dois\" ATIVO=\"N\"/>",
                "<METADATA><FIELDS>"
                "<FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
                "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" SUBTYPE="
                "\"FixedChar\" WIDTH=\"256\" required=\"true\"/>"
                "<FIELD attrname=\"ATIVO\" fieldtype=\"string\" WIDTH=\"1\"/>"
                "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"256\"/>"
                "<FIELD attrname=\"DETALHE\" fieldtype=\"nested\"><FIELDS>"
                "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"2\"/>"
                "</FIELDS></FIELD>"
                "</FIELDS><PARAMS LCID=\"1046\" CHANGE_LOG=\"1 0 4\"/></METADATA>"),
            {row("01", "Um"), row("02", "Dois")}},
        PacketVariant {"fixed-length padding",
            packet(kPlainDeclaration,
                "<ROW CODIGO=\"10000010      \" DESCRICAO=\"CONSIGNA\xC7\xD5"
                "ES - INSS                 \"/>"
                "<ROW CODIGO=\"  02\" DESCRICAO=\"   \"/>"),
            {row("10000010", "CONSIGNAÇÕES - INSS"), row("02", "")}},
        // A packet saved with its change log: the original of a modified row is followed by
        // the changed fields; deleted rows are still in the file.
        PacketVariant {"change log",
            packet(kPlainDeclaration,
                "<ROW RowState=\"1\" CODIGO=\"A\" DESCRICAO=\"old a\"/>"
                "<ROW RowState=\"8\" DESCRICAO=\"new a\"/>"
                "<ROW RowState=\"3\" CODIGO=\"B\" DESCRICAO=\"deleted b\"/>"
                "<ROW RowState=\"2\" CODIGO=\"C\" DESCRICAO=\"deleted c\"/>"
                "<ROW RowState=\"4\" CODIGO=\"D\" DESCRICAO=\"inserted d\"/>"
                "<ROW CODIGO=\"E\" DESCRICAO=\"plain e\"/>"
                "<ROW RowState=\"8\" CODIGO=\"E2\"/>"
                "<ROW RowState=\"12\" CODIGO=\"F\" DESCRICAO=\"inserted f\"/>"
                "<ROW RowState=\"1\" CODIGO=\"G \" DESCRICAO=\"old g\"/>"
                "<ROW RowState=\"8\" CODIGO=\"G2  \"/>"
                "<ROW RowState=\"6\" CODIGO=\"H\" DESCRICAO=\"inserted, deleted\"/>"
                "<ROW RowState=\"64\" CODIGO=\"I\" DESCRICAO=\"details\"/>"
                "<ROW RowState=\"1\" CODIGO=\"J\" DESCRICAO=\"j\"/>"),
            {row("A", "new a"), row("D", "inserted d"), row("E", "plain e"), row("F", "inserted f"),
                row("G2", "old g"), row("I", "details"), row("J", "j")}},
        PacketVariant {"no rows", packet(kPlainDeclaration, ""), {}},
        PacketVariant {"no ROWDATA at all",
            kPlainDeclaration + "<DATAPACKET Version=\"2.0\">" + kFields + "</DATAPACKET>", {}},
        PacketVariant {"utf8 without declaration",
            packet("", "<ROW CODIGO=\"03\" DESCRICAO=\"DEP\xC3\x93SITOS\"/>"),
            {row("03", "DEPÓSITOS")}},
        PacketVariant {"declared utf8 holding windows-1252",
            packet("<?xml version=\"1.0\" encoding=\"utf-8\"?>",
                "<ROW CODIGO=\"03\" DESCRICAO=\"DEP\xD3SITOS\"/>"),
            {row("03", "DEPÓSITOS")}},
        PacketVariant {"utf8 byte-order mark",
            "\xEF\xBB\xBF"
                + packet(kPlainDeclaration, "<ROW CODIGO=\"03\" DESCRICAO=\"DEP\xC3\x93SITOS\"/>"),
            {row("03", "DEPÓSITOS")}},
        PacketVariant {"text after the packet",
            packet(kPlainDeclaration, "<ROW CODIGO=\"1\" DESCRICAO=\"x\"/>")
                + QByteArray("\r\n\0\0garbage", 11),
            {row("1", "x")}}),
    [](const ::testing::TestParamInfo<PacketVariant> &info) {
        // gtest accepts only letters, digits and underscores in parameter names. Every other
        // character becomes '_', so "iso-8859-1 declared" turns into "iso_8859_1_declared".
        std::string name;
        // Casting to unsigned char keeps std::isalnum defined for bytes above 127.
        for (char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A packet the reader must refuse. `errorPart` is a piece of the Portuguese message that must
// appear in the error, not its full text.
struct InvalidPacket
{
    const char *name;
    QByteArray bytes;
    const char *errorPart;
};

void PrintTo(const InvalidPacket &v, std::ostream *os)
{
    *os << v.name;
}

class CodeListReaderInvalid : public ::testing::TestWithParam<InvalidPacket>
{
};

// A refusal must carry no rows and a reason, matching what the fuzz target also demands of any
// input that fails to read.
TEST_P(CodeListReaderInvalid, IsRefusedWithAReason)
{
    const InvalidPacket &v = GetParam();
    const CodeListPacket p = readCodeListPacket(v.bytes);
    EXPECT_FALSE(p.ok) << v.name;
    EXPECT_TRUE(p.rows.isEmpty());
    EXPECT_TRUE(p.error.contains(QString::fromUtf8(v.errorPart))) << p.error.toStdString();
}

// Two complete rows, from which the "cut" cases take prefixes. "cut in a row" ends three
// characters into "10000011", inside the second row's CODIGO value. "cut after a row" ends just
// before </ROWDATA>.
const QByteArray kWhole = packet(kPlainDeclaration,
    "<ROW CODIGO=\"10000010\" DESCRICAO=\"INSS\"/>"
    "<ROW CODIGO=\"10000011\" DESCRICAO=\"ISS\"/>");

// The cases range from empty and whitespace-only bytes, through truncated packets, CSV and binary
// data, and XML whose root is not DATAPACKET, to an encoding name the reader cannot use. The error
// must quote that encoding name back.
INSTANTIATE_TEST_SUITE_P(Packets, CodeListReaderInvalid,
    ::testing::Values(InvalidPacket {"empty", QByteArray(), "vazio"},
        InvalidPacket {"blank", QByteArray(" \r\n\t"), "vazio"},
        InvalidPacket {"cut in a row", kWhole.left(kWhole.indexOf("10000011") + 3), "incompleto"},
        InvalidPacket {"cut after a row", kWhole.left(kWhole.indexOf("</ROWDATA>")), "incompleto"},
        InvalidPacket {"not xml", QByteArray("CODIGO;DESCRICAO\r\n01;Recursos\r\n"), "XML"},
        InvalidPacket {"binary", QByteArray("\x00\x01\x02PK\x03\x04", 7), "XML"},
        InvalidPacket {"another xml",
            QByteArray("<html><body>Arquivo n\xE3o encontrado</body></html>"), "DATAPACKET"},
        InvalidPacket {"no fields",
            QByteArray("<DATAPACKET Version=\"2.0\"><ROWDATA><ROW CODIGO=\"1\" "
                       "DESCRICAO=\"x\"/></ROWDATA></DATAPACKET>"),
            "CODIGO e DESCRICAO"},
        InvalidPacket {"unknown encoding",
            packet("<?xml version=\"1.0\" encoding=\"x-nonsense-42\"?>", ""), "x-nonsense-42"}),
    [](const ::testing::TestParamInfo<InvalidPacket> &info) {
        std::string name;
        for (char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Round trip for each list that has defaults. Writing the defaults to a file and reading the file
// back must give the same rows in the same order.
TEST(CodeListWriter, DefaultListsAreWrittenAndReadBack)
{
    QTemporaryDir dir;
    // Covers only lists 01, 03 and 08; list 11 has no defaults to write.
    for (const QString &lista :
        {QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("08")}) {
        const CodeListInfo *info = codeListInfo(lista);
        ASSERT_NE(info, nullptr);
        const QString path = dir.filePath(info->fileName);
        QString error;
        ASSERT_TRUE(writeCodeListFile(path, info->defaults, &error)) << error.toStdString();
        const CodeListPacket back = readCodeListFile(path);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        EXPECT_EQ(back.rows, info->defaults) << lista.toStdString();
    }
}

// The writer declares UTF-8 and marks both fields FixedChar. It encodes "ação" as UTF-8 bytes and
// escapes &, " and < so that the text reads back unchanged.
TEST(CodeListWriter, WritesADeclaredPacketInThePlatformsForm)
{
    const QByteArray bytes
        = codeListPacketBytes({{QStringLiteral("1"), QStringLiteral("A & \"B\" <C> ação")}});
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<FIELD attrname=\"CODIGO\" fieldtype=\"string\" "
                               "SUBTYPE=\"FixedChar\" WIDTH=\"256\"/>"));
    EXPECT_TRUE(bytes.contains("<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" "
                               "SUBTYPE=\"FixedChar\" WIDTH=\"256\"/>"));
    EXPECT_TRUE(bytes.contains("a\xC3\xA7\xC3\xA3o"));
    EXPECT_EQ(rowsOf(bytes), QList<CodeListRow>({row("1", "A & \"B\" <C> ação")}));
}

// List 05 is unknown, so the lookup returns null. List 11 is known but has an empty default list.
// The counts 11, 16 and 13 are the sizes the open tests below also expect.
TEST(CodeListDefaults, HoldTheCourtsListsInOrder)
{
    const CodeListInfo *l08 = codeListInfo(QStringLiteral("08"));
    const CodeListInfo *l03 = codeListInfo(QStringLiteral("03"));
    const CodeListInfo *l01 = codeListInfo(QStringLiteral("01"));
    const CodeListInfo *l11 = codeListInfo(QStringLiteral("11"));
    ASSERT_TRUE(l08 && l03 && l01 && l11);
    EXPECT_EQ(codeListInfo(QStringLiteral("05")), nullptr);
    EXPECT_EQ(l08->fileName, QStringLiteral("MIRAXRECEITAEXT2008.XML"));
    EXPECT_EQ(l03->fileName, QStringLiteral("MIRAXDESPESAEXT2008.XML"));
    EXPECT_EQ(l01->fileName, QStringLiteral("MIRAXFONTE2008.XML"));
    EXPECT_EQ(l11->fileName, QStringLiteral("MIRAXRECEITAORC2008.XML"));
    ASSERT_EQ(l08->defaults.size(), 11);
    ASSERT_EQ(l03->defaults.size(), 16);
    ASSERT_EQ(l01->defaults.size(), 13);
    EXPECT_TRUE(l11->defaults.isEmpty());
    EXPECT_EQ(l08->defaults.first(), row("10000010", "CONSIGNAÇÕES - INSS"));
    EXPECT_EQ(l08->defaults.last(), row("10000020", "CONDIGNAÇÕES PREVIDENCIÁRIAS - SAÚDE **"));
    EXPECT_EQ(l03->defaults[1], row("20000011", "SERVIÇO DA DIVIDA"));
    EXPECT_EQ(l03->defaults.last(), row("20000025", "Transferência para outros fundos"));
    EXPECT_EQ(l01->defaults[11], row("12", "Recursos Previdênciários"));
    EXPECT_EQ(l01->defaults.last(), row("99", "Outros"));
}

// Gives each test a TABDEF folder, where lists are looked for, and an ARQ2008 data folder, where
// defaults are written. Both paths end in '/' because the tests append file names directly.
class CodeListOpenTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString td() const { return dir.filePath(QStringLiteral("TABDEF")) + QLatin1Char('/'); }
    QString d() const { return dir.filePath(QStringLiteral("ARQ2008")) + QLatin1Char('/'); }
    // Creates both folders, so only the tests that pass other paths meet a missing or blocked
    // folder.
    void SetUp() override
    {
        QDir().mkpath(td());
        QDir().mkpath(d());
    }
};

// With no file in TABDEF, the defaults are written to the data folder and TABDEF stays empty. A
// later open still finds nothing in TABDEF, so it writes the 11 defaults again over the edited
// single-row file.
TEST_F(CodeListOpenTest, MissingFileGivesTheDefaultsAndWritesThemToTheDataFolder)
{
    const CodeListOpen first = openCodeList(QStringLiteral("08"), td(), d());
    EXPECT_EQ(first.status, CodeListStatus::DefaultsWritten);
    EXPECT_EQ(first.rows, codeListInfo(QStringLiteral("08"))->defaults);
    EXPECT_EQ(first.file, d() + QStringLiteral("MIRAXRECEITAEXT2008.XML"));
    const CodeListPacket written = readCodeListFile(first.file);
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.rows, first.rows);
    EXPECT_FALSE(QFile::exists(td() + QStringLiteral("MIRAXRECEITAEXT2008.XML")));

    // The data folder is not where lists are looked for: the defaults are built again, and
    // whatever was left in the data folder is replaced.
    writeBytes(first.file, codeListPacketBytes({row("X", "edited")}));
    const CodeListOpen second = openCodeList(QStringLiteral("08"), td(), d());
    EXPECT_EQ(second.status, CodeListStatus::DefaultsWritten);
    EXPECT_EQ(second.rows.size(), 11);
    EXPECT_EQ(readCodeListFile(first.file).rows.size(), 11);
}

// When both folders are the same, the written defaults are found by the next open and reported as
// Loaded. From then on an edited file replaces the defaults entirely.
TEST_F(CodeListOpenTest, DefaultsAreReadBackWhenBothFoldersAreTheSame)
{
    const CodeListOpen first = openCodeList(QStringLiteral("01"), td(), td());
    EXPECT_EQ(first.status, CodeListStatus::DefaultsWritten);
    EXPECT_EQ(first.rows.size(), 13);

    const CodeListOpen second = openCodeList(QStringLiteral("01"), td(), td());
    EXPECT_EQ(second.status, CodeListStatus::Loaded);
    EXPECT_EQ(second.rows, first.rows);

    // And from then on the file is what counts.
    writeBytes(second.file, codeListPacketBytes({row("77", "Fonte nova")}));
    const CodeListOpen third = openCodeList(QStringLiteral("01"), td(), td());
    EXPECT_EQ(third.status, CodeListStatus::Loaded);
    EXPECT_EQ(third.rows, QList<CodeListRow>({row("77", "Fonte nova")}));
}

// A lower-case file name in TABDEF is still found, and the reported path keeps its actual case.
// Its padded values are trimmed. Nothing is written to the data folder when a list loads.
TEST_F(CodeListOpenTest, FileNamesMatchWithoutRegardToCase)
{
    writeBytes(td() + QStringLiteral("miraxfonte2008.xml"),
        packet(kPlainDeclaration, "<ROW CODIGO=\"01 \" DESCRICAO=\"Impostos  \"/>"));
    const CodeListOpen result = openCodeList(QStringLiteral("01"), td(), d());
    EXPECT_EQ(result.status, CodeListStatus::Loaded);
    EXPECT_EQ(result.rows, QList<CodeListRow>({row("01", "Impostos")}));
    EXPECT_EQ(result.file, td() + QStringLiteral("miraxfonte2008.xml"));
    EXPECT_TRUE(QDir(d()).isEmpty());
}

// A file in the data folder whose name differs only in case is overwritten in place. The folder
// still holds one file with the old name, now holding the 16 defaults.
TEST_F(CodeListOpenTest, DefaultsReplaceACopyOfAnotherCaseInTheDataFolder)
{
    writeBytes(d() + QStringLiteral("MiraxDespesaExt2008.xml"), QByteArray("old"));
    const CodeListOpen result = openCodeList(QStringLiteral("03"), td(), d());
    EXPECT_EQ(result.status, CodeListStatus::DefaultsWritten);
    EXPECT_EQ(result.rows.size(), 16);
    EXPECT_EQ(
        QDir(d()).entryList(QDir::Files), QStringList({QStringLiteral("MiraxDespesaExt2008.xml")}));
    EXPECT_EQ(readCodeListFile(result.file).rows.size(), 16);
}

// List 11 has no defaults, so a missing file gives Missing with no rows and nothing written. The
// report is one Information message telling the user to download the auxiliary files, with no file
// path in the text.
TEST_F(CodeListOpenTest, BudgetRevenueListHasNoDefaults)
{
    test::RecordingMessenger messenger;
    const CodeListOpen result = openCodeList(QStringLiteral("11"), td(), d());
    EXPECT_EQ(result.status, CodeListStatus::Missing);
    EXPECT_TRUE(result.rows.isEmpty());
    EXPECT_EQ(result.file, td() + QStringLiteral("MIRAXRECEITAORC2008.XML"));
    EXPECT_TRUE(QDir(d()).isEmpty());
    reportCodeListOpen(result, messenger);
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_EQ(messenger.messages[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(messenger.messages[0].text,
        QStringLiteral("Arquivo XML não encontrado, faça o Download do Módulo:\r\r"
                       "Arquivos Auxiliares (Tabdef)\r\rInstale a Atualização "));
    EXPECT_EQ(messenger.messages[0].icon, MessageIcon::Information);
}

// A truncated packet in TABDEF gives Invalid. The broken file is not replaced by defaults. The
// report is a Warning that names the file with native separators.
TEST_F(CodeListOpenTest, InvalidFileIsNamedAndNothingElseHappens)
{
    const QString file = td() + QStringLiteral("MIRAXRECEITAEXT2008.XML");
    writeBytes(file, QByteArray("<DATAPACKET Version=\"2.0\"><METADATA>"));
    const CodeListOpen result = openCodeList(QStringLiteral("08"), td(), d());
    EXPECT_EQ(result.status, CodeListStatus::Invalid);
    EXPECT_TRUE(result.rows.isEmpty());
    EXPECT_EQ(result.file, file);
    EXPECT_TRUE(QDir(d()).isEmpty()); // no defaults in place of a broken file

    test::RecordingMessenger messenger;
    reportCodeListOpen(result, messenger);
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_TRUE(messenger.messages[0].text.contains(QDir::toNativeSeparators(file)));
    EXPECT_EQ(messenger.messages[0].icon, MessageIcon::Warning);
}

// `blocked` is a regular file, so "blocked/sub/" cannot be created. The 11 defaults are still
// returned, with status DefaultsNotWritten, and the message names the list's file.
TEST_F(CodeListOpenTest, DefaultsStillShownWhenTheyCannotBeWritten)
{
    // A data folder that is a file cannot take the list.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    writeBytes(blocked, QByteArray("x"));
    const CodeListOpen result = openCodeList(QStringLiteral("08"), td(), blocked + "/sub/");
    EXPECT_EQ(result.status, CodeListStatus::DefaultsNotWritten);
    EXPECT_EQ(result.rows.size(), 11);
    test::RecordingMessenger messenger;
    reportCodeListOpen(result, messenger);
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_TRUE(messenger.messages[0].text.contains(QStringLiteral("MIRAXRECEITAEXT2008.XML")));
}

// ARQ2009 does not exist beforehand; opening a list creates it and writes the defaults there.
TEST_F(CodeListOpenTest, MissingDataFolderIsCreated)
{
    const QString data = dir.filePath(QStringLiteral("ARQ2009")) + QLatin1Char('/');
    const CodeListOpen result = openCodeList(QStringLiteral("03"), td(), data);
    EXPECT_EQ(result.status, CodeListStatus::DefaultsWritten);
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("MIRAXDESPESAEXT2008.XML")));
}
