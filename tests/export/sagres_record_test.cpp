// Record composition, status-list figures and the derived codes of files 6 and 12.
#include "base/db/sql_like.h"
#include "export/account_files.h"
#include "export/budget_files.h"
#include "export/field_format.h"
#include "export/sagres_file.h"
#include "export/sagres_record.h"
#include "export/sagres_run.h"

#include "platform/code_page.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mirax::sagres;

TEST(SagresRecord, FieldsAreWindows1252BytesCutAndPadded)
{
    // "Ação" is 4 bytes in Windows-1252; the euro sign has a code page byte; an emoji has not.
    EXPECT_EQ(Record().field(5, QStringLiteral("Ação€")).bytes(), QByteArray("A\xe7\xe3o\x80"));
    // Each multi-byte UTF-8 sequence here is one character outside the code page and becomes a
    // single '?', so width 4 is filled exactly by "x?y?".
    EXPECT_EQ(Record().field(4, QString::fromUtf8("x\xF0\x9F\x98\x80y\xE4\xB8\xAD")).bytes(),
        QByteArray("x?y?"));
    // A byte the code page leaves unassigned never reaches the file, not even from the
    // control character of the same number.
    EXPECT_EQ(Record()
                  .field(3,
                      QString::fromUtf8("a\xC2\x81"
                                        "b"))
                  .bytes(),
        QByteArray("a?b"));

    // Each field call appends one fixed-width chunk, and bytes() is their concatenation: "AB" is
    // padded to 6, "12345" is cut to "1234", and a null string gives 3 blanks, so the width is 6 +
    // 4 + 3 = 13.
    Record r;
    r.field(6, QStringLiteral("AB")).field(4, QStringLiteral("12345")).field(3, QString());
    EXPECT_EQ(r.bytes(), QByteArray("AB    1234   "));
    EXPECT_EQ(r.width(), 13);

    // A character the code page lacks still takes exactly one byte of the width.
    Record wide;
    // Four characters without a code page byte are given to a width of 3, so the cut keeps three,
    // and each of them is one '?'.
    wide.field(3, QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE5\xAD\x97"));
    EXPECT_EQ(wide.bytes(), QByteArray("???"));

    // Zero and negative widths add nothing rather than failing, so the record stays empty.
    Record none;
    none.field(0, QStringLiteral("lost")).field(-2, QStringLiteral("lost"));
    EXPECT_TRUE(none.bytes().isEmpty());
}

// A field is the text with its control characters blanked, in Windows-1252 ("?" for what the
// code page lacks), cut or padded to the width: composed field after field, at every width,
// also where a cut falls inside a surrogate pair or next to a lone surrogate.
TEST(SagresRecord, EveryWidthGivesTheCodePageBytesOfTheCleanedText)
{
    // The inputs cover a null string, Windows-1252 punctuation, surrogate pairs, lone surrogates,
    // and characters from the control, C1 and Latin-1 ranges, as well as the first character past
    // Latin-1.
    const QString texts[] = {QString(), QStringLiteral("Ação€ – “x”"),
        QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80z"),
        QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00),
        QStringLiteral("\t\x7F") + QChar(0x81) + QChar(0x9D) + QChar(0xA0) + QChar(0xFF)
            + QChar(0x100) + QStringLiteral("\r\n")};
    for (const QString &text : texts) {
        // The expected cleaning is recomputed independently of Record: only code units below 0x20
        // and DEL become spaces, and the encoder handles everything else, such as 0x81.
        QString clean = text;
        for (QChar &c : clean)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = QLatin1Char(' ');
        const QByteArray bytes
            = mirax::platform::encodeWin1252(clean, mirax::platform::Win1252Gaps::Replaced);
        // One record is reused across all widths, so the expected bytes accumulate and the test
        // also checks that each field is appended after the previous ones.
        Record r;
        QByteArray expected;
        // The widths run two past the encoded length, so both cutting and padding are exercised.
        for (int width = 0; width <= bytes.size() + 2; ++width) {
            SCOPED_TRACE(width);
            r.field(width, text);
            // For example, with 5 encoded bytes, width 3 keeps the first 3 bytes, and width 7 adds
            // all 5 bytes plus 2 spaces.
            expected += bytes.left(width) + QByteArray(std::max(0, width - int(bytes.size())), ' ');
            EXPECT_EQ(r.bytes(), expected);
        }
    }
}

TEST(SagresRecord, LineBreaksInsideAFieldBecomeBlanks)
{
    Record r;
    // From the expected bytes, each filler() adds "000000"; the 8-character text has its CR and LF
    // blanked, and two pad spaces bring it to width 10.
    r.filler().field(10, QStringLiteral("AB\r\nCD\nE")).filler();
    EXPECT_EQ(r.bytes(), QByteArray("000000AB  CD E  000000"));
    EXPECT_FALSE(r.bytes().contains('\r'));
    EXPECT_FALSE(r.bytes().contains('\n'));
}

TEST(SagresRecord, ControlCharactersInsideAFieldBecomeBlanks)
{
    // NUL, TAB, FF, Ctrl-Z, ESC and DEL would stop or confuse the court's reader.
    const QString text = QStringLiteral("A") + QChar(0) + QStringLiteral("B\tC\fD") + QChar(0x1A)
        + QStringLiteral("E") + QChar(0x1B) + QStringLiteral("F") + QChar(0x7F)
        + QStringLiteral("G");
    Record r;
    // In the width-3 field, 'Ç' becomes the single byte 0xC7, the 0x01 becomes a blank, and one
    // pad space follows.
    r.field(16, text).field(3, QStringLiteral("Ç\x01"));
    EXPECT_EQ(r.bytes(), QByteArray("A B C D E F G   ") + "\xC7  ");
    // The field operations of the layouts stay as they are: the cleaning is the record's.
    EXPECT_EQ(mirax::LimpaTexto(QStringLiteral("A\tB")), QStringLiteral("A\tB"));
}

TEST(SagresQuery, OutsideValuesAreBound)
{
    // When the run is not consolidated, entityTerm binds entityNumber as an int parameter instead
    // of writing it into the SQL text.
    RunValues run;
    run.consolidated = false;
    run.entityNumber = 2;
    mirax::db::Sql q(QStringLiteral("SELECT X FROM T WHERE A = ?"), {QStringLiteral("a")});
    q.add(run.entityTerm(QStringLiteral(" AND (T.EMPRESA = "), QStringLiteral(")")))
        .like(QStringLiteral(" AND T.BALCO NOT LIKE "),
            mirax::db::prefixPattern(QStringLiteral("41'21")), 6);
    EXPECT_EQ(q.text(),
        QStringLiteral("SELECT X FROM T WHERE A = ? AND (T.EMPRESA = ?) AND T.BALCO "
                       "NOT LIKE CAST(? AS VARCHAR(6))"));
    // The three parameters are the initial "a", the entity number and the pattern.
    ASSERT_EQ(q.params().size(), 3u);
    EXPECT_EQ(std::get<int>(q.params()[1]), 2);
    EXPECT_EQ(std::get<QString>(q.params()[2]), QStringLiteral("41'21%"));

    // A prefix longer than the column widens the cast instead of failing.
    mirax::db::Sql longer;
    // "12345678%" has 9 characters, which is more than the column width of 6, so the cast grows to
    // 9.
    longer.like(QStringLiteral("B LIKE "), mirax::db::prefixPattern(QStringLiteral("12345678")), 6);
    EXPECT_EQ(longer.text(), QStringLiteral("B LIKE CAST(? AS VARCHAR(9))"));

    // A consolidated run makes entityTerm contribute neither text nor a parameter.
    run.consolidated = true;
    mirax::db::Sql all(QStringLiteral("SELECT 1"));
    all.add(run.entityTerm(QStringLiteral(" AND EMPRESA = ")));
    EXPECT_EQ(all.text(), QStringLiteral("SELECT 1"));
    EXPECT_TRUE(all.params().empty());
}

TEST(SagresFileTable, KeepsRunOrderWhateverTheOrderOfAdding)
{
    // The second entry for number 7 replaces the first, so "B.txt" is gone, and files() comes back
    // sorted by number.
    FileTable table;
    table.add({42, QStringLiteral("Fornecedores.txt"), QStringLiteral("42. FORNECEDORES"), {}});
    table.add({7, QStringLiteral("B.txt"), QStringLiteral("7. B"), {}});
    table.add({1, QStringLiteral("A.txt"), QStringLiteral("1. A"), {}});
    table.add({7, QStringLiteral("C.txt"), QStringLiteral("7. C"), {}});
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table.files()[0].number, 1);
    EXPECT_EQ(table.files()[1].fileName, QStringLiteral("C.txt"));
    EXPECT_EQ(table.files()[2].number, 42);

    // The monthly submission: files 1 to 32, then 42.
    const FileTable standard = standardFileTable();
    ASSERT_EQ(standard.size(), 33);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(standard.files()[i].number, i + 1);
    EXPECT_EQ(standard.files()[32].number, 42);
    EXPECT_EQ(standard.files()[32].fileName, QStringLiteral("Fornecedores.txt"));
    EXPECT_EQ(standard.find(1)->lineEnd, LineEnd::None);
    EXPECT_EQ(standard.find(1)->skip, SkipRule::InitialFiles);
    EXPECT_EQ(standard.find(11)->skip, SkipRule::InitialFiles);
    // The caption is compared with its trailing space, so the table's text must not be trimmed.
    EXPECT_EQ(standard.find(11)->caption, QStringLiteral("11. RECEITA PREVISTA "));
    EXPECT_EQ(standard.find(4)->caption, QStringLiteral("4. AÇÃO"));
}

TEST(SagresStatus, SizeTextAsTheStatusListShowsIt)
{
    // The byte count is divided by 1024 and shown with at most two decimals, a comma as separator
    // and no trailing zeros: 61/1024 ≈ 0.0596 shows as "0,06", and 2097162/1024 ≈ 2048.0098 shows
    // as "2048,01".
    EXPECT_EQ(sizeText(0), QStringLiteral("0 Kb"));
    EXPECT_EQ(sizeText(61), QStringLiteral("0,06 Kb"));
    EXPECT_EQ(sizeText(1536), QStringLiteral("1,5 Kb"));
    EXPECT_EQ(sizeText(1024), QStringLiteral("1 Kb"));
    EXPECT_EQ(sizeText(2 * 1024 * 1024 + 10), QStringLiteral("2048,01 Kb"));
}

TEST(SagresStatus, ContaLinhasCountsALastLineWithoutEnd)
{
    QTemporaryDir dir;
    // Every call rewrites the same f.txt with Truncate, so each count sees only that call's
    // content.
    auto lines = [&](const QByteArray &content) {
        const QString path = dir.filePath(QStringLiteral("f.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        return ContaLinhas(path);
    };
    // An empty file has 0 lines, text after the last CRLF counts as one more line, and a file that
    // cannot be opened gives -1.
    EXPECT_EQ(lines(""), 0);
    EXPECT_EQ(lines("000000"), 1);
    EXPECT_EQ(lines("a\r\nb\r\n"), 2);
    EXPECT_EQ(lines("a\r\nb"), 2);
    EXPECT_EQ(ContaLinhas(dir.filePath(QStringLiteral("missing.txt"))), -1);
}

TEST(SagresCodes, ClassificaConta)
{
    // Codes that differ only in later digits can land in different classes, as 111101 → 2 and
    // 111901 → 4 show, and an empty account falls back to "7".
    const std::pair<const char *, const char *> cases[] = {
        {"311101", "1"},
        {"312000", "1"},
        {"250000", "1"},
        {"111101", "2"},
        {"162000", "2"},
        {"121000", "3"},
        {"152000", "3"},
        {"111901", "4"},
        {"411901", "4"},
        {"241000", "5"},
        {"321100", "6"},
        {"190000", "7"},
        {"", "7"},
    };
    for (const auto &[account, digit] : cases)
        EXPECT_EQ(ClassificaConta(QLatin1String(account)), QLatin1String(digit)) << account;
}

TEST(SagresCodes, BudgetUpdateCode)
{
    struct Case
    {
        qint64 dotac;
        const char *ie;
        qint64 valor;
        const char *code;
    };
    // The code depends on whether dotac is zero, on ie and on the sign of valor: with a nonzero
    // dotac (negative included) and ie "1", a positive valor gives "4" while zero or negative
    // gives "11"; with a zero dotac, ie "1" gives "8" or "11"; an unknown or empty ie gives an
    // empty code.
    const Case cases[] = {
        {150050, "1", 30000, "4"},
        {150050, "1", 0, "11"},
        {150050, "1", -5000, "11"},
        {150050, "2", 1, "3"},
        {-1000, "3", 1, "2"},
        {150050, "4", -1, "1"},
        {150050, "5", 1, "2"},
        {0, "1", 100, "8"},
        {0, "1", -100, "11"},
        {0, "2", 1, "9"},
        {0, "3", 1, "7"},
        {0, "4", 1, "6"},
        {0, "5", 1, "2"},
        {0, "6", 1, ""},
        {100, "", 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codigoAtualizacao(c.dotac, QLatin1String(c.ie), c.valor), QLatin1String(c.code))
            << c.dotac << " " << c.ie << " " << c.valor;
}
