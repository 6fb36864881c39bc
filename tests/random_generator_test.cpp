#include "model/random_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "random_draws.h"

namespace ferokin {
namespace {

// The draw is the 32-bit output over 2^32: the largest output stays below 1.
TEST(RandomGeneratorTest, OutputsMapOntoTheUnitIntervalWithoutReachingOne) {
    struct Case {
        std::uint32_t output;
        double expected;
    };
    const Case cases[] = {
        {0, 0.0},
        {1, 0x1.0p-32},
        {std::uint32_t{1} << 31, 0.5},
        {~std::uint32_t{0}, 1.0 - 0x1.0p-32},
    };
    RandomGenerator g;
    for (const auto& c : cases) {
        setNextOutput(g, c.output);
        EXPECT_EQ(nextUniform(g), c.expected) << c.output;
    }
}

// Every draw is a whole multiple of 2^-32 and the last of those 32 bits is as often
// 1 as 0: a scaling that dropped low bits would leave it 0.
TEST(RandomGeneratorTest, DrawsCarryThirtyTwoRandomBits) {
    RandomGenerator a, b;
    seedGenerators(a, b, 123456, 0);
    constexpr int draws = 40000;
    int odd = 0;
    bool whole = true;
    for (int k = 0; k < draws; ++k) {
        const double scaled = std::ldexp(nextUniform(a), 32);
        whole = whole && scaled == std::floor(scaled);
        odd += std::fmod(scaled, 2.0) == 1.0;
    }
    EXPECT_TRUE(whole);
    EXPECT_NEAR(odd, draws / 2, 4 * 100); // four binomial standard deviations
}

// The pair (seed, seeding number) fixes the streams on every machine: these first
// draws are the same wherever the program is built.
TEST(RandomGeneratorTest, SeedingGivesTheSameStreamsOnEveryMachine) {
    struct Case {
        std::uint64_t seed, seedingNumber;
        double firstA, firstB;
    };
    const Case cases[] = {
        {0, 0, 0.57013156940229237, 0.73413375881500542},
        {8639999, 5, 0.16350641776807606, 0.26415126794017851},
    };
    for (const auto& c : cases) {
        RandomGenerator a, b;
        seedGenerators(a, b, c.seed, c.seedingNumber);
        EXPECT_EQ(nextUniform(a), c.firstA) << c.seed << ", " << c.seedingNumber;
        EXPECT_EQ(nextUniform(b), c.firstB) << c.seed << ", " << c.seedingNumber;
    }
}

// Site choice and acceptance must not echo each other: the two generators of one
// seeding are uncorrelated, over a long stretch and at the start.
TEST(RandomGeneratorTest, TheTwoGeneratorsOfOneSeedingAreUncorrelated) {
    RandomGenerator a, b;
    seedGenerators(a, b, 4242, 3);
    constexpr int draws = 100000;
    double sum = 0.0;
    for (int k = 0; k < draws; ++k)
        sum += (nextUniform(a) - 0.5) * (nextUniform(b) - 0.5);
    // The product has mean 0 and standard deviation 1/12 for independent draws.
    EXPECT_NEAR(sum / draws, 0.0, 4.0 / 12.0 / std::sqrt(draws));
}

} // namespace
} // namespace ferokin
