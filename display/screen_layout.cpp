#include "display/screen_layout.h"

#include <cstdint>

#include "display/lattice_view.h"
#include "display/nint.h"
#include "display/numeric_label.h"
#include "model/observables.h"

namespace ferokin {

int magnetizationRow(double m) {
    // Callers also pass values outside -1..1 (error bars, correlation plots), which
    // the drawing clips; only the subtraction itself must not overflow.
    const std::int32_t offset = nint(160.0 * m);
    if (offset <= INT32_MIN + 210) return INT32_MAX;
    return 210 - offset;
}

void drawMagnetizationBar(GraphicsServices& services, double m) {
    services.setColor(0);
    services.drawRectangle(RectangleMode::Filled, 176, 50, 184, 370);
    services.setColor(11);
    services.drawRectangle(RectangleMode::Filled, 176, 210, 184, magnetizationRow(m));
}

namespace {

void drawText(GraphicsServices& services, int row, int column, const char* text) {
    services.setTextPosition(row, column);
    services.outText(text);
}

} // namespace

void drawMainScreen(GraphicsServices& services, const Model& model) {
    const ModelParams& params = model.params;

    services.setColor(15);
    services.drawRectangle(RectangleMode::Border, 1, 6, 206, 413);
    services.drawRectangle(RectangleMode::Border, 1, 418, 206, 475);
    services.setColor(10);
    services.drawRectangle(RectangleMode::Border, 28, 49, 131, 371);

    services.setTextColor(12);
    drawText(services, 2, 8, "Magnetyzacja");
    services.setTextColor(9);
    drawText(services, 4, 20, "+1");
    drawText(services, 14, 20, "0");
    drawText(services, 23, 20, "-1");

    // The key legend: each value between the key that lowers it (light green) and
    // the key that raises it (light red).
    services.setTextColor(10);
    drawText(services, 28, 14, "h");
    drawText(services, 29, 14, "t");
    drawNumericLabel(services, labels::externalField, params.externalField);
    services.setTextColor(12);
    drawText(services, 28, 24, "H");
    drawText(services, 29, 24, "T");
    drawNumericLabel(services, labels::temperature, params.temperature);
    services.setTextColor(10);
    drawText(services, 28, 2, "s");
    drawText(services, 29, 2, "d");
    drawNumericLabel(services, labels::runLengthMcs, params.runLengthMcs);
    services.setTextColor(12);
    drawText(services, 28, 10, "S");
    drawText(services, 29, 10, "D");
    drawNumericLabel(services, labels::equilibrationMcs, params.equilibrationMcs);

    services.setColor(15);
    services.moveTo(90, 418);
    services.lineTo(90, 475);
    services.setColor(10);
    services.drawRectangle(RectangleMode::Border, 175, 49, 185, 371);

    // Measured afresh, so that the bar shows the lattice on the screen even before
    // the first run, when the stored magnetization is still the file's initial value.
    const double m = measureMagnetization(model.lattice);
    drawMagnetizationBar(services, m);
    drawNumericLabel(services, labels::magnetization, m);

    drawLattice(services, model.lattice);
}

} // namespace ferokin
