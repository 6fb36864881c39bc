#pragma once
// The two random generators: generatorA chooses sites and fills the initial lattice,
// generatorB decides acceptance. Each is a stream of PCG's pcg64 (O'Neill's
// permuted congruential generator, 128-bit state, 64-bit output): heat-bath sampling
// needs numbers whose fluctuations are as random as their averages, and short
// congruential generators get the averages right but the spread of the energy, and
// so the specific heat, a quarter too small.
#include <cstdint>

#include <pcg_random.hpp>

namespace ferokin {

struct RandomGenerator {
    pcg64 engine; // one stream of pcg64; reseeded by seedGenerators
};

// Advances the generator and returns u with 0 <= u < 1: the top 53 bits of one
// 64-bit output, so that u carries as many random bits as a double can hold.
inline double nextUniform(RandomGenerator& g) {
    return static_cast<double>(g.engine() >> 11) * 0x1.0p-53;
}

// Sets both generators from a seed (the time of day in hundredths, as the program
// reads it) and the number of seedings made before this one in this execution, so
// that two seedings never start the same streams, even from one clock reading, and
// one pair (seed, seeding number) gives the same streams on every machine.
//
// A third pcg64, started from the pair, draws the two starting states: the
// generators then start from unrelated states on streams 2n and 2n + 1, never from
// states that differ by a fixed pattern, which would correlate PCG streams.
inline void seedGenerators(RandomGenerator& a, RandomGenerator& b, std::uint64_t seed,
                           std::uint64_t seedingNumber) {
    pcg64 seeder(seed, seedingNumber);
    const auto draw128 = [&seeder] {
        const pcg_extras::pcg128_t high = seeder();
        return high << 64 | seeder();
    };
    const pcg_extras::pcg128_t stateA = draw128();
    const pcg_extras::pcg128_t stateB = draw128();
    const pcg_extras::pcg128_t stream = static_cast<pcg_extras::pcg128_t>(seedingNumber) << 1;
    a.engine = pcg64(stateA, stream);
    b.engine = pcg64(stateB, stream | 1);
}

} // namespace ferokin
