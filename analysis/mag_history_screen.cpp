#include "analysis/mag_history_screen.h"

#include "analysis/analysis_area.h"

#include <algorithm>

#include "display/nint.h"
#include "display/numeric_label.h"

namespace ferokin {
namespace {

constexpr int windowLength = 2000; // sample intervals shown at once
constexpr int windowShift = 1000;  // samples moved by one arrow key
constexpr int leftArrow = 75;      // scan code; also the letter 'K'
constexpr int rightArrow = 77;     // scan code; also the letter 'M'

// The vertical scale of the plot: +1 at y = 50, 0 at 210, -1 at 370. The product
// is formed in single precision, as the history is stored. The clamp only keeps a
// value that no measurement can give (beyond thousands of times the screen height)
// from overflowing the subtraction.
int curveY(float value) {
    return 210 - nint(std::clamp(static_cast<double>(160.0f * value), -1e6, 1e6));
}

void drawWindow(GraphicsServices& services, const MagHistory& history,
                std::int32_t measurementCount, std::int32_t measurementsPerMcs,
                const RunSummary& summary, std::int32_t windowStart) {
    clearPlot(services);
    services.setTextColor(9);
    services.setTextPosition(3, 29);
    services.outText("2000 pkt od ");
    drawNumericLabel(services, labels::windowStart, windowStart);
    drawNumericLabel(services, labels::measurementsPerMcs, measurementsPerMcs);

    services.setColor(14);
    if (measurementCount > windowStart) {
        services.moveTo(221, curveY(history.values[windowStart - 1]));
        const std::int32_t last = measurementCount < windowStart + windowLength
                                      ? measurementCount
                                      : windowStart + windowLength;
        for (std::int32_t k = windowStart + 1; k <= last; ++k)
            services.lineTo(221 + (k - windowStart) / 5, curveY(history.values[k - 1]));
    }

    // The spread is drawn second and covers the trailing blanks of the mean's field.
    drawNumericLabel(services, labels::meanMagnetization, summary.meanMagnetization);
    drawNumericLabel(services, labels::magnetizationSpread, summary.magnetizationSpread);
    drawReturnHint(services); // white, as the line below it
    services.setTextPosition(29, 40);
    services.outText("<- , ->  przesuwanie wykresu");
}

} // namespace

void showMagHistory(GraphicsServices& services, const MagHistory& history,
                    std::int32_t measurementCount, std::int32_t measurementsPerMcs,
                    const RunSummary& summary) {
    drawAnalysisFrame(services);
    services.setTextColor(12);
    services.setTextPosition(1, 40);
    services.outText("Magnetyzacja od czasu");

    std::int32_t windowStart = 1;
    drawWindow(services, history, measurementCount, measurementsPerMcs, summary, windowStart);
    while (!services.quitRequested()) {
        const int key = services.pollKey();
        if (key == ' ') break;
        if (key == rightArrow && windowStart < measurementCount - windowLength) {
            windowStart += windowShift;
            drawWindow(services, history, measurementCount, measurementsPerMcs, summary,
                       windowStart);
        } else if (key == leftArrow && windowStart > windowShift) {
            windowStart -= windowShift;
            drawWindow(services, history, measurementCount, measurementsPerMcs, summary,
                       windowStart);
        } else if (key == 0) {
            // An empty poll, or the prefix of an arrow key whose scan code is waiting.
            services.waitForInput();
        }
    }
    blankAnalysisArea(services, 210);
}

} // namespace ferokin
