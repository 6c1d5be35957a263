#pragma once
// Amounts of money and the decimals with more places that go with them, kept exactly.
//
// Money is a whole number of cents: the books keep every amount as NUMERIC(15,2), sums and
// differences of amounts stay exact, and the reports print the very cents the database holds.
// Decimal<Places> is the same for a quantity or a rate with a fixed number of places (a stock
// quantity with four, a percentage with three): value == scaled / 10^Places.
//
// Both go into a report's data set as they are (QVariant::fromValue, or the conversion below);
// the report layer formats them digit by digit, never through a double. A QVariant holding one
// is read back exactly with value<Money>() or exactValue().

#include <QMetaType>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <cstdint>

namespace mirax {

namespace decimal_detail {

constexpr qint64 pow10(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// num / den rounded half away from zero; den is not 0. Exact over the whole qint64 range of
// both: the quotient is worked out on 128 bits.
constexpr qint64 divideRounded(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    const __int128 r = num % den;
    if (r * 2 >= den)
        ++q;
    else if (r * 2 <= -den)
        --q;
    return qint64(q);
}

// Lets QVariant::toDouble() read an amount or a decimal for whoever wants a double of it (a
// chart, a test); the report layer never does. Done once, on the first value put in a QVariant.
void registerConversions();

} // namespace decimal_detail

// An exact decimal with Places digits after the point.
template<int Places>
class Decimal
{
    static_assert(Places >= 0 && Places <= 9, "a decimal keeps at most nine places");

public:
    static constexpr int places = Places;
    static constexpr qint64 unit = decimal_detail::pow10(Places); // the scaled value of 1

    constexpr Decimal() = default;
    static constexpr Decimal fromScaled(qint64 scaled)
    {
        Decimal d;
        d.m_scaled = scaled;
        return d;
    }
    // raw * 10^-rawPlaces (the way the database hands over a NUMERIC cell), rounded half away
    // from zero when it has more places than this type keeps.
    static constexpr Decimal fromExact(qint64 raw, int rawPlaces)
    {
        if (rawPlaces <= Places)
            return fromScaled(raw * decimal_detail::pow10(Places - rawPlaces));
        if (rawPlaces - Places > 18)
            return {};
        return fromScaled(
            decimal_detail::divideRounded(raw, decimal_detail::pow10(rawPlaces - Places)));
    }
    // Another decimal's value with this type's places, rounded half away from zero.
    template<int Other>
    static constexpr Decimal from(Decimal<Other> other)
    {
        return fromExact(other.scaled(), Other);
    }
    // a × b and a ÷ b, worked out exactly and rounded once, half away from zero, to this
    // type's places. A quotient by zero is zero.
    template<int A, int B>
    static constexpr Decimal product(Decimal<A> a, Decimal<B> b)
    {
        const __int128 exact = __int128(a.scaled()) * b.scaled(); // A + B places
        const int shift = A + B - Places;
        if (shift >= 0)
            return fromScaled(decimal_detail::divideRounded(exact, decimal_detail::pow10(shift)));
        return fromScaled(qint64(exact * decimal_detail::pow10(-shift)));
    }
    template<int A, int B>
    static constexpr Decimal quotient(Decimal<A> a, Decimal<B> b)
    {
        if (b.isZero())
            return {};
        // a/b with Places places: a.scaled × 10^(Places + B - A) / b.scaled.
        const int shift = Places + B - A;
        __int128 num = a.scaled();
        __int128 den = b.scaled();
        if (shift >= 0)
            num *= decimal_detail::pow10(shift);
        else
            den *= decimal_detail::pow10(-shift);
        return fromScaled(decimal_detail::divideRounded(num, den));
    }

    constexpr qint64 scaled() const { return m_scaled; }
    constexpr bool isZero() const { return m_scaled == 0; }

    constexpr Decimal operator-() const { return fromScaled(-m_scaled); }
    constexpr Decimal &operator+=(Decimal o)
    {
        m_scaled += o.m_scaled;
        return *this;
    }
    constexpr Decimal &operator-=(Decimal o)
    {
        m_scaled -= o.m_scaled;
        return *this;
    }
    friend constexpr Decimal operator+(Decimal a, Decimal b) { return a += b; }
    friend constexpr Decimal operator-(Decimal a, Decimal b) { return a -= b; }
    friend constexpr Decimal operator*(Decimal a, qint64 n) { return fromScaled(a.m_scaled * n); }
    friend constexpr Decimal operator*(qint64 n, Decimal a) { return a * n; }
    friend constexpr bool operator==(Decimal, Decimal) = default;
    friend constexpr auto operator<=>(Decimal, Decimal) = default;

    // Into a report's row list as the value itself.
    operator QVariant() const
    {
        decimal_detail::registerConversions();
        return QVariant::fromValue(*this);
    }

private:
    qint64 m_scaled = 0;
};

// A stock quantity (four places) and a percentage with three.
using Quantity = Decimal<4>;
using Rate = Decimal<3>;

// An amount of money in whole cents.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents)
    {
        Money m;
        m.m_cents = cents;
        return m;
    }
    // raw * 10^-rawPlaces, rounded half away from zero to the cent.
    static constexpr Money fromExact(qint64 raw, int rawPlaces)
    {
        return fromCents(Decimal<2>::fromExact(raw, rawPlaces).scaled());
    }
    // A decimal with more (or fewer) places, rounded half away from zero to the cent.
    template<int Places>
    static constexpr Money from(Decimal<Places> d)
    {
        return fromExact(d.scaled(), Places);
    }
    // The amount times a rate (a percentage with Places places) divided by 100, rounded once,
    // half away from zero, to the cent: what a percentage of an amount comes to.
    template<int Places>
    constexpr Money percent(Decimal<Places> rate) const
    {
        return fromCents(decimal_detail::divideRounded(
            __int128(m_cents) * rate.scaled(), 100 * decimal_detail::pow10(Places)));
    }

    // This amount as a percentage of a whole, with Places places, rounded half away from zero;
    // 0 when the whole is 0.
    template<int Places>
    constexpr Decimal<Places> percentOf(Money whole) const
    {
        if (whole.isZero())
            return {};
        return Decimal<Places>::fromScaled(decimal_detail::divideRounded(
            __int128(m_cents) * 100 * decimal_detail::pow10(Places), whole.m_cents));
    }

    constexpr qint64 cents() const { return m_cents; }
    constexpr bool isZero() const { return m_cents == 0; }
    constexpr Decimal<2> decimal() const { return Decimal<2>::fromScaled(m_cents); }

    constexpr Money operator-() const { return fromCents(-m_cents); }
    constexpr Money &operator+=(Money o)
    {
        m_cents += o.m_cents;
        return *this;
    }
    constexpr Money &operator-=(Money o)
    {
        m_cents -= o.m_cents;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr Money operator*(Money a, qint64 n) { return fromCents(a.m_cents * n); }
    friend constexpr Money operator*(qint64 n, Money a) { return a * n; }
    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr auto operator<=>(Money, Money) = default;

    // Into a report's row list as the amount itself.
    operator QVariant() const
    {
        decimal_detail::registerConversions();
        return QVariant::fromValue(*this);
    }

private:
    qint64 m_cents = 0;
};

// An exact value held in a QVariant (Money or any Decimal): its scaled value and places. False
// for anything else (a double, a text, NULL).
struct ExactValue
{
    qint64 scaled = 0;
    int places = 0;
};
bool exactValue(const QVariant &v, ExactValue *out);

} // namespace mirax
