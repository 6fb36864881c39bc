#pragma once
// The end-of-run means and spreads.
#include <cstdint>

#include "model/model_state.h"

namespace ferokin {

// Kept until the next run ends; all 0 before.
struct RunSummary {
    std::int32_t mcsCount = 0;         // completed MCS at the run's last measurement
    std::int32_t measurementCount = 0; // measurements since the last clear
    double temperature = 0.0;          // at the end of the run
    double field = 0.0;                // at the end of the run
    double meanMagnetization = 0.0;
    double magnetizationSpread = 0.0; // standard deviation
    double meanEnergy = 0.0;
    double energySpread = 0.0;
};

// Means by multiplying the sums by 1 / count, spreads from the sums about the first
// sample; a count of 0 gives 0 for every mean and spread.
RunSummary computeRunSummary(const RunStatistics& statistics, const RunCounters& counters,
                             const ModelParams& params);

} // namespace ferokin
