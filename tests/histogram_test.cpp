/*
 * Follows a magnetization to its bin, from the bin's count to a bar on the panel, and into the
 * stores that a measurement fills. Bins run from 1 at m = 1 to 161 at m = -1, with bin b kept in
 * bins[b - 1], and one divisor scales the bars of the whole panel. Adding a value both counts and
 * draws, so the fixtures hold a MemoryScreen and the tests compare counts with pixels. The last
 * tests add the history and the running sums, which must be cleared together and stop together
 * when the history is full.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "control/store_updates.h"
#include "model/measurement_stores.h"
#include "model/observables.h"
#include "platform/memory/memory_screen.h"
#include "screen/histogram_panel.h"
#include "screen_test_support.h"

namespace ferokin {
namespace {

TEST(HistogramBin, PutsHalvesAwayFromZero) {
    // 161 of 320 spins up (or down): 80 m is exactly a half.
    auto lattice = std::make_unique<Lattice>();
    fillLattice(*lattice, 80, 4, 0);
    // Coordinates count from 1: 161 sites fill two rows of 80 and the first site of the third.
    // With 161 up and 159 down, m = 2 / 320 = 1 / 160.
    for (int n = 0; n < 161; ++n)
        setSpin(*lattice, 1 + n % 80, 1 + n / 80, 1);
    const double slightlyUp = measureMagnetization(*lattice);
    ASSERT_EQ(slightlyUp, 1.0 / 160);

    // The bin is 81 minus 80 m rounded: 0.5 rounds to 1 and gives bin 80, -0.5 rounds to -1 and
    // gives 82, while 0.49 rounds to 0 and stays in 81. Not-a-number goes to the middle bin.
    const struct {
        double m;
        int bin;
    } cases[] = {
        {1.0, 1},          {0.0, 81},
        {-1.0, 161},       {slightlyUp, 80},
        {-slightlyUp, 82}, {0.49 / 80, 81},
        {0.51 / 80, 80},   {std::numeric_limits<double>::quiet_NaN(), 81},
    };
    for (const auto& c : cases)
        EXPECT_EQ(histogramBin(c.m), c.bin) << "m = " << c.m;
}

TEST(HistogramBin, NeverLeavesTheCountedBins) {
#ifdef NDEBUG
    // With assertions compiled out the bin is clamped: 1.5 would give 81 - 120 = -39 and becomes
    // 1.
    EXPECT_EQ(histogramBin(1.5), 1);
    EXPECT_EQ(histogramBin(-1e300), 161);
#else
    // With assertions enabled the same value has to end the process instead.
    EXPECT_DEATH(histogramBin(1.5), "");
#endif
}

class HistogramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(screen.setVideoMode(), 0);
        histogram->divisor = 1;
    }
    // Both rows of bin b are yellow from x 30 to `end` and black from there to x 130.
    void expectBar(int b, int end) {
        // Bin 1 has rows 50 and 51, bin 81 rows 210 and 211, bin 161 rows 370 and 371. A bar of
        // length n ends at x = 30 + n, so an empty bin still shows column 30.
        for (const int y : {48 + 2 * b, 49 + 2 * b})
            for (int x = 30; x <= 130; ++x)
                ASSERT_EQ(screen.pixel(x, y), x <= end ? 14 : 0)
                    << "bin " << b << " at (" << x << ", " << y << ")";
    }
    // Goes through addToHistogram for each count, so that the divisor doubles and the panel is
    // redrawn on the way, as in a run.
    void add(double m, int times) {
        for (int n = 0; n < times; ++n)
            addToHistogram(*histogram, m, screen.canvas);
    }
    MemoryScreen screen;
    std::unique_ptr<MagHistogram> histogram = std::make_unique<MagHistogram>();
};

TEST_F(HistogramTest, BarLengthIsTheRoundedQuotient) {
    // The end is 30 plus the quotient, halves rounded up: 5 / 2 = 2.5 gives 3 and ends at 33, 2 /
    // 4 gives 1, 1 / 4 gives 0. The last case is 99 pixels, the longest bar that does not double
    // the divisor.
    const struct {
        int divisor, count, end;
    } cases[] = {{1, 37, 67}, {2, 5, 33}, {4, 1, 30}, {4, 2, 31}, {1, 0, 30}, {8, 99 * 8, 129}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " / " << c.divisor);
        histogram->divisor = c.divisor;
        histogram->bins[80] = c.count;
        drawHistogramPanel(screen.canvas, *histogram);
        expectBar(81, c.end);
        // The neighbouring bins are empty; a bar drawn a row too high or too low would show up
        // here.
        expectBar(80, 30);
        expectBar(82, 30);
    }
}

TEST_F(HistogramTest, EmptyPanelIsOneYellowColumn) {
    // A grey ground tells cleared pixels, which turn black, from pixels that drawing never
    // touched.
    screen.canvas.setColor(Colour::LightGray);
    screen.canvas.drawRectangle(RectangleMode::Filled, 0, 0, 639, 479);
    histogram->divisor = 0;    // never set: read as 1
    histogram->bins[170] = 50; // bins above 161 are never drawn
    drawHistogramPanel(screen.canvas, *histogram);
    EXPECT_EQ(histogram->divisor, 0); // drawn as 1, and drawing leaves the counts alone
    for (int y = 50; y <= 371; ++y) {
        ASSERT_EQ(screen.pixel(30, y), 14) << y;
        ASSERT_EQ(screen.pixel(29, y), 7) << y;
        ASSERT_EQ(screen.pixel(131, y), 7) << y;
        // The clear ends at row 370, so row 371 stays grey beside the yellow column, which bin 161
        // draws down to 371.
        for (int x = 31; x <= 130; ++x)
            ASSERT_EQ(screen.pixel(x, y), y == 371 ? 7 : 0) << x << ", " << y;
    }
    for (const int x : {29, 30, 31, 131}) {
        EXPECT_EQ(screen.pixel(x, 49), 7);
        EXPECT_EQ(screen.pixel(x, 372), 7);
    }
}

TEST_F(HistogramTest, ClearingFirstEmptiesEveryBin) {
    histogram->divisor = 8;
    // Fills the entries beyond bin 161 as well; they are never drawn, so only the check of the
    // counts below would notice them surviving.
    for (auto& count : histogram->bins)
        count = 400;
    clearHistogram(*histogram);
    drawHistogramPanel(screen.canvas, *histogram);
    EXPECT_EQ(histogram->divisor, 1);
    for (const auto count : histogram->bins)
        ASSERT_EQ(count, 0);
    for (const int b : {1, 81, 161})
        expectBar(b, 30);
}

TEST_F(HistogramTest, BottomBinDrawsOnTheFrameEdgeWhichTheClearMisses) {
    // The frame's bottom edge is row 371, which is also the lower row of bin 161.
    screen.canvas.setColor(Colour::LightGreen);
    screen.canvas.drawRectangle(RectangleMode::Border, 28, 49, 131, 371);
    add(-1.0, 99);
    EXPECT_EQ(histogram->divisor, 1);
    for (int x = 30; x <= 129; ++x) {
        ASSERT_EQ(screen.pixel(x, 370), 14) << x;
        ASSERT_EQ(screen.pixel(x, 371), 14) << x;
    }
    EXPECT_EQ(screen.pixel(130, 371), 10);
    // A redraw with a larger divisor shortens row 370; row 371 keeps the long bar.
    histogram->divisor = 2;
    drawHistogramPanel(screen.canvas, *histogram);
    for (int x = 30; x <= 129; ++x) {
        // 99 / 2 = 49.5 rounds to 50, so the redrawn bar ends at x = 80.
        ASSERT_EQ(screen.pixel(x, 370), x <= 80 ? 14 : 0) << x;
        ASSERT_EQ(screen.pixel(x, 371), 14) << x;
    }
    EXPECT_EQ(screen.pixel(28, 371), 10);
    EXPECT_EQ(screen.pixel(130, 371), 10);
}

TEST_F(HistogramTest, HundredthCountDoublesTheDivisorAndRedraws) {
    // The second bin shows that doubling the divisor rescales the other bars too, not just the one
    // that grew too long.
    add(0.5, 3); // bin 41: 3 counts
    add(0.0, 99);
    EXPECT_EQ(histogram->divisor, 1);
    expectBar(81, 129);
    expectBar(41, 33);
    add(0.0, 1);
    EXPECT_EQ(histogram->bins[80], 100);
    EXPECT_EQ(histogram->divisor, 2);
    expectBar(81, 80); // NINT(100 / 2); the 100-pixel bar drawn just before is cleared
    expectBar(41, 32); // NINT(1.5)
}

TEST_F(HistogramTest, DivisorDoublesWheneverABarWouldReach100Pixels) {
    // With divisor 2, 199 counts already round to 100 pixels.
    add(-0.25, 198);
    // The first doubling came at 100 counts; 198 / 2 = 99 still fits, and 199 / 2 = 99.5 rounds to
    // 100 and doubles it again.
    EXPECT_EQ(histogram->divisor, 2);
    add(-0.25, 1);
    EXPECT_EQ(histogram->divisor, 4);
    // Here n equals the bin's count after each addition.
    for (int n = 200; n <= 2000; ++n) {
        add(-0.25, 1);
        const int end = 30 + histogramBarLength(*histogram, histogramBin(-0.25));
        ASSERT_LE(end, 129) << n;
        ASSERT_GE(end, 30 + 49) << n; // the doubling halves a bar of 100 at most
    }
    // The divisor 4 gives way at 398 counts, 8 at 796 and 16 at 1592, where the quotient reaches
    // 99.5; 32 would last until 3184.
    EXPECT_EQ(histogram->divisor, 32);
}

class StoresTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(screen.setVideoMode(), 0); }
    MemoryScreen screen;
    std::unique_ptr<MagHistory> history = std::make_unique<MagHistory>();
    std::unique_ptr<MagHistogram> histogram = std::make_unique<MagHistogram>();
    RunStatistics statistics;
};

TEST_F(StoresTest, ClearEmptiesAllThreeStoresAndBlanksThePanel) {
    // 150 counts in one bin take the divisor past 1, so the check that it returns to 1 means
    // something.
    for (int n = 0; n < 150; ++n) {
        addToHistogram(*histogram, 0.0, screen.canvas);
        addSample(*history, statistics, -0.5, -1.5);
    }
    // Far beyond the 150 samples added: a clear that stopped at the measurement count would leave
    // this value behind.
    history->values[historyCapacity - 1] = 3.0f;
    clearStatistics(*history, *histogram, statistics, screen.canvas);
    EXPECT_EQ(histogram->divisor, 1);
    for (const auto count : histogram->bins)
        ASSERT_EQ(count, 0);
    for (const auto value : history->values)
        ASSERT_EQ(value, 0.0f);
    EXPECT_EQ(statistics.measurementCount, 0);
    EXPECT_EQ(statistics.sumMagnetization, 0.0);
    EXPECT_EQ(statistics.sumMagnetizationSquared, 0.0);
    EXPECT_EQ(statistics.sumAbsMagnetization, 0.0);
    EXPECT_EQ(statistics.sumMagnetizationFourth, 0.0);
    EXPECT_EQ(statistics.sumEnergy, 0.0);
    EXPECT_EQ(statistics.sumEnergySquared, 0.0);
    // Row 210 is the upper row of bin 81, which held a bar until the clear redrew the panel.
    EXPECT_EQ(screen.pixel(30, 210), 14);
    for (int x = 31; x <= 130; ++x)
        ASSERT_EQ(screen.pixel(x, 210), 0) << x;
}

TEST_F(StoresTest, FirstSampleAfterAClearGoesToPositionOne) {
    addSample(*history, statistics, 0.25, -1.0);
    clearStatistics(*history, *histogram, statistics, screen.canvas);
    addSample(*history, statistics, -0.1, -1.25);
    // The count also gives the place of the next sample, so resetting it to 0 sends this one to
    // values[0].
    EXPECT_EQ(statistics.measurementCount, 1);
    EXPECT_EQ(history->values[0], -0.1f);
    EXPECT_EQ(history->values[1], 0.0f);
    // The sums are of the double value, not of the stored single-precision one.
    EXPECT_EQ(statistics.sumMagnetization, -0.1);
    EXPECT_EQ(statistics.sumMagnetizationSquared, 0.1 * 0.1);
    EXPECT_EQ(statistics.sumAbsMagnetization, 0.1);
    // The fourth power is compared within a few units in the last place, because its last bits
    // depend on the order of the multiplications.
    EXPECT_DOUBLE_EQ(statistics.sumMagnetizationFourth, 1e-4);
    EXPECT_EQ(statistics.sumEnergy, -1.25);
    EXPECT_EQ(statistics.sumEnergySquared, 1.5625);
}

TEST_F(StoresTest, HistoryStopsAt50000WhileTheHistogramCounts) {
    // Starting at 1 leaves exactly one free position, which the first call of measure takes.
    for (int n = 1; n < historyCapacity; ++n)
        addSample(*history, statistics, 0.0, 0.0);
    // As a measurement does it: the histogram first, then the sample.
    const auto measure = [&](double m, double e) {
        addToHistogram(*histogram, m, screen.canvas);
        addSample(*history, statistics, m, e);
    };
    measure(0.75, -0.5);
    EXPECT_EQ(statistics.measurementCount, historyCapacity);
    EXPECT_EQ(history->values[historyCapacity - 1], 0.75f);
    // A copy, so that the sums can be compared after two more measurements. Their values are
    // nonzero and would change each sum if they were added.
    const RunStatistics full = statistics;
    measure(-0.75, 2.0);
    measure(-0.75, 2.0);
    EXPECT_EQ(statistics.measurementCount, historyCapacity);
    EXPECT_EQ(statistics.sumMagnetization, full.sumMagnetization);
    EXPECT_EQ(statistics.sumMagnetizationSquared, full.sumMagnetizationSquared);
    EXPECT_EQ(statistics.sumAbsMagnetization, full.sumAbsMagnetization);
    EXPECT_EQ(statistics.sumMagnetizationFourth, full.sumMagnetizationFourth);
    EXPECT_EQ(statistics.sumEnergy, full.sumEnergy);
    EXPECT_EQ(statistics.sumEnergySquared, full.sumEnergySquared);
    EXPECT_EQ(history->values[historyCapacity - 1], 0.75f);
    EXPECT_EQ(histogram->bins[histogramBin(0.75) - 1], 1);
    // The history and the sums refuse the two late samples, but the histogram has no such limit
    // and counts both.
    EXPECT_EQ(histogram->bins[histogramBin(-0.75) - 1], 2);
}

} // namespace
} // namespace ferokin
