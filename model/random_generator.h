#pragma once
// The random generator: one stream of PCG's 64-bit generator with 64-bit output
// (O'Neill's permuted congruential generator, RXS M XS), whose every word serves an
// update attempt twice over: the low half chooses the site, the high half decides
// acceptance; it also fills the initial lattice. Heat-bath sampling needs numbers
// whose fluctuations are as random as their averages: short congruential generators
// get the averages right but the spread of the energy, and so the specific heat, a
// quarter too small. One 64-bit multiply a word, one instruction in WebAssembly too,
// where pcg64's 128-bit one becomes a library call; and one stream, not two, so that
// an attempt waits for one step of a generator, not two.
#include <cstdint>

#include <pcg_random.hpp>

namespace ferokin {

// PCG names it "once_insecure": each 64-bit output comes once in the period, and the
// state can be read back from an output, which matters for secrets, not for
// simulations.
using StreamEngine = pcg64_once_insecure;

struct RandomGenerator {
    StreamEngine engine; // reseeded by seedGenerator
};

// The next 64 bits of the stream.
inline std::uint64_t nextWord(RandomGenerator& g) {
    return g.engine();
}

// Advances the generator and returns u with 0 <= u < 1: the top 53 bits of one word
// over 2^53, as many random bits as a double holds.
inline double nextUniform(RandomGenerator& g) {
    return static_cast<double>(nextWord(g) >> 11) * 0x1.0p-53;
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

// Sets the generator from a seed (the time of day in hundredths, as the program
// reads it, or the user's seed) and the number of seedings made before this one in
// this execution, so that two seedings never start the same stream, even from one
// clock reading, and one pair (seed, seeding number) gives the same stream on every
// machine and in both builds.
//
// The pair is mixed into the starting state by SplitMix64's finalizer, a bijection in
// which every input bit reaches every output bit, and the seeding number chooses the
// stream (the generator's increment): seedings start from unrelated states on
// different streams, never from states that differ by a fixed pattern, which would
// correlate PCG streams. A handful of multiplications, since the run loop reseeds
// after every measurement.
inline std::uint64_t mixBits(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9u;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebu;
    return x ^ (x >> 31);
}

inline void seedGenerator(RandomGenerator& g, std::uint64_t seed, std::uint64_t seedingNumber) {
    const std::uint64_t state = mixBits(mixBits(seed + 0x9e3779b97f4a7c15u) ^ seedingNumber);
    g.engine = StreamEngine(state, seedingNumber);
}

} // namespace ferokin
