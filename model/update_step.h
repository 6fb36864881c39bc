#pragma once
#include "display/graphics_services.h"
#include "model/model_state.h"

namespace ferokin {

// One heat-bath update attempt at a random site, redrawing the cell if its spin
// changed, then the measurement-point test. Returns true at a measurement point
// (attemptCount a multiple of measurementInterval), after it has set mcsCount and,
// where due, equilibrationState to 1; the caller then runs the measurement step.
bool updateStep(Model& model, GraphicsServices& services);

} // namespace ferokin
