#pragma once
// Counters that stop at their type's limits instead of wrapping round (or being undefined): a
// coin total, a score, a countdown's milliseconds.
#include <limits>
#include <type_traits>

namespace eng {

template <class T>
constexpr T saturatingAdd(T a, T b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <class T>
constexpr T saturatingSub(T a, T b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T difference{};
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace eng
