#include "screen/histogram_panel.h"

namespace ferokin {

namespace {

// The two rows of bin b in the current colour.
void drawBinRows(Canvas& canvas, const MagHistogram& histogram, int b) {
    const int x = 30 + histogramBarLength(histogram, b);
    canvas.moveTo(30, 48 + 2 * b);
    canvas.lineTo(x, 48 + 2 * b);
    canvas.moveTo(30, 49 + 2 * b);
    canvas.lineTo(x, 49 + 2 * b);
}

} // namespace

void drawHistogramPanel(Canvas& canvas, const MagHistogram& histogram) {
    // The clear stops at y 370; the lower row of bin 161 lies on the frame's edge
    // at y 371 and is only ever drawn over.
    canvas.setColor(Colour::Black);
    canvas.drawRectangle(RectangleMode::Filled, 30, 50, 130, 370);
    canvas.setColor(Colour::Yellow);
    for (int b = 1; b <= histogramUsedBins; ++b)
        drawBinRows(canvas, histogram, b);
}

void drawHistogramBin(Canvas& canvas, const MagHistogram& histogram, int b) {
    canvas.setColor(Colour::Yellow);
    drawBinRows(canvas, histogram, b);
}

} // namespace ferokin
