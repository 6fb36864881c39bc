#include "analysis/spatial_correlation_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "analysis_screen_support.h"
#include "golden.h"
#include "random_draws.h"

namespace ferokin {
namespace {

constexpr auto diagonal = CorrelationDirection::Diagonal;
constexpr auto axial = CorrelationDirection::Axial;

std::unique_ptr<Lattice> makeLattice(int width, int height,
                                     const std::function<int(int, int)>& up) {
    auto lattice = std::make_unique<Lattice>();
    lattice->width = width;
    lattice->height = height;
    for (int i = 1; i <= width; ++i)
        for (int j = 1; j <= height; ++j)
            setSpin(*lattice, i, j, up(i, j));
    return lattice;
}

std::unique_ptr<Lattice> randomLattice(int width, int height, std::int64_t seed) {
    FixtureUniforms g{seed};
    return makeLattice(width, height, [&](int, int) { return g.next() < 0.5 ? 1 : 0; });
}

std::unique_ptr<Lattice> checkerboard(int width, int height) {
    return makeLattice(width, height, [](int i, int j) { return (i + j) % 2; });
}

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
                                           Size{1, 7}, Size{7, 1}));

struct LengthCase {
    const char* name;
    std::function<std::unique_ptr<Lattice>()> lattice;
    double magnetization;
    CorrelationDirection direction;
    double length;
};

class CorrelationLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CorrelationLength, SumsFromOffsetZeroToTheFirstNegativeCorrelation) {
    const LengthCase& c = GetParam();
    const auto lattice = c.lattice();
    const SpatialCorrelation result =
        computeSpatialCorrelation(*lattice, c.magnetization, c.direction);
    EXPECT_NEAR(result.correlationLength, c.length, 1e-12);

    ScriptedScreen screen;
    screen->typeKeys(" ");
    showSpatialCorrelation(screen->services(), *lattice, c.magnetization, c.direction);
    EXPECT_TRUE(showsLabel(screen.shown(), labels::correlationLength, c.length));
}

// Vertical stripes two columns wide: along the axes G = 1, 0.5, 0, 0.5, 1 for
// r = 0..4, never negative.
std::unique_ptr<Lattice> stripes() {
    return makeLattice(8, 8, [](int i, int) { return (i - 1) / 2 % 2; });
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

// The red pixels on the zero line: the bars' edges from the leftmost to the
// rightmost offset.
std::pair<int, int> barSpan(const Framebuffer& f) {
    int first = -1, last = -1;
    for (int x = 0; x < 640; ++x)
        if (f.at(x, 210) == 12) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

struct SpanCase {
    Size size;
    CorrelationDirection direction;
    int first;
    int last;
};

class SpatialCorrelationBars : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpatialCorrelationBars, SpanFourPixelsPerOffsetAroundTheCentre) {
    const SpanCase& c = GetParam();
    const auto lattice = randomLattice(c.size.width, c.size.height, 99);
    ScriptedScreen screen;
    screen->typeKeys(" ");
    showSpatialCorrelation(screen->services(), *lattice, 0.0, c.direction);
    const Framebuffer& f = screen.shown();
    EXPECT_EQ(barSpan(f), std::make_pair(c.first, c.last));
    EXPECT_EQ(f.at(c.first - 1, 210), c.first - 1 < 220 ? 0 : 10);
    // G(0) = 1: the centre bar reaches the top of the scale.
    EXPECT_TRUE(allPixels(f, 418, 50, 421, 50, 12));
    EXPECT_TRUE(allPixels(f, 418, 50, 418, 210, 12));
    EXPECT_EQ(f.at(419, 100), 0);
    EXPECT_EQ(f.at(418, 49), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Lattices, SpatialCorrelationBars,
    ::testing::Values(SpanCase{{51, 51}, diagonal, 318, 521}, SpanCase{{51, 51}, axial, 318, 521},
                      SpanCase{{20, 6}, diagonal, 406, 433}, // R = 3 from the height
                      SpanCase{{20, 6}, axial, 378, 461},    // R = 10 from the width
                      SpanCase{{100, 100}, axial, 218, 621}, SpanCase{{1, 9}, axial, 418, 421},
                      SpanCase{{9, 1}, diagonal, 418, 421}));

TEST(SpatialCorrelationScreen, OutermostBarsOfAHundredSitesCoverTheFrameEdges) {
    const auto lattice = makeLattice(100, 100, [](int, int) { return 1; });
    ScriptedScreen screen;
    screen->typeKeys(" ");
    showSpatialCorrelation(screen->services(), *lattice, 1.0, diagonal);
    const Framebuffer& f = screen.shown();
    EXPECT_TRUE(allPixels(f, 218, 50, 218, 210, 12)); // r = -50, left of the frame
    EXPECT_TRUE(allPixels(f, 221, 50, 221, 210, 12));
    EXPECT_TRUE(allPixels(f, 618, 50, 618, 210, 12));
    EXPECT_TRUE(allPixels(f, 621, 50, 621, 210, 12)); // r = 50, over the frame's right edge
    EXPECT_EQ(f.at(219, 100), 0);
    EXPECT_EQ(f.at(220, 100), 10); // inside the outermost bar the frame shows
    EXPECT_EQ(f.at(621, 211), 10);
    EXPECT_TRUE(showsText(f, 1, 36, "Przestrzenna f.korelacji (diag) ", 15));
    EXPECT_TRUE(showsText(f, 25, 40, "Dlug. korelacji =    0.0", 9));
    EXPECT_TRUE(showsText(f, 28, 40, "SPACE = powrot do MENU", 15));
}

TEST(SpatialCorrelationScreen, AxialTitle) {
    const auto lattice = checkerboard(10, 10);
    ScriptedScreen screen;
    screen->typeKeys(" ");
    showSpatialCorrelation(screen->services(), *lattice, 0.0, axial);
    EXPECT_TRUE(showsText(screen.shown(), 1, 38, "Przestrzenna f.korelacji (kier. X) ", 15));
    // Negative bars hang from the zero line: G(1) = -1 reaches y = 370.
    EXPECT_TRUE(allPixels(screen.shown(), 422, 210, 422, 370, 12));
}

class SpatialCorrelationLeaving : public ::testing::TestWithParam<char> {};

TEST_P(SpatialCorrelationLeaving, OnSpaceAndBothCasesOfM) {
    const auto lattice = randomLattice(30, 30, 5);
    for (const auto direction : {diagonal, axial}) {
        ScriptedScreen screen;
        paintScreen(*screen, 7);
        screen->typeKeys("xK+-12\r");
        screen->pressKey(0);
        screen->typeKeys(std::string(1, GetParam()) + "z");
        showSpatialCorrelation(screen->services(), *lattice, 0.0, direction);
        EXPECT_EQ(screen->pendingKeys(), 1u) << "left before the key, or not on it";
        EXPECT_FALSE(screen->quitRequested());
        EXPECT_TRUE(allPixels(screen->screen(), 208, 1, 639, 479, 0));
        EXPECT_TRUE(allPixels(screen->screen(), 0, 0, 207, 479, 7));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SpatialCorrelationLeaving, ::testing::Values(' ', 'm', 'M'));

TEST(SpatialCorrelationScreen, ReturnsOnAQuitRequest) {
    const auto lattice = randomLattice(30, 30, 5);
    ScriptedScreen screen;
    showSpatialCorrelation(screen->services(), *lattice, 0.0, axial);
    EXPECT_FALSE(screen.spun());
    EXPECT_TRUE(screen->quitRequested());
}

// Domains: a smooth pattern with noise, so that G decays over several sites.
std::unique_ptr<Lattice> domainLattice() {
    FixtureUniforms g{2024};
    return makeLattice(60, 60, [&](int i, int j) {
        const double field =
            std::sin(i / 4.0) + std::cos(j / 5.0 + 0.3 * i / 4.0) + 1.6 * (g.next() - 0.5);
        return field > 0.2 ? 1 : 0;
    });
}

TEST(SpatialCorrelationScreen, GoldenDiagonal) {
    const auto lattice = domainLattice();
    ScriptedScreen screen;
    screen->typeKeys(" ");
    showSpatialCorrelation(screen->services(), *lattice, -0.12, diagonal);
    EXPECT_TRUE(matchesGolden(screen.shown(), "spatial_correlation_diagonal"));
}

TEST(SpatialCorrelationScreen, GoldenAxial) {
    const auto lattice = domainLattice();
    ScriptedScreen screen;
    screen->typeKeys(" ");
    showSpatialCorrelation(screen->services(), *lattice, -0.12, axial);
    EXPECT_TRUE(matchesGolden(screen.shown(), "spatial_correlation_axial"));
}

} // namespace
} // namespace ferokin
