#pragma once
#include "model/model_state.h"
#include "screen/platform.h"

namespace ferokin {

// Seeds both generators from the time of day, or from the model's fixed seed when it
// has one, and the number of seedings so far, and counts this one. It never waits:
// the seeding number keeps two seedings within one hundredth apart, and with a fixed
// seed it is what makes each seeding of a run new.
void seedFromClock(Model& model, Platform& platform);

} // namespace ferokin
