#pragma once
// The two random generators: generatorA chooses sites and fills the initial lattice,
// generatorB decides acceptance. Each is a stream of PCG's pcg32 (O'Neill's
// permuted congruential generator, 64-bit state, 32-bit output): heat-bath sampling
// needs numbers whose fluctuations are as random as their averages, and short
// congruential generators get the averages right but the spread of the energy, and
// so the specific heat, a quarter too small. An attempt takes 32 bits from each;
// pcg32's 64-bit multiply is one instruction in WebAssembly too, where pcg64's
// 128-bit one becomes a library call.
#include <cstdint>

#include <pcg_random.hpp>

namespace ferokin {

struct RandomGenerator {
    pcg32 engine; // one stream of pcg32; reseeded by seedGenerators
};

// The next 32 bits of the stream.
inline std::uint32_t nextBits(RandomGenerator& g) {
    return g.engine();
}

// Advances the generator and returns u with 0 <= u < 1: one 32-bit output over 2^32,
// exact in a double.
inline double nextUniform(RandomGenerator& g) {
    return static_cast<double>(nextBits(g)) * 0x1.0p-32;
}

// An index 0..side-1, each equally likely, from 16 bits of the stream word `bits`
// (side at most 2^16): the top half of bits x side is the index, and the few values
// of the bottom half that would make some indices likelier than others are refused
// (Lemire's multiply-shift, without a division unless the bottom half is small).
// False when refused: the caller draws a new word.
inline bool indexFromBits(std::uint32_t bits, std::uint32_t side, std::uint32_t& index) {
    const std::uint32_t product = (bits & 0xFFFFu) * side;
    const std::uint32_t low = product & 0xFFFFu;
    if (low < side && low < 0x10000u % side) return false;
    index = product >> 16;
    return true;
}

// Both indices of a site from one word, i from its low half and j from its high
// half, as indexFromBits gives them; false when either half is refused. One branch
// for both in the common case, where neither bottom half is small.
inline bool siteFromBits(std::uint32_t bits, std::uint32_t width, std::uint32_t height,
                         std::uint32_t& i, std::uint32_t& j) {
    const std::uint32_t pi = (bits & 0xFFFFu) * width, pj = (bits >> 16) * height;
    if (((pi & 0xFFFFu) < width) | ((pj & 0xFFFFu) < height)) {
        if (!indexFromBits(bits, width, i) || !indexFromBits(bits >> 16, height, j)) return false;
    }
    i = pi >> 16;
    j = pj >> 16;
    return true;
}

// Sets both generators from a seed (the time of day in hundredths, as the program
// reads it, or the user's seed) and the number of seedings made before this one in
// this execution, so that two seedings never start the same streams, even from one
// clock reading, and one pair (seed, seeding number) gives the same streams on every
// machine.
//
// The pair is mixed into the two starting states by SplitMix64's finalizer, a
// bijection in which every input bit reaches every output bit: the generators start
// from unrelated states on streams 2n and 2n + 1, never from states that differ by a
// fixed pattern, which would correlate PCG streams. A handful of multiplications,
// since the run loop reseeds after every measurement.
inline std::uint64_t mixBits(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9u;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebu;
    return x ^ (x >> 31);
}

inline void seedGenerators(RandomGenerator& a, RandomGenerator& b, std::uint64_t seed,
                           std::uint64_t seedingNumber) {
    const std::uint64_t key = mixBits(seed + 0x9e3779b97f4a7c15u) ^ seedingNumber;
    const std::uint64_t stateA = mixBits(key + 0x9e3779b97f4a7c15u);
    const std::uint64_t stateB = mixBits(key + 2 * 0x9e3779b97f4a7c15u);
    const std::uint64_t stream = seedingNumber << 1;
    a.engine = pcg32(stateA, stream);
    b.engine = pcg32(stateB, stream | 1);
}

} // namespace ferokin
