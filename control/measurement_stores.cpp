#include "control/measurement_stores.h"

#include <algorithm>
#include <cassert>

#include "display/histogram_panel.h"
#include "display/nint.h"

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

void clearStatistics(MagHistory& history, MagHistogram& histogram, RunStatistics& statistics,
                     GraphicsServices& services) {
    drawHistogramPanel(services, histogram, true);
    std::fill(std::begin(history.values), std::end(history.values), 0.0f);
    statistics = RunStatistics{};
}

void addToHistogram(MagHistogram& histogram, double m, GraphicsServices& services) {
    if (histogram.divisor == 0) histogram.divisor = 1;
    const int b = histogramBin(m);
    std::int32_t& count = histogram.bins[b - 1];
    // Saturates rather than overflowing, although no real session comes near the
    // limit.
    if (count < INT32_MAX) ++count;
    drawHistogramBin(services, histogram, b);
    if (histogramBarEnd(histogram, b) > 129) {
        histogram.divisor *= 2;
        drawHistogramPanel(services, histogram, false);
    }
}

void addSample(MagHistory& history, RunStatistics& statistics, double m, double e) {
    if (statistics.measurementCount >= historyCapacity) return;
    ++statistics.measurementCount;
    history.values[statistics.measurementCount - 1] = static_cast<float>(m);
    statistics.sumEnergy += e;
    statistics.sumEnergySquared += e * e;
    statistics.sumMagnetization += m;
    statistics.sumMagnetizationSquared += m * m;
}

} // namespace ferokin
