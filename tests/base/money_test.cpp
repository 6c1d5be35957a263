#include <gtest/gtest.h>

#include "base/money.h"

#include <limits>

using namespace mirax;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

TEST(Money, SumsDifferencesAndOrderAreExact)
{
    const Money a = Money::fromCents(10); // 0,10
    const Money b = Money::fromCents(20);
    EXPECT_EQ((a + b).cents(), 30); // 0.1 + 0.2 in doubles is not 0.3
    EXPECT_EQ((a - b).cents(), -10);
    EXPECT_EQ((-a).cents(), -10);
    EXPECT_EQ((b * 3).cents(), 60);
    EXPECT_EQ((3 * b).cents(), 60);
    Money total;
    EXPECT_TRUE(total.isZero());
    for (int i = 0; i < 1000; ++i)
        total += Money::fromCents(1);
    total -= Money::fromCents(1);
    EXPECT_EQ(total, Money::fromCents(999));
    EXPECT_LT(Money::fromCents(-1), Money());
    EXPECT_GT(Money::fromCents(1), Money::fromCents(-100000));
    EXPECT_NE(a, b);
}

// Money and every decimal share one set of operators: the same sums, differences, multiples,
// order and equality, and no value of one type mixes with another's.
template<class T>
class ExactArithmetic : public ::testing::Test
{
};
using ExactTypes = ::testing::Types<Money, Quantity, Rate, Decimal<0>>;
TYPED_TEST_SUITE(ExactArithmetic, ExactTypes);

TYPED_TEST(ExactArithmetic, SumsDifferencesMultiplesAndOrder)
{
    using T = TypeParam;
    const T a = T::fromScaled(7), b = T::fromScaled(-12);
    EXPECT_EQ((a + b).scaled(), -5);
    EXPECT_EQ((a - b).scaled(), 19);
    EXPECT_EQ((-b).scaled(), 12);
    EXPECT_EQ((a * 4).scaled(), 28);
    EXPECT_EQ((-3 * b).scaled(), 36);
    T t;
    EXPECT_TRUE(t.isZero());
    t += a;
    t -= b;
    EXPECT_EQ(t, T::fromScaled(19));
    EXPECT_NE(t, a);
    EXPECT_LT(b, a);
    EXPECT_GE(a, a);
    EXPECT_TRUE((a <=> b) == std::strong_ordering::greater);
    // Near the limits nothing is lost on the way.
    EXPECT_EQ((T::fromScaled(kMax) + T::fromScaled(kMin)).scaled(), -1);
    static_assert(!std::is_convertible_v<Decimal<2>, Money> && !std::is_convertible_v<Money, Rate>);
}

TEST(Money, FromNumericCellsRoundHalfAwayFromZero)
{
    // raw * 10^-places, the way the database hands over a NUMERIC cell.
    struct Case
    {
        qint64 raw;
        int places;
        qint64 cents;
    } const cases[] = {
        {12345, 2, 12345}, // NUMERIC(15,2): the cents themselves
        {5, 0, 500}, // an integer column
        {12345, 3, 1235}, // 12,345 -> 12,35
        {-12345, 3, -1235}, {12344, 3, 1234}, {-12344, 3, -1234}, {49999, 4, 500},
        {-5000, 6, -1}, // -0,005 -> -0,01
        {4999, 6, 0}, {kMax, 18, 922}, // 9,223372036854775807
        {1, 40, 0}, // beyond any place a cell has
    };
    for (const Case &c : cases)
        EXPECT_EQ(Money::fromExact(c.raw, c.places).cents(), c.cents) << c.raw << "e-" << c.places;
    EXPECT_EQ(Money::from(Quantity::fromScaled(-25)).cents(), 0); // -0,0025
    EXPECT_EQ(Money::from(Quantity::fromScaled(-50)).cents(), -1); // -0,0050
}

TEST(Decimal, ProductsAndQuotientsRoundOnceHalfAwayFromZero)
{
    // A three-place cost times a four-place quantity has seven places; rounded once to the cent.
    const Rate cost = Rate::fromScaled(1235); // 1,235
    const Quantity qty = Quantity::fromScaled(25000); // 2,5
    EXPECT_EQ(Decimal<2>::product(cost, qty).scaled(), 309); // 3,0875 -> 3,09
    EXPECT_EQ(Decimal<2>::product(-cost, qty).scaled(), -309);
    EXPECT_EQ(Decimal<2>::product(Rate::fromScaled(1), Quantity::fromScaled(50000)).scaled(),
        1); // 0,001 × 5 = 0,005 -> 0,01
    EXPECT_EQ(Decimal<2>::product(Rate::fromScaled(1), Quantity::fromScaled(49999)).scaled(), 0);
    // Fewer places than the factors: no rounding at all.
    EXPECT_EQ(Decimal<9>::product(cost, qty).scaled(), 3087500000);

    // 10,00 ÷ 3 and 20,00 ÷ 3 as three-place costs; ÷ 0 gives 0, not a trap.
    const Decimal<2> ten = Decimal<2>::fromScaled(1000);
    const Quantity three = Quantity::fromScaled(30000);
    EXPECT_EQ(Rate::quotient(ten, three).scaled(), 3333);
    EXPECT_EQ(Rate::quotient(ten * 2, three).scaled(), 6667);
    EXPECT_EQ(Rate::quotient(-ten * 2, three).scaled(), -6667);
    EXPECT_EQ(Rate::quotient(ten, -three).scaled(), -3333);
    EXPECT_EQ(Rate::quotient(ten, Quantity()).scaled(), 0);
    // 0,0005 exactly on the half: away from zero.
    EXPECT_EQ(Rate::quotient(Decimal<2>::fromScaled(1), Quantity::fromScaled(200000)).scaled(), 1);
    EXPECT_EQ(
        Rate::quotient(Decimal<2>::fromScaled(-1), Quantity::fromScaled(200000)).scaled(), -1);

    EXPECT_EQ(Rate::from(Quantity::fromScaled(12345)).scaled(), 1235);
    EXPECT_EQ(Quantity::from(Rate::fromScaled(-1235)).scaled(), -12350);
}

TEST(Money, ACitysTotalsNearTheLimitsStayExact)
{
    // The largest amounts a qint64 of cents holds, and products that pass through more digits
    // than a qint64 has on their way to a result that fits.
    const Money top = Money::fromCents(kMax);
    EXPECT_EQ((top - Money::fromCents(1)).cents(), kMax - 1);
    EXPECT_EQ((Money::fromCents(kMin) + Money::fromCents(1)).cents(), kMin + 1);
    EXPECT_EQ(top.percent(Decimal<2>::fromScaled(10000)).cents(), kMax); // 100,00 %
    EXPECT_EQ(
        top.percent(Decimal<2>::fromScaled(5000)).cents(), kMax / 2 + 1); // rounds up the half
    EXPECT_EQ(Money::fromCents(kMin).percent(Decimal<2>::fromScaled(5000)).cents(), kMin / 2);
    // A double would lose the last cents of this (more than 15 digits).
    const Money big = Money::fromCents(123456789012345678LL);
    EXPECT_EQ(big.percent(Rate::fromScaled(150000)).cents(), 185185183518518517LL);
    // kMax ÷ 1,00: the dividend is scaled past 64 bits before the division brings it back.
    EXPECT_EQ(Decimal<2>::quotient(Decimal<2>::fromScaled(kMax), Decimal<2>::fromScaled(100)),
        Decimal<2>::fromScaled(kMax));
}

TEST(Money, PercentOfAnAmountRoundsToTheCent)
{
    const Money revenue = Money::fromCents(100000); // 1.000,00
    EXPECT_EQ(revenue.percent(Decimal<2>::fromScaled(1050)).cents(), 10500); // 10,50 %
    EXPECT_EQ(Money::fromCents(1).percent(Decimal<2>::fromScaled(5000)).cents(), 1); // 0,005
    EXPECT_EQ(Money::fromCents(-1).percent(Decimal<2>::fromScaled(5000)).cents(), -1);
    EXPECT_EQ(Money::fromCents(3).percent(Decimal<2>::fromScaled(3333)).cents(), 1); // 0,009999
    EXPECT_TRUE(revenue.percent(Decimal<2>()).isZero());
}

TEST(Money, ShareOfAWholeAsAPercentage)
{
    const Money whole = Money::fromCents(300000); // 3.000,00
    EXPECT_EQ(Money::fromCents(100000).percentOf<3>(whole), Rate::fromScaled(33333)); // 33,333 %
    EXPECT_EQ(Money::fromCents(200000).percentOf<3>(whole), Rate::fromScaled(66667));
    EXPECT_EQ(Money::fromCents(-200000).percentOf<3>(whole), Rate::fromScaled(-66667));
    EXPECT_EQ(Money::fromCents(1).percentOf<3>(Money::fromCents(200000)),
        Rate::fromScaled(1)); // 0,0005 %
    EXPECT_EQ(whole.percentOf<3>(Money()), Rate()); // nothing to be a share of
    // Past what cents × 100 000 holds in 64 bits.
    EXPECT_EQ(
        Money::fromCents(kMax).percentOf<3>(Money::fromCents(kMax)), Rate::fromScaled(100000));
}

TEST(Money, TravelsInAQVariantAsItself)
{
    const QVariant amount = Money::fromCents(-123456);
    EXPECT_EQ(amount.value<Money>(), Money::fromCents(-123456));
    ExactValue exact;
    ASSERT_TRUE(exactValue(amount, &exact));
    EXPECT_EQ(exact.scaled, -123456);
    EXPECT_EQ(exact.places, 2);
    ASSERT_TRUE(exactValue(QVariant(Quantity::fromScaled(7)), &exact));
    EXPECT_EQ(exact.scaled, 7);
    EXPECT_EQ(exact.places, 4);
    ASSERT_TRUE(exactValue(QVariant(Rate::fromScaled(-7)), &exact));
    EXPECT_EQ(exact.places, 3);
    EXPECT_FALSE(exactValue(QVariant(1234.56), &exact));
    EXPECT_FALSE(exactValue(QVariant(qint64(123456)), &exact));
    EXPECT_FALSE(exactValue(QVariant(), &exact));
    // Whoever asks for a double gets the amount's.
    EXPECT_EQ(amount.toDouble(), -1234.56);
    EXPECT_EQ(QVariant(Quantity::fromScaled(25)).toDouble(), 0.0025);
    // Equal amounts are equal values (a repeated line is told by it).
    EXPECT_EQ(amount, QVariant(Money::fromCents(-123456)));
    EXPECT_NE(amount, QVariant(Money::fromCents(123456)));
}

} // namespace
