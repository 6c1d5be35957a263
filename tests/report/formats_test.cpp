/*
 * Tests the report layer's formatting of numbers and dates through spreadsheet-style masks: ';'
 * separates the positive, negative and zero sections, '#' and '0' are digit places, and the output
 * uses '.' for thousands and ',' for decimals. Doubles go through formatFloat, and exact scaled
 * integers (Money cents, Quantity, Rate) go through formatMoney, formatExact and formatValue. Many
 * tests check that both paths give the same text. Rounding is half away from zero on the
 * 15-significant-digit form of a double. Fixed xorshift sequences make the large value sweeps
 * repeat identically on every run.
 */
#include <gtest/gtest.h>

#include "report/formats.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using namespace mirax::report;
using mirax::Money;

namespace {

// One row of the parameterized table. The lambda at the instantiation turns name into the test's
// suffix, so each name must be a unique identifier.
struct NumberCase
{
    const char *name; // the case's test name
    const char *format;
    double value;
    // Compared as UTF-8 std::string, so gtest prints a readable difference.
    const char *expected;
};

// gtest finds this through argument-dependent lookup and uses it in failure messages to show the
// quoted mask and the value instead of the struct's raw bytes.
void PrintTo(const NumberCase &c, std::ostream *os)
{
    *os << '"' << c.format << "\" " << c.value;
}

// TEST_P needs a fixture derived from TestWithParam, even an empty one.
class NumberFormat : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(NumberFormat, MatchesTheReportMasks)
{
    const NumberCase &c = GetParam();
    // The message repeats mask and value so a failure reads without the test name.
    EXPECT_EQ(
        formatFloat(QString::fromUtf8(c.format), c.value).toStdString(), std::string(c.expected))
        << c.format << " " << c.value;
}

// Examples: 0.125 under two decimals gives "0,13" (half away from zero). The double 2.675 sits
// just below 2.675 in binary, yet it gives "2,68" because its 15-digit form is used. -0.004 rounds
// to "0,00" with no minus sign. The "#0" negative section pads -5 to "-05,00". The "zero" section
// is chosen when 0.001 rounds to zero.
INSTANTIATE_TEST_SUITE_P(Masks, NumberFormat,
    ::testing::Values(NumberCase {"Thousands", "#,0.00;-#,0.00", 1234.56, "1.234,56"},
        NumberCase {"NegativeThousands", "#,0.00;-#,0.00", -1234.56, "-1.234,56"},
        NumberCase {"Zero", "#,0.00;-#,0.00", 0, "0,00"},
        NumberCase {"HalfCentRoundsUp", "#,0.00;-#,0.00", 0.125, "0,13"},
        NumberCase {"BinaryHalfCentRoundsUp", "#,0.00;-#,0.00", 2.675, "2,68"},
        NumberCase {"NegativeHalfCentRoundsAway", "#,0.00;-#,0.00", -2.675, "-2,68"},
        NumberCase {"OneAndHalfCent", "#,0.00;-#,0.00", 1.005, "1,01"},
        NumberCase {"RoundsIntoThousands", "#,0.00;-#,0.00", 999.995, "1.000,00"},
        NumberCase {"TinyNegativeIsZero", "#,0.00;-#,0.00", -0.004, "0,00"},
        NumberCase {"SumOfTenths", "#,0.00;-#,0.00", 0.1 + 0.2, "0,30"},
        NumberCase {"Billions", "#,0.00;-#,0.00", 1234567890.12, "1.234.567.890,12"},
        NumberCase {"NegativeHundredsOfBillions", "#,0.00;-#,0.00", -987654321098.765,
            "-987.654.321.098,77"},
        NumberCase {"Hundred", "#,0.00;-#,0.00", 100, "100,00"},
        NumberCase {"Thousand", "#,0.00;-#,0.00", 1000, "1.000,00"},
        NumberCase {"OptionalDecimalsOne", "#,0.####;-#,0.####", 12.5, "12,5"},
        NumberCase {"OptionalDecimalsRounded", "#,0.####;-#,0.####", 1234.56789, "1.234,5679"},
        NumberCase {"OptionalDecimalsNone", "#,0.####;-#,0.####", -3, "-3"},
        NumberCase {"OptionalDecimalsTiny", "#,0.####;-#,0.####", 0.00004, "0"},
        NumberCase {"ThirdDecimalAbsent", "#,0.00#;-#,0.00#", 1.5, "1,50"},
        NumberCase {"ThirdDecimalRounded", "#,0.00#;-#,0.00#", 1.2345, "1,235"},
        NumberCase {"ThirdDecimalNegative", "#,0.00#;-#,0.00#", -1234.5678, "-1.234,568"},
        NumberCase {"GroupMaskMillions", "##,##0.00", 1234567.891, "1.234.567,89"},
        NumberCase {"GroupMaskHalf", "##,##0.00", 0.5, "0,50"},
        NumberCase {"GroupMaskNegative", "##,##0.00", -7, "-7,00"},
        NumberCase {"NoNegativeSection", "#,0.00", -1234.5, "-1.234,50"},
        NumberCase {"NoNegativeSectionTiny", "#,0.00", 0.004, "0,00"},
        NumberCase {"ZeroPadded", "00000", 7, "00007"},
        NumberCase {"ZeroPaddedWider", "00000", 123456, "123456"},
        NumberCase {"ZeroPaddedZero", "00000", 0, "00000"},
        NumberCase {"ZeroPaddedRoundsHalfUp", "00000", 41.5, "00042"},
        // The negative section of the Anexo IV totals: its "#0" asks for two integer digits.
        NumberCase {"NegativeSectionTwoDigits", "#,0.00;-#0,0.00", -5, "-05,00"},
        NumberCase {"NegativeSectionTwoDigitsThousands", "#,0.00;-#0,0.00", -1234.5, "-1.234,50"},
        NumberCase {"NegativeSectionTwoDigitsPositive", "#,0.00;-#0,0.00", 1234.5, "1.234,50"},
        NumberCase {"ZeroSection", "#,0.00;-#,0.00;\"zero\"", 0.001, "zero"},
        NumberCase {"LiteralPrefix", "R$ #,0.00", 5, "R$ 5,00"},
        NumberCase {"QuotedSuffix", "#,0.00' kg'", 2, "2,00 kg"},
        NumberCase {"NoIntegerDigit", "#.##", 0.5, ",5"},
        NumberCase {"NoGrouping", "0.00", 123456789012.345, "123456789012,35"},
        NumberCase {"NoMask", "", 1234.5, "1234,5"},
        NumberCase {"NoMaskNegative", "", -0.25, "-0,25"}),
    [](const ::testing::TestParamInfo<NumberCase> &info) { return std::string(info.param.name); });

// toCents rounds to whole cents the same way the masks do: 2.675 becomes 268 and -2.675 becomes
// -268. The last nonzero case needs more than 32 bits.
TEST(Cents, RoundHalfAwayFromZeroOnTheDecimalValue)
{
    EXPECT_EQ(toCents(2.675), 268);
    EXPECT_EQ(toCents(-2.675), -268);
    EXPECT_EQ(toCents(0.125), 13);
    EXPECT_EQ(toCents(-0.004), 0);
    EXPECT_EQ(toCents(0.1 + 0.2), 30);
    EXPECT_EQ(toCents(123456789.99), 12345678999);
    EXPECT_EQ(toCents(0), 0);
}

TEST(Cents, FormatExactly)
{
    // formatMoney takes exact cents, so no double rounding happens on this path.
    EXPECT_EQ(formatMoney(QStringLiteral("#,0.00;-#,0.00"), Money::fromCents(-123456)),
        QStringLiteral("-1.234,56"));
    EXPECT_EQ(
        formatMoney(QStringLiteral("#,0.00;-#,0.00"), Money::fromCents(5)), QStringLiteral("0,05"));
    EXPECT_EQ(
        formatMoney(QStringLiteral("#,0.00;-#,0.00"), Money::fromCents(0)), QStringLiteral("0,00"));
    // 150 cents is 1.50; under a mask with no decimals it rounds half away from zero to "2".
    EXPECT_EQ(formatMoney(QStringLiteral("#,0"), Money::fromCents(150)), QStringLiteral("2"));
    // 9007199254740991.00 has more digits than a double keeps, and every one of them is printed,
    // which shows the cents never pass through a double here.
    EXPECT_EQ(formatMoney(QStringLiteral("#,0.00"), Money::fromCents(900719925474099100LL)),
        QStringLiteral("9.007.199.254.740.991,00"));
}

// Amounts of whole cents print the digits of their double at 15 significant digits, from a
// cent to nearly ten trillion, whatever path the formatting takes: the expected cents come from
// the C library's own 15-digit rendering of the double.
TEST(NumberMasks, WholeCentAmountsPrintTheirFifteenDigits)
{
    // Derives the expected cents from the C library's "%.14e", which gives one digit, a point,
    // fourteen digits and the exponent. Example: 2.67 prints "2.67000000000000e+00"; the digits
    // are 267000000000000 and shift is 0-14+2 = -12. Twelve divisions, each dropping a zero, leave
    // 267.
    const auto printedCents = [](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v)); // d.dddddddddddddde+XX
        const QByteArray text(buf);
        const int e = text.indexOf('e');
        const QByteArray digits = text.left(e).replace(".", ""); // 15 digits
        // A positive shift multiplies instead. For 1e13, shift is 13-14+2 = 1, and 1e14 becomes
        // 1e15 cents.
        const int shift = text.mid(e + 1).toInt() - 14 + 2; // places to the cents' unit
        qint64 cents = digits.toLongLong();
        for (int i = 0; i < shift; ++i)
            cents *= 10;
        for (int i = 0; i > shift; --i) {
            // A nonzero dropped digit would mean v is not a whole number of cents, which the
            // inputs rule out.
            EXPECT_EQ(cents % 10, 0) << buf; // no digit below the cent
            cents /= 10;
        }
        return v < 0 ? -cents : cents;
    };
    // Hand-picked edges around one cent, one real, and the 14- and 15-digit limits.
    std::vector<qint64> cents = {1, 5, 10, 99, 100, 101, 267499, 12345678999, 99999999999999,
        100000000000000, 999999999999999, 123456789012345, 900719925474099, 4503599627370496 / 5};
    // xorshift with shifts 13, 7, 17 and a fixed seed, so a failing amount repeats on the next
    // run.
    quint64 x = 88172645463325252ULL; // xorshift: the same many amounts every run
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // The modulus keeps at most 15 digits. Shifting right by 0 to 49 bits spreads the amounts
        // from full width down to 0 or 1.
        cents.push_back(qint64(x % 1000000000000000ULL) >> (i % 50));
    }
    const QString masks[] = {QStringLiteral("#,0.00;-#,0.00"), QStringLiteral("0.##############")};
    for (const qint64 c : cents) {
        for (const qint64 signedCents : {c, -c}) {
            // Division by 100 gives the nearest double, which is usually not exactly the amount.
            const double v = double(signedCents) / 100;
            const qint64 expected = printedCents(v);
            // Under both masks, the double's text must match the text of the cents its 15 digits
            // name.
            for (const QString &mask : masks)
                ASSERT_EQ(formatFloat(mask, v), formatMoney(mask, Money::fromCents(expected)))
                    << signedCents << " " << mask.toStdString();
            ASSERT_EQ(toCents(v), expected) << signedCents;
        }
    }
    // Not whole cents: the 15 digits decide, as before.
    EXPECT_EQ(formatFloat(QStringLiteral("0.####"), 2.675), QStringLiteral("2,675"));
    // 0.1 + 0.2 carries extra digits only past the 15th significant digit, so it prints "0,3" even
    // with sixteen optional places.
    EXPECT_EQ(formatFloat(QStringLiteral("0.################"), 0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(formatFloat(QStringLiteral("0.####"), 1.005), QStringLiteral("1,005"));
    EXPECT_EQ(formatFloat(QStringLiteral("0.################"), 0.3000000000001),
        QStringLiteral("0,3000000000001"));
    // Sixteen digits of cents keep only fifteen.
    EXPECT_EQ(formatFloat(QStringLiteral("#,0.00"), 12345678901234.56),
        QStringLiteral("12.345.678.901.234,60"));
    // 1e16 + 2 keeps fifteen digits as 1.00000000000000e16, so the 2 is lost.
    EXPECT_EQ(formatFloat(QStringLiteral("#,0.00"), 1e16 + 2),
        QStringLiteral("10.000.000.000.000.000,00"));
}

TEST(NumberMasks, ManyMasksInTurnEachKeepItsOwnSections)
{
    // Masks are parsed once and remembered: masks that differ only in their later sections,
    // used in turn, and more masks than are remembered at once, each still give their own text.
    const QString plain = QStringLiteral("#,0.00");
    const QString signs = QStringLiteral("#,0.00;(#,0.00)");
    const QString zero = QStringLiteral("#,0.00;(#,0.00);\"zero\"");
    // A second round runs after the 300 single-use masks below, so a mask whose remembered entry
    // was lost or mixed up would show a different text.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(formatFloat(plain, -1234.5), QStringLiteral("-1.234,50"));
        EXPECT_EQ(formatFloat(signs, -1234.5), QStringLiteral("(1.234,50)"));
        EXPECT_EQ(formatFloat(zero, -1234.5), QStringLiteral("(1.234,50)"));
        EXPECT_EQ(formatFloat(zero, 0.001), QStringLiteral("zero"));
        // Without a zero section, 0.001 prints "0,00" and not "(0,00)" or "zero". The zero mask's
        // sections must not carry over to this mask.
        EXPECT_EQ(formatFloat(signs, 0.001), QStringLiteral("0,00"));
        for (int digits = 1; digits <= 300; ++digits) {
            const QString mask = QString(digits, QLatin1Char('0'));
            // A mask of n zeros pads 7 to n digits, with n-1 leading zeros.
            ASSERT_EQ(formatFloat(mask, 7), QString(digits - 1, QLatin1Char('0')) + "7") << digits;
        }
    }
}

// The amount mask has a shortcut of its own; the same mask with an empty third section (which
// changes nothing) is read the general way: both give the same text for every kind of value.
TEST(NumberMasks, TheAmountMaskGivesWhatItsGeneralReadingGives)
{
    const QString money = moneyFormat();
    // The trailing ';' adds an empty third section, which moves this mask off the shortcut.
    const QString general = money + QLatin1Char(';');
    // Each pair is an integer and a number of decimal places, read as scaled / 10^places. The list
    // includes the qint64 limits and up to 19 places.
    std::vector<std::pair<qint64, int>> exact
        = {{0, 2}, {1, 2}, {-1, 2}, {99, 2}, {-100, 2}, {100000, 2}, {-99999999999999, 2},
            {999999999999999, 2}, {1000000000000000, 2}, {std::numeric_limits<qint64>::max(), 2},
            {std::numeric_limits<qint64>::min(), 2}, {5, 3}, {-5, 3}, {4, 3}, {-4, 3}, {15, 3},
            {-25, 3}, {1234567, 4}, {-99995, 4}, {499999, 6}, {-500000, 6}, {7, 0}, {-7, 1},
            {123456789012345, 0}, {9999999999999999, 1}, {std::numeric_limits<qint64>::max(), 18},
            {std::numeric_limits<qint64>::min(), 18}, {-999999999999999999, 17}, {3, 19}};
    quint64 x = 2463534242ULL; // xorshift: the same many values every run
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Shifts of 0 to 59 bits give every magnitude. Below, odd steps flip the sign and places
        // cycle from 0 to 6.
        const qint64 v = qint64(x >> (i % 60));
        exact.emplace_back(i % 2 ? -v : v, i % 7);
    }
    for (const auto &[scaled, places] : exact) {
        ASSERT_EQ(formatExact(money, scaled, places), formatExact(general, scaled, places))
            << scaled << " / 10^" << places;
        // Blank-when-zero decisions must match too, not only the printed text.
        ASSERT_EQ(
            roundsToZeroExact(money, scaled, places), roundsToZeroExact(general, scaled, places))
            << scaled << " / 10^" << places;
        // The same values as doubles, checked through formatFloat.
        const double d = double(scaled) / std::pow(10.0, places);
        ASSERT_EQ(formatFloat(money, d), formatFloat(general, d)) << d;
    }
    // Negative zero, NaN, infinity and extreme exponents are checked only for agreement between
    // the two readings, not for a particular text.
    for (const double d :
        {0.0, -0.0, 0.005, -0.005, 2.675, 1e15, -1e15 + 0.01, 9999999999999.99, 1e300, -1e-300,
            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(formatFloat(money, d), formatFloat(general, d)) << d;
}

TEST(BlankWhenZero, DecidedOnTheRoundedValue)
{
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    // With the blank flag set, the value is blank when its rounded text is zero: 0.004 becomes
    // 0,00 and so prints empty, while 0.005 rounds to 0,01 and prints.
    EXPECT_EQ(formatValue(0.004, money, true), QString());
    EXPECT_EQ(formatValue(-0.004, money, true), QString());
    EXPECT_EQ(formatValue(0.0, money, true), QString());
    EXPECT_EQ(formatValue(0.005, money, true), QStringLiteral("0,01"));
    EXPECT_EQ(formatValue(-0.004, money, false), QStringLiteral("0,00"));
    // A null variant and a null double variant both print empty even without the blank flag.
    EXPECT_EQ(formatValue(QVariant(), money, false), QString());
    EXPECT_EQ(formatValue(QVariant(QMetaType(QMetaType::Double)), money, false), QString());
    // Under four optional places, 0.00004 rounds to 0 but 0.00005 rounds away from zero to 0.0001.
    EXPECT_TRUE(roundsToZero(QStringLiteral("#,0.####"), 0.00004));
    EXPECT_FALSE(roundsToZero(QStringLiteral("#,0.####"), 0.00005));
}

TEST(Dates, Masks)
{
    const QDate d(2008, 3, 31);
    // Upper- and lowercase date codes give the same result, and "mm" is the month.
    EXPECT_EQ(formatDate(QStringLiteral("dd/mm/yyyy"), d), QStringLiteral("31/03/2008"));
    EXPECT_EQ(formatDate(QStringLiteral("DD/MM/YYYY"), d), QStringLiteral("31/03/2008"));
    EXPECT_EQ(formatDate(QStringLiteral("d/m/yy"), QDate(2008, 1, 5)), QStringLiteral("5/1/08"));
    EXPECT_EQ(formatDate(QStringLiteral("mmmm"), QDate(2008, 1, 5)), QStringLiteral("janeiro"));
    EXPECT_EQ(formatDate(QStringLiteral("dddd"), d), QStringLiteral("segunda-feira"));
    // In a date-time mask "nn" is the minutes.
    EXPECT_EQ(formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), QDateTime(d, QTime(14, 5))),
        QStringLiteral("31/03/2008 14:05"));
    // An empty mask prints a date as dd/mm/yyyy, and a date-time prints only its date.
    EXPECT_EQ(formatValue(QDate(2008, 12, 1), QString()), QStringLiteral("01/12/2008"));
    // Years pad to four digits, and a five-digit year keeps all five.
    EXPECT_EQ(
        formatDate(QStringLiteral("dd/mm/yyyy"), QDate(5, 1, 2)), QStringLiteral("02/01/0005"));
    EXPECT_EQ(formatDate(QStringLiteral("dd/mm/yyyy"), QDate(12345, 6, 7)),
        QStringLiteral("07/06/12345"));
    EXPECT_EQ(formatValue(QDateTime(QDate(2008, 12, 1), QTime(10, 0)), QString()),
        QStringLiteral("01/12/2008"));
}

TEST(Dates, NullAndZeroDatesPrintBlank)
{
    EXPECT_EQ(formatDate(QStringLiteral("dd/mm/yyyy"), QDate()), QString());
    // 30/12/1899 prints blank, just like a null date.
    EXPECT_EQ(formatDate(QStringLiteral("dd/mm/yyyy"), QDate(1899, 12, 30)), QString());
}

TEST(Dates, LongFormIsPortugueseWhateverTheLocale)
{
    // The default locale is restored at the end. EXPECT does not abort the test, so the restore is
    // always reached and later tests see the original locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(longDate(QDate(2008, 3, 31)), QStringLiteral("31 de março de 2008"));
    EXPECT_EQ(longDate(QDate(2009, 2, 1)), QStringLiteral("01 de fevereiro de 2009"));
    // Number masks keep the Brazilian separators under an English default locale too.
    EXPECT_EQ(formatFloat(QStringLiteral("#,0.00"), 1234.5), QStringLiteral("1.234,50"));
    QLocale::setDefault(saved);
}

} // namespace

// An amount or a decimal in a data set prints the very text its double printed before: the
// masks of the annexes over amounts around every rounding edge, both signs, blank or not.
TEST(ExactValues, PrintWhatTheirDoublePrinted)
{
    // The masks used by the annexes, plus an empty mask.
    const QString masks[] = {moneyFormat(), QStringLiteral("#,0.00"), QStringLiteral("##,##0.00"),
        QStringLiteral("#,0.00;-#0,0.00"), QStringLiteral("0.00##"), QStringLiteral("0.00"),
        QStringLiteral("#,0.####;-#,0.####"), QStringLiteral("#,0.00#;-#,0.00#"),
        QStringLiteral("#,0.000"), QString()};
    std::vector<qint64> scaled = {0, 1, 4, 5, 9, 10, 49, 50, 99, 100, 101, 999, 1000, 99999, 123456,
        100000000, 12345678999, 99999999999999};
    quint64 x = 88172645463325252ULL;
    for (int i = 0; i < 2000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Below 10^14 and shifted right by 0 to 39 bits, so the sweep covers small values as well
        // as large ones.
        scaled.push_back(qint64(x % 100000000000000ULL) >> (i % 40));
    }
    for (const qint64 s : scaled) {
        for (const qint64 v : {s, -s}) {
            for (const QString &mask : masks) {
                for (const bool blank : {false, true}) {
                    // Money is cents, Quantity four places and Rate three places. Each must print
                    // exactly what its double prints, with blanking both on and off.
                    ASSERT_EQ(formatValue(Money::fromCents(v), mask, blank),
                        formatValue(double(v) / 100, mask, blank))
                        << v << " cents " << mask.toStdString();
                    ASSERT_EQ(formatValue(mirax::Quantity::fromScaled(v), mask, blank),
                        formatValue(double(v) / 10000, mask, blank))
                        << v << " e-4 " << mask.toStdString();
                    ASSERT_EQ(formatValue(mirax::Rate::fromScaled(v), mask, blank),
                        formatValue(double(v) / 1000, mask, blank))
                        << v << " e-3 " << mask.toStdString();
                }
            }
        }
    }
}

TEST(ExactValues, EdgesOfTheMasks)
{
    const QString money = moneyFormat();
    EXPECT_EQ(formatMoney(money, Money()), QStringLiteral("0,00"));
    EXPECT_EQ(formatValue(Money(), money, true), QString());
    EXPECT_EQ(formatValue(Money::fromCents(-1), money, true), QStringLiteral("-0,01"));
    // A four-place quantity under a two-place mask: blank when it rounds to zero, no "-0,00".
    EXPECT_EQ(formatValue(mirax::Quantity::fromScaled(-49), money, true), QString());
    EXPECT_EQ(formatValue(mirax::Quantity::fromScaled(-49), money, false), QStringLiteral("0,00"));
    // -0.0050 rounds away from zero to -0,01.
    EXPECT_EQ(formatValue(mirax::Quantity::fromScaled(-50), money, false), QStringLiteral("-0,01"));
    EXPECT_TRUE(roundsToZero(money, Money()));
    EXPECT_FALSE(roundsToZero(money, Money::fromCents(1)));
    // -0.49 under a mask with no decimals rounds to zero.
    EXPECT_TRUE(roundsToZero(QStringLiteral("#,0"), Money::fromCents(-49)));
    // The largest and smallest a qint64 of cents holds: every digit, where a double keeps 15.
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(
        formatMoney(money, Money::fromCents(max)), QStringLiteral("92.233.720.368.547.758,07"));
    // -max - 1 is the qint64 minimum. Its digits print in full, without overflow on negation.
    EXPECT_EQ(formatMoney(money, Money::fromCents(-max - 1)),
        QStringLiteral("-92.233.720.368.547.758,08"));
    // Seventeen digits with four places print exactly, with both optional places filled.
    EXPECT_EQ(formatExact(QStringLiteral("0.00##"), 12345678901234567LL, 4),
        QStringLiteral("1234567890123,4567"));
}
