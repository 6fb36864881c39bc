#pragma once
// What the run loop collects: the magnetization history, the histogram with its
// display divisor, and (in the model) the run statistics. Emptied together.
#include <cstdint>

#include "display/graphics_services.h"
#include "model/model_state.h"

namespace ferokin {

inline constexpr int historyCapacity = 50000;
inline constexpr int histogramBinCount = 201; // only bins 1..161 are counted or drawn
inline constexpr int histogramUsedBins = 161;

struct MagHistory {
    // H(k) at values[k - 1], k = 1..measurementCount, in single precision.
    float values[historyCapacity] = {};
};

struct MagHistogram {
    std::int32_t bins[histogramBinCount] = {}; // bin b at bins[b - 1]
    // Counts per pixel of bar length: 1 after a clear, doubled whenever a bar would
    // reach 100 pixels. 0 (never set) is read as 1.
    std::int32_t divisor = 0;
};

// The bin of a magnetization: 81 - NINT(80 m), 1 for +1 through 161 for -1.
int histogramBin(double m);

// Empties the histogram (redrawing its panel empty), the history and the statistics.
void clearStatistics(MagHistory& history, MagHistogram& histogram, RunStatistics& statistics,
                     GraphicsServices& services);

// One count for m: its bar is lengthened, and the divisor doubled with a full
// redraw when the bar would be 100 pixels long or longer.
void addToHistogram(MagHistogram& histogram, double m, GraphicsServices& services);

// Stores m in the history and adds m and e to the sums; when 50000 samples are
// stored, the sample is dropped.
void addSample(MagHistory& history, RunStatistics& statistics, double m, double e);

} // namespace ferokin
