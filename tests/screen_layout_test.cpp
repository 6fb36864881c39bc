/*
 * Draws the magnetization bar and the whole main screen into memory and compares the pixels with
 * positions and colours written out here. The bar tests draw several bars on one screen, so each
 * must also erase the one before it. The main screen test builds a lattice and parameters from a
 * case, draws, and checks frames, texts, bar and cells in turn. Those checks mark the areas they
 * account for, and a last sweep requires all unmarked pixels to be black, so it has to come after
 * them.
 */
#include "screen/screen_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "formats/fixed_format.h"
#include "model/observables.h"
#include "platform/memory/memory_screen.h"
#include "screen/lattice_view.h"
#include "screen/numeric_label.h"
#include "screen/plot_scale.h"
#include "screen_test_support.h"

namespace ferokin {
namespace {

class MagnetizationBarTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(screen.setVideoMode(), 0); }
    // The interior columns 176..184 are light cyan exactly on rows first..last.
    void expectBar(int first, int last) {
        // The area reaches two columns and five rows beyond the bar's full range, so a bar that is
        // too wide or too long fails too.
        for (int y = 45; y <= 375; ++y)
            for (int x = 174; x <= 186; ++x) {
                const bool inBar = x >= 176 && x <= 184 && y >= first && y <= last;
                ASSERT_EQ(screen.pixel(x, y), inBar ? 11 : 0) << "(" << x << ", " << y << ")";
            }
    }
    MemoryScreen screen;
};

TEST_F(MagnetizationBarTest, CoversRow210AndGrowsTowardsTheValue) {
    // The rows follow 210 - 160 * m: 1.0 gives 50 and -1.0 gives 370. The value 1/320 gives 209.5,
    // which must become 209, and 0.0 still leaves row 210 lit.
    const struct {
        double m;
        int first, last;
    } cases[] = {{1.0, 50, 210}, {-1.0, 210, 370}, {0.0, 210, 210}, {1.0 / 320, 209, 210}};
    // The screen is not cleared between cases: after 1.0 has lit rows 50..210, the case -1.0
    // passes only if 50..209 are black again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        drawMagnetizationBar(screen.canvas, c.m);
        expectBar(c.first, c.last);
    }
}

TEST_F(MagnetizationBarTest, ClearsThePreviousBarButNotTheFrame) {
    screen.canvas.setColor(Colour::LightGreen);
    // The frame lies one pixel outside columns 176..184 and rows 50..370, so clearing one pixel
    // too far would damage it.
    screen.canvas.drawRectangle(RectangleMode::Border, 175, 49, 185, 371);
    drawMagnetizationBar(screen.canvas, 1.0);
    drawMagnetizationBar(screen.canvas, -0.5);
    for (int y = 50; y < 210; ++y)
        EXPECT_EQ(screen.pixel(180, y), 0) << y;
    EXPECT_EQ(screen.pixel(180, 290), 11);
    EXPECT_EQ(screen.pixel(180, 291), 0);
    EXPECT_EQ(screen.pixel(175, 49), 10);
    EXPECT_EQ(screen.pixel(185, 371), 10);
    EXPECT_EQ(screen.pixel(180, 49), 10);
    EXPECT_EQ(screen.pixel(180, 371), 10);
}

// One full main screen: the lattice, the parameters shown, and the texts and bar
// that must result.
struct MainScreenCase {
    const char* name;
    int width, height;
    enum class Pattern { AllUp, AllDown, Checkerboard, FirstUp, Random } pattern;
    int firstUp; // FirstUp: this many sites up, counted along i first
    double field, temperature;
    int runLengthMcs, equilibrationMcs;
    const char *fieldText, *temperatureText, *runLengthText, *equilibrationText;
    const char* magnetizationText; // nullptr: the edit of the measured value
    int barFirst, barLast;         // -1: from the measured value
    int frameRight, frameBottom;   // the lattice frame's far corner
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the struct;
// without it a failing case is printed as raw bytes.
void PrintTo(const MainScreenCase& c, std::ostream* os) {
    *os << c.name;
}

// The first fill is all down except for AllUp, and the patterns set their up sites over it. Random
// refills the whole lattice from a fixed start, so each run gets the same sites.
void buildLattice(Lattice& lattice, const MainScreenCase& c) {
    using P = MainScreenCase::Pattern;
    fillLattice(lattice, c.width, c.height, c.pattern == P::AllUp ? 1 : 0);
    if (c.pattern == P::Checkerboard)
        for (int i = 1; i <= c.width; ++i)
            for (int j = 1; j <= c.height; ++j)
                setSpin(lattice, i, j, (i + j) % 2);
    if (c.pattern == P::FirstUp)
        for (int n = 0; n < c.firstUp; ++n)
            setSpin(lattice, 1 + n % c.width, 1 + n / c.width, 1);
    if (c.pattern == P::Random) fillRandomLattice(lattice, c.width, c.height, 0.5, 4711);
}

class MainScreenTest : public ::testing::TestWithParam<MainScreenCase> {
  protected:
    void SetUp() override {
        ASSERT_NE(screen.setVideoMode(), 0);
        buildLattice(model->lattice, GetParam());
        model->params.externalField = GetParam().field;
        model->params.temperature = GetParam().temperature;
        model->params.runLengthMcs = GetParam().runLengthMcs;
        model->params.equilibrationMcs = GetParam().equilibrationMcs;
        // The stored observable is the file's value before a run; the screen must
        // not show it.
        model->observables.magnetization = 0.75;
    }
    // Both corners are included. The index is not checked, so the rectangle must lie on the
    // screen.
    void own(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                owned[static_cast<std::size_t>(y * screenWidth + x)] = true;
    }
    void ownBorder(int x1, int y1, int x2, int y2) {
        own(x1, y1, x2, y1);
        own(x1, y2, x2, y2);
        own(x1, y1, x1, y2);
        own(x2, y1, x2, y2);
    }
    // Rows and columns count from 1. Whole cells are marked, background included, because
    // showsText already holds the background to black. With cells of 8 by 16 pixels, row 25,
    // column 20 starts at (152, 384).
    void expectText(int row, int column, const std::string& text, int colour) {
        EXPECT_TRUE(showsText(screen.screen(), row, column, text, colour));
        own(cellWidth * (column - 1), cellHeight * (row - 1),
            cellWidth * (column - 1 + static_cast<int>(text.size())) - 1, cellHeight * row - 1);
    }
    void expectPixel(int x, int y, int colour) {
        EXPECT_EQ(screen.pixel(x, y), colour) << "(" << x << ", " << y << ")";
    }

    MemoryScreen screen;
    std::unique_ptr<Model> model = std::make_unique<Model>();
    // One flag per pixel, at y * screenWidth + x. True means a check has claimed the pixel, which
    // exempts it from the final sweep for black.
    std::vector<bool> owned = std::vector<bool>(screenWidth * screenHeight, false);
};

TEST_P(MainScreenTest, DrawsTheScreenMap) {
    const MainScreenCase& c = GetParam();
    const Lattice& lattice = model->lattice;
    const int right = c.frameRight, bottom = c.frameBottom;
    {
        // Whatever an earlier lattice left in the cells is painted over.
        auto previous = std::make_unique<Lattice>();
        // All cells are lit first, so a down site left unpainted by the main screen would still
        // show colour 12.
        fillLattice(*previous, c.width, c.height, 1);
        drawLattice(screen.canvas, *previous);
    }
    drawMainScreen(screen.canvas, *model);

    // Frames and the divider, corners and a middle pixel of each edge.
    const struct {
        int x1, y1, x2, y2, colour;
    } frames[] = {
        {1, 6, 206, 413, 15},   {1, 418, 206, 475, 15},  {90, 418, 90, 475, 15},
        {28, 49, 131, 371, 10}, {175, 49, 185, 371, 10}, {225, 6, right, bottom, 15},
    };
    for (const auto& f : frames) {
        for (const int x : {f.x1, (f.x1 + f.x2) / 2, f.x2})
            for (const int y : {f.y1, f.y2})
                expectPixel(x, y, f.colour);
        for (const int y : {(f.y1 + f.y2) / 2})
            for (const int x : {f.x1, f.x2})
                expectPixel(x, y, f.colour);
        ownBorder(f.x1, f.y1, f.x2, f.y2);
    }

    // The texts of the panel, each glyph exact in its colour.
    expectText(2, 8, "Magnetyzacja", 12);
    expectText(4, 20, "+1", 9);
    expectText(14, 20, "0", 9);
    expectText(23, 20, "-1", 9);
    expectText(28, 2, "s", 10);
    expectText(29, 2, "d", 10);
    expectText(28, 10, "S", 12);
    expectText(29, 10, "D", 12);
    expectText(28, 14, "h", 10);
    expectText(29, 14, "t", 10);
    expectText(28, 24, "H", 12);
    expectText(29, 24, "T", 12);
    expectText(28, 4, c.runLengthText, 9);
    expectText(29, 4, c.equilibrationText, 9);
    expectText(28, 16, c.fieldText, 9);
    expectText(29, 16, c.temperatureText, 9);
    // Measured from the lattice itself, so a screen that shows the stored 0.75 fails.
    const double m = measureMagnetization(lattice);
    std::string magnetizationText(6, ' ');
    formatFixed(m, 6, 3, magnetizationText.data());
    if (c.magnetizationText) {
        EXPECT_EQ(magnetizationText, c.magnetizationText);
    }
    expectText(25, 20, magnetizationText, 15);

    // The bar, from row 210 to the lattice's magnetization.
    const int first = c.barFirst >= 0 ? c.barFirst : std::min(210, plotRow(m));
    const int last = c.barLast >= 0 ? c.barLast : std::max(210, plotRow(m));
    for (const int x : {176, 184}) {
        expectPixel(x, first, 11);
        expectPixel(x, last, 11);
        // The rows just beyond the ends must be black, except that 49 and 371 belong to the green
        // frame, so a bar reaching 50 or 370 is not checked there.
        if (first > 50) expectPixel(x, first - 1, 0);
        if (last < 370) expectPixel(x, last + 1, 0);
    }
    own(176, first, 184, last);

    // The cells: the corners of the first and the last, and every cell whole.
    const int upColour = spin(lattice, 1, 1) ? 12 : 0;
    expectPixel(229, 10, upColour);
    expectPixel(231, 12, upColour);
    const int lastColour = spin(lattice, c.width, c.height) ? 12 : 0;
    // Ties the frame to the lattice: the last cell ends at x = 227 + 4 * width, and right is 231 +
    // 4 * width. For width 40 that is 387 and 391.
    expectPixel(right - 6, bottom - 6, lastColour);
    expectPixel(right - 4, bottom - 4, lastColour);
    for (int i = 1; i <= c.width; ++i)
        for (int j = 1; j <= c.height; ++j) {
            const int colour = spin(lattice, i, j) ? 12 : 0;
            for (int x = 225 + 4 * i; x <= 227 + 4 * i; ++x)
                for (int y = 6 + 4 * j; y <= 8 + 4 * j; ++y)
                    ASSERT_EQ(screen.pixel(x, y), colour) << "cell " << i << ", " << j;
            // Down cells stay unmarked, since the sweep below expects the same black of them as of
            // the gaps.
            if (colour) own(225 + 4 * i, 6 + 4 * j, 227 + 4 * i, 8 + 4 * j);
        }

    // Everything else, gaps and margins included, is black.
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (!owned[static_cast<std::size_t>(y * screenWidth + x)]) {
                ASSERT_EQ(screen.pixel(x, y), 0) << "stray pixel at (" << x << ", " << y << ")";
            }
}

using P = MainScreenCase::Pattern;
// A temperature of 100.0 needs seven characters as 100.000, one more than its field has, so six
// stars are expected. The random lattice has no fixed magnetization text or bar rows and leaves
// them to the measured value.
INSTANTIATE_TEST_SUITE_P(
    Lattices, MainScreenTest,
    ::testing::Values(
        MainScreenCase{"OneByOneUp", 1, 1, P::AllUp, 0, 0.125, 2.269, 1000, 100, " 0.125", " 2.269",
                       " 1000", "  100", " 1.000", 50, 210, 235, 16},
        MainScreenCase{"FullDown", 100, 100, P::AllDown, 0, -0.5, 10.0, 99999, 0, "-0.500",
                       "10.000", "99999", "    0", "-1.000", 210, 370, 631, 412},
        MainScreenCase{"WideCheckerboard", 100, 20, P::Checkerboard, 0, 0.0, 1.5, 50, 5, " 0.000",
                       " 1.500", "   50", "    5", " 0.000", 210, 210, 631, 92},
        // 321 of 640 up: m = 1/320, half a pixel above the zero row, rounded up.
        MainScreenCase{"HalfPixelUp", 40, 16, P::FirstUp, 321, 0.001, 0.005, 1, 1, " 0.001",
                       " 0.005", "    1", "    1", " 0.003", 209, 210, 391, 76},
        MainScreenCase{"Random37x53", 37, 53, P::Random, 0, 1.0, 100.0, 200, 20, " 1.000", "******",
                       "  200", "   20", nullptr, -1, -1, 379, 224}),
    [](const ::testing::TestParamInfo<MainScreenCase>& param) { return param.param.name; });

} // namespace
} // namespace ferokin
