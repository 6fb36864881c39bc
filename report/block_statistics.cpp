#include "report/block_statistics.h"

#include <cassert>
#include <cmath>
#include <cstddef>

namespace ferokin::report {
namespace {

// The pooled variance of all blocks but `left` (none when left >= blocks).
double pooledWithout(const std::vector<double>& means, const std::vector<double>& spreads,
                     std::size_t left) {
    double within = 0.0, sum = 0.0;
    std::size_t count = 0;
    for (std::size_t k = 0; k < means.size(); ++k)
        if (k != left) {
            within += spreads[k] * spreads[k];
            sum += means[k];
            ++count;
        }
    const double mean = sum / static_cast<double>(count);
    double between = 0.0;
    for (std::size_t k = 0; k < means.size(); ++k)
        if (k != left) between += (means[k] - mean) * (means[k] - mean);
    // Both over the count: the variance of all the measurements together when the
    // blocks are equally long.
    return (within + between) / static_cast<double>(count);
}

} // namespace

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
    const double value = pooledWithout(means, spreads, blocks);
    if (blocks == 1) return {value, std::nullopt};
    std::vector<double> leftOut(blocks);
    double sum = 0.0;
    for (std::size_t k = 0; k < blocks; ++k)
        sum += leftOut[k] = pooledWithout(means, spreads, k);
    const double n = static_cast<double>(blocks);
    const double jackknifeMean = sum / n;
    double squares = 0.0;
    for (double v : leftOut)
        squares += (v - jackknifeMean) * (v - jackknifeMean);
    return {value, std::sqrt((n - 1.0) / n * squares)};
}

Estimate scaled(const Estimate& estimate, double factor) {
    Estimate s{estimate.value * factor, std::nullopt};
    if (estimate.error) s.error = *estimate.error * factor;
    return s;
}

} // namespace ferokin::report
