/*
 * Reads Money and every Decimal back exactly out of a QVariant, and registers their conversions to
 * double. exactValue tries Money, then each Decimal from 0 to 9 places, by exact meta type, and
 * hands back the scaled integer with its places.
 */
#include "base/money.h"

#include <utility>

namespace mirax {

namespace {

template<int Places>
bool holdsDecimal(const QVariant &v, ExactValue *out)
{
    if (v.metaType() != QMetaType::fromType<Decimal<Places>>())
        return false;
    *out = {static_cast<const Decimal<Places> *>(v.constData())->scaled(), Places};
    return true;
}

template<int... Places>
bool holdsAnyDecimal(const QVariant &v, ExactValue *out, std::integer_sequence<int, Places...>)
{
    // The fold stops at the first type that matches; a miss leaves out untouched.
    return (holdsDecimal<Places>(v, out) || ...);
}

template<int... Places>
void registerDecimals(std::integer_sequence<int, Places...>)
{
    (QMetaType::registerConverter<Decimal<Places>, double>([](const Decimal<Places> &d) {
        // Decimal<4> with scaled 12345 gives 1.2345, no longer exact as a double.
        return double(d.scaled()) / double(Decimal<Places>::unit);
    }),
        ...);
}

using AllPlaces = std::make_integer_sequence<int, 10>;

} // namespace

namespace decimal_detail {

void registerConversions()
{
    // A function-local static runs its initializer once, even across threads, so the converters
    // are registered a single time.
    static const bool done = [] {
        QMetaType::registerConverter<Money, double>(
            [](const Money &m) { return double(m.cents()) / 100.0; });
        registerDecimals(AllPlaces {});
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace decimal_detail

bool exactValue(const QVariant &v, ExactValue *out)
{
    if (v.metaType() == QMetaType::fromType<Money>()) {
        *out = {static_cast<const Money *>(v.constData())->cents(), 2};
        return true;
    }
    return holdsAnyDecimal(v, out, AllPlaces {});
}

} // namespace mirax
