/*
 * Plots the time autocorrelation of the magnetization history as small rings, one per lag, and
 * prints the relaxation time. The lag step is the only state of the key loop: '+' doubles it and
 * '-' halves it, which stretches or narrows the time range covered by the same pixel columns. Each
 * accepted change recomputes the whole correlation and redraws the plot; nothing is kept between
 * redraws.
 */
#include "analysis/time_correlation_screen.h"

#include "analysis/analysis_area.h"
#include "screen/numeric_label.h"
#include "screen/plot_scale.h"

namespace ferokin {
namespace {

// The centre of lag index j's ring: C(j) over the variance on the plot's scale, or
// the zero line when the variance is only a rounding residue.
int ringRow(const TimeCorrelation& correlation, std::int32_t j) {
    // Dividing by the variance puts lag 0 at about +1, the top of the plot. Without the hasSpread
    // test, a constant history would divide by zero or by a rounding residue.
    return correlation.hasSpread ? plotRow(correlation.correlation[j], correlation.variance)
                                 : plotRow(0.0);
}

void drawCorrelation(Canvas& canvas, const MagHistory& history, std::int32_t measurementCount,
                     std::int32_t measurementsPerMcs, std::int32_t lagStep) {
    clearPlot(canvas);
    canvas.setTextColor(Colour::LightBlue);
    canvas.setTextPosition(3, 33);
    canvas.outText("400 pkt");
    drawNumericLabel(canvas, labels::measurementsPerMcs, measurementsPerMcs);
    canvas.setColor(Colour::LightGreen);
    canvas.moveTo(220, 210);
    canvas.lineTo(620, 210);
    canvas.setTextColor(Colour::LightRed);
    canvas.setTextPosition(1, 40);
    canvas.outText("Czasowa f.korelacji");
    canvas.setColor(Colour::Yellow);
    drawNumericLabel(canvas, labels::lagStep, lagStep);

    const TimeCorrelation correlation =
        computeTimeCorrelation(history, measurementCount, lagStep, measurementsPerMcs);
    // With fewer than two measurements lagCount is 0: no rings are drawn and the relaxation time
    // prints as 0.
    for (std::int32_t j = 0; j < correlation.lagCount; ++j) {
        // One column per lag index, whatever the step. At lagStep 4 the ring at x 320 has j = 100,
        // a lag of 400 measurements, or 40 MCS at 10 measurements per MCS.
        const int x = 220 + j;
        const int y = ringRow(correlation, j);
        canvas.drawRectangle(RectangleMode::Border, x - 1, y - 1, x + 1, y + 1);
    }

    drawNumericLabel(canvas, labels::relaxationTime, correlation.relaxationTime);
    drawReturnHint(canvas); // white, as the line below it
    canvas.setTextPosition(29, 40);
    canvas.outText("+,- zmiana skali poziomej");
}

} // namespace

void showTimeCorrelation(GraphicsServices services, const MagHistory& history,
                         std::int32_t measurementCount, std::int32_t measurementsPerMcs) {
    drawAnalysisFrame(services.canvas);

    // Starts at 1 and changes only by factors of two, so halving is exact and never reaches 0.
    std::int32_t lagStep = 1;
    drawCorrelation(services.canvas, history, measurementCount, measurementsPerMcs, lagStep);
    while (!services.platform.quitRequested()) {
        const int key = services.platform.pollKey();
        if (key == ' ') break;
        // Doubling must leave at least one time origin: 400 x (2 lagStep) < n.
        if (key == '+' && 800 * lagStep < measurementCount) {
            // With 801 measurements the step may go from 1 to 2, leaving 801 - 800 = 1 origin;
            // with 800 it stays at 1. A full history of 50000 stops at 64, since 800 x 64 = 51200,
            // which keeps the step within maxLagStep.
            lagStep *= 2;
            drawCorrelation(services.canvas, history, measurementCount, measurementsPerMcs,
                            lagStep);
        } else if (key == '-' && lagStep > 1) {
            lagStep /= 2;
            drawCorrelation(services.canvas, history, measurementCount, measurementsPerMcs,
                            lagStep);
        } else if (key == 0) {
            // Waits only once no key is pending; an ignored key, such as '-' at step 1, leads
            // straight to the next poll without a redraw.
            services.platform.waitForInput();
        }
    }
    blankAnalysisArea(services.canvas, 208);
}

} // namespace ferokin
