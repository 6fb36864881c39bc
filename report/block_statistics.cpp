#include "report/block_statistics.h"

#include <cassert>
#include <cmath>
#include <cstddef>

namespace ferokin::report {

Estimate blockMean(const std::vector<double>& means) {
    assert(!means.empty() && "a point has at least one block");
    const double n = static_cast<double>(means.size());
    double sum = 0.0;
    for (double m : means)
        sum += m;
    const double mean = sum / n;
    if (means.size() == 1) return {mean, std::nullopt};
    double squares = 0.0;
    for (double m : means)
        squares += (m - mean) * (m - mean);
    return {mean, std::sqrt(squares / (n - 1.0) / n)};
}

Estimate pooledVariance(const std::vector<double>& means, const std::vector<double>& spreads) {
    assert(!means.empty() && means.size() == spreads.size() && "one mean and spread per block");
    const std::size_t blocks = means.size();
    const double n = static_cast<double>(blocks);
    double within = 0.0, sum = 0.0;
    for (std::size_t k = 0; k < blocks; ++k) {
        within += spreads[k] * spreads[k];
        sum += means[k];
    }
    const double mean = sum / n;
    // The sums of the deviations from the mean, not of the means themselves: the block
    // means of e agree in their first digits, and the squares of the raw means would
    // cancel them away in the differences below.
    double deviations = 0.0, squares = 0.0;
    for (double m : means) {
        deviations += m - mean;
        squares += (m - mean) * (m - mean);
    }
    // Both over the count: the variance of all the measurements together when the
    // blocks are equally long.
    const double value = (within + squares) / n;
    if (blocks == 1) return {value, std::nullopt};
    // Each block left out in turn from the same sums, so that the jackknife takes time
    // in proportion to the blocks: without block k the deviations from the remaining
    // blocks' mean are those from `mean` less their own mean.
    const double rest = n - 1.0;
    std::vector<double> leftOut(blocks);
    double leftOutSum = 0.0;
    for (std::size_t k = 0; k < blocks; ++k) {
        const double d = means[k] - mean;
        const double shift = (deviations - d) / rest;
        const double between = squares - d * d - rest * shift * shift;
        leftOutSum += leftOut[k] = (within - spreads[k] * spreads[k] + between) / rest;
    }
    const double jackknifeMean = leftOutSum / n;
    double spread = 0.0;
    for (double v : leftOut)
        spread += (v - jackknifeMean) * (v - jackknifeMean);
    return {value, std::sqrt((n - 1.0) / n * spread)};
}

Estimate scaled(const Estimate& estimate, double factor) {
    Estimate s{estimate.value * factor, std::nullopt};
    if (estimate.error) s.error = *estimate.error * factor;
    return s;
}

} // namespace ferokin::report
