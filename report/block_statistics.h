#pragma once
// Estimates from blocks of measurements (the runs of a scan at one temperature and
// field), each block weighed by its number of measurements, so that a figure is the
// one all the measurements together give. The errors come from the scatter of the
// blocks (the jackknife over them) rather than from the spread of single
// measurements, which are correlated in time. Each takes time in proportion to the
// blocks: a long scan may hold 10^5 of them at one temperature.
//
// The arguments are one entry per block: `weights` its measurements (above 0),
// `means` its mean of one observable, `variances` the variance of that observable's
// measurements about the block's own mean.
#include <optional>
#include <vector>

namespace ferokin::report {

struct Estimate {
    double value;
    std::optional<double> error; // one standard error; empty from a single block
};

// The mean of all the measurements. Its error is the jackknife's, which for blocks
// of equal length is the standard deviation of the block means over sqrt(blocks).
Estimate blockMean(const std::vector<double>& weights, const std::vector<double>& means);

// The variance of all the measurements together: the weighted mean of the blocks'
// variances plus the weighted variance of their means about the common mean. The
// blocks' variances alone would miss the fluctuations slower than a block, and near
// T_c most of them are.
Estimate pooledVariance(const std::vector<double>& weights, const std::vector<double>& means,
                        const std::vector<double>& variances);

// 1 - <m^4> / (3 <m^2>^2) over all the measurements, from each block's <m^2> and <m^4>.
Estimate binderCumulant(const std::vector<double>& weights, const std::vector<double>& m2,
                        const std::vector<double>& m4);

// The effective autocorrelation time, in measurements: tau = b var(block means) /
// (2 <variance within a block>), b the block length, with the block means' variance
// taken about their weighted mean as sum w (mean - <mean>)^2 / (blocks - 1), which for
// equal blocks is b times the sample variance. For independent measurements it is
// 1/2; blocks several tens of tau long give the integrated autocorrelation time.
// Shorter blocks still give a tau of the order of the true one, since their own
// variances shrink as their means scatter, so that b / tau stays small for blocks too
// short to trust. Empty from one block or where the blocks' variances are all 0.
std::optional<double> effectiveTau(const std::vector<double>& weights,
                                   const std::vector<double>& means,
                                   const std::vector<double>& variances);

// Value and error times `factor` (above 0).
Estimate scaled(const Estimate& estimate, double factor);

} // namespace ferokin::report
