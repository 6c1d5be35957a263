/*
 * Tests the month-and-year helpers: DiasNoMes day counts, periodFor building a Period with its
 * first and last dates and their quoted 'dd.mm.yyyy' text, exerciseYear reading the year text, and
 * the month list for a combo box. The cases pin the leap-year rules and what each helper returns
 * for an out-of-range month or an unreadable year.
 */
#include <gtest/gtest.h>

#include "base/period.h"

using namespace mirax;

TEST(DiasNoMes, LengthOfEveryKindOfMonth)
{
    // 1900 is divisible by 100 but not by 400, so February has 28 days; 2000 is divisible by 400,
    // so it has 29. Months 0 and 13 give 0 days instead of failing.
    const struct
    {
        int month, year, days;
    } cases[] = {
        {2, 2008, 29},
        {2, 2009, 28},
        {2, 1900, 28},
        {2, 2000, 29},
        {1, 2008, 31},
        {4, 2008, 30},
        {12, 2008, 31},
        {12, 9999, 31},
        {13, 2008, 0},
        {0, 2008, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DiasNoMes(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(PeriodFor, January)
{
    const Period p = periodFor(1, QStringLiteral("2008"));
    ASSERT_TRUE(p.isValid());
    EXPECT_EQ(p.mm(), QStringLiteral("01"));
    EXPECT_EQ(p.month, 1);
    // January starts on the 1st like every month.
    EXPECT_EQ(p.first(), QDate(2008, 1, 1));
    EXPECT_EQ(p.last(), QDate(2008, 1, 31));
    EXPECT_EQ(p.sDtIni(), QStringLiteral("'01.01.2008'"));
    EXPECT_EQ(p.sDtFim(), QStringLiteral("'31.01.2008'"));
    // January does not skip the initial files, while February and December below do.
    EXPECT_FALSE(p.skipInitialFiles());
}

TEST(PeriodFor, FebruaryOfALeapYearAndOfANormalOne)
{
    const Period leap = periodFor(2, QStringLiteral("2008"));
    EXPECT_EQ(leap.first(), QDate(2008, 2, 1));
    EXPECT_EQ(leap.last(), QDate(2008, 2, 29));
    EXPECT_EQ(leap.sDtIni(), QStringLiteral("'01.02.2008'"));
    EXPECT_EQ(leap.sDtFim(), QStringLiteral("'29.02.2008'"));
    EXPECT_TRUE(leap.skipInitialFiles());

    const Period normal = periodFor(2, QStringLiteral("2009"));
    EXPECT_EQ(normal.last(), QDate(2009, 2, 28));
    EXPECT_EQ(normal.sDtFim(), QStringLiteral("'28.02.2009'"));
}

TEST(PeriodFor, DecemberAndThirtyDayMonths)
{
    const Period dec = periodFor(12, QStringLiteral("2008"));
    EXPECT_EQ(dec.mm(), QStringLiteral("12"));
    EXPECT_EQ(dec.first(), QDate(2008, 12, 1));
    EXPECT_EQ(dec.last(), QDate(2008, 12, 31));
    EXPECT_EQ(dec.sDtIni(), QStringLiteral("'01.12.2008'"));
    EXPECT_EQ(dec.sDtFim(), QStringLiteral("'31.12.2008'"));
    EXPECT_TRUE(dec.skipInitialFiles());

    const Period sep = periodFor(9, QStringLiteral("2008"));
    EXPECT_EQ(sep.mm(), QStringLiteral("09"));
    EXPECT_EQ(sep.sDtFim(), QStringLiteral("'30.09.2008'"));
}

TEST(PeriodFor, InvalidInput)
{
    // Validity follows the month: 0 and 13 are rejected even with a good year.
    EXPECT_FALSE(periodFor(0, QStringLiteral("2008")).isValid());
    EXPECT_FALSE(periodFor(13, QStringLiteral("2008")).isValid());

    // A missing year keeps the period valid, but it has no dates and empty date text.
    const Period noYear = periodFor(3, QString());
    EXPECT_TRUE(noYear.isValid());
    EXPECT_FALSE(noYear.first().isValid());
    EXPECT_FALSE(noYear.last().isValid());
    EXPECT_TRUE(noYear.sDtIni().isEmpty());
    EXPECT_TRUE(noYear.sDtFim().isEmpty());
    // One non-digit in the year is enough to leave the dates invalid.
    EXPECT_FALSE(periodFor(3, QStringLiteral("20x8")).last().isValid());
    EXPECT_FALSE(noYear.hasDates());
    EXPECT_FALSE(periodFor(13, QStringLiteral("2008")).first().isValid());
}

TEST(ExerciseYear, TheYearItsTextNamesBlanksAside)
{
    EXPECT_EQ(exerciseYear(QStringLiteral("2008")), 2008);
    EXPECT_EQ(exerciseYear(QStringLiteral(" 2009 ")), 2009);
    EXPECT_EQ(periodFor(2, QStringLiteral(" 2008")).last(), QDate(2008, 2, 29));
    // Blank, non-numeric, zero and fractional text give no year, while surrounding spaces are
    // trimmed, as " 2009 " shows.
    for (const char *text : {"", "   ", "20x8", "0", "2008.5"})
        EXPECT_FALSE(exerciseYear(QString::fromLatin1(text)).has_value()) << text;
    // Without a month the exercise is still known.
    const Period noMonth = periodFor(0, QStringLiteral("2008"));
    // A rejected month still keeps the parsed year, though the period has no dates.
    EXPECT_EQ(noMonth.year, 2008);
    EXPECT_FALSE(noMonth.hasDates());
    EXPECT_TRUE(noMonth.sDtIni().isEmpty());
}

TEST(MonthBox, ItemsAndNamesOfTheTwelveMonths)
{
    const QStringList items = monthBoxItems();
    ASSERT_EQ(items.size(), 12);
    // Each item is the two-digit month, " - " and the name, so index m - 1 holds month m.
    EXPECT_EQ(items.first(), QStringLiteral("01 - Janeiro"));
    EXPECT_EQ(items.at(2), QStringLiteral("03 - Março"));
    EXPECT_EQ(items.last(), QStringLiteral("12 - Dezembro"));
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(monthBoxItem(m), items.at(m - 1)) << m;
    EXPECT_EQ(monthName(3), QStringLiteral("Março"));
    // Out-of-range months, negatives included, give empty strings instead of failing.
    for (int m : {0, 13, -1}) {
        EXPECT_TRUE(monthName(m).isEmpty()) << m;
        EXPECT_TRUE(monthBoxItem(m).isEmpty()) << m;
    }
}
