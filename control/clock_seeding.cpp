#include "control/clock_seeding.h"

namespace ferokin {

void seedFromClock(Model& model, Platform& platform) {
    // A fixed seed leaves the clock unread, so that nothing of the time of day
    // reaches the run.
    const std::uint64_t seed =
        model.fixedSeed ? *model.fixedSeed
                        : static_cast<std::uint64_t>(hundredthsSinceMidnight(platform.readClock()));
    seedGenerator(model.generator, seed, model.seedingCount);
    ++model.seedingCount;
}

} // namespace ferokin
