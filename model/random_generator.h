#pragma once
// The two linear congruential generators, with their states as whole numbers held in
// doubles. The arithmetic is fixed to the last bit, so that a seeding always gives
// the same stream.
#include <cstdint>

namespace ferokin {

struct RandomGenerator {
    double multiplier; // a
    double increment;  // c
    double modulus;    // m
    double reciprocal; // the double nearest 1/m, slightly above it: reduces and scales
    double state;      // x, a whole number in 0..m-1
};

// Chooses sites and fills the initial lattice.
inline constexpr RandomGenerator generatorAConstants{1366.0, 150889.0, 714025.0,
                                                     1.4005111865831029e-06, 0.0};
// Decides acceptance.
inline constexpr RandomGenerator generatorBConstants{24298.0, 99991.0, 199017.0,
                                                     5.024696382721074e-06, 0.0};

// x := y mod m for a whole y below 2^53, by the reciprocal, exactly.
inline double reduceModulo(const RandomGenerator& g, double y) {
    const double q = static_cast<double>(static_cast<std::int64_t>(y * g.reciprocal));
    return y - q * g.modulus;
}

// Advances the state and returns u with 0 <= u < 1. The result is x times the
// reciprocal, not x divided by m: the two differ in the last bit for many states.
inline double nextUniform(RandomGenerator& g) {
    g.state = reduceModulo(g, g.state * g.multiplier + g.increment);
    return g.state * g.reciprocal;
}

// Sets both states from t, the time of day in hundredths of a second.
inline void seedGenerators(RandomGenerator& a, RandomGenerator& b, std::int32_t t) {
    a.state = reduceModulo(a, static_cast<double>(t));
    b.state = reduceModulo(b, 3.0 * static_cast<double>(t));
}

} // namespace ferokin
