#include "model/run_summary.h"

#include <cmath>

namespace ferokin {

RunSummary computeRunSummary(const RunStatistics& statistics, const RunCounters& counters,
                             const ModelParams& params) {
    RunSummary summary;
    summary.mcsCount = counters.mcsCount;
    summary.measurementCount = statistics.measurementCount;
    summary.temperature = params.temperature;
    summary.field = params.externalField;
    // A run whose statistics were cleared at its last measurement has nothing to
    // average; it reports zeros, as before the first run, instead of dividing by 0.
    if (statistics.measurementCount == 0) return summary;
    const double r = 1.0 / statistics.measurementCount;
    summary.meanEnergy = statistics.sumEnergy * r;
    summary.energySpread = std::sqrt(
        std::fabs(statistics.sumEnergySquared * r - summary.meanEnergy * summary.meanEnergy));
    summary.meanMagnetization = statistics.sumMagnetization * r;
    summary.magnetizationSpread =
        std::sqrt(std::fabs(statistics.sumMagnetizationSquared * r -
                            summary.meanMagnetization * summary.meanMagnetization));
    return summary;
}

} // namespace ferokin
