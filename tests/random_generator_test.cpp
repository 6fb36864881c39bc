#include "model/random_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace ferokin {
namespace {

struct GeneratorCase {
    const char* name;
    RandomGenerator constants;
    std::int64_t a, c, m;
    int scalingDifferences; // states where x * r and x / m differ in the last bit
};

const GeneratorCase generatorCases[] = {
    {"generatorA", generatorAConstants, 1366, 150889, 714025, 164779},
    {"generatorB", generatorBConstants, 24298, 99991, 199017, 37089},
};

TEST(RandomGeneratorTest, ReciprocalIsTheNearestDoubleJustAboveOneOverM) {
    for (const auto& g : generatorCases) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(g.constants.reciprocal, 1.0 / static_cast<double>(g.m));
        EXPECT_GT(std::fma(g.constants.reciprocal, static_cast<double>(g.m), -1.0), 0.0);
    }
}

// Over the whole cycle the state follows (a x + c) mod m exactly, visits every value
// once, and the result is x times the reciprocal, not x / m.
TEST(RandomGeneratorTest, FullPeriodFollowsTheExactRecurrenceAndScalesByTheReciprocal) {
    for (const auto& g : generatorCases) {
        SCOPED_TRACE(g.name);
        RandomGenerator generator = g.constants;
        std::vector<bool> seen(static_cast<std::size_t>(g.m), false);
        std::int64_t exact = 0;
        int differences = 0;
        bool allMatch = true;
        for (std::int64_t step = 0; step < g.m; ++step) {
            const double u = nextUniform(generator);
            exact = (g.a * exact + g.c) % g.m;
            const double x = static_cast<double>(exact);
            allMatch = allMatch && generator.state == x && u == x * g.constants.reciprocal;
            allMatch = allMatch && u >= 0.0 && u < 1.0 && !seen[static_cast<std::size_t>(exact)];
            seen[static_cast<std::size_t>(exact)] = true;
            differences += u != x / static_cast<double>(g.m);
        }
        EXPECT_TRUE(allMatch);
        EXPECT_EQ(generator.state, 0.0); // back where it started after m draws
        EXPECT_EQ(differences, g.scalingDifferences);
    }
}

TEST(RandomGeneratorTest, ExtremeStatesGiveZeroAndTheLargestValueBelowOne) {
    for (const auto& g : generatorCases) {
        SCOPED_TRACE(g.name);
        RandomGenerator generator = g.constants;
        // The predecessor of m - 1 and of 0, found by stepping the exact recurrence.
        std::int64_t x = 0, beforeTop = -1, beforeZero = -1;
        for (std::int64_t step = 0; step < g.m; ++step) {
            const std::int64_t next = (g.a * x + g.c) % g.m;
            if (next == g.m - 1) beforeTop = x;
            if (next == 0) beforeZero = x;
            x = next;
        }
        generator.state = static_cast<double>(beforeTop);
        const double top = nextUniform(generator);
        EXPECT_EQ(top, static_cast<double>(g.m - 1) * g.constants.reciprocal);
        EXPECT_LT(top, 1.0);
        generator.state = static_cast<double>(beforeZero);
        EXPECT_EQ(nextUniform(generator), 0.0);
    }
}

TEST(RandomGeneratorTest, MidnightSeedingGivesZeroStatesAndTheKnownFirstDraws) {
    RandomGenerator a = generatorAConstants, b = generatorBConstants;
    a.state = 17.0;
    b.state = 23.0;
    seedGenerators(a, b, 0);
    EXPECT_EQ(a.state, 0.0);
    EXPECT_EQ(b.state, 0.0);
    EXPECT_EQ(nextUniform(a), 0.21132173243233782);
    EXPECT_EQ(a.state, 150889.0);
    EXPECT_EQ(nextUniform(b), 0.5024244160046629);
    EXPECT_EQ(b.state, 99991.0);
}

TEST(RandomGeneratorTest, SeedingReducesEveryTimeOfDayExactly) {
    RandomGenerator a = generatorAConstants, b = generatorBConstants;
    seedGenerators(a, b, 8639999); // 23:59:59.99
    EXPECT_EQ(a.state, 71699.0);
    EXPECT_EQ(b.state, 47787.0);
    bool allMatch = true;
    for (std::int32_t t = 0; t < 8640000; ++t) {
        seedGenerators(a, b, t);
        allMatch = allMatch && a.state == static_cast<double>(t % 714025) &&
                   b.state == static_cast<double>((3 * t) % 199017);
    }
    EXPECT_TRUE(allMatch);
}

} // namespace
} // namespace ferokin
