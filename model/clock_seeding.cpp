#include "model/clock_seeding.h"

namespace ferokin {

void seedFromClock(Model& model, GraphicsServices& services) {
    std::int32_t t = hundredthsSinceMidnight(services.readClock());
    // Measurements can come faster than the clock's hundredths; seeding twice from
    // one reading would replay the same sites and acceptance numbers. A quit request
    // ends the wait, so that a clock that has stopped cannot hold the program.
    while (t == model.lastSeedingTime && !services.quitRequested()) {
        services.waitForClockTick();
        t = hundredthsSinceMidnight(services.readClock());
    }
    seedGenerators(model.generatorA, model.generatorB, t);
    model.lastSeedingTime = t;
}

} // namespace ferokin
