#pragma once
// Random numbers for tests: a way to choose the program generator's next draw, and a
// fixed sequence for building test data (lattices, magnetization series) whose
// pictures must not change when the program's generators do.
#include <cmath>
#include <cstdint>

#include "model/random_generator.h"

namespace ferokin {

// Makes the generator's next 32-bit output `output`, on its own stream. pcg32
// outputs from its state before the step: the bits 27..58 of s ^ (s >> 18), rotated
// right by the top five bits of s. A state with those five bits 0 is solved for from
// the top down; the constructor sets the state to bump(seed + increment), where
// bump(s) = s a + increment, so the seed is found with the inverse of a.
inline void setNextOutput(RandomGenerator& g, std::uint32_t output) {
    std::uint64_t state = 0;
    for (int b = 58; b >= 27; --b) {
        const std::uint64_t above = b + 18 <= 63 ? state >> (b + 18) & 1 : 0;
        state |= ((output >> (b - 27) & 1) ^ above) << b;
    }
    const std::uint64_t a = pcg_detail::default_multiplier<std::uint64_t>::multiplier();
    std::uint64_t inverse = a; // Newton's iteration doubles the correct low bits each time
    for (int k = 0; k < 6; ++k)
        inverse *= 2 - a * inverse;
    const std::uint64_t stream = g.engine.stream();
    const std::uint64_t increment = stream << 1 | 1;
    g.engine = pcg32((state - increment) * inverse - increment, stream);
}

// Makes the next nextUniform return u rounded down to a multiple of 2^-32, and
// returns that value.
inline double setNextDraw(RandomGenerator& g, double u) {
    const auto bits = static_cast<std::uint32_t>(std::ldexp(u, 32));
    setNextOutput(g, bits);
    return std::ldexp(static_cast<double>(bits), -32);
}

// Makes the update step's next site draw choose (i, j) on a width x height lattice:
// each half of the word in the middle of the index's share of 2^16, where no draw is
// refused.
inline void setNextSite(RandomGenerator& g, int width, int height, int i, int j) {
    const auto half = [](int index, int side) {
        return static_cast<std::uint32_t>((2 * index - 1) * 0x8000 / side);
    };
    setNextOutput(g, half(j, height) << 16 | half(i, width));
}

// A fixed sequence of numbers in [0, 1) for test data: the congruential recurrence
// x := (1366 x + 150889) mod 714025, scaled by the double nearest 1/714025. It is
// short and regular, which does not matter for drawing fixtures, and it keeps the
// golden pictures built from it as they are.
struct FixtureUniforms {
    std::int64_t state; // 0..714024
    double next() {
        state = (1366 * state + 150889) % 714025;
        return static_cast<double>(state) * 1.4005111865831029e-06;
    }
};

} // namespace ferokin
