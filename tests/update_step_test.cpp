#include "update_outcome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "model_fixture.h"
#include "random_draws.h"
#include "screen/lattice_view.h"

namespace ferokin {
namespace {

using UpdateStepTest = ModelFixture;

void expectCellColour(const MemoryScreen& screen, int i, int j, int colour) {
    for (int x = 225 + 4 * i; x <= 227 + 4 * i; ++x)
        for (int y = 6 + 4 * j; y <= 8 + 4 * j; ++y)
            EXPECT_EQ(screen.pixel(x, y), colour) << "cell " << i << "," << j;
}

// The site's first index comes from the low half of the 32-bit draw, the second from
// the next 16 bits: the 16 bits times the side, over 2^16.
TEST_F(UpdateStepTest, SiteComesFromTheLowHalfOfTheWord) {
    struct Case {
        std::uint32_t bits;
        int i, j;
    };
    const Case cases[] = {
        {0x0001'0001, 1, 1}, {0x0001'FFFF, 5, 1}, {0x5556'0001, 1, 2},
        {0xFFFF'FFFF, 5, 3}, {0xAAAA'3334, 2, 2}, // 0x3334 x 5 and 0xAAAA x 3 just past 2^16
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bits);
        setUniformLattice(5, 3, 0);
        setTable(1.0, 1.0, 1.0, 1.0, 1.0);
        startCounting(1);
        setNextOutput(model.generator, std::uint64_t{0x1234'5678} << 32 | c.bits);
        const UpdateResult result = updateStep(model);
        EXPECT_EQ(upSpins(), 1);
        EXPECT_EQ(result.changedI, c.i);
        EXPECT_EQ(result.changedJ, c.j);
    }
}

// A word with a half that would favour some sites is refused whole, and the next
// word chooses the site and gives the acceptance: its high half, not the refused
// word's, is compared with the threshold.
TEST_F(UpdateStepTest, ARefusedWordIsReplacedByTheNextWhole) {
    setUniformLattice(5, 3, 0);
    setTable(0.5, 0.5, 0.5, 0.5, 0.5);
    startCounting(1);
    // Low 16 bits 0: refused for a side of 5; its acceptance half would give 1.
    setNextOutput(model.generator, 0);
    RandomGenerator following = model.generator;
    nextWord(following);
    const std::uint64_t next = nextWord(following);
    std::uint32_t i0 = 0, j0 = 0;
    ASSERT_TRUE(siteFromBits(static_cast<std::uint32_t>(next), 5, 3, i0, j0));
    const UpdateResult result = updateStep(model);
    const bool up = (next >> 32) < thresholdScale / 2;
    EXPECT_EQ(upSpins(), up ? 1 : 0);
    if (up) {
        EXPECT_EQ(result.changedI, static_cast<int>(i0) + 1);
        EXPECT_EQ(result.changedJ, static_cast<int>(j0) + 1);
    }
    EXPECT_EQ(nextWord(model.generator), nextWord(following)); // two words taken, no more
}

// Over every 16-bit half and every side the program allows, each index is given by
// exactly as many accepted halves: the choice is exactly uniform, not nearly.
TEST(SiteChoiceTest, EveryIndexOfEverySideIsEquallyLikely) {
    for (std::uint32_t side = 1; side <= maxLatticeSide; ++side) {
        std::vector<int> count(side, 0);
        for (std::uint32_t half = 0; half <= 0xFFFF; ++half) {
            std::uint32_t index = side;
            if (!indexFromBits(half, side, index)) continue;
            ASSERT_LT(index, side);
            ++count[index];
        }
        for (std::uint32_t k = 0; k < side; ++k)
            ASSERT_EQ(count[k], static_cast<int>(0x10000 / side))
                << "side " << side << ", index " << k;
    }
}

// Every site of a non-square lattice is chosen, each about equally often: a swapped
// index or a product that misses the last site shows up here.
TEST_F(UpdateStepTest, SitesAreChosenUniformly) {
    setUniformLattice(5, 3, 0);
    setTable(1.0, 1.0, 1.0, 1.0, 1.0);
    startCounting(1);
    std::vector<int> chosen(15, 0);
    constexpr int attempts = 150000;
    for (int t = 0; t < attempts; ++t) {
        updateStep(model);
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 3; ++j)
                if (spin(model.lattice, i, j) == 1) {
                    ++chosen[static_cast<std::size_t>((j - 1) * 5 + i - 1)];
                    setSpin(model.lattice, i, j, 0);
                }
    }
    double chiSquare = 0.0;
    for (const int count : chosen) {
        const double expected = attempts / 15.0;
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    EXPECT_LT(chiSquare, 40.0); // 14 degrees of freedom: far in the tail
}

// The new spin is 1 when the acceptance draw is below the threshold: a threshold of
// 0 never gives 1, one of 2^32 always does.
TEST_F(UpdateStepTest, SpinComesUpWhenTheDrawIsBelowTheThreshold) {
    struct Case {
        std::uint32_t draw;
        std::uint64_t threshold;
        int expected;
    };
    const Case cases[] = {
        {0x6000'0000, 0x6000'0001, 1},    {0x6000'0000, 0x6000'0000, 0},        {0, 0, 0},
        {0xFFFF'FFFF, thresholdScale, 1}, {0xFFFF'FFFF, thresholdScale - 1, 0},
    };
    for (const auto& c : cases) {
        setUniformLattice(4, 4, 0);
        for (auto& entry : model.flipTable.upThreshold)
            entry = c.threshold;
        startCounting(1);
        setNextAttempt(model.generator, 4, 4, 2, 3, c.draw);
        updateStep(model);
        EXPECT_EQ(upSpins(), c.expected) << "draw " << c.draw << ", threshold " << c.threshold;
    }
}

// Along a side of 1 a site is its own neighbour both ways; that bond carries no
// field, so the pair counts as one up and one down neighbour whatever the spin.
TEST_F(UpdateStepTest, ASiteIsNoFieldOnItselfAlongASideOfOne) {
    struct Case {
        int width, height;
        int start; // every spin
        int entry; // the table entry the update must use
    };
    const Case cases[] = {
        {1, 1, 1, 2}, {1, 1, 0, 2}, // the field alone
        {1, 3, 1, 3}, {1, 3, 0, 1}, // two neighbours along the long side
        {3, 1, 1, 3}, {3, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", start " << c.start);
        for (int used = 0; used <= 4; ++used) {
            setUniformLattice(c.width, c.height, c.start);
            double table[5] = {};
            table[used] = 1.0;
            setTable(table[0], table[1], table[2], table[3], table[4]);
            startCounting(1);
            // An acceptance half that is neither 0 nor all ones.
            setNextAttempt(model.generator, c.width, c.height, 1, 1, 0x8000'0000);
            updateStep(model);
            // The updated site comes up exactly when the entry used says 1.
            const int others = (c.width * c.height - 1) * c.start;
            EXPECT_EQ(upSpins(), others + (used == c.entry ? 1 : 0)) << "entry " << used;
        }
    }
}

// The neighbours are the four periodic ones, on lattices of both orientations with a
// side of 2 (whose two neighbours along it are one site, counted twice), 3, 4 or 5
// against a longer one: at every site, every other site up alone in a lattice
// otherwise down gives n as often as it is one of the site's neighbours, across
// both wraps too; through the update step and through the run loop's attempts,
// which on sides above 1 leave out the tests for a side of 1.
TEST_F(UpdateStepTest, CountsTheFourPeriodicNeighbours) {
    const int sizes[][2] = {{5, 3}, {3, 5}, {2, 5}, {5, 2}, {4, 5}, {5, 4}};
    for (const auto& [width, height] : sizes)
        for (const bool runLoopAttempts : {false, true})
            for (int i = 1; i <= width; ++i)
                for (int j = 1; j <= height; ++j)
                    for (int k = 1; k <= width; ++k)
                        for (int l = 1; l <= height; ++l) {
                            if (k == i && l == j) continue;
                            const bool row = l == j, column = k == i;
                            const int n = (row && k == i % width + 1) +
                                          (row && k == (i + width - 2) % width + 1) +
                                          (column && l == j % height + 1) +
                                          (column && l == (j + height - 2) % height + 1);
                            setUniformLattice(width, height, 0);
                            setSpin(model.lattice, k, l, 1);
                            double table[5] = {};
                            table[n] = 1.0; // up only with exactly n up neighbours
                            setTable(table[0], table[1], table[2], table[3], table[4]);
                            startCounting(1);
                            setNextAttempt(model.generator, width, height, i, j, 0x8000'0000);
                            if (runLoopAttempts) {
                                model.counters.nextMeasurement = 1; // one attempt
                                updateToMeasurement(model);
                            } else {
                                updateStep(model);
                            }
                            ASSERT_EQ(spin(model.lattice, i, j), 1)
                                << width << " x " << height << (runLoopAttempts ? ", run loop" : "")
                                << ": site " << i << "," << j << ", up " << k << "," << l
                                << ", n = " << n;
                        }
}

TEST_F(UpdateStepTest, UnchangedSpinsReportNoSiteButCountersAdvance) {
    setUniformLattice(10, 10, 1);
    setTable(1.0, 1.0, 1.0, 1.0, 1.0);
    startCounting(1);
    bool anyChange = false;
    for (int t = 0; t < 1000; ++t) {
        const UpdateResult result = updateStep(model);
        anyChange = anyChange || result.changedI != 0 || result.changedJ != 0;
    }
    EXPECT_FALSE(anyChange);
    EXPECT_EQ(upSpins(), 100);
    EXPECT_EQ(model.counters.attemptCount, 1000);
}

// A changed spin is reported, and the cell the run loop then draws is its 3 x 3
// square: colour 12 for up, 0 for down.
TEST_F(UpdateStepTest, ChangedSpinIsReportedAndItsCellRedrawn) {
    setUniformLattice(10, 10, 0);
    startCounting(1);
    screen.canvas.setColor(Colour::LightGray);
    screen.canvas.drawRectangle(RectangleMode::Filled, 0, 0, screenWidth - 1, screenHeight - 1);
    const RandomGenerator start = model.generator;

    setTable(1.0, 1.0, 1.0, 1.0, 1.0);
    const UpdateResult up = updateStep(model);
    ASSERT_EQ(upSpins(), 1);
    const int i = up.changedI, j = up.changedJ;
    ASSERT_EQ(spin(model.lattice, i, j), 1);
    drawCell(screen.canvas, model.lattice, i, j);
    expectCellColour(screen, i, j, 12);
    EXPECT_EQ(pixelsOfColour(12), 9);
    EXPECT_EQ(pixelsOfColour(7), screenWidth * screenHeight - 9);

    setTable(0.0, 0.0, 0.0, 0.0, 0.0);
    model.generator = start; // the same site again
    const UpdateResult down = updateStep(model);
    EXPECT_EQ(upSpins(), 0);
    EXPECT_EQ(down.changedI, i);
    EXPECT_EQ(down.changedJ, j);
    drawCell(screen.canvas, model.lattice, i, j);
    expectCellColour(screen, i, j, 0);
    EXPECT_EQ(pixelsOfColour(0), 9);
    EXPECT_EQ(pixelsOfColour(7), screenWidth * screenHeight - 9);
}

// Measurement points fall on multiples of the interval; mcsCount is the truncated
// number of whole MCS there, so a truncated interval drifts against MCS boundaries.
TEST_F(UpdateStepTest, MeasurementPointsAndTheirMcsCount) {
    struct Case {
        int width, height, perMcs, interval;
        std::vector<int> mcsCounts;
    };
    const Case cases[] = {
        {10, 10, 1, 100, {1, 2, 3}},
        {100, 100, 4, 2500, {0, 0, 0, 1, 1, 1, 1, 2}},
        {99, 100, 7, 1414, {0, 0, 0, 0, 0, 0, 0, 1, 1}},
        {1, 1, 1, 1, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.perMcs);
        setUniformLattice(c.width, c.height, 0);
        setPhysics(2.269, 0.0, 1);
        startCounting(c.perMcs);
        ASSERT_EQ(model.counters.measurementInterval, c.interval);
        std::vector<int> seen;
        const int attempts = c.interval * static_cast<int>(c.mcsCounts.size());
        for (int t = 1; t <= attempts; ++t) {
            const bool measurement = updateStep(model).measurementPoint;
            ASSERT_EQ(measurement, t % c.interval == 0) << "attempt " << t;
            if (measurement) seen.push_back(model.counters.mcsCount);
        }
        EXPECT_EQ(seen, c.mcsCounts);
        EXPECT_EQ(model.counters.attemptCount, attempts);
    }
}

// The equilibration point is flagged at the first measurement whose mcsCount reaches
// it, once per run; 0 means never, although the first points read mcsCount 0.
TEST_F(UpdateStepTest, EquilibrationPointIsFlaggedOnce) {
    struct Case {
        int equilibrationMcs;
        int flaggedAtMeasurement; // 0: never
    };
    const Case cases[] = {{2, 8}, {0, 0}, {1, 4}, {50, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equilibrationMcs);
        setUniformLattice(10, 10, 0);
        setPhysics(2.269, 0.0, 1);
        model.params.equilibrationMcs = c.equilibrationMcs;
        startCounting(4, 10); // interval 25, mcsCount 0, 0, 0, 1, 1, 1, 1, 2, ...
        int measurement = 0, flaggedAt = 0, flags = 0;
        while (model.counters.attemptCount < model.counters.runAttempts) {
            if (!updateStep(model).measurementPoint) continue;
            ++measurement;
            if (model.counters.equilibrationState == EquilibrationState::ClearPending) {
                ++flags;
                if (flaggedAt == 0) flaggedAt = measurement;
                model.counters.equilibrationState =
                    EquilibrationState::Cleared; // as the measurement step does
            }
        }
        EXPECT_EQ(flaggedAt, c.flaggedAtMeasurement);
        EXPECT_EQ(flags, c.flaggedAtMeasurement == 0 ? 0 : 1);
    }
}

} // namespace
} // namespace ferokin
