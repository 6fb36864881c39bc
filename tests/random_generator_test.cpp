#include "model/random_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "random_draws.h"

namespace ferokin {
namespace {

// The draw is the top 53 bits of the output over 2^53: the largest output stays
// below 1, and the low bits that a double cannot hold are dropped, not rounded up.
TEST(RandomGeneratorTest, OutputsMapOntoTheUnitIntervalWithoutReachingOne) {
    struct Case {
        std::uint64_t output;
        double expected;
    };
    const Case cases[] = {
        {0, 0.0},
        {2047, 0.0},
        {std::uint64_t{1} << 63, 0.5},
        {~std::uint64_t{0}, 1.0 - 0x1.0p-53},
    };
    RandomGenerator g;
    for (const auto& c : cases) {
        setNextOutput(g, c.output);
        EXPECT_EQ(nextUniform(g), c.expected) << c.output;
    }
}

// Every draw is a whole multiple of 2^-53 and the last of those 53 bits is as often
// 1 as 0: a generator that filled only 32 bits would leave it 0.
TEST(RandomGeneratorTest, DrawsCarryFiftyThreeRandomBits) {
    RandomGenerator g;
    seedGenerator(g, 123456, 0);
    constexpr int draws = 40000;
    int odd = 0;
    bool whole = true;
    for (int k = 0; k < draws; ++k) {
        const double scaled = std::ldexp(nextUniform(g), 53);
        whole = whole && scaled == std::floor(scaled);
        odd += std::fmod(scaled, 2.0) == 1.0;
    }
    EXPECT_TRUE(whole);
    EXPECT_NEAR(odd, draws / 2, 4 * 100); // four binomial standard deviations
}

// The pair (seed, seeding number) fixes the stream on every machine: these first
// draws are the same wherever the program is built.
TEST(RandomGeneratorTest, SeedingGivesTheSameStreamOnEveryMachine) {
    struct Case {
        std::uint64_t seed, seedingNumber;
        double first, second;
    };
    const Case cases[] = {
        {0, 0, 0.30796475618903407, 0.85918056287949518},
        {8639999, 5, 0.087674322954809703, 0.78042175467424124},
    };
    for (const auto& c : cases) {
        RandomGenerator g;
        seedGenerator(g, c.seed, c.seedingNumber);
        EXPECT_EQ(nextUniform(g), c.first) << c.seed << ", " << c.seedingNumber;
        EXPECT_EQ(nextUniform(g), c.second) << c.seed << ", " << c.seedingNumber;
    }
}

// Site choice and acceptance must not echo each other: the two halves of a word are
// uncorrelated, and so are the streams of successive seedings from one seed.
TEST(RandomGeneratorTest, TheHalvesOfAWordAndSuccessiveSeedingsAreUncorrelated) {
    const auto half = [](std::uint64_t word, int shift) {
        return static_cast<double>(static_cast<std::uint32_t>(word >> shift)) * 0x1.0p-32 - 0.5;
    };
    constexpr int draws = 100000;
    // The product has mean 0 and standard deviation 1/12 for independent draws.
    const double limit = 4.0 / 12.0 / std::sqrt(draws);
    RandomGenerator g, next;
    seedGenerator(g, 4242, 3);
    seedGenerator(next, 4242, 4);
    double halves = 0.0, seedings = 0.0;
    for (int k = 0; k < draws; ++k) {
        const std::uint64_t word = nextWord(g);
        halves += half(word, 0) * half(word, 32);
        seedings += half(word, 32) * half(nextWord(next), 32);
    }
    EXPECT_NEAR(halves / draws, 0.0, limit);
    EXPECT_NEAR(seedings / draws, 0.0, limit);
}

} // namespace
} // namespace ferokin
