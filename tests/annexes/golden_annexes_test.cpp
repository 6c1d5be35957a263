// The annexes of the demo installation's March, consolidated, as `mirax8-cli annex all
// --month 03 --csv` writes them, against the files kept in tests/golden/annexes/03/: each
// annex's spreadsheet (ANEXO_III_03.csv) byte for byte, the text `pdftotext -layout` reads from
// its PDF (ANEXO_III_03.txt) and the command's listing, one line per annex (annex-all.stdout).
// A difference is named by the file (the annex), its line and its column.
//
// The PDF files themselves are not kept: each one carries the moment it was written (and Qt's
// engine, where it writes one, embeds the fonts in an order that changes from run to run: its
// hash tables are seeded per process); neither shows in the text. Which writer wrote each PDF
// is checked here too. When the demo or an annex changes
// on purpose, scripts/update-golden rewrites the kept files (MIRAX_UPDATE_GOLDEN=1) and the
// diff is reviewed like code.
#include <gtest/gtest.h>

#include "support/demo_home.h"
#include "support/golden_files.h"
#include "support/pdf_structure.h"
#include "support/pdf_tools.h"
#include "support/test_database.h"

#include <map>
#include <memory>

using mirax::test::GoldenSet;

namespace {

// The command's standard output among the kept files.
constexpr const char *kListingName = "annex-all.stdout";

class GoldenAnnexes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        MIRAX_SKIP_WITHOUT_PDF_TOOLS();
        s_demo = std::make_unique<mirax::test::DemoHome>();
    }
    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    }
    static void TearDownTestSuite() { s_demo.reset(); }

    // Every annex of the month, consolidated, with its spreadsheet; returns the files as they
    // are kept: the spreadsheets, the PDFs' text and the listing.
    GoldenSet pack(const char *month)
    {
        const QString out = s_demo->folder(QStringLiteral("annexes%1").arg(QLatin1String(month)));
        const auto run = s_demo->cli(
            {QStringLiteral("annex"), QStringLiteral("all"), QStringLiteral("--month"),
                QLatin1String(month), QStringLiteral("--output"), out, QStringLiteral("--csv")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, QByteArray()) << "the demo's month writes no message";

        GoldenSet files {{QString::fromLatin1(kListingName), run.out}};
        for (const auto &[name, bytes] : mirax::test::readGoldenFolder(out)) {
            if (name.endsWith(QLatin1String(".pdf")))
                files[name.chopped(4) + QStringLiteral(".txt")]
                    = mirax::test::pdfLayoutText(out + name);
            else
                files[name] = bytes;
        }
        return files;
    }

    static std::unique_ptr<mirax::test::DemoHome> s_demo;
};

std::unique_ptr<mirax::test::DemoHome> GoldenAnnexes::s_demo;

TEST_F(GoldenAnnexes, MarchConsolidatedMatchesTheKeptOnes)
{
    mirax::test::matchGoldenFolder(mirax::test::goldenFolder(QStringLiteral("annexes/03")),
        pack("03"), mirax::test::kUtf8Lines);
}

// Our PDF writer writes every annex of the month, the logo of Anexos X and XI included; Qt's
// engine takes over a document our writer cannot reproduce exactly, which must not happen to an
// annex unnoticed. Each file is sound on its own, apart from what Poppler would mend.
TEST_F(GoldenAnnexes, MarchIsWrittenByOurPdfWriter)
{
    const QString out = s_demo->folder(QStringLiteral("writers03"));
    const auto run = s_demo->cli({QStringLiteral("annex"), QStringLiteral("all"),
        QStringLiteral("--month"), QStringLiteral("03"), QStringLiteral("--output"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString ours = QStringLiteral("mirax8"), qt = QStringLiteral("Qt");
    const std::map<QString, QString> expected {{"ANEXO_I_03.pdf", ours}, {"ANEXO_II_03.pdf", ours},
        {"ANEXO_III_03.pdf", ours}, {"ANEXO_IV_03.pdf", ours}, {"ANEXO_V_03.pdf", ours},
        {"ANEXO_VI_03.pdf", ours}, {"ANEXO_VII_03.pdf", ours}, {"ANEXO_VIII_03.pdf", ours},
        {"ANEXO_IX_03.pdf", ours}, {"ANEXO_X_03.pdf", ours}, {"ANEXO_XI_03.pdf", ours},
        {"ANEXO_XIII_03.pdf", ours}, {"ANEXO_XVI_03.pdf", ours}};
    // Qt's engine names itself in UTF-16 with a byte order mark: "Qt 6...".
    const QByteArray qtProducer = QByteArray::fromHex("2f50726f64756365722028feff00510074");
    std::map<QString, QString> written;
    for (const auto &[name, bytes] : mirax::test::readGoldenFolder(out)) {
        SCOPED_TRACE(name.toStdString());
        mirax::test::expectSoundPdf(out + name);
        written[name] = bytes.contains("/Producer (mirax8)") ? ours
            : bytes.contains(qtProducer)                     ? qt
                                                             : QStringLiteral("?");
    }
    EXPECT_EQ(written, expected);
}

// How a difference in a kept text file reads: the line and the column (in characters, not
// bytes, past an accented letter), a byte order mark, a line end that changed, a line missing or
// one too many.
TEST(GoldenDifference, NamesTheLineAndColumnOfUtf8Text)
{
    struct Case
    {
        const char *expected;
        const char *actual;
        const char *message;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "A;B\r\nMARÇO;1,00\r\n",
            "\xEF\xBB\xBF"
            "A;B\r\nMARÇO;2,00\r\n",
            "line 2 differs from column 7\n  expected: MARÇO;1,00\\r\\n\n  actual:   "
            "MARÇO;2,00\\r\\n"},
        {"\xEF\xBB\xBF"
         "A;B\r\n",
            "\xEF\xBB\xBF"
            "A;C\r\n",
            "line 1 differs from column 4\n  expected: \\ufeffA;B\\r\\n\n  actual:   "
            "\\ufeffA;C\\r\\n"},
        {"\xEF\xBB\xBF"
         "A;B\r\n",
            "A;B\r\n",
            "line 1 differs from column 1\n  expected: \\ufeffA;B\\r\\n\n  actual:   A;B\\r\\n"},
        {"a\n\fb\n", "a\nb\n",
            "line 2 differs from column 1\n  expected: \\x0cb\\n\n  actual:   b\\n"},
        {"a\r\n", "a\n", "line 1 differs from column 2\n  expected: a\\r\\n\n  actual:   a\\n"},
        {"a\nb\n", "a\n", "the file ends after 1 lines; the next one expected: b\\n"},
        {"a\n", "a\nb", "the file has more than the 1 lines expected; the next one: b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            mirax::test::firstDifference(c.expected, c.actual, mirax::test::kUtf8Lines), c.message)
            << c.expected;
}

} // namespace
