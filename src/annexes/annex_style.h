#pragma once
// The annexes' own style: every text sits in the middle of its box's height, at its left, at
// its right or in its centre. Only the annexes' layouts include it: the names are short on
// purpose, as the layouts write them on every line.

#include <Qt>

namespace mirax::annexes {

inline constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
inline constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;

} // namespace mirax::annexes
