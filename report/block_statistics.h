#pragma once
// Estimates from independent blocks of one measurement (the records of a scan at one
// temperature and field), with errors taken from the scatter of the blocks rather
// than from the spread of single measurements, which are correlated in time.
#include <optional>
#include <vector>

namespace ferokin::report {

struct Estimate {
    double value;
    std::optional<double> error; // one standard error; empty from a single block
};

// The mean of the block means, each block weighing alike (the blocks of a scan are
// equally long), and its standard error: the standard deviation of the block means
// over sqrt(blocks).
Estimate blockMean(const std::vector<double>& means);

// The variance of the measurements pooled over blocks of equal length: the mean of
// the blocks' variances (spread^2) plus the variance of their means. Its error is
// the jackknife's over the blocks. The mean of the blocks' own variances alone would
// miss the fluctuations slower than a block, and near T_c most of them are.
// `means` and `spreads` have one entry per block.
Estimate pooledVariance(const std::vector<double>& means, const std::vector<double>& spreads);

// Value and error times `factor` (above 0).
Estimate scaled(const Estimate& estimate, double factor);

} // namespace ferokin::report
