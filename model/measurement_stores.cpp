#include "model/measurement_stores.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "model/nint.h"

namespace ferokin {

int histogramBin(double m) {
    const int steps = nint(80.0 * m);
    // Measured magnetizations lie in -1..1, so steps is -80..80 and the bin 1..161.
    // The assert catches a caller that breaks this in debug builds; the clamp, taken
    // before the subtraction so that not even that can overflow, makes an index
    // outside the counted bins impossible in every build. A not-a-number lands in
    // bin 81, as NINT gives 0 for it.
    assert(steps >= -80 && steps <= 80);
    return 81 - std::clamp(steps, -80, 80);
}

int histogramBarLength(const MagHistogram& histogram, int b) {
    assert(b >= 1 && b <= histogramUsedBins);
    const double divisor = histogram.divisor == 0 ? 1.0 : histogram.divisor;
    // A bar longer than the screen draws the same pixels as one that ends at its
    // edge; the cap only keeps the sums of its callers from overflowing.
    return std::min(nint(histogram.bins[b - 1] / divisor), 640);
}

void clearHistogram(MagHistogram& histogram) {
    std::fill(std::begin(histogram.bins), std::end(histogram.bins), 0);
    histogram.divisor = 1;
}

HistogramCount countInHistogram(MagHistogram& histogram, double m) {
    if (histogram.divisor == 0) histogram.divisor = 1;
    const int b = histogramBin(m);
    std::int32_t& count = histogram.bins[b - 1];
    // Saturates rather than overflowing, although no real session comes near the
    // limit.
    if (count < INT32_MAX) ++count;
    // The bar starts 30 pixels in and may reach x = 129.
    const bool rescaled = 30 + histogramBarLength(histogram, b) > 129;
    if (rescaled) histogram.divisor *= 2;
    return {b, rescaled};
}

void clearSamples(MagHistory& history, RunStatistics& statistics) {
    std::fill(std::begin(history.values), std::end(history.values), 0.0f);
    statistics = RunStatistics{};
}

void addSample(MagHistory& history, RunStatistics& statistics, double m, double e) {
    if (statistics.measurementCount >= historyCapacity) return;
    if (statistics.measurementCount == 0) {
        statistics.energyShift = e;
        statistics.magnetizationShift = m;
    }
    ++statistics.measurementCount;
    history.values[statistics.measurementCount - 1] = static_cast<float>(m);
    statistics.sumEnergy += e;
    statistics.sumEnergySquared += e * e;
    statistics.sumMagnetization += m;
    const double m2 = m * m;
    statistics.sumMagnetizationSquared += m2;
    statistics.sumAbsMagnetization += std::fabs(m);
    statistics.sumMagnetizationFourth += m2 * m2;
    const double de = e - statistics.energyShift, dm = m - statistics.magnetizationShift;
    statistics.sumEnergyShifted += de;
    statistics.sumEnergyShiftedSquared += de * de;
    statistics.sumMagnetizationShifted += dm;
    statistics.sumMagnetizationShiftedSquared += dm * dm;
}

} // namespace ferokin
