#include "analysis/time_correlation.h"

#include <algorithm>
#include <cassert>
#include <cfloat>

namespace ferokin {
namespace {

// sums[j] = sum over the origins i = 0..N0-1 of H(i) H(i + j lagStep). The origins
// run in the outer loop so that the lags' sums, which do not depend on each other,
// are formed side by side; a loop over the lags one after the other waits on every
// addition and takes three times as long. Each sum still adds its products in the
// order of i, and the products of two single-precision values are exact in double,
// so every sum is the one that loop forms, to the last bit.
void lagSums(const MagHistory& history, std::int32_t lagCount, std::int32_t originCount,
             std::int32_t lagStep, double* sums) {
    std::fill(sums, sums + lagCount, 0.0);
    for (std::int32_t i = 0; i < originCount; ++i) {
        const double origin = history.values[i];
        const float* partners = history.values + i;
        for (std::int32_t j = 0; j < lagCount; ++j)
            sums[j] += origin * partners[j * lagStep];
    }
}

} // namespace

TimeCorrelation computeTimeCorrelation(const MagHistory& history, std::int32_t measurementCount,
                                       std::int32_t lagStep, std::int32_t measurementsPerMcs) {
    assert(lagStep >= 1 && "lag step out of range");
    assert(measurementCount >= 0 && measurementCount <= historyCapacity &&
           "history count out of range");
    TimeCorrelation result;
    result.lagCount = std::min(measurementCount / 2, maxLagCount);
    result.originCount = measurementCount - lagStep * result.lagCount;
    if (result.lagCount == 0) return result;
    assert(result.originCount >= 1 && "no time origin left at this lag step");

    const std::int32_t n0 = result.originCount;
    double s1 = 0.0, s2 = 0.0;
    for (std::int32_t i = 0; i < n0; ++i) {
        const double h = history.values[i];
        s1 += h;
        s2 += h * h;
    }
    const double meanSquare = s2 / n0;
    result.mean = s1 / n0;
    const double squaredMean = result.mean * result.mean;
    result.variance = meanSquare - squaredMean;
    // Rounding in S1, S2 and the two divisions can leave at most about
    // 3 (N0 + 1) half-ulps of S2 / N0 in the variance of a window without spread
    // (an all-equal window leaves thousands of ulps at N0 = 50000, of either sign);
    // a variance within that bound carries no information, and dividing by it would
    // blow the residue up into a meaningless plot.
    const double residue = 2.0 * (n0 + 1.0) * DBL_EPSILON * meanSquare;
    result.hasSpread = result.variance > residue;

    double sums[maxLagCount];
    lagSums(history, result.lagCount, n0, lagStep, sums);

    double area = 0.0; // A: the sum of C(j) / var up to the first negative C(j)
    bool counting = true;
    for (std::int32_t j = 0; j < result.lagCount; ++j) {
        const double c = sums[j] / n0 - squaredMean;
        result.correlation[j] = c;
        if (!result.hasSpread) continue;
        if (c < 0.0) counting = false;
        if (counting) area += c / result.variance;
    }
    result.relaxationTime = static_cast<double>(lagStep) * area / measurementsPerMcs;
    return result;
}

} // namespace ferokin
