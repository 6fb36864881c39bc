/*
 * Plots the stored magnetization against time, one window of samples at a time, and lets the arrow
 * keys move that window. The key loop owns the only state, the 1-based index of the window's first
 * sample, and hands it to a full redraw after each move. The frame and title are drawn once on
 * entry, so a redraw clears only the inside of the frame. The history and the run's summary are
 * only read.
 */
#include "analysis/mag_history_screen.h"

#include "analysis/analysis_area.h"
#include "screen/key_codes.h"
#include "screen/numeric_label.h"
#include "screen/plot_scale.h"

namespace ferokin {
namespace {

constexpr int windowLength = 2000; // sample intervals shown at once
// Half of windowLength, so neighbouring views share half their samples and a feature at one edge
// reappears mid-plot.
constexpr int windowShift = 1000;  // samples moved by one arrow key

void drawWindow(Canvas& canvas, const MagHistory& history, std::int32_t measurementCount,
                std::int32_t measurementsPerMcs, const RunSummary& summary,
                std::int32_t windowStart) {
    clearPlot(canvas);
    canvas.setTextColor(Colour::LightBlue);
    canvas.setTextPosition(3, 29);
    canvas.outText("2000 pkt od ");
    drawNumericLabel(canvas, labels::windowStart, windowStart);
    drawNumericLabel(canvas, labels::measurementsPerMcs, measurementsPerMcs);

    canvas.setColor(Colour::Yellow);
    // A line needs two samples: with a count of 0 or 1 the history isn't read and the plot remains
    // empty.
    if (measurementCount > windowStart) {
        canvas.moveTo(221, plotRowOfSingle(history.values[windowStart - 1]));
        const std::int32_t last = measurementCount < windowStart + windowLength
                                      ? measurementCount
                                      : windowStart + windowLength;
        // Integer division puts five samples in each pixel column: offsets 1 to 4 stay at x 221,
        // offset 5 moves to 222. Samples sharing a column merge into a vertical stroke.
        for (std::int32_t k = windowStart + 1; k <= last; ++k)
            canvas.lineTo(221 + (k - windowStart) / 5, plotRowOfSingle(history.values[k - 1]));
    }

    // The spread is drawn second and covers the trailing blanks of the mean's field.
    drawNumericLabel(canvas, labels::meanMagnetization, summary.meanMagnetization);
    drawNumericLabel(canvas, labels::magnetizationSpread, summary.magnetizationSpread);
    drawReturnHint(canvas); // white, as the line below it
    canvas.setTextPosition(29, 40);
    canvas.outText("<- , ->  przesuwanie wykresu");
}

} // namespace

void showMagHistory(GraphicsServices services, const MagHistory& history,
                    std::int32_t measurementCount, std::int32_t measurementsPerMcs,
                    const RunSummary& summary) {
    drawAnalysisFrame(services.canvas);
    services.canvas.setTextColor(Colour::LightRed);
    services.canvas.setTextPosition(1, 40);
    services.canvas.outText("Magnetyzacja od czasu");

    std::int32_t windowStart = 1;
    drawWindow(services.canvas, history, measurementCount, measurementsPerMcs, summary,
               windowStart);
    while (!services.platform.quitRequested()) {
        const int key = services.platform.pollKey();
        if (key == ' ') break;
        // Moves on only while samples lie beyond the current window. With 5000 samples the starts
        // are 1, 1001, 2001 and 3001; there 3001 < 3000 fails, and the last sample is already in
        // view.
        if (key == scanCodes::right && windowStart < measurementCount - windowLength) {
            windowStart += windowShift;
            drawWindow(services.canvas, history, measurementCount, measurementsPerMcs, summary,
                       windowStart);
        } else if (key == scanCodes::left && windowStart > windowShift) {
            // Starts have the form 1 + 1000n, so the guard lets 1001 go back to 1 and stops there,
            // keeping the index windowStart - 1 from going negative.
            windowStart -= windowShift;
            drawWindow(services.canvas, history, measurementCount, measurementsPerMcs, summary,
                       windowStart);
        } else if (key == noCharacterCode) {
            // An empty poll, or the prefix of an arrow key whose scan code is waiting.
            services.platform.waitForInput();
        }
    }
    blankAnalysisArea(services.canvas, 210);
}

} // namespace ferokin
