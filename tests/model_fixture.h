/*
 * Base class for tests that need a model and a screen together. A test first sets the lattice,
 * then the flip table through setPhysics or setTable, whichever comes last taking effect, and then
 * the counters, which are worked out from the lattice size. After the updates upSpins and
 * pixelsOfColour sum up what the lattice and the screen hold.
 */
#pragma once
// A model with a chosen lattice, table and counters beside an in-memory screen, for
// driving the update step directly, as a run would between its measurement steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "model/flip_table.h"
#include "model/model_state.h"
#include "platform/memory/memory_screen.h"

namespace ferokin {

class ModelFixture : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body.
    void SetUp() override { ASSERT_NE(screen.setVideoMode(), 0); }

    void setLattice(int width, int height, const std::function<int(int, int)>& pattern) {
        model.lattice.width = width;
        model.lattice.height = height;
        // Sites count from 1 and the pattern is called once for each, j fastest, which matters for
        // a pattern with state. Cells outside the block keep their old values.
        for (int i = 1; i <= width; ++i)
            for (int j = 1; j <= height; ++j)
                setSpin(model.lattice, i, j, pattern(i, j));
    }
    void setUniformLattice(int width, int height, int s) {
        setLattice(width, height, [s](int, int) { return s; });
    }

    void setPhysics(double temperature, double field, int coupling) {
        model.params.temperature = temperature;
        model.params.externalField = field;
        // The parameter holds twice the coupling, and the table must be rebuilt after all three
        // are set.
        model.params.coupling2 = 2 * coupling;
        rebuildFlipTable(model.flipTable, model.params);
    }
    // A table of chosen probabilities, each a multiple of 2^-32.
    void setTable(double p0, double p1, double p2, double p3, double p4) {
        const double entries[5] = {p0, p1, p2, p3, p4};
        for (int n = 0; n <= 4; ++n) {
            model.flipTable.upProbability[n] = entries[n];
            // For 0.5 this is 2147483648; for 1.0 it is 2^32, which no longer fits 32 bits.
            model.flipTable.upThreshold[n] = static_cast<std::uint64_t>(std::ldexp(entries[n], 32));
        }
    }

    // The counters as a run start leaves them.
    void startCounting(int measurementsPerMcs, int runLengthMcs = 1000) {
        const int sites = siteCount(model.lattice);
        model.params.measurementsPerMcs = measurementsPerMcs;
        model.params.runLengthMcs = runLengthMcs;
        model.counters.runAttempts = runLengthMcs * sites;
        // Integer division: 100 sites at 5 measurements give 20, at 3 give 33. The lattice must be
        // set before, and measurementsPerMcs must not be 0.
        model.counters.measurementInterval = sites / measurementsPerMcs;
        model.counters.attemptCount = 0;
        model.counters.nextMeasurement = model.counters.measurementInterval;
        model.counters.equilibrationState = EquilibrationState::NotReached;
    }

    int upSpins() const {
        int count = 0;
        for (int i = 1; i <= model.lattice.width; ++i)
            for (int j = 1; j <= model.lattice.height; ++j)
                count += spin(model.lattice, i, j);
        return count;
    }
    int pixelsOfColour(int colour) const {
        int count = 0;
        // Counts over the whole screen, so anything else drawn in that colour is included.
        for (const auto p : screen.screen().pixels)
            count += p == colour;
        return count;
    }

    Model model;
    MemoryScreen screen;
};

} // namespace ferokin
