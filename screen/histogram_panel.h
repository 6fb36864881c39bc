#pragma once
// The magnetization histogram inside the panel's histogram frame: one yellow bar per
// bin, +1 at the top, -1 at the bottom, on the panel's vertical scale.
#include "model/measurement_stores.h"
#include "screen/canvas.h"

namespace ferokin {

// Blanks the area and draws bins 1..161.
void drawHistogramPanel(Canvas& canvas, const MagHistogram& histogram);

// Lengthens the bar of bin b to its current count; clears nothing.
void drawHistogramBin(Canvas& canvas, const MagHistogram& histogram, int b);

} // namespace ferokin
