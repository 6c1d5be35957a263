// The word filter and the checked-items filter of the lookups.

#include "annexes/search_filters.h"

#include <gtest/gtest.h>

using namespace mirax;
using namespace mirax::annexes;

namespace {

QStringList paramTexts(const SqlCondition &c)
{
    QStringList out;
    for (const db::Param &p : c.params)
        out << std::get<QString>(p);
    return out;
}

struct WordCase
{
    const char *text;
    QStringList patterns;
};

class WordFilterPatterns : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(WordFilterPatterns, PrefixFirstThenContains)
{
    EXPECT_EQ(wordFilterPatterns(QString::fromUtf8(GetParam().text)), GetParam().patterns);
}

INSTANTIATE_TEST_SUITE_P(Texts, WordFilterPatterns,
    ::testing::Values(WordCase {"abc", {"ABC%"}}, // a single word: the prefix match only
        WordCase {"abc;de", {"ABC%", "%DE%"}},
        WordCase {"  abc ; de;f", {"ABC%", "%DE%", "%F%"}}, // pieces before ";" are trimmed
        WordCase {"a;;b", {"A%", "%%", "%B%"}}, // an empty piece matches anything
        WordCase {";", {"%", "%%"}}, WordCase {"", {"%"}},
        WordCase {"ab; cd ", {"AB%", "% CD %"}}, // the last piece is taken as typed
        WordCase {"rua ", {"RUA %"}}));

TEST(WordFilter, TermsJoinedWithAndAndPatternsBound)
{
    const SqlCondition c = wordFilter(QStringLiteral("DESTI"), QStringLiteral("abc;de"));
    EXPECT_EQ(c.sql,
        QStringLiteral(" (Upper(DESTI) like CAST(? AS VARCHAR(4))) AND  (Upper(DESTI) like "
                       "CAST(? AS VARCHAR(4)))"));
    EXPECT_EQ(paramTexts(c), (QStringList {"ABC%", "%DE%"}));
}

TEST(WordFilter, TypedQuoteStaysInTheParameter)
{
    const SqlCondition c = wordFilter(QStringLiteral("DESCON.RECUR"), QStringLiteral("d'água"));
    EXPECT_FALSE(c.sql.contains(QLatin1Char('\'')));
    EXPECT_EQ(paramTexts(c), (QStringList {"D'ÁGUA%"}));
}

TEST(CheckedItemsFilter, NothingCheckedGivesNoCondition)
{
    EXPECT_TRUE(checkedItemsFilter(QStringLiteral("DESCON.TIPO"), {}).isEmpty());
}

TEST(CheckedItemsFilter, EmptyEntryIsNullOthersEqualBound)
{
    const SqlCondition c = checkedItemsFilter(QStringLiteral("DESCON.TIPO"), {"01", "", "0'2"});
    EXPECT_EQ(
        c.sql, QStringLiteral("( DESCON.TIPO = ? or  DESCON.TIPO IS NULL or  DESCON.TIPO = ?)"));
    EXPECT_EQ(paramTexts(c), (QStringList {"01", "0'2"}));
}

TEST(CheckedItemsFilter, SingleEntry)
{
    const SqlCondition c = checkedItemsFilter(QStringLiteral("T"), {""});
    EXPECT_EQ(c.sql, QStringLiteral("( T IS NULL)"));
    EXPECT_TRUE(c.params.empty());
}

} // namespace
