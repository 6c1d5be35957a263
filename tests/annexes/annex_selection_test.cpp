/*
 * Checks how a month number and an exercise text become an annex selection: periodOf and
 * movementStart for each month of 2008, and annexSelection with a padded year, a month out of
 * range and an exercise that is not a number.
 */
#include <gtest/gtest.h>

#include "annexes/annex_selection.h"

using namespace mirax;
using namespace mirax::annexes;

TEST(MovementStart, JanuaryFromTheSecondEveryOtherMonthFromTheFirst)
{
    for (int month = 1; month <= 12; ++month) {
        const Period p = periodOf(month, 2008);
        EXPECT_EQ(p.first(), QDate(2008, month, 1)) << month;
        // Every month starts movement on its first day except January, which starts on the 2nd;
        // year 0 or month 0 gives an invalid date.
        EXPECT_EQ(movementStart(p), QDate(2008, month, month == 1 ? 2 : 1)) << month;
    }
    EXPECT_FALSE(movementStart(periodOf(1, 0)).isValid());
    EXPECT_FALSE(movementStart(periodOf(0, 2008)).isValid());
}

TEST(AnnexSelectionPeriod, TheMonthChosenInTheExercise)
{
    AnnexSelection s = annexSelection(2, QStringLiteral(" 2008 "));
    EXPECT_EQ(s.period.first(), QDate(2008, 2, 1));
    EXPECT_EQ(s.period.last(), QDate(2008, 2, 29));
    EXPECT_EQ(s.month(), 2);
    EXPECT_EQ(s.year(), QStringLiteral("2008"));
    // Month 13 falls back to month 0 with no dates, but the year still parses.
    s = annexSelection(13, QStringLiteral("2008"));
    EXPECT_EQ(s.month(), 0);
    EXPECT_FALSE(s.period.hasDates());
    EXPECT_EQ(s.period.year, 2008);
    EXPECT_EQ(s.year(), QStringLiteral("2008"));
    // An exercise that is not a year leaves the month without dates and prints no year.
    s = annexSelection(3, QStringLiteral("20O8"));
    EXPECT_EQ(s.month(), 3);
    EXPECT_FALSE(s.period.hasDates());
    EXPECT_EQ(s.year(), QString());
}
