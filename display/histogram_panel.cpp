#include "display/histogram_panel.h"

#include <algorithm>
#include <cassert>

#include "display/nint.h"

namespace ferokin {

namespace {

// The two rows of bin b in the current colour.
void drawBinRows(GraphicsServices& services, const MagHistogram& histogram, int b) {
    const int x = histogramBarEnd(histogram, b);
    services.moveTo(30, 48 + 2 * b);
    services.lineTo(x, 48 + 2 * b);
    services.moveTo(30, 49 + 2 * b);
    services.lineTo(x, 49 + 2 * b);
}

} // namespace

int histogramBarEnd(const MagHistogram& histogram, int b) {
    assert(b >= 1 && b <= histogramUsedBins);
    const double divisor = histogram.divisor == 0 ? 1.0 : histogram.divisor;
    // A bar longer than the screen draws the same pixels as one that ends at its
    // edge; the cap only keeps the sum below from overflowing.
    const int length = std::min(nint(histogram.bins[b - 1] / divisor), screenWidth);
    return 30 + length;
}

void drawHistogramPanel(GraphicsServices& services, MagHistogram& histogram, bool clearFirst) {
    if (histogram.divisor == 0) histogram.divisor = 1;
    if (clearFirst) {
        std::fill(std::begin(histogram.bins), std::end(histogram.bins), 0);
        histogram.divisor = 1;
    }
    // The clear stops at y 370; the lower row of bin 161 lies on the frame's edge
    // at y 371 and is only ever drawn over.
    services.setColor(0);
    services.drawRectangle(RectangleMode::Filled, 30, 50, 130, 370);
    services.setColor(14);
    for (int b = 1; b <= histogramUsedBins; ++b)
        drawBinRows(services, histogram, b);
}

void drawHistogramBin(GraphicsServices& services, const MagHistogram& histogram, int b) {
    services.setColor(14);
    drawBinRows(services, histogram, b);
}

} // namespace ferokin
