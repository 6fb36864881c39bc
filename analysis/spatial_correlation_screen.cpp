/*
 * Draws the spin correlation of the lattice as a bar chart around a zero line, prints the
 * correlation length and waits for a key. The lattice is evaluated once per visit, and both the
 * bars and the printed length come from that one result.
 */
#include "analysis/spatial_correlation_screen.h"

#include "analysis/analysis_area.h"
#include "screen/key_waits.h"
#include "screen/numeric_label.h"
#include "screen/plot_scale.h"

namespace ferokin {

void showSpatialCorrelation(GraphicsServices services, const Lattice& lattice, double magnetization,
                            CorrelationDirection direction) {
    drawAnalysisFrame(services.canvas);
    clearPlot(services.canvas);
    services.canvas.setColor(Colour::LightGreen);
    // The zero line, at the row where the bars start.
    services.canvas.moveTo(220, 210);
    services.canvas.lineTo(620, 210);
    services.canvas.setTextColor(Colour::White);
    if (direction == CorrelationDirection::Diagonal) {
        services.canvas.setTextPosition(1, 36);
        services.canvas.outText("Przestrzenna f.korelacji (diag) ");
    } else {
        services.canvas.setTextPosition(1, 38);
        services.canvas.outText("Przestrzenna f.korelacji (kier. X) ");
    }

    const SpatialCorrelation correlation =
        computeSpatialCorrelation(lattice, magnetization, direction);
    services.canvas.setColor(Colour::LightRed);
    // Offsets run from -R to R, so adding R gives the array index from 0. G(-r) equals G(r) on the
    // torus, which makes the chart symmetric about r = 0, where G is 1 and the bar reaches y 50.
    for (int r = -correlation.maxOffset; r <= correlation.maxOffset; ++r) {
        // Bars 4 pixels wide, touching, from the zero line to G(r); r = 0 at x 418..421.
        const int y = plotRow(correlation.values[r + correlation.maxOffset]);
        // For r = 1 the bar spans x 422 to 425. A negative G puts y below row 210, so the bar
        // hangs down from the zero line.
        services.canvas.drawRectangle(RectangleMode::Border, 418 + 4 * r, 210, 421 + 4 * r, y);
    }

    drawNumericLabel(services.canvas, labels::correlationLength, correlation.correlationLength);
    drawReturnHint(services.canvas);
    waitForMenuKey(services.platform);
    blankAnalysisArea(services.canvas, 208);
}

} // namespace ferokin
