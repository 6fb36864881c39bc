#pragma once
#include "display/graphics_services.h"
#include "model/model_state.h"

namespace ferokin {

// Seeds both generators from the time of day. When the clock still shows the value
// of the previous seeding it first waits (through the services, so the window stays
// live) until the clock moves on: two seedings from one clock value would replay the
// same random stream.
void seedFromClock(Model& model, GraphicsServices& services);

} // namespace ferokin
