#include "control/clock_seeding.h"

namespace ferokin {

void seedFromClock(Model& model, Platform& platform) {
    const std::int32_t t = hundredthsSinceMidnight(platform.readClock());
    seedGenerators(model.generatorA, model.generatorB, static_cast<std::uint64_t>(t),
                   model.seedingCount);
    ++model.seedingCount;
}

} // namespace ferokin
