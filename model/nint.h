#pragma once
// NINT: the nearest integer, halves away from zero, for every pixel coordinate
// computed from a real value.
#include <cmath>
#include <cstdint>

namespace ferokin {

// Saturates instead of overflowing: a value beyond the 32-bit range gives the
// nearest end of the range, and a not-a-number gives 0, so that no real value can
// make a pixel coordinate undefined.
inline std::int32_t nint(double x) {
    if (x != x) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(std::round(x));
}

} // namespace ferokin
