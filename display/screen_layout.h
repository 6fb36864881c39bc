#pragma once
// The main screen: the side panel with its boxes, scale, magnetization bar and key
// legend, and the lattice view.
#include "display/graphics_services.h"
#include "model/model_state.h"

namespace ferokin {

// The panel's vertical magnetization scale: +1 at y 50, 0 at y 210, -1 at y 370.
int magnetizationRow(double m);

// Clears the bar's interior, then the light cyan bar from y 210 to magnetizationRow(m).
void drawMagnetizationBar(GraphicsServices& services, double m);

// The side panel and the whole lattice. The bar and its label show the magnetization
// of the lattice as it is now; the stored observable is not changed.
void drawMainScreen(GraphicsServices& services, const Model& model);

} // namespace ferokin
