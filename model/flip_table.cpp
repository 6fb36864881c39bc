#include "model/flip_table.h"

#include <cmath>
#include <limits>

namespace ferokin {

namespace {

// 1 / (1 + e^(-a)) rather than e^a / (1 + e^a): e^a overflows to infinity near
// a = 709.78 and infinity / infinity is not a number, whereas e^(-a) overflowing for
// a large negative a just gives 1 / infinity = 0. An infinite a gives exactly 1 or 0.
double logistic(double a) {
    return 1.0 / (1.0 + std::exp(-a));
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
        k += params.coupling2;
    }
}

} // namespace ferokin
