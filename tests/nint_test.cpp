/*
 * Checks nint row by row: a value beyond the 32-bit range stops at its nearer end, and NaN gives
 * 0.
 */
#include "model/nint.h"

#include <gtest/gtest.h>

#include <limits>

namespace ferokin {
namespace {

TEST(Nint, HalvesGoAwayFromZeroAndTheEndsSaturate) {
    const double inf = std::numeric_limits<double>::infinity();
    // 0.49999999999999994 + 0.5 rounds to 1.0 in a double, so adding one half and truncating would
    // fail that row.
    const struct {
        double x;
        std::int32_t n;
    } cases[] = {
        {0.5, 1},
        {-0.5, -1},
        {2.5, 3},
        {-2.5, -3},
        {0.49999999999999994, 0}, // the largest double below one half
        {-0.0, 0},
        {2147483646.5, INT32_MAX},
        {2147483647.0, INT32_MAX},
        {3e9, INT32_MAX},
        {inf, INT32_MAX},
        {-2147483647.5, INT32_MIN},
        {-2147483648.4, INT32_MIN},
        {-3e9, INT32_MIN},
        {-inf, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nint(c.x), c.n) << "x = " << c.x;
}

} // namespace
} // namespace ferokin
