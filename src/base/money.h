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

// The arithmetic, the comparisons and the QVariant of an exact value, written once for Money
// and every Decimal: T keeps a whole number of its smallest unit (a cent, a ten-thousandth).
// Sums, differences and whole multiples stay exact; values of two types never mix.
template<class T>
class Scaled
{
public:
    static constexpr T fromScaled(qint64 scaled)
    {
        T t;
        static_cast<Scaled &>(t).m_scaled = scaled;
        return t;
    }

    constexpr qint64 scaled() const { return m_scaled; }
    constexpr bool isZero() const { return m_scaled == 0; }

    constexpr T operator-() const { return fromScaled(-m_scaled); }
    constexpr T &operator+=(T o)
    {
        m_scaled += o.m_scaled;
        return static_cast<T &>(*this);
    }
    constexpr T &operator-=(T o)
    {
        m_scaled -= o.m_scaled;
        return static_cast<T &>(*this);
    }
    friend constexpr T operator+(T a, T b) { return a += b; }
    friend constexpr T operator-(T a, T b) { return a -= b; }
    friend constexpr T operator*(T a, qint64 n) { return fromScaled(a.m_scaled * n); }
    friend constexpr T operator*(qint64 n, T a) { return a * n; }
    friend constexpr bool operator==(T a, T b) { return a.m_scaled == b.m_scaled; }
    friend constexpr auto operator<=>(T a, T b) { return a.m_scaled <=> b.m_scaled; }

    // Into a report's row list as the value itself.
    operator QVariant() const
    {
        registerConversions();
        return QVariant::fromValue(static_cast<const T &>(*this));
    }

protected:
    constexpr Scaled() = default;

private:
    qint64 m_scaled = 0;
};

} // namespace decimal_detail

// An exact decimal with Places digits after the point.
template<int Places>
class Decimal : public decimal_detail::Scaled<Decimal<Places>>
{
    static_assert(Places >= 0 && Places <= 9, "a decimal keeps at most nine places");
    using Base = decimal_detail::Scaled<Decimal<Places>>;

public:
    static constexpr int places = Places;
    static constexpr qint64 unit = decimal_detail::pow10(Places); // the scaled value of 1

    using Base::fromScaled;
    using Base::isZero;
    using Base::scaled;

    constexpr Decimal() = default;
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
};

// A stock quantity (four places) and a percentage with three.
using Quantity = Decimal<4>;
using Rate = Decimal<3>;

// An amount of money in whole cents.
class Money : public decimal_detail::Scaled<Money>
{
public:
    static constexpr int places = 2; // its scaled value is the cents

    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return fromScaled(cents); }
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
            __int128(cents()) * rate.scaled(), 100 * decimal_detail::pow10(Places)));
    }

    // This amount as a percentage of a whole, with Places places, rounded half away from zero;
    // 0 when the whole is 0.
    template<int Places>
    constexpr Decimal<Places> percentOf(Money whole) const
    {
        if (whole.isZero())
            return {};
        return Decimal<Places>::fromScaled(decimal_detail::divideRounded(
            __int128(cents()) * 100 * decimal_detail::pow10(Places), whole.cents()));
    }

    constexpr qint64 cents() const { return scaled(); }
    constexpr Decimal<2> decimal() const { return Decimal<2>::fromScaled(cents()); }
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
