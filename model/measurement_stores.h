#pragma once
// What a run collects besides its sums: the magnetization history and the histogram
// of the magnetization with its display divisor.
#include <cstdint>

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

// The length of bin b's bar in pixels: NINT(count / divisor), a divisor of 0 read
// as 1, at most the screen's width.
int histogramBarLength(const MagHistogram& histogram, int b);

// Counts to zero and the divisor to 1.
void clearHistogram(MagHistogram& histogram);

// What one count changed.
struct HistogramCount {
    int bin;       // the bin that was counted
    bool rescaled; // the divisor was doubled: every bar changed
};

// One count for m; the divisor is doubled when the bar would be 100 pixels long or
// longer.
HistogramCount countInHistogram(MagHistogram& histogram, double m);

// Empties the history and the run statistics.
void clearSamples(MagHistory& history, RunStatistics& statistics);

// Stores m in the history and adds m, e and their powers to the sums; when 50000
// samples are stored, the sample is dropped.
void addSample(MagHistory& history, RunStatistics& statistics, double m, double e);

} // namespace ferokin
