#pragma once
// Menu key "2": the normalised time autocorrelation of the magnetization history,
// with a relaxation time in MCS.
#include <cstdint>

#include "display/graphics_services.h"
#include "model/measurement_stores.h"

namespace ferokin {

inline constexpr int maxLagCount = 400; // lags plotted at most, one pixel column each
inline constexpr int maxLagStep = 64;   // the coarsest lag step '+' can reach

// What one redraw plots and prints.
struct TimeCorrelation {
    std::int32_t lagCount = 0;    // plotted lags: min(n div 2, 400)
    std::int32_t originCount = 0; // N0 = n - lagStep x lagCount: time origins per lag
    double mean = 0.0;            // of H(1..N0); 0 when no lag is plotted
    double variance = 0.0;        // S2 / N0 - mean^2 over the origin window
    // False when the variance is no larger than what rounding alone can leave of an
    // origin window without spread: the points then lie on the zero line and the
    // relaxation time is 0.
    bool hasSpread = false;
    double correlation[maxLagCount] = {};  // C(j) = c / N0 - mean^2, j = 0..lagCount-1
    std::int32_t pointY[maxLagCount] = {}; // 210 - nint(160 C(j) / var): the ring's centre
    double relaxationTime = 0.0;           // lagStep x A / measurementsPerMcs, in MCS
};

// The correlation at lags 0, lagStep, ..., (lagCount - 1) x lagStep of H(1..n),
// n = measurementCount. lagStep is 1..64, and lagStep x lagCount < n whenever a
// lag is plotted, as the screen's '+' key guarantees.
TimeCorrelation computeTimeCorrelation(const MagHistory& history, std::int32_t measurementCount,
                                       std::int32_t lagStep, std::int32_t measurementsPerMcs);

// Returns on SPACE (or a quit request), the analysis area blanked.
void showTimeCorrelation(GraphicsServices services, const MagHistory& history,
                         std::int32_t measurementCount, std::int32_t measurementsPerMcs);

} // namespace ferokin
