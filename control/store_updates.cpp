/*
 * Changes the stored samples and counts, and redraws just as much of the histogram panel as each
 * change affects.
 */
#include "control/store_updates.h"

#include "screen/histogram_panel.h"

namespace ferokin {

void clearStatistics(MagHistory& history, MagHistogram& histogram, RunStatistics& statistics,
                     Canvas& canvas) {
    // Must precede the drawing, which takes the bars from the counts.
    clearHistogram(histogram);
    drawHistogramPanel(canvas, histogram);
    clearSamples(history, statistics);
}

void addToHistogram(MagHistogram& histogram, double m, Canvas& canvas) {
    const HistogramCount count = countInHistogram(histogram, m);
    if (count.rescaled)
        drawHistogramPanel(canvas, histogram);
    else
        drawHistogramBin(canvas, histogram, count.bin);
}

} // namespace ferokin
