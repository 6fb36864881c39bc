#include "analysis/spatial_correlation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "analysis_screen_support.h"
#include "case_names.h"

namespace ferokin {
namespace {

constexpr auto diagonal = CorrelationDirection::Diagonal;
constexpr auto axial = CorrelationDirection::Axial;

// G(r) as written: the products of the spins less one half, partners wrapped on the
// torus.
double referenceCorrelation(const Lattice& lattice, CorrelationDirection direction, int r) {
    const int width = lattice.width, height = lattice.height;
    const auto at = [&](int i, int j) {
        return spin(lattice, ((i - 1) % width + width) % width + 1,
                    ((j - 1) % height + height) % height + 1) -
               0.5;
    };
    double p = 0.0;
    for (int i = 1; i <= width; ++i)
        for (int j = 1; j <= height; ++j) {
            const double s = spin(lattice, i, j) - 0.5;
            if (direction == diagonal)
                p += s * at(i + r, j + r) + s * at(i + r, j - r);
            else
                p += s * at(i + r, j) + s * at(i, j + r);
        }
    return 2 * p / (width * height);
}

struct Size {
    int width;
    int height;
};

std::string nameOf(const Size& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}
void PrintTo(const Size& s, std::ostream* os) {
    *os << nameOf(s);
}

class SpatialCorrelationValues : public ::testing::TestWithParam<Size> {};

TEST_P(SpatialCorrelationValues, MatchTheSumOverSitesAndBothPartners) {
    const auto [width, height] = GetParam();
    const auto lattice = randomLattice(width, height, 1000 + width * 101 + height);
    for (const auto direction : {diagonal, axial}) {
        const SpatialCorrelation result = computeSpatialCorrelation(*lattice, 0.1, direction);
        ASSERT_EQ(result.maxOffset, direction == diagonal ? height / 2 : width / 2);
        for (int r = -result.maxOffset; r <= result.maxOffset; ++r) {
            ASSERT_EQ(result.values[r + result.maxOffset],
                      referenceCorrelation(*lattice, direction, r))
                << "r = " << r;
            ASSERT_EQ(spatialCorrelation(*lattice, direction, r),
                      result.values[r + result.maxOffset]);
        }
        EXPECT_EQ(result.values[result.maxOffset], 1.0);
    }
}

// Square, non-square, odd, a side of 1, and offsets beyond one wrap (along the
// diagonals R = 5 on a width of 2; along the axes R = 5 on a height of 2).
INSTANTIATE_TEST_SUITE_P(Lattices, SpatialCorrelationValues,
                         ::testing::Values(Size{10, 10}, Size{7, 13}, Size{20, 6}, Size{51, 51},
                                           Size{100, 100}, Size{2, 10}, Size{10, 2}, Size{1, 1},
                                           Size{1, 7}, Size{7, 1}),
                         NameOfCase{});

struct LengthCase {
    const char* name;
    std::function<std::unique_ptr<Lattice>()> lattice;
    double magnetization;
    CorrelationDirection direction;
    double length;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.name;
}

class CorrelationLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CorrelationLength, SumsFromOffsetZeroToTheFirstNegativeCorrelation) {
    const LengthCase& c = GetParam();
    const auto lattice = c.lattice();
    const SpatialCorrelation result =
        computeSpatialCorrelation(*lattice, c.magnetization, c.direction);
    EXPECT_NEAR(result.correlationLength, c.length, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Lattices, CorrelationLength,
    ::testing::Values(
        LengthCase{"AllUpDiagonal", [] { return makeLattice(10, 10, [](int, int) { return 1; }); },
                   1.0, diagonal, 0.0},
        LengthCase{"AllDownAxial", [] { return makeLattice(10, 10, [](int, int) { return 0; }); },
                   -1.0, axial, 0.0},
        // Before the first measurement m is the file's value, not the lattice's.
        LengthCase{"AllUpStaleMagnetizationAxial",
                   [] { return makeLattice(10, 10, [](int, int) { return 1; }); }, 0.5, axial,
                   2 * 6 * 0.75},
        LengthCase{"AllUpStaleMagnetizationDiagonal",
                   [] { return makeLattice(10, 10, [](int, int) { return 1; }); }, 0.5, diagonal,
                   2 * std::sqrt(2.0) * 6 * 0.75},
        // G(r) = -1 for odd r: only r = 0 counts (G(-1) < 0 comes before it).
        LengthCase{"CheckerboardAxial", [] { return checkerboard(10, 10); }, 0.0, axial, 2.0},
        // Both diagonal partners always agree: G = 1 up to r = R = 5.
        LengthCase{"CheckerboardDiagonal", [] { return checkerboard(10, 10); }, 0.0, diagonal,
                   2 * std::sqrt(2.0) * 6},
        // The stop looks at G, not at G - m^2, and G = 0 does not stop.
        LengthCase{"StripesAxial", stripes, 0.9, axial, 2 * (3.0 - 5 * 0.81)}),
    [](const ::testing::TestParamInfo<LengthCase>& param) {
        return std::string(param.param.name);
    });

} // namespace
} // namespace ferokin
