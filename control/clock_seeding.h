#pragma once
#include "model/model_state.h"
#include "screen/platform.h"

namespace ferokin {

// Seeds the generator from the time of day mixed with the model's entropy, or from
// the model's fixed seed when it has one, and the number of seedings so far, and
// counts this one. It never waits: the seeding number keeps two seedings within one
// hundredth apart, and with a fixed seed it is what makes each seeding of a run new.
void seedFromClock(Model& model, Platform& platform);

// 64 bits from the operating system's entropy (std::random_device), or, where it
// has none, from the finest clock there is.
std::uint64_t drawEntropy();

} // namespace ferokin
