// Angle arithmetic that is defined for every int32 angle and every floating-point value.
#pragma once

#include <cstdint>

namespace pv {

// Angles count 4096 units to a turn and only their low 12 bits matter, so a host may pass any
// int32. Negating INT_MIN overflows an int; negated in unsigned arithmetic and reduced, every
// angle gives the table entry its low bits select, exactly as plain negation does in range.
inline int32_t NegateAngle(int32_t angle) {
    return static_cast<int32_t>((0u - static_cast<uint32_t>(angle)) & 4095u);
}

// value truncated toward zero, clamped to the int32 range; a NaN carries no direction and
// gives 0. Converting a value outside the range, or a NaN, directly would be undefined.
inline int32_t TruncToInt32(double value) {
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    if (!(value == value)) return 0;
    return static_cast<int32_t>(value);
}

}  // namespace pv
