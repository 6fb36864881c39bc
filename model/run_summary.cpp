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
    summary.meanMagnetization = statistics.sumMagnetization * r;
    // The variance is the same about any shift; about the first sample its two terms
    // are of the size of the spread itself, so they do not cancel.
    const auto spread = [r](double sum, double sumSquared) {
        const double mean = sum * r;
        return std::sqrt(std::fabs(sumSquared * r - mean * mean));
    };
    summary.energySpread = spread(statistics.sumEnergyShifted, statistics.sumEnergyShiftedSquared);
    summary.magnetizationSpread =
        spread(statistics.sumMagnetizationShifted, statistics.sumMagnetizationShiftedSquared);
    return summary;
}

} // namespace ferokin
