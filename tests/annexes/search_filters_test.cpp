// The word filter and the checked-items filter of the lookups.

#include "annexes/search_filters.h"

#include <gtest/gtest.h>

using namespace mirax;
using namespace mirax::annexes;

namespace {

// Assumes every parameter holds a QString; std::get throws on any other alternative.
QStringList paramTexts(const db::Sql &c)
{
    QStringList out;
    for (const db::Param &p : c.params())
        out << std::get<QString>(p);
    return out;
}

struct WordCase
{
    const char *name; // the case's test name
    const char *text;
    QStringList patterns;
};

// Lets gtest show a failing case by its typed text.
void PrintTo(const WordCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class WordFilterPatterns : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(WordFilterPatterns, PrefixFirstThenContains)
{
    EXPECT_EQ(wordFilterPatterns(QString::fromUtf8(GetParam().text)), GetParam().patterns);
}

// The first piece becomes an upper-cased prefix pattern and each later piece a contains pattern;
// all but the last piece are trimmed, so "  abc ; de;f" gives ABC%, %DE%, %F%, and empty input
// gives the lone %.
INSTANTIATE_TEST_SUITE_P(Texts, WordFilterPatterns,
    ::testing::Values(WordCase {"OneWord", "abc", {"ABC%"}}, // a single word: the prefix match only
        WordCase {"TwoWords", "abc;de", {"ABC%", "%DE%"}},
        // pieces before ";" are trimmed
        WordCase {"PiecesTrimmed", "  abc ; de;f", {"ABC%", "%DE%", "%F%"}},
        WordCase {"EmptyPiece", "a;;b", {"A%", "%%", "%B%"}}, // an empty piece matches anything
        WordCase {"SeparatorOnly", ";", {"%", "%%"}}, WordCase {"Empty", "", {"%"}},
        // the last piece is taken as typed
        WordCase {"LastPieceAsTyped", "ab; cd ", {"AB%", "% CD %"}},
        WordCase {"TrailingBlankKept", "rua ", {"RUA %"}}),
    [](const ::testing::TestParamInfo<WordCase> &info) { return std::string(info.param.name); });

TEST(WordFilter, TermsJoinedWithAndAndPatternsBound)
{
    const db::Sql c = wordFilter(QStringLiteral("DESTI"), QStringLiteral("abc;de"));
    // Each piece gives its own parenthesised like-term on Upper(column), joined with AND, with the
    // pattern bound rather than written into the text.
    EXPECT_EQ(c.text(),
        QStringLiteral(" (Upper(DESTI) like CAST(? AS VARCHAR(4))) AND  (Upper(DESTI) like "
                       "CAST(? AS VARCHAR(4)))"));
    EXPECT_EQ(paramTexts(c), (QStringList {"ABC%", "%DE%"}));
}

TEST(WordFilter, TypedQuoteStaysInTheParameter)
{
    const db::Sql c = wordFilter(QStringLiteral("DESCON.RECUR"), QStringLiteral("d'água"));
    // The quote never reaches the SQL text; it stays in the upper-cased parameter.
    EXPECT_FALSE(c.text().contains(QLatin1Char('\'')));
    EXPECT_EQ(paramTexts(c), (QStringList {"D'ÁGUA%"}));
}

TEST(CheckedItemsFilter, NothingCheckedGivesNoCondition)
{
    EXPECT_TRUE(checkedItemsFilter(QStringLiteral("DESCON.TIPO"), {}).isEmpty());
}

TEST(CheckedItemsFilter, EmptyEntryIsNullOthersEqualBound)
{
    // An empty entry becomes IS NULL with no parameter, so the two bound values keep their order
    // around it.
    const db::Sql c = checkedItemsFilter(QStringLiteral("DESCON.TIPO"), {"01", "", "0'2"});
    EXPECT_EQ(
        c.text(), QStringLiteral("( DESCON.TIPO = ? or  DESCON.TIPO IS NULL or  DESCON.TIPO = ?)"));
    EXPECT_EQ(paramTexts(c), (QStringList {"01", "0'2"}));
}

TEST(CheckedItemsFilter, SingleEntry)
{
    // A lone empty entry still gets the parentheses and binds nothing.
    const db::Sql c = checkedItemsFilter(QStringLiteral("T"), {""});
    EXPECT_EQ(c.text(), QStringLiteral("( T IS NULL)"));
    EXPECT_TRUE(c.params().empty());
}

} // namespace
