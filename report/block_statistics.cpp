#include "report/block_statistics.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>

namespace ferokin::report {
namespace {

double weightedMean(const std::vector<double>& weights, const std::vector<double>& values) {
    double total = 0.0, sum = 0.0;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        total += weights[k];
        sum += weights[k] * values[k];
    }
    return sum / total;
}

// f of the weighted means of the columns, and the jackknife's error over the blocks:
// each block left out in turn from the same sums, so that the work grows with the
// blocks rather than with their square.
template <std::size_t K, class F>
Estimate jackknife(const std::vector<double>& weights,
                   const std::array<std::vector<double>, K>& columns, F f) {
    const std::size_t blocks = weights.size();
    double total = 0.0;
    std::array<double, K> sums{};
    for (std::size_t k = 0; k < blocks; ++k) {
        total += weights[k];
        for (std::size_t j = 0; j < K; ++j)
            sums[j] += weights[k] * columns[j][k];
    }
    std::array<double, K> means;
    for (std::size_t j = 0; j < K; ++j)
        means[j] = sums[j] / total;
    const double value = f(means);
    if (blocks == 1) return {value, std::nullopt};
    std::vector<double> leftOut(blocks);
    double leftOutSum = 0.0;
    for (std::size_t k = 0; k < blocks; ++k) {
        const double rest = total - weights[k];
        for (std::size_t j = 0; j < K; ++j)
            means[j] = (sums[j] - weights[k] * columns[j][k]) / rest;
        leftOutSum += leftOut[k] = f(means);
    }
    const double n = static_cast<double>(blocks);
    const double jackknifeMean = leftOutSum / n;
    double spread = 0.0;
    for (double v : leftOut)
        spread += (v - jackknifeMean) * (v - jackknifeMean);
    return {value, std::sqrt((n - 1.0) / n * spread)};
}

} // namespace

// The columns hold the deviations from the common mean, not the means themselves: the
// block means of e agree in their first digits, and the sums of the raw means would
// lose the scatter to rounding.
Estimate blockMean(const std::vector<double>& weights, const std::vector<double>& means) {
    assert(!weights.empty() && weights.size() == means.size() && "one mean per block");
    const double centre = weightedMean(weights, means);
    std::array<std::vector<double>, 1> deviations;
    deviations[0].reserve(means.size());
    for (double m : means)
        deviations[0].push_back(m - centre);
    Estimate e =
        jackknife(weights, deviations, [](const std::array<double, 1>& a) { return a[0]; });
    e.value += centre;
    return e;
}

Estimate pooledVariance(const std::vector<double>& weights, const std::vector<double>& means,
                        const std::vector<double>& variances) {
    assert(!weights.empty() && weights.size() == means.size() &&
           weights.size() == variances.size() && "one mean and variance per block");
    const double centre = weightedMean(weights, means);
    // Column 0 the deviation d of a block's mean, column 1 its variance plus d^2: the
    // mean square about the centre of the block's measurements.
    std::array<std::vector<double>, 2> columns;
    for (auto& c : columns)
        c.reserve(means.size());
    for (std::size_t k = 0; k < means.size(); ++k) {
        const double d = means[k] - centre;
        columns[0].push_back(d);
        columns[1].push_back(variances[k] + d * d);
    }
    return jackknife(weights, columns,
                     [](const std::array<double, 2>& a) { return a[1] - a[0] * a[0]; });
}

Estimate binderCumulant(const std::vector<double>& weights, const std::vector<double>& m2,
                        const std::vector<double>& m4) {
    assert(!weights.empty() && weights.size() == m2.size() && weights.size() == m4.size() &&
           "one <m^2> and <m^4> per block");
    return jackknife(
        weights, std::array<std::vector<double>, 2>{m2, m4},
        [](const std::array<double, 2>& a) { return 1.0 - a[1] / (3.0 * a[0] * a[0]); });
}

std::optional<double> effectiveTau(const std::vector<double>& weights,
                                   const std::vector<double>& means,
                                   const std::vector<double>& variances) {
    assert(weights.size() == means.size() && weights.size() == variances.size() &&
           "one mean and variance per block");
    if (weights.size() < 2) return std::nullopt;
    const double centre = weightedMean(weights, means);
    const double within = weightedMean(weights, variances);
    if (!(within > 0.0)) return std::nullopt;
    double scatter = 0.0;
    for (std::size_t k = 0; k < weights.size(); ++k)
        scatter += weights[k] * (means[k] - centre) * (means[k] - centre);
    return scatter / (static_cast<double>(weights.size()) - 1.0) / (2.0 * within);
}

Estimate scaled(const Estimate& estimate, double factor) {
    Estimate s{estimate.value * factor, std::nullopt};
    if (estimate.error) s.error = *estimate.error * factor;
    return s;
}

} // namespace ferokin::report
