#pragma once
#include "display/platform.h"
#include "model/model_state.h"

namespace ferokin {

// Seeds both generators from the time of day and the number of seedings so far, and
// counts this one. It never waits: the seeding number keeps two seedings within one
// hundredth apart.
void seedFromClock(Model& model, Platform& platform);

} // namespace ferokin
