#pragma once
// Random numbers for tests: a way to choose the program generator's next draw, and a
// fixed sequence for building test data (lattices, magnetization series) whose
// pictures must not change when the program's generators do.
#include <cmath>
#include <cstdint>

#include "model/random_generator.h"

namespace ferokin {

// Makes the generator's next 64-bit output `output`, on its own stream. pcg64
// outputs the xor of the two halves of its new state, rotated by the state's top six
// bits, so the state (0, x) outputs x. Its constructor sets the state to
// bump(seed + increment), where bump(s) = s a + increment; the seed that leads one
// step before (0, x) is found with the inverse of the multiplier a.
inline void setNextOutput(RandomGenerator& g, std::uint64_t output) {
    using Word = pcg_extras::pcg128_t;
    const Word a = pcg_detail::default_multiplier<Word>::multiplier();
    Word inverse = a; // Newton's iteration doubles the correct low bits each time
    for (int k = 0; k < 7; ++k)
        inverse *= 2 - a * inverse;
    const Word stream = g.engine.stream();
    const Word increment = stream << 1 | 1;
    const auto before = [&](Word state) { return (state - increment) * inverse; };
    g.engine = pcg64(before(before(output)) - increment, stream);
}

// Makes the next nextUniform return u rounded down to a multiple of 2^-53, and
// returns that value.
inline double setNextDraw(RandomGenerator& g, double u) {
    const auto bits = static_cast<std::uint64_t>(std::ldexp(u, 53));
    setNextOutput(g, bits << 11);
    return std::ldexp(static_cast<double>(bits), -53);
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
