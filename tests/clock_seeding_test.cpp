#include "control/clock_seeding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/memory/memory_screen.h"

namespace ferokin {
namespace {

// The first four draws of the generator, taken from a copy.
std::vector<double> firstDraws(RandomGenerator g) {
    return {nextUniform(g), nextUniform(g), nextUniform(g), nextUniform(g)};
}

class ClockSeedingTest : public ::testing::Test {
  protected:
    std::int32_t clock() { return hundredthsSinceMidnight(screen.readClock()); }
    std::vector<double> modelDraws() const { return firstDraws(model.generator); }
    Model model;
    MemoryScreen screen;
};

// Seeding reads the clock and numbers the seedings; it never waits for the clock.
TEST_F(ClockSeedingTest, SeedsFromTheClockReadingAndTheSeedingNumber) {
    struct Case {
        ClockTime time;
        std::uint64_t seedingNumber;
    };
    const Case cases[] = {{{0, 0, 0, 0}, 0}, {{23, 59, 59, 99}, 1}, {{0, 0, 1, 5}, 2}};
    for (const auto& c : cases) {
        screen.setClock(c.time);
        seedFromClock(model, screen);
        RandomGenerator expected;
        seedGenerator(expected, static_cast<std::uint64_t>(hundredthsSinceMidnight(c.time)),
                      c.seedingNumber);
        EXPECT_EQ(modelDraws(), firstDraws(expected));
        EXPECT_EQ(model.seedingCount, c.seedingNumber + 1);
        EXPECT_EQ(clock(), hundredthsSinceMidnight(c.time)); // no wait
    }
}

// Measurements can come many times within one hundredth: every seeding there must
// start new streams, or successive measurement intervals would replay the same sites
// and acceptance numbers.
TEST_F(ClockSeedingTest, SeedingsAtOneClockReadingGiveDifferentStreams) {
    screen.setClock({10, 20, 30, 40});
    std::vector<std::vector<double>> seen;
    for (int k = 0; k < 5; ++k) {
        seedFromClock(model, screen);
        const auto draws = modelDraws();
        EXPECT_NE(draws[0], draws[2]); // site and acceptance streams differ too
        for (const auto& earlier : seen)
            EXPECT_NE(draws, earlier) << "seeding " << k;
        seen.push_back(draws);
    }
    EXPECT_EQ(clock(), hundredthsSinceMidnight({10, 20, 30, 40}));
}

// A new execution counts its seedings from 0 again, so that one clock reading and
// one seeding number give one run.
TEST_F(ClockSeedingTest, TheSameReadingAndSeedingNumberGiveTheSameStreams) {
    screen.setClock({12, 0, 0, 0});
    seedFromClock(model, screen);
    seedFromClock(model, screen);
    const auto second = modelDraws();
    Model another;
    seedFromClock(another, screen);
    seedFromClock(another, screen);
    EXPECT_EQ(second, firstDraws(another.generator));
}

// Two executions started together read the same clock and count the same seedings;
// their entropy, drawn at their start, sets them on different streams all the same,
// seeding after seeding.
TEST_F(ClockSeedingTest, TwoExecutionsAtOneClockReadingStartDifferentStreams) {
    Model first, second;
    first.entropy = drawEntropy();
    second.entropy = drawEntropy();
    ASSERT_NE(first.entropy, second.entropy);
    screen.setClock({9, 30, 0, 0});
    for (int seeding = 0; seeding < 3; ++seeding) {
        seedFromClock(first, screen);
        seedFromClock(second, screen);
        EXPECT_NE(firstDraws(first.generator), firstDraws(second.generator)) << seeding;
    }
    // A fixed seed leaves the entropy out: the run repeats.
    first.fixedSeed = second.fixedSeed = 77;
    seedFromClock(first, screen);
    seedFromClock(second, screen);
    EXPECT_EQ(firstDraws(first.generator), firstDraws(second.generator));
}

// Site choice on a 100 x 100 lattice, as the update step makes it, over a thousand seedings at
// one clock reading: each site about equally often. Streams replayed from seeding to
// seeding would put each count at a multiple of the number of seedings.
TEST_F(ClockSeedingTest, SiteChoiceOnAHundredSquareIsUniformAcrossSeedings) {
    constexpr int sites = 100 * 100, seedings = 1000, drawsPerSeeding = 1000;
    std::vector<int> chosen(sites, 0);
    screen.setClock({8, 15, 0, 0});
    for (int s = 0; s < seedings; ++s) {
        seedFromClock(model, screen);
        for (int k = 0; k < drawsPerSeeding; ++k) {
            std::uint32_t i = 0, j = 0;
            while (!siteFromBits(static_cast<std::uint32_t>(nextWord(model.generator)), 100, 100, i,
                                 j)) {
            }
            ++chosen[static_cast<std::size_t>(j * 100 + i)];
        }
    }
    const double expected = static_cast<double>(seedings) * drawsPerSeeding / sites;
    double chiSquare = 0.0;
    for (const int count : chosen)
        chiSquare += (count - expected) * (count - expected) / expected;
    // 9999 degrees of freedom: mean 9999, standard deviation 141.4.
    EXPECT_NEAR(chiSquare, sites - 1, 5 * std::sqrt(2.0 * (sites - 1)));
}

} // namespace
} // namespace ferokin
