/*
 * Tests the screen that showSpatialCorrelation draws: its bar chart of G(r), its title and
 * correlation length, and the keys that end it. A test scripts its keys first, because the call
 * returns after a leaving key or a quit request, and then examines pixels. The chart is read from
 * shown(), which still holds the picture after the call, while screen() has the plot area already
 * cleared. Bar positions, labels and edges are checked pixel by pixel, and two golden pictures
 * cover the whole screen for both directions.
 */
#include "analysis/spatial_correlation_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "analysis_screen_support.h"
#include "case_names.h"
#include "golden.h"
#include "random_draws.h"

namespace ferokin {
namespace {

constexpr auto diagonal = CorrelationDirection::Diagonal;
constexpr auto axial = CorrelationDirection::Axial;

TEST(SpatialCorrelationScreen, ShowsTheCorrelationLength) {
    // The stripes with a stale magnetization give a negative length.
    ScriptedScreen screen;
    screen->typeKeys(" ");
    showSpatialCorrelation(screen->services(), *stripes(), 0.9, axial);
    // Five offsets add up to G = 3.0, and the square of the magnetization passed in, 0.81, comes
    // off five times: 2 * (3.0 - 4.05) = -2.1. The label must therefore cope with a minus sign.
    EXPECT_TRUE(showsLabel(screen.shown(), labels::correlationLength, 2 * (3.0 - 5 * 0.81)));

    const auto board = checkerboard(10, 10);
    screen->typeKeys(" ");
    showSpatialCorrelation(screen->services(), *board, 0.0, diagonal);
    // Diagonal partners on a checkerboard agree, so G = 1 for r = 0 to 5: six terms, doubled,
    // times the diagonal step of sqrt(2), about 16.97.
    EXPECT_TRUE(showsLabel(screen.shown(), labels::correlationLength, 2 * std::sqrt(2.0) * 6));
}

// The red pixels on the zero line: the bars' edges from the leftmost to the
// rightmost offset.
std::pair<int, int> barSpan(const Framebuffer& f) {
    // Stays {-1, -1} when the row holds no red pixel. Gaps between the first and last red pixel go
    // unnoticed.
    int first = -1, last = -1;
    for (int x = 0; x < 640; ++x)
        if (f.at(x, 210) == 12) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

// The bar of offset r covers x = 418 + 4r to 421 + 4r, so first = 418 - 4R and last = 421 + 4R. R
// is half the height for the diagonal and half the width for the axial direction, rounded down: 51
// sites give R = 25 and 318 to 521.
struct SpanCase {
    int width;
    int height;
    CorrelationDirection direction;
    int first;
    int last;
};

// Becomes part of a test name, where GoogleTest accepts no spaces or punctuation, and must differ
// between the cases of a suite.
std::string nameOf(const SpanCase& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height) +
           (c.direction == diagonal ? "Diagonal" : "Axial");
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SpanCase.
void PrintTo(const SpanCase& c, std::ostream* os) {
    *os << nameOf(c);
}

class SpatialCorrelationBars : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpatialCorrelationBars, SpanFourPixelsPerOffsetAroundTheCentre) {
    const SpanCase& c = GetParam();
    // The span does not depend on the random spins: bars of either sign have an edge on the zero
    // line at y = 210.
    const auto lattice = randomLattice(c.width, c.height, 99);
    ScriptedScreen screen;
    screen->typeKeys(" ");
    showSpatialCorrelation(screen->services(), *lattice, 0.0, c.direction);
    const Framebuffer& f = screen.shown();
    EXPECT_EQ(barSpan(f), std::make_pair(c.first, c.last));
    // Left of the bars the zero line shows in colour 10, unless they reach past the frame's left
    // edge at x = 220: with R = 50 the pixel tested is x = 217, which is background.
    EXPECT_EQ(f.at(c.first - 1, 210), c.first - 1 < 220 ? 0 : 10);
    // G(0) = 1: the centre bar reaches the top of the scale.
    EXPECT_TRUE(allPixels(f, 418, 50, 421, 50, 12));
    EXPECT_TRUE(allPixels(f, 418, 50, 418, 210, 12));
    // Bars are outlines: between the side edges at 418 and 421 the background remains.
    EXPECT_EQ(f.at(419, 100), 0);
    EXPECT_EQ(f.at(418, 49), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Lattices, SpatialCorrelationBars,
    ::testing::Values(SpanCase{51, 51, diagonal, 318, 521}, SpanCase{51, 51, axial, 318, 521},
                      SpanCase{20, 6, diagonal, 406, 433}, // R = 3 from the height
                      SpanCase{20, 6, axial, 378, 461},    // R = 10 from the width
                      SpanCase{100, 100, axial, 218, 621}, SpanCase{1, 9, axial, 418, 421},
                      SpanCase{9, 1, diagonal, 418, 421}),
    NameOfCase{});

// With all spins up G = 1 for each offset, so even the outermost bars rise to y = 50, and a
// magnetization of 1.0 makes the length a sum of 1 - 1, the 0.0 in the label.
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

// The keys before the parameter must be passed over, including the zero code. The trailing "z"
// tells where the call stopped: leaving early would keep more than one key pending, and missing
// the leaving key would use up the "z" too.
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
        // Leaving blanks the area from x = 208 rightwards, while the columns to its left keep the
        // colour 7 painted beforehand.
        EXPECT_TRUE(allPixels(screen->screen(), 208, 1, 639, 479, 0));
        EXPECT_TRUE(allPixels(screen->screen(), 0, 0, 207, 479, 7));
    }
}

// A space is not allowed in a GoogleTest name, so it is spelled out; "m" and "M" stay distinct
// because names are case-sensitive.
std::string nameOfKey(const ::testing::TestParamInfo<char>& key) {
    return key.param == ' ' ? std::string("Space") : std::string(1, key.param);
}

INSTANTIATE_TEST_SUITE_P(Keys, SpatialCorrelationLeaving, ::testing::Values(' ', 'm', 'M'),
                         nameOfKey);

TEST(SpatialCorrelationScreen, ReturnsOnAQuitRequest) {
    const auto lattice = randomLattice(30, 30, 5);
    ScriptedScreen screen;
    // No key is scripted, so the quit request is what ends the wait.
    showSpatialCorrelation(screen->services(), *lattice, 0.0, axial);
    EXPECT_FALSE(screen.spun());
    EXPECT_TRUE(screen->quitRequested());
}

// Domains: a smooth pattern with noise, so that G decays over several sites.
std::unique_ptr<Lattice> domainLattice() {
    // The fixed seed gives both golden tests the same lattice. The draws are used in the order in
    // which makeLattice visits the sites, so changing that order changes both pictures.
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
    // The magnetization is a fixed input, not measured from this lattice; it affects the printed
    // length through its square, 0.0144.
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
