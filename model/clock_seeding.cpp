/*
 * Seeds both generators from the time of day and a running count.
 */
#include "model/clock_seeding.h"

namespace ferokin {

void seedFromClock(Model& model, GraphicsServices& services) {
    const std::int32_t t = hundredthsSinceMidnight(services.readClock());
    seedGenerators(model.generatorA, model.generatorB, static_cast<std::uint64_t>(t),
                   model.seedingCount);
    // Advanced after use, so two seedings in the same hundredth still pass different counts.
    ++model.seedingCount;
}

} // namespace ferokin
