#pragma once
// The magnetization histogram inside the panel's histogram frame: one yellow bar per
// bin, +1 at the top, -1 at the bottom, on the panel's vertical scale.
#include "control/measurement_stores.h"
#include "display/graphics_services.h"

namespace ferokin {

// Blanks the area and draws bins 1..161; with clearFirst the counts are emptied and
// the divisor set to 1 first.
void drawHistogramPanel(GraphicsServices& services, MagHistogram& histogram, bool clearFirst);

// The right end of bin b's bar: 30 + NINT(count / divisor), a divisor of 0 read as 1.
int histogramBarEnd(const MagHistogram& histogram, int b);

// Lengthens the bar of bin b to its current count; clears nothing.
void drawHistogramBin(GraphicsServices& services, const MagHistogram& histogram, int b);

} // namespace ferokin
