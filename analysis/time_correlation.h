#pragma once
// The normalised time autocorrelation of the magnetization history, and the
// relaxation time in MCS that it gives.
#include <cstdint>

#include "model/measurement_stores.h"

namespace ferokin {

inline constexpr int maxLagCount = 400; // the plot has one pixel column for each
inline constexpr int maxLagStep = 64;   // the coarsest lag step '+' can reach

// What one redraw plots and prints.
struct TimeCorrelation {
    std::int32_t lagCount = 0;    // min(n div 2, 400)
    std::int32_t originCount = 0; // N0 = n - lagStep x lagCount: time origins per lag
    double mean = 0.0;            // of H(1..N0); 0 when there is no lag
    double variance = 0.0;        // S2 / N0 - mean^2 over the origin window
    // False when the variance is no larger than what rounding alone can leave of an
    // origin window without spread: C(j) / variance would then be noise, the points
    // belong on the zero line and the relaxation time is 0.
    bool hasSpread = false;
    double correlation[maxLagCount] = {}; // C(j) = c / N0 - mean^2, j = 0..lagCount-1
    double relaxationTime = 0.0;          // lagStep x A / measurementsPerMcs, in MCS
};

// The correlation at lags 0, lagStep, ..., (lagCount - 1) x lagStep of H(1..n),
// n = measurementCount. 1 <= lagStep <= maxLagStep, and lagStep x lagCount < n whenever there is
// a lag, as the screen's '+' key guarantees.
TimeCorrelation computeTimeCorrelation(const MagHistory& history, std::int32_t measurementCount,
                                       std::int32_t lagStep, std::int32_t measurementsPerMcs);

} // namespace ferokin
