#pragma once
// The heat-bath acceptance table: five precomputed probabilities and the integer
// thresholds the update step compares its draws with, so that the update step never
// evaluates an exponential.
#include <cstdint>

#include "model/model_params.h"

namespace ferokin {

// The acceptance draw is 32 bits: a threshold of 2^32 accepts every draw.
inline constexpr std::uint64_t thresholdScale = std::uint64_t{1} << 32;

struct FlipTable {
    // upProbability[n]: the probability that an updated spin becomes 1 when n of its
    // four neighbours are 1.
    double upProbability[5] = {};
    // The same probabilities in units of 2^-32, rounded to the nearest: the spin
    // becomes 1 when the 32-bit acceptance draw is below upThreshold[n].
    std::uint64_t upThreshold[5] = {};
};

// Rebuilds all ten entries from the temperature, the field and the coupling, with
// the same result on every machine and in both builds.
void rebuildFlipTable(FlipTable& table, const ModelParams& params);

// e^x for x <= 0 from additions, multiplications and one scaling by a power of two
// only, so that it rounds alike wherever IEEE doubles are: the platforms' exp
// functions differ in the last bit, and that would reach the thresholds.
double portableExp(double x);

} // namespace ferokin
