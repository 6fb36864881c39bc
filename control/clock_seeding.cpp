#include "control/clock_seeding.h"

#include <chrono>
#include <exception>
#include <random>

namespace ferokin {

std::uint64_t drawEntropy() {
    try {
        std::random_device device;
        const std::uint64_t high = device();
        return high << 32 ^ device();
    } catch (const std::exception&) {
        return static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }
}

void seedFromClock(Model& model, Platform& platform) {
    // A fixed seed leaves the clock unread, so that nothing of the time of day
    // reaches the run.
    const std::uint64_t seed =
        model.fixedSeed
            ? *model.fixedSeed
            : static_cast<std::uint64_t>(hundredthsSinceMidnight(platform.readClock())) ^
                  model.entropy;
    seedGenerator(model.generator, seed, model.seedingCount);
    ++model.seedingCount;
}

} // namespace ferokin
