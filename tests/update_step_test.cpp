#include "update_outcome.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Site number k = trunc(u N) runs along the first index: on a 5 x 3 lattice k = 0 is
// (1, 1), k = 4 is (5, 1), k = 5 is (1, 2) and k = 14 is (5, 3).
TEST_F(UpdateStepTest, SiteNumberMapsToColumnAndRow) {
    struct Case {
        int k, i, j;
    };
    const Case cases[] = {{0, 1, 1}, {4, 5, 1}, {5, 1, 2}, {14, 5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        setUniformLattice(5, 3, 0);
        setTable(1.0, 1.0, 1.0, 1.0, 1.0);
        startCounting(1);
        screen.setVideoMode();
        setNextDraw(model.generatorA, (c.k + 0.5) / 15.0);
        const UpdateResult result = updateStep(model);
        EXPECT_EQ(upSpins(), 1);
        EXPECT_EQ(spin(model.lattice, c.i, c.j), 1);
        EXPECT_EQ(result.changedI, c.i);
        EXPECT_EQ(result.changedJ, c.j);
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

// The new spin is 1 unless v is above the entry: a tie gives 1, and an entry of 0.0
// still gives 1 when v is exactly 0.
TEST_F(UpdateStepTest, TieBetweenDrawAndEntryGivesSpinUp) {
    struct Case {
        double draw, entry;
        int expected;
    };
    const Case cases[] = {
        {0.375, 0.375, 1},
        {0.375, std::nextafter(0.375, 0.0), 0},
        {0.0, 0.0, 1},
    };
    for (const auto& c : cases) {
        setUniformLattice(4, 4, 0);
        setTable(c.entry, c.entry, c.entry, c.entry, c.entry);
        startCounting(1);
        setNextDraw(model.generatorB, c.draw);
        updateStep(model);
        EXPECT_EQ(upSpins(), c.expected) << "draw " << c.draw << ", entry " << c.entry;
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
            setNextDraw(model.generatorB, 0.5); // a draw that is neither 0 nor 1
            updateStep(model);
            // The updated site comes up exactly when the entry used says 1.
            const int others = (c.width * c.height - 1) * c.start;
            EXPECT_EQ(upSpins(), others + (used == c.entry ? 1 : 0)) << "entry " << used;
        }
    }
}

// The neighbours are the four periodic ones: each one on its own, up in a lattice
// otherwise down, gives n = 1 at the site, including across both wraps.
TEST_F(UpdateStepTest, CountsTheFourPeriodicNeighbours) {
    const int width = 5, height = 3;
    const int site = 0; // (1, 1): all four neighbours lie across a wrap or beside it
    const int neighbours[][2] = {{2, 1}, {5, 1}, {1, 2}, {1, 3}};
    const double siteDraw = (site + 0.5) / 15.0;
    for (const auto& nb : neighbours) {
        setUniformLattice(width, height, 0);
        setSpin(model.lattice, nb[0], nb[1], 1);
        setTable(0.0, 1.0, 0.0, 0.0, 0.0); // up only when exactly one neighbour is up
        startCounting(1);
        setNextDraw(model.generatorA, siteDraw);
        setNextDraw(model.generatorB, 0.5);
        updateStep(model);
        EXPECT_EQ(spin(model.lattice, 1, 1), 1) << "neighbour " << nb[0] << "," << nb[1];
    }
    // A site that is not a neighbour leaves n at 0.
    setUniformLattice(width, height, 0);
    setSpin(model.lattice, 2, 2, 1);
    setNextDraw(model.generatorA, siteDraw);
    updateStep(model);
    EXPECT_EQ(spin(model.lattice, 1, 1), 0);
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
    const RandomGenerator startA = model.generatorA;

    setTable(1.0, 1.0, 1.0, 1.0, 1.0);
    setNextDraw(model.generatorB, 0.5);
    const UpdateResult up = updateStep(model);
    ASSERT_EQ(upSpins(), 1);
    const int i = up.changedI, j = up.changedJ;
    ASSERT_EQ(spin(model.lattice, i, j), 1);
    drawCell(screen.canvas, model.lattice, i, j);
    expectCellColour(screen, i, j, 12);
    EXPECT_EQ(pixelsOfColour(12), 9);
    EXPECT_EQ(pixelsOfColour(7), screenWidth * screenHeight - 9);

    setTable(0.0, 0.0, 0.0, 0.0, 0.0);
    model.generatorA = startA; // the same site again
    setNextDraw(model.generatorB, 0.5);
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
