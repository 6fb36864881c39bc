#pragma once
// The measurement stores changed together with the panel that shows them.
#include "model/measurement_stores.h"
#include "screen/canvas.h"

namespace ferokin {

// Empties the histogram (redrawing its panel empty), the history and the statistics.
void clearStatistics(MagHistory& history, MagHistogram& histogram, RunStatistics& statistics,
                     Canvas& canvas);

// One count for m: its bar is lengthened, or the whole panel redrawn when the count
// doubled the divisor.
void addToHistogram(MagHistogram& histogram, double m, Canvas& canvas);

} // namespace ferokin
