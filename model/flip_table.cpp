#include "model/flip_table.h"

#include <cmath>
#include <limits>

namespace ferokin {

double portableExp(double x) {
    if (std::isnan(x)) return x;
    if (x < -746.0) return 0.0; // below half the least subnormal
    // x = k ln 2 + r with |r| <= ln 2 / 2. ln 2 is split in two so that k times the
    // first part, whose low bits are zero, is exact.
    constexpr double ln2High = 0x1.62e42fee00000p-1;
    constexpr double ln2Low = 0x1.a39ef35793c76p-33;
    const double k = std::floor(x * 0x1.71547652b82fep0 + 0.5);
    const double r = (x - k * ln2High) - k * ln2Low;
    // The Taylor series to r^13 / 13!: the next term is below 2^-60 of the sum.
    double sum = 1.0;
    for (int n = 13; n >= 1; --n)
        sum = 1.0 + sum * r / n;
    return std::ldexp(sum, static_cast<int>(k));
}

namespace {

// The heat-bath probability 1 / (1 + e^(-a)), the exponential taken of -|a| so that
// it never overflows; an infinite a gives exactly 1 or 0.
double logistic(double a) {
    const double e = portableExp(-std::fabs(a));
    return a >= 0.0 ? 1.0 / (1.0 + e) : e / (1.0 + e);
}

// The threshold of logistic(a), rounded from the smaller of the two probabilities
// and the other one taken as its complement: at zero field the table is then
// exactly symmetric, threshold[n] + threshold[4 - n] = 2^32, as the physics is.
std::uint64_t threshold(double a) {
    const double e = portableExp(-std::fabs(a));
    const auto smaller =
        static_cast<std::uint64_t>(std::floor(std::ldexp(e / (1.0 + e), 32) + 0.5));
    return a >= 0.0 ? thresholdScale - smaller : smaller;
}

} // namespace

void rebuildFlipTable(FlipTable& table, const ModelParams& params) {
    // At T = 0 (either sign of zero) and at temperatures so small that 2 / T
    // overflows, c is infinite and the table becomes the zero-temperature limit of the
    // heat-bath rule: 1 for a positive local field, 0 for a negative one.
    const double c = params.temperature == 0.0 ? std::numeric_limits<double>::infinity()
                                               : 2.0 / params.temperature;
    std::int32_t k = -2 * params.coupling2;
    for (int n = 0; n <= 4; ++n) {
        const double localField = static_cast<double>(k) + params.externalField;
        // A vanishing local field gives 1/2 at every temperature, also where the
        // product 0 x infinity would be not-a-number.
        const double a = localField == 0.0 ? 0.0 : localField * c;
        table.upProbability[n] = logistic(a);
        table.upThreshold[n] = threshold(a);
        k += params.coupling2;
    }
}

} // namespace ferokin
