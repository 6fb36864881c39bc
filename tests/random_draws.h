#pragma once
// Random numbers for tests: a way to choose the program generator's next draw, and a
// fixed sequence for building test data (lattices, magnetization series) whose
// pictures must not change when the program's generators do.
#include <cmath>
#include <cstdint>

#include "model/random_generator.h"

namespace ferokin {

// Makes the generator's next 64-bit output `output`, on its own stream. The
// generator outputs from its state before the step, through a function that PCG
// inverts (unoutput); its constructor sets the state to bump(seed + increment),
// where bump(s) = s a + increment, so the seed is found with the inverse of a.
inline void setNextOutput(RandomGenerator& g, std::uint64_t output) {
    const std::uint64_t state =
        pcg_detail::rxs_m_xs_mixin<std::uint64_t, std::uint64_t>::unoutput(output);
    const std::uint64_t a = pcg_detail::default_multiplier<std::uint64_t>::multiplier();
    std::uint64_t inverse = a; // Newton's iteration doubles the correct low bits each time
    for (int k = 0; k < 6; ++k)
        inverse *= 2 - a * inverse;
    const std::uint64_t stream = g.engine.stream();
    const std::uint64_t increment = stream << 1 | 1;
    g.engine = StreamEngine((state - increment) * inverse - increment, stream);
}

// Makes the next nextUniform return u rounded down to a multiple of 2^-53, and
// returns that value.
inline double setNextDraw(RandomGenerator& g, double u) {
    const auto bits = static_cast<std::uint64_t>(std::ldexp(u, 53));
    setNextOutput(g, bits << 11);
    return std::ldexp(static_cast<double>(bits), -53);
}

// The word with which the update step chooses (i, j) on a width x height lattice
// and compares `acceptance` with the threshold: each index in the middle of its
// share of 2^16, where no word is refused.
inline std::uint64_t attemptWord(int width, int height, int i, int j, std::uint32_t acceptance) {
    const auto half = [](int index, int side) {
        return static_cast<std::uint64_t>((2 * index - 1) * 0x8000 / side);
    };
    return std::uint64_t{acceptance} << 32 | half(j, height) << 16 | half(i, width);
}

// Makes the update step's next attempt choose (i, j) and compare `acceptance`.
inline void setNextAttempt(RandomGenerator& g, int width, int height, int i, int j,
                           std::uint32_t acceptance) {
    setNextOutput(g, attemptWord(width, height, i, j, acceptance));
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
